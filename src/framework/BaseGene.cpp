/*
 * Builds up and tears down the generic condition form and keeps its window in step with the host.
 * The constructor creates the owned server connection and object broker. FormCreate resets the
 * framework state, hooks the client data sets and makes DateRuleList, and FormShow sets the
 * caption, selects the first option page and fills the scheme list. FormDestroy releases the
 * host's automation objects and closes the connection; the destructor frees the same lists again,
 * which is harmless because both leave null pointers behind. WndProc turns F2 lookup messages into
 * LookupKey calls only for controls the form owns, tracks the focused control and repaints the
 * host window after moves.
 */
#include "src/framework/BaseGene.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/net/ObjectBroker.h"
#include "platform/net/SocketConnection.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/wwClient.h"
#include "src/framework/BaseGeneSchemes.h"
#include "src/framework/BaseGeneStrings.h"
#include "src/runtime/CodeConverter.h"

namespace kv {

namespace {

// The short-date separator of the user's locale: the first punctuation character of its date
// format ("%m/%d/%y" gives "/"); "/" when the locale has none (or is "C").
char LocaleDateSeparator() {
    // The empty locale name takes LC_TIME from the environment; when no locale can be made, '/' is
    // answered.
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) return '/';
    // The format is copied into a string before freelocale, since the text nl_langinfo_l answers
    // belongs to the locale being freed.
    const std::string format = nl_langinfo_l(D_FMT, locale);
    freelocale(locale);
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%') {
            ++i;  // the conversion letter
            continue;
        }
        const auto c = static_cast<unsigned char>(format[i]);
        // Only ASCII punctuation counts: "%d.%m.%Y" gives '.', while a format with no punctuation
        // falls through to '/'.
        if (c < 0x80 && std::ispunct(c) != 0) return format[i];
    }
    return '/';
}

}  // namespace

TfrmBaseGene::TfrmBaseGene(TComponent* owner, bool createNew)
    : TKvForm(owner, createNew),
      mainMidas_(std::make_unique<TSocketConnection>()),
      objBroker_(std::make_unique<TSimpleObjectBroker>()) {
    // The public raw pointers refer to the owned objects and stay valid until the destructor
    // releases them.
    MainMidas = mainMidas_.get();
    ObjBroker = objBroker_.get();
}

// What FormDestroy frees goes here too, for a form whose OnDestroy handler was replaced.
TfrmBaseGene::~TfrmBaseGene() {
    // FreeLists nulls what it frees, and FormDestroy nulls DateRuleList, so running after
    // FormDestroy deletes nothing twice.
    FreeLists();
    delete DateRuleList;
}

void TfrmBaseGene::AfterConstruction() {
    inherited::AfterConstruction();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* button = dynamic_cast<TF2Button*>(Components(i))) button->SetFlat(true);
}

void TfrmBaseGene::FormCreate(TObject* Sender) {
    inherited::FormCreate(Sender);
    // Only under code page 950 does the date separator come from the locale.
    if (SysCodePage() == "950") FormatSettings.DateSeparator = LocaleDateSeparator();
    // 500000 ms keeps a hint on screen for more than eight minutes.
    Application().SetHintHidePause(500000);
    VersionText = kBaseGeneVersionText;
    CompanyId.clear();
    ProgramCode.clear();
    ProgramName.clear();
    RequiredFieldList.clear();
    DateFieldList.clear();
    YearMonthFieldList.clear();
    // The date and required-field handlers are bound here and read back through the published
    // properties.
    FOnDateFieldEnter = TNotifyEvent(this, &TfrmBaseGene::DateFieldEnter);
    FOnDateFieldExit = TNotifyEvent(this, &TfrmBaseGene::DateFieldExit);
    FOnRequiredExit = TNotifyEvent(this, &TfrmBaseGene::RequiredExit);
    ValidationFailed = false;
    SystemPageArranged = false;
    LastFocused = this;
    Silent = false;
    ShowResultMessage = true;
    HookDataSets();
    // Replaces a list left over from an earlier FormCreate.
    delete DateRuleList;
    DateRuleList = new TStringList();
    for (int i = 0; i < ComponentCount(); ++i)
        ClearImeName(*Components(i));
}

void TfrmBaseGene::FormShow(TObject* Sender) {
    inherited::FormShow(Sender);
    SetCaption(CaptionText());
    // The one-time conversion gave the title bar the system's script; a later show must too.
    if (FormConverted && SysCodePage() == "950" && KvConverter != nullptr) {
        std::string caption;
        KvConverter->GBToBig5(Caption(), caption);
        SetCaption(caption);
    }
    if (pgOption != nullptr && pgOption->PageCount() > 0) {
        // The page is selected by index and the change handler is then called directly, so page
        // 0's handling runs on every show.
        pgOption->SetActivePageIndex(0);
        pgOptionChange(pgOption);
    }
    ConvertOnce();
    CreateSchemeColumns();
    LoadSchemeList();
}

