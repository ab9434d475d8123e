/*
 * Keeps a local file current from a server share through a download library. TKvDownLoad loads
 * that library, looks up its functions by name and wraps three of them: comparing a stamp with the
 * local file, downloading an archive and unzipping it. UpdateFile and UpdateFileFromRecord first
 * read a switch under HKEY_LOCAL_MACHINE; when the switch is off or cannot be read they return
 * true and do nothing else. UpdateFileFromRecord also checks the file-list record and takes the
 * stamp and server folder from it. After that, UpdateAllowedFile compares, downloads the archive
 * to the temporary folder and unzips it into the local file's folder, and each failure ends in the
 * message and the download log.
 */
#include "src/runtime/KvDownLoadNewFileU.h"

#include <array>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/core/Registry.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "src/runtime/AlertLog.h"
#include "src/runtime/LibStrs.h"
#include "src/runtime/LogRoot.h"

namespace kv {

namespace {

// The library's message buffers hold 256 characters and their terminator.
constexpr std::size_t kMessageSize = 257;

// Every log line goes to the download log in the program's folder.
void Log(const std::string& text) {
    WriteAlertLogIn(ProgramFolder(), kDownLoadLogName, text);
}

// The text between open and the close that follows it; found tells whether open was there.
std::string Between(const std::string& text, const std::string& open, const std::string& close,
                    bool& found) {
    // The close is searched only after the open. Without a close the rest of the text is returned:
    // Between("<Path>/a/b", "<Path>", "</Path>") gives "/a/b". Without the open, found is false
    // and the result is empty.
    const std::size_t start = text.find(open);
    found = start != std::string::npos;
    if (!found) return {};
    const std::size_t from = start + open.size();
    const std::size_t end = text.find(close, from);
    return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The element form first, then the older quoted form.
std::string RecordField(const std::string& record, const std::string& name) {
    bool found = false;
    // "<Modify>x</Modify>" gives x. Only when no "<Modify>" is present is "Modify = 'x'" tried.
    // When neither form is present the result is empty.
    std::string value = Between(record, "<" + name + ">", "</" + name + ">", found);
    if (!found) value = Between(record, name + " = '", "'", found);
    return value;
}

bool HasControlCharacter(const std::string& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
    return false;
}

// A date and time with its digits in order, as the download library reads stamps:
// "yyyymmdd", "yyyymmddhhnn" or "yyyymmddhhnnss", with separators between the fields and an
// optional final "Z".
bool IsFileStamp(std::string stamp) {
    // stamp is a copy, so removing the "Z" here leaves the caller's text as it was.
    if (!stamp.empty() && (stamp.back() == 'Z' || stamp.back() == 'z')) stamp.pop_back();
    if (stamp.size() > 32) return false;
    std::string digits;
    for (const char c : stamp) {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (std::string_view(" -/:T.").find(c) == std::string_view::npos) {
            return false;
        }
    }
    // Only 8 digits (date), 12 (date, hours, minutes) or 14 (with seconds) are accepted. 10
    // digits, for example, fails even when the separators are right.
    if (digits.size() != 8 && digits.size() != 12 && digits.size() != 14) return false;
    // Reads the two digits at that offset of the digit string; the offsets 4, 6, 8, 10 and 12
    // follow the yyyymmddhhnnss order.
    const auto number = [&](std::size_t at) { return std::stoi(digits.substr(at, 2)); };
    const int year = std::stoi(digits.substr(0, 4));
    const bool hasTime = digits.size() > 8;
    TDateTime moment;
    // TryEncodeDateTime rejects out-of-range fields such as month 13 or hour 24, so a stamp with
    // the right digit count can still fail here.
    return year >= 1970 && TryEncodeDateTime(year, number(4), number(6), hasTime ? number(8) : 0,
                                             hasTime ? number(10) : 0,
                                             digits.size() > 12 ? number(12) : 0, 0, moment);
}

bool EndsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// Runs attempt until it succeeds; a failure fails at once, or in interactive use when the user
// chooses Abort rather than Retry. The failure's text is raised.
template <class Attempt>
void WithRetry(const char* format, const std::string& localFile, bool interactive,
               Attempt attempt) {
    for (;;) {
        // A fresh reason for each attempt, so a retry's message never carries the previous
        // failure's text.
        std::string reason;
        if (attempt(reason)) return;
        const std::string text = Format(format, {localFile, reason});
        // Without interactive use the first failure raises. In interactive use only Retry loops
        // again; Abort or closing the dialog raises the same text.
        if (!interactive || MessageDlg(text, mtError, {mbAbort, mbRetry}) != mrRetry)
            throw EInOutError(text);
    }
}

}  // namespace

TKvDownLoad::TKvDownLoad(const std::string& libraryName) {
    library_ = LoadLibrary(libraryName);
    // A library that cannot be loaded raises nothing: every function stays null, NeedsUpdate then
    // raises and DownloadFile and UnzipFile return false with a message.
    if (library_ == 0) return;
    downloadFileEx_ = GetProcAddressAs<TKvDownLoadFileExFunc>(library_, "KvDownLoadFileEx");
    unzipFilesOrDir_ = GetProcAddressAs<TUnZipFilesOrDirFunc>(library_, "UnZipFilesOrDir");
    compareFileToDown_ = GetProcAddressAs<TCompareFileToDownFunc>(library_, "CompareFileToDown");
    // HasFunction reports these five; no method here calls them.
    compareFileToDownEx_ = GetProcAddressAs<TKvDownLoadUnusedFunc>(library_, "CompareFileToDownEx");
    needDownLoad_ = GetProcAddressAs<TKvDownLoadUnusedFunc>(library_, "NeedDownLoad");
    unZipFilesList_ = GetProcAddressAs<TKvDownLoadUnusedFunc>(library_, "UnZipFilesList");
    unZipFilesXML_ = GetProcAddressAs<TKvDownLoadUnusedFunc>(library_, "UnZipFilesXML");
    getFileList_ = GetProcAddressAs<TKvDownLoadUnusedFunc>(library_, "GetFileList");
}

bool TKvDownLoad::HasFunction(const std::string& name) const {
    const std::pair<const char*, bool> functions[] = {
        {"KvDownLoadFileEx", downloadFileEx_ != nullptr},
        {"UnZipFilesOrDir", unzipFilesOrDir_ != nullptr},
        {"CompareFileToDown", compareFileToDown_ != nullptr},
        {"CompareFileToDownEx", compareFileToDownEx_ != nullptr},
        {"NeedDownLoad", needDownLoad_ != nullptr},
        {"UnZipFilesList", unZipFilesList_ != nullptr},
        {"UnZipFilesXML", unZipFilesXML_ != nullptr},
        {"GetFileList", getFileList_ != nullptr},
    };
    // Names match exactly, letter case included; a name not in the table gives false.
    for (const auto& [function, present] : functions)
        if (name == function) return present;
    return false;
}

TKvDownLoad::~TKvDownLoad() {
    if (library_ != 0) FreeLibrary(library_);
}

bool TKvDownLoad::NeedsUpdate(const std::string& stamp, const std::string& localFile) const {
    if (compareFileToDown_ == nullptr) throw EInOutError(kNoCompareFunction);
    // Any nonzero result of the library's comparison means the local file must be replaced.
    return compareFileToDown_(stamp.c_str(), localFile.c_str()) != 0;
}

bool TKvDownLoad::DownloadFile(const std::string& serverName, const std::string& remoteFile,
                               const std::string& localTarget, std::string& message) const {
    if (downloadFileEx_ == nullptr) {
        message = kNoDownloadFunction;
        return false;
    }
    // Zero-filled, so a library that writes no message leaves an empty message.
    std::array<char, kMessageSize> buffer{};
    int size = 0;
    int status = 0;
    // The size and status outputs are not read; only the return value and the message buffer
    // decide the result.
    const int ok = downloadFileEx_(0, serverName.c_str(), "TOVQ", "60", remoteFile.c_str(),
                                   localTarget.c_str(), &size, buffer.data(), &status, 0);
    buffer.back() = '\0';  // a library that filled the whole buffer
    message = buffer.data();
    return ok != 0;
}

bool TKvDownLoad::UnzipFile(const std::string& archive, const std::string& folder,
                            std::string& message) const {
    if (unzipFilesOrDir_ == nullptr) {
        message = kNoUnzipFunction;
        return false;
    }
    std::array<char, kMessageSize> buffer{};
    int count = 0;
    // The count output is not read.
    const int ok = unzipFilesOrDir_(archive.c_str(), folder.c_str(), buffer.data(), &count);
    buffer.back() = '\0';
    message = buffer.data();
    return ok != 0;
}

std::string RecordStamp(const std::string& record) {
    return RecordField(record, "Modify");
}

std::string RecordServerFolder(const std::string& record) {
    // Only the folder part of the record's path is kept; the file name on the server is rebuilt
    // from the local file's name.
    return ExtractFilePath(RecordField(record, "Path"));
}

std::string RecordFault(const std::string& record, const std::string& localFile) {
    const std::string about = "The file list's record of [" + localFile + "] ";
    // The checks run in this order and the first fault is returned. The empty result means the
    // record can be used.
    if (Trim(record).empty()) return about + "is empty";
    const std::string stamp = Trim(RecordStamp(record));
    if (stamp.empty()) return about + "has no stamp";
    if (!IsFileStamp(stamp)) return about + "has an odd stamp [" + stamp + "]";
    const std::string path = Trim(RecordField(record, "Path"));
    if (path.empty()) return about + "has no server path";
    // A path that holds only a file name has an empty folder and counts as an odd path.
    if (HasControlCharacter(path) || Trim(RecordServerFolder(record)).empty())
        return about + "has an odd server path [" + path + "]";
    return {};
}

bool UpdateAllowed() {
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKeyReadOnly(kUpgraderKey)) {
            Log(kNoUpgraderKey);
            return false;
        }
        // Updating is allowed only when the value trims to "1". A missing key, another value or
        // any exception while reading turns updating off.
        return Trim(registry.ReadString(kUpgraderValue)) == "1";
    } catch (const std::exception&) {
        Log(kNoUpgraderKey);
        return false;
    }
}

