/*
 * Implements TKvForm's create and show handlers, its language-package plumbing and its
 * converter-backed helpers. FormCreate makes one pass over the owned components: it clears
 * ImeName, switches fonts on code page 437 and gives single-picture glyph buttons a disabled
 * picture. FormShow applies the language packages and reports a LanguageControllerError instead of
 * letting it stop the show. PackageChain turns the class chain into package names, base first, and
 * ApplyPackages reads each existing package into the target through LangController in that order.
 * Code pages and dialogs go through KvConverter when it is set, with fixed answers otherwise.
 */
#include "src/framework/KvForm.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LanguageController.h"

namespace kv {

namespace {

// The English code page shows no Chinese fonts.
void UseEnglishFont(TComponent& component) {
    const TPropInfo* prop = GetPropInfo(&component, "Font");
    // Components without a Font property, or whose Font is not an object, are left alone.
    if (prop == nullptr || prop->PropType()->Kind() != tkClass) return;
    if (auto* font = dynamic_cast<TFont*>(GetObjectProp(&component, prop))) {
        font->SetCharset(GB2312_CHARSET);
        font->SetName("Tahoma");
    }
}

}  // namespace

void ClearImeName(TComponent& component) {
    const TPropInfo* prop = GetPropInfo(&component, "ImeName");
    // A read-only ImeName is skipped; among writable ones, only string-typed properties are
    // emptied.
    if (prop == nullptr || !prop->IsWritable()) return;
    const TTypeKind kind = prop->PropType()->Kind();
    if (kind == tkString || kind == tkLString || kind == tkWString)
        SetStrProp(&component, prop, "");
}

TKvForm::TKvForm(TComponent* owner, bool createNew) : TForm(owner, createNew) {}

void TKvForm::FormCreate(TObject*) {
    FormConverted = false;
    LanguageOnShow = true;
    // Code pages are compared as decimal texts; without a converter UICodePage answers "936", so
    // English fonts are never chosen.
    const bool english = UICodePage() == "437";
    // Handlers may add components; the count is read on every round.
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent& component = *Components(i);
        ClearImeName(component);
        if (english) UseEnglishFont(component);
        // The result is ignored. A button not holding exactly one picture is left as it is, and
        // because a processed button ends up with NumGlyphs 2, a second pass does not double it
        // again.
        for (TComponent* button : DisabledGlyphButtons(component))
            AddDisabledGlyphToButton(*button);
    }
}

void TKvForm::FormShow(TObject*) {
    // With LanguageOnShow false, no package is read on this show.
    if (!LanguageOnShow) return;
    // A package the customer broke must not keep the form from showing: the form shows with
    // the texts it has, and the error box names the file and the parser's reason.
    try {
        ApplyLanguage(this, true);
    } catch (const LanguageControllerError& error) {
        // Only language-controller errors are reported here; any other exception leaves FormShow.
        Application().HandleException(error);
    }
}

std::vector<std::string> TKvForm::PackageChain(const TComponent& target, bool withAncestors,
                                               bool skipBaseForm) {
    // Without ancestors the chain is only the target's own class name, even for TKvForm itself.
    if (!withAncestors) return {target.ClassName()};
    std::vector<std::string> names;
    // The walk stops at the platform's form or component classes. Each name is put in front, so
    // the order runs base first. For C derived from B derived from TKvForm, the result is
    // {"TKvForm","B","C"}, or {"B","C"} when the base form is skipped.
    for (TClass cls = target.ClassType(); cls != nullptr; cls = cls->Parent()) {
        if (cls == TForm::StaticClass() || cls == TCustomForm::StaticClass() ||
            cls == TComponent::StaticClass())
            break;
        if (skipBaseForm && cls == TKvForm::StaticClass()) break;
        names.insert(names.begin(), cls->Name());
    }
    return names;
}

