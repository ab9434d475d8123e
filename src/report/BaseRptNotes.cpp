// TfrmBaseRpt: the page footer and the sign-off block. Each is chosen by a six-character number
// from the suite's table "CMSMS" (kind "1" footers, "2" sign-offs); the program's defaults come
// from "CMSMT" and may forbid changing them.
#include <exception>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "src/report/BaseRpt.h"
#include "src/runtime/CodeConverter.h"

namespace kv {

namespace {

// Field index of a row of texts (low bound included); the empty text for a field the row
// lacks, so that a short row fills what it has.
std::string FieldText(const Variant& row, int field) {
    const int at = row.LowBound(1) + field;
    if (at > row.HighBound(1)) return {};
    const Variant& cell = row[at];
    return cell.IsEmpty() || cell.IsNull() || cell.IsArray() ? std::string() : VarToStr(cell);
}

bool IsRowOfCells(const Variant& value) {
    return value.IsArray() && value.DimCount() == 1 && value.HighBound(1) >= value.LowBound(1);
}

bool IsYes(const std::string& flag) {
    return UpperCase(Trim(flag)) == "Y";
}

// The fields of "CMSMT" that the form reads: the last is the third sign-off line.
constexpr int kDefaultsFields = 12;

}  // namespace

TfrmBaseRpt::TNoteBlock TfrmBaseRpt::FooterBlock() const {
    return {"1", edNoteID, {edNote1, edNote2, edNote3}, btnNote, "100235"};
}

TfrmBaseRpt::TNoteBlock TfrmBaseRpt::SignInBlock() const {
    return {"2", edSignInID, {edSignIn1, edSignIn2, edSignIn3}, btnSignIn, "100236"};
}

void TfrmBaseRpt::LoadNoteDefaults() {
    const TNoteBlock blocks[] = {FooterBlock(), SignInBlock()};
    for (const TNoteBlock& block : blocks)
        if (block.button != nullptr) block.button->SetEnabled(true);
    Variant row;
    if (QueryTable("CMSMT", "01", false, row, VarArrayOf({Variant(ProgramCode)}))) {
        if (!IsRowOfCells(row)) {
            RecordError("The footer and sign-off defaults of " + ProgramCode + " are no row");
        } else {
            if (!FormConverted && KvConverter != nullptr) row = KvConverter->DBToUI(row);
            if (row.HighBound(1) - row.LowBound(1) + 1 < kDefaultsFields)
                RecordError("The footer and sign-off defaults of " + ProgramCode +
                            " are short: the missing fields are taken as empty");
            // Footer: number 0, changeable 1, lines 3..5; sign-off: 6, 7, lines 9..11.
            for (int b = 0; b < 2; ++b) {
                const TNoteBlock& block = blocks[b];
                const int first = b * 6;
                if (block.id != nullptr) block.id->SetText(FieldText(row, first));
                for (int i = 0; i < 3; ++i)
                    if (block.lines[i] != nullptr)
                        block.lines[i]->SetText(FieldText(row, first + 3 + i));
                if (block.button != nullptr)
                    block.button->SetEnabled(IsYes(FieldText(row, first + 1)));
            }
        }
    }
    for (const TNoteBlock& block : blocks)
        ApplyReadOnly(block);
}

void TfrmBaseRpt::ApplyReadOnly(const TNoteBlock& block) {
    const bool readOnly = block.button != nullptr && !block.button->Enabled();
    if (block.id != nullptr) block.id->SetReadOnly(readOnly);
    for (TEdit* line : block.lines)
        if (line != nullptr) line->SetReadOnly(readOnly);
}

void TfrmBaseRpt::LookupKey(Word key, TWinControl* control) {
    if (key == VK_F2 && control != nullptr) {
        for (const TNoteBlock& block : {FooterBlock(), SignInBlock()}) {
            if (control != block.id || block.id == nullptr) continue;
            LookupNote(block);
            return;
        }
    }
    inherited::LookupKey(key, control);
}

void TfrmBaseRpt::LookupNote(const TNoteBlock& block) {
    // A block the program does not let the user change takes no other number.
    if (block.button != nullptr && !block.button->Enabled()) return;
    if (block.id->CanFocus() && !block.id->Focused()) block.id->SetFocus();
    Variant answer;
    try {
        ShowLookup("CMSMS", "01", VarArrayOf({Variant(block.kind)}), "", false, answer);
    } catch (const std::exception& error) {
        RecordError(std::string("The lookup window of CMSMS failed: ") + error.what());
        return;
    }
    if (answer.IsEmpty() || answer.IsNull()) return;  // nothing chosen
    // The chosen rows; a single row of texts is taken as the one chosen.
    Variant row = answer;
    if (IsRowOfCells(answer) && IsRowOfCells(answer[answer.LowBound(1)]))
        row = answer[answer.LowBound(1)];
    if (!IsRowOfCells(row) || IsRowOfCells(row[row.LowBound(1)])) {
        RecordError("The lookup answer of CMSMS is no row");
        return;
    }
    const std::string number = FieldText(row, 0);
    block.id->SetText(number);
    IdTextOnEnter = number;
    for (int i = 0; i < 3; ++i)
        if (block.lines[i] != nullptr) block.lines[i]->SetText(FieldText(row, 2 + i));
}

void TfrmBaseRpt::edNoteIDEnter(TObject* Sender) {
    if (auto* edit = dynamic_cast<TEdit*>(Sender)) IdTextOnEnter = edit->Text();
}

void TfrmBaseRpt::edNoteIDExit(TObject*) {
    CheckNoteNumber(FooterBlock());
}

void TfrmBaseRpt::edSignInIDExit(TObject*) {
    CheckNoteNumber(SignInBlock());
}

void TfrmBaseRpt::CheckNoteNumber(const TNoteBlock& block) {
    if (block.id == nullptr) return;
    const std::string number = block.id->Text();
    if (number == IdTextOnEnter) return;
    for (TEdit* line : block.lines)
        if (line != nullptr) line->SetText("");
    if (Trim(number).empty()) return;  // no footer (or sign-off) at all
    Variant row;
    if (QueryTable("CMSMS", "01", false, row, VarArrayOf({Variant(block.kind), Variant(number)})) &&
        IsRowOfCells(row)) {
        block.id->SetText(number);
        for (int i = 0; i < 3; ++i)
            if (block.lines[i] != nullptr) block.lines[i]->SetText(FieldText(row, 1 + i));
        return;
    }
    block.id->SetText("");
    ShowMessageId("W", "000004", {}, {Variant(GetMessageText("R", block.unknownTextCode))});
    if (block.id->CanFocus()) block.id->SetFocus();
}

}  // namespace kv
