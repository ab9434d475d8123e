// The schedule of periodic jobs: the period record's checks, the run days of every cycle with
// the end rules, and the re-dating of a run's conditions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "suite/appserver/PeriodicSchedule.h"

namespace kv {
namespace {

// A period record: the flag "Y", the run time, the cycle style and the date range. The time
// defaults to 06:30.
Variant Record(const Variant& style, const Variant& range, const std::string& time = "06:30") {
    return VarArrayOf({Variant("Y"), Variant(time), style, range});
}
// A range that begins on start, with end mode 0 and no end value.
Variant NoEnd(const std::string& start) {
    return VarArrayOf({Variant(start), Variant(0)});
}

// Reads the record once, then asks for the k-th run from anchor for k counting from 0. A run that
// does not exist adds nothing, so the list can be shorter than count.
std::vector<std::string> Runs(const Variant& record, int count, double anchor = 0) {
    const TPeriodSchedule s = ReadPeriodRecord(record);
    std::vector<std::string> runs;
    for (int k = 0; k < count; ++k)
        if (auto when = ScheduledRun(s, anchor, k))
            runs.push_back(FormatDateTime("yyyy-mm-dd hh:nn", *when));
    return runs;
}

TEST(PeriodicSchedule, RunDaysOfEveryCycle) {
    // Every 2 weeks on Friday, starting Wednesday 17 January: the first run is 26 January, not the
    // 19th.
    const Variant weekly = VarArrayOf({Variant(1), VarArrayOf({Variant("2"), Variant(5)})});
    EXPECT_EQ(
        Runs(Record(weekly, NoEnd("20240117")), 3),
        (std::vector<std::string>{"2024-01-26 06:30", "2024-02-09 06:30", "2024-02-23 06:30"}));
    const Variant lastSunday =
        VarArrayOf({Variant(2), VarArrayOf({Variant(1), Variant("1"), Variant(4), Variant(0)})});
    EXPECT_EQ(
        Runs(Record(lastSunday, NoEnd("20240117"), "00:00"), 3),
        (std::vector<std::string>{"2024-01-28 00:00", "2024-02-25 00:00", "2024-03-31 00:00"}));
    // Day 31 in a month without one falls on that month's last day, which is 29 February in 2024.
    const Variant day31 =
        VarArrayOf({Variant(2), VarArrayOf({Variant(0), Variant("1"), Variant("31")})});
    EXPECT_EQ(
        Runs(Record(day31, NoEnd("20240101"), "08:00"), 3),
        (std::vector<std::string>{"2024-01-31 08:00", "2024-02-29 08:00", "2024-03-31 08:00"}));
    // Every 3 days from 28 February crosses the leap day: 28 plus 3 days is 2 March.
    const Variant daily = VarArrayOf({Variant(0), Variant("3")});
    EXPECT_EQ(Runs(Record(daily, NoEnd("20240228")), 2),
              (std::vector<std::string>{"2024-02-28 06:30", "2024-03-02 06:30"}));
    // The 1.5-hour interval counts from anchor, 09:00, not from the record's 06:30.
    const Variant hourly = VarArrayOf({Variant(3), Variant(1.5)});
    const double anchor = EncodeDateTime(2024, 1, 17, 9, 0, 0, 0);
    EXPECT_EQ(
        Runs(Record(hourly, NoEnd("20240117")), 3, anchor),
        (std::vector<std::string>{"2024-01-17 09:00", "2024-01-17 10:30", "2024-01-17 12:00"}));
}

TEST(PeriodicSchedule, EndDayStopsTheRunsAndNextRunSkipsToTheSchedule) {
    const Variant daily = VarArrayOf({Variant(0), Variant("7")});
    const Variant record =
        Record(daily, VarArrayOf({Variant("20240101"), Variant(2), Variant("20240115")}));
    // Every 7 days from 1 January up to the 15th gives the 1st, 8th and 15th, so only 3 of the 5
    // runs asked for come back.
    EXPECT_EQ(Runs(record, 5).size(), 3u);
    const TPeriodSchedule s = ReadPeriodRecord(record);
    // Back after a gap on 10 January: the next run is the schedule's, the 15th.
    const auto next = NextRunAfter(s, 0, EncodeDateTime(2024, 1, 10, 12, 0, 0, 0));
    ASSERT_TRUE(next);
    EXPECT_EQ(FormatDateTime("yyyymmdd", *next), "20240115");
    // Asked from noon on the 15th, after that day's 06:30 run, there is no run left before the end
    // day.
    EXPECT_FALSE(NextRunAfter(s, 0, EncodeDateTime(2024, 1, 15, 12, 0, 0, 0)));
}

TEST(PeriodicSchedule, BadSchedulesAreRefusedWithTheirReason) {
    const Variant range = NoEnd("20240117");
    const struct {
        Variant style;
        const char* reason;
    } cases[] = {
        {VarArrayOf({Variant(0), Variant("0")}), "天数"},
        {VarArrayOf({Variant(0), Variant("-2")}), "天数"},
        {VarArrayOf({Variant(1), VarArrayOf({Variant("1"), Variant(7)})}), "星期"},
        {VarArrayOf({Variant(2), VarArrayOf({Variant(1), Variant("1"), Variant(5), Variant(0)})}),
         "第几个"},
        {VarArrayOf({Variant(3), Variant(0.0)}), "间隔"},
        {VarArrayOf({Variant(3), Variant(std::nan(""))}), "间隔"},
        {VarArrayOf({Variant(0), Variant("x")}), "不是整数"},
        {VarArrayOf({Variant(9), Variant("1")}), "循环模式"},
    };
    // Each bad style must throw ESchedule with a message containing the case's text; a style that
    // is accepted fails the test.
    for (const auto& c : cases) {
        try {
            ReadPeriodRecord(Record(c.style, range));
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const ESchedule& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
}

TEST(PeriodicSchedule, RunArrayIsReDatedForItsRunDay) {
    // A range from the first day of the run day's month to the run day.
    const std::string record = std::string("0\x03sp07\x03Y\x03") + "0\x03" + "1\x03" + "1\x03" +
                               "0\x03Y\x03" + "0\x03" + "0\x03" + "0\x03" + "0\x03" + "D\x03" + "1";
    const Variant values = VarArrayOf(
        {VarArrayOf({Variant(std::string(1, '\x04')), Variant("20240101"), Variant("20240102")})});
    Variant job = VarArrayOf(
        {Variant(), Variant(), values, Variant(), VarArrayOf({Variant(1), Variant(record)})});
    // Bounds 1..1 for the value array, as the form sends it.
    Variant oneBased = VarArrayCreate({1, 1});
    oneBased[1] = values[0];
    job[2] = oneBased;
    // The pair is read at [2][1]; for run day 20240315 the range becomes 20240301 to 20240315.
    const Variant run = RedatedRunArray(job, "20240315");
    EXPECT_EQ(VarToStr(run[2][1][1]), "20240301");
    EXPECT_EQ(VarToStr(run[2][1][2]), "20240315");
    // A position outside the value array fails the run with a reason.
    job[4] = VarArrayOf({Variant(1), Variant(record.substr(0, record.size() - 1) + "7")});
    // The exception type is ESchedule, the same type the period-record checks throw.
    EXPECT_THROW(RedatedRunArray(job, "20240315"), ESchedule);
}

}  // namespace
}  // namespace kv
