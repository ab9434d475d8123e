// The readable summary of a host-shell run, made from its transcript.
#include <ostream>
#include <string>

#include "suite/kvhost/HostShell.h"

namespace kv {

namespace {

// Strings are shown raw and other values as compact JSON, where the replace handler substitutes
// invalid UTF-8 instead of throwing. Line breaks become spaces, and text over 160 characters is
// cut to 157 plus "...", so the result is never longer than 160.
std::string Short(const TJson& value) {
    std::string text = value.is_string()
                           ? value.get<std::string>()
                           : value.dump(-1, ' ', false, TJson::error_handler_t::replace);
    for (char& c : text)
        if (c == '\r' || c == '\n') c = ' ';
    return text.size() > 160 ? text.substr(0, 157) + "..." : text;
}

// A code that is not an integer, or one not listed, adds nothing, so the line shows only the raw
// code.
std::string ResultMeaning(const TJson& code) {
    if (!code.is_number_integer()) return "";
    switch (code.get<int>()) {
        case 1:
            return " (a job was submitted)";
        case 2:
            return " (cancelled)";
        case 0:
            return " (nothing submitted)";
        default:
            return "";
    }
}

// A condition value as a user reads it: a range as "begin ~ end", a list by its codes.
std::string ConditionText(const TJson& value) {
    // Anything that is not a list starting with a string marker falls back to Short. A range needs
    // exactly three elements: [marker, "A", "Z"] shows "A ~ Z". In a code list each row shows its
    // first element if it is a non-empty array, so [marker, ["01", "x"], "02"] shows "[01, 02]".
    if (!value.is_array() || value.empty() || !value[0].is_string()) return Short(value);
    const std::string marker = value[0].get<std::string>();
    if (marker == "\x04" && value.size() == 3) return Short(value[1]) + " ~ " + Short(value[2]);
    if (marker != "\x05") return Short(value);
    std::string codes;
    for (std::size_t i = 1; i < value.size(); ++i) {
        const TJson& row = value[i];
        codes += (i > 1 ? ", " : "") + Short(row.is_array() && !row.empty() ? row[0] : row);
    }
    return "[" + codes + "]";
}

// What a job sent: when and how it runs, then each condition with its caption.
void WriteJob(const TJson& job, std::ostream& out) {
    // Needs at least three parts, each holding an "items" list; a missing list counts as empty.
    // The header needs at least 10 entries in the first part, and outputs and layout are added
    // only with 14 or more. Captions and values are paired by position and stop at the shorter
    // list.
    if (!job.is_array() || job.size() < 3) return;
    const TJson& env = job[0].value("items", TJson::array());
    const TJson& texts = job[1].value("items", TJson::array());
    const TJson& values = job[2].value("items", TJson::array());
    if (env.size() >= 10)
        out << "    job " << Short(env[0]) << ", kind " << Short(env[8]) << ", generation "
            << Short(env[9])
            << (env.size() >= 14 ? ", outputs " + Short(env[12]) + ", layout " + Short(env[13])
                                 : std::string())
            << "\n";
    for (std::size_t i = 0; i < texts.size() && i < values.size(); ++i) {
        const TJson& text = texts[i];
        const std::string caption = text.is_array() && !text.empty() ? Short(text[0]) : Short(text);
        out << "    " << caption << ": " << ConditionText(values[i]) << "\n";
    }
}

// Events without a branch, such as "step", "command", "formInfo" and "version", add nothing to the
// summary. createForm, notify and result print their codes as raw JSON.
void WriteLine(const TJson& line, std::ostream& out) {
    const std::string event = line.value("event", "");
    if (event == "start") {
        out << "kvhost: " << Short(line["plugin"]) << ", user " << Short(line["user"])
            << ", company " << Short(line["company"]) << "\n";
        out << "  database " << Short(line["database"]) << "\n";
    } else if (event == "createForm") {
        out << "  CreateForm -> " << line["result"] << "\n";
    } else if (event == "notify") {
        out << "  notified " << line["code"] << " " << Short(line["name"]) << "\n";
    } else if (event == "box") {
        out << "  message box [" << Short(line["kind"]) << "] " << Short(line["text"]) << " -> "
            << Short(line["answer"]) << "\n";
    } else if (event == "lookup" || event == "date" || event == "phrase" || event == "help") {
        out << "  " << event << " " << Short(line["request"]) << " -> " << Short(line["answer"])
            << "\n";
    } else if (event == "appserver") {
        out << "  server " << Short(line["call"]) << " -> "
            << (line.contains("error") ? "error: " + Short(line["error"]) : Short(line["answer"]))
            << "\n";
        // Only a "Request" call with arguments gets its job written, and only from the first
        // argument.
        if (line.value("call", "") == "Request" && line.contains("args") && !line["args"].empty())
            WriteJob(line["args"][0], out);
    } else if (event == "launch") {
        // Under a script nothing is opened; the summary says what a user would have seen.
        out << "  " << (line.value("kind", "") == "open" ? "would open " : "would start ")
            << Short(line["target"]) << "\n";
    } else if (event == "error") {
        out << "  error" << (line.contains("step") ? " in step " + line["step"].dump() : "") << ": "
            << Short(line["message"]) << "\n";
    } else if (event == "result") {
        out << "Result: ResultCode " << line["resultCode"] << ResultMeaning(line["resultCode"])
            << ", ResultValue " << Short(line["resultValue"]) << ", form freed "
            << (line.value("formFreed", false) ? "yes" : "no") << "\n";
    }
}

}  // namespace

// One pass over the transcript in its recorded order.
void WriteSummary(const TTranscript& transcript, std::ostream& out) {
    for (const TJson& line : transcript.Lines())
        WriteLine(line, out);
}

}  // namespace kv
