// Periodic jobs in whole runs: the host shell submits them from the repair-order form's
// periodic page (the stored job's entries 9 to 11, its period record and dynamic-field list are
// read back from the company database); then kvrunner, on a simulated calendar, runs two of
// them through the child process day by day for three months with a stand-in server module
// that writes the call array each run received: every run comes on its run day with the
// document dates its rules give for that day, the end rules end the jobs, and a runner that
// was down over several run days makes one catch-up run when it is back.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobQueue.h"
#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Clears a spin edit of the periodic page and types the value.
std::string Spin(const std::string& control, const std::string& value) {
    std::string steps;
    for (int i = 0; i < 3; ++i)
        steps += R"({"do": "key", "control": ")" + control + R"(", "key": "Backspace"},)";
    return steps + R"({"do": "type", "control": ")" + control + R"(", "text": ")" + value +
           R"("},)";
}

// A day for one of the periodic page's date fields by the date quick entry.
std::string Day(const std::string& control, const std::string& ymd) {
    return R"({"do": "answer_date", "date": ")" + ymd + R"("}, {"do": "key", "control": ")" +
           control + R"(", "key": "F2"},)";
}

// The document-date range sp07 follows the run day: from the first day of the run day's month
// (offset months, first day) to the run day itself, or to the last day of that month.
std::string DateRule(int months, bool toMonthEnd) {
    std::string steps = R"(
        {"do": "select", "control": "cbocondition", "item": "选择单据日期"},
        {"do": "check", "control": "spChangeDate_B", "checked": true},)" +
                        Spin("seDay_B1", std::to_string(months)) + R"(
        {"do": "select", "control": "cboDay_B1", "index": 1},
        {"do": "select", "control": "cboDay_B2", "index": 1},
        {"do": "check", "control": "spChangeDate_E", "checked": true},)";
    if (toMonthEnd)
        steps += Spin("seDay_E1", std::to_string(months)) + R"(
        {"do": "select", "control": "cboDay_E1", "index": 1},
        {"do": "select", "control": "cboDay_E2", "index": 2},)";
    return steps;
}

// The whole script: conditions, the periodic page's steps, submission.
std::string Script(const std::string& periodic) {
    return std::string(R"({"steps": [
        {"do": "type", "control": "sp07.BeginEdit", "text": "20230101"},
        {"do": "type", "control": "sp07.FinalEdit", "text": "20230131"},
        {"do": "click", "control": "btnPeriod"},)") +
           periodic + R"(
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}]})";
}

// Every 2 weeks on Friday from Wednesday 2024/01/17 at 06:30, no run after 2024/04/30; the
// range is the run day's month up to the run day.
const std::string kFortnightly =
    Spin("sePeriodHour", "6") + Spin("sePeriodMin", "30") +
    R"({"do": "click", "control": "rdoEveryWeek"},)" + Spin("meWeek", "2") +
    R"({"do": "select", "control": "cboDayofWeek", "index": 5},)" + Day("meStartDate", "20240117") +
    R"({"do": "click", "control": "rbCycleRang_3"},)" + Day("meEndDate", "20240430") +
    DateRule(0, false);
// The last Sunday of every month at 00:00 from 2024/01/17, three runs; the range is the month
// before the run day's, whole.
const std::string kLastSunday = std::string(R"({"do": "click", "control": "rdoEveryMonth"},
        {"do": "click", "control": "rdomonth_2"},
        {"do": "select", "control": "cbo1Month_M2", "index": 4},
        {"do": "select", "control": "cbo2Month_M2", "index": 0},)") +
                                Day("meStartDate", "20240117") +
                                R"({"do": "click", "control": "rbCycleRang_2"},)" +
                                Spin("meCycleRang_2", "3") + DateRule(-1, true);
// Every 1.5 hours from the submission.
const std::string kEveryHourAndAHalf =
    std::string(R"({"do": "click", "control": "rbEveryHour"},)") + Spin("edEveryHour", "1.5") +
    Day("meStartDate", "20240117");

class PeriodicRunTest : public HostRunTest {
protected:
    static fs::path Config() { return dir_ / "config"; }
    static std::string Database() { return (Config() / "company.db").string(); }

