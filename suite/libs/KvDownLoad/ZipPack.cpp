/*
 * Writes the given entries into a zip archive at a pid-named temporary path, then renames that
 * over archive. The answer is "" on success or the reason; every failure after the archive was
 * opened removes the temporary.
 */
#include "suite/libs/KvDownLoad/ZipPack.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>

namespace kv::download {

std::string WriteZipArchive(const std::string& archive, const std::vector<TZipEntry>& entries) {
    // The pid keeps two processes publishing the same archive at once from sharing one temporary
    // name.
    const std::string temporary = archive + ".part-" + std::to_string(::getpid());
    int error = 0;
    zip_t* zip = zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (zip == nullptr) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        std::string text = "cannot create " + temporary + ": " + zip_error_strerror(&reason);
        zip_error_fini(&reason);
        return text;
    }
    for (const TZipEntry& entry : entries) {
        struct stat info {};
        const bool found = ::stat(entry.sourceFile.c_str(), &info) == 0;
        // The stat tells a missing source file apart from a libzip failure in the reason below.
        zip_source_t* source =
            found ? zip_source_file(zip, entry.sourceFile.c_str(), 0, -1) : nullptr;
        const zip_int64_t index =
            source == nullptr ? -1
                              : zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // zip_file_add takes over the source only on success, so after a failure it is freed
            // here.
            if (source != nullptr) zip_source_free(source);
            const std::string text = "cannot pack " + entry.sourceFile + ": " +
                                     (found ? zip_strerror(zip) : "no such file");
            zip_discard(zip);
            std::remove(temporary.c_str());
            return text;
        }
        // The Unix mode goes into the high 16 bits. Any execute bit on the source gives 0755,
        // otherwise 0644; ZipUnpack reads these bits back to set the unpacked file's mode.
        const zip_uint32_t mode = S_IFREG | (info.st_mode & 0111 ? 0755 : 0644);
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         mode << 16);
    }
    // After a failed zip_close the handle stays open and must be discarded.
    if (zip_close(zip) != 0) {
        const std::string text = "cannot write " + archive + ": " + zip_strerror(zip);
        zip_discard(zip);
        std::remove(temporary.c_str());
        return text;
    }
    if (std::rename(temporary.c_str(), archive.c_str()) != 0) {
        std::remove(temporary.c_str());
        return "cannot replace " + archive;
    }
    return {};
}

}  // namespace kv::download
