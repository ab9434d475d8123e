// kvqueue: a user follows the jobs of the work queue through the application server's calls.
//   kvqueue --user U list                 the user's jobs: state, times, outputs
//   kvqueue --user U show JOB             one job: conditions as display texts, messages
//   kvqueue --user U open JOB [--to FILE] [--kind pdf|html] [--sub-job S]
//                                         an output, with the desktop's viewer or into FILE
//   kvqueue --user U cancel JOB           a job that has not started (a periodic one: its
//                                         future runs)
//   kvqueue --user U next JOB [--count N] a periodic job: its schedule, its runs with their
//                                         outputs, and its next N runs with their conditions
//   kvqueue --user U inbox                the user's new messages about finished jobs, then
//                                         marked read
// --json prints the answers for scripts. The server is the one the client configuration of
// the host shell's installation names (--config), in-process or through the daemon.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/SysUtils.h"
#include "src/runtime/LibStrs.h"
#include "suite/queue/HostConfig.h"
#include "suite/queue/QueueClient.h"

namespace {

using TJson = nlohmann::json;
using kv::Variant;

// A time of 0 is the unset value and prints as an empty text; any other value is formatted to the
// second in 19 characters, which fits the list's %-19s columns.
std::string TimeText(double when) {
    return when == 0 ? "" : kv::FormatDateTime("yyyy-mm-dd hh:nn:ss", when);
}

// Generations 1 and 2 have their own texts; every other value, 0 included, shows the work-queue
// text.
const char* GenerationText(int generation) {
    switch (generation) {
        case 1:
            return "实时生成";
        case 2:
            return "定时生成";
        default:
            return "工作队列";
    }
}

// Converts a job to the JSON that both list and show print; detail adds the conditions, which only
// show asks for. Times pass through TimeText, so unset ones are empty strings, not 0.
TJson ToJson(const kv::TJobView& view, bool detail) {
    const auto& job = view.job;
    TJson outputs = TJson::array();
    for (const auto& output : job.outputs)
        outputs.push_back({{"subJob", output.subJob},
                           {"kind", output.kind},
                           {"size", output.size},
                           {"created", TimeText(output.created)}});
    // generation stays a number here, while show's text output prints its text instead.
    TJson json{{"job", job.number},
               {"program", job.program},
               {"kind", job.kind},
               {"state", job.state},
               {"generation", job.generation},
               {"generationTime", TimeText(job.generationTime)},
               {"submitted", TimeText(job.submitted)},
               {"started", TimeText(job.started)},
               {"finished", TimeText(job.finished)},
               {"attempts", job.attempts},
               {"messages", job.messages},
               {"outputs", outputs}};
    if (detail) json["conditions"] = view.conditions;
    return json;
}

// Joins the outputs as subJob/kind, separated by single spaces; outputs (1, pdf) and (2, html)
// give "1/pdf 2/html", and a job without outputs gives an empty text.
std::string OutputsText(const kv::TJobStatus& job) {
    std::string text;
    for (const auto& output : job.outputs)
        text += (text.empty() ? "" : " ") + output.subJob + "/" + output.kind;
    return text;
}

void PrintList(const std::vector<kv::TJobView>& views) {
    std::printf("%-16s %-8s %-6s %-19s %-19s %s\n", "作业", "程序", "状态", "提交", "完成", "输出");
    for (const auto& view : views) {
        const auto& job = view.job;
        std::printf("%-14s %-8s %-6s %-19s %-19s %s\n", job.number.c_str(), job.program.c_str(),
                    job.state.c_str(), TimeText(job.submitted).c_str(),
                    TimeText(job.finished).c_str(), OutputsText(job).c_str());
    }
}

// Prints the state both as its display text from JobStateText and as the raw code in parentheses.
// The conditions, messages and outputs follow, each under a heading that is printed even when
// nothing follows it.
void PrintJob(const kv::TJobView& view) {
    const auto& job = view.job;
    std::printf(
        "作业: %s\n程序: %s (%s)\n状态: %s (%s)\n生成: %s %s\n提交: %s\n开始: %s\n完成: "
        "%s\n执行次数: %d\n",
        job.number.c_str(), job.program.c_str(), job.kind.c_str(),
        kv::JobStateText(job.state).c_str(), job.state.c_str(), GenerationText(job.generation),
        TimeText(job.generationTime).c_str(), TimeText(job.submitted).c_str(),
        TimeText(job.started).c_str(), TimeText(job.finished).c_str(), job.attempts);
    std::printf("条件:\n");
    for (const auto& line : view.conditions)
        std::printf("  %s\n", line.c_str());
    std::printf("信息:\n");
    // messages is one text, printed on one indented line when present.
    if (!job.messages.empty()) std::printf("  %s\n", job.messages.c_str());
    std::printf("输出:\n");
    for (const auto& output : job.outputs)
        std::printf("  %s/%s %lld 字节\n", output.subJob.c_str(), output.kind.c_str(),
                    static_cast<long long>(output.size));
}

// The output to open: the one asked for, else the first PDF, else the first one.
const kv::TOutputInfo& ChooseOutput(const kv::TJobStatus& job, const std::string& kind,
                                    const std::string& subJob) {
    // Walks all outputs and skips those failing a given kind or subJob filter. The first match is
    // taken, and without a kind filter a later pdf replaces a non-pdf choice but never a pdf
    // already chosen: html, pdf, pdf picks the first pdf.
    const kv::TOutputInfo* chosen = nullptr;
    for (const auto& output : job.outputs) {
        if ((!kind.empty() && output.kind != kind) || (!subJob.empty() && output.subJob != subJob))
            continue;
        if (!chosen || (kind.empty() && output.kind == "pdf" && chosen->kind != "pdf"))
            chosen = &output;
    }
    // No output left after the filters raises, which main reports on stderr with exit code 1.
    if (!chosen) throw kv::EInOutError("作业 " + job.number + " 没有可打开的输出");
    return *chosen;
}

void WriteBytes(const std::string& file, const std::string& bytes) {
    // trunc replaces an existing file; the stream state is checked after the write, so both a
    // failure to open and a failure to write raise.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw kv::EInOutError("Cannot write " + file);
}

int Open(kv::TQueueClient& client, const std::string& number, const std::string& kind,
         const std::string& subJob, std::string to, bool json) {
    // Looks the job up first so the output is chosen from its list; the bytes are then fetched
    // with the chosen subJob and kind, not with the raw options.
    const auto view = client.Show(number);
    const auto& output = ChooseOutput(view.job, kind, subJob);
    const std::string bytes = client.Output(number, output.subJob, output.kind);
    // Without --to the bytes go into a temp file named after the job and kind, so job 123 with a
    // pdf output becomes kvqueue-123.pdf under GetTempDir(), and a viewer is started. With --to
    // the file is only written.
    const bool view_ = to.empty();
    if (view_) to = kv::GetTempDir() + "kvqueue-" + number + "." + output.kind;
    WriteBytes(to, bytes);
    if (json)
        std::printf("%s\n",
                    TJson{{"job", number}, {"kind", output.kind}, {"file", to}}.dump().c_str());
    else
        std::printf("%s\n", to.c_str());
    if (!view_) return 0;
    // The viewer is started in the background through the shell, so system's result reflects
    // running that shell line, not the viewer's own outcome. The file stays on disk either way.
    const std::string command = "xdg-open '" + to + "' >/dev/null 2>&1 &";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "kvqueue: no viewer could be started; the file is %s\n", to.c_str());
        return 1;
    }
    return 0;
}

