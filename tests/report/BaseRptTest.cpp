// The report-option level: defaults, outputs, the job's report entries, the layout variant, the
// system page's layout, the scheme controls and the run buttons, on the suite's demo data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "tests/report/BaseRptTestForm.h"
#include "tests/suite/appserver/AppServerFixture.h"
#include "tests/suite/appserver/TempDir.h"

namespace kv {
namespace {

using test::BaseRptTest;
using test::TestInstallation;

// The defaults KPQX07 opens with; the counts, the job kind and the output bits are compared here
// as plain values.
TEST_F(BaseRptTest, DefaultsAndTheProgramsFooterAndSignOff) {
    TfrmRptTest* form = Open();
    EXPECT_EQ(form->EnvCount, 14);
    EXPECT_EQ(form->BaseElementCount, 4);
    EXPECT_EQ(form->ConditionCount, 5);  // one of the form's own, then the four of the levels
    EXPECT_EQ(form->JobKind, "R");
    EXPECT_EQ(form->GenKinds, kGenReportFile);
    EXPECT_EQ(form->btnOk->Caption(), "后台处理");
    // All six footer and sign-off lines allow 255 characters, while the footer number allows 6.
    for (TEdit* line : {form->edNote1, form->edNote2, form->edNote3, form->edSignIn1,
                        form->edSignIn2, form->edSignIn3})
        EXPECT_EQ(line->MaxLength(), 255) << line->Name();
    EXPECT_EQ(form->edNoteID->MaxLength(), 6);
    // btnWebDesign starts 15 pixels to the right of btnPeriod's right edge.
    EXPECT_EQ(form->btnWebDesign->Left(), form->btnPeriod->Left() + form->btnPeriod->Width() + 15);

    // KPQX07's defaults: both blocks changeable.
    EXPECT_EQ(form->edNoteID->Text(), "F00001");
    EXPECT_EQ(form->edNote1->Text(), "本报表仅供内部使用, 请勿外传。");
    EXPECT_EQ(form->edNote3->Text(), "客服热线 400-820-0000");
    EXPECT_EQ(form->edSignInID->Text(), "S00003");
    EXPECT_EQ(form->edSignIn3->Text(), "部门经理:");
    EXPECT_TRUE(form->btnNote->Enabled());
    EXPECT_TRUE(form->btnSignIn->Enabled());
    EXPECT_FALSE(form->edNote1->ReadOnly());
    EXPECT_FALSE(form->edSignInID->ReadOnly());

    // The server runs in this process, the program allows the direct query, web reports are on.
    EXPECT_TRUE(form->btnQuery->Enabled());
    // Query and design are enabled together here. Later tests disable them separately: the query
    // through MB005, both through a remote server.
    EXPECT_TRUE(form->btnDesign->Enabled());
    EXPECT_TRUE(form->btnWebDesign->Enabled());
    EXPECT_TRUE(form->btnWebDesign->Visible());
}

// dateForm is written to the Sys001 setting and rocDates to SYS026. items is the expected number
// of date types and chosen the expected preselected index.
struct TDateTypeCase {
    const char* dateForm;  // "Sys001"
    const char* rocDates;  // "SYS026"
    int items;
    int chosen;
};

TEST_F(BaseRptTest, DateTypeFollowsTheUsersDateFormAndTheCompanysRocRule) {
    const std::vector<TDateTypeCase> cases = {
        {"1", "1", 5, 0}, {"4", "1", 5, 3}, {"2", "2", 3, 1}, {"5", "2", 3, 0}};
    for (const auto& c : cases) {
        // A fresh installation for each case, so the two settings start from the demo data.
        Install();
        Sql(std::string("UPDATE KVTSS SET SS003 = '") + c.dateForm +
            "' WHERE SS001 = 'DAZudo60' AND SS002 = 'Sys001'");
        Sql(std::string("UPDATE KVTSS SET SS003 = '") + c.rocDates +
            "' WHERE SS001 = 'DAZudo60' AND SS002 = 'SYS026'");
        TfrmRptTest* form = Open();
        const std::string label = std::string(c.dateForm) + "/" + c.rocDates;
        EXPECT_EQ(form->cboDateType->Items()->Count(), c.items) << label;
        EXPECT_EQ(form->cboDateType->ItemIndex(), c.chosen) << label;
        ASSERT_TRUE(form->BuildJob()) << label;
        // The job carries the chosen type 1-based, along with its text: index 3 in the second case
        // goes out as 4.
        EXPECT_EQ(form->JobArray[2][4],
                  VarArrayOf({Variant(c.chosen + 1),
                              Variant(form->cboDateType->Items()->Strings(c.chosen))}))
            << label;
        form_->Free();
    }
}

TEST_F(BaseRptTest, OutputsNeedAtLeastOneBoxAndKeepTheLastValidChoice) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    // Direct print cannot be chosen on the system page.
    EXPECT_FALSE(form->chkDirectPrint->Enabled());
    Automation().Click(*form->chkHTML);
    EXPECT_EQ(form->GenKinds, kGenReportFile | kGenHtml);
    // Unchecking the view leaves HTML alone, so its bit is kGenReportFile.
    Automation().Click(*form->chkView);
    EXPECT_EQ(form->GenKinds, kGenHtml);
    Automation().AnswerBox(mrOk, "请至少选择一种报表生成方式");
    // Unchecking the only remaining output is refused with the queued box, and GenKinds stays
    // kGenHtml.
    Automation().Click(*form->chkHTML);  // the last one
    EXPECT_EQ(form->GenKinds, kGenHtml);
    EXPECT_EQ(Automation().Boxes().size(), 1u);
    ASSERT_TRUE(form->BuildJob());
    // HTML alone goes into the job as 2, where the next test's default report file goes as 1.
    EXPECT_EQ(form->JobArray[0][13], Variant(2));
}

TEST_F(BaseRptTest, JobCarriesTheReportEntriesAfterTheFormsOwnConditions) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    // Checks the sign-off's print-on-every-page box, so the sign-off entry below carries true and
    // the untouched footer carries false.
    Automation().Click(*form->chkSignInEPPrint);
    Automation().SelectIndex(*form->cboDateType, 2);
    // The padded lower-case variant comes out trimmed and in upper case at env[14].
    form->extName = " a1 ";
    ASSERT_TRUE(form->BuildJob()) << form->MessageTexts;
    const Variant& env = form->JobArray[0];
    ASSERT_EQ(env.HighBound(1), 14);
    // env[2] and env[3] repeat EnvCount 14 and ConditionCount 5 from the defaults test, and env[9]
    // repeats JobKind "R".
    EXPECT_EQ(env[2], Variant(14));
    EXPECT_EQ(env[3], Variant(5));
    EXPECT_EQ(env[9], Variant("R"));
    EXPECT_EQ(env[13], Variant(1));
    EXPECT_EQ(env[14], Variant("A1"));

