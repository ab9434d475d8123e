// Runs of the report through its controller: both call arrays, the grouping of the two layout
// variants, date forms, footer and sign-off, where the outputs go, and arrays of the wrong
// shape, which become the error text.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppStore.h"
#include "suite/reportlayout/ReportLayout.h"
#include "suite/reportmodule/ReportController.h"
#include "suite/reportmodule/ReportDocument.h"
#include "tests/suite/reportmodule/ReportFixture.h"

namespace kv {
namespace {

// Counts matches that may overlap, because each search restarts one character after the last hit:
// "aaa" holds "aa" twice. An empty `what` matches at every position, which gives text.size() + 1.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so the
// PDF prefix check then fails as a plain mismatch.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReportRunTest : public ReportFixture {
protected:
    // One controller serves every run in a test, so its error text and LastOutcome are whatever
    // the latest Run left. The fixture base is built before this member, so env_ is ready when it
    // is passed here.
    TReportController controller_{"KPQX07", env_};

    // Runs a job that asks for HTML and answers the HTML; the run must go well.
    std::string RunHtml(const TValues& values, const std::string& variant = "A") {
        // Each call stores a new job that asks for HTML only and runs it. The result is the bytes
        // of the first output of kind "html", or an empty string when there is none, so a caller's
        // find then simply fails.
        controller_.Run(CallArray(values.Array(), StoreJob(kGenHtml), 0, "R", variant));
        std::string error;
        controller_.GetErrorText(error);
        // Any error text fails the calling test here, so every helper call also checks that its
        // run went well.
        EXPECT_EQ(error, "");
        for (const auto& output : controller_.LastOutcome().outputs)
            if (output.kind == "html") return output.bytes;
        return {};
    }

