/*
 * Runs a plug-in once inside a host shell, headless under a script or in a desktop window.
 * RunHostShell opens the transcript, merges the script's settings into the options, installs a
 * widgetset and calls RunSession. RunSession prepares the configuration folder, creates the host
 * services and registers the report counter and queue manager classes; every call to them passes
 * through a recording dispatch into the transcript. The session then opens, shows and closes the
 * form while the script's steps run. TRegistrations removes every handler that captures the
 * transcript before that transcript is gone.
 */
#include "suite/kvhost/HostShell.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <utility>

#include "platform/core/ComObj.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Modules.h"
#include "platform/core/SysUtils.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Widgetset.h"
#include "platform/ui/WidgetsetLoader.h"
#include "src/runtime/LangInstall.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/HostServices.h"
#include "suite/kvhost/HostEnvironment.h"
#include "suite/kvhost/RecordingDispatch.h"
#include "suite/kvhost/ScriptKeys.h"
#include "suite/kvhost/ShellScript.h"
#include "suite/kvhost/UpdateShare.h"
#include "suite/queue/QueueClient.h"
#include "suite/queuemanager/QueueManager.h"

namespace kv {

namespace {

// Host requests are recorded under these event names; any other service is recorded as
// hostRequest.
std::string RequestEvent(const std::string& service) {
    if (service == "F2GetData") return "lookup";
    if (service == "ShowInputDay") return "date";
    if (service == "GetPhrase") return "phrase";
    if (service == "CallHelp") return "help";
    return "hostRequest";
}

void WriteRequest(TTranscript& transcript, const THostRequest& request) {
    TJson fields{{"service", request.service},
                 {"request", VariantToJson(request.request)},
                 {"answer", VariantToJson(request.answer)},
                 {"scripted", request.scripted}};
    if (!request.note.empty()) fields["note"] = request.note;
    transcript.Write(RequestEvent(request.service), std::move(fields));
}

void WriteBox(TTranscript& transcript, const TBoxRecord& box) {
    TJson buttons = TJson::array();
    // Walks the button enum from mbYes to mbHelp, so the buttons are listed in enum order.
    for (int b = mbYes; b <= mbHelp; ++b)
        if (box.Buttons.Contains(static_cast<TMsgDlgBtn>(b)))
            buttons.push_back(MsgDlgButtonName(static_cast<TMsgDlgBtn>(b)));
    transcript.Write(
        "box", {{"caption", box.Caption},
                {"text", box.Text},
                {"kind", GetEnumName(KvTypeInfo(static_cast<TMsgDlgType*>(nullptr)), box.Type)},
                {"buttons", std::move(buttons)},
                {"answer", ModalResultName(box.Answer)},
                {"scripted", box.Scripted}});
}

TJson ArgsToJson(const std::vector<Variant>& args) {
    TJson list = TJson::array();
    for (const Variant& arg : args)
        list.push_back(VariantToJson(arg));
    return list;
}

void WriteServerCall(TTranscript& transcript, const TCallRecord& call,
                     const char* event = "appserver") {
    TJson fields{{"call", call.member}, {"args", ArgsToJson(call.args)}};
    bool changed = false;
    // "out" is written only when some argument differs after the call, comparing pairs up to the
    // shorter list: args [1, "a"] with argsOut [1, "b"] add it.
    for (std::size_t i = 0; i < call.args.size() && i < call.argsOut.size(); ++i)
        changed = changed || !VarSameValue(call.args[i], call.argsOut[i]);
    if (changed) fields["out"] = ArgsToJson(call.argsOut);
    if (call.failed) {
        fields["error"] = call.error;
    } else {
        fields["answer"] = VariantToJson(call.result);
    }
    transcript.Write(event, std::move(fields));
}

// What the plug-in would have opened or started (a document, an address, the report
// designer): recorded in place of a window the scripted run cannot use.
bool WriteLaunch(TTranscript& transcript, const TLaunchRequest& request) {
    TJson fields{{"kind", request.kind == TLaunchKind::Open ? "open" : "start"},
                 {"target", request.target}};
    if (request.kind == TLaunchKind::Start) fields["arguments"] = request.arguments;
    transcript.Write("launch", std::move(fields));
    return true;
}

// The script's settings for what the command line left open.
void TakeScriptSettings(const TJson& script, THostShellOptions& options) {
    // Only an empty option is filled: the command line wins, then a string in the script, then the
    // fallback, so a run with neither uses user 796.
    const auto take = [&](std::string& value, const char* key, const char* fallback) {
        if (!value.empty()) return;
        value = script.is_object() && script.contains(key) && script[key].is_string()
                    ? script[key].get<std::string>()
                    : fallback;
    };
    take(options.session.user, "user", "796");
    take(options.session.company, "company", "DAZudo60");
    take(options.session.database, "database", "DAZudo60");
    // modeless is taken from the script only when the command line did not give it and the script
    // holds a boolean.
    if (!options.modelessGiven && script.is_object() && script.contains("modeless") &&
        script["modeless"].is_boolean())
        options.session.modeless = script["modeless"].get<bool>();
    // withoutClasses must be a list of strings; its names are added to any the options already
    // hold.
    if (script.is_object() && script.contains("withoutClasses")) {
        const TJson& classes = script["withoutClasses"];
        if (!classes.is_array())
            throw EConvertError("script: \"withoutClasses\" is a list of class names");
        for (const TJson& name : classes) {
            if (!name.is_string())
                throw EConvertError("script: \"withoutClasses\" is a list of class names");
            options.withoutClasses.push_back(name.get<std::string>());
        }
    }
}

// The report designer the queue manager starts: the one beside the host shell, else by name.
std::string DesignerProgram() {
    // GetModuleFileName(0) names the running program, so the designer is looked for in its folder
    // first.
    const std::string beside = ExtractFilePath(GetModuleFileName(0)) + kDesignerProgram;
    return FileExists(beside) ? beside : kDesignerProgram;
}

bool Without(const THostShellOptions& options, const char* progId) {
    // Class names compare without regard to case.
    for (const std::string& name : options.withoutClasses)
        if (SameText(name, progId)) return true;
    return false;
}

// The classes this run registered, removed again when it ends (their handlers refer to the
// transcript of the run).
class TRegistrations {
public:
    // Runs at the end of RunSession after the session and script runner, which were declared
    // later; every handler reset here captures the transcript by reference.
    ~TRegistrations() {
        UnregisterOleClass(kReportCounterProgId);
        UnregisterOleClass(kQueueManagerProgId);
        SetLaunchHandler(nullptr);
        UnregisterHostManagerClass();
        Automation().OnBoxRecorded = nullptr;
        if (services) services->SetRequestListener(nullptr);
    }
    std::shared_ptr<THostServices> services;
};

// The user's new messages about finished jobs (NotifyDelivery.h), shown once at start-up,
// read through the server the client configuration names.
void PrintNewMessages(const std::string& user, TTranscript& transcript) {
    // Any failure to reach the server is recorded and the run goes on.
    try {
        TQueueClient server(user, "");
        const std::vector<TInboxMessage> messages = server.Inbox();
        for (const TInboxMessage& message : messages) {
            std::cout << "kvhost: 新消息 " << message.text << std::endl;
            transcript.Write("message", {{"job", message.job}, {"text", message.text}});
        }
        // The inbox is cleared with the id of the last message shown.
        if (!messages.empty()) server.ClearInbox(messages.back().id);
    } catch (const std::exception& error) {
        transcript.Write("message", {{"error", error.what()}});
    }
}

int RunSession(THostShellOptions& options, const TJson& steps, TTranscript& transcript) {
    const THostEnvironment env = PrepareHostEnvironment(
        options.configDir.empty() ? DefaultHostConfigDir() : options.configDir);
    // The plug-in's folder supplies both the server modules to publish and the MultiLanguage
    // packages.
    PublishServerModules(env, ExtractFilePath(options.session.pluginPath));
    // Language: the packages shipped beside the plug-in go where its forms look for them, and
    // the host's messages speak the user's language.
    InstallLanguagePackages(ExtractFilePath(options.session.pluginPath) + "MultiLanguage",
                            env.configDir);
    // Declared before the services are set up, so its destructor undoes the registrations on every
    // way out of this function, raised errors included.
    TRegistrations registrations;
    THostOptions hostOptions;
    hostOptions.databasePath = env.databasePath;
    hostOptions.codePage = HostCodePageOf(env.configDir + "VelmarC.ini");
    hostOptions.companyId = options.session.company;
    hostOptions.databaseName = options.session.database;
    registrations.services = THostServices::Create(hostOptions);
    auto services = registrations.services;
    RecordShareFileList(ShareFiles(env), services->Database());
    // In a window without a script the host's lookup, date and phrase windows ask the user.
    services->SetInteractive(options.session.windowed && options.scriptFile.empty());
    services->SetRequestListener(
        [&transcript](const THostRequest& request) { WriteRequest(transcript, request); });
    RegisterHostManagerClass(services);
    // Each object the plug-in creates gets its own report counter on the company database, wrapped
    // so every call is written as an appserver event.
    RegisterOleClass(kReportCounterProgId, [&transcript, path = env.databasePath] {
        auto server = std::make_shared<TdmReportCounter>(TAppServerOptions{path, false, nullptr});
        return std::make_shared<TRecordingDispatch>(
            server, [&transcript](const TCallRecord& call) { WriteServerCall(transcript, call); });
    });
    // A class named in withoutClasses stays unregistered.
    if (!Without(options, kQueueManagerProgId))
        RegisterOleClass(kQueueManagerProgId, [&transcript, path = env.databasePath] {
            return std::make_shared<TRecordingDispatch>(
                std::make_shared<TQueueManager>(TQueueManagerOptions{path, DesignerProgram()}),
                [&transcript](const TCallRecord& call) {
                    WriteServerCall(transcript, call, "queueManager");
                });
        });
    // With a script, launches are recorded through WriteLaunch; without one, no handler is set
    // here.
    if (!options.scriptFile.empty())
        SetLaunchHandler([&transcript](const TLaunchRequest& request) {
            return WriteLaunch(transcript, request);
        });
    Automation().OnBoxRecorded = [&transcript](const TBoxRecord& box) {
        WriteBox(transcript, box);
    };
    transcript.Write("start", {{"plugin", options.session.pluginPath},
                               {"config", env.configDir},
                               {"database", env.databasePath},
                               {"user", options.session.user},
                               {"company", options.session.company},
                               {"modeless", options.session.modeless}});
    // New messages are read after the start record, so they follow it in the transcript.
    PrintNewMessages(options.session.user, transcript);

    THostSession session(options.session, transcript);
    TScriptRunner runner(session, &services->Script(), transcript);
    session.Open(services->CreateHostObject());
    // A nonzero CreateForm result skips showing and the script, but Finish and Close still run and
    // record the results.
    if (session.CreateForm() == 0) session.Show([&] { runner.Run(steps); });
    session.Finish();
    session.Close();
    // Answers the script prepared but nothing asked for are reported, then Automation and the
    // script store are emptied for a later run.
    if (Automation().PendingAnswers() > 0 || services->Script().PendingLookups() > 0 ||
        services->Script().PendingDates() > 0)
        transcript.Write("unusedAnswers", {{"boxesAndForms", Automation().PendingAnswers()},
                                           {"lookups", services->Script().PendingLookups()},
                                           {"dates", services->Script().PendingDates()}});
    Automation().Reset();
    services->Script().Clear();
    // The exit code depends only on whether a script step failed.
    return runner.Failed() ? kExitScriptFailed : kExitOk;
}

}  // namespace

std::string ChosenWidgetset(const THostShellOptions& options) {
    // An explicit widgetset wins and a script always runs headless; otherwise a desktop is used
    // when DISPLAY or WAYLAND_DISPLAY is non-empty.
    if (!options.widgetset.empty()) return options.widgetset;
    if (!options.scriptFile.empty()) return "nogui";
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool display = (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
    return display ? "qt" : "nogui";
}

namespace {

// Installs the chosen widgetset for the run; the headless one stays when the desktop one was
// only chosen (not asked for) and cannot start.
// Answers the widgetset it replaced (null when it kept the headless one), to be put back when
// the run is over, while the desktop's windows can still go in order.
std::unique_ptr<TWidgetset> InstallWidgetset(THostShellOptions& options, std::ostream& summary) {
    const std::string name = ChosenWidgetset(options);
    if (name == "nogui") return nullptr;
    // KV_READY_FILE is set only when a desktop widgetset is to be loaded.
    if (!options.readyFile.empty()) ::setenv("KV_READY_FILE", options.readyFile.c_str(), 1);
    try {
        auto previous = SetWidgetset(LoadWidgetset(name));
        // windowed is set only once the desktop widgetset has loaded.
        options.session.windowed = true;
        return previous;
    } catch (const Exception& error) {
        // A widgetset the user named must start, so its error is raised; a chosen one falls back
        // to headless with a note in the summary.
        if (!options.widgetset.empty()) throw;
        summary << "kvhost: " << error.Message() << "; running headless\n";
        return nullptr;
    }
}

}  // namespace

int RunHostShell(THostShellOptions options, std::ostream& summary) {
    std::unique_ptr<TTranscript> transcript;
    try {
        // Without a transcript nothing can be recorded, so the run ends at once with kExitUnusable
        // and only the summary says why.
        transcript = std::make_unique<TTranscript>(options.transcriptFile);
    } catch (const Exception& error) {
        summary << "kvhost: " << error.Message() << '\n';
        return kExitUnusable;
    }
    // code stays kExitUnusable when anything below raises; the error goes to both the transcript
    // and the summary.
    int code = kExitUnusable;
    try {
        const TJson script =
            options.scriptFile.empty() ? TJson::array() : LoadShellScript(options.scriptFile);
        TakeScriptSettings(script, options);
        std::unique_ptr<TWidgetset> previous = InstallWidgetset(options, summary);
        code = RunSession(options, ShellScriptSteps(script), *transcript);
        // The replaced widgetset is put back only after RunSession has returned and its session
        // and windows are gone.
        if (previous) SetWidgetset(std::move(previous));
    } catch (const std::exception& error) {
        transcript->Write("error", {{"message", error.what()}});
        summary << "kvhost: " << error.what() << '\n';
    }
    // The summary is written whether the run succeeded or not.
    if (options.summary) WriteSummary(*transcript, summary);
    return code;
}

}  // namespace kv
