#include "LineTokens.h"

namespace korvel {

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A dot starts a directive's name at the start of a statement: first on the line, or after a
// label's colon(s).
bool AtStatementStart(const std::vector<TToken>& tokens) {
    if (tokens.empty()) return true;
    size_t colons = 0;
    while (colons < tokens.size() && tokens[tokens.size() - 1 - colons].Type == TTokenType::Punctuation &&
           tokens[tokens.size() - 1 - colons].Punctuation == ':') {
        ++colons;
    }
    return colons > 0 && colons <= 2 && tokens.size() == colons + 1 && tokens[0].Type == TTokenType::Name;
}

} // namespace

void Tokenize(std::string_view text, TLineTokens& out) {
    out.Tokens.clear();
    out.CommentStart = -1;
    out.OpenString = false;
    const size_t size = text.size();
    size_t pos = 0;
    bool afterBlank = true;
    while (pos < size) {
        const char c = text[pos];
        if (IsBlank(c)) {
            ++pos;
            afterBlank = true;
            continue;
        }
        if (c == ';') {
            out.CommentStart = static_cast<int>(pos);
            break;
        }
        TToken token;
        token.Start = static_cast<int>(pos);
        token.AfterBlank = afterBlank;
        const bool dotName = c == '.' && pos + 1 < size && IsNamePart(text[pos + 1]) && AtStatementStart(out.Tokens);
        if (IsNameStart(c) || dotName) {
            size_t end = pos + 1;
            while (end < size && IsNamePart(text[end])) ++end;
            token.Type = TTokenType::Name;
            token.Length = static_cast<int>(end - pos);
            token.Word = LookUpWord(text.substr(pos, end - pos));
            pos = end;
        } else if (IsDigit(c)) {
            size_t end = pos + 1;
            // 0FFh, 1010b, and the fraction of a real number (1.5, not "2.field")
            while (end < size && (IsNamePart(text[end]) || (text[end] == '.' && end + 1 < size && IsDigit(text[end + 1])))) {
                ++end;
            }
            token.Type = TTokenType::Number;
            token.Length = static_cast<int>(end - pos);
            pos = end;
        } else if (c == '\'' || c == '"') {
            size_t end = pos + 1;
            bool closed = false;
            while (end < size) {
                if (text[end] == c) {
                    if (end + 1 < size && text[end + 1] == c) {  // a doubled quote stands for itself
                        end += 2;
                        continue;
                    }
                    ++end;
                    closed = true;
                    break;
                }
                ++end;
            }
            token.Type = TTokenType::String;
            token.Length = static_cast<int>(end - pos);
            out.OpenString = !closed;
            pos = end;
        } else {
            token.Type = TTokenType::Punctuation;
            token.Punctuation = c;
            token.Length = 1;
            ++pos;
        }
        out.Tokens.push_back(token);
        afterBlank = false;
    }
}

} // namespace korvel
