// The condition forms' radio group: its buttons arranged in columns, Columns and ItemIndex kept
// within their ranges, the items changing under a checked item, reading from a form
// description, clicks, and the keys its buttons hand to it.
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/FormReader.h"
#include "src/controls/KvRadioGroup.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

using Entries = std::vector<std::string>;

// Logs the group's clicks and keys as "name.event". KeyDown logs the key's number and KeyPress its
// character.
class TKvRadioGroupLog : public TComponent {
    KV_CLASS(TKvRadioGroupLog, TComponent)
public:
    explicit TKvRadioGroupLog(TComponent* owner) : TComponent(owner) {}
    void ClickEvent(TObject* sender) { Add(sender, "Click"); }
    void KeyDownEvent(TObject* sender, Word& key, TShiftState) {
        Add(sender, "KeyDown(" + std::to_string(key) + ")");
    }
    void KeyPressEvent(TObject* sender, char& key) {
        Add(sender, std::string("KeyPress(") + key + ")");
    }
    void Watch(TWinControl& control) {
        control.OnClick = TNotifyEvent(this, &TKvRadioGroupLog::ClickEvent);
        control.OnKeyDown = TKeyEvent(this, &TKvRadioGroupLog::KeyDownEvent);
        control.OnKeyPress = TKeyPressEvent(this, &TKvRadioGroupLog::KeyPressEvent);
    }
    Entries entries;

private:
    void Add(TObject* sender, const std::string& what) {
        entries.push_back(dynamic_cast<TComponent*>(sender)->Name() + "." + what);
    }
};
KV_PUBLISHED(TKvRadioGroupLog) {}

class KvRadioGroupTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(NewObject<TForm>(&Application(), true));
        form->SetName("frmGroup");
        form->SetBounds(0, 0, 500, 400);
        log = NewObject<TKvRadioGroupLog>(form);
        group = NewObject<TKvRadioGroup>(form);
        group->SetName("rgSort");
        group->SetParent(form);
        group->SetBounds(10, 10, 185, 105);
        // Only the group is watched, so anything its buttons do shows in the log only when the
        // group raises it.
        log->Watch(*group);
        form->Show();
    }
    // Clears first, so the group's buttons match the given list exactly.
    void SetItems(std::initializer_list<const char*> items) {
        group->Items()->Clear();
        for (const char* item : items)
            group->Items()->Add(item);
    }
    std::string Checks() const {
        std::string s;
        for (int i = 0; i < group->ButtonCount(); ++i)
            s += group->Buttons(i)->Checked() ? '1' : '0';
        return s;
    }

    TForm* form = nullptr;
    TKvRadioGroupLog* log = nullptr;
    TKvRadioGroup* group = nullptr;
};

