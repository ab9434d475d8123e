// The list view through the automation interface: columns and items from a form description,
// selection and multi-select, keys, view styles, row select, in-place caption editing with
// OnEdited, sorting with OnCompare and column clicks, BeginUpdate/EndUpdate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/FormReader.h"
#include "platform/ui/ListView.h"
#include "platform/widgetset/nogui/NoGuiWidgetset.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

class TfrmListTest : public TForm {
    KV_CLASS(TfrmListTest, TForm)
public:
    explicit TfrmListTest(TComponent* owner) : TForm(owner, true) {}
    void lvSelectItem(TObject*, TListItem* item, bool selected) {
        log.push_back((selected ? "+" : "-") + item->Caption());
    }
    void lvChanging(TObject*, TListItem* item, TItemChange change, bool& allow) {
        allow = !(change == ctState && item->Caption() == refused);
    }
    void lvEditing(TObject*, TListItem* item, bool& allow) {
        log.push_back("editing " + item->Caption());
        allow = allowEdit;
    }
    void lvEdited(TObject*, TListItem* item, std::string& s) {
        log.push_back("edited " + item->Caption() + " -> " + s);
        if (Trim(s).empty()) s = item->Caption();  // refuse a blank name
        if (s == "boom") throw EDatabaseError("Rename refused by the server");
    }
    // Sorts by the column clicked, ascending, then descending on a second click.
    void lvColumnClick(TObject*, TListColumn* column) {
        log.push_back("column " + column->Caption());
        ascending = column->Index() == sortColumn ? !ascending : true;
        sortColumn = column->Index();
        lvItems->AlphaSort();
    }
    void lvCompare(TObject*, TListItem* a, TListItem* b, int, int& compare) {
        const auto text = [&](TListItem* item) {
            return sortColumn == 0 ? item->Caption() : item->SubItems()->Strings(sortColumn - 1);
        };
        compare = AnsiCompareText(text(a), text(b));
        if (!ascending) compare = -compare;
    }

    TListView* lvItems = nullptr;
    std::vector<std::string> log;
    std::string refused;
    bool allowEdit = true;
    int sortColumn = 0;
    bool ascending = true;
};
KV_PUBLISHED(TfrmListTest) {
    b.Method("lvSelectItem", &T::lvSelectItem);
    b.Method("lvChanging", &T::lvChanging);
    b.Method("lvEditing", &T::lvEditing);
    b.Method("lvEdited", &T::lvEdited);
    b.Method("lvColumnClick", &T::lvColumnClick);
    b.Method("lvCompare", &T::lvCompare);
    b.Field("lvItems", &T::lvItems);
}

const char* const kListForm =
    "object frmList: TfrmListTest\n"
    "  Width = 400\n"
    "  Height = 300\n"
    "  object lvItems: TListView\n"
    "    Width = 300\n"
    "    Height = 200\n"
    "    ViewStyle = vsReport\n"
    "    Columns = <\n"
    "      item\n"
    "        Caption = 'Name'\n"
    "        Width = 100\n"
    "      end\n"
    "      item\n"
    "        Caption = 'Date'\n"
    "        Width = 80\n"
    "      end>\n"
    "    Items = <\n"
    "      item\n"
    "        Caption = 'Week'\n"
    "        SubItems = ( '2024/01/05' )\n"
    "      end\n"
    "      item\n"
    "        Caption = 'Alpha'\n"
    "        SubItems = ( '2024/01/09' )\n"
    "      end\n"
    "      item\n"
    "        Caption = 'Month'\n"
    "        SubItems = ( '2024/01/01' )\n"
    "        ImageIndex = 0\n"
    "      end>\n"
    "    OnChanging = lvChanging\n"
    "    OnColumnClick = lvColumnClick\n"
    "    OnCompare = lvCompare\n"
    "    OnEdited = lvEdited\n"
    "    OnEditing = lvEditing\n"
    "    OnSelectItem = lvSelectItem\n"
    "  end\n"
    "  object edOther: TEdit\n"
    "    Top = 250\n"
    "  end\n"
    "end\n";

