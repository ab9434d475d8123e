/*
 * Collects a file's path, size and time of last change through std::filesystem, and shows them
 * with a caller-given version text in a modal dialog built in code. ReadFileFacts fills TFileFacts
 * and leaves found false on any error. The constructor stacks caption/value label pairs through
 * AddLine, which moves the shared top down by one line each time. It then widens the form to the
 * widest value and places the OK button below the lines. ShowFileProperties creates the dialog,
 * shows it modally and frees it afterwards, also when ShowModal raises.
 */
#include "src/framework/FileProperties.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/ui/StdCtrls.h"

namespace kv {

namespace {

// Layout metrics: outer margin, left edge of the value column, line pitch, button size, and the
// smallest width of the dialog.
constexpr int kMargin = 12;
constexpr int kValueLeft = 90;
constexpr int kLineHeight = 20;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kMinimumWidth = 320;

TDateTime LocalTime(std::filesystem::file_time_type stamp) {
    // The file clock is converted to the system clock, then cast to its duration so to_time_t can
    // take it; any fraction of a second is dropped.
    const auto system = std::chrono::file_clock::to_sys(stamp);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system));
    std::tm local{};
    // When the local conversion fails, the time is 0.
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    // tm_sec can reach 60 on a leap second, so it is capped at 59.
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, std::min(local.tm_sec, 59), 0);
}

}  // namespace

TFileFacts ReadFileFacts(const std::string& path) {
    TFileFacts facts;
    facts.path = path;
    if (path.empty()) return facts;
    std::error_code error;
    const std::filesystem::path file(path);
    // The error_code overloads never throw. A missing path, a directory or any query error returns
    // the facts with found still false.
    if (!std::filesystem::is_regular_file(file, error) || error) return facts;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) return facts;
    const auto stamp = std::filesystem::last_write_time(file, error);
    if (error) return facts;
    facts.found = true;
    facts.size = size;
    facts.modified = LocalTime(stamp);
    return facts;
}

std::string GroupedSize(std::uintmax_t size) {
    std::string digits = std::to_string(size);
    // Commas are inserted from the right, so the positions still to be used stay valid. For
    // 1234567: i=4 gives "1234,567", then i=1 gives "1,234,567". Sizes of up to three digits are
    // unchanged, because i starts at 0 or below.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

TfrmFileProperties::TfrmFileProperties(TComponent* owner, const TFileFacts& facts,
                                       const std::string& versionText,
                                       const TFilePropertiesTexts& texts)
    : TForm(owner, true) {
    SetName("frmFileProperties");
    SetCaption(texts.caption);
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    int top = kMargin;
    lblFileValue = AddLine("lblFile", texts.file, facts.path, top);
    // What a missing file cannot tell stays empty.
    const std::string size = facts.found ? Format(texts.bytes, {GroupedSize(facts.size)}) : "";
    lblSizeValue = AddLine("lblSize", texts.size, size, top);
    const std::string modified =
        facts.found ? FormatDateTime("yyyy/mm/dd hh:nn:ss", facts.modified) : "";
    lblModifiedValue = AddLine("lblModified", texts.modified, modified, top);
    lblVersionValue = AddLine("lblVersion", texts.version, versionText, top);
    int width = kMinimumWidth;
    // The width starts at kMinimumWidth and grows to the right edge of the widest value label plus
    // a margin, so a long path widens the dialog.
    for (TLabel* value : {lblFileValue, lblSizeValue, lblModifiedValue, lblVersionValue})
        width = std::max(width, value->Left() + value->Width() + kMargin);
    // The not-found line is added only for a missing file; otherwise lblNotFound stays nullptr and
    // takes no height.
    if (!facts.found) {
        lblNotFound = NewObject<TLabel>(this);
        lblNotFound->SetName("lblNotFound");
        lblNotFound->SetParent(this);
        lblNotFound->SetCaption(texts.notFound);
        lblNotFound->SetLeft(kMargin);
        lblNotFound->SetTop(top);
        top += kLineHeight;
    }
    btnOk = NewObject<TButton>(this);
    btnOk->SetName("btnOk");
    btnOk->SetParent(this);
    btnOk->SetCaption(texts.ok);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    // Being both default and cancel button, it closes the dialog with mrOk on Enter and on Esc
    // alike.
    btnOk->SetCancel(true);
    // The button is centred on the final width, one margin below the last line.
    btnOk->SetBounds((width - kButtonWidth) / 2, top + kMargin, kButtonWidth, kButtonHeight);
    SetActiveControl(btnOk);
    // Height is the button's top (top + kMargin) plus its height plus two margins. With four lines
    // and no not-found line, top is 92 and the height is 153.
    SetBounds(Left(), Top(), width, top + kMargin * 2 + kButtonHeight + kMargin);
}

TLabel* TfrmFileProperties::AddLine(const std::string& name, const std::string& caption,
                                    const std::string& value, int& top) {
    auto* label = NewObject<TLabel>(this);
    label->SetName(name);
    label->SetParent(this);
    label->SetShowAccelChar(false);
    label->SetCaption(caption);
    // The caption label is 78 wide (kValueLeft - kMargin), so every value starts at x = 90.
    label->SetBounds(kMargin, top, kValueLeft - kMargin, label->Height());
    auto* shown = NewObject<TLabel>(this);
    shown->SetName(name + "Value");
    shown->SetParent(this);
    shown->SetShowAccelChar(false);  // paths may hold "&"
    shown->SetCaption(value);
    shown->SetLeft(kValueLeft);
    shown->SetTop(top);
    top += kLineHeight;
    return shown;
}

void ShowFileProperties(TComponent* owner, const std::string& path, const std::string& versionText,
                        const TFilePropertiesTexts& texts) {
    auto* dialog = NewObject<TfrmFileProperties>(owner, ReadFileFacts(path), versionText, texts);
    // The dialog may already be destroyed when ShowModal returns or raises; the token's expiry
    // guards each Free.
    const auto life = dialog->LifeToken();
    try {
        dialog->ShowModal();
    } catch (...) {
        if (!life.expired()) dialog->Free();
        throw;
    }
    if (!life.expired()) dialog->Free();
}

// Publishes the label and button fields under their names.
KV_PUBLISHED(TfrmFileProperties) {
    b.Field("lblFileValue", &T::lblFileValue);
    b.Field("lblSizeValue", &T::lblSizeValue);
    b.Field("lblModifiedValue", &T::lblModifiedValue);
    b.Field("lblVersionValue", &T::lblVersionValue);
    b.Field("lblNotFound", &T::lblNotFound);
    b.Field("btnOk", &T::btnOk);
}

}  // namespace kv