// With h the font's text height: per column = ceil(n / columns), width = (W - 10) / columns,
// I = H - h - 5, height = I / per column, top margin = h + 1 + (I mod per column) / 2.
TEST_F(KvRadioGroupTest, ButtonsAreArrangedDownEachColumnBelowTheCaption) {
    struct Case {
        const char* what;
        int width, height, columns, items, fontHeight;
        std::vector<TRect> bounds;  // left, top, width, height of each button
    };
    // These numbers fit a text height of 13 for font height -11. In the first case, I = 105 - 13 -
    // 5 = 87, height 87 / 3 = 29, top 13 + 1 + 0 = 14, width 175. Five items in two columns put 3
    // per column with width 87, so the second column starts at 8 + 87 = 95. In the 112-high case,
    // I = 94 and height 23, and the remainder 2 halved gives top 15. Font -20 fits h = 23: I = 77,
    // height 19, top 24.
    const Case cases[] = {
        {"one column",
         185,
         105,
         1,
         3,
         -11,
         {Bounds(8, 14, 175, 29), Bounds(8, 43, 175, 29), Bounds(8, 72, 175, 29)}},
        {"five in two columns: three, then two",
         185,
         105,
         2,
         5,
         -11,
         {Bounds(8, 14, 87, 29), Bounds(8, 43, 87, 29), Bounds(8, 72, 87, 29),
          Bounds(95, 14, 87, 29), Bounds(95, 43, 87, 29)}},
        {"seven in three columns",
         300,
         100,
         3,
         7,
         -11,
         {Bounds(8, 14, 96, 27), Bounds(8, 41, 96, 27), Bounds(8, 68, 96, 27),
          Bounds(104, 14, 96, 27), Bounds(104, 41, 96, 27), Bounds(104, 68, 96, 27),
          Bounds(200, 14, 96, 27)}},
        {"more columns than items",
         200,
         120,
         4,
         2,
         -11,
         {Bounds(8, 14, 47, 102), Bounds(55, 14, 47, 102)}},
        {"the rest of the height halved above",
         185,
         112,
         1,
         4,
         -11,
         {Bounds(8, 15, 175, 23), Bounds(8, 38, 175, 23), Bounds(8, 61, 175, 23),
          Bounds(8, 84, 175, 23)}},
        {"a larger font",
         185,
         105,
         1,
         4,
         -20,
         {Bounds(8, 24, 175, 19), Bounds(8, 43, 175, 19), Bounds(8, 62, 175, 19),
          Bounds(8, 81, 175, 19)}},
    };
    // Each case starts from an empty list, so the buttons come from the new items under the new
    // font, columns and size.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        group->Items()->Clear();
        group->Font()->SetHeight(c.fontHeight);
        group->SetColumns(c.columns);
        group->SetBounds(10, 10, c.width, c.height);
        for (int i = 0; i < c.items; ++i)
            group->Items()->Add("Item " + std::to_string(i));
        ASSERT_EQ(group->ButtonCount(), c.items);
        for (int i = 0; i < c.items; ++i) {
            TRadioButton* button = group->Buttons(i);
            EXPECT_EQ(button->BoundsRect(), c.bounds[static_cast<std::size_t>(i)]) << i;
            EXPECT_TRUE(button->Visible());
            EXPECT_EQ(button->Caption(), "Item " + std::to_string(i));
            EXPECT_NE(dynamic_cast<TKvGroupButton*>(button), nullptr);
        }
    }
}

TEST_F(KvRadioGroupTest, ColumnsStayWithinOneToSixteenAndRearrange) {
    SetItems({"a", "b", "c", "d"});
    group->SetColumns(2);
    // Four items in two columns put two in each column, so button 2 starts the second column at
    // 95.
    EXPECT_EQ(group->Buttons(2)->Left(), 95);
    group->SetColumns(0);
    EXPECT_EQ(group->Columns(), 1);
    EXPECT_EQ(group->Buttons(2)->Left(), 8) << "one column again";
    // 99 is cut to 16. Width is (185 - 10) / 16 = 10 with one button per column, so button 1 sits
    // at 18 with the full height of 87.
    group->SetColumns(99);
    EXPECT_EQ(group->Columns(), 16);
    EXPECT_EQ(group->Buttons(1)->BoundsRect(), Bounds(8 + 10, 14, 10, 87));
    group->SetColumns(-3);
    EXPECT_EQ(group->Columns(), 1);
}

TEST_F(KvRadioGroupTest, ItemIndexStaysWithinTheItemsAndChecksItsButton) {
    SetItems({"Dept", "Customer"});
    // 7 is past the last item and is cut to 1; that button is checked and Click is raised as for a
    // user's choice.
    group->SetItemIndex(7);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(Checks(), "01");
    EXPECT_EQ(log->entries, Entries{"rgSort.Click"}) << "the program's change clicks too";
    group->SetItemIndex(1);
    EXPECT_EQ(log->entries.size(), 1u) << "no change, no click";
    // A negative number becomes -1, and nothing is checked.
    group->SetItemIndex(-5);
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(Checks(), "00");
}

