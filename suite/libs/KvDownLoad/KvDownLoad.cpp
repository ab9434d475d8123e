/*
 * Wraps the download, stamp and unpack functions of kv::download as C exports. Each export maps
 * null texts to "", catches every exception and turns the result into 1 or 0. A failure's reason
 * is copied into the caller's message buffer through Fail.
 */
#include "suite/libs/KvDownLoad/KvDownLoad.h"

#include <cstring>
#include <limits>
#include <string>

#include "suite/libs/KvDownLoad/FileFetch.h"
#include "suite/libs/KvDownLoad/FileStamp.h"
#include "suite/libs/KvDownLoad/ZipUnpack.h"

// Default visibility keeps these exports in the library's symbol table even when the rest is built
// with hidden visibility.
#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::size_t kMessageLength = 256;

std::string Text(const char* text) {
    return text != nullptr ? text : "";
}

int Fail(char* message, const std::string& reason) {
    if (message != nullptr) {
        // The buffer must hold kMessageLength + 1 bytes, since the terminator goes after up to 256
        // copied characters.
        const std::size_t length = std::min(reason.size(), kMessageLength);
        std::memcpy(message, reason.data(), length);
        message[length] = '\0';
    }
    return 0;
}

// Example: 3 GiB written gives 2147483647, because size is an int.
int Clamped(std::uint64_t value) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    return static_cast<int>(value > kMax ? kMax : value);
}

}  // namespace

KV_EXPORT int CompareFileToDown(const char* stamp, const char* localFile) {
    try {
        // A null stamp becomes "", which is no stamp, so the answer is 1 only for a missing file.
        return kv::download::FileNeedsReplacing(Text(stamp), Text(localFile)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

KV_EXPORT int KvDownLoadFileEx(int, const char*, const char*, const char* timeout,
                               const char* remoteFile, const char* localTarget, int* size,
                               char* message, int* status, std::uint8_t) {
    try {
        kv::download::TFetchLimits limits;
        limits.totalSeconds = kv::download::TimeoutSeconds(Text(timeout), limits.totalSeconds);
        // The connect limit never exceeds the whole limit: a timeout of "5" gives 5 and 5, while
        // "60" gives 60 and 10.
        limits.connectSeconds = std::min(limits.connectSeconds, limits.totalSeconds);
        const auto result = kv::download::FetchFile(Text(remoteFile), Text(localTarget), limits);
        // size and status are filled on failure too, so a caller sees how far a failed transfer
        // got.
        if (size != nullptr) *size = Clamped(result.bytes);
        if (status != nullptr) *status = static_cast<int>(result.status);
        if (result.ok) {
            if (message != nullptr) message[0] = '\0';
            return 1;
        }
        return Fail(message, result.reason);
    } catch (const std::exception& error) {
        return Fail(message, error.what());
    } catch (...) {
        return Fail(message, "the download failed");
    }
}

KV_EXPORT int UnZipFilesOrDir(const char* archive, const char* folder, char* message, int* count) {
    try {
        const auto result = kv::download::UnpackZipFile(Text(archive), Text(folder));
        // count is set on failure as well, to whatever result.files holds then.
        if (count != nullptr) *count = result.files;
        if (result.ok) {
            if (message != nullptr) message[0] = '\0';
            return 1;
        }
        return Fail(message, result.reason);
    } catch (const std::exception& error) {
        return Fail(message, error.what());
    } catch (...) {
        return Fail(message, "the archive cannot be unpacked");
    }
}

// These answer 0, the same value the other exports give for a failure.
KV_EXPORT int CompareFileToDownEx() {
    return 0;
}
KV_EXPORT int NeedDownLoad() {
    return 0;
}
KV_EXPORT int UnZipFilesList() {
    return 0;
}
KV_EXPORT int UnZipFilesXML() {
    return 0;
}
KV_EXPORT int GetFileList() {
    return 0;
}
