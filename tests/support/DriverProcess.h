// A program an end-to-end test runs (a driver of the real program), its standard output read
// through a pipe: the test waits for the lines it prints, and kills it (SIGKILL) to play a crash.
// A driver still running when the test ends is killed then, so that no test leaves one behind.
#pragma once

#include <csignal>
#include <optional>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace korvel::test {

class TDriverProcess {
public:
    // `environment` is set on top of the test's own.
    TDriverProcess(std::string program, const std::vector<std::string>& arguments,
                   const std::vector<std::pair<std::string, std::string>>& environment = {}) {
        int out[2];
        if (::pipe(out) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            argv.push_back(program.data());
            std::vector<std::string> copies = arguments;
            for (std::string& argument : copies) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        output_ = out[0];
    }
    TDriverProcess(const TDriverProcess&) = delete;
    TDriverProcess& operator=(const TDriverProcess&) = delete;
    ~TDriverProcess() {
        if (pid_ > 0) Kill();
        ::close(output_);
    }

    pid_t Pid() const { return pid_; }

    // Reads until a line equal to `line`; false when the output ends first.
    bool WaitFor(const std::string& line) {
        for (;;) {
            const std::optional<std::string> next = NextLine(DefaultSeconds);
            if (!next) return false;
            if (*next == line) return true;
        }
    }
    // The first line from now on that starts with `prefix`; nullopt when the output ends first
    // or `seconds` pass without a line.
    std::optional<std::string> WaitForLineStarting(const std::string& prefix, int seconds = DefaultSeconds) {
        for (;;) {
            std::optional<std::string> next = NextLine(seconds);
            if (!next || next->compare(0, prefix.size(), prefix) == 0) return next;
        }
    }
    // Everything it printed, once it has ended; its exit status in `status`.
    std::string Finish(int& status) {
        while (ReadMore(-1)) {
        }
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return text_;
    }
    void Kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    static constexpr int DefaultSeconds = 300;

    std::optional<std::string> NextLine(int seconds) {
        for (;;) {
            const size_t end = text_.find('\n', seen_);
            if (end != std::string::npos) {
                std::string line = text_.substr(seen_, end - seen_);
                seen_ = end + 1;
                return line;
            }
            if (!ReadMore(seconds * 1000)) return std::nullopt;
        }
    }
    // False at the end of the output or after `milliseconds` without any (-1: no limit).
    bool ReadMore(int milliseconds) {
        pollfd ready{output_, POLLIN, 0};
        if (::poll(&ready, 1, milliseconds) <= 0) return false;
        char chunk[4096];
        const ssize_t got = ::read(output_, chunk, sizeof chunk);
        if (got <= 0) return false;
        text_.append(chunk, static_cast<size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
    size_t seen_ = 0;
};

} // namespace korvel::test
