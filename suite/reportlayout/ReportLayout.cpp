/*
 * Holds the field table and the built-in layouts of program "KPQX07", the checks every layout must
 * pass, JSON conversion through nlohmann::json, and the file load and save. LoadReportLayout
 * starts from the built-in layout. It replaces that layout only with a file that parses, passes
 * CheckLayout, and names the same program and variant as its file name. SaveReportLayout
 * normalises a copy and runs the same CheckLayout, so saving and loading enforce identical rules.
 * It then writes a temporary file and renames it into place. Program and variant are compared
 * upper-cased throughout.
 */
#include "suite/reportlayout/ReportLayout.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace kv {

namespace {

using nlohmann::json;

// The cast to unsigned char keeps std::toupper's argument in range for bytes with the high bit
// set.
std::string Upper(std::string text) {
    for (auto& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The 17 entries are the full set of fields that KnownField accepts. Their order is also the order
// in which RepairOrderLayout appends hidden columns.
const std::vector<TReportField> kRepairOrderFields = {
    {"order_no", "维修单号"},   {"doc_date", "单据日期"},
    {"department", "维修部门"}, {"department_name", "部门名称"},
    {"station", "维修站别"},    {"station_name", "站别名称"},
    {"repairer", "维修人员"},   {"repairer_name", "人员姓名"},
    {"customer", "客户编号"},   {"customer_name", "客户简称"},
    {"approval", "审核状态"},   {"state", "状态码"},
    {"product", "产品"},        {"serial", "序号"},
    {"fault", "故障描述"},      {"amount", "金额"},
    {"finished", "完成日期"}};

// A linear search. For an unknown field, it returns a reference to a static empty string, so the
// reference is always valid.
const std::string& TitleOf(const std::string& field) {
    for (const auto& f : kRepairOrderFields)
        if (f.field == field) return f.title;
    static const std::string none;
    return none;
}

// Shown columns of a built-in layout with their widths; every other field follows hidden.
TReportLayout RepairOrderLayout(const std::string& variant, const std::string& groupField,
                                const std::vector<std::pair<std::string, double>>& shown) {
    TReportLayout layout;
    layout.program = "KPQX07";
    layout.variant = variant;
    layout.grouping.field = groupField;
    // Shown columns get orders 1..n in the listed order, and hidden ones continue from n+1.
    // Variant "A" lists 11 shown fields, so the 6 others become hidden columns with orders 12..17
    // and width 20.
    int order = 0;
    for (const auto& [field, width] : shown)
        layout.columns.push_back({field, TitleOf(field), true, ++order, width});
    for (const auto& f : kRepairOrderFields) {
        // A field listed as shown is not added again as a hidden column.
        const bool listed = std::any_of(shown.begin(), shown.end(),
                                        [&](const auto& s) { return s.first == f.field; });
        if (!listed) layout.columns.push_back({f.field, f.title, false, ++order, 20});
    }
    return layout;
}

bool KnownField(const std::string& program, const std::string& field) {
    const auto& fields = ReportFields(program);
    return std::any_of(fields.begin(), fields.end(),
                       [&](const TReportField& f) { return f.field == field; });
}

// The first problem of the layout, or "".
std::string CheckLayout(const TReportLayout& layout) {
    // The first failing rule wins. A program with no fields fails here, so a layout of an unknown
    // program can be neither loaded nor saved.
    if (ReportFields(layout.program).empty()) return "程序没有报表版面: " + layout.program;
    // The variant must have 1 to 10 characters.
    if (layout.variant.empty() || layout.variant.size() > 10) return "版面变体不正确";
    for (const auto& column : layout.columns) {
        if (!KnownField(layout.program, column.field)) return "未知的栏位: " + column.field;
        // Written as a negated range test, so a NaN width fails as well, because both of its
        // comparisons are false.
        if (!(column.widthMm > 0 && column.widthMm <= 1000))
            return "栏位宽度不正确: " + column.field;
    }
    // An empty grouping field means no grouping and is allowed.
    if (!layout.grouping.field.empty() && !KnownField(layout.program, layout.grouping.field))
        return "未知的分组栏位: " + layout.grouping.field;
    // The paper name must match exactly, so "a4" is refused.
    if (layout.page.paper != "A4" && layout.page.paper != "A3")
        return "不支持的纸张: " + layout.page.paper;
    if (!(layout.page.marginMm >= 0 && layout.page.marginMm <= 50)) return "页边距不正确";
    if (!(layout.page.fontSizePt >= 4 && layout.page.fontSizePt <= 36)) return "字号不正确";
    return {};
}

}  // namespace

// Copies the shown columns, then sorts them stably. Columns with equal order keep their order from
// the vector.
std::vector<TLayoutColumn> TReportLayout::ShownColumns() const {
    std::vector<TLayoutColumn> shown;
    for (const auto& column : columns)
        if (column.shown) shown.push_back(column);
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    return shown;
}

const std::vector<TReportField>& ReportFields(const std::string& program) {
    static const std::vector<TReportField> none;
    // The program is matched case-insensitively. Both answers are references to statics, so they
    // stay valid after the call.
    return Upper(program) == "KPQX07" ? kRepairOrderFields : none;
}

std::optional<TReportLayout> BuiltInLayout(const std::string& program, const std::string& variant) {
    if (Upper(program) != "KPQX07") return std::nullopt;
    // The variant is upper-cased before matching, so "a" yields a layout whose variant is "A".
    const auto v = Upper(variant);
    if (v == "A")
        return RepairOrderLayout(v, "department",
                                 {{"order_no", 32},
                                  {"doc_date", 22},
                                  {"customer", 20},
                                  {"customer_name", 28},
                                  {"station", 20},
                                  {"repairer_name", 20},
                                  {"product", 28},
                                  {"fault", 38},
                                  {"approval", 16},
                                  {"state", 16},
                                  {"amount", 20}});
    if (v == "B")
        return RepairOrderLayout(v, "customer",
                                 {{"order_no", 32},
                                  {"doc_date", 22},
                                  {"department", 18},
                                  {"department_name", 24},
                                  {"station", 20},
                                  {"repairer_name", 20},
                                  {"product", 28},
                                  {"fault", 38},
                                  {"approval", 16},
                                  {"state", 16},
                                  {"amount", 20}});
    return std::nullopt;
}

// Both parts are upper-cased. Folder "/w", program "kpqx07" and variant "b" give
// "/w/KPQX07_B.layout.json".
std::string LayoutFileName(const std::string& folder, const std::string& program,
                           const std::string& variant) {
    return (std::filesystem::path(folder) /
            (Upper(program) + "_" + Upper(variant) + ".layout.json"))
        .string();
}

std::string LayoutToJson(const TReportLayout& layout) {
    json columns = json::array();
    for (const auto& c : layout.columns)
        columns.push_back({{"field", c.field},
                           {"title", c.title},
                           {"shown", c.shown},
                           {"order", c.order},
                           {"widthMm", c.widthMm}});
    const json document = {
        {"version", layout.version},
        {"program", layout.program},
        {"variant", layout.variant},
        {"columns", columns},
        {"grouping", {{"field", layout.grouping.field}, {"showCount", layout.grouping.showCount}}},
        {"page",
         {{"paper", layout.page.paper},
          {"landscape", layout.page.landscape},
          {"marginMm", layout.page.marginMm},
          {"fontSizePt", layout.page.fontSizePt}}}};
    return document.dump(2) + "\n";
}

std::optional<TReportLayout> LayoutFromJson(const std::string& text, std::string& error) {
    try {
        const json document = json::parse(text);
        TReportLayout layout;
        // A missing "version", "program", "variant", "columns" or column "field", or a value of
        // the wrong type, throws a json::exception. The catch below turns it into the error text.
        layout.version = document.at("version").get<int>();
        if (layout.version < 1 || layout.version > kReportLayoutVersion) {
            error = "版面文件的版本 " + std::to_string(layout.version) + " 无法读取";
            return std::nullopt;
        }
        // Upper-casing on read lets a file written in lower case still match the requested program
        // and variant.
        layout.program = Upper(document.at("program").get<std::string>());
        layout.variant = Upper(document.at("variant").get<std::string>());
        // Only "field" is required per column. A missing title, shown, order or width becomes "",
        // true, 0 or 20.
        for (const auto& c : document.at("columns"))
            layout.columns.push_back({c.at("field").get<std::string>(),
                                      c.value("title", std::string()), c.value("shown", true),
                                      c.value("order", 0), c.value("widthMm", 20.0)});
        // "grouping" and "page" are optional. Any absent key keeps the TReportLayout default.
        if (const auto g = document.find("grouping"); g != document.end()) {
            layout.grouping.field = g->value("field", std::string());
            layout.grouping.showCount = g->value("showCount", true);
        }
        if (const auto p = document.find("page"); p != document.end()) {
            layout.page.paper = p->value("paper", layout.page.paper);
            layout.page.landscape = p->value("landscape", layout.page.landscape);
            layout.page.marginMm = p->value("marginMm", layout.page.marginMm);
            layout.page.fontSizePt = p->value("fontSizePt", layout.page.fontSizePt);
        }
        // Parsed values still go through CheckLayout, so unknown fields, bad widths or unsupported
        // paper are refused here too.
        if (auto problem = CheckLayout(layout); !problem.empty()) {
            error = problem;
            return std::nullopt;
        }
        return layout;
    } catch (const json::exception& e) {
        error = std::string("版面文件格式不正确: ") + e.what();
        return std::nullopt;
    }
}

TLayoutLoad LoadReportLayout(const std::string& folder, const std::string& program,
                             const std::string& variant) {
    TLayoutLoad load;
    // Set first, so every failure path below still returns the built-in layout. That layout is
    // absent only for an unknown program or variant.
    load.layout = BuiltInLayout(program, variant);
    const auto path = LayoutFileName(folder, program, variant);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        load.message = "版面文件不存在, 使用内置版面: " + path;
        return load;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto read = LayoutFromJson(text.str(), error);
    // The file's content must name the program and variant it was requested under. A "KPQX07_A"
    // layout saved under the B file name is refused.
    if (read && (read->program != Upper(program) || read->variant != Upper(variant))) {
        error = "版面文件属于 " + read->program + "_" + read->variant;
        read.reset();
    }
    if (!read) {
        load.message = "版面文件无法使用 (" + error + "), 使用内置版面: " + path;
        return load;
    }
    load.layout = std::move(read);
    load.fromFile = true;
    return load;
}

std::string SaveReportLayout(const std::string& folder, const TReportLayout& layout) {
    // Works on a copy, so the caller's layout stays unchanged. The version is forced to the
    // current one and the names are upper-cased before the check and the file name.
    TReportLayout saved = layout;
    saved.version = kReportLayoutVersion;
    saved.program = Upper(saved.program);
    saved.variant = Upper(saved.variant);
    if (auto problem = CheckLayout(saved); !problem.empty()) return problem;
    const auto path = LayoutFileName(folder, saved.program, saved.variant);
    // The process id in the suffix keeps two processes saving the same layout from writing the
    // same temporary file.
    const auto temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << LayoutToJson(saved);
        // Flushing before the state check makes write failures visible. On failure, the temporary
        // file is removed and any error from that removal is ignored.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return "无法写入版面文件: " + path;
        }
    }
    std::error_code failed;
    // The temporary file sits in the same folder. rename replaces an existing file, so readers see
    // either the old file or the new one.
    std::filesystem::rename(temporary, path, failed);
    if (failed) {
        std::filesystem::remove(temporary, failed);
        return "无法写入版面文件: " + path;
    }
    return {};
}

}  // namespace kv
