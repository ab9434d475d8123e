// Archives for the tests of the download library, hostile ones included, built with libzip.
#pragma once

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kv::test {

struct TArchiveEntry {
    std::string name;
    std::string bytes;
    mode_t mode = S_IFREG | 0644;  // S_IFLNK makes a link whose target is bytes
};

inline void WriteArchive(const std::string& file, const std::vector<TArchiveEntry>& entries) {
    int error = 0;
    zip_t* zip = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const TArchiveEntry& entry : entries) {
        // libzip frees the copy when the archive is closed; an empty entry takes no buffer
        // (libzip would not free one of length 0).
        void* copy = nullptr;
        if (!entry.bytes.empty()) {
            copy = std::malloc(entry.bytes.size());
            std::memcpy(copy, entry.bytes.data(), entry.bytes.size());
        }
        zip_source_t* source = zip_source_buffer(zip, copy, entry.bytes.size(), copy != nullptr);
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         static_cast<zip_uint32_t>(entry.mode) << 16);
    }
    zip_close(zip);
}

inline std::string ReadBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// A fresh folder, removed again on destruction.
class TScratch {
public:
    TScratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvdl-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }

    // Every file below the folder, relative names, sorted.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_))
            if (!entry.is_directory())
                names.push_back(std::filesystem::relative(entry.path(), path_).string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

}  // namespace kv::test
