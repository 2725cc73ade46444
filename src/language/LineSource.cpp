#include "LineSource.h"

#include "LineSplitting.h"

namespace korvel {

TBytesLineSource::TBytesLineSource(std::string bytes) : bytes_(std::move(bytes)) {
    TLineCursor cursor(bytes_);
    std::string_view line;
    while (cursor.Next(line)) {
        const size_t start = static_cast<size_t>(line.data() - bytes_.data());
        starts_.push_back(start);
        ends_.push_back(start + line.size());
    }
}

std::string_view TBytesLineSource::Line(int line) const {
    const auto index = static_cast<size_t>(line);
    return std::string_view(bytes_).substr(starts_[index], ends_[index] - starts_[index]);
}

} // namespace korvel