    // Submits from the form; answers the stored job's number and array.
    static std::pair<std::string, Variant> Submit(const std::string& periodic) {
        const THostRun run = Run(Script(periodic));
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const auto calls = run.Calls("Request");
        if (calls.size() != 1u) {
            ADD_FAILURE() << run.output;
            return {};
        }
        const std::string number = calls[0]["answer"].get<std::string>();
        TAppStore store(Database(), false);
        const auto stored = store.FindJob(number);
        if (!stored) {
            ADD_FAILURE() << "not stored: " << number << " " << run.output;
            return {};
        }
        return {number, DecodeVariant(stored->record.encodedArray)};
    }

    // kvrunner --once with its clock at ymd 07:00; the stand-in module logs the call arrays.
    static void RunnerAt(const std::string& ymd) {
        const std::string command =
            "KV_RUNNER_CLOCK='" + ymd + " 07:00' KV_TEST_CALL_LOG='" + CallLog() +
            "' '" KV_BIN_DIR "/kvrunner' --config '" + Config().string() +
            "' --modules '" KV_PERIODIC_MODULES_DIR "' --once --quiet >> '" +
            (dir_ / "runner.out").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ymd;
    }
    static std::string CallLog() { return (dir_ / "calls.log").string(); }

    // The run of each call the module received: job, sub-job, the document-date range.
    struct TCall {
        std::string job, subJob, begin, end;
    };
    static std::vector<TCall> Calls(int position) {
        std::vector<TCall> calls;
        std::ifstream in(CallLog());
        for (std::string line; std::getline(in, line);) {
            std::string bytes;
            for (std::size_t i = 0; i + 1 < line.size(); i += 2)
                bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
            const Variant call = DecodeVariant(bytes);
            const Variant& range = call[5][position];
            calls.push_back(
                {VarToStr(call[0]), VarToStr(call[1]), VarToStr(range[1]), VarToStr(range[2])});
        }
        return calls;
    }
};

int PositionOf(const Variant& job, const std::string& control) {
    for (int j = job[1].LowBound(1); j <= job[1].HighBound(1); ++j)
        if (VarToStr(job[1][j][1]) == control) return j;
    return -1;
}

std::string Ymd(double day) {
    return FormatDateTime("yyyymmdd", day);
}

// The stored jobs carry the lower-case kind, the set-time generation, the first run time, and
// the period record and dynamic-field list exactly as the page gives them.
TEST_F(PeriodicRunTest, TheFormSubmitsPeriodicJobs) {
    const auto [weekly, job] = Submit(kFortnightly);
    ASSERT_TRUE(job.IsArray());
    ASSERT_EQ(job.HighBound(1), 4);
    EXPECT_EQ(VarToStr(job[0][9]), "r");
    EXPECT_EQ(job[0][10].AsInteger(), 2);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", VarToDateTime(job[0][11])), "2024-01-26 06:30");
    const Variant& period = job[3];
    EXPECT_EQ(VarToStr(period[0]), "Y");
    EXPECT_EQ(VarToStr(period[1]), "06:30");
    EXPECT_EQ(period[2][0].AsInteger(), 1);
    EXPECT_TRUE(VarIsStr(period[2][1][0]));
    EXPECT_EQ(VarToStr(period[2][1][0]), "2");
    EXPECT_EQ(period[2][1][1].AsInteger(), 5);
    EXPECT_EQ(VarToStr(period[3][0]), "20240117");
    EXPECT_EQ(period[3][1].AsInteger(), 2);
    EXPECT_EQ(VarToStr(period[3][2]), "20240430");
    const int position = PositionOf(job, "sp07");
    ASSERT_EQ(job[4][0].AsInteger(), 1);
    const std::string sep(1, '\x03');
    EXPECT_EQ(VarToStr(job[4][1]), "0" + sep + "sp07" + sep + "Y" + sep + "0" + sep + "1" + sep +
                                       "1" + sep + "0" + sep + "Y" + sep + "0" + sep + "0" + sep +
                                       "0" + sep + "0" + sep + "D" + sep +
                                       std::to_string(position));
    // Re-dated for the first run day.
    EXPECT_EQ(VarToStr(job[2][position][1]), "20240101");
    EXPECT_EQ(VarToStr(job[2][position][2]), "20240126");

    const auto [monthly, lastSunday] = Submit(kLastSunday);
    ASSERT_TRUE(lastSunday.IsArray());
    const Variant& style = lastSunday[3][2];
    EXPECT_EQ(style[0].AsInteger(), 2);
    EXPECT_EQ(style[1][0].AsInteger(), 1);
    EXPECT_EQ(VarToStr(style[1][1]), "1");
    EXPECT_EQ(style[1][2].AsInteger(), 4);
    EXPECT_EQ(style[1][3].AsInteger(), 0);
    EXPECT_EQ(VarToStr(lastSunday[3][3][2]), "3");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", VarToDateTime(lastSunday[0][11])),
              "2024-01-28 00:00");
    EXPECT_EQ(VarToStr(lastSunday[2][position][1]), "20231201");
    EXPECT_EQ(VarToStr(lastSunday[2][position][2]), "20231231");

    const double before = Now();
    const auto [hourly, everyHour] = Submit(kEveryHourAndAHalf);
    ASSERT_TRUE(everyHour.IsArray());
    EXPECT_EQ(everyHour[3][2][0].AsInteger(), 3);
    EXPECT_DOUBLE_EQ(everyHour[3][2][1].AsDouble(), 1.5);
    EXPECT_GE(VarToDateTime(everyHour[0][11]), before - 1.0 / 1440);
    EXPECT_LE(VarToDateTime(everyHour[0][11]), Now());
    EXPECT_EQ(everyHour[4][0].AsInteger(), 1) << "the document dates, their rules off";

    TAppStore store(Database(), false);
    TJobQueue queue(store);
    for (const auto& number : {weekly, monthly, hourly})
        EXPECT_EQ(queue.Cancel(number, Now()), "");
}

