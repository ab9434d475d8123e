// NotifyConfig: how the report server tells the recipients of a finished job. Section [Notify]
// of the server's configuration file (AppServerConfig.h):
//
//     [Notify]
//     SmtpServer=smtp://mail.example.com:25   ; e-mail; empty: e-mail is not configured
//     SmtpFrom=reports@example.com            ; the sender's address
//     SmtpUser=                               ; login, when the server wants one
//     SmtpPassword=
//     SmsGateway=http://sms.example.com/send  ; text messages: POST to=<mobile>&text=<text>
//     ReportSite=http://127.0.0.1:8080        ; where users open reports (kvreportweb)
//     MaxAttachmentKiB=1024                   ; report files up to this size are attached
//     Attempts=3                              ; tries of one delivery
//     RetryDelayMs=500                        ; pause between tries
//     TimeoutSeconds=15                       ; one try of a mail or text message
#pragma once

#include <string>

namespace kv {

struct TNotifyConfig {
    std::string smtpServer;
    std::string smtpFrom = "reports@localhost";
    std::string smtpUser;
    std::string smtpPassword;
    std::string smsGateway;
    std::string reportSite;
    int maxAttachmentKiB = 1024;
    int attempts = 3;
    int retryDelayMs = 500;
    int timeoutSeconds = 15;
};

// The section of the file; the defaults (nothing configured) for a missing file or section.
TNotifyConfig LoadNotifyConfig(const std::string& fileName);

}  // namespace kv
