// The repair orders that a job of the listing selects: its condition values turned into one
// parameterised SELECT over the company database. No text of the values is ever part of the
// SQL; every value is a bound parameter.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

namespace kv {

// A value array of the wrong shape: the message names the condition and what was expected.
KV_DECLARE_EXCEPTION(EJobConditions, Exception);

// The columns of one selected row, in this order: the fields of the listing that layout
// columns and groupings name.
const std::vector<std::string>& PreviewFields();

struct TPreviewQuery {
    std::string sql;
    std::vector<std::string> params;  // bound to ?1, ?2, ...
};

// The SELECT of the conditions 1..9 of `values` (the value array of a job), ordered by the
// chosen sort (department or customer), then by repair order. Raises EJobConditions when the
// array does not have the listing's shape. At most `maxRows` rows (0: all).
TPreviewQuery BuildPreviewQuery(const Variant& values, std::size_t maxRows);
// The first rows of the table, for a preview without a job.
TPreviewQuery FirstRowsQuery(std::size_t maxRows);

}  // namespace kv
