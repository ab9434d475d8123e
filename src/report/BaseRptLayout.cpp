// TfrmBaseRpt: the layout of the system-option page, arranged the first time the page shows.
#include <algorithm>

#include "platform/ui/BtChkBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "src/report/BaseRpt.h"

namespace kv {

namespace {

void Place(TControl* control, int left, int top) {
    if (control == nullptr) return;
    control->SetLeft(left);
    control->SetTop(top);
}

void PlaceTab(TWinControl* control, int left, int top, int tabOrder) {
    if (control == nullptr) return;
    Place(control, left, top);
    control->SetTabOrder(tabOrder);
}

void SetWidthOf(TControl* control, int width) {
    if (control != nullptr) control->SetWidth(width);
}

// Switching the alignment off and on places a lookup button beside its edit again.
void RebindButton(TF2Button* button) {
    if (button == nullptr) return;
    button->SetAutoAlign(false);
    button->SetAutoAlign(true);
}

// The group of a footer or sign-off block: the number with its button and "every page" box,
// the three lines below it and their labels (the labels' left and first top given).
struct TNoteLayout {
    TWinControl* group;
    int top;
    int tabOrder;
    TEdit* id;
    TF2Button* button;
    TEdit* lines[3];
    TBitCheckBox* everyPage;
    int everyPageTop;
    TControl* idLabel;
    TControl* lineLabels[3];
    int lineLabelLeft;
    int lineLabelTop;
};

void ArrangeNote(const TNoteLayout& layout) {
    if (layout.group != nullptr) {
        layout.group->SetBounds(8, layout.top, 420, 99);
        layout.group->SetTabOrder(layout.tabOrder);
    }
    if (layout.id != nullptr) layout.id->SetBounds(53, 12, 65, layout.id->Height());
    RebindButton(layout.button);
    for (int i = 0; i < 3; ++i)
        if (layout.lines[i] != nullptr)
            layout.lines[i]->SetBounds(53, 34 + 20 * i, 365, layout.lines[i]->Height());
    Place(layout.everyPage, 148, layout.everyPageTop);
    // The labels last: they are placed beside their edits when those are bound.
    Place(layout.idLabel, 22, 16);
    for (int i = 0; i < 3; ++i)
        Place(layout.lineLabels[i], layout.lineLabelLeft, layout.lineLabelTop + 20 * i);
}

}  // namespace

void TfrmBaseRpt::ArrangeControls() {
    inherited::ArrangeControls();
    SetHeight(std::max(Height(), 460));
    SetWidth(std::max(Width(), 585));

    if (edPrintDate != nullptr) {
        edPrintDate->SetBounds(70, 5, 75, edPrintDate->Height());
        edPrintDate->SetTabOrder(0);
    }
    RebindButton(btnPrintDate);
    Place(lblToday, 8, 9);
    PlaceTab(cboDateType, 280, 5, 1);
    Place(lblDateType, 224, 9);
    if (grpGenTime != nullptr) {
        grpGenTime->SetTop(31);
        grpGenTime->SetWidth(225);
        grpGenTime->SetTabOrder(2);
    }
    if (grpGenType != nullptr) {
        grpGenType->SetBounds(242, 31, 146, 62);
        grpGenType->SetTabOrder(3);
    }
    Place(chkView, 8, 13);
    Place(chkHTML, 8, 28);
    Place(chkDirectPrint, 8, 43);
    PlaceTab(chkNotify, 241, 120, 4);
    Place(btnNotify, 350, 116);

    ArrangeNote({grpNote,
                 152,
                 5,
                 edNoteID,
                 btnNote,
                 {edNote1, edNote2, edNote3},
                 chkNoteEPPrint,
                 15,
                 lblNoteID,
                 {lblNote1, lblNote2, lblNote3},
                 10,
                 39});
    SetWidthOf(chkNoteEPPrint, 261);
    ArrangeNote({grpSignIn,
                 256,
                 6,
                 edSignInID,
                 btnSignIn,
                 {edSignIn1, edSignIn2, edSignIn3},
                 chkSignInEPPrint,
                 16,
                 lblSignInID,
                 {lblSignIn1, lblSignIn2, lblSignIn3},
                 9,
                 38});
}

}  // namespace kv
