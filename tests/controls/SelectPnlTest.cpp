// The selection panel: its parts and initial properties, the arrangement of every style to the
// pixel, the size swap (not while loading), the setters, the lookup, delete and clear buttons,
// the forwarding of the parts' events, the enabled state, the focus and the paint.
//
// Text measures of the headless widgetset: the default font is 11 pixels high, a Chinese
// character 11 wide, a line 13 high. So the panel's caption line is 13 high, "起" and "止" are
// 11 x 13 labels and the box caption "区间选择" is 44 wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/TypInfo.h"
#include "platform/ui/FormReader.h"
#include "platform/ui/RecordingDevice.h"
#include "src/controls/SelectPnl.h"
#include "src/controls/SelectPnlParts.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// A form that records the lookup requests it gets and where the focus was at that moment.
class TPanelTestForm : public TForm {
    KV_CLASS(TPanelTestForm, TForm)
public:
    // The name matches the "object frmPanelTest" line of the description that the loading test
    // reads into this form.
    explicit TPanelTestForm(TComponent* owner) : TForm(owner, true) {
        SetName("frmPanelTest");
        SetBounds(0, 0, 500, 300);
    }
    void WndProc(TMessage& message) override {
        // A lookup request carries its target control in LParam. The form records that control and
        // the control active at that moment, then returns without calling TForm::WndProc, so no
        // default handling runs. Every other message goes on to TForm.
        if (message.Msg == WM_F2OPEN) {
            lookups.push_back(reinterpret_cast<TControl*>(message.LParam));
            focusAtLookup.push_back(ActiveControl());
            EXPECT_EQ(message.WParam, 0u);
            return;
        }
        TForm::WndProc(message);
    }
    // Parallel lists with one entry per WM_F2OPEN, in arrival order; the lookup test compares both
    // with the same expected controls.
    std::vector<TControl*> lookups;
    std::vector<TControl*> focusAtLookup;
};

