/*
 * Unpacks a zip archive into a folder in two passes over its entries. Plan reads every entry's
 * name, type, method and declared size, and throws a TFailure before anything is created.
 * TUnpacker then makes the folders and writes each file to a hidden temporary beside its target;
 * only Commit renames them into place. UnpackOpened catches any TFailure as the result's reason,
 * while TUnpacker's destructor removes temporaries not renamed. UnpackZipFile and UnpackZipBuffer
 * differ only in how the archive is opened.
 */
#include "suite/libs/KvDownLoad/ZipUnpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

namespace kv::download {

namespace {

constexpr std::size_t kMaxNameLength = 1024;

struct TZipClose {
    // zip_discard closes without writing anything, which suits an archive opened read-only.
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using TZipPtr = std::unique_ptr<zip_t, TZipClose>;

struct TZipFileClose {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// One entry as it will be unpacked: its checked parts below the folder.
struct TPlannedEntry {
    // The entry's position in the archive, used later by zip_fopen_index to read its bytes.
    zip_uint64_t index = 0;
    std::vector<std::string> parts;
    bool folder = false;
    // Set from any execute bit in the Unix mode; it chooses 0755 or 0644 for the unpacked file.
    bool executable = false;
};

// A file unpacked to a temporary name, waiting to be renamed into place.
struct TUnpackedFile {
    std::string temporary;
    std::string target;
};

// Thrown for every refusal in this file and caught in UnpackOpened, so its reason reaches the
// caller unchanged.
struct TFailure {
    std::string reason;
};

// Only the first count parts are joined. With parts {a, b, c}, count 2 and folder "/x" the result
// is "/x/a/b"; an empty folder gives "/a/b".
std::string Joined(const std::string& folder, const std::vector<std::string>& parts,
                   std::size_t count) {
    std::string path = folder;
    for (std::size_t i = 0; i < count; ++i)
        path += "/" + parts[i];
    return path;
}

// The name's parts, or the reason the name may not be unpacked.
std::vector<std::string> CheckedParts(const std::string& name, bool& folder) {
    if (name.empty()) throw TFailure{"an entry has no name"};
    if (name.size() > kMaxNameLength) throw TFailure{"an entry's name is too long"};
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            throw TFailure{"the entry name \"" + name + "\" holds a control character"};
    // Backslashes count as separators, so "lib\x.so" and "lib/x.so" name the same file. A leading
    // slash, or a drive letter such as "C:", is refused as absolute.
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path.front() == '/' || (path.size() >= 2 && path[1] == ':'))
        throw TFailure{"the entry \"" + name + "\" has an absolute name"};
    // A trailing slash marks a folder. Plan can also set the flag later from the Unix attributes.
    folder = path.back() == '/';
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Testing start <= path.size() reads the last part even when it is empty. "a//./b/" gives
    // parts a and b, because empty and "." parts drop out, while any ".." part is refused rather
    // than resolved.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "..") throw TFailure{"the entry \"" + name + "\" leads out of the folder"};
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    // A name made only of separators and dots, such as "./", has no parts left.
    if (parts.empty()) throw TFailure{"the entry \"" + name + "\" names no file"};
    return parts;
}

// Checks every entry and the limits before anything is written.
std::vector<TPlannedEntry> Plan(zip_t* zip, const TUnpackLimits& limits) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    // An empty archive and a count of -1 from libzip both end here.
    if (count <= 0) throw TFailure{"the archive holds no file"};
    if (static_cast<std::uint64_t>(count) > limits.maxEntries)
        throw TFailure{"the archive holds more than " + std::to_string(limits.maxEntries) +
                       " entries"};
    std::vector<TPlannedEntry> plan;
    std::set<std::string> names;
    std::uint64_t declared = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip, i, 0, &stat) != 0 || (stat.valid & ZIP_STAT_NAME) == 0)
            throw TFailure{std::string("an entry cannot be read: ") + zip_strerror(zip)};
        const std::string name = stat.name;
        // The name as stored: libzip shows the control characters of an old code-page name as
        // pictures.
        const char* raw = zip_get_name(zip, i, ZIP_FL_ENC_RAW);
        if (raw == nullptr) throw TFailure{"an entry has no name"};
        // The raw name is checked here and the converted name again in CheckedParts, so a control
        // character in either form is refused.
        for (const char* c = raw; *c != '\0'; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
                throw TFailure{"an entry's name holds a control character"};
        TPlannedEntry entry;
        entry.index = i;
        entry.parts = CheckedParts(name, entry.folder);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Attributes count only for entries written on Unix. Other entries keep the folder flag
        // from their trailing slash and are never executable.
        if (zip_file_get_external_attributes(zip, i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // The mode sits in the high 16 bits, as ZipPack stores it. A type of 0 means no file
            // type was recorded, and such an entry is accepted.
            const mode_t mode = attributes >> 16;
            const mode_t type = mode & S_IFMT;
            if (S_ISLNK(mode))
                throw TFailure{"the entry \"" + name + "\" is a link; links are not unpacked"};
            if (type != 0 && !S_ISREG(mode) && !S_ISDIR(mode))
                throw TFailure{"the entry \"" + name + "\" is no file or folder"};
            entry.folder = entry.folder || S_ISDIR(mode);
            entry.executable = (mode & 0111) != 0;
        }
        // These fields are tested only when libzip marks them valid, so an entry that lacks them
        // passes these tests.
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 && stat.encryption_method != ZIP_EM_NONE)
            throw TFailure{"the entry \"" + name + "\" is encrypted"};
        if ((stat.valid & ZIP_STAT_COMP_METHOD) != 0 &&
            zip_compression_method_supported(static_cast<zip_int32_t>(stat.comp_method), 0) == 0)
            throw TFailure{"the entry \"" + name + "\" is packed in an unknown way"};
        if (!entry.folder) {
            const std::uint64_t size = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
            // The first test keeps the sum from wrapping, since a declared size near 2^64 would
            // make declared + size small. CopyOut checks the same limit again against the bytes
            // actually read.
            if (size > limits.maxTotalBytes || declared + size > limits.maxTotalBytes)
                throw TFailure{"the archive unpacks to more than " +
                               std::to_string(limits.maxTotalBytes) + " bytes"};
            declared += size;
        }
        // Keys are the joined parts, so "a/b", "a\b" and "./a/b" collide. A repeated folder is
        // allowed; a repeated file is refused.
        if (!names.insert(Joined("", entry.parts, entry.parts.size())).second && !entry.folder)
            throw TFailure{"the entry \"" + name + "\" comes twice"};
        plan.push_back(std::move(entry));
    }
    return plan;
}

