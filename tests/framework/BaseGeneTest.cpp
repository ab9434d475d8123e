// The generic condition form against the suite's host services and the in-process application
// server, on the headless widgetset: the host parameters, the initialisation and its failures,
// the module names, the caption, the system page, the messages of the form's window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/net/SocketConnection.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/DB.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/wwClient.h"
#include "platform/widgetset/nogui/NoGuiWidgetset.h"
#include "src/controls/KvRadioGroup.h"
#include "src/framework/BaseGene.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/HostServices.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {

// A condition form of the program KPQX07 (its name "frmKpqTest" carries the program's first
// letters) that names the application server, as the job-option level does.
class TfrmGeneTest : public TfrmBaseGene {
    KV_CLASS(TfrmGeneTest, TfrmBaseGene)
public:
    explicit TfrmGeneTest(TComponent* owner) : TfrmBaseGene(owner) {}

    // Clearing namesServer leaves the connection without a server name, which
    // NoServerNameMeansNoServer shows makes the initialisation fail with the connection message.
    void SetServerName(TSocketConnection& connection) override {
        if (namesServer) connection.SetServerName(kReportCounterProgId);
    }
    // The test's lookup bits are added after the base defaults; with lookupBits set to 4, as the
    // lookup tests do, initialisation creates a LookupWindow, while the default 0 leaves it empty.
    void SetDefaults() override {
        inherited::SetDefaults();
        LookupOptions |= lookupBits;
    }
    // These counters let tests see whether the base's own hooks on a control still call the
    // handlers assigned to it.
    void edDateEnter(TObject*) { ++dateEnters; }
    void edDateExit(TObject*) { ++dateExits; }
    void OkCounted(TObject*) { ++okClicks; }
    // A fixed text, so tests can tell this field's own getter apart from the base's code-page
    // conversion.
    void cdsTestMEMOGetText(TField*, std::string& Text, bool) { Text = "own"; }

    bool namesServer = true;
    std::uint8_t lookupBits = 0;
    int dateEnters = 0;
    int dateExits = 0;
    int okClicks = 0;
    TMaskEdit* edDate = nullptr;
    TEdit* edName = nullptr;
    TMemo* meNote = nullptr;
    TStringGrid* grdLines = nullptr;
};
// Handlers and fields are published by name; the tests reach the fields through these names, and
// the memo's getter is found by name in PackDataSetsShowTheirTextFieldsInTheUsersCodePage.
KV_PUBLISHED(TfrmGeneTest) {
    b.Method("edDateEnter", &T::edDateEnter);
    b.Method("edDateExit", &T::edDateExit);
    b.Method("OkCounted", &T::OkCounted);
    b.Method("cdsTestMEMOGetText", &T::cdsTestMEMOGetText);
    b.Field("edDate", &T::edDate);
    b.Field("edName", &T::edName);
    b.Field("meNote", &T::meNote);
    b.Field("grdLines", &T::grdLines);
}
KV_REGISTER_CLASS(TfrmGeneTest);

namespace {

using test::TClientSettings;
using test::TestInstallation;

// A library path: ModuleProgramCode yields KPQX07 and IsLibrary is true, so NewForm gives the form
// a host object.
constexpr const char* kModule = "/opt/kv/bin/KPQX07C.so";

Variant Params(std::initializer_list<Variant> values) {
    return VarArrayOf(values);
}

// User, company, database, host window and a fifth value kept as HostParam4; the window handle
// travels as an int variant, and 0 means no host window.
Variant FiveParams(HWND hostWindow = 0) {
    return Params({"u01", "DAZudo60", "DAZudo60", Variant(static_cast<int>(hostWindow)), "kept"});
}

class BaseGeneTest : public test::UiTest {
protected:
    // Install runs after the UI fixture, so each test gets fresh host services and freshly
    // registered host and server classes.
    void SetUp() override {
        UiTest::SetUp();
        Install();
    }
    void TearDown() override {
        UiTest::TearDown();
        UnregisterHostManagerClass();
    }

    // The client installation, the company database, the host's class and the server's.
    void Install(const TClientSettings& settings = {}) {
        // The old installation is released before the new one is made, so a test calling Install
        // with other settings never has two at once.
        installation_.reset();
        installation_ = std::make_unique<TestInstallation>(settings);
        THostOptions host;
        host.databasePath = installation_->Root() + "/company.db";
        // Host services and the in-process application server are given the same database file.
        services_ = THostServices::Create(host);
        RegisterHostManagerClass(services_);
        TAppServerOptions server;
        server.databasePath = host.databasePath;
        RegisterReportCounterClass(server);
    }

    // A form as the controller makes it: no owner, the library's name, the host object.
    TfrmGeneTest* NewForm(const std::string& module = kModule) {
        // Without an owner, the form is freed either by the test or by its own posted close
        // request, never by a parent.
        auto* form = NewObject<TfrmGeneTest>(nullptr);
        form->SetModulePath(module);
        // Only a library form gets its host object here; a stand-alone module makes its own, as
        // StandAloneTestCreatesItsHostAndEndsOnTooFewParameters shows.
        if (form->IsLibrary()) form->HostObject = services_->CreateHostObject();
        return form;
    }

    // The token expires when the form is destroyed, so after ProcessMessages it tells whether a
    // posted close has freed the form.
    static bool Alive(const std::weak_ptr<const bool>& life) { return !life.expired(); }

    // Box texts in the order they were shown, for comparing whole sequences.
    static std::vector<std::string> BoxTexts() {
        std::vector<std::string> texts;
        for (const TBoxRecord& box : Automation().Boxes())
            texts.push_back(box.Text);
        return texts;
    }

