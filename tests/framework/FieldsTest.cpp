// The field services of the generic condition form, driven as a user drives them: date and
// year-month fields checked on leaving, date panels, required fields with their colours and
// the check the submit buttons run, the periodic page, and the events fired by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/TypInfo.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "tests/framework/HostedFormTest.h"

namespace kv {

// A test form on the generic condition form. The KV_PUBLISHED block below registers its controls
// and the sp01Exit handler, which lets the tests hand them to the form's services as text such as
// "sp07" or "edDate".
class TfrmFieldsTest : public TfrmBaseGene {
    KV_CLASS(TfrmFieldsTest, TfrmBaseGene)
public:
    explicit TfrmFieldsTest(TComponent* owner) : TfrmBaseGene(owner) {}

    // Points the connection at the report counter that HostedFormTest::SetUp registers in-process,
    // so InitWithParams can reach an application server.
    void SetServerName(TSocketConnection& connection) override {
        connection.SetServerName(kReportCounterProgId);
    }
    // Installed as btnOk's OnClick by the fixture, so okClicks only rises when a click got past
    // the required-field check the submit button runs.
    void OkCounted(TObject*) { ++okClicks; }
    void PeriodCounted(TObject*) { ++periodClicks; }
    // Records every sender, so a test can tell whether an event fired on a panel's part reached
    // this handler with the part or with the panel.
    void sp01Exit(TObject* Sender) { exitSenders.push_back(Sender); }

    int okClicks = 0;
    int periodClicks = 0;
    std::vector<TObject*> exitSenders;
    TMaskEdit* edDate = nullptr;
    TEdit* edMonth = nullptr;
    TEdit* edName = nullptr;
    TSelectPanel* sp01 = nullptr;
    TSelectPanel* sp02 = nullptr;
    TSelectPanel* sp07 = nullptr;
};
// The field names here are the texts the tests pass to SetDateFields, SetRequiredFields and Path.
// sp01Exit is published as a method so FireEvent and GetEventHandler can find it as sp01's OnExit.
KV_PUBLISHED(TfrmFieldsTest) {
    b.Method("sp01Exit", &T::sp01Exit);
    b.Field("edDate", &T::edDate);
    b.Field("edMonth", &T::edMonth);
    b.Field("edName", &T::edName);
    b.Field("sp01", &T::sp01);
    b.Field("sp02", &T::sp02);
    b.Field("sp07", &T::sp07);
}
KV_REGISTER_CLASS(TfrmFieldsTest);

namespace {

// The exact box text expected after a failed date or year-month check, trailing space included;
// BoxTexts is compared with it as a whole string.
constexpr const char* kBadDateText = "日期或时间格式不正确! ";
// The exact box text expected when the submit check finds a required field empty.
constexpr const char* kMissingText = "必须输入的栏位尚未输入!";

class FieldsTest : public test::HostedFormTest<TfrmFieldsTest> {
protected:
    void SetUp() override {
        HostedFormTest::SetUp();
        // Set after the hosted SetUp has initialised and shown the form, replacing whatever
        // handler the form gave btnOk.
        form_->btnOk->OnClick = TNotifyEvent(form_, &TfrmFieldsTest::OkCounted);
    }

