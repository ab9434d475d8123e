/*
 * Builds and reads the variant data packets of provider rows, and drives both ends of the
 * exchange. MakeProviderPacket and ReadProviderPacket convert between TProviderRows and nested
 * 0-based arrays. FetchProviderRows calls AS_GetRecords on the application server until a packet
 * no longer announces more rows, and joins the parts. TRowProvider keeps the rows and a cursor
 * next_ that persists between calls, and cuts each packet by a row count and a byte estimate.
 * Without grReset, the order of GetRecords calls decides which rows each packet holds.
 */
#include "platform/core/ProviderRows.h"

#include <iterator>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

namespace kv {

namespace {

// Only one-dimensional arrays starting at index 0 count. A 1-based array of the right length is
// rejected all the same.
bool IsVector(const Variant& v) {
    return v.IsArray() && v.DimCount() == 1 && v.LowBound(1) == 0;
}

Variant ArrayOf(const std::vector<Variant>& values) {
    // The bounds {0, -1} give an array with no elements (HighBound(1) == -1). ReadProviderPacket's
    // loops then run zero times, so an empty row set or an empty row still round-trips as an
    // array.
    return values.empty() ? VarArrayCreate({0, -1}) : VarArrayOf(values);
}

}  // namespace

// Linear scan in field order. If two names differ only in case, the first one wins.
int TProviderRows::FieldIndex(const std::string& name) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (SameText(fields[i], name)) return static_cast<int>(i);
    return -1;
}

// The field is checked before the row, so an unknown field is reported even when the row is out of
// range as well.
const Variant& TProviderRows::Value(std::size_t row, const std::string& field) const {
    const int column = FieldIndex(field);
    if (column < 0) throw EDatabaseError("Field '" + field + "' not found");
    if (row >= rows.size()) throw EDatabaseError("Row " + std::to_string(row) + " not found");
    return rows[row][static_cast<std::size_t>(column)];
}

Variant MakeProviderPacket(const TProviderRows& rows, bool more) {
    std::vector<Variant> names(rows.fields.begin(), rows.fields.end());
    std::vector<Variant> packedRows;
    packedRows.reserve(rows.rows.size());
    for (const auto& row : rows.rows)
        packedRows.push_back(ArrayOf(row));
    // The third element is added only for a partial packet. A complete packet has HighBound 1 and
    // a partial one HighBound 2: the two shapes ReadProviderPacket accepts.
    if (more) return VarArrayOf({ArrayOf(names), ArrayOf(packedRows), Variant(true)});
    return VarArrayOf({ArrayOf(names), ArrayOf(packedRows)});
}

TProviderRows ReadProviderPacket(const Variant& packet, bool* more) {
    // A top-level array 0..0 or 0..3 is rejected, as are names or rows that are not 0-based
    // vectors.
    if (!IsVector(packet) || packet.HighBound(1) < 1 || packet.HighBound(1) > 2 ||
        !IsVector(packet[0]) || !IsVector(packet[1]))
        throw EDatabaseError("Malformed data packet from the provider");
    // A two-element packet means no more rows. For a three-element one, the Boolean value of [2]
    // decides.
    if (more) *more = packet.HighBound(1) == 2 && packet[2].AsBoolean();
    TProviderRows result;
    const Variant& names = packet[0];
    for (int i = 0; i <= names.HighBound(1); ++i)
        result.fields.push_back(VarToStr(names[i]));
    const Variant& rows = packet[1];
    for (int r = 0; r <= rows.HighBound(1); ++r) {
        const Variant& row = rows[r];
        // Each row needs exactly one value per field name: with 3 fields, its HighBound must be 2.
        if (!IsVector(row) || row.HighBound(1) + 1 != static_cast<int>(result.fields.size()))
            throw EDatabaseError("Row " + std::to_string(r) +
                                 " of the data packet does not "
                                 "match its fields");
        std::vector<Variant> values;
        for (int c = 0; c <= row.HighBound(1); ++c)
            values.push_back(row[c]);
        result.rows.push_back(std::move(values));
    }
    return result;
}