    // A stored job whose environment asks for the outputs.
    std::string StoreJob(int genKinds, const std::string& program = "KPQX07") {
        TAppStore store(path_, false);
        // Fourteen elements, indexed 1 to 14. All are set to empty strings first, and slot 13 then
        // carries the bit mask of output kinds, such as kGenReportFile | kGenHtml.
        Variant env = VarArrayCreate({1, 14});
        for (int i = 1; i <= 14; ++i)
            env[i] = Variant("");
        env[13] = Variant(genKinds);
        TJobRecord job;
        job.program = program;
        job.localRun = true;
        // The stored call is a three-element array: this environment, an empty string, and the
        // default values array.
        job.encodedArray = EncodeVariant(VarArrayOf({env, Variant(""), TValues().Array()}));
        // The job is added under the date 20240305. The tests build sub-job numbers from the first
        // eight characters of the number returned here.
        return store.AddJob(job, "20240305");
    }
};

TEST_F(ReportRunTest, VariantsGroupByDepartmentOrCustomerWithCounts) {
    TValues byDepartment;
    byDepartment.departments = List({"RD01", "RD07"});
    // Variant "A" groups by department. Each of the two departments must head exactly one group,
    // in the order listed.
    const auto a = RunHtml(byDepartment);
    const auto rd01 = CountOrders("TC005 = 'RD01'");
    const auto rd07 = CountOrders("TC005 = 'RD07'");
    const auto total = std::to_string(rd01 + rd07);
    EXPECT_EQ(Occurrences(a, "维修部门: RD01"), 1u);
    EXPECT_EQ(Occurrences(a, "维修部门: RD07"), 1u);
    EXPECT_LT(a.find("维修部门: RD01"), a.find("维修部门: RD07"));
    // Subtotals are matched by their count text. When both departments have the same count, say 3
    // orders each, "小计: 3 笔" appears twice and the expected count becomes 2.
    EXPECT_EQ(Occurrences(a, "小计: " + std::to_string(rd01) + " 笔"), rd01 == rd07 ? 2u : 1u);
    EXPECT_NE(a.find("小计: " + std::to_string(rd07) + " 笔"), std::string::npos);
    // The grand total is the sum of both departments, and LastOutcome().rows must agree with it.
    EXPECT_NE(a.find("合计: " + total + " 笔"), std::string::npos);
    EXPECT_EQ(controller_.LastOutcome().rows, rd01 + rd07);

    TValues byCustomer = byDepartment;
    byCustomer.sort = 2;
    // With sort 2 and an empty variant, the same orders are grouped by customer. No department
    // heading remains, several customer headings appear, and the total is unchanged because the
    // filters are the same.
    const auto b = RunHtml(byCustomer, "");
    EXPECT_EQ(Occurrences(b, "维修部门: "), 0u);
    EXPECT_GT(Occurrences(b, "客户编号: C"), 1u);
    EXPECT_NE(b.find("合计: " + total + " 笔"), std::string::npos);
}

TEST_F(ReportRunTest, DatesPrintInTheChosenForm) {
    struct Case {
        int form;
        std::string separator, text;
    } cases[] = {{1, "/", "2024/03/05"},
                 {2, "/", "03/05/2024"},
                 {3, ".", "05.03.2024"},
                 {4, "/", "113/03/05"},
                 {5, "-", "113-03-05"}};
    // Forms 1 to 3 put year, month and day in different orders. Forms 4 and 5 print the year less
    // 1911, so 2024 becomes 113.
    for (const auto& c : cases)
        EXPECT_EQ(FormatYmd("20240305", c.form, c.separator), c.text);
    // 1920 less 1911 is 9, which is padded to "09".
    EXPECT_EQ(FormatYmd("19200101", 4, "/"), "09/01/01");  // at least two digits
    // An empty date gives an empty text.
    EXPECT_EQ(FormatYmd("", 1, "/"), "");
    TValues values;
    // In a run the chosen form applies to both the print date and the order dates. Here the
    // separator is "/" even for form 3, which printed "." when called directly above.
    values.dateForm = 3;
    values.printDate = "20241231";
    values.dates = Range("20240101", "20240101");
    const auto html = RunHtml(values);
    EXPECT_NE(html.find("打印日期: 31/12/2024"), std::string::npos);
    EXPECT_NE(html.find("<td>01/01/2024</td>"), std::string::npos);
}

TEST_F(ReportRunTest, FooterAndSignOffCloseTheReport) {
    TValues values;
    // Both arrays hold a label, a flag, a code and three lines of text.
    values.footer = VarArrayOf({Variant("每页打印页脚"), Variant(true), Variant("F001"),
                                Variant("页脚 <一>"), Variant(""), Variant("页脚三")});
    values.signOff = VarArrayOf({Variant("每页打印签核"), Variant(false), Variant("S001"),
                                 Variant("制表:"), Variant("审核:"), Variant("核准:")});
    const auto html = RunHtml(values);
    // The two divs are adjacent, so the empty middle line produced no div, and the angle brackets
    // come out escaped.
    EXPECT_NE(html.find("<div>页脚 &lt;一&gt;</div><div>页脚三</div>"), std::string::npos);
    // The sign-off lines are printed even though their flag is false, and they come after the
    // grand total.
    EXPECT_NE(html.find("<div>核准:</div>"), std::string::npos);
    EXPECT_LT(html.find("合计"), html.find("制表:"));
}

TEST_F(ReportRunTest, ADirectQueryWritesItsFilesIntoTheUsersReportFolder) {
    // Without a job number the run is a direct query. Its one PDF goes into the subfolder 796 of
    // the report folder, with a name that starts with KPQX07_.
    controller_.Run(CallArray(TValues().Array()));
    std::string error;
    controller_.GetErrorText(error);
    EXPECT_EQ(error, "");
    const auto& files = controller_.LastOutcome().files;
    ASSERT_EQ(files.size(), 1u);  // without a stored job: the report file only
    EXPECT_TRUE(files[0].ends_with(".pdf"));
    EXPECT_TRUE(files[0].starts_with(env_.reportFolder + "796/KPQX07_")) << files[0];
    EXPECT_EQ(ReadFile(files[0]).substr(0, 5), "%PDF-");
}

TEST_F(ReportRunTest, AJobRunStoresTheOutputsItsJobAsksFor) {
    // Asking for two kinds stores two outputs under one sub-job. Its number is the job's first
    // eight characters plus "0001", and the outputs are listed HTML first.
    const auto job = StoreJob(kGenReportFile | kGenHtml);
    controller_.Run(CallArray(TValues().Array(), job, 0));
    TAppStore store(path_, false);
    const auto outputs = store.ListOutputs(job);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].subJob, job.substr(0, 8) + "0001");
    EXPECT_EQ(outputs[0].kind, "html");
    EXPECT_EQ(outputs[1].kind, "pdf");
    // With 0 in the third place of the call, nothing is written to disk and the report folder is
    // not even created.
    EXPECT_TRUE(controller_.LastOutcome().files.empty());  // not a direct query
    EXPECT_FALSE(std::filesystem::exists(env_.reportFolder));

    // A web report gives HTML whatever the job asks; a batch call runs the same report.
    const auto web = StoreJob(kGenReportFile);
    // The "cr" call stores HTML even though the job asked only for the report file. The batch call
    // stores exactly the HTML its job asked for, and no PDF.
    controller_.Run(CallArray(TValues().Array(), web, 0, "cr"));
    EXPECT_TRUE(store.FindOutput(web, web.substr(0, 8) + "0001", "html"));
    const auto batch = StoreJob(kGenHtml);
    controller_.Run(BatchCallArray(TValues().Array(), batch));
    EXPECT_TRUE(store.FindOutput(batch, batch.substr(0, 8) + "0001", "html"));
    EXPECT_FALSE(store.FindOutput(batch, batch.substr(0, 8) + "0001", "pdf"));
}

