// The layout of a report: which columns the listing shows (in which order, with which titles
// and widths), how its rows are grouped and how its pages are set up. A layout is kept per
// program and variant in the work library as "<folder>/<PROGRAM>_<variant>.layout.json", a
// small JSON text with a version; a program without a readable file uses its built-in layout.
//
// The server module reads layouts with LoadReportLayout; the report designer edits them and
// writes them back with SaveReportLayout. Nothing else reads or writes these files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {

// The version written by SaveReportLayout; files of a later version are not read.
inline constexpr int kReportLayoutVersion = 1;

struct TLayoutColumn {
    std::string field;  // one of the program's fields (ReportFields)
    std::string title;
    bool shown = true;
    int order = 0;        // columns print by ascending order
    double widthMm = 20;  // printed width in millimetres
    bool operator==(const TLayoutColumn&) const = default;
};

struct TLayoutGrouping {
    std::string field;      // a field of the program; empty: no grouping
    bool showCount = true;  // a count line closes each group
    bool operator==(const TLayoutGrouping&) const = default;
};

struct TLayoutPage {
    std::string paper = "A4";
    bool landscape = true;
    double marginMm = 12;
    double fontSizePt = 9;
    bool operator==(const TLayoutPage&) const = default;
};

struct TReportLayout {
    int version = kReportLayoutVersion;
    std::string program;  // upper case, as the file name
    std::string variant;  // upper case, as the file name
    std::vector<TLayoutColumn> columns;
    TLayoutGrouping grouping;
    TLayoutPage page;
    bool operator==(const TReportLayout&) const = default;

    // The shown columns in print order (stable for equal orders).
    std::vector<TLayoutColumn> ShownColumns() const;
};

// A field the program's report can show: its identifier and its default title.
struct TReportField {
    std::string field;
    std::string title;
};

// The fields of the program's report; empty for a program without a report layout.
const std::vector<TReportField>& ReportFields(const std::string& program);

// The layout built into the program for the variant; none for an unknown program or variant.
std::optional<TReportLayout> BuiltInLayout(const std::string& program, const std::string& variant);

// "<folder>/<PROGRAM>_<VARIANT>.layout.json" (program and variant in upper case).
std::string LayoutFileName(const std::string& folder, const std::string& program,
                           const std::string& variant);

// The layout as JSON text, and back. LayoutFromJson answers none and sets `error` when the
// text is not a layout of a version this program reads, or names fields the program lacks.
std::string LayoutToJson(const TReportLayout& layout);
std::optional<TReportLayout> LayoutFromJson(const std::string& text, std::string& error);

struct TLayoutLoad {
    std::optional<TReportLayout> layout;  // none only when the program has no built-in one
    bool fromFile = false;
    std::string message;  // why the built-in layout is used; empty when the file was read
};

// Reads the program's layout file for the variant from the folder; when there is none, or it
// cannot be read, the built-in layout with a message that says why.
TLayoutLoad LoadReportLayout(const std::string& folder, const std::string& program,
                             const std::string& variant);

// Writes the layout file (to a temporary file, then renamed, so readers never see half a
// file). Answers "" on success, else the reason; a layout that names unknown fields is refused.
std::string SaveReportLayout(const std::string& folder, const TReportLayout& layout);

}  // namespace kv
