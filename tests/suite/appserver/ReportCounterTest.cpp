// Every call of "ReportCounterS.dmReportCounter", refusals included, once in-process and once
// through the daemon on a loopback port.
#include <gtest/gtest.h>

#include "platform/core/ProviderRows.h"
#include "platform/net/SocketConnection.h"
#include "platform/net/VariantCodec.h"
#include "platform/ui/DBClient.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/ReportCounter.h"
#include "tests/suite/appserver/AppServerFixture.h"

namespace kv {
namespace {

// Each test runs twice: against an object in this process, and against a daemon reached through a
// loopback port.
enum class Transport { InProcess, Daemon };

class ReportCounterTest : public ::testing::TestWithParam<Transport> {
protected:
    // In-process mode registers the class on the test database. Daemon mode starts a process on
    // that database, with a log file and a file holding its port.
    void SetUp() override {
        if (GetParam() == Transport::InProcess) {
            RegisterReportCounterClass({database_, false, nullptr});
        } else {
            daemon_ = std::make_unique<TDaemonProcess>(database_, dir_.File("server.log"),
                                                       dir_.File("port"));
        }
    }
    // Runs after every test, so each test's SetUp registers again on its own database.
    void TearDown() override { UnregisterOleClass(kReportCounterProgId); }

    // A new session: a new object in-process, a new connection to the daemon.
    Variant Session() {
        if (GetParam() == Transport::InProcess) return CreateOleObject(kReportCounterProgId);
        remotes_.push_back(ConnectRemote(daemon_->Port()));
        return remotes_.back().server;
    }

    static Variant Key(std::initializer_list<Variant> items) { return VarArrayOf(items); }
    // A scheme argument: name, user, create date, program, selected controls, values and the
    // replace flag. The values default to "2\r\n".
    static Variant Scheme(const std::string& name, const std::string& user, bool replace = false,
                          const std::string& values = "2\r\n") {
        return VarArrayOf({Variant(name), Variant(user), Variant("20240305"), Variant("KPQX07"),
                           Variant("cbo08.itemindex;"), Variant(values), Variant(replace)});
    }
    // The argument is passed by reference. The answer is a string: empty when the call is
    // accepted, and a reason when it is refused.
    static std::string Call(const Variant& server, const char* name, Variant arg) {
        return VarToStr(OleCall(server, name, {VarRef(arg)}));
    }
    // Selects the user's schemes for KPQX07 with LoadTable, then collects the first column of
    // every provider row.
    std::vector<std::string> Names(const Variant& server, const std::string& user) {
        OleCall(server, "LoadTable", {Key({Variant(user), Variant("KPQX07")})});
        const auto rows = FetchProviderRows(server, kSchemeProvider);
        std::vector<std::string> names;
        for (const auto& row : rows.rows)
            names.push_back(VarToStr(row[0]));
        return names;
    }

