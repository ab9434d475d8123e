#include "suite/libs/KvDownLoad/FileFetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace kv::download {

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    const std::size_t n = std::strlen(prefix);
    return text.size() >= n && ::strncasecmp(text.c_str(), prefix, n) == 0;
}

std::string SystemReason(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// A temporary file beside the target, removed again unless Commit renamed it over the target.
class TTemporaryTarget {
public:
    // mkstemp replaces the six X's of path_ in place, giving a name such as "lib.so.part-a1B2c3"
    // beside "lib.so", so the later rename stays within one folder and file system. A failure is
    // kept in error_ for the caller to check.
    explicit TTemporaryTarget(const std::string& target) : target_(target) {
        path_ = target + ".part-XXXXXX";
        fd_ = ::mkstemp(path_.data());
        created_ = fd_ >= 0;
        if (!created_) error_ = errno;
    }
    // After a successful Commit the temporary name no longer exists, and committed_ keeps the
    // destructor from unlinking anything.
    ~TTemporaryTarget() {
        if (fd_ >= 0) ::close(fd_);
        if (created_ && !committed_) ::unlink(path_.c_str());
    }
    TTemporaryTarget(const TTemporaryTarget&) = delete;
    TTemporaryTarget& operator=(const TTemporaryTarget&) = delete;

    int Error() const { return error_; }
    bool Write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            // EINTR retries the same write. A short write advances data and writes the rest.
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                // A write of 0 bytes sets no errno, so EIO is reported in that case.
                error_ = errno != 0 ? errno : EIO;
                return false;
            }
            data += written;
            size -= static_cast<std::size_t>(written);
        }
        return true;
    }
    // Makes the file permanent under the target's name; "" or the reason.
    std::string Commit() {
        // fsync puts the bytes on disk before the rename makes them visible under the target's
        // name.
        if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
            fd_ = -1;
            return SystemReason("cannot write " + target_, errno);
        }
        fd_ = -1;
        ::chmod(path_.c_str(), 0644);
        // On failure committed_ stays false, so the destructor removes the temporary and the old
        // target stays as it was.
        if (::rename(path_.c_str(), target_.c_str()) != 0)
            return SystemReason("cannot replace " + target_, errno);
        committed_ = true;
        return {};
    }

private:
    std::string target_;
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    bool created_ = false;
    bool committed_ = false;
};

struct TTransfer {
    TTemporaryTarget* file;
    std::uint64_t bytes = 0;
    std::uint64_t maxBytes;
    bool tooLarge = false;
};

// libcurl always passes a size of 1 to write callbacks, so count alone is the byte count. The
// limit is tested before writing, so the temporary never holds more than maxBytes.
std::size_t Receive(char* data, std::size_t, std::size_t count, void* user) {
    auto* transfer = static_cast<TTransfer*>(user);
    if (transfer->bytes + count > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    if (!transfer->file->Write(data, count)) return 0;
    transfer->bytes += count;
    return count;
}

// call_once runs curl_global_init a single time, even when several threads fetch at once.
void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TFetchResult FetchAddress(const std::string& address, const std::string& target,
                          const TFetchLimits& limits) {
    TFetchResult result;
    // The temporary is created before any network work, so an unwritable folder fails at once,
    // with no transfer.
    TTemporaryTarget file(target);
    if (file.Error() != 0) {
        result.reason = SystemReason("cannot create a file beside " + target, file.Error());
        return result;
    }
    InitCurlOnce();
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.reason = "cannot start a transfer";
        return result;
    }
    char error[CURL_ERROR_SIZE] = {};
    TTransfer transfer{&file, 0, limits.maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed at most five times and only to http or https. FAILONERROR turns a
    // status of 400 or above into a failed transfer, so an error page is never committed, while
    // result.status still receives that code.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    result.bytes = transfer.bytes;
    // tooLarge comes first, because the refused write shows in code only as a write error.
    if (transfer.tooLarge) {
        result.reason = address + " is larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        result.reason = address + ": " + (error[0] != '\0' ? error : curl_easy_strerror(code));
    } else {
        result.reason = file.Commit();
        result.ok = result.reason.empty();
    }
    return result;
}

TFetchResult CopyFromFolder(const std::string& source, const std::string& target,
                            const TFetchLimits& limits) {
    TFetchResult result;
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        result.reason = SystemReason("cannot open " + source, errno);
        return result;
    }
    TTemporaryTarget file(target);
    if (file.Error() != 0) {
        ::close(in);
        result.reason = SystemReason("cannot create a file beside " + target, file.Error());
        return result;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            result.reason = SystemReason("cannot read " + source, errno);
            break;
        }
        if (got == 0) {
            result.reason = file.Commit();
            result.ok = result.reason.empty();
            break;
        }
        // Checked before writing. A 150-byte source with maxBytes 100 fails on its first read,
        // before anything reaches the temporary.
        if (result.bytes + static_cast<std::uint64_t>(got) > limits.maxBytes) {
            result.reason =
                source + " is larger than " + std::to_string(limits.maxBytes) + " bytes";
            break;
        }
        if (!file.Write(buffer, static_cast<std::size_t>(got))) {
            result.reason = SystemReason("cannot write " + target, file.Error());
            break;
        }
        result.bytes += static_cast<std::uint64_t>(got);
    }
    ::close(in);
    return result;
}

}  // namespace

TFetchResult FetchFile(const std::string& source, const std::string& target,
                       const TFetchLimits& limits) {
    // An empty source or target fails at once with a reason, and no file is created.
    if (source.empty() || target.empty()) {
        TFetchResult result;
        result.reason = source.empty() ? "no file to download" : "no file to download into";
        return result;
    }
    if (StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://"))
        return FetchAddress(source, target, limits);
    if (StartsWithNoCase(source, "file://"))
        return CopyFromFolder(source.substr(7), target, limits);
    return CopyFromFolder(source, target, limits);
}

long TimeoutSeconds(const std::string& text, long fallback) {
    // More than four characters cannot be a number up to 3600. For example "0060" gives 60, while
    // "0", "3601", "-5" and " 60" all give fallback.
    if (text.empty() || text.size() > 4) return fallback;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return fallback;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 3600 ? value : fallback;
}

}  // namespace kv::download
