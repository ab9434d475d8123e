/*
 * Serves three automation methods over the host services. Each builds a THostRequest record and
 * checks its arguments. It then answers from the script's next answer of its kind, or shows a
 * dialog when the host is interactive and no answer of that kind is queued, or else records why it
 * cancelled. The record is written once per call. On an exception it is written with the message
 * and the exception is rethrown. Dialog choices pass through the same answer helpers as scripted
 * ones, so both produce the same values and notes.
 */
#include "suite/hostsvc/LookupWindow.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "suite/hostsvc/DayDialog.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/hostsvc/HostDialogTexts.h"
#include "suite/hostsvc/HostTables.h"
#include "suite/hostsvc/HostText.h"
#include "suite/hostsvc/LookupCaptions.h"
#include "suite/hostsvc/LookupDialog.h"
#include "suite/hostsvc/PhraseDialog.h"

namespace kv {

namespace {

// F2GetData reads elements 0 to 4, 6 and 18, counted from the array's low bound.
constexpr int kRequestSize = 19;

// The code a scripted choice names a row by: column 0, or columns 0 and 1 joined by "-".
bool RowHasCode(const TDbRow& row, const std::string& code) {
    // Both sides are trimmed. A row ("A1", "02") matches the code "A1" or "A1-02".
    const std::string wanted = Trim(code);
    if (row.empty()) return false;
    const std::string first = Trim(VarToStr(row[0]));
    if (first == wanted) return true;
    return row.size() > 1 && first + "-" + Trim(VarToStr(row[1])) == wanted;
}

struct TChoice {
    std::vector<TDbRow> rows;
    std::string note;  // why nothing was chosen
};

// Each code takes the first row it matches, in the order of the codes, so a repeated code takes
// that row twice. One unknown code discards the whole choice with a note.
TChoice ChooseByCodes(const std::vector<TDbRow>& list, const std::vector<std::string>& codes) {
    TChoice choice;
    for (const auto& code : codes) {
        const TDbRow* found = nullptr;
        for (const auto& row : list)
            if (!found && RowHasCode(row, code)) found = &row;
        if (!found) return {{}, "the code \"" + code + "\" is not in the list"};
        choice.rows.push_back(*found);
    }
    return choice;
}

// Positions index the list as queried; one out of range discards every row.
TChoice ChooseByPositions(const std::vector<TDbRow>& list, const std::vector<int>& positions) {
    TChoice choice;
    for (int position : positions) {
        if (position < 0 || position >= static_cast<int>(list.size()))
            return {{},
                    "position " + std::to_string(position) + " is outside the list of " +
                        std::to_string(list.size()) + " rows"};
        choice.rows.push_back(list[static_cast<std::size_t>(position)]);
    }
    return choice;
}

// What the window answers for a choice, scripted or the user's (the dialog names its choice as
// a scripted answer would); request.note explains an empty answer.
Variant Answer(const TLookupAnswer& scripted, const std::vector<TDbRow>& list, bool multiSelect,
               THostRequest& request) {
    // A cancel answers unassigned with no note; a typed value is returned as is, unchecked against
    // the list.
    if (scripted.kind == TLookupAnswer::Kind::Cancel) return {};
    if (scripted.kind == TLookupAnswer::Kind::Value) return scripted.value;
    TChoice choice = scripted.kind == TLookupAnswer::Kind::Codes
                         ? ChooseByCodes(list, scripted.codes)
                         : ChooseByPositions(list, scripted.positions);
    request.note = choice.note;
    if (choice.rows.empty()) {
        if (request.note.empty()) request.note = "the scripted choice names no row";
        return {};
    }
    // A single choice that names several rows keeps the first and records that it did.
    if (!multiSelect && choice.rows.size() > 1) {
        choice.rows.resize(1);
        request.note = "a single choice: only the first row is taken";
    }
    return RowsToVariant(choice.rows);
}

// The user's phrase (or everybody's) of that code; "" with a note when there is none.
Variant Phrase(THostServices& services, const std::string& user, const std::string& code,
               std::string& note) {
    // "PH001 = '*'" is false for the user's own row, so it sorts first and rows[0] prefers the
    // user's phrase over everybody's.
    const auto rows = services.Database().Query(
        "SELECT PH003 FROM KVTPH WHERE PH002 = ?2 AND PH001 IN (?1, '*') ORDER BY PH001 = '*'",
        {user, Trim(code)});
    if (!rows.empty()) return rows[0][0];
    note = "the phrase \"" + code + "\" is not in the user's list";
    return Variant("");
}

std::string Today() {
    int year = 0, month = 0, day = 0;
    DecodeDate(Date(), year, month, day);
    // Zero-padded year, month and day give the eight-digit yyyymmdd form that IsYmdDay checks for.
    return Format("%.4d%.2d%.2d", {year, month, day});
}

// What the date quick entry answers for a choice, scripted or the user's; start is the day the
// caller handed it (the window opens on today when that is no valid day).
Variant DayAnswer(const TDateAnswer& answer, const std::string& start) {
    switch (answer.kind) {
        case TDateAnswer::Kind::Date:
            // A scripted day is returned without checking it is a valid day.
            return Variant(answer.ymd);
        case TDateAnswer::Kind::Start:
            return Variant(IsYmdDay(start) ? start : Today());
        case TDateAnswer::Kind::Cancel:
            break;
    }
    return Variant("");
}

// The request's flag for Republic-of-China years; anything that is no Boolean counts as off.
bool RocYears(const Variant& flag) {
    // An empty or null flag, or one AsBoolean rejects, counts as off.
    if (flag.IsEmpty() || flag.IsNull()) return false;
    try {
        return flag.AsBoolean();
    } catch (const Exception&) {
        return false;
    }
}

// The phrases the user may choose from: the user's own and everybody's (user "*"), the user's
// taking the place of everybody's of the same code; by code.
std::vector<TDbRow> PhraseList(THostServices& services, const std::string& user) {
    // Within each code the user's row sorts first, so keeping the first row per code drops
    // everybody's phrase of the same code.
    const auto rows = services.Database().Query(
        "SELECT PH002, PH003 FROM KVTPH WHERE PH001 IN (?1, '*') ORDER BY PH002, PH001 = '*'",
        {user});
    std::vector<TDbRow> phrases;
    for (const TDbRow& row : rows)
        if (phrases.empty() || VarToStr(phrases.back()[0]) != VarToStr(row[0]))
            phrases.push_back(row);
    return phrases;
}

// What the phrase window answers for a choice, scripted or the user's.
Variant PhraseAnswer(const TPhraseAnswer& answer, THostServices& services, const std::string& user,
                     std::string& note) {
    switch (answer.kind) {
        case TPhraseAnswer::Kind::Text:
            return Variant(answer.text);
        case TPhraseAnswer::Kind::Code:
            return Phrase(services, user, answer.text, note);
        case TPhraseAnswer::Kind::Cancel:
            break;
    }
    return Variant("");
}

// Whether a request with no scripted answer of its own shows its window to the user: only on
// an interactive host, and only when its window's script is used up.
bool AsksUser(const THostServices& services, std::size_t pending) {
    // A non-interactive host never shows a dialog. An interactive host still won't while answers
    // of this kind are queued.
    return services.Interactive() && pending == 0;
}

int ColumnCount(const std::vector<TDbRow>& list) {
    std::size_t columns = 0;
    for (const TDbRow& row : list)
        columns = std::max(columns, row.size());
    return static_cast<int>(columns);
}

}  // namespace

// The registered lambdas capture this, so the methods work only while this object lives.
THostLookupWindow::THostLookupWindow(std::shared_ptr<THostServices> services)
    : services_(std::move(services)) {
    RegisterMethod(
        "F2GetData", [this](std::vector<Variant>& args) { return F2GetData(args[0]); }, 1, 1);
    RegisterMethod(
        "ShowInputDay", [this](std::vector<Variant>& args) { return ShowInputDay(args[0]); }, 1, 1);
    RegisterMethod(
        "GetPhrase",
        [this](std::vector<Variant>& args) { return GetPhrase(args[0], args[1], args[2]); }, 1, 3);
}

Variant THostLookupWindow::F2GetData(const Variant& request) {
    // The answer starts unassigned, which is what F2GetData returns when nothing is chosen.
    THostRequest record{"F2GetData", request, {}, false, {}};
    try {
        // The size comes from the bounds, so any low bound is accepted.
        if (!request.IsArray() || request.DimCount() != 1 ||
            request.HighBound(1) - request.LowBound(1) + 1 != kRequestSize)
            throw EOleException("F2GetData: the request must be an array of 19 elements");
        const std::string table = Trim(ArgText(request[request.LowBound(1)], "table"));
        const std::string kind = Trim(ArgText(request[request.LowBound(1) + 1], "kind"));
        services_->CheckDatabaseName(ArgText(request[request.LowBound(1) + 6], "database"));
        const TTableQuery* query = FindLookupList(table, kind);
        if (!query)
            throw EOleException("F2GetData: no lookup list \"" + kind + "\" of table \"" + table +
                                "\"");
        auto params = ParamTexts(request[request.LowBound(1) + 2], "F2GetData parameters");
        // Extra parameters are dropped and missing ones default-constructed, to match the query's
        // count.
        params.resize(static_cast<std::size_t>(query->paramCount));
        // A flag AsBoolean can't read throws here and is recorded like any other refusal.
        const bool multiSelect = request[request.LowBound(1) + 3].AsBoolean();
        const std::string user = ArgText(request[request.LowBound(1) + 18], "user");
        const auto list = services_->Database().Query(
            query->sql, params, {{":company", services_->Options().companyId}, {":user", user}}, 0,
            query->reads);
        // When the queued lookup answer is for another table, nothing is taken. The branch below
        // either shows the dialog or names the table that answer is meant for.
        auto scripted = services_->Script().TakeLookup(table);
        if (scripted) {
            record.scripted = true;
            record.answer = Answer(*scripted, list, multiSelect, record);
        } else if (AsksUser(*services_, services_->Script().PendingLookups())) {
            const bool english = services_->English();
            const std::string start = ArgText(request[request.LowBound(1) + 4], "start text");
            const THostDialogTexts& texts = HostDialogTexts(english);
            TLookupDialogSetup setup;
            setup.caption = texts.lookupCaption;
            setup.captions = LookupColumnCaptions(table, kind, ColumnCount(list), english);
            setup.multiSelect = multiSelect;
            setup.startText = start;
            const TLookupAnswer chosen = ShowLookupDialog(list, std::move(setup), texts);
            record.answer = Answer(chosen, list, multiSelect, record);
            // The cancel note replaces any note Answer left.
            if (chosen.kind == TLookupAnswer::Kind::Cancel) record.note = "cancelled by the user";
        } else if (const TLookupAnswer* next = services_->Script().PeekLookup()) {
            record.note = "the next scripted answer is meant for table " + next->table;
        } else {
            record.note = "no scripted answer: cancelled";
        }
    } catch (const Exception& error) {
        record.note = error.what();
        services_->Record(record);
        throw;
    }
    services_->Record(record);
    return record.answer;
}

Variant THostLookupWindow::ShowInputDay(const Variant& request) {
    // The day and phrase methods answer "" by default, where F2GetData answers unassigned.
    THostRequest record{"ShowInputDay", request, Variant(""), false, {}};
    try {
        if (!request.IsArray() || request.DimCount() != 1)
            throw EOleException("ShowInputDay: the request must be [ROC flag, yyyymmdd, database]");
        // Only a one-dimensional array is required; ElementOrEmpty covers elements it lacks.
        services_->CheckDatabaseName(ArgText(ElementOrEmpty(request, 2), "database"));
        const std::string start = Trim(ArgText(ElementOrEmpty(request, 1), "start day"));
        if (auto scripted = services_->Script().TakeDate()) {
            record.scripted = true;
            record.answer = DayAnswer(*scripted, start);
        } else if (AsksUser(*services_, services_->Script().PendingDates())) {
            // The dialog opens on the given day or, when that is no valid day, on today.
            const TDateAnswer chosen = ShowDayDialog(IsYmdDay(start) ? start : Today(),
                                                     RocYears(ElementOrEmpty(request, 0)),
                                                     HostDialogTexts(services_->English()));
            record.answer = DayAnswer(chosen, start);
            if (chosen.kind == TDateAnswer::Kind::Cancel) record.note = "cancelled by the user";
        } else {
            record.note = "no scripted answer: cancelled";
        }
    } catch (const Exception& error) {
        record.note = error.what();
        services_->Record(record);
        throw;
    }
    services_->Record(record);
    return record.answer;
}

Variant THostLookupWindow::GetPhrase(const Variant& user, const Variant& database,
                                     const Variant& window) {
    // The three arguments are packed into one array so the record holds them like the other
    // requests.
    THostRequest record{"GetPhrase", VarArrayOf({user, database, window}), Variant(""), false, {}};
    try {
        services_->CheckDatabaseName(ArgText(database, "database"));
        const std::string userId = Trim(ArgText(user, "user"));
        if (auto scripted = services_->Script().TakePhrase()) {
            record.scripted = true;
            record.answer = PhraseAnswer(*scripted, *services_, userId, record.note);
        } else if (AsksUser(*services_, services_->Script().PendingPhrases())) {
            // The phrase list is read only when the dialog is shown.
            const TPhraseAnswer chosen = ShowPhraseDialog(PhraseList(*services_, userId),
                                                          HostDialogTexts(services_->English()));
            record.answer = PhraseAnswer(chosen, *services_, userId, record.note);
            if (chosen.kind == TPhraseAnswer::Kind::Cancel) record.note = "cancelled by the user";
        } else {
            record.note = "no scripted answer: cancelled";
        }
    } catch (const Exception& error) {
        record.note = error.what();
        services_->Record(record);
        throw;
    }
    services_->Record(record);
    return record.answer;
}

}  // namespace kv
