// The three outputs of korvel-highlight: the token records, a terminal listing coloured with
// 24-bit escapes, and a standalone HTML page.
#pragma once

#include "RuleHighlighter.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

// Collects output and hands it to a file in large blocks; without a file it keeps it all.
class TOutputSink {
public:
    explicit TOutputSink(std::FILE* file = nullptr) : file_(file) {}
    TOutputSink(const TOutputSink&) = delete;
    TOutputSink& operator=(const TOutputSink&) = delete;
    ~TOutputSink() { Flush(); }

    std::string& Buffer() { return buffer_; }
    // Passes the buffer on when it has grown large.
    void Pass() {
        if (file_ != nullptr && buffer_.size() >= 1 << 16) Flush();
    }
    // False once a write to the file has failed.
    bool Flush();
    const std::string& Text() const { return buffer_; }

private:
    std::FILE* file_;
    std::string buffer_;
    bool failed_ = false;
};

// The lines are scanned in order from the root range, as an editor's full rescan does.
void WriteTokenListing(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines, TOutputSink& out);
void WriteAnsiListing(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines,
                      bool utf8, TOutputSink& out);
void WriteHtmlListing(TRuleHighlighter& highlighter, const std::vector<std::string_view>& lines,
                      bool utf8, std::string_view title, TOutputSink& out);

} // namespace korvel
