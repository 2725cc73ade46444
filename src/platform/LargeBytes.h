// Bytes of a whole file or stream held in memory that the system may back with large pages.
// Reading tens of megabytes into ordinary memory costs a page fault every four kilobytes, which
// on some machines takes longer than everything done with the bytes afterwards.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace korvel {

class TLargeBytes {
public:
    TLargeBytes() = default;

    std::string_view View() const { return {bytes_.get(), size_}; }
    size_t Size() const { return size_; }

    // Appends what `fd` gives up to its end, expecting about `expected` bytes in all; false with
    // errno set on a failure, keeping what was read before it.
    bool AppendAll(int fd, size_t expected = 0);

private:
    struct TFree {
        void operator()(char* bytes) const;
    };
    void Reserve(size_t capacity);

    std::unique_ptr<char[], TFree> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The file's bytes, exactly, as ReadFileBytes gives them and with its errors.
TLargeBytes ReadLargeFile(const std::string& path);

} // namespace korvel