// Paint is the backend's to call (through PaintTo); tests call it directly and read what the
// control's own canvas recorded.
struct TPaintAccess : TControl {
    static void Run(TControl& control) { (control.*&TPaintAccess::Paint)(); }
};

class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form_ = FixtureForm(NewObject<TfrmListTest>(&Application()));
        ReadComponentDescription(*form_, kListForm, "list.kvform");
        lv_ = form_->lvItems;
        form_->Show();
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (int i = 0; i < lv_->Items()->Count(); ++i)
            captions.push_back(lv_->Items()->Item(i)->Caption());
        return captions;
    }
    // A click at the middle of an item, with a shift state.
    void ClickItem(int index, TShiftState shift = {}) {
        const TRect r = lv_->ItemRect(index);
        TInput::Click(*lv_, mbLeft, shift, r.Left + r.Width() / 2, r.Top + r.Height() / 2);
    }
    std::vector<std::string> TakeLog() { return std::exchange(form_->log, {}); }

    TfrmListTest* form_ = nullptr;
    TListView* lv_ = nullptr;
    const std::string path_ = "frmList.lvItems";
};

TEST_F(ListViewTest, ColumnsItemsAndSubItemsFromTheDescription) {
    ASSERT_NE(lv_, nullptr);
    ASSERT_EQ(lv_->Columns()->Count(), 2);
    EXPECT_EQ(lv_->Column(1)->Caption(), "Date");
    EXPECT_EQ(lv_->Column(0)->Width(), 100);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Week", "Alpha", "Month"}));
    EXPECT_EQ(lv_->Items()->Item(1)->SubItems()->Strings(0), "2024/01/09");
    EXPECT_EQ(lv_->Items()->Item(2)->ImageIndex(), 0);
    // Report rows stand under the header, one item height apart.
    const TRect first = lv_->ItemRect(0);
    const TRect second = lv_->ItemRect(1);
    EXPECT_EQ(first.Top, lv_->HeaderHeight());
    EXPECT_EQ(second.Top - first.Top, lv_->ItemHeight());
    EXPECT_EQ(lv_->GetItemAt(5, second.Top + 1), lv_->Items()->Item(1));
    EXPECT_EQ(lv_->GetItemAt(5, 1), nullptr);  // the header
    // Fitting a column to its header and texts.
    lv_->Column(1)->SetWidth(ColumnHeaderWidth);
    EXPECT_EQ(lv_->Column(1)->Width(),
              Widgetset().TextExtent(*lv_->Font(), "2024/01/09").Width + 12);
}

TEST_F(ListViewTest, SingleSelectionDeselectsFirstAndCanBeRefused) {
    Automation().Select(path_, "Alpha");
    EXPECT_EQ(lv_->Selected()->Caption(), "Alpha");
    Automation().Select(path_, "Month");
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"+Alpha", "-Alpha", "+Month"}));
    EXPECT_EQ(lv_->ItemIndex(), 2);
    EXPECT_EQ(lv_->SelCount(), 1);
    ClickItem(0, {ssCtrl});  // Ctrl does not add without MultiSelect
    EXPECT_EQ(lv_->SelCount(), 1);
    EXPECT_EQ(lv_->Selected()->Caption(), "Week");
    TakeLog();
    form_->refused = "Alpha";  // OnChanging refuses it
    Automation().Select(path_, "Alpha");
    EXPECT_EQ(lv_->Selected(), nullptr);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"-Week"}));
    // A click on empty space clears the selection.
    ClickItem(0);
    TInput::Click(*lv_, mbLeft, {}, 5, 190);
    EXPECT_EQ(lv_->SelCount(), 0);
}

