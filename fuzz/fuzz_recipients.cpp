// Arbitrary text as a recipient text: the dialog's reading and the report server's reading
// finish, and what they read, built again, reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "src/runtime/NotifyRecipients.h"

namespace {
void Check(bool condition) {
    if (!condition) __builtin_trap();
}
}  // namespace

// Reads the text twice, rebuilds a grid from every recipient with a row up to 1000, and checks
// that the rebuilt text reads back one recipient for each row that has an id.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto slots = kv::ReadRecipientSlots(text);
    const auto all = kv::AllRecipients(text);
    std::vector<kv::TRecipientRow> rows;
    for (const kv::TRecipient& recipient : all) {
        if (recipient.row > 1000) continue;  // keeps the rebuilt grid small
        // Rows are 1-based and the grid grows to the highest row seen. Recipients on rows 2 and 5
        // give five rows, and rows 1, 3 and 4 stay empty.
        rows.resize(std::max(rows.size(), static_cast<std::size_t>(recipient.row)));
        rows[static_cast<std::size_t>(recipient.row) - 1] = {recipient.id,
                                                             recipient.name,
                                                             recipient.mobile,
                                                             recipient.mail,
                                                             recipient.type,
                                                             "Y",
                                                             "N",
                                                             "Y"};
    }
    const std::string built = kv::BuildRecipientText(rows);
    const auto again = kv::AllRecipients(built);
    std::size_t withId = 0;
    for (const auto& row : rows)
        if (!row.empty() && !row[0].empty()) ++withId;
    Check(again.size() == withId);
    for (const kv::TRecipient& recipient : again)
        Check(recipient.msg == "YNY");
    (void)slots;
    return 0;
}