TEST_F(KvRadioGroupTest, ItemsChangingUnderACheckedItemKeepAnItemChecked) {
    SetItems({"a", "b", "c"});
    group->SetItemIndex(2);
    log->entries.clear();
    // Deleting the checked last item moves the check to the new last item without a Click.
    group->Items()->Delete(2);
    EXPECT_EQ(group->ItemIndex(), 1) << "the last item removed while checked: the new last";
    EXPECT_EQ(Checks(), "01");
    EXPECT_EQ(group->ButtonCount(), 2);
    group->Items()->SetStrings(1, "B");
    EXPECT_EQ(group->Buttons(1)->Caption(), "B");
    EXPECT_EQ(Checks(), "01");
    // Inserting before the checked item keeps the index at 1, so the check stays on the button at
    // that position.
    group->Items()->Insert(0, "first");
    EXPECT_EQ(group->ItemIndex(), 1) << "the index stays; its item moved down";
    EXPECT_EQ(Checks(), "010");
    EXPECT_TRUE(log->entries.empty()) << "updating the buttons is no click";
    // Clearing gives -1 and no buttons; an item added afterwards starts unchecked.
    group->Items()->Clear();
    EXPECT_EQ(group->ItemIndex(), -1);
    EXPECT_EQ(group->ButtonCount(), 0);
    group->Items()->Add("again");
    EXPECT_EQ(Checks(), "0");
}

TEST_F(KvRadioGroupTest, ClickingAButtonSetsItemIndexAndRaisesTheGroupsClickOnce) {
    SetItems({"Dept", "Customer", "Date"});
    // A click on a button sets ItemIndex and raises the group's Click. Clicking the same button
    // again while checked raises none, and selecting by caption raises the second Click.
    Automation().Click(*group->Buttons(2));
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(Checks(), "001");
    Automation().Click(*group->Buttons(2));
    Automation().Select(*group, "Customer");
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(log->entries, (Entries{"rgSort.Click", "rgSort.Click"}));

    // Disabling the group disables each button, and the automation refuses to click a disabled
    // one. A button added meanwhile starts disabled and is enabled along with the group.
    group->SetEnabled(false);
    EXPECT_FALSE(group->Buttons(0)->Enabled());
    EXPECT_THROW(Automation().Click(*group->Buttons(0)), EAutomationError);
    group->Items()->Add("Added while disabled");
    EXPECT_FALSE(group->Buttons(3)->Enabled());
    group->SetEnabled(true);
    EXPECT_TRUE(group->Buttons(3)->Enabled());
}

TEST_F(KvRadioGroupTest, AnErrorOfAClickHandlerGoesToTheApplication) {
    struct TThrower : TComponent {
        using TComponent::TComponent;
        void Fail(TObject*) { throw EInvalidOperation("refused"); }
        void Again(TObject* sender) {
            ++dblClicks;
            dynamic_cast<TControl*>(sender)->DblClick();
        }
        void Report(TObject*, const std::exception& error) { reported.push_back(error.what()); }
        int dblClicks = 0;
        Entries reported;
    };
    // Owned by the form, which frees it.
    auto* handlers = new TThrower(form);
    Application().OnException = TExceptionEvent(handlers, &TThrower::Report);
    SetItems({"a", "b"});
    group->OnClick = TNotifyEvent(handlers, &TThrower::Fail);
    // The handler's error is passed to the application's OnException instead of leaving Click.
    // ItemIndex is already 1 by then.
    EXPECT_NO_THROW(group->Buttons(1)->Click()) << "the click's error does not escape";
    EXPECT_EQ(handlers->reported, Entries{"refused"});
    EXPECT_EQ(group->ItemIndex(), 1);

    // Again calls DblClick from inside its own handler; the nested call does not reach the
    // handler, so the count is one.
    group->Buttons(0)->OnDblClick = TNotifyEvent(handlers, &TThrower::Again);
    group->Buttons(0)->DblClick();
    EXPECT_EQ(handlers->dblClicks, 1) << "a double click inside its own handling is dropped";
}

TEST_F(KvRadioGroupTest, ButtonsHandTheirKeysToTheGroupAndArrowsMoveTheChoice) {
    SetItems({"a", "b", "c"});
    // Clicking button 0 gives it the focus, so the keys below go to it.
    Automation().Click(*group->Buttons(0));
    log->entries.clear();
    Automation().PressKey(VK_F5);
    Automation().PressKey('X');
    // Keys pressed on a button reach the group's handlers: F5 as KeyDown 116, X as KeyDown 88 and
    // KeyPress 'x', in lower case because no Shift is held.
    EXPECT_EQ(log->entries,
              (Entries{"rgSort.KeyDown(116)", "rgSort.KeyDown(88)", "rgSort.KeyPress(x)"}));
    log->entries.clear();
    Automation().PressKey(VK_DOWN);
    EXPECT_TRUE(group->Buttons(1)->Focused());
    EXPECT_EQ(Checks(), "010");
    // Up from 1 goes to 0, then wraps to 2, the last.
    Automation().PressKey(VK_UP);
    Automation().PressKey(VK_UP);
    EXPECT_TRUE(group->Buttons(2)->Focused()) << "the arrows wrap round the group";
    EXPECT_EQ(group->ItemIndex(), 2);
    EXPECT_EQ(log->entries, (Entries{"rgSort.Click", "rgSort.Click", "rgSort.Click"}))
        << "each move checks the button it arrives at";
}

