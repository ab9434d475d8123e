// TfrmBaseOpt: the notification controls. chkNotify switches notification on (the current user
// alone until the recipient dialog was used); btnNotify reads the portal settings and opens
// the recipient dialog (KvNotify.h). The recipient text travels as environment entry 12.
#include <exception>
#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "src/jobs/BaseOpt.h"
#include "src/jobs/KvNotify.h"
#include "src/runtime/NotifyRecipients.h"

namespace kv {

namespace {

constexpr const char* kStartupPortalQuery =
    "SELECT MA003 FROM KVTINTMA WHERE MA001='StartupPortal' ";
constexpr const char* kPortalServiceQuery = "SELECT MA003 FROM KVTINTMA WHERE MA001='Portal WS' ";

// The first field of the first row of a non-empty array answer; false otherwise.
bool FirstField(const Variant& answer, std::string& value) {
    if (!answer.IsArray() || answer.HighBound(1) < answer.LowBound(1)) return false;
    Variant first = answer[answer.LowBound(1)];
    if (first.IsArray()) {
        if (first.HighBound(1) < first.LowBound(1)) return false;
        const Variant inner = first[first.LowBound(1)];
        first = inner;
    }
    if (first.IsArray()) return false;
    value = first.IsNull() || first.IsEmpty() ? std::string() : VarToStr(first);
    return true;
}

}  // namespace

void TfrmBaseOpt::chkNotifyClick(TObject*) {
    if (btnNotify == nullptr || chkNotify == nullptr) return;
    btnNotify->SetEnabled(chkNotify->Checked());
    if (chkNotify->Checked() && NotifyXml.empty()) NotifyXml = DefaultRecipientText(UserId);
}

void TfrmBaseOpt::btnNotifyClick(TObject*) {
    const auto readSetting = [this](const char* query, std::string& setting) {
        Variant answer;
        try {
            GetCounter("SimpleSQL", VarArrayOf({Variant(query), Variant("MA003")}), answer);
        } catch (const std::exception& error) {
            // A setting the server cannot give keeps its previous value.
            RecordError(std::string("TfrmBaseOpt.btnNotifyClick: ") + error.what());
            return;
        }
        FirstField(answer, setting);
    };
    readSetting(kStartupPortalQuery, PortalStartup);
    readSetting(kPortalServiceQuery, PortalServiceUrl);
    NotifyXml = EditRecipients(*this, NotifyXml);
}

}  // namespace kv
