// A folder of the fuzz process's own under the temporary folder (TMPDIR; scripts/fuzz.sh points it
// at a memory file system), made on first use and removed when the process ends. For targets that
// read their input from files, as the program does.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace korvel::fuzz {

inline const std::filesystem::path& ScratchFolder() {
    struct TFolder {
        std::filesystem::path Path;
        TFolder() {
            std::string pattern = (std::filesystem::temp_directory_path() / "korvel-fuzz-XXXXXX").string();
            if (::mkdtemp(pattern.data()) == nullptr) std::abort();
            Path = pattern;
        }
        ~TFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(Path, ignored);
        }
    };
    static const TFolder folder;
    return folder.Path;
}

} // namespace korvel::fuzz