// A form whose description binds the group's click.
class TfrmKvRadioLoad : public TForm {
    KV_CLASS(TfrmKvRadioLoad, TForm)
public:
    explicit TfrmKvRadioLoad(TComponent* owner) : TForm(owner, true) {}
    // Counts clicks; it is published below, so the description's OnClick finds it by name.
    void rgSortClick(TObject*) { ++clicks; }
    int clicks = 0;
};
KV_PUBLISHED(TfrmKvRadioLoad) {
    b.Method("rgSortClick", &T::rgSortClick);
}

TEST_F(KvRadioGroupTest, ReadingADescriptionKeepsItemIndexUntilTheItemsAreThere) {
    auto* loaded = FixtureForm(NewObject<TfrmKvRadioLoad>(&Application()));
    // ItemIndex comes before Items in the description, yet the group keeps 2 until the items are
    // read. rgTooFar's 5 is cut to 1, its last item, once loading ends.
    ReadComponentDescription(*loaded,
                             "object frmKvRadioLoad: TfrmKvRadioLoad\n"
                             "  object rgSort: TKvRadioGroup\n"
                             "    Left = 0\n"
                             "    Top = 0\n"
                             "    Width = 185\n"
                             "    Height = 105\n"
                             "    Caption = '排序'\n"
                             "    Columns = 2\n"
                             "    ItemIndex = 2\n"
                             "    Items = ( '部门' '客户' '日期' )\n"
                             "    OnClick = rgSortClick\n"
                             "  end\n"
                             "  object rgTooFar: TKvRadioGroup\n"
                             "    ItemIndex = 5\n"
                             "    Items = ( 'a' 'b' )\n"
                             "  end\n"
                             "  object rbNow: TKvRadioButton\n"
                             "    Caption = '&Now'\n"
                             "    Checked = True\n"
                             "  end\n"
                             "end\n",
                             "KvRadioLoad.kvform");
    auto& rg = Automation().FindAs<TKvRadioGroup>("frmKvRadioLoad.rgSort");
    EXPECT_EQ(rg.ItemIndex(), 2);
    ASSERT_EQ(rg.ButtonCount(), 3);
    EXPECT_TRUE(rg.Buttons(2)->Checked());
    EXPECT_EQ(rg.Buttons(2)->Caption(), "日期");
    EXPECT_EQ(loaded->clicks, 0) << "reading is no click";
    // Three items in two columns put 2 in each column: I = 105 - 13 - 5 = 87, height 43, top 14.
    // Button 2 opens the second column at 95.
    EXPECT_EQ(rg.Buttons(2)->BoundsRect(), Bounds(95, 14, 87, 43)) << "arranged once loaded";
    auto& tooFar = Automation().FindAs<TKvRadioGroup>("frmKvRadioLoad.rgTooFar");
    EXPECT_EQ(tooFar.ItemIndex(), 1) << "kept within the items once loaded";
    EXPECT_TRUE(tooFar.Buttons(1)->Checked());
    auto& rb = Automation().FindAs<TKvRadioButton>("frmKvRadioLoad.rbNow");
    // A button checked by the description is also a tab stop, as when it is checked from code.
    EXPECT_TRUE(rb.Checked());
    EXPECT_TRUE(rb.TabStop());

    loaded->Show();
    // After loading, a click reaches rgSortClick through the binding read from the description.
    Automation().Click(*rg.Buttons(0));
    EXPECT_EQ(loaded->clicks, 1);
}

}  // namespace
}  // namespace kv::test
