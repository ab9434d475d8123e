// The rows of a server provider as they travel to a client data set. A data packet is a
// variant array 0..1: [0] the field names 0..f-1, [1] the rows 0..n-1, each an array 0..f-1 of
// field values; a packet that holds only part of the rows is an array 0..2 whose [2] is true
// (more rows follow). The server's AS_GetRecords answers one; a client data set reads them
// through FetchProviderRows.
//
// AS_GetRecords(provider, count, recsOut, options, commandText, params, ownerData), as the
// provider of the platform takes it: count is the most rows wanted (-1 all, the packet
// records of the client data set), recsOut (by reference) receives the rows given, options
// holds grReset to start again at the first row. Called with the provider alone (or without
// options) it starts at the first row and wants all. Whatever the count, a packet stops
// before its values pass kMaxPacketBytes (it holds at least one row), so an answer always fits
// in a frame of the remote protocol; the client asks again while more rows follow.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"

namespace kv {

struct TProviderRows {
    std::vector<std::string> fields;
    std::vector<std::vector<Variant>> rows;

    // The column of a field (names compare without regard to case), -1 when there is none.
    int FieldIndex(const std::string& name) const;
    // The value of the field in the row; raises EDatabaseError for an unknown field or row.
    const Variant& Value(std::size_t row, const std::string& field) const;
};

inline constexpr int kAllRecords = -1;
inline constexpr int grMetaData = 1;
inline constexpr int grReset = 2;
// The values of one packet, counted as their text bytes plus 16 for each value.
inline constexpr std::size_t kMaxPacketBytes = 4 << 20;

// A packet of the rows; `more` marks it as one part of them.
Variant MakeProviderPacket(const TProviderRows& rows, bool more = false);
// Raises EDatabaseError for a packet that does not have the shape above. `more` (when given)
// tells whether more rows follow.
TProviderRows ReadProviderPacket(const Variant& packet, bool* more = nullptr);
// Asks the application server (a variant holding it) for all rows of the provider, in
// packets of at most packetRecords rows (-1: as many as a packet holds).
TProviderRows FetchProviderRows(const Variant& appServer, const std::string& provider,
                                int packetRecords = kAllRecords);

// The server side of a provider: its rows, handed out packet by packet from where the last
// packet ended.
class TRowProvider {
public:
    // New rows; the next packet starts at the first.
    void SetRows(TProviderRows rows);
    // Answers AS_GetRecords: args as listed above (args[0] the provider name, already checked);
    // writes recsOut into args[2] when it is there.
    Variant GetRecords(std::vector<Variant>& args);
    // The next packet of at most `count` rows (-1 all) from the current row, or from the first
    // with grReset in options.
    Variant NextPacket(int count, int options, int& recsOut);

private:
    TProviderRows rows_;
    std::size_t next_ = 0;
};

}  // namespace kv
