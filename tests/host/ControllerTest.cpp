// The controller of the real plug-in, loaded by path, driven the way a host drives it.
#include <gtest/gtest.h>

#include "platform/ui/Automation.h"
#include "platform/ui/Forms.h"
#include "tests/host/PluginFixture.h"

namespace kv::test {
namespace {

using Entries = std::vector<std::string>;

// A host command of mode `mode` naming one component, as the host's automation sends it.
Variant CommandNaming(int mode, const std::string& component) {
    const Variant entries = VarArrayOf({VarArrayOf({"", component})});
    return VarArrayOf({mode, VarArrayOf({true, VarArrayOf({entries, VarArrayOf({""})})})});
}

// getController_ is the plug-in's exported factory, so a second call must give a distinct object
// of the plug-in's own class. The test frees that object itself because the fixture's
// FreeController only frees `controller`.
TEST_F(PluginTest, GetControllerGivesANewControllerEveryCall) {
    TDLLBaseController* other = getController_();
    EXPECT_NE(other, controller);
    EXPECT_STREQ(other->ClassName().c_str(), "TDLLRPCtrller");
    EXPECT_TRUE(other->InheritsFrom("TDLLBaseController"));
    other->Free();
}

// Before any CreateForm, each operation gives its neutral answer. The version text and the info
// variant are left as passed. GetFormInfo and both command calls return -1, the modal result is
// mrCancel and the form counts as freed. None of these steps sends a notification to the host log.
TEST_F(PluginTest, WithoutAFormOperationsAnswerTheirDefaults) {
    std::string version = "untouched";
    controller->GetVersionText(version);
    EXPECT_EQ(version, "untouched");
    EXPECT_EQ(controller->IsFormVisible(), 0);
    EXPECT_EQ(controller->GetFormHandle(), 0);
    Variant info = "untouched";
    EXPECT_EQ(controller->GetFormInfo(info), -1);
    EXPECT_EQ(info.AsString(), "untouched");
    Variant modal;
    controller->ShowFormModal(modal);
    EXPECT_EQ(modal.AsInteger(), mrCancel);
    EXPECT_TRUE(controller->IsFormFreed());
    EXPECT_EQ(controller->SendCommand(VarArrayOf({0, CommandNaming(1, "edPrintDate")})), -1);
    EXPECT_EQ(controller->SendTypedCommand(5, CommandNaming(1, "edPrintDate")), -1);
    controller->SetFormVisible(1);
    controller->FreeForm();
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(PluginTest, CreateFormInitialisesAHiddenForm) {
    // CreateForm returns 0 and logs only 256, because the form is built hidden and no show has
    // happened yet.
    EXPECT_EQ(controller->CreateForm(Params()), 0);
    EXPECT_EQ(log.entries, Entries({"256"}));
    EXPECT_FALSE(controller->IsFormFreed());
    EXPECT_EQ(controller->IsFormVisible(), 0);
    ASSERT_NE(FindForm(), nullptr);
    EXPECT_FALSE(FindForm()->Visible());
    std::string version;
    controller->GetVersionText(version);
    EXPECT_EQ(version, "870401-0.00.00");
    Variant info;
    EXPECT_EQ(controller->GetFormInfo(info), 0);
    EXPECT_EQ(info, VarArrayOf({"U01", "DAZudo60", "KPQX07", "维修单明细表"}));
    // The user code must come back as a wide OLE string, not a narrow one.
    EXPECT_EQ(info[0].Type(), varOleStr);
    const HWND handle = controller->GetFormHandle();
    EXPECT_NE(handle, 0);
    // The handle is non-zero once the form exists and stays the same across calls.
    EXPECT_EQ(controller->GetFormHandle(), handle);
}

TEST_F(PluginTest, VisibilityNotifiesShowAndHide) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    // 0x100 has a zero low byte, yet it still counts as visible, so the flag is tested as a whole
    // word. IsFormVisible answers -1 for true.
    controller->SetFormVisible(0x100);  // any non-zero word is true
    EXPECT_EQ(controller->IsFormVisible(), -1);
    FindForm()->SetWindowState(wsMinimized);
    // Showing an already visible but minimised form restores it to wsNormal without a second 272.
    // The log therefore reads 256 (create), 272 (first show), 288 (hide).
    controller->SetFormVisible(1);
    EXPECT_EQ(FindForm()->WindowState(), wsNormal);
    controller->SetFormVisible(0);
    EXPECT_EQ(controller->IsFormVisible(), 0);
    EXPECT_EQ(log.entries, Entries({"256", "272", "288"}));
}

TEST_F(PluginTest, ClosingTheFormHandsOverTheResultsAndNotifies304) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    controller->SetFormVisible(1);
    // The Cancel click only requests the close, so ProcessMessages is needed before the form is
    // gone. The log then gains 288 for the hide and 304 for the destroy. freedAt304 shows that
    // IsFormFreed is already true when 304 arrives.
    Automation().Click("frmKpqx07.btnCancel");
    Application().ProcessMessages();
    EXPECT_EQ(log.entries, Entries({"256", "272", "288", "304"}));
    EXPECT_TRUE(log.freedAt304);
    EXPECT_TRUE(controller->IsFormFreed());
    // ResultCode 2 marks the cancelled outcome, against 1 for an accepted job.
    EXPECT_EQ(controller->ResultCode, 2);
    EXPECT_EQ(FindForm(), nullptr);
}

TEST_F(PluginTest, AnAcceptedJobIsTheResult) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    controller->SetFormVisible(1);
    // The print date edit sits on this page, so the page has to be selected before typing.
    Automation().Select("frmKpqx07.pgOption", "系统选项");  // the print date's page
    Automation().TypeText("frmKpqx07.edPrintDate", "20240315");
    // The confirmation box is answered before the click because it is modal and would otherwise
    // block the test.
    Automation().AnswerBox(mrOk, "20240315000001");
    Automation().Click("frmKpqx07.btnOk");
    Application().ProcessMessages();
    EXPECT_TRUE(controller->IsFormFreed());
    EXPECT_EQ(controller->ResultCode, 1);
    // TFakeServer's Request answer becomes ResultValue, and ResultCode 1 marks the acceptance.
    EXPECT_EQ(controller->ResultValue.AsString(), "20240315000001");
    EXPECT_EQ(Automation().LastBox().Text, "I000004 20240315000001");
    ASSERT_EQ(TFakeServer::jobs.size(), 1u);
    const Variant& job = TFakeServer::jobs[0];
    // Job element 0 carries the program as a wide string at index 1 and the user at index 5.
    EXPECT_EQ(job[0][1], Variant::Wide("KPQX07"));
    EXPECT_EQ(job[0][5].AsString(), "U01");
    // The print date is the last condition value, after the report's own conditions.
    EXPECT_EQ(job[2][job[2].HighBound(1)].AsString(), "20240315");
}

