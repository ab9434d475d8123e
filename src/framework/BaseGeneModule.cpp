// TfrmBaseGene: running the program's server module, the second library of a report that the
// direct query, the report designer and the web report run. The module is sought in the
// work-library folders of the server configuration, brought up to date from the host's file
// list, loaded, run through its controller and unloaded again.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Modules.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Forms.h"
#include "src/framework/BaseGene.h"
#include "src/runtime/KvDownLoadNewFileU.h"
#include "src/runtime/SvrController.h"
#include "src/runtime/VelmarINI.h"

namespace kv {

namespace {

// The module's file: the program code followed by "S" and the suffix of shared libraries.
constexpr const char* kModuleSuffix = "S.so";
// The folder the module is fetched into when no folder holds a usable copy.
constexpr const char* kServerPackageFolder = "S_PKG";

// Unloads the module when the run is over, however it ends. Every system this runs on unloads
// it (the one exception of the original platform, Windows Me, does not exist here).
struct TModuleGuard {
    HMODULE module = 0;
    ~TModuleGuard() {
        if (module != 0) FreeLibrary(module);
    }
};

struct TControllerFree {
    void operator()(TSvrController* controller) const {
        try {
            controller->Free();
        } catch (...) {
            // A controller that refuses to go is left behind rather than taking the form along.
        }
    }
};
using TControllerPtr = std::unique_ptr<TSvrController, TControllerFree>;

// The text of a caught error; never empty, so that recording it never clears the records.
std::string ErrorText(const std::exception& error) {
    const std::string text = Trim(error.what());
    return text.empty() ? ExceptionClassName(error) : text;
}

// A module's text as well-formed UTF-8 (a stray byte reads as the character of its number).
std::string WellFormed(const std::string& text) {
    return IsValidUtf8(text) ? text : CharsToUtf8(Utf8ToChars(text));
}

// The host's file-list record of file; "" without a host object.
std::string FileListRecord(const Variant& hostObject, const std::string& file) {
    if (hostObject.IsEmpty() || hostObject.IsNull()) return {};
    const Variant names = VarArrayOf({Variant(AnsiLowerCase(ExtractFileName(file)))});
    return VarToStr(OleCall(hostObject, "GetFileList", {names}));
}

// The folder the module is fetched into: the first one named S_PKG, else the first one.
const std::string& FetchFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders)
        if (UpperCase(folder).find(kServerPackageFolder) != std::string::npos) return folder;
    return folders.front();
}

// The module's file: the first folder's copy that is current (or may be used as it is), else
// the copy fetched into the server package folder; "" after recording why there is none.
std::string FindServerModule(TfrmBaseGene& form, const std::string& programCode) {
    const TVelmarIniS configuration;
    const std::vector<std::string>& folders = configuration.WorkDLLPaths;
    const bool interactive = !form.Silent;
    std::string message;
    for (const std::string& folder : folders) {
        const std::string file = folder + programCode + kModuleSuffix;
        if (FileExists(file) &&
            UpdateFileFromRecord(FileListRecord(form.HostObject, file), file, message, interactive))
            return file;
    }
    if (folders.empty())
        throw EInOutError("The server configuration names no work-library folder for " +
                          programCode + kModuleSuffix);
    // No folder holds a usable copy: fetch it into the server package folder.
    const std::string file = FetchFolder(folders) + programCode + kModuleSuffix;
    message.clear();
    if (UpdateFileFromRecord(FileListRecord(form.HostObject, file), file, message, interactive))
        return file;
    form.RecordError(message.empty() ? "The server module " + file + " cannot be updated"
                                     : message);
    return {};
}

// Runs call; "" when it returned, else the text of what it raised. Errors of a module are
// caught while the module is loaded: their code (even their destructor) lives in it.
template <class Call>
std::string Guarded(const std::string& file, Call call) {
    try {
        call();
        return {};
    } catch (const std::exception& error) {
        return WellFormed(ErrorText(error));
    } catch (...) {
        return "The server module " + file + " raised an error of unknown kind";
    }
}

// Loads the module, runs its controller with arguments and unloads it; false after recording
// why the run failed.
bool RunModuleFile(TfrmBaseGene& form, const std::string& file, const Variant& arguments) {
    TModuleGuard guard{LoadLibrary(file)};
    if (guard.module == 0) {
        form.RecordError("The server module " + file +
                         " cannot be loaded: " + GetLastModuleError());
        return false;
    }
    auto* getController =
        GetProcAddressAs<TGetSvrControllerFunc>(guard.module, kGetSvrControllerName);
    if (getController == nullptr) {
        form.RecordError("The server module " + file + " does not export " + kGetSvrControllerName);
        return false;
    }
    // Freed before the guard unloads the module that holds its code.
    TControllerPtr controller;
    std::string raised = Guarded(file, [&] { controller.reset(getController()); });
    if (controller == nullptr) {
        form.RecordError(!raised.empty()
                             ? raised
                             : std::string("The server module's ") + kGetSvrControllerName +
                                   " of " + file + " gave no controller");
        return false;
    }
    raised = Guarded(file, [&] { controller->Run(arguments); });
    // The module's own error text first: an empty one clears the records, so the error raised
    // by the run is recorded after it and kept.
    std::string errorText;
    const std::string unreadable = Guarded(file, [&] { controller->GetErrorText(errorText); });
    form.RecordError(unreadable.empty() ? WellFormed(errorText) : unreadable);
    if (!raised.empty()) form.RecordError(raised);
    return raised.empty();
}

}  // namespace

bool TfrmBaseGene::RunServerModule(const Variant& a1, const std::string& programCode,
                                   const Variant& a3, const std::string& companyId,
                                   const std::string& userId, const std::string&,
                                   const std::string& kind, const std::string& databaseName,
                                   const Variant& values, const Variant& a10, const Variant& a11) {
    const std::weak_ptr<const bool> alive = LifeToken();
    Application().ProcessMessages();
    if (alive.expired()) return false;  // a pending message closed the form
    bool ran = false;
    try {
        const std::string file = FindServerModule(*this, programCode);
        if (!file.empty()) {
            const Variant arguments =
                SameText(kind, "B") ? VarArrayOf({a1, Variant(companyId), Variant(userId), values,
                                                  Variant(databaseName), a11, Variant(ProductId)})
                                    : VarArrayOf({a1, a3, Variant(companyId), Variant(userId),
                                                  Variant(databaseName), values, a10,
                                                  Variant(UpperCase(kind)), a11, Variant(ProductId),
                                                  Variant(ServerRunMode), Variant(UICodePage())});
            ran = RunModuleFile(*this, file, arguments);
        }
    } catch (const std::exception& error) {
        RecordError(ErrorText(error));
    } catch (...) {
        RecordError("The server module " + programCode + kModuleSuffix +
                    " failed with an error of unknown kind");
    }
    // The form may be gone after this; nothing below touches it.
    Application().ProcessMessages();
    return ran;
}

}  // namespace kv
