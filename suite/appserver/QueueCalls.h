// The rows that the server's queue calls (ListJobs, ShowJob) answer, and their reading on the
// client side. A job row is a variant array 0..12:
//   [0] job number  [1] program  [2] job kind  [3] state  [4] generation (0 queue, 1 at once,
//   2 at a set time)  [5] generation time  [6] submitted  [7] started  [8] finished (dates;
//   0 when not yet)  [9] attempts  [10] messages
//   [11] outputs: array 0..k-1 of [sub-job, kind, size in bytes, created]
//   [12] conditions as display texts "caption: value" (ShowJob only; ListJobs leaves it empty)
#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "suite/appserver/JobQueue.h"

namespace kv {

struct TJobView {
    TJobStatus job;
    std::vector<std::string> conditions;
};

// ListJobs: an array 0..n-1 of job rows (an empty array for none).
Variant JobRowsToVariant(const std::vector<TJobStatus>& jobs);
// ShowJob: one row with the conditions; a job array that no longer decodes gives one line
// that says so instead.
Variant JobDetailToVariant(const TJobStatus& job);

// The client's reading; raises EConvertError when a row is malformed.
TJobView JobViewFromVariant(const Variant& row);
std::vector<TJobView> JobViewsFromVariant(const Variant& rows);

// The state's display text ("排队中", "执行中", ...).
std::string JobStateText(const std::string& state);

}  // namespace kv
