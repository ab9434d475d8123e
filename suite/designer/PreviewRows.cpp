#include "suite/designer/PreviewRows.h"

#include <filesystem>
#include <utility>

#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/SqliteDb.h"
#include "suite/reportlayout/ReportLayout.h"
#include "suite/reportmodule/RepairOrderQuery.h"
#include "suite/reportmodule/ReportDocument.h"
#include "suite/reportmodule/ReportRequest.h"

namespace kv {

namespace {

constexpr const char kProgram[] = "KPQX07";

// Element 2 of the stored job array: the condition values.
Variant JobValues(const std::string& database, const std::string& job) {
    TAppStore store(database, false);
    const auto stored = store.FindJob(job);
    if (!stored) throw EReportError("job " + job + " is not in the database");
    const Variant array = DecodeVariant(stored->record.encodedArray);
    if (!array.IsArray() || array.DimCount() != 1 || array.LowBound(1) > 2 ||
        array.HighBound(1) < 2)
        throw EReportError("job " + job + " has no condition values");
    return array[2].Deref();
}

// The grouping of the built-in layout the chosen sort prints with (A by repair department,
// B by customer), so that the preview comes in the order the report lists.
std::string SortField(const TReportConditions& conditions) {
    const auto layout = BuiltInLayout(kProgram, conditions.sortOrder == 2 ? "B" : "A");
    return layout ? layout->grouping.field : std::string();
}

std::vector<std::vector<std::string>> SelectRows(const std::string& database,
                                                 const TReportConditions& conditions,
                                                 const std::string& sortField,
                                                 std::size_t maxRows) {
    TSqliteDb db(database, false);
    const auto orders =
        SelectRepairOrders(db, BuildRepairOrderQuery(conditions, sortField, maxRows));
    const auto& fields = ReportFields(kProgram);
    std::vector<std::vector<std::string>> rows;
    rows.reserve(orders.size());
    for (const auto& order : orders) {
        auto& row = rows.emplace_back();
        row.reserve(fields.size());
        // Date form 0 keeps dates as stored, as the layout's columns name them.
        for (const auto& field : fields)
            row.push_back(RepairOrderFieldText(order, field.field, 0, ""));
    }
    return rows;
}

}  // namespace

TPreviewRows LoadPreviewRows(const std::string& database, const std::string& job,
                             std::size_t maxRows) {
    TPreviewRows preview;
    for (const auto& field : ReportFields(kProgram))
        preview.fields.push_back(field.field);
    std::error_code ec;
    if (database.empty() || !std::filesystem::is_regular_file(database, ec)) {
        preview.error = "company database not found: " + database;
        return preview;
    }
    try {
        // One row more than shown tells whether the preview is cut.
        const std::size_t limit = maxRows == 0 ? 0 : maxRows + 1;
        // Without a job, every repair order: the conditions' defaults restrict nothing.
        const TReportConditions conditions =
            job.empty() ? TReportConditions{} : ReadValueArray(JobValues(database, job));
        preview.rows =
            SelectRows(database, conditions, job.empty() ? "" : SortField(conditions), limit);
        if (maxRows != 0 && preview.rows.size() > maxRows) {
            preview.rows.resize(maxRows);
            preview.truncated = true;
        }
    } catch (const std::exception& e) {
        preview.rows.clear();
        preview.error = e.what();
    }
    return preview;
}

}  // namespace kv