    // Leaves the focused field for edName as the user does; false when a check kept the focus.
    bool Leave() {
        try {
            Automation().Focus(Path("edName"));
            return true;
        } catch (const EAutomationError&) {
            return false;
        }
    }
    // Keeps every recorded box in order, so comparing with a one-element vector also proves that
    // no second box appeared.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const TBoxRecord& box : Automation().Boxes())
            texts.push_back(box.Text);
        return texts;
    }
};

// ---- date fields

TEST_F(FieldsTest, DateListKeepsThePrintDateAndSettingItAgainChangesNothing) {
    // Form 3 with "." is the company setting. The list starts with edPrintDate alone and each new
    // name goes in front of it.
    DateForm(3, ".");
    ASSERT_EQ(form_->DateFieldList, "edPrintDate");
    form_->SetDateFields("sp07");
    EXPECT_EQ(form_->DateFieldList, "sp07,edPrintDate");
    // The panel takes its value type, separator and day-month-year order from the settings in
    // force when it is hooked.
    EXPECT_EQ(form_->sp07->ValueType(), vt_Date);
    EXPECT_EQ(form_->sp07->DateSign(), ".");
    EXPECT_EQ(form_->sp07->DateType(), dt_DDMMYYYY);
    // The hook count is taken so the next two calls can prove that repeating a listed name, even
    // padded with spaces or with edPrintDate alongside, neither hooks again nor duplicates a name.
    const int hooks = form_->DateHookList->Count();
    form_->SetDateFields("sp07");
    form_->SetDateFields(" sp07,edPrintDate ");
    EXPECT_EQ(form_->DateFieldList, "sp07,edPrintDate");
    EXPECT_EQ(form_->DateHookList->Count(), hooks);
    EXPECT_EQ(GetMethodProp(form_->edPrintDate, "OnExit"), form_->GetOnDateFieldExit().Method());
    // A third name also goes to the front, giving "edDate,sp07,edPrintDate", and the control gets
    // the form's date enter handler as well as the exit one.
    form_->SetDateFields("edDate");
    EXPECT_EQ(form_->DateFieldList, "edDate,sp07,edPrintDate");
    EXPECT_EQ(GetMethodProp(form_->edDate, "OnEnter"), form_->GetOnDateFieldEnter().Method());
}

TEST_F(FieldsTest, TypedDatesAreCheckedInTheCompanysForm) {
    struct Case {
        int form;
        const char* separator;
        const char* typed;
        const char* shown;
        bool valid;
    };
    // Each case gives the date form, its separator, the digits typed, the masked text then shown
    // and whether leaving is allowed. For example, form 3 with "31012024" shows "31.01.2024" and
    // passes, while "31132024" fails on month 13. Form 1 accepts 2024-02-29 because 2024 is a leap
    // year. A blank mask passes, but a partly filled one fails.
    const Case cases[] = {
        {3, ".", "31012024", "31.01.2024", true},
        {3, ".", "31132024", "31.13.2024", false},  // month 13
        {5, "/", "1130131", "113/01/31", true},     // Minguo year 113
        {5, "/", "1130230", "113/02/30", false},
        {1, "-", "20240229", "2024-02-29", true},
        {1, "-", "", "    -  -  ", true},  // an empty masked date passes
        {1, "-", "2024", "2024-  -  ", false},
    };
    // Hooked once for the whole table: each case only changes the settings and refocuses, and the
    // shown text then follows the new form and separator.
    form_->SetDateFields("edDate");
    ASSERT_TRUE(Leave()) << "the form opened in edDate";
    for (const Case& c : cases) {
        DateForm(c.form, c.separator);
        // Clears the boxes of the previous case, so the checks below see only this one's.
        Automation().ClearRecords();
        form_->edDate->SetText("");
        Automation().Focus(Path("edDate"));
        // An empty entry types nothing, leaving only the mask's literals and blanks.
        if (*c.typed != '\0') Automation().TypeText(c.typed);
        EXPECT_EQ(form_->edDate->Text(), c.shown) << c.typed;
        EXPECT_EQ(Leave(), c.valid) << c.typed;
        if (c.valid) {
            EXPECT_TRUE(Automation().Boxes().empty()) << c.typed;
            EXPECT_FALSE(form_->ValidationFailed);
        } else {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{kBadDateText}) << c.typed;
            EXPECT_EQ(Automation().LastBox().Type, mtError);
            EXPECT_EQ(form_->ActiveControl(), form_->edDate) << "the focus is back";
            EXPECT_TRUE(form_->ValidationFailed);
            // Emptied before leaving again, so the next case starts outside edDate with no pending
            // error.
            form_->edDate->SetText("");
            ASSERT_TRUE(Leave());
        }
    }
}

TEST_F(FieldsTest, DatePanelChecksBothEditsAndFocusesTheBadOne) {
    form_->SetDateFields("sp07");
    form_->sp07->SetAutoChangeDateSite(false);  // the panel keeps the dates where they are
    Automation().Focus(Path("sp07.BeginEdit"));
    EXPECT_EQ(form_->sp07->EditMask(), "9999/99/99;1; ");
    // Without a path the text goes to the focused BeginEdit. The end gets month 13 and day 40
    // while the begin stays valid.
    Automation().TypeText("20240101");
    Automation().TypeText(Path("sp07.FinalEdit"), "20241340");
    EXPECT_FALSE(Leave());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kBadDateText});
    // The focus goes to the edit that failed, FinalEdit, and the error is recorded under its code
    // in MessageCodes.
    EXPECT_EQ(form_->ActiveControl(), form_->sp07->FinalEdit());
    EXPECT_NE(form_->MessageCodes.find("E;000005; "), std::string::npos);
}

TEST_F(FieldsTest, PlainYearMonthFieldShowsItsBlankText) {
    // The year-month list is set directly and hooked by name, without the date-field list.
    form_->YearMonthFieldList = "edMonth";
    form_->HookDateFields("edMonth");
    Automation().Focus(Path("edMonth"));
    // On entry a blank year-month shows only its separator and blanks, and leaving with nothing
    // typed passes.
    EXPECT_EQ(form_->edMonth->Text(), "    /  ");
    EXPECT_TRUE(Leave()) << "only the separator: nothing typed";
    Automation().Focus(Path("edMonth"));
    form_->edMonth->SetText("2024/13");
    EXPECT_FALSE(Leave());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kBadDateText});
    EXPECT_EQ(form_->ActiveControl(), form_->edMonth);
    form_->edMonth->SetText("2024/12");
    EXPECT_TRUE(Leave());
    // Still one box: the valid "2024/12" left without adding another.
    EXPECT_EQ(Automation().Boxes().size(), 1u);
}

