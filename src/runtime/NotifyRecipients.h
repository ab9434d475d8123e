// NotifyRecipients: the recipient text of a job (environment entry 12): an XML document with
// the declaration of version "1.0" and encoding "GB2312", the root "Root" and one element "R"n
// per recipient, n being the recipient's row in the notification dialog's grid. Attributes, in
// this order: ID, Name, Mob (when not empty), Mail (when not empty), Type ("1" system user, "5"
// portal user; when set) and Msg (three "Y"/"N": message, text message, e-mail). The text has
// no line breaks; "N" stands for "nobody".
//
// The dialog reads a text back as the platform did (only R1..Rn for n children); the report
// server tells every "R" element of it (AllRecipients).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kv {

inline constexpr const char* kNoRecipients = "N";
inline constexpr const char* kSystemUserType = "1";
inline constexpr const char* kPortalUserType = "5";

struct TRecipient {
    int row = 0;  // n of the element "R"n
    std::string id;
    std::string name;
    std::string mobile;
    std::string mail;
    std::string type;  // "" when not set
    std::string msg;   // as written
    // The three ways the recipient asks for ("Y" in the first, second, third place of Msg).
    bool WantsMessage() const { return msg.size() > 0 && msg[0] == 'Y'; }
    bool WantsTextMessage() const { return msg.size() > 1 && msg[1] == 'Y'; }
    bool WantsMail() const { return msg.size() > 2 && msg[2] == 'Y'; }
};

// The current user alone, as ticking the notification box sets it: R1 with ID = userId, an
// empty Name, Type "5" and Msg "YNN".
std::string DefaultRecipientText(const std::string& userId);

// The text as the dialog loads it: none when it is not XML or has no root; else one slot per
// child of the root, slot n - 1 holding the element "R"n when there is one.
std::optional<std::vector<std::optional<TRecipient>>> ReadRecipientSlots(const std::string& text);

// Every element "R"n (n a number) under the root, in document order; empty for "N", an empty
// text or one that is not XML.
std::vector<TRecipient> AllRecipients(const std::string& text);

// One grid row of the dialog: its eight cells (ID, name, mobile, e-mail, type line, message,
// text message, e-mail flags).
using TRecipientRow = std::vector<std::string>;
// The text built from the grid's data rows (rows[0] is row 1): rows without an ID are skipped;
// an empty flag cell counts as "N"; "N" when no row was written.
std::string BuildRecipientText(const std::vector<TRecipientRow>& rows);

}  // namespace kv
