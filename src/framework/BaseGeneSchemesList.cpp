// TfrmBaseGene: the scheme list of the user for this program (filled from the server's
// provider through ClientDataSet1) and the panel's handlers: open, delete, rename in place,
// the view styles.
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/net/SocketConnection.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/EditBuffer.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/wwClient.h"
#include "src/framework/BaseGeneSchemes.h"
#include "src/framework/SchemeText.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// Used only when ClientDataSet1 has no index name of its own. The FindKey calls below pass the
// scheme name, the user and the program code as the key values, in that order.
constexpr const char* kSchemeIndex = "Index1";

// The view-style methods ToolButton1 cycles through (by its tag), each followed by "Execute".
constexpr const char* kViewMethods[] = {"ViewIcon", "ViewSmallIcon", "ViewList", "ViewReport"};

// The hourglass while the list talks to the server, the default cursor again in every case.
class THourGlass {
public:
    THourGlass() { Screen().SetCursor(crHourGlass); }
    ~THourGlass() { Screen().SetCursor(crDefault); }
    THourGlass(const THourGlass&) = delete;
    THourGlass& operator=(const THourGlass&) = delete;
};

// Items.BeginUpdate/EndUpdate around a change of the list, ended in every case.
class TItemsUpdate {
public:
    explicit TItemsUpdate(TListItems* items) : items_(items) { items_->BeginUpdate(); }
    ~TItemsUpdate() { items_->EndUpdate(); }
    TItemsUpdate(const TItemsUpdate&) = delete;
    TItemsUpdate& operator=(const TItemsUpdate&) = delete;

private:
    // Not owned. The list must outlive the guard, because the destructor calls EndUpdate on it.
    TListItems* items_;
};

// The creation day of a record in the runtime's short date form (empty when it is no day).
std::string CreationDay(const std::string& ymd) {
    // A zero from YmdToDate is taken as no day, so the creation column stays empty rather than
    // showing day zero.
    const TDateTime day = YmdToDate(Trim(ymd));
    return day == 0 ? std::string() : DateToStr(day);
}

}  // namespace

// Answers false and leaves the list untouched when there is no server, list or dataset. Otherwise
// it clears and refills the list from ClientDataSet1. A std::exception is raised again as
// Exception with the same text, after the view style is restored. The cursor and update guards are
// unwound after that.
bool TfrmBaseGene::LoadSchemeList() {
    if (VarIsBlank(AppServer) || lstCondition == nullptr || ClientDataSet1 == nullptr) return false;
    THourGlass hourGlass;
    TListItems* items = lstCondition->Items();
    TItemsUpdate update(items);
    const TViewStyle style = lstCondition->ViewStyle();
    // Rows are added in list style and the caller's style is put back on both the normal and the
    // failing path.
    lstCondition->SetViewStyle(vsList);
    try {
        items->Clear();
        Variant key = VarArrayOf({Variant(UserId), Variant(ProgramCode)});
        // The server is asked to load the table for this user and program before the dataset is
        // closed and reopened, so Open fetches after that call.
        OleCall(AppServer, "LoadTable", {VarRef(key)});
        // MainMidas is only a fallback; a remote server already set on the dataset is kept.
        if (ClientDataSet1->RemoteServer() == nullptr) ClientDataSet1->SetRemoteServer(MainMidas);
        ClientDataSet1->Close();
        if (ClientDataSet1->IndexName().empty()) ClientDataSet1->SetIndexName(kSchemeIndex);
        ClientDataSet1->Open();
        ClientDataSet1->First();
        TField* name = ClientDataSet1->FieldByName("NCONDITION");
        TField* created = ClientDataSet1->FieldByName("CREATE_DATE");
        // The loop runs RecordCount times with Next instead of testing for the end. Each row
        // becomes one item with image 0, the decoded name as caption and one sub-item holding the
        // creation day.
        const int count = ClientDataSet1->RecordCount();
        for (int i = 0; i < count; ++i) {
            TListItem* item = items->Add();
            item->SetImageIndex(0);
            item->SetCaption(SchemeTextFromServer(name->AsString()));
            item->SubItems()->Add(CreationDay(created->AsString()));
            ClientDataSet1->Next();
        }
    } catch (const std::exception& error) {
        lstCondition->SetViewStyle(style);
        throw Exception(error.what());
    }
    lstCondition->SetViewStyle(style);
    return true;
}

// Only the checks this focus move runs decide: a failure left from an earlier check must not
// stop the save.
void TfrmBaseGene::btnInsertClick(TObject*) {
    ValidationFailed = false;
    if (pnlCondition != nullptr && pnlCondition->CanFocus()) pnlCondition->SetFocus();
}

void TfrmBaseGene::btnOpenClick(TObject*) {
    if (lstCondition == nullptr || ClientDataSet1 == nullptr || !ClientDataSet1->Active()) return;
    const TListItem* selected = lstCondition->Selected();
    if (selected == nullptr) return;
    // The caption is turned back into the server's form for the key. When no row matches, the
    // handler does nothing.
    if (!ClientDataSet1->FindKey({Variant(SchemeTextToServer(selected->Caption())), Variant(UserId),
                                  Variant(ProgramCode)}))
        return;
    const std::string controls = ClientDataSet1->FieldByName("SCONDITION")->AsString();
    const std::string values =
        SchemeTextFromServer(ClientDataSet1->FieldByName("VCONDITION")->AsString());
    THourGlass hourGlass;
    // A scheme that cannot be applied is reported, but SchemeOpened still runs in either case, and
    // its answer is ignored.
    if (!ApplyScheme(controls, values)) ShowMessageId("R", "200235", {}, {});
    SchemeOpened();
}

