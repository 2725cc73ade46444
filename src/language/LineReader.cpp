#include "LineReader.h"

#include "LineTokens.h"
#include "StatementReader.h"

namespace korvel {

namespace {

void ClearFacts(TLineFacts& facts, TReadingState entry) {
    facts.Items.clear();
    facts.Block = {};
    facts.Locals = TLocalsSwitch::None;
    facts.LocalsPrefix[0] = facts.LocalsPrefix[1] = '@';
    facts.IncludeColumn = -1;
    facts.IncludeName = {};
    facts.CommentStart = -1;
    facts.Exit = entry;
}

// The tokens of the line's code, thread-local so that reading a line allocates nothing once warm.
TLineTokens& TokenBuffer() {
    thread_local TLineTokens tokens;
    return tokens;
}

} // namespace

void ReadLine(std::string_view text, TReadingState entry, TLineFacts& facts) {
    ClearFacts(facts, entry);
    if (entry.CommentDelimiter != 0) {
        facts.CommentStart = 0;
        if (text.find(entry.CommentDelimiter) != std::string_view::npos) {
            facts.Exit.CommentDelimiter = 0;
            facts.Block = {TBlockEdge::Close, TBlockKind::Comment, {}};
        }
        return;
    }
    TLineTokens& tokens = TokenBuffer();
    Tokenize(text, tokens);
    facts.CommentStart = tokens.CommentStart;
    TStatementReader(text, tokens, facts).Read();
    // A line of megabytes leaves no buffer of its size behind.
    constexpr size_t MostKeptTokens = 1 << 16;
    if (tokens.Tokens.capacity() > MostKeptTokens) std::vector<TToken>().swap(tokens.Tokens);
}

TLexicalPlace LexicalPlaceAt(std::string_view text, TReadingState entry, int column) {
    TLineFacts facts;
    ReadLine(text, entry, facts);
    if (facts.CommentStart >= 0 && column > facts.CommentStart) return TLexicalPlace::Comment;
    if (entry.CommentDelimiter != 0) return TLexicalPlace::Comment;
    TLineTokens& tokens = TokenBuffer();
    Tokenize(text, tokens);
    for (const TToken& token : tokens.Tokens) {
        if (token.Type != TTokenType::String || column <= token.Start) continue;
        const bool runsOn = tokens.OpenString && &token == &tokens.Tokens.back();
        if (column < token.Start + token.Length || runsOn) return TLexicalPlace::String;
    }
    return TLexicalPlace::Code;
}

} // namespace korvel