// Records the panel's events as text.
class TPanelLog : public TComponent {
    KV_CLASS(TPanelLog, TComponent)
public:
    TPanelLog() : TComponent(nullptr) {}
    // The sender's component name, or "?" for a sender that is not a component, so each entry
    // shows whether a part or the panel itself raised the event.
    static std::string NameOf(TObject* sender) {
        auto* component = dynamic_cast<TComponent*>(sender);
        return component != nullptr ? component->Name() : "?";
    }
    void Add(const std::string& entry) { entries.push_back(entry); }
    void Click(TObject* s) { Add("Click " + NameOf(s)); }
    void DblClick(TObject* s) { Add("DblClick " + NameOf(s)); }
    // Coordinates are logged exactly as received, so the forwarding test can see their translation
    // into the panel's own coordinates.
    void MouseDown(TObject* s, TMouseButton, TShiftState, int x, int y) {
        Add("MouseDown " + NameOf(s) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(TObject* s, TMouseButton, TShiftState, int x, int y) {
        Add("MouseUp " + NameOf(s) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseMove(TObject* s, TShiftState, int x, int y) {
        Add("MouseMove " + NameOf(s) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void KeyDown(TObject* s, Word& key, TShiftState) {
        Add("KeyDown " + NameOf(s) + " " + std::to_string(key));
    }
    void KeyUp(TObject* s, Word& key, TShiftState) {
        Add("KeyUp " + NameOf(s) + " " + std::to_string(key));
    }
    void KeyPress(TObject* s, char& key) { Add("KeyPress " + NameOf(s) + " " + key); }
    void OpenWin(TSelectPanel* panel, TWinControl* control) {
        Add("OpenWin " + panel->Name() + " " + control->Name());
    }
    void Clear(TObject* s) { Add("Clear " + NameOf(s)); }
    // The answer comes from acceptDelete, letting a test refuse the deletion and check that no row
    // goes.
    void Delete(TObject* s, bool& accept) {
        Add("Delete " + NameOf(s));
        accept = acceptDelete;
    }
    void TypeClick(TObject* s) { Add("Type " + NameOf(s)); }
    // Styles are logged as their numbers: sp_Range shows as 0, sp_Discrete as 1 and sp_UserChoice
    // as 2. The proposed style is logged before any redirect, so a redirected change still logs
    // its first target. A redirect of 0 or more overwrites next.
    void Changing(TObject*, TSelectStyle now, TSelectStyle& next, bool& accept) {
        Add("Changing " + std::to_string(now) + ">" + std::to_string(next));
        accept = acceptStyle;
        if (redirect >= 0) next = static_cast<TSelectStyle>(redirect);
    }
    void Changed(TObject*, TSelectStyle old, TSelectStyle next) {
        Add("Changed " + std::to_string(old) + ">" + std::to_string(next));
    }
    void ItemSelect(TObject* s, TListItem* item, int index, bool selected) {
        Add("Select " + NameOf(s) + " " + item->Caption() + " " + std::to_string(index) + " " +
            (selected ? "on" : "off"));
    }
    void ItemChange(TObject* s, TListItem*, TItemChange) { Add("ItemChange " + NameOf(s)); }
    // The range as the exit handler sees it.
    void Exit(TObject* s) {
        // The sender is taken to be the panel; the entry joins both edits' texts with "-", so
        // "A-B" means begin A and final B at the moment OnExit fires.
        auto* panel = dynamic_cast<TSelectPanel*>(s);
        Add("Exit " + NameOf(s) + " " + panel->BeginEdit()->Text() + "-" +
            panel->FinalEdit()->Text());
    }

    std::vector<std::string> entries;
    // The defaults accept every deletion and style change and leave the style unredirected (-1).
    bool acceptDelete = true;
    bool acceptStyle = true;
    int redirect = -1;
};

}  // namespace

KV_PUBLISHED(TPanelTestForm) {}
KV_PUBLISHED(TPanelLog) {}

namespace {

class SelectPnlTest : public UiTest {
protected:
    // Each test gets a shown form owned by the application and a panel named sp01, owned and
    // parented by that form. That name is the one log entries show when the panel itself is the
    // sender.
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(NewObject<TPanelTestForm>(&Application()));
        panel = NewObject<TSelectPanel>(form);
        panel->SetName("sp01");
        panel->SetCaption("选择维修部门");
        panel->SetParent(form);
        form->Show();
    }
    template <class T = TControl>
    T* Part(const char* name) const {
        return dynamic_cast<T*>(panel->FindComponent(name));
    }
    // Dereferences Part's result, so the name must be one of the panel's parts.
    TRect BoundsOf(const char* name) const { return Part(name)->BoundsRect(); }
    void AddRows(std::initializer_list<const char*> captions) {
        for (const char* caption : captions)
            panel->Items()->Add()->SetCaption(caption);
    }

    TPanelTestForm* form = nullptr;
    TSelectPanel* panel = nullptr;
    TPanelLog log;
};

// ---- creation

TEST_F(SelectPnlTest, CreationMakesEveryPartWithItsSettings) {
    // A new panel starts in the range style at 353 x 45, the size the horizontal arrangement cases
    // start from.
    EXPECT_EQ(panel->Width(), 353);
    EXPECT_EQ(panel->Height(), 45);
    // Each part is paired with the name of its parent: the range parts sit in RangePanel, the list
    // parts in ListPanel, and the three frames in the panel. The panel owns all of them.
    const std::pair<const char*, const char*> parts[] = {
        {"ChoiceBox", "sp01"},          {"RangePanel", "sp01"},        {"BeginLabel", "RangePanel"},
        {"BeginEdit", "RangePanel"},    {"BeginButton", "RangePanel"}, {"FinalLabel", "RangePanel"},
        {"FinalEdit", "RangePanel"},    {"FinalButton", "RangePanel"}, {"ListPanel", "sp01"},
        {"OpenWinButton", "ListPanel"}, {"DeleteButton", "ListPanel"}, {"ClearButton", "ListPanel"},
        {"ListView", "ListPanel"}};
    for (const auto& [name, parent] : parts) {
        TControl* part = Part(name);
        ASSERT_NE(part, nullptr) << name;
        EXPECT_EQ(part->Owner(), panel) << name;
        EXPECT_EQ(part->Parent()->Name(), parent) << name;
    }
    EXPECT_EQ(panel->ChoiceBox()->ClassName(), "TQuilCheckBox");
    EXPECT_TRUE(panel->ChoiceBox()->InheritsFrom("TBitCheckBox"));
    EXPECT_EQ(panel->ChoiceBox()->Caption(), "区间选择");
    EXPECT_EQ(panel->BeginEdit()->ClassName(), "TQuilMaskEdit");
    EXPECT_EQ(panel->ListView()->ClassName(), "TQuilListView");
    // Both frames draw no bevel and carry a one-blank caption.
    for (TPanel* frame : {panel->RangePanel(), panel->ListPanel()}) {
        EXPECT_EQ(frame->BevelInner(), bvNone);
        EXPECT_EQ(frame->BevelOuter(), bvNone);
        EXPECT_EQ(frame->Caption(), " ");
    }
    EXPECT_EQ(panel->BeginEdit()->Height(), 24);
    EXPECT_EQ(panel->FinalEdit()->Height(), 24);
    EXPECT_EQ(panel->BeginEdit()->Text(), "");
    EXPECT_FALSE(panel->BeginEdit()->ChangeLocked());
    for (TF2Button* button : {panel->BeginButton(), panel->FinalButton(), panel->OpenWinButton()}) {
        EXPECT_TRUE(button->Flat());
        EXPECT_EQ(button->GlyphIndex(), 8);
        EXPECT_EQ(button->NumGlyphs(), 1);
        EXPECT_EQ(button->Width(), 23);
        EXPECT_EQ(button->Height(), 23);
    }
    EXPECT_TRUE(panel->BeginButton()->AutoAlign());
    EXPECT_FALSE(panel->OpenWinButton()->AutoAlign());
    // The delete button uses one glyph at 47, the clear button two glyphs starting at 4.
    EXPECT_EQ(panel->DeleteButton()->GlyphIndex(), 47);
    EXPECT_EQ(panel->DeleteButton()->NumGlyphs(), 1);
    EXPECT_EQ(panel->ClearButton()->GlyphIndex(), 4);
    EXPECT_EQ(panel->ClearButton()->NumGlyphs(), 2);
    TQuilListView* list = panel->ListView();
    EXPECT_EQ(list->Cursor(), crHandPoint);
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_TRUE(list->RowSelect());
    EXPECT_FALSE(list->ShowColumnHeaders());
    EXPECT_EQ(list->ViewStyle(), vsReport);
    EXPECT_TRUE(list->ReadOnly());
    EXPECT_FALSE(list->HideSelection());
    EXPECT_EQ(list->SortType(), stNone);
    // the range style shows the range parts only
    EXPECT_FALSE(panel->ChoiceBox()->Visible());
    EXPECT_TRUE(panel->RangePanel()->Visible());
    EXPECT_FALSE(panel->ListPanel()->Visible());
    EXPECT_TRUE(panel->IsRangeInput());
}

TEST_F(SelectPnlTest, PublishedPropertiesStartWithTheirInitialValues) {
    // Read through the published-property table by name: booleans come back as 0 or 1,
    // enumerations as their ordinal. OtherWidth and OtherHeight, 200 x 105, are the size the panel
    // swaps to when it leaves the horizontal range.
    const std::pair<const char*, long long> ordinals[] = {
        {"AutoChangeDateSite", 1},   {"ColumnsAutoSize", 1},    {"CanOpenWin", 1},
        {"CheckDuplicate", cd_None}, {"DateType", dt_NoneCare}, {"GlyphIndex", 8},
        {"HideSelection", 0},        {"OtherHeight", 105},      {"OtherWidth", 200},
        {"ShowColumnHeader", 0},     {"SortListBox", 0},        {"Style", sp_Range},
        {"UseDiscard", 0},           {"UserChoice", 1},         {"UseVertical", 0},
        {"ValueType", vt_String}};
    for (const auto& [name, value] : ordinals)
        EXPECT_EQ(GetOrdProp(panel, name), value) << name;
    EXPECT_EQ(GetStrProp(panel, "DateSign"), "/");
    EXPECT_EQ(GetStrProp(panel, "Discard"), "");
    EXPECT_EQ(GetStrProp(panel, "EditMask"), "");
    EXPECT_EQ(GetStrProp(panel, "HintWord"), "区间选择");
    // Two entries each: entry 0 labels the horizontal arrangement, entry 1 the vertical one. Text
    // joins entries with CRLF.
    EXPECT_EQ(panel->BeginWords()->Text(), "起\r\n起\r\n");
    EXPECT_EQ(panel->FinalWords()->Text(), "止\r\n止\r\n");
    EXPECT_EQ(panel->ColumnCaptions()->Count(), 0);
    EXPECT_EQ(panel->EmptyMaskText(), "");
    EXPECT_EQ(panel->SortColumn(), 0);
    EXPECT_TRUE(panel->SortAscending());
    // the default hints, each on its part
    const std::pair<const char*, const char*> hints[] = {
        {"ChoiceBox", "用户自定输入方式"},        {"BeginEdit", "区间选择-起始信息"},
        {"BeginButton", "区间选择-起始信息开窗"}, {"FinalEdit", "区间选择-截止信息"},
        {"FinalButton", "区间选择-截止信息开窗"}, {"ListView", "多选-己选择的信息"},
        {"OpenWinButton", "多选-信息开窗"},       {"DeleteButton", "多选-删除一笔信息"},
        {"ClearButton", "多选-删除己选信息"}};
    // ChildHints holds nine strings in the order of hints[], and string i is the hint of the part
    // named in row i.
    ASSERT_EQ(panel->ChildHints()->Count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(panel->ChildHints()->Strings(i), hints[i].second);
        EXPECT_EQ(Part(hints[i].first)->Hint(), hints[i].second);
    }
    for (const char* event :
         {"OnOpenWinClick", "OnClearClick", "OnDeleteClick", "OnTypeClick", "OnStyleChanging",
          "OnStyleChange", "OnExit", "OnItemSelect", "OnItemChange", "OnItemChanging", "OnKeyDown",
          "OnKeyUp", "OnKeyPress"})
        EXPECT_TRUE(IsPublishedProp(panel, event)) << event;
}

// The panel made while the form's ShowHint is false gives its edit no hint display. One made after
// the form's ShowHint is set gives its edit and list ShowHint true.
TEST_F(SelectPnlTest, PartsTakeThePanelsShowHintAtCreation) {
    auto* other = NewObject<TSelectPanel>(form);
    EXPECT_FALSE(other->BeginEdit()->ShowHint());
    form->SetShowHint(true);
    auto* hinted = NewObject<TSelectPanel>(form);
    hinted->SetParent(form);
    EXPECT_TRUE(hinted->BeginEdit()->ShowHint());
    EXPECT_TRUE(hinted->ListView()->ShowHint());
}

// ---- arrangement

struct TArrangeCase {
    const char* name;
    TSelectStyle style;
    bool vertical;
    bool canOpenWin;
    // Expected bounds by part name, relative to each part's parent; parts left out of a row go
    // unchecked.
    std::vector<std::pair<const char*, TRect>> parts;
};

// Each case starts from a new range panel of 353 x 45 with the caption "选择维修部门".
const TArrangeCase kArrangeCases[] = {
    {"range horizontal",
     sp_Range,
     false,
     true,
     {{"RangePanel", Bounds(2, 16, 348, 26)},
      {"ListPanel", Bounds(2, 16, 348, 26)},
      {"BeginLabel", Bounds(2, 1, 11, 13)},
      {"BeginEdit", Bounds(14, 1, 134, 24)},
      {"BeginButton", Bounds(150, 1, 23, 23)},
      {"FinalLabel", Bounds(175, 1, 11, 13)},
      {"FinalEdit", Bounds(188, 1, 134, 24)},
      {"FinalButton", Bounds(324, 1, 23, 23)}}},
    {"range horizontal without lookup",
     sp_Range,
     false,
     false,
     {{"BeginLabel", Bounds(2, 1, 11, 13)},
      {"BeginEdit", Bounds(14, 1, 159, 24)},
      {"FinalLabel", Bounds(177, 1, 11, 13)},
      {"FinalEdit", Bounds(190, 1, 159, 24)}}},
    // UseVertical swaps the panel to 200 x 105
    {"range vertical",
     sp_Range,
     true,
     true,
     {{"RangePanel", Bounds(2, 16, 195, 86)},
      {"BeginLabel", Bounds(2, 12, 11, 13)},
      {"BeginEdit", Bounds(15, 12, 155, 24)},
      {"BeginButton", Bounds(171, 12, 23, 23)},
      {"FinalLabel", Bounds(2, 48, 11, 13)},
      {"FinalEdit", Bounds(15, 48, 155, 24)},
      {"FinalButton", Bounds(171, 48, 23, 23)}}},
    {"range vertical without lookup",
     sp_Range,
     true,
     false,
     {{"BeginEdit", Bounds(15, 12, 180, 24)}, {"FinalEdit", Bounds(15, 48, 180, 24)}}},
    // the list styles swap the panel to 200 x 105
    {"discrete",
     sp_Discrete,
     false,
     true,
     {{"ListPanel", Bounds(2, 16, 195, 86)},
      {"RangePanel", Bounds(2, 16, 195, 86)},
      {"ListView", Bounds(0, 0, 169, 86)},
      {"OpenWinButton", Bounds(171, 0, 23, 23)},
      {"DeleteButton", Bounds(171, 23, 23, 23)},
      {"ClearButton", Bounds(171, 46, 23, 23)}}},
    {"discrete without lookup",
     sp_Discrete,
     false,
     false,
     {{"ListView", Bounds(0, 0, 169, 86)}, {"DeleteButton", Bounds(171, 23, 23, 23)}}},
    {"user choice",
     sp_UserChoice,
     false,
     true,
     {{"ChoiceBox", Bounds(16, 14, 68, 15)},
      {"RangePanel", Bounds(2, 29, 196, 74)},
      {"ListPanel", Bounds(2, 29, 196, 74)},
      {"BeginLabel", Bounds(2, 8, 11, 13)},
      {"BeginEdit", Bounds(15, 8, 156, 24)},
      {"BeginButton", Bounds(172, 8, 23, 23)},
      {"FinalLabel", Bounds(2, 40, 11, 13)},
      {"FinalEdit", Bounds(15, 40, 156, 24)},
      {"FinalButton", Bounds(172, 40, 23, 23)},
      {"ListView", Bounds(0, 0, 170, 74)},
      {"OpenWinButton", Bounds(172, 0, 23, 23)},
      {"DeleteButton", Bounds(172, 23, 23, 23)},
      {"ClearButton", Bounds(172, 46, 23, 23)}}},
    {"user choice without lookup",
     sp_UserChoice,
     false,
     false,
     {{"BeginEdit", Bounds(15, 8, 181, 24)},
      {"FinalEdit", Bounds(15, 40, 181, 24)},
      {"ListView", Bounds(0, 0, 170, 74)}}},
};

// Each row builds a fresh panel and sets CanOpenWin, then Style, then UseVertical, because
// UseVertical only counts in the range style. Both frames get the same bounds whether shown or
// hidden. Each row also checks that the lookup buttons are visible exactly when CanOpenWin is set,
// then frees the panel before the next row. In the horizontal row the edit width is (348 - 78) div
// 2 - 1 = 134, where 78 covers two 11-wide labels, two 23-wide buttons and 10 pixels of gaps.
TEST_F(SelectPnlTest, EveryStyleArrangesItsPartsToThePixel) {
    for (const TArrangeCase& c : kArrangeCases) {
        SCOPED_TRACE(c.name);
        auto* sp = NewObject<TSelectPanel>(form);
        sp->SetCaption("选择维修部门");
        sp->SetParent(form);
        sp->SetCanOpenWin(c.canOpenWin);
        sp->SetStyle(c.style);
        sp->SetUseVertical(c.vertical);
        for (const auto& [name, rect] : c.parts) {
            auto* part = dynamic_cast<TControl*>(sp->FindComponent(name));
            EXPECT_EQ(part->BoundsRect(), rect) << name;
        }
        for (const char* button : {"BeginButton", "FinalButton", "OpenWinButton"})
            EXPECT_EQ(dynamic_cast<TControl*>(sp->FindComponent(button))->Visible(), c.canOpenWin);
        sp->Free();
    }
}

TEST_F(SelectPnlTest, ResizingOrANewFontArrangesAgain) {
    panel->SetBounds(panel->Left(), panel->Top(), 453, 45);
    // The range frame keeps 2 pixels left and 3 right: 453 - 5 = 448.
    EXPECT_EQ(BoundsOf("RangePanel"), Bounds(2, 16, 448, 26));
    EXPECT_EQ(BoundsOf("BeginEdit"), Bounds(14, 1, 184, 24));  // (448 - 78) div 2 - 1
    EXPECT_EQ(BoundsOf("FinalButton"), Bounds(424, 1, 23, 23));
    panel->Font()->SetHeight(-21);  // labels 21 wide, the caption line 23 high
    // The 23-high caption line moves the frame's top to 23 + 3 = 26 and leaves 45 - 26 - 3 = 16 of
    // height.
    EXPECT_EQ(BoundsOf("RangePanel"), Bounds(2, 26, 448, 16));
    // Edits are centred vertically, (26 - 24) / 2 = 1 at the default font and (16 - 24) / 2 = -4
    // here, and each label takes its edit's top.
    EXPECT_EQ(BoundsOf("BeginLabel"), Bounds(2, -4, 21, 23));
    EXPECT_EQ(BoundsOf("BeginEdit"), Bounds(24, -4, 174, 24));  // (448 - 98) div 2 - 1
}

// ---- styles and the size swap

TEST_F(SelectPnlTest, TheSizeSwapsWhenTheHorizontalRangeComesOrGoes) {
    // Leaving the horizontal range swaps the current size with OtherWidth and OtherHeight: 353 x
    // 45 becomes 200 x 105, and the other pair now holds 353 x 45.
    panel->SetStyle(sp_Discrete);
    EXPECT_EQ(panel->BoundsRect().Width(), 200);
    EXPECT_EQ(panel->Height(), 105);
    EXPECT_EQ(panel->OtherWidth(), 353);
    EXPECT_EQ(panel->OtherHeight(), 45);
    EXPECT_FALSE(panel->RangePanel()->Visible());
    EXPECT_TRUE(panel->ListPanel()->Visible());
    EXPECT_FALSE(panel->IsRangeInput());
    panel->SetStyle(sp_UserChoice);  // between two tall styles: no swap
    EXPECT_EQ(panel->Width(), 200);
    EXPECT_EQ(panel->OtherWidth(), 353);
    EXPECT_TRUE(panel->ChoiceBox()->Visible());
    EXPECT_TRUE(panel->RangePanel()->Visible());  // UserChoice true: the box is checked
    // Returning to the horizontal range swaps back, restoring 353 x 45 and storing 200 x 105
    // again.
    panel->SetStyle(sp_Range);
    EXPECT_EQ(panel->Width(), 353);
    EXPECT_EQ(panel->Height(), 45);
    EXPECT_EQ(panel->OtherWidth(), 200);
    EXPECT_EQ(panel->OtherHeight(), 105);
    EXPECT_FALSE(panel->ChoiceBox()->Visible());
}

TEST_F(SelectPnlTest, AVerticalRangeKeepsItsSizeAcrossStyles) {
    // Going vertical already gives the panel 200 x 105. Moving to a list style afterwards swaps
    // nothing, because the range was not horizontal.
    panel->SetUseVertical(true);
    EXPECT_EQ(panel->Width(), 200);
    panel->SetStyle(sp_Discrete);
    EXPECT_EQ(panel->Width(), 200);
    EXPECT_EQ(panel->Height(), 105);
    // UseVertical is ignored outside the range style
    panel->SetUseVertical(false);
    EXPECT_TRUE(panel->UseVertical());
    EXPECT_EQ(panel->Width(), 200);
}

// A refused change leaves style, size, visible frame and layout untouched. A redirect makes the
// handler's style win. Changing is logged for both attempts with the original target, 0>1, while
// Changed fires only for the accepted change and reports the redirected style, 0>2.
TEST_F(SelectPnlTest, StyleChangingMayRefuseOrRedirect) {
    panel->OnStyleChanging = TStyleChangingEvent(&log, &TPanelLog::Changing);
    panel->OnStyleChange = TStyleChangeEvent(&log, &TPanelLog::Changed);
    log.acceptStyle = false;
    panel->SetStyle(sp_Discrete);
    EXPECT_EQ(panel->Style(), sp_Range);
    EXPECT_EQ(panel->Width(), 353);
    EXPECT_TRUE(panel->RangePanel()->Visible());
    EXPECT_EQ(BoundsOf("BeginEdit"), Bounds(14, 1, 134, 24));
    log.acceptStyle = true;
    log.redirect = sp_UserChoice;
    panel->SetStyle(sp_Discrete);
    EXPECT_EQ(panel->Style(), sp_UserChoice);
    EXPECT_TRUE(panel->ChoiceBox()->Visible());
    EXPECT_EQ(panel->Width(), 200);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"Changing 0>1", "Changing 0>1", "Changed 0>2"}));
}

// Clicking the checked box unchecks it, turning UserChoice off and showing the list. Setting
// UserChoice back on checks the box and shows the range again. Each switch raises OnTypeClick
// once.
TEST_F(SelectPnlTest, TheChoiceBoxSwitchesBetweenRangeAndList) {
    panel->OnTypeClick = TNotifyEvent(&log, &TPanelLog::TypeClick);
    panel->SetStyle(sp_UserChoice);
    Automation().Click(*panel->ChoiceBox());
    EXPECT_FALSE(panel->UserChoice());
    EXPECT_FALSE(panel->IsRangeInput());
    EXPECT_TRUE(panel->ListPanel()->Visible());
    EXPECT_FALSE(panel->RangePanel()->Visible());
    panel->SetUserChoice(true);
    EXPECT_TRUE(panel->ChoiceBox()->Checked());
    EXPECT_TRUE(panel->RangePanel()->Visible());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Type sp01", "Type sp01"}));
    // outside the user-choice style the setter does nothing
    panel->SetStyle(sp_Discrete);
    panel->SetUserChoice(false);
    EXPECT_TRUE(panel->UserChoice());
    EXPECT_EQ(log.entries.size(), 2u);
}

TEST_F(SelectPnlTest, ADescriptionLoadsWithoutSwappingAndInTheInputItNames) {
    // spLoaded keeps the 240 x 120 it was saved with, and the other size it was given. spWide
    // names a list style and then the range style, yet keeps 400 x 50 and the default other width
    // 200, so neither Style line swapped the size during loading.
    ReadComponentDescription(*form, R"(object frmPanelTest: TPanelTestForm
  object spLoaded: TSelectPanel
    Left = 8
    Top = 60
    Width = 240
    Height = 120
    Caption = '选择客户'
    OtherHeight = 45
    OtherWidth = 353
    Style = sp_UserChoice
    UserChoice = False
  end
  object spWide: TSelectPanel
    Width = 400
    Height = 50
    Style = sp_Discrete
    Style = sp_Range
  end
end
)",
                             "PanelTest.kvform");
    auto* loaded = dynamic_cast<TSelectPanel*>(form->FindComponent("spLoaded"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->BoundsRect(), Bounds(8, 60, 240, 120));
    EXPECT_EQ(loaded->OtherWidth(), 353);
    EXPECT_FALSE(loaded->ChoiceBox()->Checked());
    EXPECT_TRUE(loaded->ListPanel()->Visible());
    EXPECT_FALSE(loaded->RangePanel()->Visible());
    // arranged for its loaded size
    EXPECT_EQ(loaded->ListPanel()->BoundsRect(), Bounds(2, 29, 236, 89));
    auto* wide = dynamic_cast<TSelectPanel*>(form->FindComponent("spWide"));
    EXPECT_EQ(wide->Width(), 400);
    EXPECT_EQ(wide->Height(), 50);
    EXPECT_EQ(wide->OtherWidth(), 200);
    // checking the box shows the range
    log.entries.clear();
    loaded->OnTypeClick = TNotifyEvent(&log, &TPanelLog::TypeClick);
    Automation().Click(*loaded->ChoiceBox());
    EXPECT_TRUE(loaded->RangePanel()->Visible());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Type spLoaded"}));
}

// ---- setters

TEST_F(SelectPnlTest, WordsKeepTwoEntriesAndShowTheOneTheArrangementNeeds) {
    // Only the first two entries are kept; "ignored" is dropped.
    TStringList words;
    words.Add("从");
    words.Add("自");
    words.Add("ignored");
    panel->SetBeginWords(&words);
    EXPECT_EQ(panel->BeginWords()->Count(), 2);
    EXPECT_EQ(panel->BeginLabel()->Caption(), "从");  // horizontal: entry 0
    panel->SetUseVertical(true);
    EXPECT_EQ(panel->BeginLabel()->Caption(), "自");  // vertical: entry 1
    // a longer word moves the edit
    TStringList longer;
    longer.Add("From");
    longer.Add("From");
    panel->SetFinalWords(&longer);
    EXPECT_EQ(panel->FinalLabel()->Caption(), "From");
    // "From" makes a 24-wide label in the vertical arrangement, which pushes the final edit to the
    // right.
    EXPECT_EQ(BoundsOf("FinalLabel"), Bounds(2, 48, 24, 13));
    // one entry serves both arrangements
    TStringList one;
    one.Add("To");
    panel->SetFinalWords(&one);
    EXPECT_EQ(panel->FinalWords()->Count(), 1);
    EXPECT_EQ(panel->FinalLabel()->Caption(), "To");
    // an empty list empties the words and leaves the label
    TStringList none;
    panel->SetBeginWords(&none);
    EXPECT_EQ(panel->BeginWords()->Count(), 0);
    EXPECT_EQ(panel->BeginLabel()->Caption(), "自");
    // A null list empties the words too, again without touching the label.
    panel->SetBeginWords(nullptr);
    EXPECT_EQ(panel->BeginWords()->Count(), 0);
    // editing the list in place arranges again once it holds two entries
    panel->BeginWords()->Add("甲");
    panel->BeginWords()->Add("乙乙");
    EXPECT_EQ(panel->BeginLabel()->Caption(), "乙乙");
    // Edit left = label left 2 + two 11-wide characters (22) + a 2-pixel gap, as 2 + 11 + 2 = 15
    // gives the vertical edit's left for a one-character word.
    EXPECT_EQ(BoundsOf("BeginEdit").Left, 2 + 22 + 2);
}

// The begin edit already holds a text before the mask arrives. SetEditMask hands the mask to both
// edits and derives EmptyMaskText, the blank rendering of the mask. No OnChange fires while the
// mask goes in, and ChangeLocked is false again afterwards.
TEST_F(SelectPnlTest, EditMaskSetsBothEditsAndTheEmptyTextWithoutAChangeEvent) {
    panel->BeginEdit()->SetText("20040501");
    panel->BeginEdit()->OnChange = TNotifyEvent(&log, &TPanelLog::Click);
    panel->SetEditMask("9999/99/99;1;_");
    EXPECT_EQ(panel->EditMask(), "9999/99/99;1;_");
    EXPECT_EQ(panel->BeginEdit()->EditMask(), "9999/99/99;1;_");
    EXPECT_EQ(panel->FinalEdit()->EditMask(), "9999/99/99;1;_");
    EXPECT_EQ(panel->EmptyMaskText(), "    /  /  ");
    EXPECT_EQ(panel->BeginEdit()->Text(), "2004/05/01");  // the text set aside comes back
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(panel->BeginEdit()->ChangeLocked());
    // An empty mask empties EmptyMaskText as well.
    panel->SetEditMask("");
    EXPECT_EQ(panel->EmptyMaskText(), "");
    // a locked edit raises no change event, an unlocked one does
    panel->BeginEdit()->SetChangeLocked(true);
    panel->BeginEdit()->SetText("x");
    EXPECT_TRUE(log.entries.empty());
    panel->BeginEdit()->SetChangeLocked(false);
    panel->BeginEdit()->SetText("y");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Click BeginEdit"}));
}

TEST_F(SelectPnlTest, HintWordGlyphIndexAndChildHints) {
    // The box is sized to its caption plus 24: "Range" is 30 wide here, and "区间选择" at 44 gives the
    // 68 of the user-choice arrangement.
    panel->SetHintWord("Range");
    EXPECT_EQ(panel->ChoiceBox()->Caption(), "Range");
    EXPECT_EQ(panel->ChoiceBox()->Width(), 30 + 24);
    EXPECT_EQ(panel->ChoiceBox()->Height(), 15);
    EXPECT_EQ(panel->HintWord(), "Range");

    // The panel's glyph index goes to all three lookup buttons but not to the delete or clear
    // button.
    panel->SetGlyphIndex(60);
    for (TF2Button* button : {panel->BeginButton(), panel->FinalButton(), panel->OpenWinButton()})
        EXPECT_EQ(button->GlyphIndex(), 60);
    EXPECT_EQ(panel->GlyphIndex(), 60);
    // a number beyond the library: no picture, the number shows, the panel holds it
    panel->SetGlyphIndex(99999);
    EXPECT_EQ(panel->GlyphIndex(), 99999);
    EXPECT_EQ(panel->FinalButton()->GlyphIndex(), 99999);
    EXPECT_TRUE(panel->FinalButton()->Glyph()->Empty());

    // three entries set the first three hints only; nil changes nothing
    TStringList three;
    three.Add("a");
    three.Add("b");
    three.Add("c");
    panel->SetChildHints(&three);
    EXPECT_EQ(panel->ChoiceBox()->Hint(), "a");
    EXPECT_EQ(panel->BeginEdit()->Hint(), "b");
    EXPECT_EQ(panel->BeginButton()->Hint(), "c");
    EXPECT_EQ(panel->FinalEdit()->Hint(), "区间选择-截止信息");
    EXPECT_EQ(panel->ClearButton()->Hint(), "多选-删除己选信息");
    // A null list leaves the three stored strings in place; replacing string 2 in place updates
    // BeginButton, the part at that position.
    panel->SetChildHints(nullptr);
    EXPECT_EQ(panel->ChildHints()->Count(), 3);
    panel->ChildHints()->Delete(2);
    panel->ChildHints()->Insert(2, "changed");
    EXPECT_EQ(panel->BeginButton()->Hint(), "changed");
}

TEST_F(SelectPnlTest, ListPropertiesMapOntoTheList) {
    TStringList captions;
    captions.Add("Code");
    captions.Add("Name");
    // The captions are copied into ColumnCaptions, and the list gets one column per caption.
    panel->SetColumnCaptions(&captions);
    ASSERT_EQ(panel->ListView()->Columns()->Count(), 2);
    EXPECT_EQ(panel->ListView()->Columns()->Items(1)->Caption(), "Name");
    EXPECT_EQ(panel->ColumnCaptions()->Text(), "Code\r\nName\r\n");
    panel->ColumnCaptions()->Add("Third");  // a change of the copy replaces the columns
    EXPECT_EQ(panel->Columns()->Count(), 3);
    panel->SetShowColumnHeader(true);
    EXPECT_TRUE(panel->ListView()->ShowColumnHeaders());
    panel->SetHideSelection(true);
    EXPECT_TRUE(panel->ListView()->HideSelection());
    panel->SetColumnsAutoSize(false);
    EXPECT_FALSE(panel->ListView()->ColumnsAutoSize());
    panel->SetCheckDuplicate(cd_CaseInsensitive);
    EXPECT_EQ(panel->ListView()->CheckDuplicate(), cd_CaseInsensitive);
    EXPECT_TRUE(panel->SortListBox());
    AddRows({"A01"});
    EXPECT_EQ(panel->ListView()->Items()->Count(), 1);
}

// ---- buttons

TEST_F(SelectPnlTest, LookupButtonsFocusTheirControlAndAskTheOwnerForm) {
    // Each lookup button first focuses its target control, then sends WM_F2OPEN to the form with
    // that control and raises OnOpenWinClick with the panel and that control. The begin and final
    // buttons target their edits, and OpenWinButton targets the list. OpenWinButton is clicked
    // only after the list style is set.
    panel->OnOpenWinClick = TOpenWinClickEvent(&log, &TPanelLog::OpenWin);
    Automation().Click(*panel->BeginButton());
    Automation().Click(*panel->FinalButton());
    panel->SetStyle(sp_Discrete);
    Automation().Click(*panel->OpenWinButton());
    const std::vector<TControl*> expected = {panel->BeginEdit(), panel->FinalEdit(),
                                             panel->ListView()};
    EXPECT_EQ(form->lookups, expected);
    EXPECT_EQ(form->focusAtLookup, expected);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"OpenWin sp01 BeginEdit", "OpenWin sp01 FinalEdit",
                                        "OpenWin sp01 ListView"}));
}

