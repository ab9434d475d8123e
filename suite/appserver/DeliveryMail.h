// DeliveryMail: one e-mail through SMTP with libcurl. Headers are built from checked parts only:
// an address must be a plain "local@domain" (no blanks, quotes, angle brackets, commas or line
// breaks), and names and the subject travel encoded (RFC 2047), so no recipient name or
// address can add a header or a recipient of its own.
#pragma once

#include <string>

namespace kv {

struct TMailMessage {
    std::string toName;
    std::string toAddress;
    std::string subject;
    std::string body;  // UTF-8 text
    std::string attachmentName;
    std::string attachment;  // bytes; none when empty
};

struct TMailServer {
    std::string url;  // smtp://host:port
    std::string from;
    std::string user;
    std::string password;
    int timeoutSeconds = 15;
};

// A plain address "local@domain" fit for a header.
bool IsPlainMailAddress(const std::string& address);
// The text as an encoded word (=?UTF-8?B?...?=) when it is not plain printable ASCII; control
// characters are dropped first.
std::string EncodedHeaderText(const std::string& text);
// The whole message (headers, MIME parts) as sent.
std::string MailText(const TMailServer& server, const TMailMessage& message,
                     const std::string& boundary);
// Sends one message; "" when the server took it, else the reason.
std::string SendMail(const TMailServer& server, const TMailMessage& message);

}  // namespace kv
