/*
 * Finds the language folder from the client or server configuration, reads message texts out of
 * package XML files, and runs the controller that opens a package into a document and a reader. A
 * package is taken from the in-memory XMLText when that is non-empty, and from PackageFile
 * otherwise. SetActive only records the value while the form is loading, and Loaded applies it.
 * Changing the package file clears XMLText and closes the controller. An OnChange handler copies
 * ExcludeControls into the open reader's exclude list. TKvLangController builds PackageFile from a
 * package name and its design type.
 */
#include "src/runtime/LanguageController.h"

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/SysUtils.h"
#include "src/runtime/LangCommon.h"
#include "src/runtime/VelmarINI.h"

namespace kv {

namespace {

// The language directory of a code page ("936=CHS", "950=CHT", "437=ENG").
std::string LanguageDirectory(const std::string& codePage) {
    if (codePage == "936") return "CHS";
    if (codePage == "950") return "CHT";
    if (codePage == "437") return "ENG";
    return "";
}

// RootPath is joined without adding a separator, so it must end in one. For UICodePage "950" and
// RootPath "/opt/x/", the result is "/opt/x/MultiLanguage/CHT/" if that folder exists, and "" if
// it does not.
std::string FolderOf(const TVelmarIniCommon& ini) {
    const std::string directory = LanguageDirectory(ini.UICodePage);
    if (directory.empty()) return "";
    const std::string folder = ini.RootPath + "MultiLanguage/" + directory + "/";
    return DirectoryExists(folder) ? folder : "";
}

}  // namespace

void LangFolder(bool isServer, std::string& folder) {
    // A temporary configuration object is constructed on every call.
    folder = isServer ? FolderOf(TVelmarIniS()) : FolderOf(TVelmarIniC());
}

std::string LangFolder(bool isServer) {
    std::string folder;
    LangFolder(isServer, folder);
    return folder;
}

void ReadLangMsg(const std::string& fileName, const std::string& ident,
                 const std::string& defaultText, std::string& text) {
    // The default is assigned first, so every early return below leaves text holding defaultText.
    text = defaultText;
    if (ident.empty() || !FileExists(fileName)) return;
    pugi::xml_document document;
    if (!document.load_file(fileName.c_str())) return;
    // What "//ident/@Msg" selects first: the Msg of the first element of that name having one.
    const pugi::xml_node node = document.find_node([&ident](pugi::xml_node n) {
        // Elements with the matching name but no Msg attribute are skipped, and the search goes on
        // in document order.
        return n.type() == pugi::node_element && ident == n.name() && n.attribute("Msg");
    });
    if (!node) return;
    const pugi::xml_attribute msg = node.attribute("Msg");
    // A Msg value longer than kMaxLangValueLength is ignored, so text keeps defaultText.
    if (std::string_view(msg.value()).size() <= kMaxLangValueLength) text = msg.value();
}

void GetLangMsg(bool isServer, const std::string& package, const std::string& ident,
                const std::string& defaultText, std::string& text) {
    // When LangFolder answers "", the name reduces to package + ".Lng", a path relative to the
    // working directory.
    ReadLangMsg(LangFolder(isServer) + package + ".Lng", ident, defaultText, text);
}

// ---------------------------------------------------------------------------------------------
// TLanguageController

TLanguageController::TLanguageController(TComponent* owner)
    : TComponent(owner),
      xmlText_(std::make_unique<TStringList>()),
      excludeControls_(std::make_unique<TStringList>()) {
    // This keeps an open reader's exclude list in step with later edits of ExcludeControls,
    // including the Assign done in SetExcludeControls.
    excludeControls_->OnChange = TNotifyEvent(this, &TLanguageController::ExcludeControlsChanged);
}

TLanguageController::~TLanguageController() = default;

void TLanguageController::SetPackageFile(const std::string& value) {
    // Setting the same name does nothing, so an open controller stays open.
    if (value == packageFile_) return;
    packageFile_ = value;
    // Clearing XMLText matters because Open prefers it over the file and would otherwise ignore
    // the new file.
    xmlText_->Clear();
    SetActive(false);
}

void TLanguageController::SetExcludeControls(TStrings* value) {
    excludeControls_->Assign(value);
}

void TLanguageController::ExcludeControlsChanged(TObject*) {
    if (reader_ != nullptr) reader_->ExcludeList()->Assign(excludeControls_.get());
}

bool TLanguageController::Active() const {
    // A document that loaded without a document element counts as inactive, so SetActive(true)
    // would open it again.
    return document_ != nullptr && document_->DocumentElement();
}

void TLanguageController::SetActive(bool value) {
    if (Loading()) {
        pendingActive_ = value;
        return;
    }
    if (value && !Active())
        Open();
    else if (!value && Active())
        Close();
}

void TLanguageController::Open() {
    DoBeforeOpen();
    // The old document and reader are dropped before parsing. If Parse or Load throws, the
    // controller stays closed and AfterOpen does not fire.
    document_.reset();
    reader_.reset();
    if (xmlText_->Count() > 0)
        document_ = TLangDocument::Parse(xmlText_->Text(), "text of " + Name());
    else if (packageFile_.empty())
        throw LanguageControllerError("Cannot Find File " + packageFile_ + "!");
    else
        document_ = TLangDocument::Load(packageFile_);
    // The reader shares ownership of the document through the shared_ptr.
    reader_ = std::make_unique<TLangReader>(document_);
    // The reader is new, so the current exclude list is copied into it.
    reader_->ExcludeList()->Assign(excludeControls_.get());
    reader_->OnBeforeLoadComponent =
        TLoadComponentEvent(this, &TLanguageController::DoBeforeLoadComponent);
    reader_->OnAfterLoadComponent =
        TLoadComponentEvent(this, &TLanguageController::DoAfterLoadComponent);
    DoAfterOpen();
}

void TLanguageController::Close() {
    DoBeforeClose();
    document_.reset();
    reader_.reset();
    DoAfterClose();
}

TLangReader* TLanguageController::GetReader() const {
    if (!Active() || reader_ == nullptr)
        throw LanguageControllerError("No active LanguageController!");
    return reader_.get();
}

void TLanguageController::Loaded() {
    inherited::Loaded();
    // Applies the last value recorded by SetActive while the component was loading; false when
    // none was set.
    SetActive(pendingActive_);
}

void TLanguageController::DoAfterClose() {
    AfterClose(this);
}

void TLanguageController::DoAfterOpen() {
    AfterOpen(this);
}

void TLanguageController::DoBeforeClose() {
    BeforeClose(this);
}

void TLanguageController::DoBeforeOpen() {
    BeforeOpen(this);
}

void TLanguageController::DoAfterLoadComponent(TComponent* component, TObject* node) {
    AfterLoadComponent(component, node);
}

void TLanguageController::DoBeforeLoadComponent(TComponent* component, TObject* node) {
    BeforeLoadComponent(component, node);
}

KV_PUBLISHED(TLanguageController) {}

// ---------------------------------------------------------------------------------------------
// TKvLangController

TKvLangController::TKvLangController(TComponent* owner) : TLanguageController(owner) {}

void TKvLangController::SetLangPackageName(const std::string& value) {
    if (value == langPackageName_) return;
    langPackageName_ = value;
    // The folder depends on designType_ as it is at this moment. Setting DesignType afterwards
    // does not change PackageFile.
    SetPackageFile(LangFolder(designType_ == dtServer) + value + ".Lng");
}

KV_PUBLISHED(TKvLangController) {
    b.Property("Active", &T::Active, &T::SetActive).Default(0);
    b.Event("AfterClose", &T::AfterClose);
    b.Event("AfterOpen", &T::AfterOpen);
    b.Event("BeforeClose", &T::BeforeClose);
    b.Event("BeforeOpen", &T::BeforeOpen);
    b.Event("AfterLoadComponent", &T::AfterLoadComponent);
    b.Event("BeforeLoadComponent", &T::BeforeLoadComponent);
    b.Property("ExcludeControls", &T::ExcludeControls, &T::SetExcludeControls);
    b.Property("LangPackageName", &T::LangPackageName, &T::SetLangPackageName);
    b.Property("DesignType", &T::DesignType, &T::SetDesignType).Default(dtClient);
}
KV_REGISTER_CLASS(TKvLangController);

}  // namespace kv
