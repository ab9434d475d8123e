/*
 * Drives a TQuilListView in report style, with row select and multi-select, on a shown form. It
 * covers AddItem growing Data columns and padding rows, the rules for neighbouring duplicates,
 * column widths fitted to their texts, sorting by header clicks, and selection only once the list
 * has the focus. The fixture builds the form with an edit beside the list. RowsOf and Captions
 * read the list back as plain string rows, Add feeds rows through AddItem one by one, and
 * ClickHeader clicks inside a column's header. Reference models in plain vectors what adding rows
 * one at a time must give, and a randomised test compares the list with it for every rule, sorted
 * and unsorted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "../platform/ui/UiTestFixture.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Widgetset.h"
#include "src/controls/QuilListView.h"

namespace kv {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

class QuilListViewTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form_ = FixtureForm(NewObject<TForm>(&Application(), true));
        form_->SetBounds(0, 0, 500, 400);
        edit_ = NewObject<TEdit>(form_);
        edit_->SetParent(form_);
        list_ = NewObject<TQuilListView>(form_);
        list_->SetParent(form_);
        list_->SetBounds(0, 40, 400, 300);
        list_->SetViewStyle(vsReport);
        list_->SetRowSelect(true);
        list_->SetMultiSelect(true);
        form_->Show();
    }
    Rows RowsOf() const {
        Rows rows;
        for (int i = 0; i < list_->Items()->Count(); ++i) {
            const TListItem* item = list_->Items()->Item(i);
            Row row{item->Caption()};
            for (int s = 0; s < item->SubItems()->Count(); ++s)
                row.push_back(item->SubItems()->Strings(s));
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> captions;
        for (const Row& row : RowsOf())
            captions.push_back(row[0]);
        return captions;
    }
    // ASSERT_TRUE returns from this helper only, so a refused row stops the adding while the test
    // goes on to its next check.
    void Add(const Rows& rows) {
        for (const Row& row : rows)
            ASSERT_TRUE(list_->AddItem(row));
    }
    // Clicks 2 pixels inside the top-left corner of the column's header rectangle.
    void ClickHeader(int column) {
        const TRect r = list_->HeaderRect(column);
        TInput::Click(*list_, mbLeft, {}, r.Left + 2, r.Top + 2);
    }

    TForm* form_ = nullptr;
    TEdit* edit_ = nullptr;
    TQuilListView* list_ = nullptr;
};

TEST_F(QuilListViewTest, AddItemMakesDataColumnsAndPadsEveryRow) {
    // An empty row is refused and creates neither an item nor a column.
    EXPECT_FALSE(list_->AddItem({}));
    EXPECT_EQ(list_->Items()->Count(), 0);
    EXPECT_EQ(list_->Columns()->Count(), 0);

    Add({{"01", "维修部", "甲"}, {"02"}});
    ASSERT_EQ(list_->Columns()->Count(), 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(list_->Column(c)->Caption(), "Data" + IntToStr(c + 1));
    // Three entries make Data1 to Data3, and the shorter row 02 is padded with empty sub-items to
    // the three columns.
    EXPECT_EQ(RowsOf(), (Rows{{"01", "维修部", "甲"}, {"02", "", ""}}));

    // A longer row pads the rows before it.
    Add({{"03", "a", "b", "c"}});
    EXPECT_EQ(list_->Columns()->Count(), 4);
    EXPECT_EQ(list_->Column(3)->Caption(), "Data4");
    EXPECT_EQ(RowsOf(),
              (Rows{{"01", "维修部", "甲", ""}, {"02", "", "", ""}, {"03", "a", "b", "c"}}));

    list_->ClearItems();
    EXPECT_EQ(list_->Items()->Count(), 0);
    // ClearItems removes the rows but keeps the four columns, and the next row reads back as it
    // was given.
    EXPECT_EQ(list_->Columns()->Count(), 4);
    Add({{"x"}});
    EXPECT_EQ(RowsOf(), (Rows{{"x"}}));
}

TEST_F(QuilListViewTest, NeighbouringDuplicatesGoByTheRule) {
    struct {
        TCheckDuplicate rule;
        Rows added;
        Rows expected;
    } const cases[] = {
        {cd_None, {{"ABC"}, {"abc"}}, {{"ABC"}, {"abc"}}},
        {cd_CheckCase, {{"ABC"}, {"abc"}}, {{"ABC"}, {"abc"}}},
        {cd_CheckCase, {{"abc"}, {"abc"}}, {{"abc"}}},
        {cd_CaseInsensitive, {{"ABC"}, {"abc"}}, {{"ABC"}}},
        {cd_CaseInsensitive, {{"Ärger"}, {"äRGER"}, {"部门"}, {"部门"}}, {{"Ärger"}, {"部门"}}},
        // The new row sorts before the old one (by its first sub-item), so the old one goes.
        {cd_CaseInsensitive, {{"ABC", "x"}, {"abc", "a"}}, {{"abc", "a"}}},
        {cd_CaseInsensitive, {{"b"}, {"a"}, {"B"}, {"c"}, {"A"}}, {{"a"}, {"b"}, {"c"}}},
    };
    // Last case traced: b, then a sorts to a, b. B sorts after b and goes as its case-insensitive
    // twin, and c lands last. A sorts after a and goes, leaving a, b, c.
    for (const auto& c : cases) {
        list_->ClearItems();
        list_->SetSortListBox(false);
        list_->SetCheckDuplicate(c.rule);
        // Any rule but cd_None switches sorting on, even right after SetSortListBox(false).
        EXPECT_EQ(list_->SortListBox(), c.rule != cd_None);
        Add(c.added);
        EXPECT_EQ(RowsOf(), c.expected) << c.rule << " " << c.added.back()[0];
    }
}

TEST_F(QuilListViewTest, RowsChangedOutsideAddItemAreTakenIntoAccount) {
    list_->SetCheckDuplicate(cd_CaseInsensitive);
    Add({{"b", "1"}, {"a", "2"}});
    TListItem* item = list_->Items()->Add();
    item->SetCaption("A");
    list_->Items()->Item(0)->Delete();  // "a"
    Add({{"c", "3", "x"}});
    // A was appended after b, but the next AddItem sorts it to the front and pads it to the three
    // columns the new row brings. It stays, since the a it matched was deleted.
    EXPECT_EQ(RowsOf(), (Rows{{"A", "", ""}, {"b", "1", ""}, {"c", "3", "x"}}));
}

// What adding rows one by one must give: every row padded, the list sorted (stably), the
// whole list walked for neighbouring duplicates from the last row.
Rows Reference(const Rows& added, TCheckDuplicate rule, bool sorted) {
    Rows rows;
    // A missing entry compares as empty.
    const auto text = [](const Row& row, std::size_t c) {
        return c < row.size() ? row[c] : std::string();
    };
    for (const Row& row : added) {
        rows.push_back(row);
        // Every row is widened to the longest row so far, as the list pads its sub-items.
        std::size_t width = 0;
        for (const Row& r : rows)
            width = std::max(width, r.size());
        for (Row& r : rows)
            r.resize(width);
        if (sorted) {
            // stable_sort keeps rows that compare equal in the order they were added, so a new row
            // lands after its equals. Captions compare without case, and ties go by the first
            // sub-item.
            std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
                int result = AnsiCompareText(a[0], b[0]);
                if (result == 0) result = AnsiCompareText(text(a, 1), text(b, 1));
                return result < 0;
            });
        }
        if (rule == cd_None) continue;
        // Walks from the last row down to index 1, erasing row i when it equals row i - 1, so the
        // earlier row stays. Under cd_CaseInsensitive, a, A, A loses index 2, then index 1,
        // leaving a. A single row never enters the loop.
        for (std::size_t i = rows.size() - 1; i >= 1; --i) {
            const bool same = rule == cd_CheckCase
                                  ? rows[i][0] == rows[i - 1][0]
                                  : AnsiCompareText(rows[i][0], rows[i - 1][0]) == 0;
            if (same) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return rows;
}

TEST_F(QuilListViewTest, OneByOneGivesWhatTheWholeListRulesGive) {
    // A fixed seed gives the same 60 rows on every run. The letters mix case pairs, an accented
    // pair and a Chinese character, so case folding is tried beyond ASCII.
    std::mt19937 random(11);
    const std::string letters[] = {"a", "A", "b", "B", "部", "é", "É"};
    const auto word = [&] {
        std::string w;
        for (int i = 0, n = 1 + static_cast<int>(random() % 2); i < n; ++i)
            w += letters[random() % std::size(letters)];
        return w;
    };
    for (TCheckDuplicate rule : {cd_None, cd_CheckCase, cd_CaseInsensitive}) {
        for (bool sorted : {false, true}) {
            Rows added;
            for (int i = 0; i < 60; ++i) {
                Row row{word()};
                for (int s = 0, n = static_cast<int>(random() % 3); s < n; ++s)
                    row.push_back(word());
                added.push_back(row);
            }
            list_->ClearItems();
            list_->SetCheckDuplicate(rule);
            // Sorting is set after the rule, because setting a rule switches sorting on; this way
            // the unsorted runs with a rule stay unsorted.
            list_->SetSortListBox(sorted);
            Add(added);
            EXPECT_EQ(RowsOf(), Reference(added, rule, sorted)) << rule << " " << sorted;
        }
    }
}

TEST_F(QuilListViewTest, ColumnsFitTheirTextsCountingChineseTwice) {
    const int w = Widgetset().TextExtent(*list_->Font(), "W").Width;
    ASSERT_GT(w, 0);
    Add({{"维修部门", "ab", "客户"}, {"x", "abcdefg"}});
    EXPECT_EQ(list_->Column(0)->Width(), 8 * w);  // four characters of two bytes
    EXPECT_EQ(list_->Column(1)->Width(), 7 * w);
    EXPECT_EQ(list_->Column(2)->Width(), 5 * w);  // the caption Data3 is longer than 客户
    // The longest row going makes the column narrower.
    list_->Items()->Item(0)->Delete();
    list_->AutoSizeColumns();
    // With that row gone, column 0 falls back to its caption Data1 of five units, which is wider
    // than x.
    EXPECT_EQ(list_->Column(0)->Width(), 5 * w);
    EXPECT_EQ(list_->Column(1)->Width(), 7 * w);

    // With auto-size off, adding rows leaves a set width alone, but an explicit AutoSizeColumns
    // still fits the column: six Chinese characters give 12 * w.
    list_->SetColumnsAutoSize(false);
    list_->Column(0)->SetWidth(33);
    Add({{"一二三四五六"}});
    EXPECT_EQ(list_->Column(0)->Width(), 33);
    list_->AutoSizeColumns();
    EXPECT_EQ(list_->Column(0)->Width(), 12 * w);
}

TEST_F(QuilListViewTest, HeaderClicksSortWithTheTieRules) {
    list_->SetShowColumnHeaders(true);
    Add({{"b", "x", "p"}, {"A", "y", "p"}, {"c", "x", "q"}, {"a", "x", "p"}});
    struct {
        int column;
        int sortColumn;
        bool ascending;
        std::vector<std::string> captions;
    } const steps[] = {
        // Column 0 is the sort column from the start: the first click sorts descending; the
        // captions A and a tie and go by their first sub-item.
        {0, 0, false, {"c", "b", "A", "a"}},
        {0, 0, true, {"a", "A", "b", "c"}},
        // Column 1: ties by the captions (a, b, c with x).
        {1, 1, true, {"a", "b", "c", "A"}},
        {1, 1, false, {"A", "c", "b", "a"}},
        // Column 2: ties by the captions, then by the first sub-item (A y after a x).
        {2, 2, true, {"a", "A", "b", "c"}},
        {0, 0, true, {"a", "A", "b", "c"}},
    };
    for (const auto& step : steps) {
        // Each click is checked for the sort column, the direction and the resulting caption
        // order.
        ClickHeader(step.column);
        EXPECT_EQ(list_->SortColumn(), step.sortColumn);
        EXPECT_EQ(list_->SortAscending(), step.ascending);
        EXPECT_EQ(Captions(), step.captions) << "column " << step.column;
    }
    // The kept order also places later rows.
    list_->SetSortListBox(true);
    // B ties with b on the caption and goes ahead of it, because its first sub-item a sorts before
    // x.
    Add({{"B", "a", "a"}});
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "A", "B", "b", "c"}));
}

TEST_F(QuilListViewTest, APressSelectsOnlyOnceTheListHasTheFocus) {
    Add({{"01"}, {"02"}});
    const TRect row = list_->ItemRect(1);
    // Puts the focus back on the edit as soon as the edit loses it, so the click can never give
    // the list the focus.
    struct Keeper : TObject {
        TEdit* edit = nullptr;
        void Exit(TObject*) { edit->SetFocus(); }
    } keeper;
    keeper.edit = edit_;
    edit_->SetFocus();
    edit_->OnExit = TNotifyEvent(&keeper, &Keeper::Exit);
    TInput::Click(*list_, mbLeft, {}, row.Left + 2, row.Top + 2);
    EXPECT_TRUE(edit_->Focused());
    // Without the focus, the press selects nothing.
    EXPECT_EQ(list_->SelCount(), 0);

    // The handler is removed so that the second click can move the focus and select row 1.
    edit_->OnExit = TNotifyEvent();
    TInput::Click(*list_, mbLeft, {}, row.Left + 2, row.Top + 2);
    EXPECT_TRUE(list_->Focused());
    EXPECT_TRUE(list_->Items()->Item(1)->Selected());
}

}  // namespace
}  // namespace kv