// Makes the folders of parts[0..count) below folder; an existing one must be a real folder.
void MakeFolders(const std::string& folder, const std::vector<std::string>& parts,
                 std::size_t count) {
    // lstat makes a symbolic link in the way count as no folder, so it is refused rather than
    // followed.
    for (std::size_t i = 1; i <= count; ++i) {
        const std::string path = Joined(folder, parts, i);
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                throw TFailure{path + " is in the way of a folder of the archive"};
            continue;
        }
        // EEXIST is accepted for a folder that appeared between the lstat and the mkdir.
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
            throw TFailure{"cannot create " + path + ": " + std::strerror(errno)};
    }
}

class TUnpacker {
public:
    // zip is not owned here; UnpackOpened keeps it open for longer than the unpacker lives.
    TUnpacker(zip_t* zip, std::string folder, const TUnpackLimits& limits)
        : zip_(zip), folder_(std::move(folder)), limits_(limits) {}
    // Only files still listed are removed. Commit clears the list after renaming all of them, so a
    // finished unpack leaves nothing to delete.
    ~TUnpacker() {
        for (const TUnpackedFile& file : unpacked_)
            ::unlink(file.temporary.c_str());
    }
    TUnpacker(const TUnpacker&) = delete;
    TUnpacker& operator=(const TUnpacker&) = delete;

    void Unpack(const TPlannedEntry& entry) {
        if (entry.folder) {
            MakeFolders(folder_, entry.parts, entry.parts.size());
            return;
        }
        // Only the parent folders are made here, because the last part is the file itself.
        MakeFolders(folder_, entry.parts, entry.parts.size() - 1);
        TUnpackedFile file;
        file.target = Joined(folder_, entry.parts, entry.parts.size());
        // The temporary is hidden and sits in the target's own folder, so the rename stays within
        // one file system. The name is cut to 200 characters, so with "." and ".kvunzip-XXXXXX" it
        // is at most 216 characters long.
        file.temporary = Joined(folder_, entry.parts, entry.parts.size() - 1) + "/." +
                         entry.parts.back().substr(0, 200) + ".kvunzip-XXXXXX";
        const int fd = ::mkstemp(file.temporary.data());
        if (fd < 0)
            throw TFailure{"cannot write beside " + file.target + ": " + std::strerror(errno)};
        // Recorded before copying, so a throw from CopyOut still leaves the temporary for the
        // destructor to remove.
        unpacked_.push_back(file);
        const bool written = CopyOut(entry, fd);
        // close runs whether or not the copy worked, so the descriptor never outlives a failure.
        const bool closed = ::close(fd) == 0;
        if (!written || !closed) throw TFailure{"cannot write " + file.target};
        ::chmod(file.temporary.c_str(), entry.executable ? 0755 : 0644);
    }

