#include "CommandLine.h"

#include "Catalogues.h"
#include "ProfileFile.h"

namespace korvel {

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments, bool toolkitOptionsRemain) {
    TCommandLine result;
    bool help = false;
    bool version = false;
    bool filesOnly = false;
    for (const std::string& argument : arguments) {
        if (filesOnly || argument == "-" || argument.empty() || argument[0] != '-') {
            result.Files.push_back(argument);
        } else if (argument == "--") {
            filesOnly = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (toolkitOptionsRemain && argument[1] != '-') {
            continue;
        } else if (result.BadOption.empty()) {
            result.BadOption = argument;
        }
    }
    if (help) {
        result.Request = TCommandLine::TRequest::Help;
    } else if (version) {
        result.Request = TCommandLine::TRequest::Version;
    } else if (!result.BadOption.empty()) {
        result.Request = TCommandLine::TRequest::BadOption;
    }
    return result;
}

TTerminalAnswer AnswerOnTerminal(const TCommandLine& commandLine, std::string_view language) {
    const TCatalogue catalogue = MainFormCatalogue();
    const size_t index = catalogue.FindLanguage(language).value_or(0);
    switch (commandLine.Request) {
    case TCommandLine::TRequest::Help: return {catalogue.LookupString("USAGE_STR", index), false, 0};
    case TCommandLine::TRequest::Version: return {"korvel " KORVEL_VERSION "\n", false, 0};
    case TCommandLine::TRequest::BadOption: {
        std::string text = catalogue.LookupString("BAD_OPTION_STR", index);
        text.replace(text.find("%1"), 2, commandLine.BadOption);
        return {text, true, 2};
    }
    case TCommandLine::TRequest::Edit: break;
    }
    return {};
}

std::string TerminalLanguage(const TDataFiles& dataFiles) {
    const std::string language = TProfileFile(dataFiles.File("Settings.ini")).ReadString("Main", "Language", EnglishLanguage);
    return MainFormCatalogue().FindLanguage(language) ? language : std::string(EnglishLanguage);
}

} // namespace korvel