TEST_F(ReportRunTest, UnknownJobNumbersStoreNothingAndNameNoFileOutsideTheFolder) {
    TValues nothing;
    nothing.customers = List({"NO-SUCH-CUSTOMER"});
    // In the file name each '.' and '/' of the job number becomes '_', giving "KPQX07_" plus
    // "______escape_ERROR", a name inside the user's folder. The customer matches no order, so
    // rows is 0.
    controller_.Run(CallArray(nothing.Array(), "../../escape/ERROR", 1));
    std::string error;
    controller_.GetErrorText(error);
    EXPECT_EQ(error, "");
    TAppStore store(path_, false);
    EXPECT_TRUE(store.ListOutputs("../../escape/ERROR").empty());
    ASSERT_EQ(controller_.LastOutcome().files.size(), 1u);
    EXPECT_EQ(controller_.LastOutcome().files[0],
              env_.reportFolder + "796/KPQX07_______escape_ERROR.pdf");
    EXPECT_EQ(controller_.LastOutcome().rows, 0u);
    // An empty listing still makes a page that says so.
    const auto html = RunHtml(nothing);
    EXPECT_NE(html.find("合计: 0 笔"), std::string::npos);
}

TEST_F(ReportRunTest, PrintingWithoutAPrinterIsReportedAndTheOtherOutputsStand) {
    const auto job = StoreJob(kGenHtml | kGenPrint);
    // The print request leaves error text, yet the HTML is still stored. With 1 in the third place
    // of the call, it is also written as a file named after the job.
    controller_.Run(CallArray(TValues().Array(), job, 1));
    std::string error;
    controller_.GetErrorText(error);
    EXPECT_NE(error.find("未直接打印"), std::string::npos);
    TAppStore store(path_, false);
    EXPECT_TRUE(store.FindOutput(job, job.substr(0, 8) + "0001", "html"));
    ASSERT_EQ(controller_.LastOutcome().files.size(), 1u);
    EXPECT_TRUE(controller_.LastOutcome().files[0].ends_with(job + ".html"));
}

TEST_F(ReportRunTest, ALayoutFileIsUsedAndAnUnusableOneIsReported) {
    // The layout file is saved into the first work folder, which has to exist first.
    std::filesystem::create_directories(env_.workFolders[0]);
    auto layout = *BuiltInLayout("KPQX07", "A");
    // Only the column whose field is "fault" stays shown, and it gets its own title. The title set
    // on the last column is either hidden with it or replaced by the next loop, so exactly one
    // header cell appears.
    for (auto& column : layout.columns)
        column.shown = column.field == "fault";
    layout.columns.back().title = "unused";
    for (auto& column : layout.columns)
        if (column.field == "fault") column.title = "设计的标题";
    ASSERT_EQ(SaveReportLayout(env_.workFolders[0], layout), "");
    auto html = RunHtml(TValues());
    EXPECT_NE(html.find("<th>设计的标题</th>"), std::string::npos);
    EXPECT_EQ(Occurrences(html, "<th>"), 1u);

    // A layout file that cannot be parsed makes the run fall back to the built-in layout. The run
    // reports this in the error text and still writes its file.
    std::ofstream(LayoutFileName(env_.workFolders[0], "KPQX07", "A")) << "{broken";
    controller_.Run(CallArray(TValues().Array()));
    std::string error;
    controller_.GetErrorText(error);
    EXPECT_NE(error.find("使用内置版面"), std::string::npos);
    EXPECT_EQ(controller_.LastOutcome().files.size(), 1u);  // the run went on
}

