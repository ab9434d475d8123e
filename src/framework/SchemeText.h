// SchemeText: the text forms of a condition scheme, as the server keeps them and every
// installation reads them back the same way.
//
// Control list: entries "name.property;" (property "style", "itemindex", "text" or "checked").
// Value text: one line per entry, each ended by CR LF (the last one too). A selection panel's
// line is its style name and its parts separated by character 3; a panel's list is its rows,
// each row its values separated by character 1 and ended by character 4.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr char kSchemeFieldSeparator = '\x03';
inline constexpr char kSchemeColumnSeparator = '\x01';
inline constexpr char kSchemeRowTerminator = '\x04';
inline constexpr std::string_view kSchemeLineEnd = "\r\n";
// Entries of the control list end with this character.
inline constexpr std::string_view kSchemeEntryEnd = ";";

// The longest scheme name, in bytes of the user's code page (CodePageLength of
// platform/ui/EditBuffer.h counts them).
inline constexpr int kMaxSchemeNameLength = 20;

// The most values one row of a panel's list holds in a scheme. Rows come from lookups, a few
// columns each; a row of more values is a damaged text, and taking it would give the list a
// column for every value.
inline constexpr std::size_t kMaxSchemeRowValues = 64;

// Walks a text piece by piece, each piece ending at the separator (dropped) or at the end of
// the text. Every step costs only the piece it returns, so long texts are walked in one pass.
class TSchemePieces {
public:
    TSchemePieces(std::string_view text, std::string_view separator)
        : text_(text), separator_(separator) {}
    // Nothing is left of the text.
    bool Done() const { return position_ >= text_.size(); }
    // The next piece; the empty text once the text is used up.
    std::string_view Next();

private:
    std::string_view text_;
    std::string_view separator_;
    std::size_t position_ = 0;
};

// One control-list entry split at its first dot, both parts trimmed.
struct TSchemeEntry {
    bool hasDot = false;
    std::string name;
    std::string property;
    // A dot with a name and a property on each side.
    bool Complete() const { return hasDot && !name.empty() && !property.empty(); }
};
TSchemeEntry SplitSchemeEntry(std::string_view entry);

// The pieces of text between separators (an empty text is one empty piece).
std::vector<std::string> SplitSchemeFields(std::string_view text, char separator);

// The rows of a panel's list as one field: every value of a row after the first preceded by
// character 1, every row ended by character 4. No rows: the empty text.
std::string SchemeListText(const std::vector<std::vector<std::string>>& rows);
// The rows of a list field; empty pieces between row terminators are no rows.
std::vector<std::vector<std::string>> SchemeListRows(std::string_view text);

// The name is found as text anywhere in the comma-separated field list (the date-field and
// year-month lists are searched this way, so "sp0" is found in "sp07,edDate").
bool OccursInFieldList(std::string_view name, std::string_view list);

}  // namespace kv