TEST_F(SelectPnlTest, DeleteRemovesTheSelectedRowsUnlessRefused) {
    panel->SetStyle(sp_Discrete);
    AddRows({"r0", "r1", "r2", "r3", "r4"});
    // Rows 0, 1 and 3 are selected. A refused click leaves all five rows, and an accepted one
    // leaves r2 and r4 in order. OnDeleteClick names DeleteButton as its sender both times.
    for (int i : {0, 1, 3})
        panel->Items()->Item(i)->SetSelected(true);
    panel->OnDeleteClick = TDeleteClickEvent(&log, &TPanelLog::Delete);
    log.acceptDelete = false;
    Automation().Click(*panel->DeleteButton());
    EXPECT_EQ(panel->Items()->Count(), 5);
    log.acceptDelete = true;
    Automation().Click(*panel->DeleteButton());
    ASSERT_EQ(panel->Items()->Count(), 2);
    EXPECT_EQ(panel->Items()->Item(0)->Caption(), "r2");
    EXPECT_EQ(panel->Items()->Item(1)->Caption(), "r4");
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"Delete DeleteButton", "Delete DeleteButton"}));
}

TEST_F(SelectPnlTest, ClearEmptiesTheListFocusesItAndTells) {
    panel->SetStyle(sp_Discrete);
    TStringList captions;
    captions.Add("Code");
    panel->SetColumnCaptions(&captions);
    AddRows({"a", "b"});
    panel->OnClearClick = TNotifyEvent(&log, &TPanelLog::Clear);
    // Clear removes every row but keeps the columns, focuses the list, and raises OnClearClick
    // with ClearButton as sender.
    Automation().Click(*panel->ClearButton());
    EXPECT_EQ(panel->Items()->Count(), 0);
    EXPECT_EQ(panel->Columns()->Count(), 1);
    EXPECT_TRUE(panel->ListView()->Focused());
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Clear ClearButton"}));
}

