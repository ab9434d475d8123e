/*
 * Builds the lookup dialog in code: a search edit, a TLookupGrid over a TLookupList the dialog
 * owns, a count label, and OK and Cancel. It wires the keys and clicks that move between the
 * search line and the list. Typing runs the list's Search, then the grid's ListChanged, then
 * ShowCount. Sorts and marks in the grid come back through OnListChange to refresh the count.
 * After ShowModal, Choice reads the answer from the grid's current row or the list's marks.
 * ShowLookupDialog then frees the dialog, guarding each step with its life token.
 */
#include "suite/hostsvc/LookupDialog.h"

#include "platform/core/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "suite/hostsvc/LookupGrid.h"

namespace kv {

namespace {

// The layout is laid out in pixels for a 640 by 440 window; the anchors set on each control carry
// it when the window is resized.
constexpr int kWidth = 640;
constexpr int kHeight = 440;
constexpr int kMargin = 8;
constexpr int kSearchLeft = 80;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// Creates a control that the form owns and parents, named like the published field it is stored
// in.
template <class C>
C* AddControl(TWinControl* parent, const char* name, TAnchors anchors) {
    auto* control = NewObject<C>(parent);
    control->SetName(name);
    control->SetParent(parent);
    control->SetAnchors(anchors);
    return control;
}

}  // namespace

TfrmHostLookup::TfrmHostLookup(TComponent* owner, const std::vector<TDbRow>& rows,
                               TLookupDialogSetup setup, const THostDialogTexts& texts)
    : TForm(owner, true), list_(std::make_unique<TLookupList>(rows)), texts_(texts) {
    SetName(setup.name);
    SetCaption(setup.caption);
    SetPosition(poScreenCenter);
    SetBounds(Left(), Top(), kWidth, kHeight);

    edSearch = AddControl<TEdit>(this, "edSearch", {akLeft, akTop, akRight});
    // The search line runs from kSearchLeft to the right margin: 640 − 80 − 8 = 552 pixels wide.
    edSearch->SetBounds(kSearchLeft, kMargin, kWidth - kSearchLeft - kMargin, edSearch->Height());
    edSearch->OnChange = TNotifyEvent(this, &TfrmHostLookup::edSearchChange);
    edSearch->OnKeyDown = TKeyEvent(this, &TfrmHostLookup::edSearchKeyDown);
    lblSearch = AddControl<TLabel>(this, "lblSearch", {akLeft, akTop});
    lblSearch->SetCaption(texts.search);
    lblSearch->SetFocusControl(edSearch);
    lblSearch->SetBounds(kMargin, kMargin + 4, kSearchLeft - kMargin, lblSearch->Height());

    const int listTop = edSearch->Top() + edSearch->Height() + kMargin;
    const int buttonTop = kHeight - kMargin - kButtonHeight;
    grdList = AddControl<TLookupGrid>(this, "grdList", {akLeft, akTop, akRight, akBottom});
    // The grid fills from listTop down to one margin above the buttons. buttonTop is 440 − 8 − 25
    // = 407, so the grid's height is 399 − listTop.
    grdList->SetBounds(kMargin, listTop, kWidth - 2 * kMargin, buttonTop - kMargin - listTop);
    // setup was taken by value, so its captions can be moved into the grid.
    grdList->SetList(list_.get(), std::move(setup.captions), setup.multiSelect);
    grdList->OnKeyDown = TKeyEvent(this, &TfrmHostLookup::grdListKeyDown);
    grdList->OnKeyPress = TKeyPressEvent(this, &TfrmHostLookup::grdListKeyPress);
    grdList->OnDblClick = TNotifyEvent(this, &TfrmHostLookup::grdListDblClick);
    grdList->OnListChange = TNotifyEvent(this, &TfrmHostLookup::grdListListChange);

    lblCount = AddControl<TLabel>(this, "lblCount", {akLeft, akBottom});
    lblCount->SetShowAccelChar(false);
    lblCount->SetLeft(kMargin);
    lblCount->SetTop(buttonTop + 6);
    btnOk = AddControl<TButton>(this, "btnOk", {akRight, akBottom});
    btnOk->SetCaption(texts.ok);
    btnOk->SetModalResult(mrOk);
    btnOk->SetDefault(true);
    // OK sits one button and margin to the left of Cancel: 640 − 2 × 83 = 474, while Cancel is at
    // 640 − 75 − 8 = 557.
    btnOk->SetBounds(kWidth - 2 * (kButtonWidth + kMargin), buttonTop, kButtonWidth, kButtonHeight);
    btnCancel = AddControl<TButton>(this, "btnCancel", {akRight, akBottom});
    btnCancel->SetCaption(texts.cancel);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    btnCancel->SetBounds(kWidth - kButtonWidth - kMargin, buttonTop, kButtonWidth, kButtonHeight);

    // This runs after SetList because SetList makes the first row current, which would undo the
    // located start row.
    LocateStart(setup.startText);
    ShowCount();
    SetActiveControl(edSearch);
}

TfrmHostLookup::~TfrmHostLookup() = default;

// The list opens on the first row whose code begins with the text the caller started from.
void TfrmHostLookup::LocateStart(const std::string& startText) {
    // A start row is found by a case-insensitive prefix match on column 0, in the order the list
    // shows: start " ab" finds "ABC01".
    const std::string start = AnsiLowerCase(Trim(startText));
    // An empty start leaves the first row current.
    if (start.empty()) return;
    for (int position : list_->Shown())
        if (AnsiLowerCase(list_->Text(position, 0)).starts_with(start)) {
            grdList->SetCurrentPosition(position);
            return;
        }
}

void TfrmHostLookup::ShowCount() {
    std::string text = Format(texts_.rowCount, {list_->ShownCount()});
    // The marked count is added only in a multiple choice with at least one mark.
    if (grdList->MultiSelect() && !list_->Marks().empty())
        text += "    " + Format(texts_.markedCount, {static_cast<int>(list_->Marks().size())});
    lblCount->SetCaption(text);
}

void TfrmHostLookup::edSearchChange(TObject*) {
    // ListChanged makes the first row current again after every keystroke.
    list_->Search(edSearch->Text());
    grdList->ListChanged();
    ShowCount();
}

// Down goes into the list, so that arrows, Space and the page keys work there; the search
// line keeps every other key.
void TfrmHostLookup::edSearchKeyDown(TObject*, Word& key, TShiftState shift) {
    // Only an unshifted Down or Page Down moves the focus, and only when the grid can take it;
    // clearing key keeps the edit from acting on the key as well.
    if ((key == VK_DOWN || key == VK_NEXT) && shift.Empty() && grdList->CanFocus()) {
        grdList->SetFocus();
        key = 0;
    }
}

void TfrmHostLookup::grdListKeyDown(TObject*, Word& key, TShiftState shift) {
    // Up leaves the list only from its first data row, so Up on any lower row still moves within
    // the list.
    if (key == VK_UP && shift.Empty() && grdList->Row() <= grdList->FixedRows()) {
        edSearch->SetFocus();
        key = 0;
    }
}

// A character typed in the list goes on the end of the search text (Space marks instead).
void TfrmHostLookup::grdListKeyPress(TObject*, char& key) {
    const auto ch = static_cast<unsigned char>(key);
    // Control characters, Space and DEL stay with the grid, so Space still reaches it.
    if (ch <= ' ' || ch == 127) return;
    edSearch->SetFocus();
    // The caret goes to the end first, so the character is appended rather than replacing a
    // selection.
    edSearch->SetSelStart(CharCount(edSearch->Text()));
    edSearch->SetSelText(std::string(1, key));
    key = 0;
}

void TfrmHostLookup::grdListDblClick(TObject*) {
    // A double click on the caption row is the second click of a sort, so only a double click on a
    // data row closes the dialog, and only when there is a current row.
    if (grdList->PressedRow() >= grdList->FixedRows() && grdList->CurrentPosition() >= 0)
        SetModalResult(mrOk);
}

void TfrmHostLookup::grdListListChange(TObject*) {
    ShowCount();
}

TLookupAnswer TfrmHostLookup::Choice() const {
    // Marks take precedence over the current row, and the current row over the typed text.
    if (ModalResult() != mrOk) return TLookupAnswer::Cancel();
    if (grdList->MultiSelect() && !list_->Marks().empty())
        return TLookupAnswer::ByPositions(list_->Marks());
    const int current = grdList->CurrentPosition();
    if (current >= 0) return TLookupAnswer::ByPositions({current});
    // With no row shown, a non-empty search text becomes the typed answer.
    if (!edSearch->Text().empty()) return TLookupAnswer::Typed(Variant(edSearch->Text()));
    return TLookupAnswer::Cancel();
}

TLookupAnswer ShowLookupDialog(const std::vector<TDbRow>& rows, TLookupDialogSetup setup,
                               const THostDialogTexts& texts) {
    auto* dialog = NewObject<TfrmHostLookup>(nullptr, rows, std::move(setup), texts);
    // Each use after ShowModal is guarded by the token, so a dialog already destroyed is neither
    // read nor freed again.
    const auto life = dialog->LifeToken();
    TLookupAnswer choice;
    try {
        dialog->ShowModal();
        if (!life.expired()) choice = dialog->Choice();
    } catch (...) {
        // On an exception the dialog is freed and the exception is passed on.
        if (!life.expired()) dialog->Free();
        throw;
    }
    if (!life.expired()) dialog->Free();
    return choice;
}

KV_PUBLISHED(TfrmHostLookup) {
    b.Field("lblSearch", &T::lblSearch);
    b.Field("edSearch", &T::edSearch);
    b.Field("grdList", &T::grdList);
    b.Field("lblCount", &T::lblCount);
    b.Field("btnOk", &T::btnOk);
    b.Field("btnCancel", &T::btnCancel);
}

}  // namespace kv
