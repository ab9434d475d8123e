/*
 * Exercises the standard controls (edits, memos, combo boxes, list boxes, buttons, check boxes,
 * radio buttons and labels) on the no-GUI backend. Each control is driven both as a user would
 * drive it, through Automation() typing, keys and clicks, and directly through its setters. Every
 * test starts from the shown form frmStd, which holds the edits edName and edNote and an event
 * log. Handlers write entries such as "edName.Change" into the log, and the tests compare them
 * with the expected sequences. This shows which user actions and which setters raise events.
 * ComboTest builds on the same setup with a three-item combo box whose OnChange and OnClick are
 * logged.
 */
#include <gtest/gtest.h>

#include "platform/ui/StdCtrls.h"
#include "platform/widgetset/nogui/NoGuiWidgetset.h"
#include "tests/platform/ui/TestControls.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

using Entries = std::vector<std::string>;

// A property set from text by name, as form descriptions set it.
void SetByName(TObject* object, const char* name, std::string_view value) {
    // Looks up the published property by name and sets it from its text form.
    // ItemIndexReadWhileLoading uses this to set an enum property from its identifier, such as
    // "csDropDownList".
    SetPropText(object, GetPropInfo(object, name), value);
}

class StdCtrlsTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmStd"));
        // The log is created with the form passed in. Watch and the handler setters below route
        // events into its entries list.
        log = NewObject<TEventLog>(form);
        edName = Make<TEdit>(*form, *form, "edName");
        edNote = Make<TEdit>(*form, *form, "edNote");
        // The form is shown in SetUp, so every control a test makes is put into a showing form.
        form->Show();
    }

    // Edit changes are logged as "<name>.Change".
    void WatchChange(TCustomEdit& edit) { edit.OnChange = TNotifyEvent(log, &TEventLog::Change); }

    TForm* form = nullptr;
    TEventLog* log = nullptr;
    TEdit* edName = nullptr;
    TEdit* edNote = nullptr;
};

// ---- edits

TEST_F(StdCtrlsTest, TypingEditsAtTheCaretAndRaisesOnChangeForEveryChange) {
    WatchChange(*edName);
    // "\b" is a backspace. "Smitj" is typed, the backspace removes the j, and the h gives "Smith":
    // seven edits in all.
    Automation().TypeText("frmStd.edName", "Smitj\bh");
    EXPECT_EQ(edName->Text(), "Smith");
    EXPECT_EQ(log->entries.size(), 7u) << "five letters, a backspace and a letter";
    // User typing sets Modified; the SetText call below clears it.
    EXPECT_TRUE(edName->Modified());
    // Home moves the caret to the start and Delete removes the S, so typing J gives "Jmith".
    Automation().PressKey(VK_HOME);
    Automation().PressKey(VK_DELETE);
    Automation().TypeText("J");
    EXPECT_EQ(edName->Text(), "Jmith");
    log->entries.clear();
    edName->SetText("Jones");
    EXPECT_EQ(log->entries, Entries{"edName.Change"}) << "the program's change raises it too";
    EXPECT_FALSE(edName->Modified());
    // Setting the same text again logs nothing, so one entry remains.
    edName->SetText("Jones");
    EXPECT_EQ(log->entries.size(), 1u) << "the same text is no change";
}

TEST_F(StdCtrlsTest, EnteringWithAutoSelectMakesTypingReplaceTheText) {
    edName->SetText("old");
    edNote->SetText("keep");
    // edName keeps the default AutoSelect. edNote has it turned off, so typing into edNote inserts
    // at the caret.
    edNote->SetAutoSelect(false);
    Automation().TypeText("frmStd.edNote", "x");
    // Entering edName selects "old", so the typed "new" replaces it.
    Automation().TypeText("frmStd.edName", "new");
    EXPECT_EQ(edName->Text(), "new");
    EXPECT_EQ(edNote->Text(), "xkeep") << "without AutoSelect the caret stays at the start";
}

