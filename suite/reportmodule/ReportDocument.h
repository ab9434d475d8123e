// The listing as its outputs print it: header texts, the shown columns of the layout, the rows
// as display texts in groups with their counts, and the footer and sign-off blocks. HTML and
// PDF are both written from this one document, so they show the same content.
#pragma once

#include <string>
#include <vector>

#include "suite/reportlayout/ReportLayout.h"
#include "suite/reportmodule/RepairOrderQuery.h"
#include "suite/reportmodule/ReportRequest.h"

namespace kv {

struct TDocumentColumn {
    std::string title;
    double widthMm = 20;
    bool alignRight = false;
};

struct TDocumentGroup {
    std::string label;  // "维修部门: RD01 上海一部"; empty without grouping
    std::vector<std::vector<std::string>> rows;
};

struct TReportDocument {
    std::string title;      // the program's title
    std::string company;    // the company's name
    std::string printDate;  // in the report's date form
    std::string programCode;
    std::vector<TDocumentColumn> columns;
    std::vector<TDocumentGroup> groups;
    std::size_t rowCount = 0;
    bool groupCounts = true;
    TPageBlock footer;
    TPageBlock signOff;
    TLayoutPage page;
};

// The texts of the report around the rows, read from the company database.
struct TReportHeader {
    std::string title;
    std::string company;
    std::string dateSeparator = "/";
};

// A ymd text in the date form (1 YYYY/MM/DD, 2 MM/DD/YYYY, 3 DD/MM/YYYY, 4 and 5 Republic-of-
// China years of at least two and three digits) with the separator; other texts unchanged.
std::string FormatYmd(const std::string& ymd, int dateForm, const std::string& separator);

// The display text of one field (of ReportFields) of a row; dates in the date form, or as
// stored (ymd) for a form outside 1..5. "" for a field the listing does not have.
std::string RepairOrderFieldText(const TRepairOrder& order, const std::string& field, int dateForm,
                                 const std::string& separator);

// The count line closing a group, and the grand total line.
std::string GroupCountText(std::size_t count);
std::string TotalCountText(std::size_t count);
// "第 n 页 / 共 m 页".
std::string PageNumberText(int page, int pages);

TReportDocument BuildReportDocument(const std::vector<TRepairOrder>& rows,
                                    const TReportLayout& layout,
                                    const TReportConditions& conditions,
                                    const TReportHeader& header, const std::string& today);

}  // namespace kv
