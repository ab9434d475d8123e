/*
 * Reads UICodePage from the CodePage section and trims it; a missing file, or any value other than
 * "437" or "950", gives "936".
 */
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "suite/hostsvc/HostServices.h"

namespace kv {

std::string HostCodePageOf(const std::string& clientConfigFile) {
    if (!FileExists(clientConfigFile)) return "936";
    const std::string codePage =
        Trim(TIniFile(clientConfigFile).ReadString("CodePage", "UICodePage", "936"));
    return codePage == "437" || codePage == "950" ? codePage : "936";
}

}  // namespace kv
