/*
 * Drives one plug-in through its controller and writes what happens to the transcript. Open must
 * run first, as every later method uses controller_. CreateForm, Show, Finish and Close follow in
 * that order, and Close or the destructor frees the controller. ControllerNotify, installed as the
 * controller's OnNotify, appends each code to notifications_, which Close reports.
 */
#include "suite/kvhost/HostSession.h"

#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Controls.h"
#include "suite/kvhost/VariantJson.h"

namespace kv {

std::string NotificationName(std::int32_t code) {
    switch (code) {
        case kNotifyFormCreated:
            return "FormCreated";
        case kNotifyFormShow:
            return "FormShow";
        case kNotifyFormHide:
            return "FormHide";
        case kNotifyFormDestroyed:
            return "FormDestroyed";
        case kNotifyFormEvent320:
            return "FormEvent320";
        default:
            return "";
    }
}

THostSession::THostSession(THostSessionOptions options, TTranscript& transcript)
    : options_(std::move(options)), transcript_(transcript) {}

THostSession::~THostSession() {
    FreeController();
}

void THostSession::Open(const Variant& hostObject) {
    // The library stays loaded for the rest of the process: the classes and handlers it
    // registered with the platform live as long as the process does.
    library_ = LoadLibrary(options_.pluginPath);
    if (library_ == 0)
        throw EOSError("Cannot load the plug-in " + options_.pluginPath + ": " +
                       GetLastModuleError());
    auto* getController = GetProcAddressAs<TGetControllerFunc>(library_, "GetController");
    if (getController == nullptr)
        throw EOSError("The plug-in " + options_.pluginPath + " exports no GetController");
    controller_ = getController();
    if (controller_ == nullptr) throw EOSError("GetController answered no controller");
    controller_->HostObject = hostObject;
    // OnNotify is bound to this object, and the destructor frees the controller before the session
    // goes.
    controller_->OnNotify = TControllerNotifyEvent(this, &THostSession::ControllerNotify);
    transcript_.Write("open",
                      {{"plugin", options_.pluginPath}, {"controller", controller_->ClassName()}});
}

std::int32_t THostSession::CreateForm() {
    // Packed as one variant array: user, company, database, the application's window handle and 0.
    const Variant params =
        VarArrayOf({options_.user, options_.company, options_.database, Application().Handle(), 0});
    const std::int32_t result = controller_->CreateForm(params);
    transcript_.Write("createForm", {{"params", VariantToJson(params)}, {"result", result}});
    return result;
}

void THostSession::Show(const std::function<void()>& script) {
    TCustomForm* form = Form();
    if (form == nullptr) return;  // it closed itself during the initialisation
    // Modeless, the form is made visible and the script runs at once, with no modal loop to wait
    // for.
    if (options_.modeless) {
        controller_->SetFormVisible(1);
        script();
        return;
    }
    // Headless, the script is queued as the answer to this form's modal loop before ShowFormModal
    // runs it; windowed, the loop goes on until the user closes the form.
    if (!options_.windowed)
        Automation().AnswerModal(form->Name(), [&script](TCustomForm&) { script(); });
    Variant result;
    controller_->ShowFormModal(result);
    transcript_.Write("modalResult", {{"result", VariantToJson(result)}});
}

void THostSession::Finish() {
    Application().ProcessMessages();
    // A modeless form in a window stays until its user closes it.
    if (options_.windowed && options_.modeless)
        while (Form() != nullptr && Form()->Visible() && !Application().Terminated())
            Application().HandleMessage();
    // Whatever is still open after the messages ran is closed as a user would close it; an error
    // while closing is recorded, not raised.
    TCustomForm* form = Form();
    if (form == nullptr) return;
    transcript_.Write("closing", {{"form", form->Name()}});
    try {
        Automation().CloseForm(*form);
    } catch (const Exception& error) {
        transcript_.Write("error", {{"message", error.Message()}});
    }
    Application().ProcessMessages();
    // A form that refused to close is freed outright.
    if (Form() != nullptr) controller_->FreeForm();
}

void THostSession::Close() {
    // Close after Close, or without Open, does nothing.
    if (controller_ == nullptr) return;
    const bool freed = controller_->IsFormFreed();
    transcript_.Write("result", {{"resultCode", controller_->ResultCode},
                                 {"resultValue", VariantToJson(controller_->ResultValue)},
                                 {"formFreed", freed},
                                 {"notifications", notifications_}});
    FreeController();
}

TCustomForm* THostSession::Form() const {
    if (controller_ == nullptr || controller_->IsFormFreed()) return nullptr;
    // The handle is looked up afresh each time, and a control that is not a form answers null.
    return dynamic_cast<TCustomForm*>(FindControl(controller_->GetFormHandle()));
}

void THostSession::ControllerNotify(std::int32_t code, TDLLBaseController* controller) {
    notifications_.push_back(code);
    TJson fields{{"code", code}, {"name", NotificationName(code)}};
    // The destroyed notification also carries the results as they stand when the form goes.
    if (code == kNotifyFormDestroyed) {
        fields["formFreed"] = controller->IsFormFreed();
        fields["resultCode"] = controller->ResultCode;
        fields["resultValue"] = VariantToJson(controller->ResultValue);
    }
    transcript_.Write("notify", std::move(fields));
}

void THostSession::FreeController() {
    // controller_ is cleared before Free, so Form and Close called while it frees see no
    // controller, and the destructor after Close frees nothing twice.
    TDLLBaseController* controller = controller_;
    controller_ = nullptr;
    if (controller != nullptr) controller->Free();
}

}  // namespace kv