TEST_F(FieldsTest, ControlThatHoldsNoDateIsADevelopersMistake) {
    // Both checks return false for a control that is not a panel, masked edit or edit, and for
    // null. Each call shows its own box, so three calls give three boxes.
    EXPECT_FALSE(form_->CheckDateField(form_->btnOk, false));
    EXPECT_FALSE(form_->CheckYearMonthField(form_->btnOk, true));
    EXPECT_FALSE(form_->CheckDateField(nullptr, false));
    const auto& boxes = Automation().Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].Text,
              "判断日期的函数第一个参数错误, 只能传下列三种物件:\rTSelectPanel, TMaskedit, TEdit");
    EXPECT_EQ(boxes[0].Caption, form_->Caption());
    EXPECT_EQ(boxes[1].Text,
              "判断年月的函数第一个参数错误, 只能传下列三种物件:\rTSelectPanel, TMaskedit, TEdit");
    // These boxes are shown directly, without a message code, so MessageCodes stays empty.
    EXPECT_EQ(form_->MessageCodes, "") << "no coded message";
}

// ---- required fields

TEST_F(FieldsTest, MaskLiteralsAloneCountAsMissing) {
    // With the ";1;" mask the text keeps its literals, so an untouched field reads "    /  /  "
    // rather than "".
    form_->edDate->SetEditMask("9999/99/99;1; ");
    ASSERT_EQ(form_->edDate->Text(), "    /  /  ");
    form_->SetRequiredFields("edDate");
    EXPECT_EQ(form_->edDate->Color(), kRequiredColour);
    // Another page is shown first, so the check itself must bring back the page that holds the
    // empty field.
    Automation().Select(Path("pgOption"), "系统选项");
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(form_->okClicks, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMissingText});
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsOption1) << "the field's page is shown";
    EXPECT_EQ(form_->ActiveControl(), form_->edDate);
    EXPECT_EQ(form_->edDate->Text(), "    /  /  ") << "the text is kept";
    // The focus is still in edDate, so the typed digits go there and the second click reaches
    // OnClick.
    Automation().TypeText("20240315");
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(form_->okClicks, 1);
}

TEST_F(FieldsTest, PanelPartsAreColouredByPartNumber) {
    struct Case {
        const char* entry;
        bool begin, final, list;
    };
    // Entry form "name;flag;part": part 1 colours the begin edit, 2 the end edit and 3 the list.
    // No part, an unknown number such as 7, or a non-number such as x colours all three.
    const Case cases[] = {
        {"sp01", true, true, true},       {"sp01;Y;1", true, false, false},
        {"sp01;Y;2", false, true, false}, {"sp01;Y;3", false, false, true},
        {"sp01;Y;7", true, true, true},   {"sp01;Y;x", true, true, true},
    };
    TSelectPanel& panel = *form_->sp01;
    // The end edit's designed colour is kept. The list is later expected back at the same colour,
    // so both start with it.
    const TColor designed = panel.FinalEdit()->Color();
    ASSERT_NE(designed, kRequiredColour);
    for (const Case& c : cases) {
        // Each call replaces the previous colouring. After "sp01", for instance, "sp01;Y;1" must
        // leave the end edit and the list uncoloured again.
        form_->SetRequiredFields(c.entry);
        EXPECT_EQ(panel.BeginEdit()->Color() == kRequiredColour, c.begin) << c.entry;
        EXPECT_EQ(panel.FinalEdit()->Color() == kRequiredColour, c.final) << c.entry;
        EXPECT_EQ(panel.ListView()->Color() == kRequiredColour, c.list) << c.entry;
    }
    // An empty list uncolours everything and restores the colours the parts had when the panel was
    // set up.
    form_->SetRequiredFields("");
    EXPECT_EQ(panel.FinalEdit()->Color(), designed) << "the colours at initialisation return";
    EXPECT_EQ(panel.ListView()->Color(), designed);
}