namespace {

// UpdateFile once the switch allowed updating.
bool UpdateAllowedFile(const std::string& stamp, const std::string& serverFolder,
                       const std::string& localFile, bool interactive, std::string& message,
                       const std::string& libraryName) {
    try {
        const TKvDownLoad downLoad(libraryName);
        // A local file that needs no update succeeds with no download; a missing compare function
        // raises here and ends in the catch below.
        if (!downLoad.NeedsUpdate(stamp, localFile)) return true;
        // A local file on a network path is never replaced: the error text ends in the message and
        // the log.
        if (IsNetworkPath(localFile)) throw EInOutError(Format(kNetFileFormat, {localFile}));
        // The file's name in lower case, as the share keeps it; the folder keeps its letter
        // case because paths are case-sensitive here.
        std::string remoteFolder = Trim(serverFolder);
        // Example: folder "/share/bin" and local file "C:\App\Main.EXE" give the remote file
        // "/share/bin/main.exe.zip" and the archive "main.exe.zip" in the temporary folder.
        if (!EndsWithSeparator(remoteFolder)) remoteFolder += '/';
        const std::string name = LowerCase(ExtractFileName(localFile));
        const std::string remoteFile = remoteFolder + name;
        const std::string archive = IncludeTrailingPathDelimiter(GetTempDir()) + name + ".zip";
        WithRetry(kDownloadFailedFormat, localFile, interactive, [&](std::string& reason) {
            return downLoad.DownloadFile(downLoad.ServerName, remoteFile + ".zip", archive, reason);
        });
        // Unzipping starts only after the download succeeded, because a failed download raises out
        // of WithRetry.
        WithRetry(kUnzipFailedFormat, localFile, interactive, [&](std::string& reason) {
            return downLoad.UnzipFile(archive, ExtractFilePath(localFile), reason);
        });
        return true;  // the archive stays in the temporary folder
    } catch (const std::exception& error) {
        message = error.what();
        Log(message);
        return false;
    }
}

}  // namespace

bool UpdateFile(const std::string& stamp, const std::string& serverFolder,
                const std::string& localFile, bool interactive, std::string& message,
                const std::string& libraryName) {
    // With updating switched off the result is true and message is left untouched.
    if (!UpdateAllowed()) return true;
    return UpdateAllowedFile(stamp, serverFolder, localFile, interactive, message, libraryName);
}

bool UpdateFileFromRecord(const std::string& record, const std::string& localFile,
                          std::string& message, bool interactive, const std::string& libraryName) {
    if (!UpdateAllowed()) return true;
    // The record is checked only while updating is allowed, so with the switch off even an empty
    // record gives true.
    if (const std::string fault = RecordFault(record, localFile); !fault.empty()) {
        message = fault;
        Log(message);
        return false;
    }
    return UpdateAllowedFile(RecordStamp(record), RecordServerFolder(record), localFile,
                             interactive, message, libraryName);
}

}  // namespace kv