// ---- forwarding

TEST_F(SelectPnlTest, PartsEventsReachThePanelWithSenderAndPosition) {
    panel->OnClick = TNotifyEvent(&log, &TPanelLog::Click);
    panel->OnDblClick = TNotifyEvent(&log, &TPanelLog::DblClick);
    panel->OnMouseDown = TMouseEvent(&log, &TPanelLog::MouseDown);
    panel->OnMouseUp = TMouseEvent(&log, &TPanelLog::MouseUp);
    panel->OnMouseMove = TMouseMoveEvent(&log, &TPanelLog::MouseMove);
    // an edit hands on itself and its own coordinates
    TInput::MouseDown(*panel->BeginEdit(), mbLeft, {}, 5, 6);
    TInput::MouseUp(*panel->BeginEdit(), mbLeft, {}, 5, 6);
    // a label hands on the panel, the position in the panel's coordinates:
    // label (2, 1) in the range panel (2, 16)
    TInput::MouseMove(*panel->BeginLabel(), {}, 3, 4);
    // The button at (324, 1) turns (1, 1) into 1 + 324 + 2 = 327 and 1 + 1 + 16 = 18, and the
    // release at x 30 into 356. The label's (3, 4) likewise became 3 + 2 + 2 = 7 and 4 + 1 + 16 =
    // 21. The edit's Click falls between its down and up.
    TInput::MouseDown(*panel->FinalButton(), mbLeft, {}, 1, 1);
    TInput::MouseUp(*panel->FinalButton(), mbLeft, {}, 30, 1);  // released outside: no click
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"MouseDown BeginEdit 5,6", "Click BeginEdit",
                                        "MouseUp BeginEdit 5,6", "MouseMove sp01 7,21",
                                        "MouseDown sp01 327,18", "MouseUp sp01 356,18"}));
    log.entries.clear();
    Automation().DblClick(*panel->BeginLabel());
    EXPECT_EQ(log.entries.front(), "MouseDown sp01 5,18");  // (1, 1) of the label
    EXPECT_NE(std::find(log.entries.begin(), log.entries.end(), "Click sp01"), log.entries.end());
    EXPECT_NE(std::find(log.entries.begin(), log.entries.end(), "DblClick sp01"),
              log.entries.end());
}