    std::unique_ptr<TestInstallation> installation_;
    std::shared_ptr<THostServices> services_;
};

// ---- host parameters and initialisation

TEST_F(BaseGeneTest, FiveParametersConnectToHostAndServer) {
    TfrmGeneTest* form = NewForm();
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    EXPECT_EQ(form->UserId, "u01");
    EXPECT_EQ(form->CompanyId, "DAZudo60");
    EXPECT_EQ(form->DatabaseName, "DAZudo60");
    EXPECT_EQ(form->HostWindow, 0);
    EXPECT_EQ(form->HostParam4, Variant("kept"));
    EXPECT_EQ(form->CompanyCaption, "大卓电器");
    EXPECT_EQ(form->ProgramCode, "KPQX07");
    EXPECT_EQ(form->ProgramServerClass, "KPQX07S.Class1");
    EXPECT_EQ(form->ProgramName, "维修单清单");
    EXPECT_EQ(form->Title, "维修单清单");
    EXPECT_EQ(form->ProductId, services_->Options().productId);
    // One condition element and nine environment items; JobArrayCarriesEnvironmentAndPrintDate
    // checks these same nine items one by one.
    EXPECT_EQ(form->ConditionCount, 1);
    EXPECT_EQ(form->EnvCount, 9);
    EXPECT_EQ(form->JobKind, "R");
    EXPECT_EQ(form->DateFieldList, "edPrintDate");
    EXPECT_TRUE(form->LastHostCommand.IsNull());
    EXPECT_FALSE(form->Counter.IsEmpty());
    EXPECT_FALSE(form->Validator.IsEmpty());
    EXPECT_TRUE(form->LookupWindow.IsEmpty()) << "only with the lookup option bit";
    EXPECT_FALSE(form->AppServer.IsEmpty());
    // True because the client settings name no remote server;
    // UnreachableServerShowsE000006AndRecordsTheReason gets false with a remote address.
    EXPECT_TRUE(form->LocalServer);
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_EQ(form->MessageCodes, "");

    const auto life = form->LifeToken();
    Application().ProcessMessages();
    EXPECT_TRUE(Alive(life)) << "a successful start posts no close request";
    // No close was posted, so the test frees the form itself.
    form->Free();
}

TEST_F(BaseGeneTest, SecondInitialisationIsRefusedAndChangesNothing) {
    TfrmGeneTest* form = NewForm();
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    // The server variant is saved so the refused second call can be shown to keep the same
    // connection.
    const Variant server = form->AppServer;
    EXPECT_FALSE(form->InitWithParams(Params({"u99", "DAZudo61", "DAZudo61", 7, "other"})));
    EXPECT_EQ(form->UserId, "u01");
    EXPECT_EQ(form->CompanyId, "DAZudo60");
    EXPECT_EQ(form->HostParam4, Variant("kept"));
    EXPECT_EQ(form->AppServer, server);
    EXPECT_TRUE(Automation().Boxes().empty());
    form->Free();
}

TEST_F(BaseGeneTest, FourParametersReportTooFewAndCloseAfterTheRest) {
    TfrmGeneTest* form = NewForm();
    const auto life = form->LifeToken();
    EXPECT_FALSE(form->InitWithParams(Params({"u01", "DAZudo60", "DAZudo60", 0})));
    // The rest of the initialisation ran: host services and program are there.
    EXPECT_EQ(form->UserId, "u01");
    EXPECT_EQ(form->CompanyCaption, "大卓电器");
    EXPECT_EQ(form->ProgramName, "维修单清单");
    // Each failure is appended to MessageCodes as a type letter, the code and "; ", so both
    // entries can be found in one string.
    EXPECT_NE(form->MessageCodes.find("E;000038; "), std::string::npos);
    EXPECT_NE(form->MessageCodes.find("E;000006; "), std::string::npos);
    // The connection step reports the error already recorded once more, then its own.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "主程序传入的参数不足, 无法执行!", "主程序传入的参数不足, 无法执行!",
                              "无法连接应用服务器, 请检查客户端配置(VelmarC.ini)的服务器设置!"}));
    // Every box of a failed start is an error box.
    for (const TBoxRecord& box : Automation().Boxes())
        EXPECT_EQ(box.Type, mtError) << box.Text;
    // Right after the failed call the form still lives; only the posted close request, handled by
    // ProcessMessages, frees it.
    EXPECT_TRUE(Alive(life));
    Application().ProcessMessages();
    EXPECT_FALSE(Alive(life)) << "the posted close request frees the form";
}

TEST_F(BaseGeneTest, TwoParametersLeaveTheDatabaseEmptyWithoutAnError) {
    TfrmGeneTest* form = NewForm();
    const auto life = form->LifeToken();
    // The return value is not checked; with two values the database and window stay at their
    // defaults, one box is shown and the close is still posted.
    form->InitWithParams(Params({"u01", "DAZudo60"}));
    EXPECT_EQ(form->UserId, "u01");
    EXPECT_EQ(form->CompanyId, "DAZudo60");
    EXPECT_EQ(form->DatabaseName, "");
    EXPECT_EQ(form->HostWindow, 0);
    EXPECT_EQ(form->MessageCodes.find("E;-1"), std::string::npos) << "nothing recorded as error";
    EXPECT_EQ(Automation().Boxes().front().Text, "主程序传入的参数不足, 无法执行!");
    Application().ProcessMessages();
    EXPECT_FALSE(Alive(life));
}

