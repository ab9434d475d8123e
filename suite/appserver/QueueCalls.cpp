/*
 * Converts job status records to and from the 0..12 Variant rows exchanged in queue calls, and job
 * states to display text. JobRowsToVariant builds list rows with no condition lines.
 * JobDetailToVariant adds the condition texts of the job's array. JobViewFromVariant and
 * JobViewsFromVariant read such rows back into views and accept any lower bound.
 */
#include "suite/appserver/QueueCalls.h"

#include "platform/core/SysUtils.h"

namespace kv {

namespace {

// The highest index of a job row, which has 13 elements.
constexpr int kRowHigh = 12;

Variant ListOf(const std::vector<Variant>& items) {
    // An empty list has bounds 0..-1.
    Variant list = VarArrayCreate({0, static_cast<int>(items.size()) - 1});
    for (std::size_t i = 0; i < items.size(); ++i)
        list[static_cast<int>(i)] = items[i];
    return list;
}

Variant Row(const TJobStatus& job, const std::vector<std::string>& conditions) {
    std::vector<Variant> outputs;
    for (const auto& output : job.outputs)
        outputs.push_back(
            VarArrayOf({Variant(output.subJob), Variant(output.kind),
                        Variant(static_cast<double>(output.size)), Variant::Date(output.created)}));
    std::vector<Variant> lines;
    for (const auto& line : conditions)
        lines.push_back(Variant(line));
    Variant row = VarArrayCreate({0, kRowHigh});
    row[0] = Variant(job.number);
    row[1] = Variant(job.program);
    row[2] = Variant(job.kind);
    row[3] = Variant(job.state);
    row[4] = Variant(job.generation);
    row[5] = Variant::Date(job.generationTime);
    row[6] = Variant::Date(job.submitted);
    row[7] = Variant::Date(job.started);
    row[8] = Variant::Date(job.finished);
    row[9] = Variant(job.attempts);
    row[10] = Variant(job.messages);
    row[11] = ListOf(outputs);
    row[12] = ListOf(lines);
    return row;
}

std::vector<Variant> Items(const Variant& list) {
    std::vector<Variant> items;
    // A non-array or a multi-dimensional array reads as empty; otherwise the array's own bounds
    // are walked.
    if (!list.IsArray() || list.DimCount() != 1) return items;
    for (int i = list.LowBound(1); i <= list.HighBound(1); ++i)
        items.push_back(list[i]);
    return items;
}

}  // namespace

Variant JobRowsToVariant(const std::vector<TJobStatus>& jobs) {
    std::vector<Variant> rows;
    for (const auto& job : jobs)
        rows.push_back(Row(job, {}));
    return ListOf(rows);
}

Variant JobDetailToVariant(const TJobStatus& job) {
    std::vector<std::string> conditions;
    // A job array that cannot be read yields a single line with the reason, so the row is still
    // answered.
    try {
        conditions = ConditionTexts(job.encodedArray);
    } catch (const std::exception& error) {
        conditions = {std::string("作业数组无法解读: ") + error.what()};
    }
    return Row(job, conditions);
}

TJobView JobViewFromVariant(const Variant& row) {
    // Only the element count is checked; the lower bound may be anything.
    if (!row.IsArray() || row.DimCount() != 1 || row.HighBound(1) - row.LowBound(1) != kRowHigh)
        throw EConvertError("作业行应为 0..12 的数组");
    const int low = row.LowBound(1);
    auto at = [&](int i) -> const Variant& { return row[low + i]; };
    TJobView view;
    auto& job = view.job;
    job.number = VarToStr(at(0));
    job.program = VarToStr(at(1));
    job.kind = VarToStr(at(2));
    job.state = VarToStr(at(3));
    job.generation = at(4).AsInteger();
    job.generationTime = VarToDateTime(at(5));
    job.submitted = VarToDateTime(at(6));
    job.started = VarToDateTime(at(7));
    job.finished = VarToDateTime(at(8));
    job.attempts = at(9).AsInteger();
    job.messages = VarToStr(at(10));
    for (const auto& output : Items(at(11))) {
        const auto parts = Items(output);
        // Each output must have exactly four elements.
        if (parts.size() != 4) throw EConvertError("作业输出应为四个元素的数组");
        job.outputs.push_back({VarToStr(parts[0]), VarToStr(parts[1]),
                               static_cast<std::int64_t>(parts[2].AsDouble()),
                               VarToDateTime(parts[3])});
    }
    for (const auto& line : Items(at(12)))
        view.conditions.push_back(VarToStr(line));
    return view;
}

std::vector<TJobView> JobViewsFromVariant(const Variant& rows) {
    std::vector<TJobView> views;
    for (const auto& row : Items(rows))
        views.push_back(JobViewFromVariant(row));
    return views;
}

std::string JobStateText(const std::string& state) {
    if (state == "queued") return "排队中";
    if (state == "running") return "执行中";
    if (state == "done") return "已完成";
    if (state == "failed") return "失败";
    if (state == "cancelled") return "已取消";
    if (state == "local") return "本机执行";
    // An unknown state is shown as its code.
    return state;
}

}  // namespace kv
