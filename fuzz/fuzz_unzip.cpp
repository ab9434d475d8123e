// Unpacking archives of the update share: damaged and hostile archives (names leading out of
// the folder, absolute names, links, huge declared sizes, bombs) may be refused but must never
// put anything outside the destination folder, nor crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "suite/libs/KvDownLoad/ZipUnpack.h"

namespace {

namespace fs = std::filesystem;

// A sandbox made once: the destination inside, a sibling beside it that must stay empty.
struct TSandbox {
    TSandbox() {
        std::string pattern = (fs::temp_directory_path() / "kvfuzzunzip-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        fs::create_directories(root / "beside");
    }
    ~TSandbox() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path root;
};

bool OnlyInside(const fs::path& root) {
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().filename() != "dest" && entry.path().filename() != "beside") return false;
    return fs::is_empty(root / "beside");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TSandbox sandbox;
    const fs::path dest = sandbox.root / "dest";
    std::error_code ignored;
    fs::remove_all(dest, ignored);
    kv::download::TUnpackLimits limits;
    limits.maxTotalBytes = 4 << 20;
    limits.maxEntries = 200;
    const auto result = kv::download::UnpackZipBuffer(data, size, dest.string(), limits);
    if (!result.ok && result.reason.empty()) std::abort();
    if (!OnlyInside(sandbox.root) || fs::exists("/tmp/kvfuzz-evil.so")) std::abort();
    return 0;
}