TEST_F(BaseGeneTest, ParametersThatAreNoArrayStartNothing) {
    TfrmGeneTest* form = NewForm();
    const auto life = form->LifeToken();
    // A single value that is no array assigns nothing at all: user and company stay empty.
    EXPECT_FALSE(form->InitWithParams(Variant("u01")));
    EXPECT_EQ(form->UserId, "");
    EXPECT_EQ(form->CompanyId, "");
    Application().ProcessMessages();
    EXPECT_FALSE(Alive(life));
}

TEST_F(BaseGeneTest, FormOfAnotherProgramClosesWhileTheStartAnswersTrue) {
    TfrmGeneTest* form = NewForm("/opt/kv/bin/ABCD01C.so");
    const auto life = form->LifeToken();
    // The module names program ABCD01, not the one the form belongs to: a box is shown and no
    // connection is made, yet the call returns true and the form is closed after messages.
    EXPECT_TRUE(form->InitWithParams(FiveParams()));
    EXPECT_EQ(form->ProgramCode, "ABCD01");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"此报表模块不属于所给的程序代号, 无法执行!"});
    EXPECT_TRUE(form->AppServer.IsEmpty()) << "no connection for a foreign program";
    Application().ProcessMessages();
    EXPECT_FALSE(Alive(life));
}

TEST_F(BaseGeneTest, NoServerNameMeansNoServer) {
    TfrmGeneTest* form = NewForm();
    form->namesServer = false;
    const auto life = form->LifeToken();
    EXPECT_FALSE(form->InitWithParams(FiveParams()));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "无法连接应用服务器, 请检查客户端配置(VelmarC.ini)的服务器设置!"});
    Application().ProcessMessages();
    EXPECT_FALSE(Alive(life));
}

TEST_F(BaseGeneTest, UnreachableServerShowsE000006AndRecordsTheReason) {
    TClientSettings settings;
    settings.computerName = "127.0.0.2";
    settings.serverPort = 9;  // discard: nothing listens there
    Install(settings);
    TfrmGeneTest* form = NewForm();
    // The timeout bounds how long the connection attempt to the address with no listener may take.
    form->MainMidas->SetTimeout(2000);
    const auto life = form->LifeToken();
    EXPECT_FALSE(form->InitWithParams(FiveParams()));
    EXPECT_FALSE(form->LocalServer);
    // The platform's failure is recorded as E;-1 just before the program's own E;000006.
    EXPECT_NE(form->MessageCodes.find("E;-1; E;000006; "), std::string::npos) << form->MessageCodes;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "无法连接应用服务器, 请检查客户端配置(VelmarC.ini)的服务器设置!"});
    Application().ProcessMessages();
    EXPECT_FALSE(Alive(life));
}

TEST_F(BaseGeneTest, HostObjectThatCannotAnswerFailsQuietly) {
    auto* form = NewObject<TfrmGeneTest>(nullptr);
    form->SetModulePath(kModule);
    // A bare automation object stands in as host and cannot answer; the failing call is recorded
    // in MessageTexts, the counter and validator are never created, and no box is shown.
    form->HostObject = Variant(std::make_shared<TAutoObject>());
    EXPECT_FALSE(form->InitWithParams(FiveParams()));
    EXPECT_TRUE(Automation().Boxes().empty()) << "the platform's error is recorded, not shown";
    EXPECT_NE(form->MessageTexts.find("VersionType"), std::string::npos) << form->MessageTexts;
    EXPECT_TRUE(form->Counter.IsEmpty());
    EXPECT_TRUE(form->Validator.IsEmpty());
    form->Free();
}

TEST_F(BaseGeneTest, StandAloneTestCreatesItsHostAndEndsOnTooFewParameters) {
    TfrmGeneTest* form = NewForm("/opt/kv/bin/KPQX07C");
    const auto life = form->LifeToken();
    // Without a library suffix the module counts as stand-alone: the form supplies its own user
    // and company and makes a host object itself.
    EXPECT_FALSE(form->IsLibrary());
    EXPECT_EQ(form->UserId, "796");
    EXPECT_EQ(form->CompanyId, "DAZudo60");
    EXPECT_FALSE(form->HostObject.IsEmpty()) << "PinnoxWorkCenter.Manager was created";
    EXPECT_EQ(form->CompanyCaption, "大卓电器");
    // The parameters are counted before the host object exists: the first box cannot name
    // the message's text; the connection step shows the recorded code again, with its text.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Can not Get Message\rType= E, ID= 000038 ", "主程序传入的参数不足, 无法执行!",
                  "无法连接应用服务器, 请检查客户端配置(VelmarC.ini)的服务器设置!"}));
    Application().ProcessMessages();
    EXPECT_FALSE(Alive(life));
}

// ---- module names and counts

TEST(BaseGeneModuleTest, ProgramCodeAndLibraryFromTheModuleName) {
    struct Case {
        const char* path;
        bool library;
        const char* code;
    };
    // A .so or .dll suffix, in any letter case and after either kind of separator, marks a
    // library; examples: "KPQX07C.dll" gives KPQX07, "AB.dll" keeps its whole name, "" stays
    // empty, and "KPQX07C.so.1" is no library and gives "KPQX07C.".
    const Case cases[] = {
        {"/opt/kv/KPQX07C.so", true, "KPQX07"},
        {"KPQX07C.dll", true, "KPQX07"},
        {"/x/kpqx07c.SO", true, "kpqx07"},
        {"C:\\kv\\KPQX07C.Dll", true, "KPQX07"},
        {"AB.dll", true, "AB.dll"},
        {"/opt/kv/KPQX07C", false, "KPQX07"},
        {"/opt/kv/KPQX07T.exe", false, "KPQX07"},
        {"", false, ""},
        {"/opt/kv/KPQX07C.so.1", false, "KPQX07C."},
    };
    for (const Case& c : cases) {
        auto* form = new TfrmBaseGene(nullptr, true);
        form->ModulePath = c.path;
        EXPECT_EQ(form->IsLibrary(), c.library) << c.path;
        EXPECT_EQ(form->ModuleProgramCode(), c.code) << c.path;
        form->Free();
    }
}