    TTempDir dir_;
    // Built from dir_, which is declared before it. daemon_ is set only in daemon mode.
    std::string database_ = dir_.File("company.db");
    std::unique_ptr<TDaemonProcess> daemon_;
    std::vector<TRemoteSession> remotes_;
};

TEST_P(ReportCounterTest, GetPowerAnswersTheRightsRowOrTheDefault) {
    {
        // U1's rights are stored through a separate store, which is closed at the end of this
        // block, before the session opens.
        TAppStore store(database_, false);
        TRightsRecord rights;
        rights.rightsCode = "5";
        rights.field4 = "YYYYYYNY";
        rights.limitPrefix = "LIM";
        rights.limits = {"A", "B"};
        store.PutRights("U1", "KPQX07", rights);
    }
    const Variant server = Session();
    const Variant answer =
        OleCall(server, "GetPower",
                {Key({Variant("DEMO"), Variant("U1"), Variant("KPQX07"), Variant("")})});
    // The answer's top bound is 5. Element 1 joins the rights code, two flags and field4 with
    // commas; element 4 is the limit prefix. Element 5 holds the limit count at 0 followed by the
    // limits, so "B" sits at 2.
    ASSERT_EQ(answer.HighBound(1), 5);
    EXPECT_EQ(answer[1].AsString(), "5,Y,Y,YYYYYYNY,,");
    EXPECT_EQ(answer[4].AsString(), "LIM");
    EXPECT_EQ(answer[5][0].AsInteger(), 2);
    EXPECT_EQ(answer[5][2].AsString(), "B");
    // A remote session acts for one user: another user's rights take a session of their own.
    const Variant fallback =
        OleCall(Session(), "GetPower",
                {Key({Variant("DEMO"), Variant("U9"), Variant("KPQX07"), Variant("")})});
    // A user without a rights row gets default text beginning "1,Y,Y," and no limits.
    EXPECT_EQ(fallback[1].AsString().substr(0, 6), "1,Y,Y,");
    EXPECT_EQ(fallback[5][0].AsInteger(), 0);
    EXPECT_TRUE(VarIsOrdinal(OleGet(server, "SQLType")));
    // An argument that is not an array raises an exception instead of an answer.
    EXPECT_THROW(OleCall(server, "GetPower", {Variant("not an array")}), EOleException);
}

TEST_P(ReportCounterTest, RequestStoresTheJobAndAnswersOrderedDayNumbers) {
    const Variant server = Session();
    const Variant job = MakeJob("U1");
    // Request returns the job number; a periodic job is sent second so that ordering is checked
    // across the two kinds.
    const std::string first = VarToStr(OleCall(server, "Request", {job}));
    const std::string second = VarToStr(OleCall(server, "Request", {MakePeriodicJob("U1")}));
    // A number has 14 characters: the day as yyyymmdd followed by 6 more. On the same day, a later
    // request gets a greater number.
    ASSERT_EQ(first.size(), 14u) << first << " " << VarToStr(OleGet(server, "ErrorDescript"));
    EXPECT_EQ(first.substr(0, 8), FormatDateTime("yyyymmdd", Now()));
    EXPECT_LT(first, second);
    TAppStore store(database_, false);
    const auto stored = store.FindJob(first);
    ASSERT_TRUE(stored.has_value());
    // The job array is stored exactly as sent; the comparison goes through the debug text.
    EXPECT_EQ(VarToDebugText(DecodeVariant(stored->record.encodedArray)), VarToDebugText(job));
    // A plain job has generation 0, and its generationTime is the fixed 08:07 time checked here,
    // while the number's prefix is today's date.
    EXPECT_EQ(stored->record.generation, 0);
    EXPECT_DOUBLE_EQ(stored->record.generationTime, EncodeDateTime(2024, 3, 5, 8, 7, 0, 0));
    EXPECT_TRUE(store.FindJob(second)->record.periodic);
}

TEST_P(ReportCounterTest, RequestRefusesMalformedJobsWithAReason) {
    // Copies a valid job and replaces one environment entry.
    auto withEnv = [](int entry, Variant value) {
        Variant job = MakeJob("U1");
        job[0][entry] = std::move(value);
        return job;
    };
    Variant shortTexts = MakeJob("U1");
    shortTexts[1] = VarArrayCreate({1, 1});
    Variant upperPeriodic = MakePeriodicJob("U1");
    upperPeriodic[0][9] = Variant("R");
    Variant badCycle = MakePeriodicJob("U1");
    badCycle[3][2][0] = Variant(7);
    // Apart from the entries noted, shortTexts narrows the texts to one element, upperPeriodic
    // marks a periodic job "R" instead of "r", and badCycle sets the cycle mode to 7.
    const Variant cases[] = {Variant("job"),
                             VarArrayOf({Variant(1)}),
                             withEnv(2, Variant(13)),        // count differs from the array
                             withEnv(3, Variant(5)),         // more conditions than values
                             withEnv(5, Variant::Wide("")),  // no user
                             withEnv(10, Variant(3)),        // unknown generation mode
                             withEnv(11, Variant("not a date")),
                             withEnv(9, Variant("r")),  // periodic without a period
                             shortTexts,
                             upperPeriodic,
                             badCycle};
    const Variant server = Session();
    for (const auto& job : cases) {
        // Each malformed job answers "ERROR" and leaves a non-empty ErrorDescript on the session.
        EXPECT_EQ(VarToStr(OleCall(server, "Request", {job})), "ERROR") << job;
        EXPECT_NE(VarToStr(OleGet(server, "ErrorDescript")), "") << job;
    }
    // None of the refused jobs reached the store.
    EXPECT_TRUE(TAppStore(database_, false).JobNumbers().empty());
    // An accepted job clears the session's error.
    EXPECT_NE(VarToStr(OleCall(server, "Request", {MakeJob("U1")})), "ERROR");
    EXPECT_EQ(VarToStr(OleGet(server, "ErrorDescript")), "");
}

TEST_P(ReportCounterTest, Request1RegistersALocalRunThatUpdateStatus1Ends) {
    const Variant server = Session();
    // Request1 takes the job and a computer name, and registers a local run.
    const std::string number =
        VarToStr(OleCall(server, "Request1", {MakeJob("U1"), Variant("PC-07")}));
    ASSERT_NE(number, "ERROR");
    EXPECT_EQ(number.substr(0, 8) + "0001", FormatDateTime("yyyymmdd", Now()) + "0001");
    // UpdateStatus1 with the known number, a progress text and a time ends the run; afterwards the
    // job is done with one run.
    OleCall(server, "UpdateStatus1", {Variant(number), Variant("I;000001;"), Variant::Date(Now())});
    // An unknown number raises an exception rather than answering.
    EXPECT_THROW(OleCall(server, "UpdateStatus1",
                         {Variant("19990101000001"), Variant(""), Variant::Date(Now())}),
                 EOleException);
    // An empty job variant is refused with "ERROR".
    EXPECT_EQ(VarToStr(OleCall(server, "Request1", {Variant(), Variant("PC")})), "ERROR");
    TAppStore store(database_, false);
    EXPECT_EQ(store.RunCount(number), 1);
    // The computer name passed to Request1 is stored with the job.
    EXPECT_EQ(store.FindJob(number)->record.computer, "PC-07");
    EXPECT_EQ(store.FindJob(number)->status, "done");
}

TEST_P(ReportCounterTest, SchemesRoundTripThroughTheProvider) {
    const Variant server = Session();
    // A value with control bytes must come back byte for byte through the provider.
    const std::string values =
        "sp_Discrete\x03"
        "A01\x01X\x04\r\n";
    // The first insert is accepted. The same name and user again without replace is refused; with
    // replace it is accepted, so one row remains.
    EXPECT_EQ(Call(server, "InsertConTable", Scheme("月报", "U1", false, values)), "");
    EXPECT_NE(Call(server, "InsertConTable", Scheme("月报", "U1")), "");
    EXPECT_EQ(Call(server, "InsertConTable", Scheme("月报", "U1", true, values)), "");
    OleCall(server, "LoadTable", {Key({Variant("U1"), Variant("KPQX07")})});
    const auto rows = FetchProviderRows(server, "pvdConSave");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(VarToStr(rows.Value(0, "NCONDITION")), "月报");
    EXPECT_EQ(VarToStr(rows.Value(0, "CREATOR")), "U1");
    EXPECT_EQ(VarToStr(rows.Value(0, "PROGRAMME")), "KPQX07");
    EXPECT_EQ(VarToStr(rows.Value(0, "SCONDITION")), "cbo08.itemindex;");
    EXPECT_EQ(VarToStr(rows.Value(0, "VCONDITION")), values);
    EXPECT_EQ(VarToStr(rows.Value(0, "CREATE_DATE")), "20240305");
    // An unknown provider name raises an exception.
    EXPECT_THROW(FetchProviderRows(server, "pvdOther"), EOleException);
}

TEST_P(ReportCounterTest, RenameAndDeleteRefuseMissingTakenAndForeignSchemes) {
    const Variant server = Session();
    // U2's scheme takes the name "A", the same name U1 uses.
    const Variant other = Session();  // a remote session acts for one user
    ASSERT_EQ(Call(server, "InsertConTable", Scheme("A", "U1")), "");
    ASSERT_EQ(Call(server, "InsertConTable", Scheme("B", "U1")), "");
    ASSERT_EQ(Call(other, "InsertConTable", Scheme("A", "U2")), "");
    auto rename = [&](const char* from, const char* fromUser, const char* to, const char* toUser) {
        return VarToStr(OleCall(server, "ChangeConName",
                                {Key({Variant(from), Variant(fromUser), Variant("KPQX07")}),
                                 Key({Variant(to), Variant(toUser), Variant("KPQX07")})}));
    };
    EXPECT_NE(rename("X", "U1", "Y", "U1"), "");  // missing
    EXPECT_NE(rename("A", "U1", "B", "U1"), "");  // taken
    EXPECT_NE(rename("A", "U1", "C", "U2"), "");  // would move it to another user
    // The refusals left A in place; it is now renamed to C under U1.
    EXPECT_EQ(rename("A", "U1", "C", "U1"), "");
    auto erase = [&](const char* name, const char* user) {
        return Call(server, "DeleteConTable",
                    Key({Variant(name), Variant(user), Variant("KPQX07")}));
    };
    // A has become C, so deleting A is refused.
    EXPECT_NE(erase("A", "U1"), "");
    EXPECT_EQ(erase("B", "U1"), "");
    // U1 keeps only C, and U2's A is untouched by U1's rename and delete.
    EXPECT_EQ(Names(server, "U1"), std::vector<std::string>{"C"});
    EXPECT_EQ(Names(other, "U2"), std::vector<std::string>{"A"});
}

TEST_P(ReportCounterTest, SelectionsBelongToTheirSession) {
    const Variant first = Session();
    const Variant second = Session();
    ASSERT_EQ(Call(first, "InsertConTable", Scheme("A", "U1")), "");
    OleCall(first, "LoadTable", {Key({Variant("U1"), Variant("KPQX07")})});
    OleCall(second, "LoadTable", {Key({Variant("U2"), Variant("KPQX07")})});
    // Each session's provider serves its own LoadTable selection: U1's one scheme in the first,
    // nothing for U2 in the second.
    EXPECT_EQ(FetchProviderRows(first, kSchemeProvider).rows.size(), 1u);
    EXPECT_TRUE(FetchProviderRows(second, kSchemeProvider).rows.empty());
}

TEST_P(ReportCounterTest, TheFormsClientDataSetFindsASchemeByItsKey) {
    // As the condition form does it: MainMidas, ClientDataSet1 on "pvdConSave", Index1.
    TComponent form(nullptr);
    auto* connection = new TSocketConnection(&form);
    connection->SetServerName(kReportCounterProgId);
    if (GetParam() == Transport::InProcess) {
        connection->SetAppServer(CreateOleObject(connection->ServerName()));
    } else {
        connection->SetAddress("127.0.0.1");
        connection->SetPort(daemon_->Port());
    }
    const Variant server = connection->AppServer();
    ASSERT_EQ(Call(server, "InsertConTable", Scheme("A", "U1", false, "1\r\n")), "");
    ASSERT_EQ(Call(server, "InsertConTable", Scheme("B", "U1", false, "2\r\n")), "");
    OleCall(server, "LoadTable", {Key({Variant("U1"), Variant("KPQX07")})});
    auto* schemes = new TClientDataSet(&form);
    schemes->SetProviderName(kSchemeProvider);
    schemes->SetRemoteServer(connection);
    // The index on the three key fields lets FindKey look up a scheme by name, user and program.
    schemes->SetIndexFieldNames("NCONDITION;CREATOR;PROGRAMME");
    schemes->Open();
    EXPECT_EQ(schemes->RecordCount(), 2);
    ASSERT_TRUE(schemes->FindKey({Variant("B"), Variant("U1"), Variant("KPQX07")}));
    EXPECT_EQ(schemes->FieldByName("VCONDITION")->AsString(), "2\r\n");
    // The same name under another user is not found.
    EXPECT_FALSE(schemes->FindKey({Variant("B"), Variant("U2"), Variant("KPQX07")}));
}

// Names the two instances InProcess and Daemon.
INSTANTIATE_TEST_SUITE_P(Transports, ReportCounterTest,
                         ::testing::Values(Transport::InProcess, Transport::Daemon),
                         [](const auto& param) {
                             return param.param == Transport::InProcess ? "InProcess" : "Daemon";
                         });

}  // namespace
}  // namespace kv
