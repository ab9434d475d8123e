// The framework's server calls of the generic condition form: system settings with their
// defaults, the program table, check queries, counters, and the connection to the application
// server in this process, through the daemon, and to a server that cannot be reached.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketConnection.h"
#include "src/framework/BaseGene.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/HostServices.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/platform/ui/UiTestFixture.h"
#include "tests/suite/appserver/AppServerFixture.h"

namespace kv {

// A condition form of KPQX07 that names the application server, as the job-option level does.
class TfrmKpqServerTest : public TfrmBaseGene {
    KV_CLASS(TfrmKpqServerTest, TfrmBaseGene)
public:
    explicit TfrmKpqServerTest(TComponent* owner) : TfrmBaseGene(owner) {}
    // Every connection this form configures asks for the report-counter class, which Install
    // registers for the in-process server; UnknownLocalServerClassIsRecorded shows what an
    // unregistered name gives instead.
    void SetServerName(TSocketConnection& connection) override {
        connection.SetServerName(kReportCounterProgId);
    }
};
// Publishes no fields, because this form has no designed controls; only its server name and
// program differ from the base form.
KV_PUBLISHED(TfrmKpqServerTest) {}

namespace {

using test::TClientSettings;
using test::TestInstallation;

// A check-query object that records what it was given and answers as told.
class TRecordingValidator : public TAutoObject {
public:
    TRecordingValidator() {
        RegisterProperty(
            "ProductID", [this] { return productId; }, [this](const Variant& v) { productId = v; });
        RegisterProperty(
            "BaseLimited", [this] { return baseLimited; },
            [this](const Variant& v) { baseLimited = v; });
        // Both method names share one handler, so a test sees which one QueryTable chose only
        // through calls.
        for (const char* name : {"QueryData", "CheckValue"}) {
            RegisterMethod(
                name,
                [this, name](std::vector<Variant>& args) {
                    calls.push_back(std::string(name));
                    // Arguments are kept before the failure check, so a failing call still shows
                    // what it was given.
                    arguments = args;
                    // The thrown OLE exception makes QueryTable answer false, as the test of a
                    // failing validator expects.
                    if (fail) throw EOleException("the query failed");
                    // Index 4 is the out slot: whatever is written here is what QueryTable hands
                    // back in its result, and what LoadProgramInfo reads as the program row.
                    args[4] = answer;
                    // With found false, LoadProgramInfo answers an empty name and QueryTable of
                    // the host validator reports a miss.
                    return Variant(found);
                },
                5, 5);
        }
    }

    Variant productId;
    Variant baseLimited;
    // One entry per call, in call order.
    std::vector<std::string> calls;
    // Only the last call's arguments are kept.
    std::vector<Variant> arguments;
    Variant answer;
    bool found = true;
    bool fail = false;
};

// A counter object that records its requests.
class TRecordingCounter : public TAutoObject {
public:
    // Answers the fixed number N0001 to every request and keeps the three arguments it was given.
    TRecordingCounter() {
        RegisterMethod(
            "GetCounter",
            [this](std::vector<Variant>& args) {
                arguments = args;
                return Variant("N0001");
            },
            3, 3);
    }
    std::vector<Variant> arguments;
};

// The module path a form is given before InitWithParams, as the controller sets it.
constexpr const char* kModule = "/opt/kv/bin/KPQX07C.so";

class ServerCallsTest : public test::UiTest {
protected:
    // The base teardown runs first, then the host-manager and report-counter classes are
    // unregistered, so the next test's Install registers them afresh on its own database.
    void TearDown() override {
        UiTest::TearDown();
        UnregisterHostManagerClass();
        UnregisterOleClass(kReportCounterProgId);
    }

    // Each call replaces the installation, so a second call in one test points Database() and the
    // registered classes at a new root.
    void Install(const TClientSettings& settings = {}) {
        installation_ = std::make_unique<TestInstallation>(settings);
        THostOptions host;
        host.databasePath = Database();
        // The host services take the UI code page, which decides whether unset category settings
        // default to Chinese or English names.
        host.codePage = settings.uiCodePage;
        services_ = THostServices::Create(host);
        RegisterHostManagerClass(services_);
        TAppServerOptions server;
        server.databasePath = Database();
        RegisterReportCounterClass(server);
    }

