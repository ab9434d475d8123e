// LangInstall: putting the shipped language packages where LangFolder finds them.
#pragma once

#include <string>

namespace kv {

// Copies the packages shipped in fromFolder (fromFolder/<CHS|CHT|ENG>/<class name>.Lng) into
// the installation's rootPath + "MultiLanguage/<CHS|CHT|ENG>/". A package already installed and
// as new as the shipped one stays, so a customer's edited package is kept. Answers the number
// of files copied; raises EInOutError naming the file that could not be copied. A fromFolder
// that does not exist installs nothing.
int InstallLanguagePackages(const std::string& fromFolder, const std::string& rootPath);

}  // namespace kv