    const Variant& texts = form->JobArray[1];
    ASSERT_EQ(texts.HighBound(1), 5);
    // Each text entry pairs a caption with a control name. The form's own condition sp01 comes
    // first, then the sign-off, footer, date type and print date.
    EXPECT_EQ(texts[1], VarArrayOf({Variant("维修部门"), Variant("sp01")}));
    EXPECT_EQ(texts[2], VarArrayOf({Variant("签核"), Variant("grpSignIn")}));
    EXPECT_EQ(texts[3], VarArrayOf({Variant("页脚"), Variant("grpNote")}));
    EXPECT_EQ(texts[4], VarArrayOf({Variant("日期类型"), Variant("cboDateType")}));
    EXPECT_EQ(texts[5][1], Variant("edPrintDate"));

    const Variant& values = form->JobArray[2];
    ASSERT_EQ(values.HighBound(1), 5);
    EXPECT_EQ(values[1], Variant("RD01"));
    // A block's entry is its caption, the print-on-every-page check, the number and its three
    // lines.
    EXPECT_EQ(values[2], VarArrayOf({Variant("每页打印签核"), Variant(true), Variant("S00003"),
                                     Variant("维修员:"), Variant("站长:"), Variant("部门经理:")}));
    EXPECT_EQ(values[3],
              VarArrayOf({Variant("每页打印页脚"), Variant(false), Variant("F00001"),
                          Variant("本报表仅供内部使用, 请勿外传。"),
                          Variant("大卓电器维修服务有限公司"), Variant("客服热线 400-820-0000")}));
    // SelectIndex 2 goes out 1-based as 3, with the item's text.
    EXPECT_EQ(values[4], VarArrayOf({Variant(3), Variant("公历 DDMMYYYY")}));
    EXPECT_TRUE(VarIsStr(values[5]));  // the print date
}

