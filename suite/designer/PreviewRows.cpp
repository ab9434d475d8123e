#include "suite/designer/PreviewRows.h"

#include <filesystem>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/SqliteDb.h"
#include "suite/designer/PreviewQuery.h"

namespace kv {

namespace {

// Element 2 of the stored job array: the condition values.
Variant JobValues(const std::string& database, const std::string& job) {
    TAppStore store(database, false);
    const auto stored = store.FindJob(job);
    if (!stored) throw EJobConditions("job " + job + " is not in the database");
    const Variant array = DecodeVariant(stored->record.encodedArray);
    if (!array.IsArray() || array.DimCount() != 1 || array.LowBound(1) > 2 ||
        array.HighBound(1) < 2)
        throw EJobConditions("job " + job + " has no condition values");
    return array[2].Deref();
}

std::vector<std::vector<std::string>> Run(const std::string& database, const TPreviewQuery& query) {
    TSqliteDb db(database, false);
    TSqliteStatement select(db, query.sql);
    for (std::size_t i = 0; i < query.params.size(); ++i)
        select.Bind(static_cast<int>(i + 1), query.params[i]);
    const int columns = static_cast<int>(PreviewFields().size());
    std::vector<std::vector<std::string>> rows;
    while (select.Step()) {
        auto& row = rows.emplace_back();
        row.reserve(PreviewFields().size());
        for (int c = 0; c < columns; ++c)
            row.push_back(select.ColumnText(c));
    }
    return rows;
}

}  // namespace

TPreviewRows LoadPreviewRows(const std::string& database, const std::string& job,
                             std::size_t maxRows) {
    TPreviewRows preview;
    preview.fields = PreviewFields();
    std::error_code ec;
    if (database.empty() || !std::filesystem::is_regular_file(database, ec)) {
        preview.error = "company database not found: " + database;
        return preview;
    }
    try {
        // One row more than shown tells whether the preview is cut.
        const std::size_t limit = maxRows == 0 ? 0 : maxRows + 1;
        const TPreviewQuery query = job.empty()
                                        ? FirstRowsQuery(limit)
                                        : BuildPreviewQuery(JobValues(database, job), limit);
        preview.rows = Run(database, query);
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