    // Valid only after Install has created installation_.
    std::string Database() const { return installation_->Root() + "/company.db"; }

    // A form not initialised yet: no host object, no settings.
    TfrmKpqServerTest* NewForm(const TClientSettings& settings = {}) {
        Install(settings);
        return CreateForm();
    }

    TfrmKpqServerTest* CreateForm() {
        // The form has no owner, so FixtureForm is the only thing holding it for the test.
        auto* form = FixtureForm(NewObject<TfrmKpqServerTest>(nullptr));
        form->SetName("frmKpqServer");  // the form of the program KPQX07
        return form;
    }

    // A form initialised as the controller does it.
    TfrmKpqServerTest* InitialisedForm(const TClientSettings& settings = {}) {
        TfrmKpqServerTest* form = NewForm(settings);
        // The host object and module path must be set before InitWithParams, which needs both to
        // load settings and the program row.
        form->SetModulePath(kModule);
        form->HostObject = services_->CreateHostObject();
        // The first parameter is the user; MainMidas later reports u01 as the session user. EXPECT
        // rather than ASSERT lets the form be returned even when initialisation fails.
        EXPECT_TRUE(form->InitWithParams(VarArrayOf(
            {Variant("u01"), Variant("DAZudo60"), Variant("DAZudo60"), Variant(0), Variant("")})))
            << form->MessageTexts;
        return form;
    }