TEST_F(SelectPnlTest, KeysOfTheEditsAndTheListReachThePanelsOwnEvents) {
    panel->OnKeyDown = TKeyEvent(&log, &TPanelLog::KeyDown);
    panel->OnKeyUp = TKeyEvent(&log, &TPanelLog::KeyUp);
    panel->OnKeyPress = TKeyPressEvent(&log, &TPanelLog::KeyPress);
    // 55 is the key code of '7'. Down, press and up each arrive once, in that order, with the edit
    // as sender, and the character still reaches the edit.
    Automation().TypeText(*panel->FinalEdit(), "7");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"KeyDown FinalEdit 55", "KeyPress FinalEdit 7",
                                                     "KeyUp FinalEdit 55"}));
    EXPECT_EQ(panel->FinalEdit()->Text(), "7");
    // the inherited slot of the group box is never raised
    EXPECT_FALSE(static_cast<TWinControl*>(panel)->OnKeyDown);
}

TEST_F(SelectPnlTest, ListSelectionAndChangesAreForwardedWithTheRowsIndex) {
    panel->SetStyle(sp_Discrete);
    AddRows({"a", "b", "c"});
    panel->OnItemSelect = TListViewSelectItemEvent(&log, &TPanelLog::ItemSelect);
    panel->Items()->Item(2)->SetSelected(true);
    panel->Items()->Item(2)->SetSelected(false);
    EXPECT_EQ(log.entries,
              (std::vector<std::string>{"Select ListView c 2 on", "Select ListView c 2 off"}));
    log.entries.clear();
    panel->OnItemChange = TListViewDataChangeEvent(&log, &TPanelLog::ItemChange);
    panel->Items()->Item(0)->SetCaption("z");
    EXPECT_EQ(log.entries, (std::vector<std::string>{"ItemChange ListView"}));
}