void TKvForm::ApplyPackages(TComponent* target, const std::vector<std::string>& packages) {
    // Without a controller nothing is applied and no error is raised.
    if (target == nullptr || LangController == nullptr) return;
    // A package that cannot be read is skipped so that the others still apply; its error is
    // raised once they have.
    std::optional<LanguageControllerError> failure;
    for (const std::string& name : packages) {
        // The package name must be set first, because PackageFile and SetActive both work on the
        // controller's current package.
        LangController->SetLangPackageName(name);
        if (!FileExists(LangController->PackageFile())) continue;
        try {
            LangController->SetActive(true);
        } catch (const LanguageControllerError& error) {
            // Only the first failure is kept; the failures of later packages are dropped.
            if (!failure) failure = error;
            continue;
        }
        LangController->GetReader()->ReadComponent(target);
    }
    // Raised only after every package has been tried, so the readable ones are already applied.
    if (failure) throw *failure;
}

void TKvForm::ApplyLanguage(TComponent* target, bool withAncestors) {
    if (target == nullptr) return;
    ApplyPackages(target, PackageChain(*target, withAncestors, false));
}

void TKvForm::ApplyDerivedLanguage(TComponent* target, bool withAncestors) {
    if (target == nullptr) return;
    ApplyPackages(target, PackageChain(*target, withAncestors, true));
}

void TKvForm::ConvertOnce() {
    if (FormConverted) return;
    if (KvConverter != nullptr) KvConverter->ConvertForm(this, nullptr, true);
    // The flag is set even without a converter, so any later call does nothing either way.
    FormConverted = true;
}

int TKvForm::ShowDialog(const std::string& text, TMsgDlgType dialogType, TMsgDlgButtons buttons) {
    if (KvConverter != nullptr) return KvConverter->ShowMessageDlg(text, dialogType, buttons);
    // Without a converter, empty text shows no box and answers mrNone.
    return text.empty() ? mrNone : MessageDlg(text, dialogType, buttons);
}

void TKvForm::GetLangText(const std::string& packageName, const std::string& ident,
                          std::string& text, bool convertDefault, const std::string& defaultText) {
    std::string fallback = defaultText;
    // The default is converted only when asked and when a converter exists; otherwise it is used
    // as given.
    if (convertDefault && KvConverter != nullptr) fallback = KvConverter->DesignToUI(defaultText);
    // Server lookup is used only when a controller exists and reports the server design type.
    const bool isServer = LangController != nullptr && LangController->DesignType() == dtServer;
    GetLangMsg(isServer, packageName, ident, fallback, text);
}

std::string TKvForm::GetLangText(const std::string& packageName, const std::string& ident,
                                 bool convertDefault, const std::string& defaultText) {
    std::string text;
    GetLangText(packageName, ident, text, convertDefault, defaultText);
    return text;
}

// Forms built without their resource have no converter; they answer its initial values.
std::string TKvForm::SysCodePage() const {
    return KvConverter != nullptr ? KvConverter->SysCodePage() : "936";
}

std::string TKvForm::UICodePage() const {
    return KvConverter != nullptr ? KvConverter->UICodePage() : "936";
}

std::uint8_t TKvForm::UIConvertMode() const {
    // Without a converter both convert modes answer 0.
    return KvConverter != nullptr ? KvConverter->UIConvertMode() : 0;
}

std::uint8_t TKvForm::DBConvertMode() const {
    return KvConverter != nullptr ? KvConverter->DBConvertMode() : 0;
}

KV_PUBLISHED(TKvForm) {
    // Publishes the handlers by name, which is how the form resource's OnCreate and OnShow
    // bindings reach them.
    b.Method("FormCreate", &T::FormCreate);
    b.Method("FormShow", &T::FormShow);
    b.Field("KvConverter", &T::KvConverter);
    b.Field("LangController", &T::LangController);
}
KV_REGISTER_CLASS(TKvForm);

}  // namespace kv