    std::unique_ptr<TestInstallation> installation_;
    // Shared between the host-manager registration and the host objects the forms are given.
    std::shared_ptr<THostServices> services_;
};

// ---- system settings

TEST_F(ServerCallsTest, SettingsComeFromTheCompanyWithDefaultsForUnnamedCategories) {
    TfrmKpqServerTest* form = InitialisedForm();
    // Setting names are looked up without regard to case: Sys001, SYS002 and sys007 all find their
    // rows.
    EXPECT_EQ(form->GetSysSetting("Sys001"), "1");
    EXPECT_EQ(form->GetSysSetting("SYS002"), "/");
    EXPECT_EQ(form->GetSysSetting("KVT002"), "大卓电器");
    // Initialisation also copies the company name from KVT002 into CompanyCaption.
    EXPECT_EQ(form->CompanyCaption, "大卓电器");
    EXPECT_EQ(form->GetSysSetting("sys007"), "产品大类");
    EXPECT_EQ(form->GetSysSetting("sys010"), "商品分类方式四");
    // An unknown name gives an empty string, not an error.
    EXPECT_EQ(form->GetSysSetting("NoSuchSetting"), "");
}

// A UI code page and the four names expected for sys007 to SYS010 when the company has not set
// them.
struct CategoryCase {
    const char* uiCodePage;
    std::vector<std::string> names;
};

class CategoryDefaultTest : public ServerCallsTest,
                            public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(CategoryDefaultTest, UnsetCategoriesHaveTheirCodePagesDefault) {
    const CategoryCase& c = GetParam();
    // The form is not initialised, so no company settings are loaded and only the code page's
    // defaults can answer.
    TfrmKpqServerTest* form = NewForm({c.uiCodePage, c.uiCodePage, "936"});
    EXPECT_EQ(form->GetSysSetting(""), "");  // no counter: nothing to load
    const char* settings[] = {"sys007", "SYS008", "Sys009", "SYS010"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(form->GetSysSetting(settings[i]), c.names[i]) << settings[i];
    // Only the four category settings have defaults; SYS011 stays empty.
    EXPECT_EQ(form->GetSysSetting("SYS011"), "");
    EXPECT_EQ(form->GetSysSetting("Sys001"), "");  // the caller then takes date form 1
}

// Code page 936 gives the Chinese default names, 437 the English ones.
INSTANTIATE_TEST_SUITE_P(CodePages, CategoryDefaultTest,
                         ::testing::Values(CategoryCase{"936",
                                                        {"商品分类方式一", "商品分类方式二",
                                                         "商品分类方式三", "商品分类方式四"}},
                                           CategoryCase{"437",
                                                        {"Inv.Cate.1", "Inv.Cate.2", "Inv.Cate.3",
                                                         "Inv.Cate.4"}}));

// ---- program table and check queries

TEST_F(ServerCallsTest, ProgramRowGivesTitleAndLogFlag) {
    TfrmKpqServerTest* form = InitialisedForm();
    EXPECT_EQ(form->ProgramCode, "KPQX07");
    EXPECT_EQ(form->ProgramName, "维修单清单");
    EXPECT_EQ(form->Title, "维修单清单");
    EXPECT_TRUE(form->WantLog);
    // An unknown program code leaves no row, so LoadProgramInfo answers empty and clears
    // ProgramName.
    form->ProgramCode = "KPQX99";
    EXPECT_EQ(form->LoadProgramInfo(), "");
    EXPECT_EQ(form->ProgramName, "");
}

TEST_F(ServerCallsTest, ProgramRowOnTheEnglishCodePageGivesTheEnglishTitle) {
    // With 437 as the UI code page, the program row's English title is chosen.
    TfrmKpqServerTest* form = InitialisedForm({"437", "437", "936"});
    EXPECT_EQ(form->ProgramName, "Repair Order List");
}

TEST_F(ServerCallsTest, ProgramRowThatIsNoRowNamesTheProgramByItsCode) {
    TfrmKpqServerTest* form = NewForm();
    auto validator = std::make_shared<TRecordingValidator>();
    // An answer that is not an array counts as found but unusable: LoadProgramInfo names the
    // program by its code and turns logging off.
    validator->answer = "not a row";
    form->Validator = Variant(validator);
    form->ProgramCode = "KPQX07";
    form->WantLog = true;
    EXPECT_EQ(form->LoadProgramInfo(), "KPQX07");
    EXPECT_FALSE(form->WantLog);
    validator->found = false;
    EXPECT_EQ(form->LoadProgramInfo(), "");
}

TEST_F(ServerCallsTest, QueryPutsProductAndLimitsOnTheValidatorAndPassesEverything) {
    TfrmKpqServerTest* form = NewForm();
    auto validator = std::make_shared<TRecordingValidator>();
    validator->answer = VarArrayOf({Variant("D01"), Variant("维修一部")});
    form->Validator = Variant(validator);
    form->ProductId = 7;
    // The literal is split after each \x03 because a hex escape would otherwise swallow a
    // following 1 or D as one more hex digit.
    form->BaseLimits =
        "L\x03"
        "1\x03"
        "D01\x03";
    form->DatabaseName = "DAZudo60";
    Variant result;
    // With true, the call goes to QueryData; before it, ProductID and BaseLimited are set on the
    // validator.
    EXPECT_TRUE(form->QueryTable("CMSME", "01", true, result, VarArrayOf({Variant("D01")})));
    EXPECT_EQ(validator->calls, std::vector<std::string>{"QueryData"});
    EXPECT_EQ(validator->productId, Variant(7));
    // The limits arrive as an OLE string holding the same text as BaseLimits.
    EXPECT_EQ(VarType(validator->baseLimited), varOleStr);
    EXPECT_EQ(VarToStr(validator->baseLimited), form->BaseLimits);
    ASSERT_EQ(validator->arguments.size(), 5u);
    // The five arguments are table, code, DatabaseName, the key as given, and the out slot.
    EXPECT_EQ(validator->arguments[0], Variant("CMSME"));
    EXPECT_EQ(validator->arguments[1], Variant("01"));
    EXPECT_EQ(validator->arguments[2], Variant("DAZudo60"));
    EXPECT_EQ(validator->arguments[3], VarArrayOf({Variant("D01")}));
    EXPECT_EQ(result, validator->answer);

    // With false, the same query goes to CheckValue, and a plain variant key is passed as it is.
    EXPECT_TRUE(form->QueryTable("CMSME", "01", false, result, Variant("D01")));
    EXPECT_EQ(validator->calls.back(), "CheckValue");
    validator->fail = true;
    EXPECT_FALSE(form->QueryTable("CMSME", "01", false, result, Variant("D01")));
    // Without a validator the query fails at once.
    form->Validator = Unassigned();
    EXPECT_FALSE(form->QueryTable("CMSME", "01", false, result, Variant("D01")));
}

TEST_F(ServerCallsTest, QueryOfTheHostsValidatorFindsAndMisses) {
    TfrmKpqServerTest* form = InitialisedForm();
    Variant row;
    // The host's validator reads the installation's program table; the first column of the row is
    // the program's name.
    ASSERT_TRUE(form->QueryTable("ADMMB", "01", false, row, VarArrayOf({Variant("KPQX07")})));
    EXPECT_EQ(VarToStr(row[0]), "维修单清单");
    EXPECT_FALSE(form->QueryTable("ADMMB", "01", false, row, VarArrayOf({Variant("NONE")})));
}

// ---- counters

TEST_F(ServerCallsTest, CounterGetsTheUpperCaseNameAndTheCompany) {
    TfrmKpqServerTest* form = NewForm();
    Variant result = "stale";
    // With no counter object, the result is cleared to empty rather than left stale.
    form->GetCounter("simplesql", Variant("SELECT 1"), result);
    EXPECT_TRUE(VarIsEmpty(result));  // no counter object
    auto counter = std::make_shared<TRecordingCounter>();
    form->Counter = Variant(counter);
    form->CompanyId = "DAZudo60";
    form->DatabaseName = "DAZudo60db";
    form->GetCounter("jobno", Variant("x"), result);
    EXPECT_EQ(result, Variant("N0001"));
    ASSERT_EQ(counter->arguments.size(), 3u);
    // The counter name is upper-cased, jobno becoming JOBNO; the third argument pairs CompanyId
    // with DatabaseName.
    EXPECT_EQ(counter->arguments[0], Variant("JOBNO"));
    EXPECT_EQ(counter->arguments[1], Variant("x"));
    EXPECT_EQ(counter->arguments[2], VarArrayOf({Variant("DAZudo60"), Variant("DAZudo60db")}));
}

TEST_F(ServerCallsTest, HostCounterAnswersAReadOnlyQuery) {
    TfrmKpqServerTest* form = InitialisedForm();
    Variant result;
    // The host's counter runs the query read-only; its result, as debug text, holds the matched
    // code.
    form->GetCounter("SimpleSQL", Variant("SELECT MB001 FROM ADMMB WHERE MB001 = 'KPQX07'"),
                     result);
    EXPECT_NE(VarToDebugText(result).find("KPQX07"), std::string::npos) << result;
}

// ---- the application server

TEST_F(ServerCallsTest, ConfigurationPointsTheConnectionAtTheFirstServer) {
    // Of the server list apps1;apps2, only the first entry becomes the address; port 8211 is taken
    // as given.
    TfrmKpqServerTest* form = NewForm({"936", "936", "936", "apps1;apps2", 8211});
    EXPECT_TRUE(form->ConfigureConnection());
    EXPECT_EQ(form->MainMidas->Address(), "apps1");
    EXPECT_EQ(form->MainMidas->Port(), 8211);
    // No object broker is set, so only the first server is tried.
    EXPECT_EQ(form->MainMidas->ObjectBroker(), nullptr);
}

TEST_F(ServerCallsTest, ConfigurationAfterAnErrorReportsItAgainAndFails) {
    TfrmKpqServerTest* form = NewForm({"936", "936", "936", "apps1", 8211});
    form->MainMidas->SetAddress("before");
    // A pending error code makes ConfigureConnection fail without touching the address.
    form->ShowMessageCode("E;-000038");
    EXPECT_FALSE(form->ConfigureConnection());
    EXPECT_EQ(form->MainMidas->Address(), "before");
    // The code appears once from ShowMessageCode and again from ConfigureConnection, followed by
    // two empty entries.
    EXPECT_EQ(form->MessageCodes, "E;-000038; E;-000038; ; ");
    EXPECT_TRUE(Automation().Boxes().empty());  // the recorded-only code stays unshown
}

TEST_F(ServerCallsTest, LocalAddressCreatesTheServerInThisProcess) {
    // The default installation names a local address, so initialisation creates the server in this
    // process instead of connecting a socket.
    TfrmKpqServerTest* form = InitialisedForm();
    EXPECT_TRUE(form->LocalServer);
    ASSERT_FALSE(VarIsClear(form->AppServer));
    // The in-process server is not a socket connection, so MainMidas stays unconnected while still
    // holding the same server object.
    EXPECT_FALSE(form->MainMidas->Connected());
    EXPECT_EQ(OleCall(form->AppServer, "SQLType").AsInteger(), 0);
    EXPECT_EQ(form->MainMidas->AppServer().AsDispatch(), form->AppServer.AsDispatch());
    EXPECT_TRUE(form->ConnectAppServer());  // again: a fresh server object
    EXPECT_FALSE(VarIsClear(form->AppServer));
}

TEST_F(ServerCallsTest, OtherAddressReachesTheDaemon) {
    // Install must run first: Database() and the client path both come from the installation.
    Install();
    const TTempDir scratch;
    TDaemonProcess daemon(Database(), scratch.File("daemon.log"), scratch.File("port"));
    // The client settings file is written before initialisation, which reads it to find the
    // daemon's port.
    TestInstallation::Write(installation_->ClientPath() + "VelmarC.ini",
                            "[Server Information]\nComputerName=localhost\nServerPort=" +
                                std::to_string(daemon.Port()) + "\n");
    TfrmKpqServerTest* form = CreateForm();
    form->SetModulePath(kModule);
    form->HostObject = services_->CreateHostObject();
    ASSERT_TRUE(form->InitWithParams(VarArrayOf(
        {Variant("u01"), Variant("DAZudo60"), Variant("DAZudo60"), Variant(0), Variant("")})))
        << form->MessageTexts;
    EXPECT_FALSE(form->LocalServer);
    // A non-local address makes initialisation connect the socket rather than create the server
    // here.
    EXPECT_TRUE(form->MainMidas->Connected());
    EXPECT_EQ(OleCall(form->AppServer, "SQLType").AsInteger(), 0);
    EXPECT_TRUE(Automation().Boxes().empty());
    // The session acts for the form's user: a call naming another user is refused.
    EXPECT_EQ(form->MainMidas->UserName(), "u01");
    const auto power = [&](const char* user) {
        return OleCall(
            form->AppServer, "GetPower",
            {VarArrayOf({Variant("DAZudo60"), Variant(user), Variant("KPQX07"), Variant("")})});
    };
    EXPECT_ANY_THROW(power("u02"));  // first, so that it cannot choose the session's user
    EXPECT_NO_THROW(power("u01"));
}

TEST_F(ServerCallsTest, UnreachableServerIsRecordedAndAnswersFalse) {
    TfrmKpqServerTest* form = NewForm();
    form->MainMidas->SetAddress("localhost");
    // The timeout bounds how long the failed connection attempt may take.
    form->MainMidas->SetPort(1);  // nothing listens there
    form->MainMidas->SetServerName(kReportCounterProgId);
    form->MainMidas->SetTimeout(5000);
    EXPECT_FALSE(form->ConnectAppServer());
    EXPECT_TRUE(VarIsClear(form->AppServer));
    EXPECT_FALSE(form->LocalServer);
    // The failure is recorded as code E;-1 with a text but shown in no box.
    EXPECT_EQ(form->MessageCodes, "E;-1; ");
    EXPECT_FALSE(form->MessageTexts.empty());
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(ServerCallsTest, UnknownLocalServerClassIsRecorded) {
    TfrmKpqServerTest* form = NewForm();
    form->MainMidas->SetAddress("127.0.0.1");
    form->MainMidas->SetServerName("NoSuch.Server");
    EXPECT_FALSE(form->ConnectAppServer());
    EXPECT_TRUE(form->LocalServer);
    // The message names the class that could not be created.
    EXPECT_NE(form->MessageTexts.find("NoSuch.Server"), std::string::npos) << form->MessageTexts;
}

}  // namespace
}  // namespace kv