TEST_F(ListViewTest, MultiSelectWithCtrlShiftAndKeys) {
    lv_->SetMultiSelect(true);
    ClickItem(0);
    ClickItem(2, {ssCtrl});
    EXPECT_EQ(lv_->SelCount(), 2);
    ClickItem(2, {ssCtrl});  // toggles off
    EXPECT_EQ(lv_->SelCount(), 1);
    ClickItem(0);
    ClickItem(2, {ssShift});  // the range from the item clicked last
    EXPECT_EQ(lv_->SelCount(), 3);
    ClickItem(1);
    EXPECT_EQ(lv_->SelCount(), 1);
    Automation().PressKey(path_, VK_DOWN, {ssShift});
    EXPECT_EQ(lv_->SelCount(), 2);
    EXPECT_EQ(lv_->ItemFocused()->Caption(), "Month");
    Automation().PressKey(VK_HOME);
    EXPECT_EQ(lv_->SelCount(), 1);
    EXPECT_EQ(lv_->Selected()->Caption(), "Week");
    Automation().PressKey('A', {ssCtrl});
    EXPECT_EQ(lv_->SelCount(), 3);
    Automation().TypeText("m");  // the next item starting with the letter
    EXPECT_EQ(lv_->Selected()->Caption(), "Month");
    lv_->SetMultiSelect(false);
    EXPECT_EQ(lv_->SelCount(), 1);
}

TEST_F(ListViewTest, ViewStylesAndRowSelectPlaceTheItems) {
    const int height = lv_->ItemHeight();
    // Without RowSelect only the caption column of a report row takes clicks.
    EXPECT_EQ(lv_->GetItemAt(150, lv_->ItemRect(0).Top + 1), nullptr);
    lv_->SetRowSelect(true);
    EXPECT_EQ(lv_->GetItemAt(150, lv_->ItemRect(0).Top + 1), lv_->Items()->Item(0));
    EXPECT_EQ(lv_->ItemRect(0).Width(), 180);

    lv_->SetViewStyle(vsList);  // columns of items, top to bottom first
    lv_->SetHeight(2 * height);
    EXPECT_EQ(lv_->ItemRect(1).Top, height);
    EXPECT_EQ(lv_->ItemRect(2).Top, 0);
    EXPECT_GT(lv_->ItemRect(2).Left, 0);

    lv_->SetViewStyle(vsSmallIcon);  // rows of items, left to right first
    lv_->SetWidth(2 * lv_->ItemRect(0).Width());
    EXPECT_EQ(lv_->ItemRect(1).Top, 0);
    EXPECT_EQ(lv_->ItemRect(2).Left, 0);
    EXPECT_EQ(lv_->ItemRect(2).Top, lv_->ItemHeight());

    lv_->SetViewStyle(vsIcon);
    EXPECT_EQ(lv_->HeaderHeight(), 0);
    EXPECT_GT(lv_->ItemHeight(), height);  // an icon over its caption
    ClickItem(1);
    EXPECT_EQ(lv_->Selected()->Caption(), "Alpha");
}

TEST_F(ListViewTest, InPlaceCaptionEditingRaisesOnEdited) {
    Automation().Select(path_, "Week");
    Automation().PressKey(path_, VK_F2);
    ASSERT_TRUE(lv_->IsEditing());
    Automation().TypeText("Wochen");  // replaces the selected caption
    Automation().PressKey(VK_BACK);
    EXPECT_EQ(lv_->EditText(), "Woche");
    Automation().PressKey(VK_RETURN);
    EXPECT_FALSE(lv_->IsEditing());
    EXPECT_EQ(lv_->Items()->Item(0)->Caption(), "Woche");
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"+Week", "editing Week", "edited Week -> Woche"}));

    // Esc drops the text; OnEdited may put the old text back; leaving the list view ends
    // editing as Enter does.
    lv_->Items()->Item(0)->EditCaption();
    Automation().TypeText("x");
    Automation().PressKey(VK_ESCAPE);
    lv_->Items()->Item(0)->EditCaption();
    Automation().TypeText("  ");
    Automation().PressKey(VK_RETURN);
    lv_->Items()->Item(0)->EditCaption();
    Automation().TypeText("\xE5\x91\xA8");
    Automation().Focus("frmList.edOther");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"\xE5\x91\xA8", "Alpha", "Month"}));

    // A refusal of OnEditing or ReadOnly keeps the editor shut.
    form_->allowEdit = false;
    EXPECT_FALSE(lv_->Items()->Item(1)->EditCaption());
    form_->allowEdit = true;
    lv_->SetReadOnly(true);
    EXPECT_FALSE(lv_->Items()->Item(1)->EditCaption());
}