// The scheme list shows each scheme's name and day of creation; made again on every show.
void TfrmBaseGene::CreateSchemeColumns() {
    if (lstCondition == nullptr) return;
    TListColumns* columns = lstCondition->Columns();
    // The columns are cleared before they are added, so repeated shows keep exactly two.
    columns->Clear();
    TListColumn* name = columns->Add();
    name->SetCaption(LangText(*this, sProjectName));
    name->SetWidth(ColumnHeaderWidth);
    name->SetAlignment(taRightJustify);
    TListColumn* created = columns->Add();
    created->SetCaption(LangText(*this, sCreateTime));
    created->SetWidth(ColumnHeaderWidth);
    created->SetAlignment(taLeftJustify);
}

void TfrmBaseGene::FormClose(TObject*, TCloseAction& Action) {
    // Closing frees the form, so FormDestroy follows every close.
    Action = caFree;
}

void TfrmBaseGene::FormDestroy(TObject*) {
    FreeLists();
    // Assigning empty Variants releases the host's automation objects.
    LookupWindow = Variant();
    Validator = Variant();
    Counter = Variant();
    // The connection is closed only when LocalServer is false.
    if (!LocalServer) MainMidas->Close();
    AppServer = Variant();
    HostObject = Variant();
    delete DateRuleList;
    DateRuleList = nullptr;
}

void TfrmBaseGene::btnOkClick(TObject*) {}

void TfrmBaseGene::btnCancelClick(TObject*) {
    Close();
}

void TfrmBaseGene::FormResize(TObject*) {
    RepaintHostWindow();
}

void TfrmBaseGene::tsOption2Show(TObject*) {
    // The system page is laid out once, on its first show.
    if (SystemPageArranged) return;
    ArrangeControls();
    SystemPageArranged = true;
}

std::string TfrmBaseGene::CaptionText() const {
    // Example: Title "Sales" and CompanyCaption "Main" give "Sales[Main]".
    return Title + "[" + CompanyCaption + "]";
}

void TfrmBaseGene::SetTitle(const std::string& text) {
    Title = text;
    // Only outside a shared library is the sExeVer text appended.
    if (!IsLibrary()) Title += LangText(*this, sExeVer);
    SetCaption(CaptionText());
}

void TfrmBaseGene::ArrangeControls() {
    if (tsOption2 != nullptr) {
        tsOption2->SetFont(Font());
        tsOption2->Font()->SetSize(9);
    }
    // The form is never made smaller than 315x110 here, only enlarged.
    SetHeight(std::max(Height(), 110));
    SetWidth(std::max(Width(), 315));
    if (lblToday != nullptr) {
        lblToday->SetLeft(8);
        lblToday->SetTop(12);
        lblToday->SetAutoSize(true);
    }
    if (edPrintDate != nullptr) edPrintDate->SetBounds(60, 8, 85, edPrintDate->Height());
    // The date button places itself beside its edit only when its alignment is switched on.
    if (btnPrintDate != nullptr) {
        btnPrintDate->SetAutoAlign(false);
        btnPrintDate->SetAutoAlign(true);
    }
}

// The designed texts of the scheme list (display labels, text fields) show in the user's code
// page; what the user types goes back in the designed one.
void TfrmBaseGene::HookDataSets() {
    // Without a converter, fields keep their designed texts and get no handlers.
    if (KvConverter == nullptr) return;
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* dataSet = dynamic_cast<TwwClientDataSet*>(Components(i));
        if (dataSet == nullptr) continue;
        // Controls are disabled so bound controls do not refresh once per changed field.
        dataSet->DisableControls();
        for (int f = 0; f < dataSet->FieldCount(); ++f) {
            TField* field = dataSet->Fields(f);
            field->SetDisplayLabel(KvConverter->DesignToUI(field->DisplayLabel()));
            const TFieldType type = field->DataType();
            if (type != ftString && type != ftWideString && type != ftMemo) continue;
            // Every field's display label is converted, but only string, wide string and memo
            // fields get the converting handlers. A handler the form already set is kept.
            if (!field->OnGetText.Assigned())
                field->OnGetText = TFieldGetTextEvent(this, &TfrmBaseGene::DataSetFieldGetText);
            if (!field->OnSetText.Assigned())
                field->OnSetText = TFieldSetTextEvent(this, &TfrmBaseGene::DataSetFieldSetText);
        }
        dataSet->EnableControls();
    }
}

void TfrmBaseGene::DataSetFieldGetText(TField* Sender, std::string& Text, bool) {
    Text =
        KvConverter != nullptr ? KvConverter->DesignToUI(Sender->AsString()) : Sender->AsString();
}

void TfrmBaseGene::DataSetFieldSetText(TField* Sender, const std::string& Text) {
    Sender->SetAsString(KvConverter != nullptr ? KvConverter->UIToDesign(Variant(Text)).AsString()
                                               : Text);
}

void TfrmBaseGene::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_F2OPEN:
            // LParam carries a control's address. OwnedWinControl answers null for anything the
            // form does not own, and this message is not passed to the inherited handler.
            LookupKey(VK_F2, OwnedWinControl(message.LParam));
            return;
        case CM_FOCUSCHANGED:
            // The focus is recorded, then the message still goes to the inherited handler.
            LastFocused = ActiveControl();
            break;
        case WM_MOVE:
            // The move is processed first, so the host repaints after the form has moved.
            inherited::WndProc(message);
            RepaintHostWindow();
            return;
        default:
            break;
    }
    inherited::WndProc(message);
}