TEST(BaseGeneModuleTest, ConditionCountAddsTheFrameworkElementsOnce) {
    struct Case {
        int base, before, n, after;
    };
    // Each case is base, before, n, after. Setting 9 from 4 with base 4 gives 13. Setting 12 from
    // 13 gives 12, not 16. Setting 0 leaves just the base.
    const Case cases[] = {{1, 0, 0, 1}, {4, 1, 0, 4}, {4, 4, 9, 13}, {4, 13, 12, 12}, {1, 1, 5, 6}};
    for (const Case& c : cases) {
        auto* form = new TfrmBaseGene(nullptr, true);
        form->BaseElementCount = c.base;
        form->ConditionCount = c.before;
        form->SetConditionCount(c.n);
        EXPECT_EQ(form->ConditionCount, c.after) << c.base << " " << c.before << " " << c.n;
        form->Free();
    }
}

// ---- showing, arranging, closing

TEST_F(BaseGeneTest, ShownFormCaptionsTitleAndCompanyAndEscCloses) {
    TfrmGeneTest* form = NewForm();
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    const auto life = form->LifeToken();
    form->Show();
    // The caption is the title followed by the company in brackets.
    EXPECT_EQ(form->Caption(), "维修单清单[大卓电器]");
    EXPECT_EQ(form->pgOption->ActivePage(), form->tsOption1);
    // Showing the form activates the first page and focuses its first control.
    EXPECT_EQ(form->ActiveControl(), form->edDate) << "the first page's first control";
    EXPECT_TRUE(form->FormConverted);
    ASSERT_EQ(form->lstCondition->Columns()->Count(), 2);
    EXPECT_EQ(form->lstCondition->Column(0)->Caption(), "方案名称");
    EXPECT_EQ(form->lstCondition->Column(1)->Caption(), "创建时间");
    form->Hide();
    form->Show();
    EXPECT_EQ(form->lstCondition->Columns()->Count(), 2) << "made again, not added to";
    // Escape from any control posts the close; the form is gone once messages are processed.
    Automation().PressKey("frmKpqTest.edName", VK_ESCAPE);
    Application().ProcessMessages();
    EXPECT_FALSE(Alive(life));
}

TEST_F(BaseGeneTest, StandAloneTitleCarriesTheExeNote) {
    auto* form = NewObject<TfrmGeneTest>(nullptr);
    form->CompanyCaption = "大卓电器";
    // SetTitle builds the caption anew on each call: without a library path the exe note goes
    // between title and company, and with kModule set the note is gone.
    form->SetTitle("维修单清单");
    EXPECT_EQ(form->Caption(), "维修单清单[您现在运行的是Exe版本!][大卓电器]");
    form->ModulePath = kModule;
    form->SetTitle("维修单清单");
    EXPECT_EQ(form->Caption(), "维修单清单[大卓电器]");
    form->Free();
}

TEST_F(BaseGeneTest, SystemPageIsArrangedTheFirstTimeOnly) {
    TfrmGeneTest* form = NewForm();
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    form->SetBounds(0, 0, 200, 80);
    form->Show();
    // The system page is arranged when it is first selected, not when the form is shown.
    EXPECT_FALSE(form->SystemPageArranged);
    Automation().Select("frmKpqTest.pgOption", "系统选项");
    EXPECT_TRUE(form->SystemPageArranged);
    // The first arrangement also resizes the form from the 200 by 80 set above to 315 by 110 and
    // sets the page's font size to 9.
    EXPECT_EQ(form->Width(), 315);
    EXPECT_EQ(form->Height(), 110);
    EXPECT_EQ(form->tsOption2->Font()->Size(), 9);
    EXPECT_EQ(form->lblToday->BoundsRect(),
              Bounds(8, 12, form->lblToday->Width(), form->lblToday->Height()));
    EXPECT_EQ(form->edPrintDate->BoundsRect(), Bounds(60, 8, 85, form->edPrintDate->Height()));
    EXPECT_EQ(form->btnPrintDate->Left(), 147);
    // The print date is moved by hand; leaving the page and selecting it again must keep that
    // position.
    form->edPrintDate->SetLeft(100);
    Automation().Select("frmKpqTest.pgOption", "基本选项");
    Automation().Select("frmKpqTest.pgOption", "系统选项");
    EXPECT_EQ(form->edPrintDate->Left(), 100) << "arranged once";
    // Cancel posts the close and ProcessMessages frees the form, so no Free follows.
    Automation().Click("frmKpqTest.btnCancel");
    Application().ProcessMessages();
}

TEST_F(BaseGeneTest, PackDataSetsShowTheirTextFieldsInTheUsersCodePage) {
    TfrmGeneTest* form = NewForm();
    auto* name = dynamic_cast<TField*>(form->FindComponent("cdsTestNAME"));
    auto* memo = dynamic_cast<TField*>(form->FindComponent("cdsTestMEMO"));
    auto* quantity = dynamic_cast<TField*>(form->FindComponent("cdsTestQTY"));
    ASSERT_TRUE(name != nullptr && memo != nullptr && quantity != nullptr);
    // Text fields get the form's getter and setter. A field that already has a getter keeps it but
    // still gets the setter. The numeric field gets neither.
    EXPECT_EQ(name->DisplayLabel(), "名称");
    EXPECT_TRUE(name->OnGetText.Assigned());
    EXPECT_TRUE(name->OnSetText.Assigned());
    EXPECT_EQ(name->OnGetText.Method().Data, static_cast<TObject*>(form));
    EXPECT_EQ(form->MethodName(memo->OnGetText.Method().Code), "cdsTestMEMOGetText")
        << "a field's own handler stays";
    EXPECT_TRUE(memo->OnSetText.Assigned());
    EXPECT_FALSE(quantity->OnGetText.Assigned()) << "numbers are not texts";
    form->Free();
}