TEST_F(ListViewTest, AnEditedHandlerThatRaisesLeavesTheCaption) {
    Automation().Select(path_, "Alpha");
    Automation().PressKey(path_, VK_F2);
    Automation().TypeText("boom");
    Automation().PressKey(VK_RETURN);  // the error is reported as the message loop does
    EXPECT_EQ(Automation().LastBox().Text, "Rename refused by the server.");
    EXPECT_EQ(lv_->Items()->Item(1)->Caption(), "Alpha");
    EXPECT_FALSE(lv_->IsEditing());
}

TEST_F(ListViewTest, ColumnClicksSortWithOnCompare) {
    const TRect date = lv_->HeaderRect(1);
    TInput::Click(*lv_, mbLeft, {}, date.Left + 2, date.Top + 2);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Month", "Week", "Alpha"}));
    TInput::Click(*lv_, mbLeft, {}, date.Left + 2, date.Top + 2);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha", "Week", "Month"}));
    const TRect name = lv_->HeaderRect(0);
    TInput::Click(*lv_, mbLeft, {}, name.Left + 2, name.Top + 2);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha", "Month", "Week"}));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"column Date", "column Date", "column Name"}));
    lv_->SetColumnClick(false);
    TInput::Click(*lv_, mbLeft, {}, name.Left + 2, name.Top + 2);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(ListViewTest, SortedListsStaySortedAndUpdatesWaitForEndUpdate) {
    lv_->OnCompare = TLVCompareEvent();  // by caption
    lv_->SetSortType(stText);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha", "Month", "Week"}));
    lv_->Items()->Add()->SetCaption("Beta");
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Alpha", "Beta", "Month", "Week"}));
    lv_->Items()->Item(0)->SetCaption("Zulu");
    EXPECT_EQ(Captions().back(), "Zulu");

    const auto& nogui = dynamic_cast<TNoGuiWidgetset&>(Widgetset());
    const int before = nogui.Peer(lv_->Handle())->Updates;
    lv_->Items()->BeginUpdate();
    for (const char* caption : {"Kilo", "Echo", "Lima"})
        lv_->Items()->Add()->SetCaption(caption);
    EXPECT_EQ(Captions().back(), "Lima");  // not sorted yet
    EXPECT_EQ(nogui.Peer(lv_->Handle())->Updates, before);
    lv_->Items()->EndUpdate();
    EXPECT_EQ(Captions(),
              (std::vector<std::string>{"Beta", "Echo", "Kilo", "Lima", "Month", "Week", "Zulu"}));
    EXPECT_EQ(nogui.Peer(lv_->Handle())->Updates, before + 1);
}

TEST_F(ListViewTest, DeletingItemsKeepsSelectionAndEditingSound) {
    std::vector<std::string> deleted;
    struct TSink : TComponent {
        explicit TSink(std::vector<std::string>& d) : TComponent(nullptr), out(d) {}
        void Deletion(TObject*, TListItem* item) { out.push_back(item->Caption()); }
        std::vector<std::string>& out;
    } sink(deleted);
    lv_->OnDeletion = TLVDeletedEvent(&sink, &TSink::Deletion);
    lv_->SetMultiSelect(true);
    lv_->SelectAll();
    lv_->Items()->Item(1)->EditCaption();
    lv_->Items()->Item(1)->Delete();  // the item being edited
    EXPECT_FALSE(lv_->IsEditing());
    EXPECT_EQ(lv_->SelCount(), 2);
    lv_->Items()->Clear();
    EXPECT_EQ(deleted, (std::vector<std::string>{"Alpha", "Month", "Week"}));
    EXPECT_EQ(lv_->Selected(), nullptr);
    lv_->OnDeletion = TLVDeletedEvent();
}

// The list keeps its selected and focused items apart from the items: sorting, deleting and
// moving items to another list view must leave both telling the truth.
TEST_F(ListViewTest, SelectionAndFocusFollowTheItemsThroughSortsDeletionsAndMoves) {
    lv_->SetMultiSelect(true);
    lv_->Items()->Item(2)->SetSelected(true);  // Month, then Week
    lv_->Items()->Item(0)->SetSelected(true);
    EXPECT_EQ(lv_->Selected()->Caption(), "Week");  // the first in the list, not in time
    lv_->OnCompare = TLVCompareEvent();
    lv_->SetSortType(stText);
    ASSERT_EQ(Captions(), (std::vector<std::string>{"Alpha", "Month", "Week"}));
    for (int i = 0; i < lv_->Items()->Count(); ++i)
        EXPECT_EQ(lv_->Items()->Item(i)->Index(), i);
    EXPECT_EQ(lv_->Selected()->Caption(), "Month");
    EXPECT_EQ(lv_->ItemIndex(), 1);

    // Only one item: the others go from the last to the first, before the new one comes.
    TakeLog();
    lv_->SetItemIndex(0);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"-Week", "-Month", "+Alpha"}));
    lv_->Items()->Item(2)->SetFocused(true);
    lv_->Items()->Item(1)->SetFocused(true);
    EXPECT_FALSE(lv_->Items()->Item(2)->Focused());
    EXPECT_EQ(lv_->ItemFocused()->Caption(), "Month");

    TListView other(nullptr);
    TListItem* alpha = lv_->Items()->Item(0);
    TListItem* month = lv_->Items()->Item(1);
    alpha->SetCollection(other.Items());
    month->SetCollection(other.Items());
    EXPECT_EQ(lv_->SelCount(), 0);
    EXPECT_EQ(lv_->Selected(), nullptr);
    EXPECT_EQ(lv_->ItemFocused(), nullptr);
    EXPECT_EQ(other.Selected(), alpha);
    EXPECT_EQ(other.ItemFocused(), month);
    alpha->Delete();
    EXPECT_EQ(other.SelCount(), 0);
    EXPECT_EQ(month->Index(), 0);
    // An item out of every list takes its state along to the next one.
    month->SetCollection(nullptr);
    month->SetSelected(true);
    month->SetCollection(lv_->Items());
    EXPECT_EQ(lv_->Selected(), month);
    EXPECT_EQ(lv_->ItemFocused(), month);
    EXPECT_EQ(other.ItemFocused(), nullptr);

    // Many selected: the first in the list still answers.
    for (int i = 0; i < 12; ++i)
        lv_->Items()->Add()->SetCaption("More " + IntToStr(i));
    lv_->SelectAll();
    lv_->Items()->Item(0)->SetSelected(false);
    lv_->Items()->Item(1)->SetSelected(false);
    EXPECT_EQ(lv_->Selected(), lv_->Items()->Item(2));
    EXPECT_EQ(lv_->SelCount(), lv_->Items()->Count() - 2);
}