TEST_F(BaseRptTest, LayoutVariantIsTrimmedUpperCaseAndAtMostTenCharacters) {
    TfrmRptTest* form = Open();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" ab ", "AB"},
        {"abcdefghijkl", "ABCDEFGHIJ"},
        {"abcdefghij", "ABCDEFGHIJ"},
        {"abcdefghi jk", "ABCDEFGHI"},  // the cut ends in a blank
        {"", ""},
        {"维修单甲乙丙丁戊己庚辛壬", "维修单甲乙丙丁戊己庚"},  // characters, not bytes
    };
    // Cases run on one form, so each call replaces the previous value.
    for (const auto& [text, stored] : cases) {
        // For "abcdefghi jk" the first ten characters are "abcdefghi " and the trailing blank is
        // trimmed after the cut, giving "ABCDEFGHI".
        form->SetReportExtName(text);
        EXPECT_EQ(form->ReportExtName, stored) << text;
    }
}

TEST_F(BaseRptTest, SystemPageIsArrangedToThePixel) {
    TfrmRptTest* form = Open();
    ShowSystemPage();
    EXPECT_GE(form->Height(), 460);
    EXPECT_GE(form->Width(), 585);
    // Controls inside grpGenType, grpNote and grpSignIn are given small offsets such as 13 or 16,
    // next to their groups' own places such as 31 or 152.
    struct TPlace {
        TControl* control;
        int left, top, width, height;  // -1: not fixed
    };
    const std::vector<TPlace> places = {
        {form->lblToday, 8, 9, -1, -1},           {form->edPrintDate, 70, 5, 75, -1},
        {form->lblDateType, 224, 9, -1, -1},      {form->cboDateType, 280, 5, -1, -1},
        {form->grpGenTime, -1, 31, 225, -1},      {form->grpGenType, 242, 31, 146, 62},
        {form->chkView, 8, 13, -1, -1},           {form->chkHTML, 8, 28, -1, -1},
        {form->chkDirectPrint, 8, 43, -1, -1},    {form->chkNotify, 241, 120, -1, -1},
        {form->btnNotify, 350, 116, -1, -1},      {form->grpNote, 8, 152, 420, 99},
        {form->lblNoteID, 22, 16, -1, -1},        {form->lblNote1, 10, 39, -1, -1},
        {form->lblNote3, 10, 79, -1, -1},         {form->edNoteID, 53, 12, 65, -1},
        {form->edNote1, 53, 34, 365, -1},         {form->edNote3, 53, 74, 365, -1},
        {form->chkNoteEPPrint, 148, 15, 261, -1}, {form->grpSignIn, 8, 256, 420, 99},
        {form->lblSignInID, 22, 16, -1, -1},      {form->lblSignIn1, 9, 38, -1, -1},
        {form->lblSignIn3, 9, 78, -1, -1},        {form->edSignInID, 53, 12, 65, -1},
        {form->edSignIn2, 53, 54, 365, -1},       {form->chkSignInEPPrint, 148, 16, -1, -1},
    };
    for (const TPlace& p : places) {
        const std::string name = p.control->Name();
        // For a -1 field the control's value is compared with itself, which always passes, so only
        // the fixed fields are checked. Top is set for every entry and is always compared.
        EXPECT_EQ(p.control->Left(), p.left < 0 ? p.control->Left() : p.left) << name;
        EXPECT_EQ(p.control->Top(), p.top) << name;
        EXPECT_EQ(p.control->Width(), p.width < 0 ? p.control->Width() : p.width) << name;
        EXPECT_EQ(p.control->Height(), p.height < 0 ? p.control->Height() : p.height) << name;
    }
    const std::vector<std::pair<TWinControl*, int>> tabs = {
        {form->edPrintDate, 0}, {form->cboDateType, 1}, {form->grpGenTime, 2},
        {form->grpGenType, 3},  {form->chkNotify, 4},   {form->grpNote, 5},
        {form->grpSignIn, 6}};
    // Tab order runs 0 to 6 across the page's top-level controls.
    for (const auto& [control, order] : tabs)
        EXPECT_EQ(control->TabOrder(), order) << control->Name();
    // The lookup buttons stand beside their edits.
    EXPECT_EQ(form->btnNote->Top(), form->edNoteID->Top());
    // Stating left > edit left + width - 1 requires the button to start at or after the edit's
    // right edge.
    EXPECT_GT(form->btnNote->Left(), form->edNoteID->Left() + form->edNoteID->Width() - 1);
    EXPECT_EQ(form->btnSignIn->Top(), form->edSignInID->Top());
}

