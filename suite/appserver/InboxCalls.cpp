/*
 * Converts inbox messages to and from the variant rows that travel between server and client. Each
 * message becomes a six-entry array from 0 to 5 in a fixed column order. InboxFromVariant reads
 * that order back relative to each row's own low bound. It raises EConvertError for a list or row
 * of any other shape.
 */
#include "suite/appserver/InboxCalls.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

namespace kv {

namespace {

// Highest index of a row, so a row has kRowHigh + 1 = 6 entries.
constexpr int kRowHigh = 5;

}  // namespace

Variant InboxRowsToVariant(const std::vector<TInboxMessage>& messages) {
    // With no messages the bounds are 0..-1, which gives an empty array.
    Variant rows = VarArrayCreate({0, static_cast<int>(messages.size()) - 1});
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const TInboxMessage& message = messages[i];
        rows[static_cast<int>(i)] = VarArrayOf(
            {Variant(message.id), Variant(message.job), Variant(message.program),
             Variant(message.state), Variant(message.text), Variant::Date(message.created)});
    }
    return rows;
}

std::vector<TInboxMessage> InboxFromVariant(const Variant& rows) {
    std::vector<TInboxMessage> messages;
    if (!rows.IsArray() || rows.DimCount() != 1) throw EConvertError("消息列表应为一维数组");
    for (int i = rows.LowBound(1); i <= rows.HighBound(1); ++i) {
        const Variant& row = rows[i];
        // Only the span of the bounds is checked, so a row with bounds 1..6 passes as well.
        if (!row.IsArray() || row.DimCount() != 1 || row.HighBound(1) - row.LowBound(1) != kRowHigh)
            throw EConvertError("消息行应为 0..5 的数组");
        const int low = row.LowBound(1);
        auto at = [&](int k) -> const Variant& { return row[low + k]; };
        // The braces fill TInboxMessage in declaration order, so the id from entry 0 comes last
        // here.
        TInboxMessage message{VarToStr(at(1)), VarToStr(at(2)),      VarToStr(at(3)),
                              VarToStr(at(4)), VarToDateTime(at(5)), at(0).AsInt64()};
        messages.push_back(std::move(message));
    }
    return messages;
}

}  // namespace kv