// Shows the user's new messages, then marks read the ones shown (not those that arrived since).
int PrintInbox(kv::TQueueClient& client, bool json) {
    // In JSON each message becomes an object with its time through TimeText; in text only each
    // message's text is printed.
    const auto messages = client.Inbox();
    if (json) {
        TJson list = TJson::array();
        for (const auto& message : messages)
            list.push_back({{"job", message.job},
                            {"program", message.program},
                            {"state", message.state},
                            {"text", message.text},
                            {"created", TimeText(message.created)}});
        std::printf("%s\n", list.dump(2).c_str());
    } else {
        if (messages.empty()) std::printf("没有新消息\n");
        for (const auto& message : messages)
            std::printf("%s\n", message.text.c_str());
    }
    // The last message bounds the clearing because Inbox answers oldest first, making it the
    // newest one shown; nothing is cleared when nothing was shown.
    if (!messages.empty()) client.ClearInbox(messages.back().id);
    return 0;
}

int Next(kv::TQueueClient& client, const std::string& number, int count, bool json) {
    // Reads the PeriodicJob answer by position: [0] the schedule text, [1] the past runs, [2] the
    // next runs.
    const Variant answer = client.Periodic(number, count);
    const Variant& runs = answer[1];
    const Variant& next = answer[2];
    TJson out{{"job", number}, {"schedule", kv::VarToStr(answer[0])}};
    TJson pastRuns = TJson::array(), nextRuns = TJson::array();
    // Loops use each array's own bounds, so the server's base index does not matter.
    for (int i = runs.LowBound(1); i <= runs.HighBound(1); ++i) {
        const Variant& r = runs[i];
        // A past run is read at positions 0, 1 and 3 to 8 as run number, run day, start, finish,
        // state, missed count, note and sub-job.
        pastRuns.push_back({{"run", r[0].AsInteger()},
                            {"runDay", kv::VarToStr(r[1])},
                            {"started", TimeText(r[3].AsDouble())},
                            {"finished", TimeText(r[4].AsDouble())},
                            {"state", kv::VarToStr(r[5])},
                            {"missed", r[6].AsInteger()},
                            {"note", kv::VarToStr(r[7])},
                            {"subJob", kv::VarToStr(r[8])}});
    }
    for (int i = next.LowBound(1); i <= next.HighBound(1); ++i) {
        TJson lines = TJson::array();
        // Each next run is [when, runDay, conditions], and the conditions are themselves an array,
        // one text per line.
        const Variant& conditions = next[i][2];
        for (int j = conditions.LowBound(1); j <= conditions.HighBound(1); ++j)
            lines.push_back(kv::VarToStr(conditions[j]));
        nextRuns.push_back({{"when", TimeText(next[i][0].AsDouble())},
                            {"runDay", kv::VarToStr(next[i][1])},
                            {"conditions", lines}});
    }
    out["runs"] = pastRuns;
    out["next"] = nextRuns;
    if (json) {
        std::printf("%s\n", out.dump(2).c_str());
        return 0;
    }
    // The text output reads back the fields already converted into the JSON, so both forms show
    // the same values.
    std::printf("周期: %s\n已运行:\n", kv::VarToStr(answer[0]).c_str());
    for (const auto& r : pastRuns)
        std::printf("  #%d %s %s %s %s\n", r["run"].get<int>(),
                    r["runDay"].get<std::string>().c_str(), r["state"].get<std::string>().c_str(),
                    r["subJob"].get<std::string>().c_str(), r["note"].get<std::string>().c_str());
    std::printf("下次运行:\n");
    for (const auto& n : nextRuns) {
        std::printf("  %s\n", n["when"].get<std::string>().c_str());
        for (const auto& line : n["conditions"])
            std::printf("    %s\n", line.get<std::string>().c_str());
    }
    return 0;
}

}  // namespace

