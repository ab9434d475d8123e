// Outputs of report runs in the application server's storage.
#include <gtest/gtest.h>

#include "suite/appserver/AppStore.h"
#include "tests/suite/appserver/TempDir.h"

namespace kv {
namespace {

// Each test gets a fresh temporary directory and a store opened on company.db inside it. dir_ is
// declared before store_, so it already exists when store_ is built from its path, and store_ is
// destroyed first.
class OutputStoreTest : public ::testing::Test {
protected:
    TTempDir dir_;
    TAppStore store_{dir_.File("company.db"), false};

    static TReportOutput Output(const std::string& job, const std::string& subJob,
                                const std::string& kind, const std::string& bytes) {
        // Every output gets the same created value, 46000.5, so a test can check that it comes
        // back unchanged.
        return {job, subJob, kind, bytes, 46000.5};
    }
};

TEST_F(OutputStoreTest, OutputsAreFoundByJobSubJobAndKind) {
    // The length argument keeps all 17 bytes, including the embedded NUL and the 0xff byte. Built
    // from the literal alone, the string would end at the NUL.
    const std::string pdf("%PDF-1.5\0\xff binary", 17);
    store_.PutOutputs({Output("J1", "J10001", "pdf", pdf), Output("J1", "J10001", "html", "<p>"),
                       Output("J2", "J20001", "html", "<q>")});
    const auto found = store_.FindOutput("J1", "J10001", "pdf");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bytes, pdf);  // bytes come back exactly, NUL included
    EXPECT_EQ(found->created, 46000.5);
    EXPECT_FALSE(store_.FindOutput("J1", "J10001", "xls"));
    EXPECT_FALSE(store_.FindOutput("J1", "J10002", "pdf"));
    // Only J1's two rows come back, and html comes first although pdf was put first, so the
    // listing does not follow the order of the puts.
    const auto listed = store_.ListOutputs("J1");
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].kind, "html");
    EXPECT_EQ(listed[1].kind, "pdf");
    EXPECT_TRUE(store_.ListOutputs("J3").empty());
}

TEST_F(OutputStoreTest, ALaterRunReplacesTheOutputOfTheSameKind) {
    store_.PutOutputs({Output("J1", "S", "html", "old")});
    // With the same job, sub-job and kind, the second put replaces the row, so one output remains.
    store_.PutOutputs({Output("J1", "S", "html", "new")});
    EXPECT_EQ(store_.FindOutput("J1", "S", "html")->bytes, "new");
    EXPECT_EQ(store_.ListOutputs("J1").size(), 1u);
}

TEST_F(OutputStoreTest, AFailedWriteStoresNothing) {
    // A trigger refuses the second row, so the transaction fails after its first write.
    store_.PutOutputs({Output("J1", "S", "html", "kept")});
    // A second store on the same file installs the trigger, and store_ meets it on its next write.
    TAppStore other(dir_.File("company.db"), false);
    other.Db().ExecScript(
        "CREATE TRIGGER refuse_pdf BEFORE INSERT ON outputs WHEN "
        "new.kind = 'pdf' BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    // The html row is written first and then the pdf insert aborts. The whole put throws
    // EDatabaseError and the html change does not stay, as the next two checks show.
    EXPECT_THROW(
        store_.PutOutputs({Output("J1", "S", "html", "changed"), Output("J1", "S", "pdf", "x")}),
        EDatabaseError);
    EXPECT_EQ(store_.FindOutput("J1", "S", "html")->bytes, "kept");
    EXPECT_FALSE(store_.FindOutput("J1", "S", "pdf"));
}

TEST_F(OutputStoreTest, RecordRunWritesTheStatusAndTheOutputsTogether) {
    TJobRecord job;
    job.program = "KPQX07";
    job.localRun = true;
    const auto number = store_.AddJob(job, "20240305");
    // For a known job, RecordRun returns true, marks the job done and stores its outputs.
    EXPECT_TRUE(store_.RecordRun(number, "", 46000.0, {Output(number, "S", "html", "<p>")}));
    EXPECT_EQ(store_.FindJob(number)->status, "done");
    EXPECT_TRUE(store_.FindOutput(number, "S", "html"));
    // An unknown job records neither.
    EXPECT_FALSE(store_.RecordRun("nope", "", 46000.0, {Output("nope", "S", "html", "<p>")}));
    EXPECT_FALSE(store_.FindOutput("nope", "S", "html"));
}

}  // namespace
}  // namespace kv