TEST_F(PluginTest, ModalShowEndsWithTheModalResult) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    // AnswerModal runs the lambda once the modal loop shows the form. Clicking Cancel there ends
    // the loop with mrCancel.
    Automation().AnswerModal("frmKpqx07",
                             [](TCustomForm&) { Automation().Click("frmKpqx07.btnCancel"); });
    Variant result;
    controller->ShowFormModal(result);
    EXPECT_EQ(result.AsInteger(), mrCancel);
    Application().ProcessMessages();  // the form frees itself once its loop is over
    EXPECT_EQ(log.entries, Entries({"256", "272", "288", "304"}));
    EXPECT_EQ(controller->ResultCode, 2);
}

TEST_F(PluginTest, TheFormsOwnHandlersRunBeforeTheNotifications) {
    // The host's own OnShow, OnHide and OnDestroy handlers are assigned after the first
    // CreateForm. The rejected second call hooks the events again around them, so each host
    // handler runs just before its notification.
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    TCustomForm* form = FindForm();
    form->OnShow = TNotifyEvent(&log, &THostLog::HostShow);
    form->OnHide = TNotifyEvent(&log, &THostLog::HostHide);
    form->OnDestroy = TNotifyEvent(&log, &THostLog::HostDestroy);
    // The second CreateForm hooks again (and refuses to initialise twice).
    EXPECT_EQ(controller->CreateForm(Params("U99", "OTHER")), -1);
    controller->SetFormVisible(1);
    controller->SetFormVisible(0);
    controller->FreeForm();
    EXPECT_EQ(log.entries,
              Entries({"256", "hostShow", "272", "hostHide", "288", "hostDestroy", "304"}));
}

TEST_F(PluginTest, ASecondCreateFormKeepsTheFirstParametersAndNeverRecurses) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    // The rejected call keeps the first user and company and sends no second 256. The log
    // therefore holds exactly one of each code.
    EXPECT_EQ(controller->CreateForm(Params("U99", "OTHER")), -1);
    Variant info;
    ASSERT_EQ(controller->GetFormInfo(info), 0);
    EXPECT_EQ(info[0].AsString(), "U01");
    EXPECT_EQ(info[1].AsString(), "DAZudo60");
    controller->SetFormVisible(1);
    controller->FreeForm();
    EXPECT_EQ(log.entries, Entries({"256", "272", "288", "304"}));
}

TEST_F(PluginTest, SendCommandPassesElementOneOfAnArrayOnly) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    // Null and a plain integer are not arrays, so nothing can be passed and the answer is -1.
    EXPECT_EQ(controller->SendCommand(Null()), -1);
    EXPECT_EQ(controller->SendCommand(Variant(1)), -1);
    // Element 0 is the host's own; element 1 is the command: mode 2 runs the submission
    // without showing its result.
    EXPECT_EQ(controller->SendCommand(VarArrayOf({"ignored", CommandNaming(2, "edPrintDate")})), 0);
    Application().ProcessMessages();
    EXPECT_TRUE(controller->IsFormFreed());
    // Mode 2 submits the job and frees the form with ResultCode 1. No message box appears.
    EXPECT_EQ(controller->ResultCode, 1);
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(PluginTest, SendCommandFailsOnlyForWhatItCannotPass) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    // A command that is an empty array is refused by the form, which records why and returns.
    EXPECT_EQ(controller->SendCommand(VarArrayOf({0, VarArrayCreate({0, -1})})), 0);
    EXPECT_EQ(controller->SendCommand(VarArrayOf({0})), -1);  // no element 1
    EXPECT_FALSE(controller->IsFormFreed());
}

