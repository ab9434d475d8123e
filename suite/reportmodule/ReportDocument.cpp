/*
 * Turns selected repair orders into the display texts of a printable listing. BuildReportDocument
 * copies the header texts and the layout's shown columns, then turns each row into one text per
 * column through RepairOrderFieldText, which formats dates with FormatYmd and maps approval and
 * state codes to their texts. With a grouping field, consecutive rows that share the label from
 * GroupLabel form one group. The count and page-number helpers give the fixed texts that the
 * renderers place around the rows.
 */
#include "suite/reportmodule/ReportDocument.h"

#include <cstdio>

namespace kv {

namespace {

const char* ApprovalText(const std::string& code) {
    if (code == "Y") return "已审核";
    if (code == "N") return "未审核";
    if (code == "V") return "作废";
    // Any code other than Y, N and V, including an empty one, gives an empty text.
    return "";
}

const char* StateText(int state) {
    static const char* const kStates[] = {"维修中", "转下站", "送原厂", "完成"};
    // Only states 0 to 3 have a text; any other value gives "" instead of reading past the array.
    return state >= 0 && state <= 3 ? kStates[state] : "";
}

std::string Amount(double value) {
    char text[48];
    // Always two decimals, so 1234.5 gives "1234.50" and 7 gives "7.00".
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// The label of the row's group: the field's title, its value and, for codes, the name.
std::string GroupLabel(const TRepairOrder& o, const TReportLayout& layout, int form,
                       const std::string& separator) {
    const std::string& field = layout.grouping.field;
    std::string title;
    // The loop has no break, so the last matching entry gives the title; a field that is not in
    // the list leaves the title empty and the label starts with ": ".
    for (const auto& f : ReportFields(layout.program))
        if (f.field == field) title = f.title;
    std::string value = RepairOrderFieldText(o, field, form, separator);
    // Code fields add the name after the code, so a department "RD01" becomes "RD01" followed by a
    // blank and the department's name.
    if (field == "department") value += " " + o.departmentName;
    if (field == "station") value += " " + o.stationName;
    if (field == "repairer") value += " " + o.repairerName;
    if (field == "customer") value += " " + o.customerName;
    return title + ": " + value;
}

}  // namespace

std::string FormatYmd(const std::string& ymd, int form, const std::string& separator) {
    // Anything that is not exactly eight digits, such as "" for an unfinished order, comes back
    // unchanged.
    if (ymd.size() != 8 || ymd.find_first_not_of("0123456789") != std::string::npos) return ymd;
    const int year = std::stoi(ymd.substr(0, 4));
    const std::string month = ymd.substr(4, 2);
    const std::string day = ymd.substr(6, 2);
    const std::string& s = separator;
    char minguo[16];
    switch (form) {
        case 1:
            return ymd.substr(0, 4) + s + month + s + day;
        case 2:
            return month + s + day + s + ymd.substr(0, 4);
        case 3:
            return day + s + month + s + ymd.substr(0, 4);
        case 4:
        case 5:
            // Forms 4 and 5 count years from 1911: 20240315 gives 113 and "113/03/15" with "/";
            // 19500101 gives "39/01/01" in form 4 but "039/01/01" in form 5.
            std::snprintf(minguo, sizeof minguo, form == 4 ? "%.2d" : "%.3d", year - 1911);
            return minguo + s + month + s + day;
        default:
            // Forms outside 1..5 keep the stored ymd text.
            return ymd;
    }
}

std::string RepairOrderFieldText(const TRepairOrder& o, const std::string& field, int form,
                                 const std::string& separator) {
    // The order number joins the document type and the number with "-".
    if (field == "order_no") return o.type + "-" + o.number;
    if (field == "doc_date") return FormatYmd(o.date, form, separator);
    if (field == "department") return o.department;
    if (field == "department_name") return o.departmentName;
    if (field == "station") return o.station;
    if (field == "station_name") return o.stationName;
    if (field == "repairer") return o.repairer;
    if (field == "repairer_name") return o.repairerName;
    if (field == "customer") return o.customer;
    if (field == "customer_name") return o.customerName;
    if (field == "approval") return ApprovalText(o.approval);
    if (field == "state") return StateText(o.state);
    if (field == "product") return o.product;
    if (field == "serial") return o.serial;
    if (field == "fault") return o.fault;
    if (field == "amount") return Amount(o.amount);
    if (field == "finished") return FormatYmd(o.finished, form, separator);
    // A field that is not listed gives an empty cell rather than an error.
    return {};
}

std::string GroupCountText(std::size_t count) {
    return "小计: " + std::to_string(count) + " 笔";
}

std::string TotalCountText(std::size_t count) {
    return "合计: " + std::to_string(count) + " 笔";
}

std::string PageNumberText(int page, int pages) {
    return "第 " + std::to_string(page) + " 页 / 共 " + std::to_string(pages) + " 页";
}

TReportDocument BuildReportDocument(const std::vector<TRepairOrder>& rows,
                                    const TReportLayout& layout, const TReportConditions& c,
                                    const TReportHeader& header, const std::string& today) {
    TReportDocument doc;
    doc.title = header.title;
    doc.company = header.company;
    doc.programCode = layout.program;
    // An empty print date in the conditions falls back to the run's today; either one is shown in
    // the report's date form.
    doc.printDate =
        FormatYmd(c.printDate.empty() ? today : c.printDate, c.dateForm, header.dateSeparator);
    doc.footer = c.footer;
    doc.signOff = c.signOff;
    doc.page = layout.page;
    doc.groupCounts = layout.grouping.showCount;
    const auto shown = layout.ShownColumns();
    for (const auto& column : shown)
        doc.columns.push_back({column.title, column.widthMm, column.field == "amount"});
    const bool grouped = !layout.grouping.field.empty();
    std::string currentLabel;
    for (const auto& o : rows) {
        const std::string label =
            grouped ? GroupLabel(o, layout, c.dateForm, header.dateSeparator) : std::string();
        // A new group starts at the first row and wherever the label changes, so only adjacent
        // rows share a group. Without grouping every label is "" and all rows fall into one group;
        // no rows at all leaves groups empty.
        if (doc.groups.empty() || label != currentLabel) {
            doc.groups.push_back({label, {}});
            currentLabel = label;
        }
        // Cells are filled in the order of the shown columns, so each row lines up with
        // doc.columns.
        auto& cells = doc.groups.back().rows.emplace_back();
        cells.reserve(shown.size());
        for (const auto& column : shown)
            cells.push_back(
                RepairOrderFieldText(o, column.field, c.dateForm, header.dateSeparator));
    }
    doc.rowCount = rows.size();
    return doc;
}

}  // namespace kv