TEST_F(StdCtrlsTest, MaxLengthCountsDoubleByteCharactersTwice) {
    edName->SetMaxLength(5);
    // MaxLength counts double-byte characters as two. a and b make 2 and 张 makes 4. 三 would make 6
    // and is dropped, c makes 5, and d would make 6 and is dropped.
    Automation().TypeText("frmStd.edName", "ab张三cd");
    EXPECT_EQ(edName->Text(), "ab张c") << "a, b, 张 fill 4 of 5; 三 needs 2, c fits";
    // The limit applies only to typing. SetText stores the full 16 characters.
    edName->SetText("longer than five");
    EXPECT_EQ(edName->Text(), "longer than five") << "the program is not limited";
}

TEST_F(StdCtrlsTest, CharCaseReadOnlyAndSelectionRules) {
    edName->SetCharCase(ecUpperCase);
    Automation().TypeText("frmStd.edName", "ab1");
    EXPECT_EQ(edName->Text(), "AB1");
    // SelStart 1 with SelLength 1 selects the "B" in "AB1".
    edName->SetSelStart(1);
    edName->SetSelLength(1);
    EXPECT_EQ(edName->SelText(), "B");
    // Replaced selection text is also converted to upper case: "xy" becomes "XY", giving "AXY1".
    edName->SetSelText("xy");
    EXPECT_EQ(edName->Text(), "AXY1") << "the selection is replaced, converted";
    edName->SetReadOnly(true);
    // In read-only mode, both the typed letters and the backspace leave the text unchanged.
    Automation().TypeText("zz\b");
    EXPECT_EQ(edName->Text(), "AXY1");
}

TEST_F(StdCtrlsTest, AutoSizeFollowsTheFontHeight) {
    // The height is the font's line height plus 8. The same rule gives 30 for a font of height
    // -20, so that font's line is 22.
    EXPECT_EQ(edName->Height(), 21) << "the default font's line plus 8";
    edName->Font()->SetHeight(-20);
    EXPECT_EQ(edName->Height(), 30);
    // With AutoSize off, the height set by hand stays even when the font shrinks.
    edName->SetAutoSize(false);
    edName->SetHeight(40);
    edName->Font()->SetHeight(-11);
    EXPECT_EQ(edName->Height(), 40);
}

// ---- memos

TEST_F(StdCtrlsTest, MemoKeepsEnterForNewLinesAndReportsTheCaretLine) {
    auto* memo = Make<TMemo>(*form, *form, "mmNote");
    auto* ok = Make<TButton>(*form, *form, "btnOk");
    // btnOk is the default button, so it would be clicked if the memo did not keep Enter for
    // itself.
    ok->SetDefault(true);
    log->Watch(*ok);
    // A typed "\n" acts as Enter and is stored as a CR LF pair.
    Automation().TypeText("frmStd.mmNote", "one\ntwo\nthree");
    EXPECT_EQ(memo->Text(), "one\r\ntwo\r\nthree");
    EXPECT_TRUE(log->entries.empty()) << "Enter stays in the memo";
    EXPECT_EQ(memo->CaretPos(), Point(5, 2));
    EXPECT_EQ(memo->LineFromChar(memo->SelStart()), 2);
    // Up moves to "two", which has only 3 characters, so column 5 is clamped to 3.
    Automation().PressKey(VK_UP);
    EXPECT_EQ(memo->CaretPos(), Point(3, 1)) << "the column is kept within the shorter line";
    // Backspace at column 3 of "two" removes the o.
    Automation().PressKey(VK_BACK);
    EXPECT_EQ(memo->Lines()->Strings(1), "tw");
    memo->SetWantReturns(false);
    // With WantReturns off, Enter reaches the form and clicks the default button.
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(log->entries, Entries{"btnOk.Click"}) << "without WantReturns Enter goes to the form";
}

