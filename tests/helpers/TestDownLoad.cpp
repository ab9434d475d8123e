// A download library for the tests of the file update: the three functions the update calls,
// answering as the environment says and appending each call to a log file.
//
//   KV_TEST_DL_LOG       file that receives one line per call ("compare|download|unzip args")
//   KV_TEST_DL_COMPARE   "1": the local file must be replaced
//   KV_TEST_DL_DOWNLOAD  "fail": the download fails with "server down"
//   KV_TEST_DL_UNZIP     "fail": the unpacking fails with "bad archive"
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void Log(const std::string& line) {
    const std::string file = Environment("KV_TEST_DL_LOG");
    if (file.empty()) return;
    std::ofstream out(file, std::ios::app);
    out << line << "\n";
}

int Fail(char* message, const char* reason) {
    std::strncpy(message, reason, 255);
    return 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int CompareFileToDown(const char* stamp,
                                                             const char* localFile) {
    Log(std::string("compare ") + stamp + " " + localFile);
    return Environment("KV_TEST_DL_COMPARE") == "1" ? 1 : 0;
}

__attribute__((visibility("default"))) int KvDownLoadFileEx(
    int kind, const char* serverName, const char* code, const char* timeout, const char* remoteFile,
    const char* localTarget, int*, char* message, int*, std::uint8_t flag) {
    Log("download " + std::to_string(kind) + " [" + serverName + "] " + code + " " + timeout + " " +
        remoteFile + " " + localTarget + " " + std::to_string(flag));
    if (Environment("KV_TEST_DL_DOWNLOAD") == "fail") return Fail(message, "server down");
    return 1;
}

__attribute__((visibility("default"))) int UnZipFilesOrDir(const char* archive, const char* folder,
                                                           char* message, int*) {
    Log(std::string("unzip ") + archive + " " + folder);
    if (Environment("KV_TEST_DL_UNZIP") == "fail") return Fail(message, "bad archive");
    return 1;
}
}
