// Bringing a work library up to date before it is loaded: the host's file-list record gives the
// file's current stamp and its place on the update share; when the local copy is older, the
// new version is fetched as a zip archive into the temporary folder and unpacked over the
// local folder. The transfer and the unpacking belong to the suite's download library
// "KvDownLoad.dll" (KvDownLoad.so here), reached through TKvDownLoad.
//
// Updating is allowed only when the registry value HKEY_LOCAL_MACHINE\Software\TOVQ\Morlandi
// "GoAhead", stripped of blanks, is "1"; otherwise every file is used as it is. Failures are
// written to the alert log "KvDownLoadNewFileU" under the program's folder.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Modules.h"

extern "C" {
// The functions of the download library, with C linkage and 8-bit zero-terminated texts.
// Non-zero when the local file must be replaced by the version of that stamp.
typedef int TCompareFileToDownFunc(const char* stamp, const char* localFile);
// Downloads remoteFile into localTarget; non-zero on success, else message (256 characters)
// holds the reason. The plug-in passes kind 0, the code "TOVQ", the text "60" and final 0.
typedef int TKvDownLoadFileExFunc(int kind, const char* serverName, const char* code,
                                  const char* timeout, const char* remoteFile,
                                  const char* localTarget, int* size, char* message, int* status,
                                  std::uint8_t flag);
// Unpacks archive into folder; non-zero on success, else message (256 characters) holds the
// reason.
typedef int TUnZipFilesOrDirFunc(const char* archive, const char* folder, char* message,
                                 int* count);
// The library's other functions, looked up but never called.
typedef int TKvDownLoadUnusedFunc();
}

namespace kv {

// Messages of the file update (also written to its alert log).
inline constexpr const char* kNoUpgraderKey =
    "Read Upgrader Registry Error: No UPGRADER_REGISTRY_PATH";
inline constexpr const char* kNetFileFormat = "Net File can't update![%s]";
inline constexpr const char* kDownloadFailedFormat = "DownLoad new file[%s] failed. %s";
inline constexpr const char* kUnzipFailedFormat = "Unzip new file[%s] failed. %s";
inline constexpr const char* kNoCompareFunction =
    "function KvDownLoad.CompareFileToDown not found!";
inline constexpr const char* kNoDownloadFunction = "function KvDownLoad.KvDownLoadFile not found!";
inline constexpr const char* kNoUnzipFunction = "function KvDownLoad.UnZipFilesOrDir not found!";

// The name of the alert log and the registry place of the update switch.
inline constexpr const char* kDownLoadLogName = "KvDownLoadNewFileU";
inline constexpr const char* kUpgraderKey = "Software\\TOVQ\\Morlandi";
inline constexpr const char* kUpgraderValue = "GoAhead";

// The download library, loaded for the life of the object. A library or function that is
// missing leaves its reference empty; the operations then say so.
class TKvDownLoad {
public:
    // Loads "KvDownLoad.dll" (libraryName in tests).
    explicit TKvDownLoad(const std::string& libraryName = "KvDownLoad.dll");
    ~TKvDownLoad();
    TKvDownLoad(const TKvDownLoad&) = delete;
    TKvDownLoad& operator=(const TKvDownLoad&) = delete;

    bool Loaded() const { return library_ != 0; }
    // Whether localFile must be replaced by the version of stamp; raises EInOutError with
    // kNoCompareFunction when the library does not offer the comparison.
    bool NeedsUpdate(const std::string& stamp, const std::string& localFile) const;
    // Downloads remoteFile into localTarget; false with the library's reason in message.
    bool DownloadFile(const std::string& serverName, const std::string& remoteFile,
                      const std::string& localTarget, std::string& message) const;
    // Unpacks archive into folder; false with the library's reason in message.
    bool UnzipFile(const std::string& archive, const std::string& folder,
                   std::string& message) const;

    // Passed to the download function; empty.
    std::string ServerName;

    // Which of the eight functions the library offers, by name.
    bool HasFunction(const std::string& name) const;

private:
    HMODULE library_ = 0;
    TKvDownLoadFileExFunc* downloadFileEx_ = nullptr;
    TUnZipFilesOrDirFunc* unzipFilesOrDir_ = nullptr;
    TCompareFileToDownFunc* compareFileToDown_ = nullptr;
    TKvDownLoadUnusedFunc* compareFileToDownEx_ = nullptr;
    TKvDownLoadUnusedFunc* needDownLoad_ = nullptr;
    TKvDownLoadUnusedFunc* unZipFilesList_ = nullptr;
    TKvDownLoadUnusedFunc* unZipFilesXML_ = nullptr;
    TKvDownLoadUnusedFunc* getFileList_ = nullptr;
};

// The stamp of a file-list record: between "<Modify>" and "</Modify>", or in the older form
// between "Modify = '" and the next "'". "" when the record has none.
std::string RecordStamp(const std::string& record);
// The folder of the record's server path ("<Path>...</Path>" or "Path = '...'"), ending in a
// separator; "" when the record has none.
std::string RecordServerFolder(const std::string& record);

// Why a file-list record cannot drive an update of localFile: its stamp or server path is
// missing, empty or odd (a stamp is a date and time written as "yyyymmdd", "yyyymmddhhnn" or
// "yyyymmddhhnnss", separators allowed, as the download library reads it). "" for a usable
// record.
std::string RecordFault(const std::string& record, const std::string& localFile);

// Whether file lies on a network: a path of the other platform's network form ("\\server"),
// or a file (or, while it does not exist, its nearest existing folder) on a network file
// system: the system's file-system type of NFS, SMB/CIFS, Coda, AFS, Ceph or FUSE, and the
// mount table's type of its mount (nfs, nfs4, cifs, smb3, smbfs, afs, ceph, 9p, fuse.sshfs and
// the like). mountTable is the mount list to read, /proc/self/mountinfo by default.
bool IsNetworkPath(const std::string& file, const std::string& mountTable = "/proc/self/mountinfo");

// The registry switch. A missing key is written to the log and gives false.
bool UpdateAllowed();

// Brings localFile up to date from serverFolder when the switch allows it. True when the file
// may be used (it was current, updating is off, or the update succeeded); false with the
// reason in message when an update was needed and failed. Interactive use offers a failed
// download or unpacking again (Abort or Retry). libraryName as for TKvDownLoad.
bool UpdateFile(const std::string& stamp, const std::string& serverFolder,
                const std::string& localFile, bool interactive, std::string& message,
                const std::string& libraryName = "KvDownLoad.dll");
// UpdateFile with the stamp and server folder of a file-list record. With updating allowed, a
// record that RecordFault refuses gives false with that reason (logged).
bool UpdateFileFromRecord(const std::string& record, const std::string& localFile,
                          std::string& message, bool interactive,
                          const std::string& libraryName = "KvDownLoad.dll");

}  // namespace kv
