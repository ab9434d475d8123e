// TSelectPanel: the styles, the size swap and the arrangement of the parts.
#include <algorithm>

#include "platform/ui/Canvas.h"
#include "src/controls/SelectPnl.h"
#include "src/controls/SelectPnlParts.h"

namespace kv {

namespace {

// Entry index of words, or the last entry when the list is shorter (empty: no text). Forms
// give both lists two entries; a shorter list still shows something sensible.
std::string WordAt(const TStrings& words, int index) {
    if (words.Count() == 0) return "";
    return words.Strings(std::min(index, words.Count() - 1));
}

}  // namespace

// A handler of OnStyleChanging can refuse the change by clearing accept, and then nothing else
// happens. Otherwise the steps run in this order: parts shown, size swapped, layout,
// OnStyleChange. All of them run before style_ takes the new value, so handlers still read the old
// style in style_ and get the new one as an argument.
void TSelectPanel::SetStyle(TSelectStyle value) {
    TSelectStyle next = value;
    bool accept = true;
    if (OnStyleChanging) OnStyleChanging(this, style_, next, accept);
    if (!accept) return;
    ShowParts(next);
    const bool rangeInvolved = next == sp_Range || style_ == sp_Range;
    // The size is exchanged with the stored pair only when the style really moves into or out of
    // sp_Range while the range is laid out in one row. While loading, the streamed size is taken
    // as it is.
    if (next != style_ && rangeInvolved && !useVertical_ && !LoadingNow()) SwapSize();
    Arrange(next);
    const TSelectStyle old = style_;
    if (OnStyleChange) OnStyleChange(this, old, next);
    style_ = next;
}

void TSelectPanel::SetUseVertical(bool value) {
    // Only a range panel switches orientation. An unchanged value returns early, so the stored
    // size is not exchanged a second time.
    if (style_ != sp_Range || value == useVertical_) return;
    useVertical_ = value;
    if (!LoadingNow()) SwapSize();
    Arrange();
}

void TSelectPanel::SetUserChoice(bool value) {
    // This is ignored unless the style is sp_UserChoice. The box is checked while its clicks are
    // disabled, and UserChoiceChanged is then called once, directly.
    if (style_ != sp_UserChoice) return;
    choiceBox_->SetClicksDisabled(true);
    choiceBox_->SetChecked(value);
    choiceBox_->SetClicksDisabled(false);
    UserChoiceChanged();
}

void TSelectPanel::ShowParts(TSelectStyle style) {
    choiceBox_->SetVisible(style == sp_UserChoice);
    // The box's visibility was set on the line before, so its check counts only under
    // sp_UserChoice. Every other style except sp_Range shows the list panel.
    const bool range = style == sp_Range || (choiceBox_->Visible() && choiceBox_->Checked());
    rangePanel_->SetVisible(range);
    listPanel_->SetVisible(!range);
}

// Exchanges the shown width and height with otherWidth_ and otherHeight_, so two calls restore the
// original size. Example: 300x60 shown with 300x110 stored becomes 300x110 shown with 300x60
// stored.
void TSelectPanel::SwapSize() {
    const int width = Width();
    const int height = Height();
    SetBounds(Left(), Top(), otherWidth_, otherHeight_);
    otherWidth_ = width;
    otherHeight_ = height;
}

int TSelectPanel::CaptionHeight() const {
    return Canvas()->TextHeight(Caption());
}

void TSelectPanel::SizeChoiceBox() {
    const TSize text = choiceBox_->Canvas()->TextExtent(choiceBox_->Caption());
    // 24 pixels beyond the caption's width leave room for the check mark, so a 60x13 caption gives
    // an 84x15 box.
    choiceBox_->SetBounds(choiceBox_->Left(), choiceBox_->Top(), text.cx + 24, text.cy + 2);
}

void TSelectPanel::PlaceFrames(TPanel& front, TPanel& back, const TRect& bounds) {
    // Both panels take the same rectangle, and the z-order alone decides which one the user sees.
    front.BringToFront();
    front.SetBoundsRect(bounds);
    back.SendToBack();
    back.SetBoundsRect(bounds);
}

void TSelectPanel::Arrange(TSelectStyle style) {
    SizeChoiceBox();
    if (style == sp_UserChoice) {
        choiceBox_->Show();
        choiceBox_->BringToFront();
        choiceBox_->SetBounds(16, CaptionHeight() + 1, choiceBox_->Width(), choiceBox_->Height());
        // The frames start two pixels below the check box's caption text and keep a two-pixel
        // margin on the other sides.
        const int top =
            choiceBox_->Top() + choiceBox_->Canvas()->TextHeight(choiceBox_->Caption()) + 2;
        const TRect bounds = Bounds(2, top, Width() - 2 - 2, Height() - top - 2);
        if (userChoice_)
            PlaceFrames(*rangePanel_, *listPanel_, bounds);
        else
            PlaceFrames(*listPanel_, *rangePanel_, bounds);
        // Both layouts are done here, the two-row range and the list, whichever panel PlaceFrames
        // put in front.
        ArrangeVertical();
        ArrangeList();
        return;
    }
    choiceBox_->Hide();
    choiceBox_->SendToBack();
    const int left = 2;
    const int top = CaptionHeight() + 3;
    const int bevel = rangePanel_->BevelWidth();
    // The right and bottom margins also leave room for the range panel's bevel. Example: caption
    // height 13 and bevel 1 on a 300x120 panel give frames at (2,16) of 295x101.
    const TRect bounds = Bounds(left, top, Width() - left - bevel - 2, Height() - top - bevel - 2);
    if (style == sp_Range) {
        PlaceFrames(*rangePanel_, *listPanel_, bounds);
        if (useVertical_)
            ArrangeVertical();
        else
            ArrangeHorizontal();
    } else {
        PlaceFrames(*listPanel_, *rangePanel_, bounds);
        ArrangeList();
    }
}

void TSelectPanel::ArrangeHorizontal() {
    TLabel& beginLabel = *beginLabel_;
    TLabel& finalLabel = *finalLabel_;
    beginLabel.SetCaption(WordAt(*beginWords_, 0));
    // The row is centred vertically on the height of the begin edit.
    const int top = (rangePanel_->Height() - beginEdit_->Height()) / 2;
    beginLabel.SetBounds(2, top, beginLabel.Width(), beginLabel.Height());
    const int editLeft = beginLabel.Left() + beginLabel.Width() + 1;
    // Example: panel width 400 and a 30-pixel label at 2 give editLeft 33 and 368 pixels of row.
    // With 21-pixel buttons and a 30-pixel final label, each edit gets (368-21-30-21-8)/2-1 = 143.
    // Without buttons it gets (368-30-4)/2-1 = 166, and the final label starts at 33+166+4 = 203.
    const int labels = rangePanel_->Width() - beginLabel.Left() - beginLabel.Width();
    int editWidth = 0;
    int finalLeft = 0;
    if (canOpenWin_) {
        const int w =
            labels - beginButton_->Width() - finalLabel.Width() - finalButton_->Width() - 8;
        editWidth = w / 2 - 1;
        beginEdit_->SetBounds(editLeft, top, editWidth, beginEdit_->Height());
        beginButton_->SetBounds(editLeft + editWidth + 2, top, beginButton_->Width(),
                                beginButton_->Height());
        finalLeft = beginButton_->Left() + beginButton_->Width() + 2;
    } else {
        const int w = labels - finalLabel.Width() - 4;
        editWidth = w / 2 - 1;
        beginEdit_->SetBounds(editLeft, top, editWidth, beginEdit_->Height());
        finalLeft = editLeft + editWidth + 4;
    }
    finalLabel.SetCaption(WordAt(*finalWords_, 0));
    finalLabel.SetBounds(finalLeft, top, finalLabel.Width(), finalLabel.Height());
    const int finalEditLeft = finalLabel.Left() + finalLabel.Width() + 2;
    // Both edits get the same width.
    finalEdit_->SetBounds(finalEditLeft, top, editWidth, finalEdit_->Height());
    if (canOpenWin_)
        finalButton_->SetBounds(finalEditLeft + editWidth + 2, top, finalButton_->Width(),
                                finalButton_->Height());
}

void TSelectPanel::ArrangeVertical() {
    TLabel& beginLabel = *beginLabel_;
    // Entry 1 of each word list labels the two-row layout; ArrangeHorizontal uses entry 0.
    beginLabel.SetCaption(WordAt(*beginWords_, 1));
    // a spaces the two rows evenly. Example: a 70-pixel panel with 21-pixel edits gives a = 9, the
    // first row at 9 and the second at 9+9+21 = 39.
    const int a = (rangePanel_->Height() - beginEdit_->Height() - finalEdit_->Height()) / 3;
    beginLabel.SetBounds(2, a, beginLabel.Width(), beginLabel.Height());
    const int editLeft = beginLabel.Left() + beginLabel.Width() + 2;
    const int room = rangePanel_->Width() - beginLabel.Left() - beginLabel.Width();
    // When buttons are shown, the button column shares the room right of the label with the edits.
    const int editWidth = canOpenWin_ ? room - beginButton_->Width() - 4 : room - 2;
    beginEdit_->SetBounds(editLeft, a, editWidth, beginEdit_->Height());
    if (canOpenWin_)
        beginButton_->SetBounds(editLeft + editWidth + 1, a, beginButton_->Width(),
                                beginButton_->Height());
    finalLabel_->SetCaption(WordAt(*finalWords_, 1));
    const int finalTop = a + beginLabel.Top() + beginEdit_->Height();
    finalLabel_->SetBounds(beginLabel.Left(), finalTop, finalLabel_->Width(),
                           finalLabel_->Height());
    finalEdit_->SetBounds(editLeft, finalTop, editWidth, finalEdit_->Height());
    if (canOpenWin_)
        finalButton_->SetBounds(beginButton_->Left(), finalTop, finalButton_->Width(),
                                finalButton_->Height());
}

void TSelectPanel::ArrangeList() {
    // The list view fills the panel's whole height and all the width except the button column at
    // its right, plus 3 pixels.
    const int listWidth = listPanel_->Width() - listView_->Left() - openWinButton_->Width() - 3;
    listView_->SetBounds(listView_->Left(), 0, listWidth, listPanel_->Height());
    const int left = listView_->Width() + 2;
    openWinButton_->SetBounds(left, listView_->Top(), openWinButton_->Width(),
                              openWinButton_->Height());
    // The delete and clear buttons stack directly under the open button, in that order.
    deleteButton_->SetBounds(left, openWinButton_->Top() + openWinButton_->Height(),
                             deleteButton_->Width(), deleteButton_->Height());
    clearButton_->SetBounds(left, deleteButton_->Top() + deleteButton_->Height(),
                            clearButton_->Width(), clearButton_->Height());
}

void TSelectPanel::WndProc(TMessage& message) {
    inherited::WndProc(message);
    const bool built = listView_ != nullptr;  // the constructor sizes the panel before its parts
    // Size and font changes redo the layout with the current style.
    if (built && (message.Msg == WM_SIZE || message.Msg == CM_FONTCHANGED)) Arrange();
}

void TSelectPanel::Loaded() {
    inherited::Loaded();
    // Sizes are not announced while loading: the panel takes its final arrangement now.
    Arrange();
}

}  // namespace kv
