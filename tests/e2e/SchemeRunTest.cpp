// Condition schemes in whole runs of the host shell: one run saves the conditions through the
// scheme panel and its dialog; a later run of the same user finds the scheme in its list,
// opens it into its form and submits the job with those conditions, then deletes the scheme.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

class SchemeRunTest : public HostRunTest {};

constexpr const char* kSave = R"({"steps": [
  {"do": "type", "control": "sp04.BeginEdit", "text": "C0030"},
  {"do": "select", "control": "rg05", "item": "客户编号"},
  {"do": "modal", "form": "frmGeneCondition", "steps": [
    {"do": "type", "control": "edConName", "text": "每周客户"},
    {"do": "click", "control": "btnOk"}]},
  {"do": "click", "control": "btnInsert"},
  {"do": "close"}]})";

constexpr const char* kOpenSubmitDelete = R"({"steps": [
  {"do": "select", "control": "lstCondition", "item": "每周客户"},
  {"do": "dblclick", "control": "lstCondition"},
  {"do": "answer_box", "button": "OK"},
  {"do": "menu", "item": "pmOKExit.miOKNoExit"},
  {"do": "select", "control": "lstCondition", "item": "每周客户"},
  {"do": "answer_box", "button": "No"},
  {"do": "click", "control": "btnDelete"},
  {"do": "answer_box", "button": "Yes"},
  {"do": "menu", "item": "muOperation.N3"},
  {"do": "close"}]})";

TEST_F(SchemeRunTest, ASavedSchemeOpensInALaterRunAndIsDeleted) {
    const THostRun save = Run(kSave);
    ASSERT_EQ(save.exitCode, 0) << save.output;
    const auto inserts = save.Calls("InsertConTable");
    ASSERT_EQ(inserts.size(), 1u) << save.output;
    const auto& record = inserts[0]["args"][0];
    EXPECT_EQ(record[0], "每周客户");
    EXPECT_EQ(record[1], "796");
    EXPECT_EQ(record[3], "KPQX07");
    EXPECT_EQ(record[6], false);
    const std::string values = record[5].get<std::string>();
    EXPECT_NE(values.find("sp_UserChoice\x03True\x03"
                          "C0030\x03\r\n1\r\n"),
              std::string::npos)
        << values;
    EXPECT_EQ(inserts[0]["answer"], "");
    EXPECT_EQ(save.Calls("LoadTable").size(), 2u) << "on showing and after the save";

    const THostRun later = Run(kOpenSubmitDelete);
    ASSERT_EQ(later.exitCode, 0) << later.output;
    const auto requests = later.Calls("Request");
    ASSERT_EQ(requests.size(), 1u) << later.output;
    const std::string job = requests[0]["args"].dump();
    EXPECT_NE(job.find("C0030"), std::string::npos) << "the opened scheme's customer was sent";
    const auto deletes = later.Calls("DeleteConTable");
    ASSERT_EQ(deletes.size(), 1u) << "answered No once, then Yes";
    EXPECT_EQ(deletes[0]["args"][0][0], "每周客户");
    EXPECT_EQ(deletes[0]["answer"], "");
    EXPECT_TRUE(later.Events("unusedAnswers").empty() ||
                later.Events("unusedAnswers")[0]["boxesAndForms"].empty());
}

}  // namespace
}  // namespace kv::test
