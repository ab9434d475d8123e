/*
 * Copies the shipped .Lng packages of the three fixed languages into the installation's
 * MultiLanguage folders, skipping any target that is not older than its source.
 */
#include "src/runtime/LangInstall.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

namespace kv {

int InstallLanguagePackages(const std::string& fromFolder, const std::string& rootPath) {
    namespace fs = std::filesystem;
    constexpr std::array<const char*, 3> kLanguages = {"CHS", "CHT", "ENG"};
    int copied = 0;
    for (const char* language : kLanguages) {
        std::error_code error;
        const fs::path source = fs::path(fromFolder) / language;
        // An empty fromFolder or a missing language folder installs nothing for that language
        // rather than failing.
        if (fromFolder.empty() || !fs::is_directory(source, error)) continue;
        const fs::path target = fs::path(rootPath) / "MultiLanguage" / language;
        for (const auto& entry : fs::directory_iterator(source, error)) {
            if (!entry.is_regular_file(error) || entry.path().extension() != ".Lng") continue;
            const fs::path copy = target / entry.path().filename();
            // An existing copy with a write time at least that of the shipped file is kept, so a
            // customer's later edit survives reinstalling.
            if (fs::exists(copy, error) &&
                fs::last_write_time(copy, error) >= entry.last_write_time(error))
                continue;
            // The target folder is created only when a file is about to be copied into it.
            fs::create_directories(target, error);
            if (!fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing, error))
                throw EInOutError("Cannot install the language package " + copy.string() + ": " +
                                  error.message());
            ++copied;
        }
    }
    return copied;
}

}  // namespace kv
