// PortalUser: TfrmPortalUser, the dialog that lists the portal's users (id and name) for the
// notification dialog to choose one from.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "src/jobs/KvDialogCF.h"

namespace kv {

class TBitBtn;
class TStringAlignGrid;

using TPortalUserPair = std::pair<std::string, std::string>;  // id, name

class TfrmPortalUser : public TfrmKvDialog {
    KV_CLASS(TfrmPortalUser, TfrmKvDialog)
public:
    explicit TfrmPortalUser(TComponent* owner, bool createNew = false);

    // ---- published handlers
    void FormCreate(TObject* Sender);
    // The chosen pair is the current row's [column 0, column 1].
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    // One row per pair below the header.
    void SetUsers(const std::vector<TPortalUserPair>& users);
    const TPortalUserPair& Chosen() const { return chosen_; }

    // ---- components of the form description
    TStringAlignGrid* grUser = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

private:
    TPortalUserPair chosen_;
};

// Shows the dialog (owned by owner) with users; true with the chosen pair when it ended with OK.
bool ChoosePortalUser(TComponent* owner, const std::vector<TPortalUserPair>& users,
                      TPortalUserPair& chosen);

}  // namespace kv