TEST_F(BaseGeneTest, PackDataSetTextsShowTraditionalAndStoreDesignedOnA950Interface) {
    // With all three client settings at "950", text is shown converted and typed text is converted
    // back before it is stored.
    Install({"950", "950", "950"});
    TfrmGeneTest* form = NewForm();
    auto* dataSet = dynamic_cast<TwwClientDataSet*>(form->FindComponent("cdsTest"));
    ASSERT_NE(dataSet, nullptr);
    TField* name = dataSet->FieldByName("NAME");
    EXPECT_EQ(name->DisplayLabel(), "名稱");
    dataSet->CreateDataSet();
    // The record is appended in the designed characters; DisplayText and Text show the converted
    // form, while AsString after SetText shows what is stored.
    dataSet->AppendRecord({Variant("维修部门"), Variant("头发"), Variant(1)});
    EXPECT_EQ(name->DisplayText(), "維修部門");
    EXPECT_EQ(name->Text(), "維修部門");
    EXPECT_EQ(dataSet->FieldByName("MEMO")->DisplayText(), "own") << "a field's own handler";
    dataSet->Edit();
    name->SetText("後面");
    dataSet->Post();
    EXPECT_EQ(name->AsString(), "后面") << "what the user typed is stored as designed";
    form->Free();
}

TEST_F(BaseGeneTest, MovingOrResizingRepaintsTheHostWindow) {
    auto* host = NewObject<TForm>(nullptr);
    host->SetName("frmHost");
    const HWND hostWindow = host->Handle();
    auto& nogui = dynamic_cast<TNoGuiWidgetset&>(Widgetset());
    TfrmGeneTest* form = NewForm();
    ASSERT_TRUE(form->InitWithParams(FiveParams(hostWindow)));
    EXPECT_EQ(form->HostWindow, hostWindow);
    // The form needs its own window before moves and resizes can reach the host window.
    form->HandleNeeded();
    // The host peer's update count must grow on a move and grow again on a resize.
    const int before = nogui.Peer(hostWindow)->Updates;
    form->SetBounds(form->Left() + 10, form->Top(), form->Width(), form->Height());
    const int afterMove = nogui.Peer(hostWindow)->Updates;
    EXPECT_GT(afterMove, before);
    form->SetBounds(form->Left(), form->Top(), form->Width() + 20, form->Height());
    EXPECT_GT(nogui.Peer(hostWindow)->Updates, afterMove);
    form->Free();
    // The host form is freed after the plug-in form that points at its window.
    host->Free();
}

// ---- the form's window messages

TEST_F(BaseGeneTest, LookupRequestOpensTheQuickDateForThePrintDate) {
    TfrmGeneTest* form = NewForm();
    // Lookup bit 4 makes initialisation create the LookupWindow that the F2 message opens.
    form->lookupBits = 4;
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    EXPECT_FALSE(form->LookupWindow.IsEmpty());
    form->Show();
    Automation().Select("frmKpqTest.pgOption", "系统选项");
    // The date answer is queued before the message; the eight-digit answer is written into the
    // field as "2024/03/15", and focus moves to that field.
    services_->Script().AddDate(TDateAnswer::On("20240315"));
    SendMessage(form->Handle(), WM_F2OPEN, 0, reinterpret_cast<LPARAM>(form->edPrintDate));
    EXPECT_EQ(form->edPrintDate->Text(), "2024/03/15");
    EXPECT_EQ(form->ActiveControl(), form->edPrintDate);
    // An address that is none of the form's controls is never followed.
    int stranger = 0;
    SendMessage(form->Handle(), WM_F2OPEN, 0, reinterpret_cast<LPARAM>(&stranger));
    EXPECT_EQ(form->edPrintDate->Text(), "2024/03/15");
    form->Free();
}

TEST_F(BaseGeneTest, DateButtonOpensTheQuickDateAsTheF2KeyDoes) {
    TfrmGeneTest* form = NewForm();
    form->lookupBits = 4;
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    form->Show();
    Automation().Select("frmKpqTest.pgOption", "系统选项");
    // The button's F2Control ties it to the print date, so a click acts as F2 on that field.
    EXPECT_EQ(form->btnPrintDate->F2Control(), form->edPrintDate);
    EXPECT_TRUE(form->btnPrintDate->Flat());
    // Focus is moved away first, so the click has to bring it back to the date field.
    Automation().Focus("frmKpqTest.btnOk");
    services_->Script().AddDate(TDateAnswer::On("20240315"));
    Automation().Click("frmKpqTest.btnPrintDate");
    EXPECT_EQ(form->ActiveControl(), form->edPrintDate);
    EXPECT_EQ(form->edPrintDate->Text(), "2024/03/15");
    // Every click asks again.
    services_->Script().AddDate(TDateAnswer::On("20240401"));
    Automation().Click("frmKpqTest.btnPrintDate");
    EXPECT_EQ(form->edPrintDate->Text(), "2024/04/01");
    form->Free();
}

