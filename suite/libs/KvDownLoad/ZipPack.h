// Packing files into a zip archive, as the update share holds them.
#pragma once

#include <string>
#include <vector>

namespace kv::download {

struct TZipEntry {
    std::string name;        // the name inside the archive
    std::string sourceFile;  // the file whose bytes it holds
};

// Writes the archive through a temporary file renamed over it, so a reader of the share never
// sees half an archive. "" on success, else the reason.
std::string WriteZipArchive(const std::string& archive, const std::vector<TZipEntry>& entries);

}  // namespace kv::download