TEST_F(BaseRptTest, SchemesKeepTheFooterAndSignOffAlthoughTheyLieOnTheSystemPage) {
    TfrmRptTest* form = Open();
    // Each entry is control.property ended by a semicolon. The footer and sign-off edits are
    // listed, so a scheme keeps them although they sit on the system page.
    EXPECT_EQ(form->SchemeControlList,
              "edNoteID.text;edNote1.text;edNote2.text;edNote3.text;chkNoteEPPrint.checked;"
              "edSignInID.text;edSignIn1.text;edSignIn2.text;edSignIn3.text;"
              "chkSignInEPPrint.checked;");
    EXPECT_TRUE(form->pnlCondition->Visible());
}

// ---- the run buttons

TEST_F(BaseRptTest, ProgramThatForbidsTheDirectQueryDisablesOnlyThatButton) {
    // With MB005 set to 'Y' for KPQX07, only btnQuery is expected disabled.
    Sql("UPDATE ADMMB SET MB005 = 'Y' WHERE MB001 = 'KPQX07'");
    TfrmRptTest* form = Open();
    EXPECT_FALSE(form->btnQuery->Enabled());
    EXPECT_TRUE(form->btnDesign->Enabled());
    EXPECT_TRUE(form->btnWebDesign->Enabled());
}

TEST_F(BaseRptTest, FailedInitialisationStillSetsTheRunButtons) {
    TfrmRptTest* form = Open();
    form->edNoteID->SetText("mine");
    // Cleared before the second InitWithParams, so the buttons it sets must follow a non-local
    // server.
    form->LocalServer = false;
    // A second initialisation fails (the form keeps its first parameters): the defaults are not
    // read again, but the buttons follow the server.
    EXPECT_FALSE(form->InitWithParams(VarArrayOf(
        {Variant("u01"), Variant("DAZudo60"), Variant("DAZudo60"), Variant(0), Variant("")})));
    // "mine" survives, showing the failed initialisation did not read the defaults again.
    EXPECT_EQ(form->edNoteID->Text(), "mine");
    EXPECT_FALSE(form->btnQuery->Enabled());
    EXPECT_FALSE(form->btnDesign->Enabled());
    EXPECT_TRUE(form->btnWebDesign->Enabled());
}

TEST_F(BaseRptTest, CompanyWithoutWebReportsHidesItsButton) {
    // SS003 set to lower-case 'n' for SYS181 is enough to hide the web button.
    Sql("UPDATE KVTSS SET SS003 = 'n' WHERE SS001 = 'DAZudo60' AND SS002 = 'SYS181'");
    TfrmRptTest* form = Open();
    EXPECT_FALSE(form->btnWebDesign->Visible());
    EXPECT_TRUE(form->btnQuery->Visible());
}

TEST_F(BaseRptTest, PeriodicJobDisablesTheRunButtonsUntilItIsSwitchedOff) {
    // Without and with the query forbidden, so the test also shows that switching the periodic job
    // off restores the query button only when it is allowed.
    for (const bool forbidden : {false, true}) {
        Install();
        if (forbidden) Sql("UPDATE ADMMB SET MB005 = 'Y' WHERE MB001 = 'KPQX07'");
        TfrmRptTest* form = Open();
        Automation().Click(*form->btnPeriod);
        ASSERT_TRUE(form->btnPeriod->Down());
        EXPECT_FALSE(form->btnQuery->Enabled());
        EXPECT_FALSE(form->btnDesign->Enabled());
        EXPECT_FALSE(form->btnWebDesign->Enabled());
        // Clicking a disabled button throws.
        EXPECT_THROW(Automation().Click(*form->btnWebDesign), EAutomationError);
        Automation().Click(*form->btnPeriod);
        ASSERT_FALSE(form->btnPeriod->Down());
        // Back off, the query button follows MB005 while design and web report come back enabled.
        EXPECT_EQ(form->btnQuery->Enabled(), !forbidden);
        EXPECT_TRUE(form->btnDesign->Enabled());
        EXPECT_TRUE(form->btnWebDesign->Enabled());
        form_->Free();
    }
}

