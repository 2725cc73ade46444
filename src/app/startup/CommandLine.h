// The command line: `korvel [--help] [--version] [--] [FILE...]`. Files open in tabs after the
// splash, as Open opens them; --help and --version answer on the terminal without a window, in the
// language the workspace's Settings.ini names. No Qt, so that the answers need no display.
#pragma once

#include "DataFiles.h"

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct TCommandLine {
    enum class TRequest { Edit, Help, Version, BadOption };
    TRequest Request = TRequest::Edit;
    std::vector<std::string> Files;  // as given, relative to the working directory
    std::string BadOption;           // the first option not understood
};

// Reads the arguments after the program's name. --help (or -h) wins over everything before "--",
// then --version; any other argument that starts with a dash is a bad option, except "-" itself;
// after "--" every argument is a file. With `toolkitOptionsRemain` (before the toolkit has taken
// its own options, "-platform xcb" and the like, out) an option of one dash is passed over, and
// only the request matters: the values of such options count among the files.
TCommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool toolkitOptionsRemain = false);

struct TTerminalAnswer {
    std::string Text;
    bool ToStandardError = false;
    int ExitCode = 0;
};

// What the program prints for a request other than Edit, in `language` ("English" or "Russian").
TTerminalAnswer AnswerOnTerminal(const TCommandLine& commandLine, std::string_view language);

// The interface language that Settings.ini names, as the window would start in; English when the
// file names none or one the catalogue does not know.
std::string TerminalLanguage(const TDataFiles& dataFiles);

} // namespace korvel
