// Unpacking a zip archive of the update share into a folder, and never outside it.
//
// The archive is outside input. Before anything is written every entry is checked: names with
// a ".." part, absolute names ("/x", "\x", "C:x"), control characters or a doubled name, links
// and other special files, encrypted entries and unknown compression methods refuse the whole
// archive, and so do more entries or more declared bytes than the limits allow. Then each file
// is unpacked into a temporary file beside its place, counting the bytes that really come out
// (a declared size is not trusted); only when every file arrived whole are they renamed into
// place, so a module being replaced is never half-written and a failed unpack leaves the
// previous files as they were. Folders on the way that exist as links are refused too.
// Unpacked files are new (modified now), readable by all, executable when the archive says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::download {

struct TUnpackLimits {
    std::uint64_t maxEntries = 10000;
    std::uint64_t maxTotalBytes = std::uint64_t(1) << 30;
};

struct TUnpackResult {
    bool ok = false;
    std::string reason;  // why nothing (or not everything) was unpacked
    int files = 0;       // files put in place
};

TUnpackResult UnpackZipFile(const std::string& archive, const std::string& folder,
                            const TUnpackLimits& limits = {});
// The same for an archive held in memory.
TUnpackResult UnpackZipBuffer(const void* data, std::size_t size, const std::string& folder,
                              const TUnpackLimits& limits = {});

}  // namespace kv::download