TEST_F(StdCtrlsTest, MemoLinesReadAndWriteTheText) {
    auto* memo = Make<TMemo>(*form, *form, "mmNote");
    TStrings& lines = *memo->Lines();
    EXPECT_EQ(lines.Count(), 0);
    lines.Add("a");
    lines.Add("b");
    // Each line added to an empty memo is followed by a CR LF, so the text ends with a break.
    EXPECT_EQ(memo->Text(), "a\r\nb\r\n");
    EXPECT_EQ(lines.Count(), 2) << "the empty line after the last break does not count";
    // Insert gives a,x,b; SetStrings gives A,x,b; Delete(2) leaves A,x.
    lines.Insert(1, "x");
    lines.SetStrings(0, "A");
    lines.Delete(2);
    EXPECT_EQ(memo->Text(), "A\r\nx\r\n");
    // SetText converts "\n" to CR LF and adds no break after the last line.
    lines.SetText("p\nq");
    EXPECT_EQ(memo->Text(), "p\r\nq");
    // Because q had no break after it, one is added before r, and r itself gets none.
    lines.Add("r");
    EXPECT_EQ(memo->Text(), "p\r\nq\r\nr") << "past a last line without a break";
    // Index 5 lies past the three lines p, q and r.
    EXPECT_THROW(lines.Delete(5), EStringListError);
    TStringList copy;
    // The lines are copied into a separate list, which gives the same comma text.
    copy.Assign(&lines);
    EXPECT_EQ(copy.CommaText(), "p,q,r");
}

// ---- combo boxes

class ComboTest : public StdCtrlsTest {
protected:
    void SetUp() override {
        StdCtrlsTest::SetUp();
        combo = Make<TComboBox>(*form, *form, "cboKind");
        // The items are Repair at 0, Service at 1 and Sale at 2.
        combo->Items()->SetCommaText("Repair,Service,Sale");
        combo->OnChange = TNotifyEvent(log, &TEventLog::Change);
        combo->OnClick = TNotifyEvent(log, &TEventLog::ClickEvent);
    }
    TComboBox* combo = nullptr;
};

TEST_F(ComboTest, AUserPickRaisesClickThenChangeUnlessOnSelectIsSet) {
    // A user pick logs Click and then Change.
    Automation().Select("frmStd.cboKind", "Service");
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), "Service");
    EXPECT_EQ(log->entries, (Entries{"cboKind.Click", "cboKind.Change"}));
    log->entries.clear();
    // Here the DblClick entry stands for OnSelect. Once OnSelect is set, the user pick raises it
    // in place of Change.
    combo->OnSelect = TNotifyEvent(log, &TEventLog::DblClickEvent);  // any logging handler
    // Down moves the selection from Service to Sale.
    Automation().PressKey(VK_DOWN);
    EXPECT_EQ(combo->Text(), "Sale");
    EXPECT_EQ(log->entries, (Entries{"cboKind.Click", "cboKind.DblClick"}));
    log->entries.clear();
    // The program's SetItemIndex and SetText calls log nothing.
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), "Repair");
    combo->SetText("Sale");
    EXPECT_TRUE(log->entries.empty()) << "the program's changes raise nothing";
    EXPECT_EQ(combo->ItemIndex(), 2) << "a text that equals an item selects it";
}

TEST_F(ComboTest, TypingInADropDownComboEditsTheTextAndFindsTheItem) {
    // Selecting Repair first means entering the combo selects its whole text, so the typed "sale"
    // replaces it.
    combo->SetItemIndex(0);
    Automation().TypeText("frmStd.cboKind", "sale");
    EXPECT_EQ(combo->Text(), "sale") << "entering selected the text, typing replaced it";
    EXPECT_EQ(combo->ItemIndex(), 2) << "letter case ignored";
    // "sales" matches no item, so the index becomes -1.
    Automation().TypeText("s");
    EXPECT_EQ(combo->ItemIndex(), -1);
    // s, a, l, e and s each raise one Change.
    EXPECT_EQ(log->entries.size(), 5u) << "one change per character";
}

TEST_F(ComboTest, ListStylesShowOnlyItems) {
    combo->SetStyle(csDropDownList);
    // In the list style, text that matches no item clears both the index and the text.
    combo->SetText("Nothing");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    // "ser" matches Service by prefix.
    combo->SetText("ser");
    EXPECT_EQ(combo->Text(), "Service") << "the first item that starts with the text";
    // Repair is the only item starting with r, so the keystroke moves from Service to Repair.
    Automation().TypeText("frmStd.cboKind", "r");
    EXPECT_EQ(combo->Text(), "Repair") << "a letter picks the next item starting with it";
    // Only the keystroke is logged: Click then Change. The two SetText calls added nothing.
    EXPECT_EQ(log->entries, (Entries{"cboKind.Click", "cboKind.Change"}));
}

