/*
 * Implements the recipient dialog and the free functions that build and read the portal's XML.
 * EditRecipients creates the dialog owned by the job form, copies the two portal settings, and
 * calls Prepare before LoadRecipients. It then returns ResultXml only when the modal result is
 * mrOk. In the grid, F2 or the ellipsis button in column 0 opens either the job form's user lookup
 * or the portal user list, chosen by PortalStartup, and fills the current row. BitBtn1Click turns
 * every row below the header into the recipient text kept in ResultXml.
 */
#include "src/jobs/KvNotify.h"

#include <exception>

#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Aligrid.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "src/jobs/BaseOpt.h"
#include "src/runtime/NotifyRecipients.h"
#include "src/runtime/XmlHelpers.h"

namespace kv {

namespace {

constexpr const char* kPackage = "TfrmNotify";
constexpr int kColumnCount = 8;
// Widths and header texts of the eight columns, indexed by column: FormCreate writes them into row
// 0, and Prepare later passes each header to GetLangText under the key "Cells" plus column plus
// "0".
constexpr int kColumnWidths[kColumnCount] = {47, 50, 80, 133, 68, 33, 32, 32};
constexpr const char* kHeaders[kColumnCount] = {"收件人", "姓名", "手机号码", "邮箱地址",
                                                "类型",   "消息", "短信",     "邮件"};
// Default type lines; the first character of the one chosen becomes typePrefix_, the number
// Prepare and TypeLine use to find the translated line.
constexpr const char* kSystemUserLine = "1.系统用户";
constexpr const char* kPortalUserLine = "5.Portal用户";
// Between the message and the answer or description of a failed portal call.
constexpr const char* kLineBreak = "\n\r";

// The first row of a lookup answer: the answer's first element when that is a row, else the
// answer itself (a single row).
Variant FirstRow(const Variant& answer) {
    // An answer that is not an array, or has no elements (high bound below low bound), gives an
    // empty Variant, which callers reject through IsArray.
    if (!answer.IsArray() || answer.HighBound(1) < answer.LowBound(1)) return Variant();
    const Variant& first = answer[answer.LowBound(1)];
    // For an answer [[id, name, ...], ...] the nested first row is returned; for a flat [id, name,
    // ...] the answer itself is the row.
    return first.IsArray() ? first : answer;
}

std::string Element(const Variant& row, int index) {
    if (!row.IsArray()) return "";
    // The index counts from the array's low bound; an index past the high bound, or a nested
    // array, empty or null element, gives "" so missing columns become empty cells.
    const int at = row.LowBound(1) + index;
    if (at > row.HighBound(1)) return "";
    const Variant& value = row[at];
    return value.IsArray() || value.IsEmpty() || value.IsNull() ? std::string() : VarToStr(value);
}

// An attribute value as XML writes it between double quotes.
std::string QuotedValue(const std::string& value) {
    std::string text;
    // Only the four characters that could end or break a double-quoted attribute are escaped; an
    // apostrophe passes through because the value is always placed between double quotes.
    for (const char c : value) {
        switch (c) {
            case '&':
                text += "&amp;";
                break;
            case '<':
                text += "&lt;";
                break;
            case '>':
                text += "&gt;";
                break;
            case '"':
                text += "&quot;";
                break;
            default:
                text += c;
                break;
        }
    }
    return text;
}

}  // namespace

// ---- the portal's request and answer

std::string PortalUserRequest(const std::string& userId, const std::string& companyId,
                              const std::string& locale) {
    // Every value goes through QuotedValue, so an ID holding a quote or an ampersand cannot end
    // its attribute early; password and source are always sent empty.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Request>   <Access>     "
           "<Authentication user=\"" +
           QuotedValue(userId) +
           "\" password=\"\" />    <Connection application=\"TALVO\" source=\"\" />    "
           "<Organization name=\"" +
           QuotedValue(companyId) + "\" />    <Locale language=\"" + QuotedValue(locale) +
           "\" />  </Access>  <RequestContent /></Request>";
}

std::string PortalLocale(const std::string& codePage) {
    if (codePage == "936") return "zh_CN";
    if (codePage == "950") return "zh_TW";
    return "ch_US";
}

std::vector<TPortalUserPair> PortalUserPairs(const std::string& answer) {
    std::vector<TPortalUserPair> pairs;
    TXmlDocument document;
    LoadXMLText(answer, document);
    // One pair per Record, in document order; a record is kept even when its Id or Name field is
    // not found.
    for (const pugi::xpath_node& record : document->select_nodes("//Record")) {
        pugi::xml_node id;
        pugi::xml_node name;
        FindOrAddChild(record.node(), "Field[@name='Id']", false, id);
        FindOrAddChild(record.node(), "Field[@name='Name']", false, name);
        TPortalUserPair pair;
        GetAttr(id, "value", pair.first);
        GetAttr(name, "value", pair.second);
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

bool PortalAnswerAccepted(const std::string& answer, std::string& description) {
    description.clear();
    TXmlDocument document;
    LoadXMLText(answer, document);
    pugi::xml_node status;
    FindOrAddChild(*document, "//Status[@code]", false, status);
    std::string code;
    GetAttr(status, "code", code);
    // Accepted only when a Status with a code attribute exists and that code is exactly "0";
    // otherwise the description comes from any Status carrying a Description attribute, which need
    // not be the coded element.
    if (status && code == "0") return true;
    pugi::xml_node described;
    FindOrAddChild(*document, "//Status[@Description]", false, described);
    GetAttr(described, "Description", description);
    return false;
}

// ---- the dialog

TfrmNotify::TfrmNotify(TComponent* owner, bool createNew) : TKvForm(owner, createNew) {}

TfrmBaseOpt* TfrmNotify::JobForm() const {
    // Null when the owner is not a TfrmBaseOpt; the system-user lookup then does nothing, and the
    // portal request is built with empty user, company and code page.
    return dynamic_cast<TfrmBaseOpt*>(Owner());
}

void TfrmNotify::FormCreate(TObject* Sender) {
    TKvForm::FormCreate(Sender);
    // Row 0 is the header row; when the form description supplies no grid, this and every other
    // grid step is skipped.
    if (grReceive == nullptr) return;
    for (int column = 0; column < kColumnCount; ++column) {
        grReceive->SetColWidths(column, kColumnWidths[column]);
        grReceive->SetCells(column, 0, kHeaders[column]);
    }
}

// The line of the kept type is found by its number: a language package applied when the
// dialog shows writes the memo's lines again, in their designed order.
std::string TfrmNotify::TypeLine() const {
    if (me01 == nullptr) return "";
    TStrings* lines = me01->Lines();
    for (int i = 0; i < lines->Count(); ++i)
        if (!typePrefix_.empty() && lines->Strings(i).starts_with(typePrefix_))
            return lines->Strings(i);
    return lines->Count() > 0 ? lines->Strings(0) : std::string();
}

void TfrmNotify::Prepare() {
    // The translated type lines are the ones kept and offered.
    ApplyLanguage(this, true);
    if (me01 != nullptr) {
        // With the portal in use typePrefix_ becomes "5", otherwise "1"; the memo is then cut down
        // to a single line, so the pick list and TypeLine offer only that type.
        const std::string kept = PortalUsed() ? kPortalUserLine : kSystemUserLine;
        typePrefix_ = kept.substr(0, 1);
        TStrings* lines = me01->Lines();
        std::string line = kept;
        // The last memo line starting with the prefix wins, so a translated line applied by
        // ApplyLanguage replaces the constant default.
        for (int i = 0; i < lines->Count(); ++i)
            if (lines->Strings(i).starts_with(typePrefix_)) line = lines->Strings(i);
        lines->Clear();
        lines->Add(line);
    }
    if (grReceive == nullptr) return;
    // Column 0 gets an ellipsis button that leads to ChooseRecipient, column 4 a pick list with
    // only the kept type line, and columns 5 to 7 check boxes that store "Y" or "N".
    grReceive->SetColumnEditKind(0, cekEllipsis);
    grReceive->SetColumnEditKind(4, cekPickList);
    grReceive->PickList(4)->Clear();
    if (!TypeLine().empty()) grReceive->PickList(4)->Add(TypeLine());
    for (int column = 5; column < kColumnCount; ++column) {
        grReceive->SetColumnEditKind(column, cekCheck);
        grReceive->SetCheckValues(column, "Y", "N");
    }
    for (int column = 0; column < kColumnCount; ++column) {
        const std::string header = grReceive->Cells(column, 0);
        grReceive->SetCells(column, 0,
                            GetLangText(kPackage, "Cells" + IntToStr(column) + "0", false, header));
    }
}

void TfrmNotify::LoadRecipients(const std::string& text) {
    if (grReceive == nullptr) return;
    // The grid is first reset to the header plus one empty row, so a text that cannot be read
    // leaves exactly that.
    grReceive->SetRowCount(2);
    for (int column = 0; column < kColumnCount; ++column)
        grReceive->SetCells(column, 1, "");
    const auto slots = ReadRecipientSlots(text);
    if (!slots) return;
    // The grid gets one row per slot below the header and never fewer than one data row; each slot
    // names its own row, and empty slots leave their row blank.
    grReceive->SetRowCount(std::max<int>(2, static_cast<int>(slots->size()) + 1));
    const std::string typeLine = TypeLine();
    for (const auto& slot : *slots) {
        if (!slot) continue;
        const int row = slot->row;
        grReceive->SetCells(0, row, slot->id);
        grReceive->SetCells(1, row, slot->name);
        grReceive->SetCells(2, row, slot->mobile);
        grReceive->SetCells(3, row, slot->mail);
        // A slot's type only has to start the kept type line, e.g. a type "1" fills in the kept
        // line when that line starts with "1"; any other type leaves column 4 empty.
        if (!slot->type.empty() && typeLine.starts_with(slot->type))
            grReceive->SetCells(4, row, typeLine);
        // msg holds up to three flag characters for columns 5 to 7; only 'Y' marks a cell, and a
        // shorter string leaves the remaining columns as they were.
        for (int flag = 0; flag < 3; ++flag)
            if (slot->msg.size() > static_cast<std::size_t>(flag) &&
                slot->msg[static_cast<std::size_t>(flag)] == 'Y')
                grReceive->SetCells(5 + flag, row, "Y");
    }
}

std::string TfrmNotify::BuildRecipients() const {
    std::vector<TRecipientRow> rows;
    if (grReceive != nullptr)
        for (int row = 1; row < grReceive->RowCount(); ++row) {
            TRecipientRow cells;
            for (int column = 0; column < kColumnCount; ++column)
                cells.push_back(grReceive->Cells(column, row));
            rows.push_back(std::move(cells));
        }
    return BuildRecipientText(rows);
}

void TfrmNotify::BitBtn1Click(TObject*) {
    // EditRecipients hands back ResultXml only when ShowModal returned mrOk, so a text built here
    // is discarded if the dialog ends any other way.
    ResultXml = BuildRecipients();
}

// ---- keys and hints

void TfrmNotify::FormKeyDown(TObject*, Word& Key, TShiftState) {
    // Only F2 is handled, and HandleF2Key acts only when the grid is the active control.
    if (Key == VK_F2) HandleF2Key(ActiveControl());
}

void TfrmNotify::HandleF2Key(TWinControl* control) {
    if (control != nullptr && control == grReceive) ChooseRecipient();
}

void TfrmNotify::grReceiveKeyDown(TObject*, Word& Key, TShiftState Shift) {
    if (grReceive == nullptr) return;
    // Down on the last row with no modifier appends a row and moves to it; setting Key to 0 keeps
    // the grid from handling the same key again.
    if (Key == VK_DOWN && Shift.Empty() && grReceive->Row() == grReceive->RowCount() - 1) {
        grReceive->SetRowCount(grReceive->RowCount() + 1);
        grReceive->SetRow(grReceive->RowCount() - 1);
        Key = 0;
    } else if (Key == VK_DELETE && Shift == TShiftState{ssCtrl}) {
        const bool editing = grReceive->EditorMode();
        grReceive->SetEditorMode(false);
        if (grReceive->RowCount() > 2) {
            grReceive->DeleteRow(grReceive->Row());
        } else {
            // The last data row stays, emptied: the grid keeps one row below its header.
            for (int column = 0; column < kColumnCount; ++column)
                grReceive->SetCells(column, 1, "");
        }
        if (editing) grReceive->SetEditorMode(true);
        Key = 0;
    }
}

void TfrmNotify::grReceiveShowHintCell(TObject*, int ACol, int, std::string& HintStr,
                                       bool& CanShow) {
    if (ACol != 0 || grReceive == nullptr) return;
    // Column 0's hint is me04's first line, and it shows only while the cell editor is open; other
    // columns leave HintStr and CanShow untouched.
    if (me04 != nullptr && me04->Lines()->Count() > 0) HintStr = me04->Lines()->Strings(0);
    CanShow = grReceive->EditorMode();
}

void TfrmNotify::grReceiveEditButtonClick(TObject*) {
    ChooseRecipient();
}

// ---- choosing a recipient

void TfrmNotify::ChooseRecipient() {
    // Only an open editor in column 0 of a data row picks a recipient, so F2 on the header or in
    // another column does nothing.
    if (grReceive == nullptr || !grReceive->EditorMode() || grReceive->Col() != 0 ||
        grReceive->Row() < 1)
        return;
    const int row = grReceive->Row();
    // Only PortalStartup chooses the path here; an empty PortalServiceUrl is caught later, in
    // FetchPortalUsers.
    if (PortalStartup != "Y")
        ChooseSystemUser(row);
    else
        ChoosePortalRecipient(row);
}

void TfrmNotify::ChooseSystemUser(int row) {
    TfrmBaseOpt* form = JobForm();
    if (form == nullptr) return;
    Variant answer;
    form->ShowLookup("KVTMA", "04", Variant(""), "", false, answer);
    const Variant first = FirstRow(answer);
    if (!first.IsArray()) return;
    // The open editor would write its old text over the cell when it closes.
    grReceive->SetEditorMode(false);
    // Elements 0 to 3 of the lookup's first row fill columns 0 to 3 in order.
    for (int column = 0; column < 4; ++column)
        grReceive->SetCells(column, row, Element(first, column));
    grReceive->SetCells(4, row, TypeLine());
    // A chosen recipient gets the kept type line and column 5 set to "Y"; columns 6 and 7 keep
    // their values.
    grReceive->SetCells(5, row, "Y");
    grReceive->SetEditorMode(true);
}

void TfrmNotify::ChoosePortalRecipient(int row) {
    const std::string answer = FetchPortalUsers();
    if (answer.empty()) return;
    TPortalUserPair chosen;
    // A cancelled choice leaves the row untouched; a portal choice fills only columns 0 and 1,
    // leaving columns 2 and 3 as they were.
    if (!ChoosePortalUser(this, PortalUserPairs(answer), chosen)) return;
    grReceive->SetEditorMode(false);
    grReceive->SetCells(0, row, chosen.first);
    grReceive->SetCells(1, row, chosen.second);
    grReceive->SetCells(4, row, TypeLine());
    grReceive->SetCells(5, row, "Y");
    grReceive->SetEditorMode(true);
}

std::string TfrmNotify::FetchPortalUsers() {
    // An empty URL returns "" without a message, and the caller then has nothing to choose from.
    if (PortalServiceUrl.empty()) return "";
    TfrmBaseOpt* form = JobForm();
    const std::string user = form != nullptr ? form->UserId : std::string();
    const std::string company = form != nullptr ? form->CompanyId : std::string();
    const std::string request =
        PortalUserRequest(user, company, PortalLocale(form != nullptr ? form->UICodePage() : ""));
    std::string answer;
    try {
        CallWebService(PortalServiceUrl, kPortalMethod, request, answer);
    } catch (const std::exception& error) {
        // The message shows the error and whatever answer text had arrived before the call failed.
        ShowMessage(std::string(kPortalErrorText) + error.what() + kLineBreak + "Result:" + answer);
        return "";
    }
    // An empty answer is dropped without a message.
    if (answer.empty()) return "";
    std::string description;
    if (!PortalAnswerAccepted(answer, description)) {
        ShowMessage(std::string(kPortalErrorText) + kLineBreak + description);
        return "";
    }
    return answer;
}

std::string EditRecipients(TfrmBaseOpt& form, const std::string& text) {
    std::string answer = text;
    // The job form owns the dialog, which lets JobForm reach it; Free runs on both paths, and the
    // catch rethrows after freeing so the caller still sees the exception.
    auto* dialog = NewObject<TfrmNotify>(&form);
    try {
        dialog->PortalStartup = form.PortalStartup;
        dialog->PortalServiceUrl = form.PortalServiceUrl;
        // Prepare has to run before LoadRecipients, since loading matches each slot's type against
        // the type line Prepare keeps.
        dialog->Prepare();
        dialog->LoadRecipients(text);
        if (dialog->ShowModal() == mrOk) answer = dialog->ResultXml;
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    return answer;
}

KV_PUBLISHED(TfrmNotify) {
    b.Method("FormCreate", &T::FormCreate);
    b.Method("FormKeyDown", &T::FormKeyDown);
    b.Method("grReceiveKeyDown", &T::grReceiveKeyDown);
    b.Method("grReceiveShowHintCell", &T::grReceiveShowHintCell);
    b.Method("grReceiveEditButtonClick", &T::grReceiveEditButtonClick);
    b.Method("BitBtn1Click", &T::BitBtn1Click);
    b.Field("grReceive", &T::grReceive);
    b.Field("me01", &T::me01);
    b.Field("me04", &T::me04);
    b.Field("BitBtn1", &T::BitBtn1);
    b.Field("BitBtn2", &T::BitBtn2);
}
KV_REGISTER_CLASS(TfrmNotify);

}  // namespace kv