TEST_F(FieldsTest, PartTwoColoursTheEndButChecksBothEdits) {
    // Entries are comma-separated with spaces allowed. Flag N leaves edName out of the check, and
    // part 2 colours only the end edit.
    form_->SetRequiredFields("edName;N, sp01;Y;2");
    Automation().TypeText(Path("sp01.FinalEdit"), "D09");
    // Only the end edit is filled, yet the check refuses and focuses the empty begin edit: part 2
    // still requires both edits.
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(form_->okClicks, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMissingText});
    EXPECT_EQ(form_->ActiveControl(), form_->sp01->BeginEdit());
    Automation().TypeText(Path("sp01.BeginEdit"), "D01");
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(form_->okClicks, 1) << "edName (N) is never checked";
    form_->SetRequiredFields("sp01;3;0");  // a number as second field: not checked either
    // With "sp01;3;0" sp01 is no longer checked, so an empty begin edit lets the third click
    // through.
    form_->sp01->BeginEdit()->SetText("");
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(form_->okClicks, 2);
}

TEST_F(FieldsTest, ListPanelCountsItsRowsNotItsEdits) {
    // sp02's check counts the rows of its list, and the focus goes to that list when it has none.
    form_->SetRequiredFields("sp02");
    form_->sp02->BeginEdit()->SetText("typed but not listed");
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(form_->okClicks, 0);
    EXPECT_EQ(form_->ActiveControl(), form_->sp02->ListView());
    form_->sp02->BeginEdit()->SetText("");
    // After one row is added the submit passes even with the begin edit empty, and the box count
    // stays at the single first box.
    form_->sp02->ListView()->AddItem({"S01", "一号服务站"});
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(form_->okClicks, 1);
    EXPECT_EQ(Automation().Boxes().size(), 1u);
}

// The job-option level's periodic button opens the last page only when the fields are there.
TEST_F(FieldsTest, PeriodicButtonGoesUpAgainWhileAFieldIsMissing) {
    // Built at run time with the names btnPeriod and tsPeriod. GroupIndex 1 with AllowAllUp lets
    // the button be toggled back up, and PeriodCounted counts the clicks that got through.
    auto* period = NewObject<TSpeedButton>(form_);
    period->SetName("btnPeriod");
    period->SetParent(form_->Panel1);
    period->SetBounds(8, 8, 60, 25);
    period->SetGroupIndex(1);
    period->SetAllowAllUp(true);
    period->OnClick = TNotifyEvent(form_, &TfrmFieldsTest::PeriodCounted);
    auto* sheet = NewObject<TTabSheet>(form_);
    sheet->SetName("tsPeriod");
    sheet->SetPageControl(form_->pgOption);

    form_->SetRequiredFields("edName");
    Automation().Click(*period);
    // While edName is empty the click is undone: the button is up, the sheet's tab stays hidden,
    // OnClick never runs and edName takes the focus.
    EXPECT_FALSE(period->Down());
    EXPECT_FALSE(sheet->TabVisible());
    EXPECT_EQ(form_->periodClicks, 0);
    EXPECT_EQ(form_->ActiveControl(), form_->edName);

    Automation().TypeText(Path("edName"), "x");
    Automation().Click(*period);
    EXPECT_TRUE(period->Down());
    EXPECT_EQ(form_->periodClicks, 1);
    // Once edName holds text the button stays down and its handler runs once. The single box is
    // the one from the first, refused click.
    EXPECT_EQ(Automation().Boxes().size(), 1u);
}

TEST_F(FieldsTest, SubmitNamesWithoutAClickEventAreLeftAlone) {
    // A component named like a submit button but with no click event must not be taken into the
    // check's button handling. btnOk still shows exactly one missing-field box.
    auto* menu = NewObject<TPopupMenu>(form_);
    menu->SetName("btnDesign");
    form_->SetRequiredFields("edName");
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kMissingText});
    EXPECT_EQ(form_->okClicks, 0);
}

// ---- events by name

TEST_F(FieldsTest, FiringAPanelPartsEventFiresThePanels) {
    // Set beforehand, so the test shows that firing an exit through the form clears
    // ValidationFailed.
    form_->ValidationFailed = true;
    // The event is fired on the panel's begin edit, yet the handler sees the panel itself as
    // sender.
    form_->FireEvent(form_->sp01->BeginEdit(), "OnExit");
    EXPECT_FALSE(form_->ValidationFailed);
    EXPECT_EQ(form_->exitSenders, std::vector<TObject*>{form_->sp01});
    form_->FireEvent(form_->edName, "OnExit");  // no handler: nothing happens
    EXPECT_EQ(form_->exitSenders.size(), 1u);
    // No handler is found for a null component or for an event name the component lacks. sp01's
    // published OnExit is found.
    EXPECT_FALSE(form_->GetEventHandler(nullptr, "OnExit").Code != nullptr);
    EXPECT_FALSE(form_->GetEventHandler(form_->edName, "OnNothing").Code != nullptr);
    EXPECT_TRUE(form_->GetEventHandler(form_->sp01, "OnExit").Code != nullptr);
}

}  // namespace
}  // namespace kv
