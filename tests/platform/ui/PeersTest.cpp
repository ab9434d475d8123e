// Backend peers: which windowed controls have one and when, and the typed changes the backend
// is told of.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Widgetset.h"
#include "platform/widgetset/nogui/NoGuiWidgetset.h"
#include "tests/platform/ui/TestControls.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// Reaches the backend's peer table. The reference dynamic_cast throws std::bad_cast when the
// active widgetset is of another kind, so the test fails rather than reading the wrong object.
TNoGuiWidgetset& NoGui() {
    return dynamic_cast<TNoGuiWidgetset&>(Widgetset());
}

// The peer of a control that has a handle; null when it has none or the backend has no peer.
const TNoGuiPeer* PeerOf(const TWinControl& control) {
    // HandleAllocated is checked first so that a lookup never goes through Handle() on a control
    // without one. The tests read nullptr as "no peer yet".
    if (!control.HandleAllocated()) return nullptr;
    // const_cast is needed only because Handle() is a non-const member; the control is not changed
    // here.
    return NoGui().Peer(const_cast<TWinControl&>(control).Handle());
}

// Counts the backend updates of one kind for a control. It returns -1 when there is no peer, so a
// comparison against a real count, zero included, fails instead of passing by accident.
int UpdatesOf(const TWinControl& control, TPeerChange change) {
    const TNoGuiPeer* peer = PeerOf(control);
    return peer == nullptr ? -1 : peer->UpdatesOf(change);
}

// frmPeers: pnl { ed1, ed2, chk }, edHidden (not visible); not shown.
class PeersTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Peers left by the fixture are counted before this form exists, so later totals are
        // compared against this baseline and not against zero.
        peersBefore = NoGui().PeerCount();
        form = FixtureForm(MakeForm("frmPeers"));
        pnl = Make<TPanel>(*form, *form, "pnl");
        ed1 = Make<TEdit>(*form, *pnl, "ed1");
        ed2 = Make<TEdit>(*form, *pnl, "ed2");
        chk = Make<TCheckBox>(*form, *pnl, "chk");
        edHidden = Make<TEdit>(*form, *form, "edHidden");
        // edHidden is hidden before the form ever shows, so Show must not give it a peer.
        edHidden->SetVisible(false);
    }

    // Lists the controls expected to get peers when the form shows, with parents before children;
    // edHidden is left out.
    std::vector<TWinControl*> Shown() const { return {form, pnl, ed1, ed2, chk}; }

    int peersBefore = 0;
    TForm* form = nullptr;
    TPanel* pnl = nullptr;
    TEdit* ed1 = nullptr;
    TEdit* ed2 = nullptr;
    TCheckBox* chk = nullptr;
    TEdit* edHidden = nullptr;
};

TEST_F(PeersTest, ShowingAFormGivesEveryShowingWindowedControlAPeerParentsFirst) {
    // No control has a handle before Show. Peers come from showing, not from construction.
    for (TWinControl* control : Shown())
        EXPECT_FALSE(control->HandleAllocated()) << control->Name() << " before the form shows";

    form->Show();
    for (TWinControl* control : Shown()) {
        const TNoGuiPeer* peer = PeerOf(*control);
        ASSERT_NE(peer, nullptr) << control->Name();
        EXPECT_TRUE(peer->Visible) << control->Name();
        if (control != form) {
            // Order is the peer's creation sequence. A smaller number on the parent means its peer
            // was made first.
            EXPECT_LT(PeerOf(*control->Parent())->Order, peer->Order)
                << control->Name() << " is created after its parent";
        }
    }
    // Exactly five new peers are expected: form, pnl, ed1, ed2 and chk. With a baseline of 3, for
    // example, the total must be 8.
    EXPECT_EQ(NoGui().PeerCount(), peersBefore + static_cast<int>(Shown().size()));
    EXPECT_FALSE(edHidden->HandleAllocated()) << "a hidden control gets its peer when it shows";

    // Showing the hidden control creates its peer at that moment.
    edHidden->SetVisible(true);
    ASSERT_NE(PeerOf(*edHidden), nullptr);
    // A control made after Show gets its peer at once because its parent is already showing.
    auto* added = Make<TEdit>(*form, *pnl, "edAdded");
    ASSERT_NE(PeerOf(*added), nullptr) << "a child put into a showing parent";
    EXPECT_LT(PeerOf(*pnl)->Order, PeerOf(*added)->Order);
}