TEST_F(BaseGeneTest, OptionPagesPaintTheirOwnTabs) {
    TfrmGeneTest* form = NewForm();
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    form->Show();
    ASSERT_NE(dynamic_cast<TExtPageControl*>(form->FindComponent("pgOption")), nullptr);
    EXPECT_TRUE(form->pgOption->OwnerDraw());
    std::vector<TCanvasRecord> records;
    // Each call paints the control into a fresh canvas and searches the text records for the
    // caption. The pointer it returns points into records, which the next call replaces, so each
    // result is checked before the next call.
    auto paintedTab = [&](const std::string& caption) -> const TCanvasRecord* {
        TCanvas canvas;
        form->pgOption->PaintTo(canvas);
        records = canvas.Records();
        for (const TCanvasRecord& r : records)
            if (r.Kind == TCanvasRecord::TKind::Text && r.Text == caption) return &r;
        return nullptr;
    };
    const TCanvasRecord* basic = paintedTab("基本选项");
    ASSERT_NE(basic, nullptr);
    // The active tab's caption is bold in the caption-text colour; an inactive tab is plain in the
    // inactive colour.
    EXPECT_TRUE(basic->FontStyle.Contains(fsBold));
    EXPECT_EQ(basic->Color, clCaptionText);
    Automation().Select("frmKpqTest.pgOption", "系统选项");
    const TCanvasRecord* system = paintedTab("系统选项");
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(system->FontStyle.Contains(fsBold));
    const TCanvasRecord* other = paintedTab("基本选项");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->FontStyle.Contains(fsBold));
    EXPECT_EQ(other->Color, clInactiveCaptionText);
    form->Free();
}

TEST_F(BaseGeneTest, LookupWithoutLookupWindowKeepsTheTypedDate) {
    TfrmGeneTest* form = NewForm();
    // With the default lookup bits there is no LookupWindow, so F2 changes nothing.
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    form->edPrintDate->SetText("2024/01/02");
    form->LookupKey(VK_F2, form->edPrintDate);
    EXPECT_EQ(form->edPrintDate->Text(), "2024/01/02");
    form->Free();
}

TEST_F(BaseGeneTest, LastFocusedFollowsTheFocusAndForgetsFreedControls) {
    TfrmGeneTest* form = NewForm();
    ASSERT_TRUE(form->InitWithParams(FiveParams()));
    // Right after initialisation the form itself counts as last focused.
    EXPECT_EQ(form->LastFocused, form);
    form->Show();
    Automation().Focus("frmKpqTest.edName");
    EXPECT_EQ(form->LastFocused, form->edName);
    // Freeing the focused control clears LastFocused to null.
    form->edName->Free();
    EXPECT_EQ(form->LastFocused, nullptr);
    form->Free();
}

// ---- date fields, required fields, host commands and the job array

class BaseGeneFieldsTest : public BaseGeneTest {
protected:
    void SetUp() override {
        BaseGeneTest::SetUp();
        form_ = NewForm();
        // The token is taken before initialisation so that TearDown can still tell whether the
        // form is alive.
        formLife_ = form_->LifeToken();
        ASSERT_TRUE(form_->InitWithParams(FiveParams()));
        // OK's handler is replaced by a counter. The base's required-field check still runs before
        // it, as RequiredFieldIsColouredAndCheckedBeforeOk shows by the counter staying at 0.
        form_->btnOk->OnClick = TNotifyEvent(form_, &TfrmGeneTest::OkCounted);
        form_->Show();
    }
    void TearDown() override {
        // The token is taken while the form lives: a test may have closed and freed it.
        if (!formLife_.expired()) form_->Free();
        BaseGeneTest::TearDown();
    }

    TfrmGeneTest* form_ = nullptr;
    std::weak_ptr<const bool> formLife_;
};

TEST_F(BaseGeneFieldsTest, DateFieldsAddToTheListOnce) {
    // A named field is appended once to the list, which already holds edPrintDate. Naming it again
    // neither adds it nor hooks it a second time, and its OnEnter stays the base's date-field
    // handler.
    form_->SetDateFields("edDate");
    EXPECT_EQ(form_->DateFieldList, "edDate,edPrintDate");
    const TMethod hooked = GetMethodProp(form_->edDate, "OnEnter");
    form_->SetDateFields("edDate,edPrintDate");
    EXPECT_EQ(form_->DateFieldList, "edDate,edPrintDate");
    EXPECT_EQ(GetMethodProp(form_->edDate, "OnEnter"), hooked);
    EXPECT_EQ(hooked, form_->GetOnDateFieldEnter().Method());
}

TEST_F(BaseGeneFieldsTest, DateFieldChecksBeforeItsOwnHandlers) {
    form_->SetDateFields("edDate");
    Automation().Focus("frmKpqTest.edName");
    const int enters = form_->dateEnters;
    Automation().Focus("frmKpqTest.edDate");
    // Entering a date field sets the date mask.
    EXPECT_EQ(form_->edDate->EditMask(), "9999/99/99;1; ");
    EXPECT_EQ(form_->dateEnters, enters + 1) << "the field's own enter handler still runs";
    const int exits = form_->dateExits;
    // Month 13 makes the date invalid. Leaving the field then raises, shows one error box and
    // records E;000005. The focus goes back and the field's own exit handler is skipped.
    Automation().TypeText("frmKpqTest.edDate", "20241301");
    EXPECT_THROW(Automation().Focus("frmKpqTest.edName"), EAutomationError);
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(Automation().Boxes()[0].Type, mtError);
    EXPECT_NE(form_->MessageCodes.find("E;000005; "), std::string::npos);
    EXPECT_EQ(form_->ActiveControl(), form_->edDate) << "the focus goes back to the bad date";
    EXPECT_EQ(form_->dateExits, exits);
    EXPECT_TRUE(form_->ValidationFailed);
    // Once the date is valid, leaving runs the exit handler and shows no further box.
    form_->edDate->SetText("2024/12/01");
    Automation().Focus("frmKpqTest.edName");
    EXPECT_EQ(form_->dateExits, exits + 1);
    EXPECT_EQ(Automation().Boxes().size(), 1u);
}