// Selection handlers may delete items, also the one being selected: nothing is left pointing
// at them.
TEST_F(ListViewTest, HandlersThatDeleteItemsWhileTheSelectionMoves) {
    struct TSink : TComponent {
        explicit TSink(TListView* lv) : TComponent(nullptr), list(lv) {}
        void SelectItem(TObject*, TListItem* item, bool selected) {
            if (!selected && item->Caption() == "Week") list->Items()->Item(victim)->Delete();
        }
        void Change(TObject*, TListItem* item, TItemChange change) {
            if (change == ctState && item->Caption() == doomed) item->Delete();
        }
        TListView* list;
        int victim = 1;
        std::string doomed;
    } sink(lv_);
    lv_->OnSelectItem = TLVSelectItemEvent(&sink, &TSink::SelectItem);
    lv_->SetItemIndex(0);
    lv_->SetSelected(lv_->Items()->Item(1));  // deselecting Week deletes Alpha, the new one
    EXPECT_EQ(lv_->Selected(), nullptr);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Week", "Month"}));

    lv_->SetMultiSelect(true);
    lv_->SelectAll();
    sink.doomed = "Month";
    lv_->OnChange = TLVChangeEvent(&sink, &TSink::Change);
    lv_->SetMultiSelect(false);  // deselecting Month deletes it
    lv_->SetItemIndex(0);
    lv_->Items()->Add()->SetCaption("Month");
    lv_->SetItemIndex(1);  // Month goes while the selection moves to it
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Week"}));
    EXPECT_EQ(lv_->SelCount(), 0);
    lv_->OnSelectItem = TLVSelectItemEvent();
    lv_->OnChange = TLVChangeEvent();
}