TEST_F(PeersTest, AHiddenControlKeepsItsPeerAndTheBackendHidesIt) {
    form->Show();
    // The handles are kept so the peers can still be looked up by HWND after the visibility
    // changes.
    const HWND panel = pnl->Handle();
    const HWND edit = ed1->Handle();
    pnl->SetVisible(false);
    ASSERT_NE(NoGui().Peer(panel), nullptr);
    EXPECT_FALSE(NoGui().Peer(panel)->Visible);
    // Hiding the panel sends exactly one Visible update to its own peer.
    EXPECT_EQ(NoGui().Peer(panel)->UpdatesOf(TPeerChange::Visible), 1);
    // ed1's own Visible was never changed, yet its peer reports hidden.
    EXPECT_FALSE(NoGui().Peer(edit)->Visible) << "children hide with their parent";
    pnl->SetVisible(true);
    EXPECT_EQ(pnl->Handle(), panel) << "the same peer shows again";
    EXPECT_TRUE(NoGui().Peer(edit)->Visible);

    // Hiding the whole form leaves every peer in place and only marks it not visible.
    form->Hide();
    EXPECT_NE(NoGui().Peer(edit), nullptr) << "a hidden form keeps its peers";
    EXPECT_FALSE(NoGui().Peer(edit)->Visible);
}

TEST_F(PeersTest, PeersGoWithTheirControlsAndWithTheirForm) {
    form->Show();
    const HWND edit = ed1->Handle();
    // Freeing a control removes its peer at once; the saved HWND then finds nothing.
    ed1->Free();
    EXPECT_EQ(NoGui().Peer(edit), nullptr) << "a freed control";

    // A control moved to a parent that does not show leaves no peer behind.
    TForm* other = MakeForm("frmOther");
    const HWND check = chk->Handle();
    chk->SetParent(other);
    EXPECT_EQ(NoGui().Peer(check), nullptr);
    EXPECT_FALSE(chk->HandleAllocated());
    // Moving chk back under the showing panel creates a new peer.
    chk->SetParent(pnl);
    EXPECT_NE(PeerOf(*chk), nullptr) << "back in a showing parent";
    other->Free();

    // Freeing the form takes the peers of every control still on it. edHidden never showed in this
    // test, so it has none, and the count returns to the baseline.
    form->Free();
    EXPECT_EQ(NoGui().PeerCount(), peersBefore) << "freeing the form gives back every peer";
}

TEST_F(PeersTest, AFormReleasedInsideAModalLoopKeepsItsPeersUntilTheLoopStepEnds) {
    form->Show();
    const HWND formWindow = form->Handle();
    const HWND editWindow = ed1->Handle();
    TForm* dialog = MakeForm("frmDialog");
    bool checked = false;
    // The callback runs while the dialog's modal loop is running, so the release below happens
    // inside one of that loop's steps.
    Automation().AnswerModal("frmDialog", [&](TCustomForm& modal) {
        form->Release();
        Application().ProcessMessages();  // a nested loop inside the modal loop's step frees it
        // FindControl maps a handle back to its control. Its null result shows the control objects
        // are gone, while the peers below remain.
        EXPECT_EQ(FindControl(formWindow), nullptr) << "the handle is gone at once";
        EXPECT_EQ(FindControl(editWindow), nullptr);
        EXPECT_NE(NoGui().Peer(formWindow), nullptr) << "the peer waits for the step's end";
        EXPECT_NE(NoGui().Peer(editWindow), nullptr);
        checked = true;
        modal.SetModalResult(mrOk);
    });
    // Once ShowModal returns, the loop step has ended and the waiting peers have been removed.
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    EXPECT_TRUE(checked);
    EXPECT_EQ(NoGui().Peer(formWindow), nullptr);
    EXPECT_EQ(NoGui().Peer(editWindow), nullptr);
    dialog->Free();
    // Freeing the dialog removes its peer too, so nothing this test made is left behind.
    EXPECT_EQ(NoGui().PeerCount(), peersBefore);
}

TEST_F(PeersTest, AFocusMoveTellsTheOldAndTheNewControl) {
    form->Show();
    ASSERT_TRUE(TInput::Focus(*ed1));
    // The counts are taken after the first focus, so only the move from ed1 to ed2 is measured.
    const int ed1Before = UpdatesOf(*ed1, TPeerChange::Focus);
    const int ed2Before = UpdatesOf(*ed2, TPeerChange::Focus);
    EXPECT_TRUE(PeerOf(*ed1)->Focused);

    ASSERT_TRUE(TInput::Focus(*ed2));
    // The move sends exactly one Focus update to each side: one to the control losing focus and
    // one to the control gaining it.
    EXPECT_EQ(UpdatesOf(*ed1, TPeerChange::Focus), ed1Before + 1);
    EXPECT_EQ(UpdatesOf(*ed2, TPeerChange::Focus), ed2Before + 1);
    EXPECT_FALSE(PeerOf(*ed1)->Focused);
    EXPECT_TRUE(PeerOf(*ed2)->Focused);
}