// Both jobs from the form, run by kvrunner each morning from 17 January to 30 April 2024 but
// for a gap of 1 to 27 March; each run's document dates follow its own run day.
TEST_F(PeriodicRunTest, TheRunnerRunsThemOnASimulatedCalendar) {
    const auto [weekly, weeklyJob] = Submit(kFortnightly);
    const auto [monthly, monthlyJob] = Submit(kLastSunday);
    ASSERT_TRUE(weeklyJob.IsArray() && monthlyJob.IsArray());
    const int position = PositionOf(weeklyJob, "sp07");
    fs::remove(CallLog());
    for (double day = EncodeDate(2024, 1, 17); day <= EncodeDate(2024, 4, 30); day += 1) {
        if (day >= EncodeDate(2024, 3, 1) && day <= EncodeDate(2024, 3, 27)) continue;
        RunnerAt(Ymd(day));
    }
    std::map<std::string, std::vector<TCall>> runs;
    for (auto& call : Calls(position))
        runs[call.job].push_back(std::move(call));

    // Every 2 weeks on Friday: 01/26, 02/09, 02/23; 03/08 and 03/22 fall in the gap and give
    // one run on 03/28 for 03/22; then 04/05 and 04/19; 05/03 lies after the end day.
    const std::vector<std::string> fortnightly = {"20240126", "20240209", "20240223",
                                                  "20240322", "20240405", "20240419"};
    ASSERT_EQ(runs[weekly].size(), fortnightly.size()) << "runner output in runner.out";
    for (std::size_t i = 0; i < fortnightly.size(); ++i) {
        EXPECT_EQ(runs[weekly][i].begin, fortnightly[i].substr(0, 6) + "01") << i;
        EXPECT_EQ(runs[weekly][i].end, fortnightly[i]) << i;
        EXPECT_EQ(runs[weekly][i].subJob, weekly.substr(0, 8) + Format("%.4d", {int(i) + 1}));
    }
    // The last Sunday, three runs: 01/28, 02/25, 03/31, each with the month before.
    const std::vector<std::pair<std::string, std::string>> lastSundays = {
        {"20231201", "20231231"}, {"20240101", "20240131"}, {"20240201", "20240229"}};
    ASSERT_EQ(runs[monthly].size(), lastSundays.size());
    for (std::size_t i = 0; i < lastSundays.size(); ++i) {
        EXPECT_EQ(runs[monthly][i].begin, lastSundays[i].first) << i;
        EXPECT_EQ(runs[monthly][i].end, lastSundays[i].second) << i;
    }

    TAppStore store(Database(), false);
    TJobQueue queue(store);
    EXPECT_EQ(queue.Find(weekly)->state, "done") << "no run after the end day";
    EXPECT_EQ(queue.Find(monthly)->state, "done") << "after three runs";
}

}  // namespace
}  // namespace kv::test