TEST_F(SelectPnlTest, LeavingThePanelPutsTheRangeInOrderThenRaisesOnExit) {
    auto* after = NewObject<TEdit>(form);
    after->SetParent(form);
    after->SetTop(200);
    panel->OnExit = TNotifyEvent(&log, &TPanelLog::Exit);
    // Moving focus between parts of the panel raises nothing. Leaving to another control puts " B"
    // and "A " in order as A and B, trimmed, before OnExit fires, so the handler sees the ordered
    // range.
    Automation().TypeText(*panel->BeginEdit(), " B");
    Automation().TypeText(*panel->FinalEdit(), "A ");
    EXPECT_TRUE(log.entries.empty());  // still inside the panel
    Automation().Focus(*after);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"Exit sp01 A-B"}));
    // with UseDiscard an end value equal to Discard stays as entered
    panel->SetUseDiscard(true);
    panel->SetDiscard("A");
    panel->BeginEdit()->SetText("B");
    panel->FinalEdit()->SetText("A");
    // Focus comes back into the panel first, so that leaving it again raises OnExit.
    Automation().Focus(*panel->BeginEdit());
    Automation().Focus(*after);
    EXPECT_EQ(log.entries.back(), "Exit sp01 B-A");
    // the group box's own exit slot is never raised
    EXPECT_FALSE(static_cast<TWinControl*>(panel)->OnExit);
}