// Every point of the view names the item whose rectangle holds it, in every view style.
TEST_F(ListViewTest, GetItemAtAgreesWithItemRectEverywhere) {
    for (int i = 0; i < 20; ++i)
        lv_->Items()->Add()->SetCaption("Item " + IntToStr(i));
    for (const TViewStyle style : {vsReport, vsList, vsSmallIcon, vsIcon}) {
        SCOPED_TRACE(static_cast<int>(style));
        lv_->SetViewStyle(style);
        for (int y = -2; y < lv_->ClientHeight() + 30; y += 3) {
            for (int x = -2; x < lv_->ClientWidth() + 30; x += 5) {
                TListItem* expected = nullptr;
                for (int i = 0; i < lv_->Items()->Count() && expected == nullptr; ++i)
                    if (lv_->ItemRect(i).Contains(Point(x, y))) expected = lv_->Items()->Item(i);
                ASSERT_EQ(lv_->GetItemAt(x, y), expected) << x << "," << y;
            }
        }
    }
}

// ---- scrolling and painting

// The list view with 200 more items ("Item 0" to "Item 199" after the three of the form).
class ListViewScrollTest : public ListViewTest {
protected:
    void SetUp() override {
        ListViewTest::SetUp();
        lv_->Items()->BeginUpdate();
        for (int i = 0; i < 200; ++i)
            lv_->Items()->Add()->SetCaption("Item " + IntToStr(i));
        lv_->Items()->EndUpdate();
    }
    // The item wholly inside the items' area.
    bool InView(int index) const {
        const TRect r = lv_->ItemRect(index);
        const TRect area = lv_->ItemArea();
        return r.Left >= area.Left && r.Right <= area.Right && r.Top >= area.Top &&
               r.Bottom <= area.Bottom;
    }
    // The items whose rectangle reaches into the items' area, from the first in view.
    std::vector<int> ShownItems() const {
        std::vector<int> shown;
        const TRect area = lv_->ItemArea();
        for (int i = 0; i < lv_->Items()->Count(); ++i) {
            const TRect r = lv_->ItemRect(i);
            if (r.Right > area.Left && r.Left < area.Right && r.Bottom > area.Top &&
                r.Top < area.Bottom)
                shown.push_back(i);
        }
        return shown;
    }
};

TEST_F(ListViewScrollTest, KeysKeepTheFocusedItemInViewInEveryStyle) {
    for (const TViewStyle style : {vsReport, vsList, vsSmallIcon, vsIcon}) {
        SCOPED_TRACE(static_cast<int>(style));
        lv_->SetViewStyle(style);
        Automation().Focus(path_);
        Automation().PressKey(VK_HOME);
        for (const Word key : {VK_END, VK_PRIOR, VK_UP, VK_LEFT, VK_HOME, VK_NEXT, VK_NEXT, VK_DOWN,
                               VK_RIGHT, VK_END}) {
            SCOPED_TRACE(key);
            Automation().PressKey(key);
            ASSERT_NE(lv_->ItemFocused(), nullptr);
            EXPECT_TRUE(InView(lv_->ItemFocused()->Index())) << lv_->ItemFocused()->Caption();
        }
        EXPECT_EQ(lv_->ItemFocused()->Index(), 202);
        EXPECT_GT(lv_->ScrollPosition(), 0);
        Automation().PressKey(VK_HOME);
        EXPECT_EQ(lv_->TopItem(), lv_->Items()->Item(0));
    }
}

