/*
 * Splits scheme texts into pieces and joins them back. TSchemePieces walks a text by a separator
 * string. SplitSchemeFields cuts at a single character. SchemeListText writes a panel's list and
 * SchemeListRows reads it back, with rows ended by character 4 and values joined by character 1.
 * SplitSchemeEntry cuts a control-list entry at its first dot.
 */
#include "src/framework/SchemeText.h"

#include "platform/core/SysUtils.h"

namespace kv {

std::string_view TSchemePieces::Next() {
    if (Done()) return {};
    const std::size_t end = text_.find(separator_, position_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    const std::string_view piece = text_.substr(position_, stop - position_);
    // With no separator left the position jumps to the end, so Done turns true. Example: "a;b"
    // gives "a" (position 2), then "b". A trailing separator yields no empty last piece.
    position_ = end == std::string_view::npos ? text_.size() : end + separator_.size();
    return piece;
}

TSchemeEntry SplitSchemeEntry(std::string_view entry) {
    TSchemeEntry result;
    const std::size_t dot = entry.find('.');
    // No dot: hasDot stays false and both parts stay empty, so Complete() is false.
    if (dot == std::string_view::npos) return result;
    result.hasDot = true;
    result.name = Trim(std::string(entry.substr(0, dot)));
    result.property = Trim(std::string(entry.substr(dot + 1)));
    return result;
}

std::vector<std::string> SplitSchemeFields(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) break;
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    // The text after the last separator is always added, so n separators give n+1 fields and
    // "a\x01" gives "a" and "".
    fields.emplace_back(text.substr(start));
    return fields;
}

std::string SchemeListText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) text += kSchemeColumnSeparator;
            text += row[i];
        }
        text += kSchemeRowTerminator;
    }
    return text;
}

std::vector<std::vector<std::string>> SchemeListRows(std::string_view text) {
    std::vector<std::vector<std::string>> rows;
    TSchemePieces pieces(text, std::string_view(&kSchemeRowTerminator, 1));
    while (!pieces.Done()) {
        const std::string_view piece = pieces.Next();
        // Example: "x\x01y\x04\x04z\x04" gives rows [x, y] and [z]; the empty piece between the
        // two terminators is skipped.
        if (!piece.empty()) rows.push_back(SplitSchemeFields(piece, kSchemeColumnSeparator));
    }
    return rows;
}

bool OccursInFieldList(std::string_view name, std::string_view list) {
    // An empty name would be found in every list, so it never counts as occurring.
    return !name.empty() && list.find(name) != std::string_view::npos;
}

}  // namespace kv