TEST_F(BaseGeneFieldsTest, LeavingForCancelChecksNothing) {
    form_->SetDateFields("edDate");
    Automation().Focus("frmKpqTest.edDate");
    // The typed February 31 is no valid date, yet clicking Cancel checks nothing and just closes
    // the form.
    Automation().TypeText("frmKpqTest.edDate", "20240231");
    const auto life = form_->LifeToken();
    Automation().Click("frmKpqTest.btnCancel");
    Application().ProcessMessages();
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_TRUE(life.expired()) << "Cancel closes the form";
}

TEST_F(BaseGeneFieldsTest, DatesInTheCompanysFormBecomeYmdTexts) {
    // Sys001 chooses the date form and Sys002 the separator. Form 3 reads day, month and year: "
    // 31.01.2024 " is trimmed and gives 20240131. Text that does not parse comes back unchanged,
    // and a blank mask gives "".
    form_->SysSettings->SetValues("Sys001", "3");
    form_->SysSettings->SetValues("Sys002", ".");
    EXPECT_EQ(form_->DateToStorage(" 31.01.2024 "), "20240131");
    EXPECT_EQ(form_->DateToStorage("31.xx.2024"), "31.xx.2024");
    EXPECT_EQ(form_->DateToStorage("  .  .    "), "");
    EXPECT_EQ(form_->GetDateMask(), "99.99.9999;1; ");
    form_->SysSettings->SetValues("Sys001", "4");
    // Form 4 takes a three-digit year first: "113.01.31" gives 20240131, and its blank date has a
    // two-digit year.
    EXPECT_EQ(form_->DateToStorage("113.01.31"), "20240131");
    EXPECT_EQ(form_->GetBlankDate(), "  .  .  ");
    // An unknown form setting falls back to form 1.
    form_->SysSettings->SetValues("Sys001", "x");
    EXPECT_EQ(form_->GetDateForm(), 1);
    EXPECT_EQ(form_->YearMonthToStorage("2024.03"), "202403");
}

TEST_F(BaseGeneFieldsTest, RequiredFieldIsColouredAndCheckedBeforeOk) {
    const TColor designed = form_->edName->Color();
    // Names are split on commas with spaces allowed. Both fields get the required colour, but ";N"
    // excludes edDate from the check.
    form_->SetRequiredFields("edName, edDate;N");
    EXPECT_EQ(form_->edName->Color(), kRequiredColour);
    EXPECT_EQ(form_->edDate->Color(), kRequiredColour);
    Automation().Focus("frmKpqTest.edDate");
    // The empty edName stops OK before the handler runs. E;000037 is recorded and the focus moves
    // to that field.
    Automation().Click("frmKpqTest.btnOk");
    EXPECT_EQ(form_->okClicks, 0);
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_NE(form_->MessageCodes.find("E;000037; "), std::string::npos);
    EXPECT_EQ(form_->ActiveControl(), form_->edName);
    Automation().TypeText("frmKpqTest.edName", "x");
    Automation().Click("frmKpqTest.btnOk");
    EXPECT_EQ(form_->okClicks, 1) << "edDate (N) is never checked";
    // An empty list restores the designed colour and removes the check, so OK reaches the handler
    // again.
    form_->SetRequiredFields("");
    EXPECT_EQ(form_->edName->Color(), designed);
    Automation().Click("frmKpqTest.btnOk");
    EXPECT_EQ(form_->okClicks, 2);
}

TEST_F(BaseGeneFieldsTest, HostCommandRunsTheSubmissionForNamesThatTakeValues) {
    const Variant values = VarArrayOf({VarArrayOf({"x"})});
    // A command is [true, [mode, [true, [entries, values]]]]; each entry is a pair whose second
    // item names a control, and values runs parallel to entries.
    auto command = [&](int mode, const char* name) {
        const Variant entries = VarArrayOf({VarArrayOf({0, name})});
        return VarArrayOf(
            {true, VarArrayOf({mode, VarArrayOf({true, VarArrayOf({entries, values})})})});
    };
    form_->HandleHostCommand(command(0, "edName"));
    EXPECT_EQ(form_->okClicks, 0) << "mode 0 only checks";
    EXPECT_TRUE(form_->ShowResultMessage);
    EXPECT_FALSE(form_->AutoRun);
    // Mode 2 submits, turns the result message off and sets AutoRun.
    form_->HandleHostCommand(command(2, "edName"));
    EXPECT_EQ(form_->okClicks, 1);
    EXPECT_FALSE(form_->ShowResultMessage);
    EXPECT_TRUE(form_->AutoRun);
    // An unknown control name records warning W;000014 and shows a single box with only OK, and
    // nothing is submitted.
    form_->HandleHostCommand(command(1, "edNowhere"));
    EXPECT_EQ(form_->okClicks, 1);
    EXPECT_NE(form_->MessageCodes.find("W;000014; "), std::string::npos);
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(Automation().Boxes()[0].Buttons, TMsgDlgButtons{mbOK});
    // A payload that is no array is kept as LastHostCommand.
    form_->HandleHostCommand(VarArrayOf({true, "no command"}));
    EXPECT_EQ(form_->LastHostCommand, Variant("no command"));
}

