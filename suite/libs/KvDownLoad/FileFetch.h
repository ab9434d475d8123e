// Fetching one file of the update share into a local file.
//
// The source is an address ("http://", "https://") or a file of a folder (a path, or a
// "file://" address). The target is written to a temporary file beside it and renamed over
// it when the whole file arrived, so a broken transfer never leaves half a file and an older
// target stays as it was.
#pragma once

#include <cstdint>
#include <string>

namespace kv::download {

struct TFetchLimits {
    long connectSeconds = 10;  // to reach the server
    long totalSeconds = 60;    // for the whole transfer
    std::uint64_t maxBytes = std::uint64_t(512) << 20;
};

struct TFetchResult {
    bool ok = false;
    std::string reason;       // why it failed
    std::uint64_t bytes = 0;  // written to the target
    long status = 0;          // the HTTP status; 0 for folders
};

TFetchResult FetchFile(const std::string& source, const std::string& target,
                       const TFetchLimits& limits = {});

// "60" and the like: whole seconds from 1 to 3600; anything else gives fallback.
long TimeoutSeconds(const std::string& text, long fallback);

}  // namespace kv::download
