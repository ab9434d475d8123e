/*
 * Validates JSON automation scripts and replays them against a hosted plug-in session. A script is
 * a list of steps, or an object with a "steps" list. Each step names an action in "do", and a
 * fixed table gives the fields that action needs. LoadShellScript parses and checks a file before
 * anything runs. TScriptRunner then takes each step in order: it writes the step to the
 * transcript, sends it to the control, menu, answer or host handler, and processes queued
 * messages. The first failure stops the run. Modal steps register callbacks that run later inside
 * the form's modal loop and call back into Run, so they share its step counter and failure flag.
 */
#include "suite/kvhost/ShellScript.h"

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Automation.h"
#include "suite/hostsvc/HostServices.h"
#include "suite/kvhost/ScriptKeys.h"

namespace kv {

namespace {

// The fields each action needs; "a|b" means one of them.
const std::map<std::string, std::vector<std::string>>& Actions() {
    // Built once on first use. Its keys are the only actions CheckSteps accepts, and each vector
    // entry is one required field. For example, "select" needs "control" plus either "item" or
    // "index".
    static const std::map<std::string, std::vector<std::string>> actions{
        {"type", {"control", "text"}},
        {"click", {"control"}},
        {"dblclick", {"control"}},
        {"focus", {"control"}},
        {"key", {"key"}},
        {"select", {"control", "item|index"}},
        {"page", {"control", "page"}},
        {"check", {"control", "checked"}},
        {"menu", {"item"}},
        {"close", {}},
        {"show", {}},
        {"hide", {}},
        {"form_info", {}},
        {"version", {}},
        {"free_form", {}},
        {"wait", {}},
        {"answer_box", {"button"}},
        {"answer_lookup", {"codes|positions|value|cancel"}},
        {"answer_date", {"date|start|cancel"}},
        {"answer_phrase", {"code|text|cancel"}},
        {"modal", {"form", "steps|result"}},
        {"command", {"command"}},
        {"typed_command", {"kind", "command"}},
    };
    return actions;
}

// Splits the alternatives at '|' and returns on the first name the step contains; a name without
// '|' is tested alone. "item|index" tries "item", then "index".
bool HasOneOf(const TJson& step, const std::string& alternatives) {
    std::stringstream names(alternatives);
    std::string name;
    while (std::getline(names, name, '|'))
        if (step.contains(name)) return true;
    return false;
}

// Checks only that the required fields are present, not their types, so a wrong type fails later
// when the step runs. Numbering restarts at 1 in each list, giving locations such as "script step
// 2 (modal) step 1". A modal step answered by "result" has no nested list to check.
void CheckSteps(const TJson& steps, const std::string& where) {
    if (!steps.is_array()) throw EConvertError(where + ": the steps are no list");
    int index = 0;
    for (const TJson& step : steps) {
        ++index;
        const std::string at = where + " step " + std::to_string(index);
        // The object and string tests come first so that the get<std::string> calls below cannot
        // meet a missing or non-string "do".
        if (!step.is_object() || !step.contains("do") || !step["do"].is_string())
            throw EConvertError(at + ": a step is an object with \"do\"");
        const auto action = Actions().find(step["do"].get<std::string>());
        if (action == Actions().end())
            throw EConvertError(at + ": unknown action \"" + step["do"].get<std::string>() + "\"");
        for (const std::string& field : action->second)
            if (!HasOneOf(step, field))
                throw EConvertError(at + " (" + action->first + "): \"" + field + "\" missing");
        if (action->first == "modal" && step.contains("steps"))
            CheckSteps(step["steps"], at + " (modal)");
    }
}

// A missing field fails in at. A string is returned as written and a number as its JSON text, so
// "key": 13 gives "13".
std::string Text(const TJson& step, const char* field) {
    const TJson& value = step.at(field);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return value.dump();
    throw EConvertError(std::string("\"") + field + "\" is no text");
}

// Only integral JSON numbers pass, so a value written as 3.0 is rejected.
int Integer(const TJson& step, const char* field) {
    const TJson& value = step.at(field);
    if (!value.is_number_integer())
        throw EConvertError(std::string("\"") + field + "\" is no integer");
    return value.get<int>();
}

// An absent, non-boolean or false field all read as false, so "start": "yes" does not count as
// set.
bool Flag(const TJson& step, const char* field) {
    return step.contains(field) && step[field].is_boolean() && step[field].get<bool>();
}

// The path is first tried as given and only then relative to the session's form, so a path that
// resolves both ways takes the first match.
TControl& FindControl(THostSession& session, const std::string& path) {
    if (TControl* control = Automation().TryFind(path)) return *control;
    if (TCustomForm* form = session.Form())
        if (TControl* control = Automation().TryFind(*form, path)) return *control;
    throw EAutomationError("No control \"" + path + "\" on the screen");
}

// A menu item by its path: from a form's name, or from the plug-in's form.
TMenuItem& FindMenuItem(THostSession& session, const std::string& path) {
    // The second try prefixes the form's name: with a form named Main, "File.Save" is looked up as
    // "Main.File.Save".
    if (TMenuItem* item = Automation().TryFindMenuItem(path)) return *item;
    if (TCustomForm* form = session.Form())
        if (TMenuItem* item = Automation().TryFindMenuItem(form->Name() + "." + path)) return *item;
    throw EAutomationError("No menu item \"" + path + "\" on the screen");
}

// Precedence is codes, then positions, then value, and otherwise cancel. A table is optional and
// is "" when absent. Codes that are not strings become their JSON text, so 7 becomes "7".
TLookupAnswer LookupAnswer(const TJson& step) {
    const std::string table = step.contains("table") ? Text(step, "table") : std::string();
    if (step.contains("codes")) {
        std::vector<std::string> codes;
        for (const TJson& code : step["codes"])
            codes.push_back(code.is_string() ? code.get<std::string>() : code.dump());
        return TLookupAnswer::ByCodes(std::move(codes), table);
    }
    if (step.contains("positions"))
        return TLookupAnswer::ByPositions(step["positions"].get<std::vector<int>>(), table);
    if (step.contains("value")) return TLookupAnswer::Typed(JsonToVariant(step["value"]), table);
    return TLookupAnswer::Cancel(table);
}

}  // namespace

// Returns the checked steps. Any other keys of a script object are not looked at here.
TJson ShellScriptSteps(const TJson& script) {
    if (script.is_array()) {
        CheckSteps(script, "script");
        return script;
    }
    if (!script.is_object() || !script.contains("steps"))
        throw EConvertError("script: an object with \"steps\", or a list of steps");
    CheckSteps(script["steps"], "script");
    return script["steps"];
}

// Parse errors and check errors are both rethrown as EConvertError prefixed with the file name.
// The whole document is returned, not just its steps, so the caller still gets the object's other
// keys.
TJson LoadShellScript(const std::string& fileName) {
    std::ifstream in(fileName);
    if (!in) throw EInOutError("Cannot read the script " + fileName);
    TJson script;
    try {
        script = TJson::parse(in);
    } catch (const TJson::exception& error) {
        throw EConvertError(fileName + ": " + error.what());
    }
    try {
        ShellScriptSteps(script);
    } catch (const EConvertError& error) {
        throw EConvertError(fileName + ": " + error.Message());
    }
    return script;
}

// ---------------------------------------------------------------------------------------------

TScriptRunner::TScriptRunner(THostSession& session, THostScript* answers, TTranscript& transcript)
    : session_(session), answers_(answers), transcript_(transcript) {}

// stepNumber_ is a member, so numbering continues through nested modal runs, and error lines refer
// to the same number as the step line. failed_ never resets: once set, this call and any later Run
// stop and return false.
bool TScriptRunner::Run(const TJson& steps) {
    for (const TJson& step : steps) {
        // Tested before every step, so the outer loop also stops after a nested modal Run has
        // failed.
        if (failed_) break;
        const int number = ++stepNumber_;
        TJson line{{"index", number}};
        for (const auto& [key, value] : step.items())
            line[key] = value;
        transcript_.Write("step", std::move(line));
        try {
            RunStep(step);
            // Runs only after a step succeeds, so events the step queued are handled before the
            // next step.
            Application().ProcessMessages();
        } catch (const std::exception& error) {
            failed_ = true;
            transcript_.Write("error", {{"step", number}, {"message", error.what()}});
        }
    }
    return !failed_;
}

// The routing depends on field presence and its order matters. "key" may come without a control
// and still goes to RunControlStep; whatever is left is handled by RunHostStep.
void TScriptRunner::RunStep(const TJson& step) {
    const std::string action = step["do"].get<std::string>();
    if (action.starts_with("answer_") || action == "modal") {
        RunAnswerStep(action, step);
    } else if (action == "menu") {
        Automation().ClickMenuItem(FindMenuItem(session_, Text(step, "item")));
    } else if (step.contains("control") || action == "key") {
        RunControlStep(action, step);
    } else {
        RunHostStep(action, step);
    }
}

void TScriptRunner::RunControlStep(const std::string& action, const TJson& step) {
    auto& a = Automation();
    if (action == "key") {
        // Key and shift names are translated by ScriptKey and ScriptShift. An absent shift gives
        // an empty state, and without a control the key is pressed through the overload that takes
        // no control.
        const Word key = ScriptKey(Text(step, "key"));
        const TShiftState shift =
            step.contains("shift") ? ScriptShift(Text(step, "shift")) : TShiftState();
        if (step.contains("control")) {
            a.PressKey(FindControl(session_, Text(step, "control")), key, shift);
        } else {
            a.PressKey(key, shift);
        }
        return;
    }
    // The control is looked up once for all remaining actions, so a missing control fails the step
    // before anything is done.
    TControl& control = FindControl(session_, Text(step, "control"));
    if (action == "type") {
        a.TypeText(control, Text(step, "text"));
    } else if (action == "click") {
        a.Click(control);
    } else if (action == "dblclick") {
        a.DblClick(control);
    } else if (action == "focus") {
        a.Focus(control);
    } else if (action == "check") {
        // "checked" must be a boolean, otherwise get<bool> throws and the step fails.
        a.Check(control, step["checked"].get<bool>());
    } else {  // select, page: by text or by index
        // A page step reads "page"; a select step prefers "item" over "index" when both are given.
        // An integer selects by position and anything else by text, so "index": "2" selects the
        // entry whose text is "2".
        const char* field = action == "page" ? "page" : (step.contains("item") ? "item" : "index");
        if (step[field].is_number_integer()) {
            a.SelectIndex(control, step[field].get<int>());
        } else {
            a.Select(control, Text(step, field));
        }
    }
}

// answer_box and modal go straight to Automation. The other answers are queued on answers_, which
// is null when the host has no windows, and then the step fails. For answer_box, "contains" is ""
// when absent.
void TScriptRunner::RunAnswerStep(const std::string& action, const TJson& step) {
    if (action == "answer_box") {
        Automation().AnswerBoxWithButton(Text(step, "button"),
                                         step.contains("contains") ? Text(step, "contains") : "");
        return;
    }
    if (action == "modal") {
        QueueModal(step);
        return;
    }
    if (answers_ == nullptr) throw EAutomationError("The host has no windows to answer");
    if (action == "answer_lookup") {
        answers_->AddLookup(LookupAnswer(step));
    } else if (action == "answer_date") {
        // "date" wins over "start", and a missing or false "start" falls through to Cancel.
        answers_->AddDate(step.contains("date") ? TDateAnswer::On(Text(step, "date"))
                          : Flag(step, "start") ? TDateAnswer::Start()
                                                : TDateAnswer::Cancel());
    } else {
        // "code" wins over "text", and with neither the phrase is cancelled.
        answers_->AddPhrase(step.contains("code")   ? TPhraseAnswer::ByCode(Text(step, "code"))
                            : step.contains("text") ? TPhraseAnswer::Typed(Text(step, "text"))
                                                    : TPhraseAnswer::Cancel());
    }
}

// A "result" answers the named modal form with a fixed modal result. Otherwise the nested steps
// are copied by value into the callback, because it runs after this call has returned. The
// callback also holds this, so the runner must outlive the modal form.
void TScriptRunner::QueueModal(const TJson& step) {
    const std::string form = Text(step, "form");
    if (step.contains("result")) {
        Automation().AnswerModal(form, ScriptModalResult(Text(step, "result")));
        return;
    }
    const TJson steps = step["steps"];
    // The nested steps run inside the form's modal loop; their failure is recorded there and
    // ends the whole run.
    Automation().AnswerModal(form, [this, steps](TCustomForm&) { Run(steps); });
}

// The controller is fetched for each step, and a null controller fails the step. Actions with no
// branch here, such as "wait", fall through and do nothing.
void TScriptRunner::RunHostStep(const std::string& action, const TJson& step) {
    TDLLBaseController* controller = session_.Controller();
    if (controller == nullptr) throw EAutomationError("No controller");
    if (action == "command" || action == "typed_command") {
        // The payload is converted from JSON with JsonToVariant. For typed_command, "kind" must be
        // an integer or the step fails before anything is sent.
        const Variant command = JsonToVariant(step["command"]);
        const bool typed = action == "typed_command";
        const std::int32_t result =
            typed ? controller->SendTypedCommand(Integer(step, "kind"), command)
                  : controller->SendCommand(command);
        transcript_.Write("command", {{"operation", typed ? "SendTypedCommand" : "SendCommand"},
                                      {"result", result}});
    } else if (action == "form_info") {
        Variant info;
        const std::int32_t result = controller->GetFormInfo(info);
        transcript_.Write("formInfo", {{"result", result}, {"info", VariantToJson(info)}});
    } else if (action == "version") {
        std::string text;
        controller->GetVersionText(text);
        transcript_.Write("version", {{"text", text}});
    } else if (action == "show" || action == "hide") {
        controller->SetFormVisible(action == "show" ? 1 : 0);
    } else if (action == "free_form") {
        controller->FreeForm();
    } else if (action == "close") {
        // A close goes through the session's form, not the controller, and fails once the form has
        // been freed.
        TCustomForm* form = session_.Form();
        if (form == nullptr) throw EAutomationError("The form is already gone");
        Automation().CloseForm(*form);
    }
    // "wait": the queued messages run after every step anyway.
}

}  // namespace kv