TEST_F(BaseGeneFieldsTest, JobArrayCarriesEnvironmentAndPrintDate) {
    form_->edPrintDate->SetText("2024/03/15");
    ASSERT_TRUE(form_->BuildJob());
    const Variant& job = form_->JobArray;
    // The job has elements 0 to 2. The environment runs 1 to 9: program code, environment count,
    // condition count, database and user, then the server class at 8 and the job kind at 9.
    ASSERT_EQ(job.HighBound(1), 2);
    const Variant& env = job[0];
    EXPECT_EQ(env.LowBound(1), 1);
    EXPECT_EQ(env.HighBound(1), 9);
    EXPECT_EQ(env[1], Variant("KPQX07"));
    EXPECT_EQ(env[2], Variant(9));
    EXPECT_EQ(env[3], Variant(1));
    EXPECT_EQ(env[4], Variant("DAZudo60"));
    EXPECT_EQ(env[5], Variant("u01"));
    EXPECT_EQ(env[8], Variant("KPQX07S.Class1"));
    EXPECT_EQ(env[9], Variant("R"));
    // Each condition is its caption paired with its control name; its value in element 2 is the
    // print date as year, month and day digits, or "" when the field is empty.
    EXPECT_EQ(job[1][1], VarArrayOf({"制表日期", "edPrintDate"}));
    EXPECT_EQ(job[2][1], Variant("20240315"));
    form_->edPrintDate->SetText("");
    ASSERT_TRUE(form_->BuildJob());
    EXPECT_EQ(form_->JobArray[2][1], Variant(""));
}

TEST_F(BaseGeneFieldsTest, CtrlPageKeysTurnThePagesRound) {
    // Ctrl+PgDn from the last page wraps to the first, and Ctrl+PgUp from the first goes to the
    // last.
    Automation().PressKey("frmKpqTest.edName", VK_NEXT, {ssCtrl});
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsOption2);
    Automation().PressKey("frmKpqTest.edPrintDate", VK_NEXT, {ssCtrl});
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsOption1) << "wraps to the first page";
    Automation().PressKey("frmKpqTest.edDate", VK_PRIOR, {ssCtrl});
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsOption2);
}

TEST_F(BaseGeneFieldsTest, EnterOnAPageTurnControlShowsTheNextPage) {
    // Enter normally moves focus to the next control; on a page-turn control it shows the next
    // page instead, and on the last page the page stays.
    Automation().PressKey("frmKpqTest.edDate", VK_RETURN);
    EXPECT_EQ(form_->ActiveControl(), form_->edName) << "Enter moves to the next control";
    form_->PageTurnControls->Add(form_->edName);
    Automation().PressKey("frmKpqTest.edName", VK_RETURN);
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsOption2);
    Automation().PressKey("frmKpqTest.edPrintDate", VK_RETURN);
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsOption2) << "the last page stays";
}

// The condition forms' radio group counts for its buttons: Enter on any of them turns the page
// when the group is a page-turn control.
TEST_F(BaseGeneFieldsTest, EnterOnAButtonOfAPageTurnRadioGroupShowsTheNextPage) {
    auto* group = NewObject<TKvRadioGroup>(form_);
    group->SetName("rgSort");
    group->SetParent(form_->tsOption1);
    group->SetBounds(200, 8, 185, 105);
    group->Items()->Add("维修部门");
    group->Items()->Add("客户编号");
    group->SetItemIndex(0);
    // The Enter goes to whichever button is focused. While the group is not listed, focus simply
    // leaves the group; once it is listed, the same Enter turns the page.
    Automation().Click(*group->Buttons(1));
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsOption1) << "not in the list: next control";
    EXPECT_FALSE(group->ContainsControl(form_->ActiveControl()));
    form_->PageTurnControls->Add(group);
    Automation().Click(*group->Buttons(1));
    Automation().PressKey(VK_RETURN);
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsOption2);
}

TEST_F(BaseGeneFieldsTest, EnterMakesNewLinesOnlyOnAMemosFirstTwoLines) {
    Automation().Focus("frmKpqTest.meNote");
    // Enter adds new lines while the caret is on the memo's first two lines; on the third line it
    // leaves the text as it is and moves on to the grid.
    Automation().PressKey("frmKpqTest.meNote", VK_RETURN);
    Automation().PressKey("frmKpqTest.meNote", VK_RETURN);
    EXPECT_EQ(form_->meNote->CaretPos().Y, 2);
    EXPECT_EQ(form_->ActiveControl(), form_->meNote);
    const std::string text = form_->meNote->Text();
    Automation().PressKey("frmKpqTest.meNote", VK_RETURN);
    EXPECT_EQ(form_->meNote->Text(), text) << "the third line's Enter moves on";
    EXPECT_EQ(form_->ActiveControl(), form_->grdLines);
}

TEST_F(BaseGeneFieldsTest, EnterWalksAGridsCellsAndAddsRows) {
    Automation().Focus("frmKpqTest.grdLines");
    // From column 1, Enter goes to column 2. Enter on column 2 adds a row, giving 3 rows, moves to
    // row 2 and returns to column 1, and the grid keeps the focus.
    form_->grdLines->SetCol(1);
    Automation().PressKey("frmKpqTest.grdLines", VK_RETURN);
    EXPECT_EQ(form_->grdLines->Col(), 2);
    Automation().PressKey("frmKpqTest.grdLines", VK_RETURN);
    EXPECT_EQ(form_->grdLines->RowCount(), 3);
    EXPECT_EQ(form_->grdLines->Row(), 2);
    EXPECT_EQ(form_->grdLines->Col(), 1) << "the first column that is not fixed";
    EXPECT_EQ(form_->ActiveControl(), form_->grdLines);
}

}  // namespace
}  // namespace kv