TEST_F(ListViewScrollTest, ScrollMovesByWholeLinesAndClamps) {
    const int height = lv_->ItemHeight();
    struct Case {
        TViewStyle style;
        int dx;
        int dy;
        int expected;
    };
    const int lastRow = 203 - lv_->VisibleRowCount();
    for (const Case c :
         {Case{vsReport, 0, 3 * height, 3}, Case{vsReport, 0, 1, 4}, Case{vsReport, 50, 0, 4},
          Case{vsReport, 0, -height / 2, 3}, Case{vsReport, 0, 1000 * height, lastRow},
          Case{vsReport, 0, -1000 * height, 0}, Case{vsList, 0, 50, 0}, Case{vsList, 1, 0, 1}}) {
        if (lv_->ViewStyle() != c.style) lv_->SetViewStyle(c.style);
        lv_->Scroll(c.dx, c.dy);
        EXPECT_EQ(lv_->ScrollPosition(), c.expected) << c.dx << "," << c.dy;
    }
    // The list style scrolls by columns: the first in view starts at the left edge.
    EXPECT_EQ(lv_->TopItem(), lv_->Items()->Item(lv_->ItemArea().Height() / height));
    EXPECT_EQ(lv_->ItemRect(lv_->TopItem()->Index()).Left, 0);
}

TEST_F(ListViewScrollTest, TheWheelAndTheScrollBarScroll) {
    EXPECT_TRUE(lv_->DoMouseWheel({}, -kWheelDelta, Point(10, 40)));
    EXPECT_EQ(lv_->ScrollPosition(), kWheelLines);
    EXPECT_EQ(lv_->TopItem(), lv_->Items()->Item(kWheelLines));
    EXPECT_TRUE(lv_->DoMouseWheel({}, kWheelDelta, Point(10, 40)));
    EXPECT_FALSE(lv_->DoMouseWheel({}, kWheelDelta, Point(10, 40))) << "at the top already";
    const TScrollBarInfo bar = lv_->ScrollBar();
    ASSERT_TRUE(bar.Visible);
    EXPECT_EQ(lv_->ItemArea().Right, lv_->ClientWidth() - kScrollBarSize);
    TInput::Click(*lv_, mbLeft, {}, bar.Rect.Left + 4, bar.Rect.Bottom - 4);
    EXPECT_EQ(lv_->ScrollPosition(), 1);
    TInput::Click(*lv_, mbLeft, {}, bar.Rect.Left + 4, bar.Rect.Bottom - kScrollBarSize - 2);
    EXPECT_EQ(lv_->ScrollPosition(), 1 + lv_->VisibleRowCount());
    EXPECT_EQ(lv_->SelCount(), 0) << "clicks on the bar select nothing";
    Automation().Select(path_, "Item 150");  // a user scrolls to an item to pick it
    EXPECT_EQ(lv_->ItemIndex(), 153);
    EXPECT_TRUE(InView(153));
}