// ---- enabled and focus

TEST_F(SelectPnlTest, EnabledGoesDownToEveryPart) {
    panel->SetEnabled(false);
    // Disabling the panel disables all thirteen parts; enabling it again restores a sample of
    // them.
    for (const char* name : {"ChoiceBox", "RangePanel", "BeginLabel", "BeginEdit", "BeginButton",
                             "FinalLabel", "FinalEdit", "FinalButton", "ListPanel", "ListView",
                             "OpenWinButton", "DeleteButton", "ClearButton"})
        EXPECT_FALSE(Part(name)->Enabled()) << name;
    panel->SetEnabled(true);
    for (const char* name : {"RangePanel", "BeginEdit", "ListView", "ClearButton"})
        EXPECT_TRUE(Part(name)->Enabled()) << name;
}

TEST_F(SelectPnlTest, SetFocusGoesToTheListInListInput) {
    // In the range style the list is hidden, and SetFocus leaves it unfocused; in a list style the
    // focus goes to the list.
    panel->SetFocus();
    EXPECT_FALSE(panel->ListView()->Focused());
    panel->SetStyle(sp_Discrete);
    panel->SetFocus();
    EXPECT_TRUE(panel->ListView()->Focused());
}

// ---- paint

TEST_F(SelectPnlTest, APaintHoldsThePanelsVisibleParts) {
    panel->BeginEdit()->SetText("A001");
    TCanvas canvas;
    panel->PaintTo(canvas);
    std::vector<std::string> texts;
    int editFrames = 0;
    // Text records collect every drawn string; style records for EditFrame count one frame per
    // visible edit, two for begin and final.
    for (const TCanvasRecord& r : canvas.Records()) {
        if (r.Kind == TCanvasRecord::TKind::Text) texts.push_back(r.Text);
        if (r.Kind == TCanvasRecord::TKind::Style && r.Style.Element == TStyleElement::EditFrame)
            ++editFrames;
    }
    for (const char* text : {"选择维修部门", "起", "止", "A001"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    EXPECT_EQ(editFrames, 2);
    // the hidden list panel paints nothing
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "区间选择"), texts.end());
}

}  // namespace
}  // namespace kv::test
