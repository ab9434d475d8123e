#include "src/runtime/KvDownLoadNewFileU.h"

#include <array>
#include <exception>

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

void Log(const std::string& text) {
    WriteAlertLogIn(ProgramFolder(), kDownLoadLogName, text);
}

// The text between open and the close that follows it; found tells whether open was there.
std::string Between(const std::string& text, const std::string& open, const std::string& close,
                    bool& found) {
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
    std::string value = Between(record, "<" + name + ">", "</" + name + ">", found);
    if (!found) value = Between(record, name + " = '", "'", found);
    return value;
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
        std::string reason;
        if (attempt(reason)) return;
        const std::string text = Format(format, {localFile, reason});
        if (!interactive || MessageDlg(text, mtError, {mbAbort, mbRetry}) != mrRetry)
            throw EInOutError(text);
    }
}

}  // namespace

TKvDownLoad::TKvDownLoad(const std::string& libraryName) {
    library_ = LoadLibrary(libraryName);
    if (library_ == 0) return;
    downloadFileEx_ = GetProcAddressAs<TKvDownLoadFileExFunc>(library_, "KvDownLoadFileEx");
    unzipFilesOrDir_ = GetProcAddressAs<TUnZipFilesOrDirFunc>(library_, "UnZipFilesOrDir");
    compareFileToDown_ = GetProcAddressAs<TCompareFileToDownFunc>(library_, "CompareFileToDown");
    // The library's other functions (CompareFileToDownEx, NeedDownLoad, UnZipFilesList,
    // UnZipFilesXML, GetFileList) are never called, so they are not looked up.
}

TKvDownLoad::~TKvDownLoad() {
    if (library_ != 0) FreeLibrary(library_);
}

bool TKvDownLoad::NeedsUpdate(const std::string& stamp, const std::string& localFile) const {
    if (compareFileToDown_ == nullptr) throw EInOutError(kNoCompareFunction);
    return compareFileToDown_(stamp.c_str(), localFile.c_str()) != 0;
}

bool TKvDownLoad::DownloadFile(const std::string& serverName, const std::string& remoteFile,
                               const std::string& localTarget, std::string& message) const {
    if (downloadFileEx_ == nullptr) {
        message = kNoDownloadFunction;
        return false;
    }
    std::array<char, kMessageSize> buffer{};
    int size = 0;
    int status = 0;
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
    const int ok = unzipFilesOrDir_(archive.c_str(), folder.c_str(), buffer.data(), &count);
    buffer.back() = '\0';
    message = buffer.data();
    return ok != 0;
}

std::string RecordStamp(const std::string& record) {
    return RecordField(record, "Modify");
}

std::string RecordServerFolder(const std::string& record) {
    return ExtractFilePath(RecordField(record, "Path"));
}

bool UpdateAllowed() {
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKeyReadOnly(kUpgraderKey)) {
            Log(kNoUpgraderKey);
            return false;
        }
        return Trim(registry.ReadString(kUpgraderValue)) == "1";
    } catch (const std::exception&) {
        Log(kNoUpgraderKey);
        return false;
    }
}

bool UpdateFile(const std::string& stamp, const std::string& serverFolder,
                const std::string& localFile, bool interactive, std::string& message,
                const std::string& libraryName) {
    if (!UpdateAllowed()) return true;
    try {
        const TKvDownLoad downLoad(libraryName);
        if (!downLoad.NeedsUpdate(stamp, localFile)) return true;
        if (localFile.find("\\\\") != std::string::npos)
            throw EInOutError(Format(kNetFileFormat, {localFile}));
        // The file's name in lower case, as the share keeps it; the folder keeps its letter
        // case because paths are case-sensitive here.
        std::string remoteFolder = Trim(serverFolder);
        if (!EndsWithSeparator(remoteFolder)) remoteFolder += '/';
        const std::string name = ExtractFileName(localFile);
        const std::string remoteFile = remoteFolder + LowerCase(name);
        const std::string archive = GetTempDir() + name + ".zip";
        WithRetry(kDownloadFailedFormat, localFile, interactive, [&](std::string& reason) {
            return downLoad.DownloadFile(downLoad.ServerName, remoteFile + ".zip", archive, reason);
        });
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

bool UpdateFileFromRecord(const std::string& record, const std::string& localFile,
                          std::string& message, bool interactive, const std::string& libraryName) {
    return UpdateFile(RecordStamp(record), RecordServerFolder(record), localFile, interactive,
                      message, libraryName);
}

}  // namespace kv
