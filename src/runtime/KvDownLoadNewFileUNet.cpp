// Whether a work library lies on a network, where the file update leaves it alone (another
// client may be running it, and the share's owner updates it there).
#include <sys/vfs.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "src/runtime/KvDownLoadNewFileU.h"

namespace kv {

namespace {

namespace fs = std::filesystem;

// The kernel's file-system magic numbers of network file systems (statfs f_type): NFS, SMB,
// CIFS, SMB2, Coda, AFS, Ceph, 9P.
bool IsNetworkMagic(unsigned long magic) {
    static const std::set<unsigned long> kMagics = {0x6969UL,     0x517BUL,     0xFF534D42UL,
                                                    0xFE534D42UL, 0x73757245UL, 0x5346414FUL,
                                                    0x00C36400UL, 0x01021997UL};
    return kMagics.count(magic) != 0;
}

// Mount-table types of network file systems; FUSE mounts count by their subtype only, since
// most FUSE file systems are local.
bool IsNetworkType(const std::string& type) {
    static const std::set<std::string> kTypes = {
        "nfs",       "nfs4",         "cifs",           "smb3",           "smbfs",
        "ncpfs",     "afs",          "coda",           "ceph",           "9p",
        "glusterfs", "lustre",       "davfs",          "fuse.sshfs",     "fuse.rclone",
        "fuse.s3fs", "fuse.gcsfuse", "fuse.curlftpfs", "fuse.glusterfs", "fuse.davfs2"};
    return kTypes.count(type) != 0;
}

// A mount point as the table writes it: blanks and backslashes escaped as octal.
std::string Unescaped(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string octal = text.substr(i + 1, 3);
            if (octal.find_first_not_of("01234567") == std::string::npos) {
                plain += static_cast<char>(std::stoi(octal, nullptr, 8));
                i += 3;
                continue;
            }
        }
        plain += text[i];
    }
    return plain;
}

bool IsBelow(const std::string& path, const std::string& mountPoint) {
    if (mountPoint == "/") return true;
    return path == mountPoint ||
           (path.size() > mountPoint.size() &&
            path.compare(0, mountPoint.size(), mountPoint) == 0 && path[mountPoint.size()] == '/');
}

// The type of the mount holding path: the longest mount point above it, the later of equal
// ones (a later mount hides an earlier one). "" when the table cannot be read.
std::string MountTypeOf(const std::string& path, const std::string& mountTable) {
    std::ifstream table(mountTable);
    std::string best;
    std::string type;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        fields >> id >> parent >> device >> root >> mountPoint;
        std::string field;
        while (fields >> field && field != "-") {
        }
        std::string fsType;
        fields >> fsType;
        mountPoint = Unescaped(mountPoint);
        if (fsType.empty() || !IsBelow(path, mountPoint) || mountPoint.size() < best.size())
            continue;
        best = mountPoint;
        type = fsType;
    }
    return type;
}

// The file, or while it does not exist its nearest existing folder, with links resolved.
std::string ExistingPlace(const std::string& file) {
    std::error_code error;
    fs::path place = fs::absolute(file, error);
    if (error) return {};
    while (!place.empty() && !fs::exists(place, error)) {
        if (place == place.parent_path()) return {};
        place = place.parent_path();
    }
    const fs::path real = fs::canonical(place, error);
    return error ? std::string() : real.string();
}

}  // namespace

bool IsNetworkPath(const std::string& file, const std::string& mountTable) {
    if (file.find("\\\\") != std::string::npos) return true;
    const std::string place = ExistingPlace(file);
    if (place.empty()) return false;
    struct statfs info {};
    if (::statfs(place.c_str(), &info) == 0 &&
        IsNetworkMagic(static_cast<unsigned long>(info.f_type)))
        return true;
    return IsNetworkType(MountTypeOf(place, mountTable));
}

}  // namespace kv