TEST_F(PeersTest, AModalLoopDisablesTheOtherFormsAndEnablesThemAgain) {
    form->Show();
    TForm* dialog = MakeForm("frmDialog");
    bool disabledSeen = false;
    Automation().AnswerModal("frmDialog", [&](TCustomForm& modal) {
        // The flag is read inside the loop because it is cleared again once the loop ends.
        disabledSeen = PeerOf(*form)->ModalDisabled;
        // So far the only ModalState update is the one that disabled the form.
        EXPECT_EQ(UpdatesOf(*form, TPeerChange::ModalState), 1);
        EXPECT_FALSE(PeerOf(modal)->ModalDisabled) << "the modal form itself takes input";
        modal.SetModalResult(mrOk);
    });
    dialog->ShowModal();
    EXPECT_TRUE(disabledSeen);
    EXPECT_FALSE(PeerOf(*form)->ModalDisabled);
    // There are two ModalState updates in all: one to disable the form and one to enable it again.
    EXPECT_EQ(UpdatesOf(*form, TPeerChange::ModalState), 2);
    dialog->Free();
}

// Each change reaches the backend with its own kind, never as Other.
TEST_F(PeersTest, ChangesAreTypedByWhatTheBackendMustFollow) {
    // These controls are made before Show, so they get their peers when the form shows.
    auto* pages = Make<TPageControl>(*form, *form, "pages");
    for (const char* name : {"ts1", "ts2"}) {
        // Tab sheets are created unparented and joined through SetPageControl, not through Make
        // with a parent.
        auto* sheet = NewObject<TTabSheet>(form);
        sheet->SetName(name);
        sheet->SetPageControl(pages);
    }
    auto* combo = Make<TComboBox>(*form, *form, "combo");
    auto* list = Make<TListBox>(*form, *form, "list");
    auto* radio = Make<TRadioButton>(*form, *form, "radio");
    form->Show();

    struct TCase {
        const char* what;
        TWinControl* control;
        TPeerChange kind;
        std::function<void()> change;
    };
    // The cases run in order and some depend on earlier ones. Adding "one" gives the combo an item
    // 0 for SetStrings, and the list needs its item before SetItemIndex(0).
    const std::vector<TCase> cases = {
        {"check box click", chk, TPeerChange::Checked, [&] { Automation().Click(*chk); }},
        {"radio button", radio, TPeerChange::Checked, [&] { radio->SetChecked(true); }},
        {"page turned", pages, TPeerChange::ActivePage, [&] { pages->SetActivePageIndex(1); }},
        {"combo dropped", combo, TPeerChange::DropDown, [&] { combo->SetDroppedDown(true); }},
        {"combo items", combo, TPeerChange::Items, [&] { combo->Items()->Add("one"); }},
        {"combo item text", combo, TPeerChange::Items,
         [&] { combo->Items()->SetStrings(0, "uno"); }},
        {"list items", list, TPeerChange::Items, [&] { list->Items()->Add("one"); }},
        {"list selection", list, TPeerChange::Items, [&] { list->SetItemIndex(0); }},
        {"cursor", ed1, TPeerChange::Cursor, [&] { ed1->SetCursor(crHourGlass); }},
        {"bring to front", ed1, TPeerChange::ZOrder, [&] { ed1->BringToFront(); }},
        {"send to back", ed1, TPeerChange::ZOrder, [&] { ed1->SendToBack(); }},
        {"form to front", form, TPeerChange::ZOrder, [&] { form->BringToFront(); }},
        {"border style", form, TPeerChange::Border, [&] { form->SetBorderStyle(bsDialog); }},
        {"border icons", form, TPeerChange::Border,
         [&] { form->SetBorderIcons(TBorderIcons{biSystemMenu}); }},
    };
    // SCOPED_TRACE labels any failure inside the loop with the case's name.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = UpdatesOf(*c.control, c.kind);
        const int othersBefore = UpdatesOf(*c.control, TPeerChange::Other);
        c.change();
        // The check is "greater" rather than "plus one" because one change may send several
        // updates of its kind.
        EXPECT_GT(UpdatesOf(*c.control, c.kind), before);
        // The Other count must stay the same, so a change that is also reported untyped fails.
        EXPECT_EQ(UpdatesOf(*c.control, TPeerChange::Other), othersBefore);
    }
}

}  // namespace
}  // namespace kv::test