// The control a lookup request names, only when it is one of the components the form owns,
// directly or through another component (a selection panel owns its edits and list): the
// address travels in a message and is never followed before it was found among them.
TWinControl* TfrmBaseGene::OwnedWinControl(LPARAM address) const {
    // Depth-first search with an explicit stack of owners, starting at the form itself.
    std::vector<const TComponent*> owners{this};
    while (!owners.empty()) {
        const TComponent* owner = owners.back();
        owners.pop_back();
        for (int i = 0; i < owner->ComponentCount(); ++i) {
            TComponent* component = owner->Components(i);
            auto* control = dynamic_cast<TWinControl*>(component);
            // Addresses are compared as integers; a control is returned only after it was found
            // this way.
            if (control != nullptr && reinterpret_cast<LPARAM>(control) == address) return control;
            if (component->ComponentCount() > 0) owners.push_back(component);
        }
    }
    return nullptr;
}

void TfrmBaseGene::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // Forgets the focused control when it is destroyed, so LastFocused is not left pointing at it.
    if (operation == opRemove && component == LastFocused) LastFocused = nullptr;
}

void TfrmBaseGene::RepaintHostWindow() const {
    if (HostWindow == 0) return;
    // FindControl answers null for a handle that is not a control, and then nothing is repainted.
    if (TWinControl* window = FindControl(HostWindow)) window->Repaint();
}

void TfrmBaseGene::PostCloseRequest() {
    if (initialising_)
        closeRequested_ = true;
    else
        PostMessage(Handle(), WM_CLOSE, 0, 0);
}

void TfrmBaseGene::CreateLists() {
    // Freeing first makes a repeated call replace the lists rather than add to them.
    FreeLists();
    SysSettings = new TStringList();
    PageTurnControls = new TList();
    ColourList = new TStringList();
    DateHookList = new TStringList();
    RequiredHookList = new TStringList();
}

void TfrmBaseGene::FreeLists() {
    // Each pointer is nulled after its delete, so a second call deletes nothing.
    delete PageTurnControls;
    PageTurnControls = nullptr;
    delete SysSettings;
    SysSettings = nullptr;
    delete ColourList;
    ColourList = nullptr;
    delete DateHookList;
    DateHookList = nullptr;
    delete RequiredHookList;
    RequiredHookList = nullptr;
}

KV_PUBLISHED(TfrmBaseGene) {
    // These names are what the form description binds to; renaming a method, property or field
    // here needs the same name there.
    b.Property("OnDateFieldEnter", &T::GetOnDateFieldEnter);
    b.Property("OnDateFieldExit", &T::GetOnDateFieldExit);
    b.Property("OnRequiredExit", &T::GetOnRequiredExit);
    b.Property("WantLog", &T::GetWantLog, &T::SetWantLog);
    b.Method("FormCreate", &T::FormCreate);
    b.Method("FormClose", &T::FormClose);
    b.Method("FormDestroy", &T::FormDestroy);
    b.Method("FormKeyDown", &T::FormKeyDown);
    b.Method("FormKeyPress", &T::FormKeyPress);
    b.Method("FormShow", &T::FormShow);
    b.Method("btnOkClick", &T::btnOkClick);
    b.Method("btnCancelClick", &T::btnCancelClick);
    b.Method("FormResize", &T::FormResize);
    b.Method("pgOptionChange", &T::pgOptionChange);
    b.Method("pgOptionChanging", &T::pgOptionChanging);
    b.Method("tsOption2Show", &T::tsOption2Show);
    PublishSchemeHandlers(b);
    b.Field("pnlCondition", &T::pnlCondition);
    b.Field("lblCondition", &T::lblCondition);
    b.Field("ToolBar1", &T::ToolBar1);
    b.Field("btnInsert", &T::btnInsert);
    b.Field("btnOpen", &T::btnOpen);
    b.Field("btnDelete", &T::btnDelete);
    b.Field("ToolButton1", &T::ToolButton1);
    b.Field("lstCondition", &T::lstCondition);
    b.Field("Splitter1", &T::Splitter1);
    b.Field("pgOption", &T::pgOption);
    b.Field("tsOption1", &T::tsOption1);
    b.Field("tsOption2", &T::tsOption2);
    b.Field("lblToday", &T::lblToday);
    b.Field("edPrintDate", &T::edPrintDate);
    b.Field("btnPrintDate", &T::btnPrintDate);
    b.Field("Panel1", &T::Panel1);
    b.Field("btnOk", &T::btnOk);
    b.Field("btnCancel", &T::btnCancel);
    b.Field("muOperation", &T::muOperation);
    b.Field("mnList", &T::mnList);
    b.Field("ClientDataSet1", &T::ClientDataSet1);
    b.Field("ImageList1", &T::ImageList1);
    b.Field("ImageList2", &T::ImageList2);
}
KV_REGISTER_CLASS(TfrmBaseGene);

}  // namespace kv
