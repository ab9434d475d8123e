/*
 * Converts Chinese text between GB and BIG5. TTranslator loads a library and calls its two
 * text-conversion entry points. TCodeConverter reads the code pages and convert modes from the
 * server or client configuration, depending on the design type, and creates a translator only when
 * a mode is nonzero. DBToUI, UIToDB, DesignToUI and UIToDesign each turn a mode into a direction
 * and go through ConvertVar, which converts strings, one- and two-dimensional arrays and nested
 * lists, and returns anything else unchanged. ShowMessageDlg shows a message dialog with the owner
 * form's caption and a font charset chosen by the interface mode.
 */
#include "src/runtime/CodeConverter.h"

#include <memory>
#include <string>
#include <utility>

#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "src/runtime/VelmarINI.h"

namespace kv {

// ---------------------------------------------------------------------------------------------
// TTranslator

TTranslator::TTranslator(const std::string& libraryName) {
    // A load failure throws, so a constructed TTranslator always holds a loaded library.
    library_ = LoadLibrary(libraryName);
    if (library_ == 0) throw EOSError("Load Library " + libraryName + " Error!");
    // Only the two text converters are required; the other three entry points may be missing, and
    // their addresses are kept as they come.
    gbToBig5_ = GetProcAddressAs<TLangTextFunc>(library_, "GBtoBIG5");
    big5ToGb_ = GetProcAddressAs<TLangTextFunc>(library_, "BIG5toGB");
    getBig5Data_ = GetProcAddress(library_, "GetBIG5Data");
    getGbData_ = GetProcAddress(library_, "GetGBData");
    saveOrder_ = GetProcAddress(library_, "SaveOrder");
    if (gbToBig5_ == nullptr || big5ToGb_ == nullptr) {
        // The library is freed before throwing because the destructor does not run for a
        // constructor that throws.
        FreeLibrary(library_);
        library_ = 0;
        throw EOSError("Get Library Procedure Address Error!");
    }
}

TTranslator::~TTranslator() {
    if (library_ != 0) FreeLibrary(library_);
}

void TTranslator::BIG5ToGBText(const std::string& text, std::string& result) const {
    result = big5ToGb_ != nullptr ? big5ToGb_(text) : text;
}

void TTranslator::GBToBIG5Text(const std::string& text, std::string& result) const {
    result = gbToBig5_ != nullptr ? gbToBig5_(text) : text;
}

KV_PUBLISHED(TTranslator) {}

// ---------------------------------------------------------------------------------------------
// TCodeConverter

TCodeConverter::TCodeConverter(TComponent* owner)
    : TComponent(owner), exceptionList_(std::make_unique<TStringList>()) {
    // The modes must be read before deciding on a translator; ReadConfiguration uses designType_
    // as it stands during construction.
    ReadConfiguration();
    // A BIG5 database under a GB interface on a GB system (interface mode 0, database mode 1)
    // needs the library too: without it the database's texts would pass unconverted.
    if (uiConvertMode_ != 0 || dbConvertMode_ != 0) translator_ = std::make_unique<TTranslator>();
}

TCodeConverter::~TCodeConverter() = default;

void TCodeConverter::ReadConfiguration() {
    auto copy = [this](const TVelmarIniCommon& ini) {
        sysCodePage_ = ini.SysCodePage;
        uiCodePage_ = ini.UICodePage;
        dbCodePage_ = ini.DBCodePage;
        uiConvertMode_ = ini.UIConvertMode;
        dbConvertMode_ = ini.DBConvertMode;
    };
    // The server configuration is read for dtServer, and the client configuration otherwise.
    if (designType_ == dtServer)
        copy(TVelmarIniS());
    else
        copy(TVelmarIniC());
}

std::string TCodeConverter::ConvertString(int direction, const std::string& text) const {
    // With no translator, empty text or a direction other than the two, the text comes back
    // unchanged.
    if (translator_ == nullptr || text.empty()) return text;
    std::string converted;
    if (direction == kBig5ToGb)
        translator_->BIG5ToGBText(text, converted);
    else if (direction == kGbToBig5)
        translator_->GBToBIG5Text(text, converted);
    else
        return text;
    return converted;
}

Variant TCodeConverter::ConvertText(int direction, const Variant& text) const {
    // Only string variants are converted; numbers, dates and other kinds are returned as they are.
    if (translator_ == nullptr || !VarIsStr(text)) return text;
    if (direction != kBig5ToGb && direction != kGbToBig5) return text;
    const std::string converted = ConvertString(direction, text.AsString());
    // The kind of string (8-bit or wide) stays what it was.
    return VarType(text) == varOleStr ? Variant::Wide(converted) : Variant(converted);
}

Variant TCodeConverter::ConvertArray(int direction, const Variant& array, int depth) const {
    Variant result = array;
    // A two-dimensional array is converted cell by cell, and ConvertText returns any non-string
    // cell unchanged; arrays with three or more dimensions come back unchanged.
    if (array.DimCount() == 2) {
        for (int i = array.LowBound(1); i <= array.HighBound(1); ++i)
            for (int j = array.LowBound(2); j <= array.HighBound(2); ++j)
                result.Put(i, j, ConvertText(direction, array.Get(i, j)));
    } else if (array.DimCount() == 1) {
        // Nested arrays are followed to a bounded depth, so a value from outside cannot
        // exhaust the stack.
        constexpr int kMaxDepth = 64;
        // At depth 64, an array nested any deeper is put back without conversion.
        for (int i = array.LowBound(1); i <= array.HighBound(1); ++i) {
            const Variant& element = array.Get(i);
            if (element.IsArray())
                result.Put(
                    i, depth < kMaxDepth ? ConvertArray(direction, element, depth + 1) : element);
            else
                result.Put(i, ConvertText(direction, element));
        }
    }
    return result;
}

void TCodeConverter::ConvertVar(int direction, const Variant& value, Variant& result) const {
    // Any mode other than the two directions, a missing translator, or an empty or null value
    // gives the value back as it is.
    if ((direction != kBig5ToGb && direction != kGbToBig5) || translator_ == nullptr ||
        value.IsEmpty() || value.IsNull()) {
        result = value;
        return;
    }
    result = value.IsArray() ? ConvertArray(direction, value.Deref(), 0)
                             : ConvertText(direction, value.Deref());
}

void TCodeConverter::DBToUI(const Variant& value, Variant& result) const {
    // The database mode is used directly as the direction, so only the two direction values
    // convert anything.
    ConvertVar(dbConvertMode_, value, result);
}

Variant TCodeConverter::DBToUI(const Variant& value) const {
    Variant result;
    DBToUI(value, result);
    return result;
}

void TCodeConverter::UIToDB(const Variant& value, Variant& result) const {
    const int direction = dbConvertMode_ == 1 ? kGbToBig5 : (dbConvertMode_ == 2 ? kBig5ToGb : 0);
    // A conversion that raises leaves the value unconverted instead of passing the error on.
    try {
        ConvertVar(direction, value, result);
    } catch (const std::exception&) {
        result = value;
    }
}

Variant TCodeConverter::UIToDB(const Variant& value) const {
    Variant result;
    UIToDB(value, result);
    return result;
}

void TCodeConverter::DesignToUI(const Variant& value, Variant& result) const {
    // The interface mode is used directly as the direction; UIToDesign converts only for mode 2,
    // from BIG5 to GB.
    ConvertVar(uiConvertMode_, value, result);
}

Variant TCodeConverter::DesignToUI(const Variant& value) const {
    Variant result;
    DesignToUI(value, result);
    return result;
}

std::string TCodeConverter::DesignToUI(const std::string& text) const {
    return DesignToUI(Variant(text)).AsString();
}

void TCodeConverter::UIToDesign(const Variant& value, Variant& result) const {
    try {
        ConvertVar(uiConvertMode_ == 2 ? kBig5ToGb : 0, value, result);
    } catch (const std::exception&) {
        result = value;
    }
}

Variant TCodeConverter::UIToDesign(const Variant& value) const {
    Variant result;
    UIToDesign(value, result);
    return result;
}

void TCodeConverter::Big5ToGB(const std::string& text, std::string& result) const {
    // Empty text, or no translator, returns the text unchanged.
    if (text.empty() || translator_ == nullptr) {
        result = text;
        return;
    }
    translator_->BIG5ToGBText(text, result);
}

void TCodeConverter::GBToBig5(const std::string& text, std::string& result) const {
    if (text.empty() || translator_ == nullptr) {
        result = text;
        return;
    }
    translator_->GBToBIG5Text(text, result);
}

void TCodeConverter::SetFontCharset(int mode, TFont* font) {
    if (font == nullptr) return;
    // Modes 0, 1 and 4 select the GB charset and modes 2 and 3 select BIG5, both with SimSun; any
    // other mode leaves the font as it is.
    if (mode == 0 || mode == 1 || mode == 4) {
        font->SetName("SimSun");
        font->SetCharset(GB2312_CHARSET);
    } else if (mode == 2 || mode == 3) {
        font->SetName("SimSun");
        font->SetCharset(CHINESEBIG5_CHARSET);
    }
}

int TCodeConverter::ShowMessageDlg(const std::string& text, TMsgDlgType dialogType,
                                   TMsgDlgButtons buttons) {
    // Empty text shows nothing and returns mrNone.
    if (text.empty()) return mrNone;
    std::string shown = text;
    if (uiCodePage_ == "936" || sysCodePage_ == "936") shown += "      ";
    auto* form = dynamic_cast<TCustomForm*>(Owner());
    // A minimized owner form is restored before the dialog is shown.
    if (form != nullptr && form->WindowState() == wsMinimized) form->SetWindowState(wsNormal);
    TMessageForm* dialog = CreateMessageDialog(shown, dialogType, buttons);
    // The dialog is freed on both paths: the modal result is returned, or the exception is raised
    // again.
    try {
        if (form != nullptr) dialog->SetCaption(form->Caption());
        SetFontCharset(uiConvertMode_, dialog->Font());
        const int result = dialog->ShowModal();
        dialog->Free();
        return result;
    } catch (...) {
        dialog->Free();
        throw;
    }
}

KV_PUBLISHED(TCodeConverter) {
    // DesignType is what ReadConfiguration checks to choose between the server and client
    // configuration.
    b.Property("DesignType", &T::DesignType, &T::SetDesignType).Default(dtClient);
}
KV_REGISTER_CLASS(TCodeConverter);

}  // namespace kv