TProviderRows FetchProviderRows(const Variant& appServer, const std::string& provider,
                                int packetRecords) {
    TProviderRows all;
    bool more = true;
    // The first call passes grMetaData | grReset (3), so the provider restarts at its first row.
    // Every later call passes 0 and continues from the provider's cursor. The loop ends with the
    // first packet whose more flag is false.
    for (int options = grMetaData | grReset; more; options = 0) {
        // recsOut goes by reference as the call's signature requires. Its returned count is not
        // read, because rows are taken from the packet itself.
        Variant recsOut(0);
        TProviderRows part = ReadProviderPacket(
            OleCall(appServer, "AS_GetRecords",
                    {Variant(provider), Variant(packetRecords), VarRef(recsOut), Variant(options)}),
            &more);
        // The first packet replaces `all` outright, so its field list becomes the reference the
        // later packets are checked against.
        if (options != 0) {
            all = std::move(part);
        } else {
            // Only the number of fields is compared, not their names.
            if (part.fields.size() != all.fields.size())
                throw EDatabaseError("A data packet of the provider changed its fields");
            // A provider that answers nothing while announcing more would loop for ever.
            if (part.rows.empty()) break;
            std::move(part.rows.begin(), part.rows.end(), std::back_inserter(all.rows));
        }
    }
    return all;
}

namespace {

std::size_t ValueBytes(const Variant& value) {
    // A rough size: text length plus 16, with clear and null counting 16. E.g. the string 'abc'
    // counts 19.
    return (VarIsClear(value) || VarIsNull(value) ? 0 : VarToStr(value).size()) + 16;
}

int ArgInt(const std::vector<Variant>& args, std::size_t index, int fallback) {
    // A missing, unassigned or null argument takes the fallback. So AS_GetRecords(provider) alone
    // reads as count -1 with grReset.
    if (index >= args.size() || VarIsClear(args[index]) || VarIsNull(args[index])) return fallback;
    return args[index].AsInteger();
}

}  // namespace

void TRowProvider::SetRows(TProviderRows rows) {
    rows_ = std::move(rows);
    // The cursor must restart, or it could point past the end of the new rows.
    next_ = 0;
}

Variant TRowProvider::GetRecords(std::vector<Variant>& args) {
    // Without options the caller reads the way AS_GetRecords(provider) always did: from the
    // first row.
    const int options = ArgInt(args, 3, grReset);
    int recsOut = 0;
    // args[1] is the count. When it is absent or null, every row up to the byte limit is taken.
    Variant packet = NextPacket(ArgInt(args, 1, kAllRecords), options, recsOut);
    // recsOut is written back only when the caller passed at least three arguments.
    if (args.size() > 2) args[2] = Variant(recsOut);
    return packet;
}

Variant TRowProvider::NextPacket(int count, int options, int& recsOut) {
    // Only the grReset bit is checked. grMetaData changes nothing here, because every packet
    // carries the field names.
    if (options & grReset) next_ = 0;
    TProviderRows packet;
    packet.fields = rows_.fields;
    std::size_t bytes = 0;
    // A negative count means no row limit. A count of 0 gives an empty packet that still reports
    // more when rows remain.
    while (next_ < rows_.rows.size() &&
           (count < 0 || static_cast<int>(packet.rows.size()) < count)) {
        std::size_t rowBytes = 0;
        for (const auto& value : rows_.rows[next_])
            rowBytes += ValueBytes(value);
        // The byte limit stops a packet only once it already holds a row. A single row larger than
        // kMaxPacketBytes still goes out alone, so the cursor always advances.
        if (!packet.rows.empty() && bytes + rowBytes > kMaxPacketBytes) break;
        bytes += rowBytes;
        packet.rows.push_back(rows_.rows[next_++]);
    }
    recsOut = static_cast<int>(packet.rows.size());
    // `more` is true exactly when rows remain after the cursor. The client keeps asking until this
    // is false.
    return MakeProviderPacket(packet, next_ < rows_.rows.size());
}

}  // namespace kv