// Dragging the thumb scrolls the rows (report) or the columns (list style) with the mouse,
// clamped at both ends, until the release.
TEST_F(ListViewScrollTest, DraggingTheThumbScrollsUntilTheRelease) {
    for (const TViewStyle style : {vsReport, vsList}) {
        SCOPED_TRACE(static_cast<int>(style));
        lv_->SetViewStyle(style);
        const TScrollBarInfo bar = lv_->ScrollBar();
        ASSERT_TRUE(bar.Visible);
        const TRect thumb = bar.Thumb();
        const int length = bar.Vertical ? bar.Rect.Height() : bar.Rect.Width();
        const int room =
            length - 2 * kScrollBarSize - (bar.Vertical ? thumb.Height() : thumb.Width());
        const int last = bar.Max - bar.Page + 1;
        ASSERT_GT(last, 1);
        const TPoint start = Point(thumb.Left + 2, thumb.Top + 2);
        const auto along = [&](int travel) {
            return bar.Vertical ? Point(start.X, start.Y + travel)
                                : Point(start.X + travel, start.Y);
        };
        TInput::MouseDown(*lv_, mbLeft, {}, start.X, start.Y);
        const TPoint half = along(room / 2);
        TInput::MouseMove(*lv_, {ssLeft}, half.X, half.Y);
        EXPECT_NEAR(lv_->ScrollPosition(), last / 2, 1);
        const TPoint far = along(room * 4);
        TInput::MouseMove(*lv_, {ssLeft}, far.X, far.Y);
        EXPECT_EQ(lv_->ScrollPosition(), last);
        EXPECT_TRUE(InView(lv_->Items()->Count() - 1));
        const TPoint back = along(-room);
        TInput::MouseMove(*lv_, {ssLeft}, back.X, back.Y);
        EXPECT_EQ(lv_->ScrollPosition(), 0);
        TInput::MouseUp(*lv_, mbLeft, {}, back.X, back.Y);
        TInput::MouseMove(*lv_, {}, far.X, far.Y);
        EXPECT_EQ(lv_->ScrollPosition(), 0) << "the release ends the drag";
        EXPECT_EQ(lv_->SelCount(), 0) << "the drag selects nothing";
    }
}

// After scrolling, in every style, each point of the items' area names the item whose
// rectangle holds it, and a click there selects that item.
TEST_F(ListViewScrollTest, ItemRectGetItemAtAndClicksAgreeAfterScrolling) {
    for (const TViewStyle style : {vsReport, vsList, vsSmallIcon, vsIcon}) {
        SCOPED_TRACE(static_cast<int>(style));
        lv_->SetViewStyle(style);
        lv_->Items()->Item(120)->MakeVisible(false);
        EXPECT_TRUE(InView(120));
        EXPECT_GT(lv_->ScrollPosition(), 0);
        const std::vector<int> shown = ShownItems();
        const TRect area = lv_->ItemArea();
        for (int y = area.Top; y < area.Bottom; y += 3) {
            for (int x = area.Left; x < area.Right; x += 5) {
                TListItem* expected = nullptr;
                for (const int i : shown)
                    if (lv_->ItemRect(i).Contains(Point(x, y))) expected = lv_->Items()->Item(i);
                ASSERT_EQ(lv_->GetItemAt(x, y), expected) << x << "," << y;
            }
        }
        ClickItem(120);
        EXPECT_EQ(lv_->Selected(), lv_->Items()->Item(120));
    }
}

// A report scrolled to the middle paints the header and exactly the rows in view.
TEST_F(ListViewScrollTest, APaintAfterScrollingHoldsTheRowsInView) {
    lv_->Scroll(0, 100 * lv_->ItemHeight());
    lv_->Canvas()->ClearRecords();
    TPaintAccess::Run(*lv_);
    std::vector<std::string> painted;
    for (const TCanvasRecord& record : lv_->Canvas()->Records())
        if (record.Kind == TCanvasRecord::TKind::Text && record.Text.rfind("Item ", 0) == 0)
            painted.push_back(record.Text);
    std::vector<std::string> expected;
    for (const int i : ShownItems())
        expected.push_back(lv_->Items()->Item(i)->Caption());
    // A row cut off at the bottom may show none of its text: the clip drops it.
    const TRect area = lv_->ItemArea();
    if (painted.size() + 1 == expected.size() &&
        lv_->ItemRect(ShownItems().back()).Bottom > area.Bottom)
        expected.pop_back();
    EXPECT_EQ(painted, expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.front(), "Item 97") << "the three items of the form come first";
}

}  // namespace
}  // namespace kv::test