TEST_F(PluginTest, AnUnknownComponentInACommandRunsNothing) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    // The command is passed (0), but it names a control the form lacks. The form answers with the
    // pre-answered box and submits no job.
    Automation().AnswerBox(mrOk, "W000014");
    EXPECT_EQ(controller->SendCommand(VarArrayOf({0, CommandNaming(1, "edNowhere")})), 0);
    EXPECT_FALSE(controller->IsFormFreed());
    EXPECT_TRUE(TFakeServer::jobs.empty());
}

TEST_F(PluginTest, SendTypedCommandTakesKindsFiveAndNineOnly) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    // Kind 7 is refused outright with -1. Kinds 5 and 9 forward the command to the form as
    // SendCommand would.
    EXPECT_EQ(controller->SendTypedCommand(7, CommandNaming(2, "edPrintDate")), -1);
    EXPECT_TRUE(TFakeServer::jobs.empty());
    EXPECT_EQ(controller->SendTypedCommand(5, CommandNaming(0, "edPrintDate")), 0);
    EXPECT_TRUE(TFakeServer::jobs.empty());  // mode 0 only checks
    EXPECT_EQ(controller->SendTypedCommand(9, CommandNaming(2, "edPrintDate")), 0);
    Application().ProcessMessages();
    EXPECT_EQ(TFakeServer::jobs.size(), 1u);
    EXPECT_EQ(controller->ResultCode, 1);
}

TEST_F(PluginTest, FreeingTheControllerFreesItsForm) {
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    // Freeing the controller destroys its hidden form at once. The log shows 304 right after 256,
    // with no 272 or 288 because the form was never shown.
    FreeController();
    EXPECT_EQ(FindForm(), nullptr);
    EXPECT_EQ(log.entries, Entries({"256", "304"}));
}

TEST_F(PluginTest, AHostMayFreeTheControllerWhenItHears304) {
    // Notified frees the controller inside the 304 callback. The controller must survive being
    // freed from its own notification. log.freed stops FreeController in TearDown from freeing it
    // a second time.
    log.freeOn304 = true;
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    controller->SetFormVisible(1);
    Automation().CloseForm("frmKpqx07");
    Application().ProcessMessages();
    EXPECT_TRUE(log.freed);
    EXPECT_EQ(FindForm(), nullptr);
}

TEST_F(PluginTest, WithoutAnApplicationServerTheFormClosesItself) {
    // Without the server class the connection fails. The pre-answered box absorbs the error report
    // and CreateForm returns -1. The form then requests its own close, which only takes effect
    // during ProcessMessages, giving 256 followed by 304.
    UnregisterOleClass("ReportCounterS.dmReportCounter");
    Automation().AnswerBox(mrOk, "E000006");
    EXPECT_EQ(controller->CreateForm(Params()), -1);
    EXPECT_FALSE(controller->IsFormFreed());  // kept until the close request is processed
    Application().ProcessMessages();
    EXPECT_TRUE(controller->IsFormFreed());
    EXPECT_EQ(log.entries, Entries({"256", "304"}));
}

TEST_F(PluginTest, AHostObjectThatCannotAnswerFailsTheInitialisation) {
    // With an empty host object the initialisation fails, but the form is still there until
    // FreeForm frees it.
    controller->HostObject = Unassigned();
    EXPECT_EQ(controller->CreateForm(Params()), -1);
    EXPECT_FALSE(controller->IsFormFreed());
    controller->FreeForm();
    EXPECT_TRUE(controller->IsFormFreed());
}

TEST_F(PluginTest, FewerThanFiveParametersCloseTheFormAgain) {
    Automation().AnswerBox(mrOk, "E000038");
    // The missing parameter is reported again when the connection is prepared, so the form
    // does not connect: the initialisation fails.
    EXPECT_EQ(controller->CreateForm(VarArrayOf({"U01", "DAZudo60", "DAZudo60", 0})), -1);
    Application().ProcessMessages();
    EXPECT_TRUE(controller->IsFormFreed());
    EXPECT_EQ(log.entries, Entries({"256", "304"}));
}

TEST_F(PluginTest, TheHostsNotificationMayBeLeftUnassigned) {
    // With an empty OnNotify every step still runs, but the log stays empty because the controller
    // skips the call.
    controller->OnNotify = TControllerNotifyEvent();
    ASSERT_EQ(controller->CreateForm(Params()), 0);
    controller->DoFormEvent320();
    controller->FreeForm();
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(PluginTest, Operation15Notifies320) {
    controller->DoFormEvent320();
    // SpareOperation adds no entry, so only the direct DoFormEvent320 call is recorded. Both work
    // without any form created.
    controller->SpareOperation();
    EXPECT_EQ(log.entries, Entries({"320"}));
}

}  // namespace
}  // namespace kv::test