void TfrmBaseGene::btnDeleteClick(TObject*) {
    if (lstCondition == nullptr) return;
    const TListItem* selected = lstCondition->Selected();
    if (selected == nullptr) return;
    const std::string name = selected->Caption();
    // Any answer other than Yes leaves the scheme in place.
    if (ShowDialog(LangText(*this, sDeleteProj) + name, mtConfirmation, {mbYes, mbNo}) != mrYes)
        return;
    Variant key =
        VarArrayOf({Variant(SchemeTextToServer(name)), Variant(UserId), Variant(ProgramCode)});
    // A non-empty answer is the server's error text. It is raised, so the list is reloaded only
    // after a successful delete.
    const std::string answer = VarToStr(OleCall(AppServer, "DeleteConTable", {VarRef(key)}));
    if (!answer.empty()) throw Exception(answer);
    LoadSchemeList();
}

// S carries the typed name in and the name to keep out. Each refusal shows its message and puts
// the old caption back into S. The checks run in order: blank, too long in code-page length, equal
// to another item's caption (exact compare), then unchanged. For example, retyping "A" as "A"
// skips the item itself in the duplicate check and returns at the unchanged test, with no server
// call.
void TfrmBaseGene::lstConditionEdited(TObject*, TListItem* Item, std::string& S) {
    if (Item == nullptr || lstCondition == nullptr) return;
    const std::string oldName = Item->Caption();
    const auto refuse = [&](const TLangString& reason) {
        ShowDialog(LangText(*this, reason), mtError, {mbOK});
        S = oldName;
    };
    if (Trim(S).empty()) return refuse(sProjNameEmpty);
    if (CodePageLength(S) > kMaxSchemeNameLength) return refuse(sProjNameError);
    const TListItems* items = lstCondition->Items();
    for (int i = 0; i < items->Count(); ++i)
        if (items->Item(i) != Item && items->Item(i)->Caption() == S) return refuse(sProjNameExist);
    if (S == oldName) return;
    const std::string oldKey = SchemeTextToServer(oldName);
    const std::string newKey = SchemeTextToServer(S);
    Variant from = VarArrayOf({Variant(oldKey), Variant(UserId), Variant(ProgramCode)});
    Variant to = VarArrayOf({Variant(newKey), Variant(UserId), Variant(ProgramCode)});
    const std::string answer =
        VarToStr(OleCall(AppServer, "ChangeConName", {VarRef(from), VarRef(to)}));
    // The old name is restored in the list before the server's error text is raised.
    if (!answer.empty()) {
        refuse(sFailedRename);
        throw Exception(answer);
    }
    // The cached row takes the new name too, so that opening it needs no reload.
    if (ClientDataSet1 != nullptr && ClientDataSet1->Active() &&
        ClientDataSet1->FindKey({Variant(oldKey), Variant(UserId), Variant(ProgramCode)})) {
        ClientDataSet1->Edit();
        ClientDataSet1->FieldByName("NCONDITION")->SetAsString(newKey);
        ClientDataSet1->Post();
    }
}

// Left empty, but still published by PublishSchemeHandlers.
void TfrmBaseGene::lstConditionKeyDown(TObject*, Word&, TShiftState) {}

// The style number is cast straight to TViewStyle. The menu item is found by its component name
// and is only ever checked here.
void TfrmBaseGene::SetSchemeViewStyle(int style, const char* menuItem) {
    if (lstCondition != nullptr) {
        TItemsUpdate update(lstCondition->Items());
        lstCondition->SetViewStyle(static_cast<TViewStyle>(style));
    }
    if (auto* item = FindComponentAs<TMenuItem>(menuItem)) item->SetChecked(true);
}

void TfrmBaseGene::ViewIconExecute(TObject*) {
    SetSchemeViewStyle(vsIcon, "N7");
}
void TfrmBaseGene::ViewSmallIconExecute(TObject*) {
    SetSchemeViewStyle(vsSmallIcon, "N8");
}
void TfrmBaseGene::ViewListExecute(TObject*) {
    SetSchemeViewStyle(vsList, "N9");
}
void TfrmBaseGene::ViewReportExecute(TObject*) {
    SetSchemeViewStyle(vsReport, "N10");
}

void TfrmBaseGene::ToolButton1Click(TObject* Sender) {
    if (ToolButton1 == nullptr) return;
    // The tag cycles 0, 1, 2, 3, 0, and the second modulo keeps a negative tag in range. For
    // example, a tag of -6 gives -5 % 4 = -1, then (-1 + 4) % 4 = 3.
    ToolButton1->SetTag(((ToolButton1->Tag() + 1) % 4 + 4) % 4);  // a negative tag too
    // A tag of 1 gives "ViewSmallIconExecute", which is looked up by name among the form's
    // published methods.
    const std::string method = std::string(kViewMethods[ToolButton1->Tag()]) + "Execute";
    const TMethod handler = MethodOf(this, method);
    const TNotifyEvent view(handler);
    view(Sender);  // nothing when the form publishes no such method
}

}  // namespace kv