TEST_F(ComboTest, TheSelectionFollowsItsItem) {
    combo->SetItemIndex(1);
    // Inserting at 0 moves the selected Service from 1 to 2; deleting item 0 moves it back to 1.
    combo->Items()->Insert(0, "Check");
    EXPECT_EQ(combo->ItemIndex(), 2);
    combo->Items()->Delete(0);
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetSorted(true);
    EXPECT_EQ(combo->Items()->CommaText(), "Repair,Sale,Service");
    EXPECT_EQ(combo->ItemIndex(), 2) << "Service moved to the end";
    // In the sorted list, Audit goes to index 0 and Service moves to index 3.
    EXPECT_EQ(combo->Items()->Add("Audit"), 0) << "a sorted list adds in order";
    // Deleting the selected item clears the selection.
    combo->Items()->Delete(3);
    EXPECT_EQ(combo->ItemIndex(), -1);
    // Only three items remain, so index 7 is out of range and leaves -1.
    combo->SetItemIndex(7);
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(ComboTest, ItemIndexReadWhileLoadingWaitsForTheItems) {
    auto* loaded = NewObject<TComboBox>(form);
    // While csLoading is set, the ItemIndex of 1 is set before any item exists. Loaded then
    // applies it, giving "b".
    loaded->IncludeState(csLoading);
    SetByName(loaded, "Style", "csDropDownList");
    SetOrdProp(loaded, "ItemIndex", 1);
    loaded->Items()->SetCommaText("a,b");
    loaded->Loaded();
    EXPECT_EQ(loaded->Text(), "b");
}

TEST_F(ComboTest, DropDownEventsAndEnterClosingTheList) {
    // The Enter and Exit loggers stand in for OnDropDown and OnCloseUp, so "Enter" and "Exit"
    // entries mean drop-down and close-up.
    combo->OnDropDown = TNotifyEvent(log, &TEventLog::Enter);
    combo->OnCloseUp = TNotifyEvent(log, &TEventLog::Exit);
    auto* ok = Make<TButton>(*form, *form, "btnOk");
    ok->SetDefault(true);
    ok->OnClick = TNotifyEvent(log, &TEventLog::ClickEvent);
    // F4 opens the list.
    Automation().PressKey("frmStd.cboKind", VK_F4);
    EXPECT_TRUE(combo->DroppedDown());
    Automation().PressKey(VK_RETURN);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(log->entries, (Entries{"cboKind.Enter", "cboKind.Exit"}))
        << "Enter closed the list and did not press the default button";
}

// ---- list boxes

TEST_F(StdCtrlsTest, ListBoxSelectionByUserAndProgram) {
    auto* list = Make<TListBox>(*form, *form, "lstUsers");
    list->Items()->SetCommaText("ann,bob,cid");
    log->Watch(*list);
    // Picking bob focuses the list (Enter) and logs a Click. Down then moves to cid and logs a
    // second Click.
    Automation().Select("frmStd.lstUsers", "bob");
    Automation().PressKey(VK_DOWN);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_TRUE(list->Selected(2));
    EXPECT_FALSE(list->Selected(1));
    EXPECT_EQ(log->entries, (Entries{"lstUsers.Enter", "lstUsers.Click", "lstUsers.Click"}));
    list->SetMultiSelect(true);
    // cid stays selected, and adding ann makes two.
    list->SetSelected(0, true);
    EXPECT_EQ(list->SelCount(), 2);
    // Deleting ann leaves cid as the only selected item and moves it from index 2 to 1.
    list->Items()->Delete(0);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_EQ(list->ItemIndex(), 1) << "cid moved up";
    EXPECT_THROW(list->Selected(5), EListError);
}

// ---- buttons

TEST_F(StdCtrlsTest, ButtonsSetTheModalResultAndAnswerEnterAndEsc) {
    auto* ok = Make<TButton>(*form, *form, "btnOk");
    auto* cancel = Make<TButton>(*form, *form, "btnCancel");
    // The default button answers Enter and the cancel button answers Esc. Each puts its own
    // ModalResult on the form.
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    log->Watch(*ok);
    log->Watch(*cancel);
    // Focus goes to an edit, so Enter falls through to the default button.
    edName->SetFocus();
    log->entries.clear();
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(form->ModalResult(), mrOk);
    Automation().PressKey(VK_ESCAPE);
    EXPECT_EQ(form->ModalResult(), mrCancel);
    // A focused button takes Enter itself, ahead of the default button.
    cancel->SetFocus();
    log->entries.clear();
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(log->entries, Entries{"btnCancel.Click"}) << "Enter clicks the focused button";
    log->entries.clear();
    Automation().PressKey(VK_SPACE);
    EXPECT_EQ(log->entries, Entries{"btnCancel.Click"});
    form->SetModalResult(mrNone);
}

TEST_F(StdCtrlsTest, ModalFormEndsWithTheButtonsResult) {
    auto* dialog = MakeForm("frmAsk");
    auto* ok = Make<TButton>(*dialog, *dialog, "btnOk");
    ok->SetModalResult(mrOk);
    // The callback runs inside the dialog's modal loop. Clicking btnOk gives the form that
    // button's ModalResult, and ShowModal returns it.
    Automation().AnswerModal("frmAsk", [](TCustomForm&) { Automation().Click("frmAsk.btnOk"); });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
    dialog->Free();
}

// ---- check boxes and radio buttons

TEST_F(StdCtrlsTest, CheckBoxRaisesOnClickForEveryStateChange) {
    auto* check = Make<TCheckBox>(*form, *form, "chkVip");
    log->Watch(*check);
    // Checking through Automation focuses the box (Enter) and then clicks it.
    Automation().Check("frmStd.chkVip", true);
    EXPECT_TRUE(check->Checked());
    check->SetChecked(false);
    // The second SetChecked(false) changes nothing and logs nothing.
    check->SetChecked(false);
    EXPECT_EQ(log->entries, (Entries{"chkVip.Enter", "chkVip.Click", "chkVip.Click"}))
        << "the program's change clicks too; no change, no click";
    log->entries.clear();
    // While ClicksDisabled is set, SetChecked logs no Click.
    check->SetClicksDisabled(true);
    check->SetChecked(true);
    check->SetClicksDisabled(false);
    EXPECT_TRUE(log->entries.empty());
    check->SetAllowGrayed(true);
    // The box starts checked after the SetChecked(true) above, so clicks cycle through grayed,
    // unchecked and then checked again.
    const TCheckBoxState expected[] = {cbGrayed, cbUnchecked, cbChecked};
    for (TCheckBoxState state : expected) {
        Automation().Click(*check);
        EXPECT_EQ(check->State(), state);
    }
    EXPECT_EQ(GetPropInfo(check, "Alignment")->PropType()->Name(), "TLeftRight");
}

TEST_F(StdCtrlsTest, RadioButtonsAreExclusiveAmongTheirSiblings) {
    auto* group = Make<TGroupBox>(*form, *form, "gbWhen");
    auto* now = Make<TRadioButton>(*form, *group, "rdoNow");
    auto* later = Make<TRadioButton>(*form, *group, "rdoLater");
    auto* queue = Make<TRadioButton>(*form, *group, "rdoQueue");
    // rdoOther sits directly on the form, outside the group box.
    auto* elsewhere = Make<TRadioButton>(*form, *form, "rdoOther");
    elsewhere->SetChecked(true);
    log->Watch(*later);
    now->SetChecked(true);
    // The click on rdoLater is logged as Enter and Click.
    Automation().Click("frmStd.gbWhen.rdoLater");
    EXPECT_FALSE(now->Checked());
    EXPECT_TRUE(later->Checked());
    EXPECT_FALSE(queue->Checked());
    EXPECT_TRUE(elsewhere->Checked()) << "another parent, another group";
    // Only the checked button in the group is a tab stop.
    EXPECT_TRUE(later->TabStop());
    EXPECT_FALSE(now->TabStop()) << "the checked button is the group's tab stop";
    // Clicking the already checked button adds no entry, so the log still holds only the first
    // click's two entries.
    Automation().Click(*later);
    EXPECT_EQ(log->entries, (Entries{"rdoLater.Enter", "rdoLater.Click"}))
        << "a click focuses the button; a checked button stays checked";
    // Checking rdoQueue unchecks rdoLater.
    Automation().Check(*queue, true);
    EXPECT_FALSE(later->Checked());
}

// ---- labels

TEST_F(StdCtrlsTest, LabelsSizeToTheirTextWithoutAcceleratorMarks) {
    auto* label = Make<TLabel>(*form, *form, "lblName");
    // A single & marks an accelerator and is not displayed.
    label->SetCaption("&Name");
    EXPECT_EQ(label->DisplayText(), "Name");
    EXPECT_EQ(label->Width(), 24) << "four ASCII characters of 6 pixels";
    EXPECT_EQ(label->Height(), 13);
    label->SetCaption("客户&&号");
    EXPECT_EQ(label->DisplayText(), "客户&号");
    // The width is 11 for each of the two wide characters, 6 for the &, and 11 for 号.
    EXPECT_EQ(label->Width(), 11 + 11 + 6 + 11);
    label->SetAlignment(taRightJustify);
    // Left is set to 100 while the width is still 39, so the right edge is at 139. "ab" is 12
    // wide, so Left moves to 127.
    label->SetLeft(100);
    label->SetCaption("ab");
    EXPECT_EQ(label->Left() + label->Width(), 139) << "the right edge stays";
    label->SetCaption("");
    EXPECT_EQ(label->Height(), 13) << "an empty label keeps one line";
    // With AutoSize off, the width stays at 6, the value the empty caption left.
    label->SetAutoSize(false);
    label->SetCaption("a much longer caption");
    EXPECT_EQ(label->Width(), 6);
}

TEST_F(StdCtrlsTest, LabelPaintRecordsItsText) {
    auto* label = Make<TLabel>(*form, *form, "lblName");
    label->SetCaption("A&B\nC");
    // PaintTo records its drawing operations on the label's canvas instead of producing pixels.
    label->PaintTo(*label->Canvas());
    const auto& records = label->Canvas()->Records();
    // There are four records. Record 0 is not checked here; then come the first line without its
    // &, the accelerator underline, and the second line one line height (13) lower.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[1].Text, "AB");
    EXPECT_EQ(records[2].Kind, TCanvasRecord::TKind::Line) << "the accelerator's underline";
    EXPECT_EQ(records[3].Text, "C");
    EXPECT_EQ(records[3].Rect.Top, 13);
}

// ---- published members

TEST_F(StdCtrlsTest, PublishedPropertiesCarryTheTypeNamesFormsWalk) {
    auto* combo = Make<TComboBox>(*form, *form, "cbo");
    auto* list = Make<TListBox>(*form, *form, "lst");
    auto* memo = Make<TMemo>(*form, *form, "mm");
    struct Case {
        TObject* object;
        const char* property;
        const char* type;
    };
    const Case cases[] = {
        {combo, "Items", "TStrings"},
        {combo, "Style", "TComboBoxStyle"},
        {list, "Items", "TStrings"},
        {list, "Style", "TListBoxStyle"},
        {memo, "Lines", "TStrings"},
        {edName, "Font", "TFont"},
        {edName, "Color", "TColor"},
        {edName, "ImeName", "String"},
        {edName, "BorderStyle", "TBorderStyle"},
    };
    for (const Case& c : cases) {
        const TPropInfo* info = GetPropInfo(c.object, c.property);
        // ASSERT stops this iteration when the property is missing, so PropType is never read
        // through null.
        ASSERT_NE(info, nullptr) << c.property;
        EXPECT_EQ(info->PropType()->Name(), c.type) << c.property;
    }
    EXPECT_EQ(GetPropInfo(edName, "Caption"), nullptr) << "an edit publishes Text only";
    EXPECT_EQ(GetPropInfo(edName, "Lines"), nullptr);
    // The owner-drawn fixed style also counts as a list style.
    SetByName(combo, "Style", "csOwnerDrawFixed");
    EXPECT_TRUE(combo->IsListStyle());
    SetByName(edName, "Text", "by name");
    EXPECT_EQ(edName->Text(), "by name");
    // The class is registered by name, so FindClass returns the same class object as StaticClass.
    EXPECT_EQ(FindClass("TComboBox"), TComboBox::StaticClass());
}

}  // namespace
}  // namespace kv::test
