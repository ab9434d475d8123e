// The lookup window as a dialog: opened through F2GetData on an interactive host, worked with
// keys and clicks, it answers what the scripted answer of the same choice answers.
#include <gtest/gtest.h>

#include "platform/ui/Forms.h"
#include "suite/hostsvc/LookupGrid.h"
#include "tests/suite/hostsvc/HostDialogFixture.h"

namespace kv {
namespace {

// Opens the lookup window through the F2GetData OLE call on an interactive host and drives it with
// keys and clicks while that call waits. Each choice is checked against the answer the same call
// returns when a scripted answer of that choice is queued instead. The fixture's helpers are
// Lookup, which makes the call; Grid, which finds the window's list grid; ClickCaption, which
// clicks a column caption; and CountText, which reads the count label. Within a case the order
// matters: first the user's run, then queue the scripted answer, then make the second call, then
// clear the records before the next case.
class LookupDialog : public HostDialogTest {
protected:
    Variant Lookup(const Variant& request) { return OleCall(Window(), "F2GetData", {request}); }
    static TLookupGrid& Grid() { return Automation().FindAs<TLookupGrid>("frmHostLookup.grdList"); }
    // A click on the caption of a list column (0 the code).
    static void ClickCaption(int column) {
        // Grid column 0 holds the mark cells and grid row 0 the captions, so list column n is grid
        // column n + 1. Offsetting the click by 3 pixels puts it inside the cell rather than on
        // its border.
        const TRect cell = Grid().CellRect(column + 1, 0);
        TInput::Click(Grid(), mbLeft, {}, cell.Left + 3, cell.Top + 3);
    }
    static std::string CountText() { return Automation().Find("frmHostLookup.lblCount").Caption(); }
};

// One row of the table test: multi is passed as the fourth argument of Request, and actions run
// while the user's call has the window open.
struct TLookupCase {
    const char* name;
    const char* table;
    bool multi;
    std::function<void()> actions;
    TLookupAnswer scripted;  // the same choice, scripted
};

TEST_F(LookupDialog, AnswersWhatTheScriptedAnswerOfTheSameChoiceAnswers) {
    auto& a = Automation();
    // The shift state defaults to empty, so key(VK_DOWN) is a plain key press.
    const auto key = [&a](Word k, TShiftState shift = {}) { a.PressKey(k, shift); };
    const std::vector<TLookupCase> cases = {
        {"Enter takes the row it opens on", "CMSME", false, [&] { key(VK_RETURN); },
         TLookupAnswer::ByCodes({"QA01"})},
        {"arrows move in the list", "CMSME", false,
         [&] {
             key(VK_DOWN);  // into the list
             // The first Down only enters the list on position 0, so Down, Down, Up ends on
             // position 1.
             key(VK_DOWN);
             key(VK_DOWN);
             key(VK_UP);
             key(VK_RETURN);
         },
         TLookupAnswer::ByPositions({1})},
        {"Space marks several, in the order marked", "RMAMB", true,
         [&] {
             // Down enters on position 0 and two more reach position 2, which is marked first; two
             // Ups return to position 0, which is marked second, giving {2, 0}.
             key(VK_DOWN);
             key(VK_DOWN);
             key(VK_DOWN);
             key(VK_SPACE);
             key(VK_UP);
             key(VK_UP);
             key(VK_SPACE);
             key(VK_RETURN);
         },
         TLookupAnswer::ByPositions({2, 0})},
        {"Space twice unmarks", "RMAMB", true,
         [&] {
             // Position 0 is marked, then position 1 is marked and unmarked again, so only {0}
             // stays.
             key(VK_DOWN);
             key(VK_SPACE);
             key(VK_DOWN);
             key(VK_SPACE);
             key(VK_SPACE);
             key(VK_RETURN);
         },
         TLookupAnswer::ByPositions({0})},
        {"a multiple choice without marks takes the current row", "RMAMB", true,
         [&] {
             key(VK_DOWN);
             key(VK_NEXT);
             // Ctrl+End goes to the last row, which is position 35 here, and with nothing marked
             // Enter answers that row alone.
             key(VK_END, {ssCtrl});
             key(VK_RETURN);
         },
         TLookupAnswer::ByPositions({35})},
        {"a search in any column, then Enter", "CMSME", false,
         [&] {
             a.TypeText("frmHostLookup.edSearch", "CONDITIONER");
             key(VK_RETURN);
         },
         TLookupAnswer::ByCodes({"RD03"})},
        {"a search in Chinese text", "CMSME", false,
         [&] {
             a.TypeText("frmHostLookup.edSearch", "品质");
             key(VK_RETURN);
         },
         TLookupAnswer::ByCodes({"QA01"})},
        {"a search narrows, then marks", "CMSME", true,
         [&] {
             a.TypeText("frmHostLookup.edSearch", "repair");
             // After the search narrows the list, Down enters on its first shown row and the next
             // Down moves to its second, so the marks fall on the second and third rows shown.
             key(VK_DOWN);
             key(VK_DOWN);
             key(VK_SPACE);
             key(VK_DOWN);
             key(VK_SPACE);
             key(VK_RETURN);
         },
         TLookupAnswer::ByCodes({"RD02", "RD03"})},
        {"a character typed in the list goes on the search", "CMSME", false,
         [&] {
             key(VK_DOWN);
             // With no control named, the text goes to the focused list, which passes it on to the
             // search box.
             a.TypeText("QA");
             key(VK_RETURN);
         },
         TLookupAnswer::ByCodes({"QA01"})},
        {"a sort by a caption, then Enter", "CMSME", false,
         [&] {
             ClickCaption(1);  // by name: 上门服务部 comes first
             // Ctrl+Home takes the first row in the sorted order, so the answer depends on the
             // sort alone.
             key(VK_HOME, {ssCtrl});
             key(VK_RETURN);
         },
         TLookupAnswer::ByCodes({"RD06"})},
        {"a second click sorts down", "CMSME", false,
         [&] {
             // The first click sorts by code going up and the second turns it down, so RD07 comes
             // first.
             ClickCaption(0);
             ClickCaption(0);
             key(VK_HOME, {ssCtrl});
             key(VK_RETURN);
         },
         TLookupAnswer::ByCodes({"RD07"})},
        {"a typed code that is in no row", "CMSME", false,
         [&] {
             // The text matches no row, yet OK answers the text itself as typed.
             a.TypeText("frmHostLookup.edSearch", "XY99");
             a.Click("frmHostLookup.btnOk");
         },
         TLookupAnswer::Typed(Variant("XY99"))},
        {"a double click on a row", "CMSME", false,
         [&] {
             // Grid row 4 is position 3, one below it because of the caption row.
             const TRect row = Grid().CellRect(1, 4);
             TInput::DblClick(Grid(), row.Left + 3, row.Top + 3);
         },
         TLookupAnswer::ByPositions({3})},
        {"clicks on the mark cells", "RMAMB", true,
         [&] {
             // Clicking grid rows 5 and 2 in column 0 marks positions 4 and 1, in the order
             // clicked.
             for (int row : {5, 2}) {
                 const TRect cell = Grid().CellRect(0, row);
                 TInput::Click(Grid(), mbLeft, {}, cell.Left + 3, cell.Top + 3);
             }
             a.Click("frmHostLookup.btnOk");
         },
         TLookupAnswer::ByPositions({4, 1})},
        {"Esc cancels", "CMSME", false,
         [&] {
             key(VK_DOWN);
             key(VK_ESCAPE);
         },
         TLookupAnswer::Cancel()},
        {"Cancel drops the marks", "RMAMB", true,
         [&] {
             key(VK_DOWN);
             key(VK_SPACE);
             a.Click("frmHostLookup.btnCancel");
         },
         TLookupAnswer::Cancel()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant request = Request(c.table, "01", VarArrayOf({""}), c.multi);
        // ByUser is given the form name, the actions and the call. The answer it returns is the
        // user's choice.
        const Variant chosen = ByUser("frmHostLookup", c.actions, [&] { return Lookup(request); });
        // Kept before the scripted call, because that call replaces Last().
        const std::string userNote = Last().note;
        Script().AddLookup(c.scripted);
        const Variant scripted = Lookup(request);
        EXPECT_TRUE(Last().scripted);
        // A cancel answers an empty Variant, so two empties must not pass as equal unless the case
        // is a cancel.
        EXPECT_FALSE(scripted.IsEmpty() && c.scripted.kind != TLookupAnswer::Kind::Cancel);
        EXPECT_EQ(chosen, scripted) << VarToDebugText(chosen);
        if (c.scripted.kind == TLookupAnswer::Kind::Cancel) {
            EXPECT_EQ(userNote, "cancelled by the user");
        }
        // The records are only cleared at the end of the loop, so exactly one modal form means the
        // scripted call showed no window.
        ASSERT_EQ(Automation().ModalForms().size(), 1u);  // only the user's call showed it
        Automation().ClearRecords();
    }
}

TEST_F(LookupDialog, ShowsTheRowsCaptionsAndCountsAndOpensOnTheStartText) {
    ByUser(
        "frmHostLookup",
        [&] {
            TCustomForm& form = Automation().FindForm("frmHostLookup");
            EXPECT_EQ(form.Caption(), "开窗查询");
            EXPECT_LE(form.Width(), 1024);
            EXPECT_LE(form.Height(), 768);
            EXPECT_EQ(Automation().Find("frmHostLookup.btnOk").Caption(), "确定");
            EXPECT_EQ(Automation().Find("frmHostLookup.btnCancel").Caption(), "取消");
            TLookupGrid& grid = Grid();
            // One mark column plus four list columns, and one caption row plus thirteen list rows.
            EXPECT_EQ(grid.ColCount(), 1 + 4);
            EXPECT_EQ(grid.RowCount(), 1 + 13);
            EXPECT_EQ(CountText(), "共 13 笔");
            // Opened on the first station whose code begins with "sh".
            EXPECT_EQ(grid.CurrentPosition(), 6);
            // A search that matches nothing leaves no current position and a single blank row
            // under the captions.
            Automation().TypeText("frmHostLookup.edSearch", "nothing like it");
            EXPECT_EQ(CountText(), "共 0 笔");
            EXPECT_EQ(grid.CurrentPosition(), -1);
            EXPECT_EQ(grid.RowCount(), 2);  // one blank row
            Automation().Click("frmHostLookup.btnCancel");
        },
        [&] { return Lookup(Request("RMAMA", "01", VarArrayOf({""}), true, "sh")); });
    // The scripted answer for position 6 starts with "SH", so the "sh" start text matched the code
    // regardless of case.
    Script().AddLookup(TLookupAnswer::ByPositions({6}));
    EXPECT_EQ(Lookup(Request("RMAMA", "01", VarArrayOf({""}), false))[0][0].AsString().substr(0, 2),
              "SH");
}

TEST_F(LookupDialog, CountsTheMarksAndKeepsThemThroughASearch) {
    const Variant answer = ByUser(
        "frmHostLookup",
        [&] {
            auto& a = Automation();
            // The first Down only enters the list, on QA01.
            a.PressKey(VK_DOWN);  // QA01 opens the list
            a.PressKey(VK_DOWN);
            a.PressKey(VK_SPACE);  // RD01
            EXPECT_EQ(CountText(), "共 8 笔    已选 1 笔");
            a.TypeText("frmHostLookup.edSearch", "QA");
            a.PressKey(VK_DOWN);
            a.PressKey(VK_SPACE);  // QA01
            // The search shows one row while the mark made outside it still counts, so marks
            // survive narrowing.
            EXPECT_EQ(CountText(), "共 1 笔    已选 2 笔");
            a.PressKey(VK_RETURN);
        },
        [&] { return Lookup(Request("CMSME", "01", Variant(), true)); });
    // The multiple answer has one row per mark in the order marked, with the code in column 0.
    ASSERT_TRUE(answer.IsArray());
    EXPECT_EQ(answer[0][0], Variant("RD01"));
    EXPECT_EQ(answer[1][0], Variant("QA01"));
}

TEST_F(LookupDialog, TheScriptComesFirstAndAHostThatIsNotInteractiveShowsNothing) {
    // A queued answer is used even though the host is interactive, and no window is shown.
    Script().AddLookup(TLookupAnswer::ByCodes({"RD02"}));
    EXPECT_EQ(Lookup(Request("CMSME", "01", Variant(), false))[0][0], Variant("RD02"));
    EXPECT_TRUE(Last().scripted);
    // Without interactivity and with an empty script, the call answers empty, leaves a note and
    // shows no window.
    services_->SetInteractive(false);
    EXPECT_TRUE(Lookup(Request("CMSME", "01", Variant(), false)).IsEmpty());
    EXPECT_EQ(Last().note, "no scripted answer: cancelled");
    EXPECT_TRUE(Automation().ModalForms().empty());
    // Interactive, with nobody to answer: the headless loop closes the window as cancelled.
    services_->SetInteractive(true);
    // Now the window is shown once and closed as cancelled.
    EXPECT_TRUE(Lookup(Request("CMSME", "01", Variant(), false)).IsEmpty());
    EXPECT_EQ(Last().note, "cancelled by the user");
    EXPECT_EQ(Automation().ModalForms().size(), 1u);
}

TEST_F(LookupDialog, ASortKeepsTheCurrentRowAndASearchKeepsTheSort) {
    ByUser(
        "frmHostLookup",
        [&] {
            auto& a = Automation();
            a.PressKey(VK_DOWN);
            // The position is the list index and the Row is the grid row. Sorting down puts RD07
            // to RD01 on grid rows 1 to 7, so RD01 keeps position 1 but moves to row 7.
            a.PressKey(VK_DOWN);  // RD01, after QA01
            ClickCaption(0);
            ClickCaption(0);  // codes down: RD07 ... RD01, QA01
            EXPECT_EQ(Grid().CurrentPosition(), 1);
            EXPECT_EQ(Grid().Row(), 7);
            a.TypeText("frmHostLookup.edSearch", "appliance");
            std::vector<std::string> codes;
            // Shown() gives the positions in display order, so the codes coming out descending
            // show that the search kept the sort.
            for (int position : Grid().List()->Shown())
                codes.push_back(Grid().List()->Text(position, 0));
            EXPECT_EQ(codes, (std::vector<std::string>{"RD05", "RD04", "RD02", "RD01"}));
            a.PressKey(VK_ESCAPE);
        },
        [&] { return Lookup(Request("CMSME", "01", Variant(), false)); });
}

}  // namespace
}  // namespace kv