// Parses options, points the environment at the host configuration, connects once and dispatches
// on the single subcommand. Every exception, whether from connecting, from a server call or from
// ChooseOutput, ends as one kvqueue line on stderr with exit code 1.
int main(int argc, char** argv) {
    CLI::App app{"kvqueue: the user's jobs in the application server's work queue"};
    std::string configDir = kv::DefaultQueueConfigDir();
    std::string user, secret, number, kind, subJob, to;
    bool json = false;
    // The secret comes only from KV_APPSERVER_SECRET; when it is unset it stays empty and
    // TQueueClient falls back to the client configuration's.
    if (const char* fromEnv = std::getenv("KV_APPSERVER_SECRET")) secret = fromEnv;
    app.add_option("--config", configDir, "the host shell's configuration folder");
    app.add_option("-u,--user", user, "the user whose jobs these are")->required();
    app.add_flag("--json", json, "answers as JSON");
    // Exactly one subcommand is required, so get_subcommands().front() below always names one.
    app.require_subcommand(1);
    app.add_subcommand("list", "the user's jobs");
    auto* show = app.add_subcommand("show", "one job with its conditions and messages");
    show->add_option("job", number, "job number")->required();
    auto* open = app.add_subcommand("open", "an output of a job");
    open->add_option("job", number, "job number")->required();
    open->add_option("--to", to, "write the output into this file instead of viewing it");
    open->add_option("--kind", kind, "pdf or html (default: PDF when there is one)");
    open->add_option("--sub-job", subJob, "sub-job number");
    auto* cancel = app.add_subcommand("cancel", "a job that has not started");
    cancel->add_option("job", number, "job number")->required();
    // ---- the user's messages about finished jobs (NotifyDelivery.h)
    app.add_subcommand("inbox", "the user's new messages about finished jobs, then cleared");
    // count defaults to 5 next runs when --count is not given.
    int count = 5;
    auto* next = app.add_subcommand("next", "a periodic job's schedule, runs and next runs");
    next->add_option("job", number, "job number")->required();
    next->add_option("--count", count, "how many next runs");
    // CLI11_PARSE returns from main on --help or a parse error, before anything connects.
    CLI11_PARSE(app, argc, argv);

    try {
        // Must run before the client is built, since TQueueClient reads the client and server
        // configuration the environment now points at; no database is passed, so KV_APPSERVER_DB
        // is left as it was.
        kv::UseHostConfig(configDir, "");
        kv::TQueueClient client(user, secret);
        // Option values such as number are shared by all subcommands; only the ones of the chosen
        // subcommand have been filled.
        const std::string command = app.get_subcommands().front()->get_name();
        if (command == "inbox") return PrintInbox(client, json);
        if (command == "list") {
            const auto views = client.List();
            if (!json) {
                PrintList(views);
                return 0;
            }
            TJson list = TJson::array();
            for (const auto& view : views)
                list.push_back(ToJson(view, false));
            std::printf("%s\n", list.dump(2).c_str());
        } else if (command == "show") {
            const auto view = client.Show(number);
            if (json)
                std::printf("%s\n", ToJson(view, true).dump(2).c_str());
            else
                PrintJob(view);
        } else if (command == "next") {
            return Next(client, number, count, json);
        } else if (command == "open") {
            return Open(client, number, kind, subJob, to, json);
        } else {
            // The last branch is cancel, the only subcommand left. An empty answer means
            // cancelled; any other text is the server's reason, printed and turned into exit code
            // 1.
            const std::string refusal = client.Cancel(number);
            if (json)
                std::printf(
                    "%s\n",
                    TJson{{"job", number}, {"cancelled", refusal.empty()}, {"reason", refusal}}
                        .dump()
                        .c_str());
            else if (refusal.empty())
                std::printf("作业 %s 已取消\n", number.c_str());
            else
                std::fprintf(stderr, "kvqueue: %s\n", refusal.c_str());
            return refusal.empty() ? 0 : 1;
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kvqueue: %s\n", error.what());
        return 1;
    }
}