// Without the program's server module installed, each run says why no report came and the
// form stays.
TEST_F(BaseRptTest, RunButtonsWithoutTheServerModuleTellTheReasonAndTheFormStays) {
    TfrmRptTest* form = Open();
    for (TBitBtn* button : {form->btnQuery, form->btnDesign, form->btnWebDesign}) {
        // Clears the recorded messages, so each button's find sees only its own run.
        form->RecordError("");
        // Queued before the click, because the failure box opens during the run.
        Automation().AnswerBox(mrOk, "产生报表失败! 原因: ");
        Automation().Click(*button);
        ASSERT_FALSE(Automation().Boxes().empty());
        EXPECT_NE(Automation().LastBox().Text.find("KPQX07S.so cannot be loaded"),
                  std::string::npos)
            << Automation().LastBox().Text;
        EXPECT_NE(form->MessageTexts.find("cannot be loaded"), std::string::npos)
            << form->MessageTexts;
        // The failure leaves the button usable and the form open, so the user can retry.
        EXPECT_TRUE(button->Enabled());
        EXPECT_TRUE(FormAlive());
    }
}

TEST_F(BaseRptTest, HostRunsDesignOrQueryAndThenTheFormCloses) {
    struct TCase {
        int mode;
        bool forbidQuery;
        // For example, mode 4 with the query forbidden records "not allowed" and shows no box,
        // while mode 5 records nothing.
        const char* reason;  // recorded; empty: nothing runs
        bool box;
    };
    // Without a server module installed each run ends with the reason in a box.
    const std::vector<TCase> cases = {{3, false, "KPQX07S.so cannot be loaded", true},
                                      {4, false, "KPQX07S.so cannot be loaded", true},
                                      {4, true, "not allowed", false},
                                      {5, false, "", false}};
    for (const auto& c : cases) {
        Install();
        if (c.forbidQuery) Sql("UPDATE ADMMB SET MB005 = 'Y' WHERE MB001 = 'KPQX07'");
        TfrmRptTest* form = Open();
        // Cleared so the box count below covers only this run.
        Automation().ClearRecords();
        if (c.box) Automation().AnswerBox(mrOk, c.reason);
        EXPECT_TRUE(form->RunFromHost(c.mode));
        // Copied before messages are processed, because the form is expected gone afterward.
        const std::string recorded = form->MessageTexts;
        // The form is checked as closed only after pending messages are processed.
        Application().ProcessMessages();
        EXPECT_FALSE(FormAlive()) << c.mode;
        EXPECT_EQ(Automation().Boxes().size(), c.box ? 1u : 0u) << c.mode;
        // An empty reason skips the text check, since nothing runs.
        if (*c.reason != '\0') {
            EXPECT_NE(recorded.find(c.reason), std::string::npos) << recorded;
        }
    }
}

TEST_F(BaseRptTest, RemoteServerDisablesQueryAndDesignButNotTheWebReport) {
    // Holds the daemon's log and port files for the duration of the test.
    const TTempDir scratch;
    TDaemonProcess daemon(DatabaseFile(), scratch.File("daemon.log"), scratch.File("port"));
    // Points the client's ini at the daemon's port on localhost, so Open connects to a server in
    // another process.
    TestInstallation::Write(installation_->ClientPath() + "VelmarC.ini",
                            "[Server Information]\nComputerName=localhost\nServerPort=" +
                                std::to_string(daemon.Port()) + "\n");
    TfrmRptTest* form = Open();
    EXPECT_FALSE(form->LocalServer);
    EXPECT_FALSE(form->btnQuery->Enabled());
    EXPECT_FALSE(form->btnDesign->Enabled());
    EXPECT_TRUE(form->btnWebDesign->Enabled());
    // Nor does switching a periodic job off again enable them.
    Automation().Click(*form->btnPeriod);
    Automation().Click(*form->btnPeriod);
    // After the periodic job is switched on and off again, query and design stay disabled for the
    // remote server, and the web report stays enabled.
    EXPECT_FALSE(form->btnQuery->Enabled());
    EXPECT_FALSE(form->btnDesign->Enabled());
    EXPECT_TRUE(form->btnWebDesign->Enabled());
}

}  // namespace
}  // namespace kv
