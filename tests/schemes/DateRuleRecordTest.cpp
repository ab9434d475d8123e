#include "src/framework/DateRuleRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

// The records as they travel: fields separated by character 3.
std::string Joined(std::initializer_list<const char*> fields) {
    std::string text;
    for (const char* field : fields) {
        if (!text.empty() || field != *fields.begin()) text += '\x03';
        text += field;
    }
    return text;
}

TEST(DateRuleRecordTest, NewRecordsHaveTheirLayoutsByteForByte) {
    EXPECT_EQ(FormatDateRuleRecord(NewSingleRecord("edFrom")),
              Joined({"1", "edFrom", "N", "0", "0", "0", "0", "D"}));
    EXPECT_EQ(FormatDateRuleRecord(NewRangeRecord("sp06")),
              Joined({"0", "sp06", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"}));
}

}  // namespace
}  // namespace kv
