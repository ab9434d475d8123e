/*
 * Fills a two-column grid with user id and name pairs, records the current row's pair whenever the
 * dialog is asked to close, and ChoosePortalUser shows it modally, handing back that pair only
 * when it ends with OK.
 */
#include "src/jobs/PortalUser.h"

#include "platform/ui/Aligrid.h"
#include "platform/ui/Buttons.h"

namespace kv {

namespace {
constexpr const char* kPackage = "TfrmPortalUser";
}  // namespace

TfrmPortalUser::TfrmPortalUser(TComponent* owner, bool createNew)
    : TfrmKvDialog(owner, createNew) {}

void TfrmPortalUser::FormCreate(TObject* Sender) {
    TfrmKvDialog::FormCreate(Sender);
    // Without the grid the column setup is skipped; SetUsers and FormCloseQuery guard the same
    // way.
    if (grUser == nullptr) return;
    grUser->SetColWidths(0, 154);
    grUser->SetColWidths(1, 143);
    // The headers are language strings of the dialog's package ("Cells" + column + row).
    grUser->SetCells(0, 0, GetLangText(kPackage, "Cells00", false, "用户编号"));
    grUser->SetCells(1, 0, GetLangText(kPackage, "Cells10", false, "用户名称"));
}

void TfrmPortalUser::SetUsers(const std::vector<TPortalUserPair>& users) {
    if (grUser == nullptr) return;
    // The grid keeps at least two rows, the header plus one, so an empty list leaves one blank
    // data row.
    grUser->SetRowCount(
        static_cast<int>(users.size()) + 1 < 2 ? 2 : static_cast<int>(users.size()) + 1);
    for (std::size_t i = 0; i < users.size(); ++i) {
        grUser->SetCells(0, static_cast<int>(i) + 1, users[i].first);
        grUser->SetCells(1, static_cast<int>(i) + 1, users[i].second);
    }
}

void TfrmPortalUser::FormCloseQuery(TObject*, bool&) {
    if (grUser == nullptr) return;
    // This runs on every close attempt, OK or cancel; ChoosePortalUser reads the pair only after
    // OK.
    chosen_ = {grUser->Cells(0, grUser->Row()), grUser->Cells(1, grUser->Row())};
}

bool ChoosePortalUser(TComponent* owner, const std::vector<TPortalUserPair>& users,
                      TPortalUserPair& chosen) {
    auto* dialog = NewObject<TfrmPortalUser>(owner);
    bool ok = false;
    try {
        dialog->SetUsers(users);
        ok = dialog->ShowModal() == mrOk;
        if (ok) chosen = dialog->Chosen();
    } catch (...) {
        dialog->Free();
        throw;
    }
    dialog->Free();
    return ok;
}

KV_PUBLISHED(TfrmPortalUser) {
    b.Method("FormCreate", &T::FormCreate);
    b.Method("FormCloseQuery", &T::FormCloseQuery);
    b.Field("grUser", &T::grUser);
    b.Field("BitBtn1", &T::BitBtn1);
    b.Field("BitBtn2", &T::BitBtn2);
}
KV_REGISTER_CLASS(TfrmPortalUser);

}  // namespace kv
