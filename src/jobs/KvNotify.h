// KvNotify: TfrmNotify, the dialog in which the user lists who is told when a job is done and
// how (a message, a text message, an e-mail). Recipients are users of the system (the lookup
// window of the user table) or, when the company uses its portal, the portal's users fetched
// from the portal's web service. The list travels as the recipient text (NotifyRecipients.h).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Messages.h"
#include "src/framework/KvForm.h"
#include "src/jobs/PortalUser.h"

namespace kv {

class TBitBtn;
class TMemo;
class TStringAlignGrid;
class TWinControl;
class TfrmBaseOpt;

inline constexpr const char* kPortalMethod = "PORTAL.getAllUser";
inline constexpr const char* kPortalErrorText = "Call portal webservice error! ";

// The one-line request of "PORTAL.getAllUser" for the user, company and locale.
std::string PortalUserRequest(const std::string& userId, const std::string& companyId,
                              const std::string& locale);
// The locale of a code page: "zh_CN" for "936", "zh_TW" for "950", else "ch_US".
std::string PortalLocale(const std::string& codePage);
// The pairs [id, name] of a portal answer: every "//Record" with the "value" of its
// Field[@name='Id'] and Field[@name='Name'].
std::vector<TPortalUserPair> PortalUserPairs(const std::string& answer);
// The status of a portal answer: false with the description when the answer is not XML, has
// no "//Status[@code]" or its code is not "0".
bool PortalAnswerAccepted(const std::string& answer, std::string& description);

class TfrmNotify : public TKvForm {
    KV_CLASS(TfrmNotify, TKvForm)
public:
    explicit TfrmNotify(TComponent* owner, bool createNew = false);

    // ---- published handlers
    void FormCreate(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void grReceiveKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void grReceiveShowHintCell(TObject* Sender, int ACol, int ARow, std::string& HintStr,
                               bool& CanShow);
    void grReceiveEditButtonClick(TObject* Sender);
    void BitBtn1Click(TObject* Sender);

    // Keeps one type line, sets up the grid's columns and the translated headers.
    void Prepare();
    // Fills the grid from a recipient text (a text that is not XML leaves it empty).
    void LoadRecipients(const std::string& text);
    // The recipient text of the grid's rows ("N" when none has an ID).
    std::string BuildRecipients() const;
    // The F2 handling: only for the grid (its cell editor lives inside it).
    void HandleF2Key(TWinControl* control);
    // Fetches the portal's users: the answer text, "" after a failure (shown in a box).
    std::string FetchPortalUsers();
    // The type line kept when the dialog opened.
    std::string TypeLine() const;
    bool PortalUsed() const { return PortalStartup == "Y" && !PortalServiceUrl.empty(); }

    // ---- components of the form description
    TStringAlignGrid* grReceive = nullptr;
    TMemo* me01 = nullptr;
    TMemo* me04 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;

    // ---- fields
    std::string PortalStartup;
    std::string PortalServiceUrl;
    // The text built when the dialog was confirmed.
    std::string ResultXml;

private:
    TfrmBaseOpt* JobForm() const;
    void ChooseRecipient();
    void ChooseSystemUser(int row);
    void ChoosePortalRecipient(int row);

    // The number that starts the kept type line ("1" system user, "5" portal user).
    std::string typePrefix_;
};

// Opens the recipient dialog over the job-option form with text and the two portal settings;
// the dialog's text when it was confirmed, else text.
std::string EditRecipients(TfrmBaseOpt& form, const std::string& text);

}  // namespace kv
