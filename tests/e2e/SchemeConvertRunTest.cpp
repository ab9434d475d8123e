// Condition schemes in whole runs of the host shell on a traditional database under a
// simplified interface (database mode 1): the scheme travels to the server in traditional
// characters, and a later run lists and opens it in simplified ones.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

class SchemeConvertRunTest : public HostRunTest {
protected:
    static void SetUpTestSuite() {
        HostRunTest::SetUpTestSuite();
        std::filesystem::create_directories(dir_ / "config");
        std::ofstream(dir_ / "config" / "VelmarC.ini")
            << "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n[CodePage]\n"
               "UICodePage=936\nDBCodePage=950\n";
    }
};

constexpr const char* kSave = R"({"steps": [
  {"do": "page", "control": "pgOption", "page": "系统选项"},
  {"do": "type", "control": "edNote1", "text": "维修记录"},
  {"do": "page", "control": "pgOption", "page": "基本选项"},
  {"do": "modal", "form": "frmGeneCondition", "steps": [
    {"do": "type", "control": "edConName", "text": "维修单"},
    {"do": "click", "control": "btnOk"}]},
  {"do": "click", "control": "btnInsert"},
  {"do": "close"}]})";

// Selecting by the simplified name fails the script when the list shows anything else.
constexpr const char* kOpen = R"({"steps": [
  {"do": "select", "control": "lstCondition", "item": "维修单"},
  {"do": "dblclick", "control": "lstCondition"},
  {"do": "close"}]})";

TEST_F(SchemeConvertRunTest, TheSchemeIsStoredTraditionalAndOpensSimplified) {
    const THostRun save = Run(kSave);
    ASSERT_EQ(save.exitCode, 0) << save.output;
    const auto inserts = save.Calls("InsertConTable");
    ASSERT_EQ(inserts.size(), 1u) << save.output;
    const auto& record = inserts[0]["args"][0];
    EXPECT_EQ(record[0], "維修單");
    const std::string values = record[5].get<std::string>();
    EXPECT_NE(values.find("\r\n維修記錄\r\n"), std::string::npos) << values;
    EXPECT_EQ(values.find("维修记录"), std::string::npos) << values;
    EXPECT_EQ(inserts[0]["answer"], "");

    const THostRun open = Run(kOpen);
    ASSERT_EQ(open.exitCode, 0) << open.output;
    EXPECT_TRUE(open.Events("error").empty()) << open.output;
    EXPECT_TRUE(open.Events("box").empty()) << "the scheme opened without complaint";
}

}  // namespace
}  // namespace kv::test