    // Renames every unpacked file into place; the number put there.
    int Commit() {
        // Only files are counted here; folders made by Unpack are not.
        int placed = 0;
        for (const TUnpackedFile& file : unpacked_) {
            if (::rename(file.temporary.c_str(), file.target.c_str()) != 0)
                throw TFailure{"cannot replace " + file.target + ": " + std::strerror(errno)};
            ++placed;
        }
        unpacked_.clear();
        return placed;
    }

private:
    // Writes the entry's bytes to fd; false when fd refused them.
    bool CopyOut(const TPlannedEntry& entry, int fd) {
        // The unique_ptr closes the entry with zip_fclose on every return and throw.
        std::unique_ptr<zip_file_t, TZipFileClose> in(zip_fopen_index(zip_, entry.index, 0));
        if (!in) throw TFailure{std::string("cannot unpack an entry: ") + zip_strerror(zip_)};
        char buffer[1 << 16];
        for (;;) {
            const zip_int64_t got = zip_fread(in.get(), buffer, sizeof buffer);
            if (got < 0)
                throw TFailure{"the archive is damaged: " +
                               std::string(zip_file_strerror(in.get()))};
            if (got == 0) return true;
            // total_ adds up the bytes really read over all entries. An archive whose declared
            // sizes understate its content is still stopped at maxTotalBytes.
            total_ += static_cast<std::uint64_t>(got);
            if (total_ > limits_.maxTotalBytes)
                throw TFailure{"the archive unpacks to more than " +
                               std::to_string(limits_.maxTotalBytes) + " bytes"};
            for (zip_int64_t done = 0; done < got;) {
                const ssize_t written =
                    ::write(fd, buffer + done, static_cast<std::size_t>(got - done));
                // A partial write loops until the chunk is written, and EINTR retries it.
                if (written < 0 && errno == EINTR) continue;
                if (written <= 0) return false;
                done += written;
            }
        }
    }

    zip_t* zip_;
    std::string folder_;
    TUnpackLimits limits_;
    std::vector<TUnpackedFile> unpacked_;
    std::uint64_t total_ = 0;
};

TUnpackResult UnpackOpened(zip_t* opened, const std::string& folder, const TUnpackLimits& limits) {
    // Takes ownership at once, so the archive is discarded on every return, including when folder
    // is empty.
    TZipPtr zip(opened);
    TUnpackResult result;
    try {
        if (folder.empty()) throw TFailure{"no folder to unpack into"};
        std::string root = folder;
        // Trailing slashes are removed but a lone "/" stays, so "/srv/out//" becomes "/srv/out".
        while (root.size() > 1 && root.back() == '/')
            root.pop_back();
        // The plan comes before the root folder is made, so a refused archive creates nothing at
        // all.
        const std::vector<TPlannedEntry> plan = Plan(zip.get(), limits);
        struct stat info {};
        // Only the last level is created, so a missing parent makes mkdir fail and its errno
        // becomes the reason.
        if (::stat(root.c_str(), &info) != 0 && ::mkdir(root.c_str(), 0755) != 0)
            throw TFailure{"cannot create " + root + ": " + std::strerror(errno)};
        // A second stat checks an existing path and a just-made folder the same way.
        if (::stat(root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            throw TFailure{root + " is no folder"};
        // The unpacker lives only inside the try. On a failure its destructor has removed the
        // temporaries before the reason is recorded.
        TUnpacker unpacker(zip.get(), root, limits);
        for (const TPlannedEntry& entry : plan)
            unpacker.Unpack(entry);
        result.files = unpacker.Commit();
        result.ok = true;
    } catch (const TFailure& failure) {
        result.reason = failure.reason;
    } catch (const std::exception& error) {
        // Standard exceptions, such as std::bad_alloc from the string and vector work, end here
        // too.
        result.reason = error.what();
    }
    return result;
}

std::string OpenReason(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace

TUnpackResult UnpackZipFile(const std::string& archive, const std::string& folder,
                            const TUnpackLimits& limits) {
    int code = 0;
    // ZIP_CHECKCONS asks libzip for extra consistency checks while opening, so a damaged archive
    // can be refused at this point.
    zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (zip == nullptr) {
        TUnpackResult result;
        result.reason = "cannot open the archive " + archive + ": " + OpenReason(code);
        return result;
    }
    return UnpackOpened(zip, folder, limits);
}

TUnpackResult UnpackZipBuffer(const void* data, std::size_t size, const std::string& folder,
                              const TUnpackLimits& limits) {
    TUnpackResult result;
    zip_error_t error;
    zip_error_init(&error);
    // With freep 0 libzip never frees data. The caller's buffer must stay valid until this
    // function returns, and all unpacking finishes before then.
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    zip_t* zip = source == nullptr
                     ? nullptr
                     : zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (zip == nullptr) {
        // On failure zip_open_from_source leaves the source to the caller. On success the archive
        // owns it, and zip_discard frees it.
        if (source != nullptr) zip_source_free(source);
        result.reason = std::string("cannot open the archive: ") + zip_error_strerror(&error);
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);
    return UnpackOpened(zip, folder, limits);
}

}  // namespace kv::download
