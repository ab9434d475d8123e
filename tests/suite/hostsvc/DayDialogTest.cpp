// The date quick entry and the phrase window as dialogs: opened through ShowInputDay and
// GetPhrase on an interactive host, worked with keys and clicks, they answer what the scripted
// answer of the same choice answers.
#include <gtest/gtest.h>

#include "platform/core/SysUtils.h"
#include "platform/ui/Grids.h"
#include "suite/hostsvc/DayDialog.h"
#include "tests/suite/hostsvc/HostDialogFixture.h"

namespace kv {
namespace {

// Drives the date quick entry and the phrase window through the automation interface. Each answer
// a user reaches with keys and clicks must equal what the host returns when the same choice is
// queued as a script answer. The DayDialog helpers open ShowInputDay with a start day and a flag
// for Republic of China years, find the open form, click a day cell three pixels inside its
// top-left corner, and read the month caption. Each day case runs twice: first through ByUser,
// which installs the actions as the modal answer, then with a queued TDateAnswer whose request
// must be marked scripted.
class DayDialog : public HostDialogTest {
protected:
    Variant InputDay(const char* start, bool roc = false) {
        return OleCall(Window(), "ShowInputDay", {VarArrayOf({roc, start, "DAZudo60"})});
    }
    static TfrmHostInputDay& Form() {
        return dynamic_cast<TfrmHostInputDay&>(Automation().FindForm("frmHostInputDay"));
    }
    static void ClickDay(int col, int row) {
        auto& grid = Automation().FindAs<TDrawGrid>("frmHostInputDay.grdDays");
        const TRect cell = grid.CellRect(col, row);
        TInput::Click(grid, mbLeft, {}, cell.Left + 3, cell.Top + 3);
    }
    static std::string MonthCaption() {
        return Automation().Find("frmHostInputDay.lblMonth").Caption();
    }
};

// start is passed to ShowInputDay unchanged; actions run while the dialog is modal.
struct TDayCase {
    const char* name;
    const char* start;
    std::function<void()> actions;
    const char* answer;  // "" for a cancel
};

TEST_F(DayDialog, AnswersWhatTheScriptedDayAnswers) {
    auto& a = Automation();
    const auto key = [&a](Word k, TShiftState shift = {}) { a.PressKey(k, shift); };
    const std::vector<TDayCase> cases = {
        {"Enter takes the day it opens on", "20240315", [&] { key(VK_RETURN); }, "20240315"},
        {"arrows move a day and a week", "20240315",
         [&] {
             // Worked from 15 March: right is +1, two downs are +14, two lefts are -2, and up is
             // -7, so 15 + 1 + 14 - 2 - 7 = 21, giving 20240321.
             key(VK_RIGHT);
             key(VK_DOWN);
             key(VK_DOWN);
             key(VK_LEFT);
             key(VK_LEFT);
             key(VK_UP);
             key(VK_RETURN);
         },
         "20240321"},
        {"arrows cross into the month before", "20240301",
         [&] {
             // One day back from 1 March lands on 29 February, since 2024 is a leap year, and the
             // caption follows the move.
             key(VK_LEFT);
             EXPECT_EQ(MonthCaption(), "2024年2月");
             key(VK_RETURN);
         },
         "20240229"},
        {"page keys turn months, with Ctrl years", "20240131",
         [&] {
             key(VK_NEXT);  // the end of February
             // Ctrl moves a whole year. From 29 February 2024 this reaches February 2025, which
             // has only 28 days, so the day becomes the 28th. PageUp then keeps the 28th in
             // January, giving 20250128.
             key(VK_NEXT, {ssCtrl});
             key(VK_PRIOR);
             key(VK_RETURN);
         },
         "20250128"},
        {"the buttons turn months and years", "20240315",
         [&] {
             // Two month steps from March reach May, one year back gives May 2023, and OK keeps
             // day 15.
             a.Click("frmHostInputDay.btnNextMonth");
             a.Click("frmHostInputDay.btnNextMonth");
             a.Click("frmHostInputDay.btnPrevYear");
             EXPECT_EQ(MonthCaption(), "2023年5月");
             a.Click("frmHostInputDay.btnOk");
         },
         "20230515"},
        {"a click on a day of the next month", "20240315",
         [&] {
             // March 2024 starts on a Friday: the sixth week ends with 6 April.
             ClickDay(6, 6);
             // Clicking a day that belongs to the next month turns the calendar to that month.
             EXPECT_EQ(MonthCaption(), "2024年4月");
             a.Click("frmHostInputDay.btnOk");
         },
         "20240406"},
        {"a double click on a day", "20240315",
         [&] {
             auto& grid = Automation().FindAs<TDrawGrid>("frmHostInputDay.grdDays");
             const TRect cell = grid.CellRect(1, 2);  // Monday 4 March
             // A double click answers at once, with no OK.
             TInput::DblClick(grid, cell.Left + 3, cell.Top + 3);
         },
         "20240304"},
        {"Esc cancels", "20240315",
         [&] {
             // The moved day is dropped; Esc answers an empty Variant.
             key(VK_RIGHT);
             key(VK_ESCAPE);
         },
         ""},
        {"Cancel cancels", "20240315", [&] { a.Click("frmHostInputDay.btnCancel"); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Variant chosen =
            ByUser("frmHostInputDay", c.actions, [&] { return InputDay(c.start); });
        EXPECT_EQ(chosen, Variant(c.answer));
        // Queues the same choice as a script answer; the second call must return what the user
        // reached, and Last() must show it as scripted.
        Script().AddDate(*c.answer ? TDateAnswer::On(c.answer) : TDateAnswer::Cancel());
        EXPECT_EQ(InputDay(c.start), chosen);
        EXPECT_TRUE(Last().scripted);
    }
}

TEST_F(DayDialog, ShowsTheMonthWithRepublicOfChinaYearsWhenAsked) {
    ByUser(
        "frmHostInputDay",
        [&] {
            // The year is shown as 2024 minus 1911, so 113, and 114 after Ctrl+PageDown.
            EXPECT_EQ(MonthCaption(), "民国113年3月");
            EXPECT_EQ(Form().Caption(), "日期快手");
            auto& grid = Automation().FindAs<TDrawGrid>("frmHostInputDay.grdDays");
            // 15 March 2024 is a Friday in column 5, so Sunday is column 0. The first week's row
            // is 1, opening on Sunday 25 February, which puts the 15th in row 3.
            EXPECT_EQ(grid.Col(), 5);  // Friday
            EXPECT_EQ(grid.Row(), 3);  // the third week
            EXPECT_EQ(Form().CellDay(0, 1), EncodeDate(2024, 2, 25));
            Automation().PressKey(VK_NEXT, {ssCtrl});
            EXPECT_EQ(MonthCaption(), "民国114年3月");
            Automation().PressKey(VK_ESCAPE);
        },
        [&] { return InputDay("20240315", true); });
    ByUser(
        "frmHostInputDay",
        [&] {
            EXPECT_EQ(MonthCaption(), "2024年3月");
            Automation().PressKey(VK_ESCAPE);
        },
        [&] { return InputDay("20240315", false); });
}

TEST_F(DayDialog, OpensOnTodayForAStartThatIsNoDayAndStaysWithinTheDaysItMayName) {
    // A start that is not a yyyymmdd day opens on today, so Enter returns today's date in the same
    // format.
    const Variant today = ByUser(
        "frmHostInputDay", [] { Automation().PressKey(VK_RETURN); },
        [&] { return InputDay("2024/3/1"); });
    EXPECT_EQ(today, Variant(FormatDateTime("yyyymmdd", Date())));
    const Variant first = ByUser(
        "frmHostInputDay",
        [] {
            // From 17530101, moving left and a year back would leave the allowed days, and the
            // dialog stays on the first day it may name.
            Automation().PressKey(VK_LEFT);
            Automation().PressKey(VK_PRIOR, {ssCtrl});
            Automation().PressKey(VK_RETURN);
        },
        [&] { return InputDay("17530101"); });
    EXPECT_EQ(first, Variant("17530101"));
    const Variant last = ByUser(
        "frmHostInputDay",
        [] {
            // Down from 30 December 9999 would pass the last day, so the selection stops at the
            // 31st.
            Automation().PressKey(VK_DOWN);
            Automation().PressKey(VK_RETURN);
        },
        [&] { return InputDay("99991230"); });
    EXPECT_EQ(last, Variant("99991231"));
}

// Phrase calls GetPhrase for a user id; the other two arguments are the same in every call here.
class PhraseDialog : public HostDialogTest {
protected:
    Variant Phrase(const char* user) {
        return OleCall(Window(), "GetPhrase", {user, "DAZudo60", 1234});
    }
};

TEST_F(PhraseDialog, ListsTheUsersPhrasesAndAnswersTheChosenText) {
    auto& a = Automation();
    const Variant chosen = ByUser(
        "frmHostPhrase",
        [&] {
            EXPECT_EQ(a.FindForm("frmHostPhrase").Caption(), "常用短语");
            // User 796 sees six phrases and ADMIN below sees four, so two of them belong to 796
            // alone.
            EXPECT_EQ(a.Find("frmHostPhrase.lblCount").Caption(), "共 6 笔");
            // Typing filters the list, and Enter answers the selected phrase, which the scripted
            // answer names by its code 101.
            a.TypeText("frmHostPhrase.edSearch", "审核");
            a.PressKey(VK_RETURN);
        },
        [&] { return Phrase("796"); });
    EXPECT_EQ(chosen, Variant("本月维修单请于月底前审核。"));
    Script().AddPhrase(TPhraseAnswer::ByCode("101"));
    EXPECT_EQ(Phrase("796"), chosen);

    // Another user sees everybody's phrases only.
    const Variant other = ByUser(
        "frmHostPhrase",
        [&] {
            EXPECT_EQ(a.Find("frmHostPhrase.lblCount").Caption(), "共 4 笔");
            a.PressKey(VK_DOWN);
            a.PressKey(VK_DOWN);
            a.PressKey(VK_RETURN);
        },
        [&] { return Phrase("ADMIN"); });
    Script().AddPhrase(TPhraseAnswer::ByCode("002"));
    EXPECT_EQ(Phrase("ADMIN"), other);

    const Variant typed = ByUser(
        "frmHostPhrase",
        [&] {
            // Text typed in the search box and confirmed with Enter comes back as the answer
            // itself.
            a.TypeText("frmHostPhrase.edSearch", "hello");
            a.PressKey(VK_RETURN);
        },
        [&] { return Phrase("ADMIN"); });
    EXPECT_EQ(typed, Variant("hello"));

    const Variant cancelled = ByUser(
        "frmHostPhrase", [&] { a.PressKey(VK_ESCAPE); }, [&] { return Phrase("796"); });
    // Escape answers an empty string, and the request records the cancellation in its note.
    EXPECT_EQ(cancelled, Variant(""));
    EXPECT_EQ(Last().note, "cancelled by the user");
}

}  // namespace
}  // namespace kv