TEST_F(ReportRunTest, WrongArraysAndMissingThingsBecomeTheErrorText) {
    // Each helper array is the default values array with one slot replaced, so each case breaks
    // exactly one thing.
    auto withValue = [](int index, Variant value) {
        Variant values = TValues().Array();
        values[index] = std::move(value);
        return CallArray(values);
    };
    // Twelve Null elements indexed 0 to 11: the length is accepted, but the contents are not
    // integers.
    Variant twelveNulls = VarArrayCreate({0, 11});
    // Twelve elements indexed 1 to 12, passed as the values array. The error text names 13.
    Variant shortValues = VarArrayCreate({1, 12});
    struct Case {
        const char* what;
        Variant arguments;
        const char* says;
    } cases[] = {
        {"not an array", Variant("KPQX07"), "一维数组"},
        {"empty", Variant(), "一维数组"},
        {"wrong length", VarArrayOf({Variant(1), Variant(2)}), "7 或 12"},
        {"nulls", twelveNulls, "不是整数"},
        {"twelve values", CallArray(shortValues), "13"},
        {"panel not an array", withValue(1, Variant("RD01")), "维修部门"},
        {"unknown marker", withValue(2, VarArrayOf({Variant("x"), Variant("a")})), "标记"},
        {"range of two", withValue(4, VarArrayOf({Variant(kRange), Variant("a")})), "起止"},
        {"row is an empty array", withValue(1, VarArrayOf({Variant(kList), VarArrayOf({})})),
         "空行"},
        {"sort code", withValue(5, VarArrayOf({Variant(3), Variant("")})), "排序"},
        {"sort not a number", withValue(5, VarArrayOf({Variant("x"), Variant("")})), "排序"},
        {"date not ymd", withValue(7, Range("2024-01-01", "")), "单据日期"},
        {"state 4", withValue(9, VarArrayOf({Variant(4), Variant("")})), "状态码"},
        {"footer of five",
         withValue(11,
                   VarArrayOf({Variant(""), Variant(true), Variant(""), Variant(""), Variant("")})),
         "页脚"},
        {"date type 6", withValue(12, VarArrayOf({Variant(6), Variant("")})), "日期类型"},
        {"print date array", withValue(13, VarArrayOf({})), "打印日期"},
    };
    // Every error text must carry both the expected fragment and the program name.
    for (const auto& c : cases) {
        controller_.Run(c.arguments);
        std::string error;
        controller_.GetErrorText(error);
        EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find("KPQX07"), std::string::npos) << c.what;
    }
    // A clean run afterwards clears the text.
    controller_.Run(CallArray(TValues().Array()));
    // Starting from "x" shows that GetErrorText overwrites its argument with the now empty text.
    std::string error = "x";
    controller_.GetErrorText(error);
    EXPECT_EQ(error, "");
}

TEST_F(ReportRunTest, AMissingDatabaseOrAForeignJobIsReported) {
    TReportEnvironment missing = env_;
    // The run must report the missing company database and must not create the file.
    missing.companyDatabase = dir_.File("nope.db");
    TReportController controller("KPQX07", missing);
    controller.Run(CallArray(TValues().Array()));
    std::string error;
    controller.GetErrorText(error);
    EXPECT_NE(error.find("找不到公司数据库"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(missing.companyDatabase));  // never created

    // A job stored for KPQX08 but run by the KPQX07 controller is refused with text naming KPQX08.
    // The same error string is overwritten by each GetErrorText.
    const auto job = StoreJob(kGenHtml, "KPQX08");
    controller_.Run(CallArray(TValues().Array(), job, 0));
    controller_.GetErrorText(error);
    EXPECT_NE(error.find("KPQX08"), std::string::npos);

    // A controller built for an unknown program names that program in its error text.
    TReportController unknown("ZZZ01", env_);
    unknown.Run(CallArray(TValues().Array()));
    unknown.GetErrorText(error);
    EXPECT_NE(error.find("ZZZ01"), std::string::npos);
}

}  // namespace
}  // namespace kv
