/*
 * Builds the notification settings from the [Notify] section of an INI file, starting from the
 * struct defaults so that any key that is absent keeps its default. A missing or non-regular file
 * answers the defaults untouched. Numeric keys are clamped into fixed ranges, so a stored value
 * outside them never reaches the delivery code.
 */
#include "suite/appserver/NotifyConfig.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/IniFiles.h"

namespace kv {

TNotifyConfig LoadNotifyConfig(const std::string& fileName) {
    TNotifyConfig config;
    if (fileName.empty() || !std::filesystem::is_regular_file(fileName)) return config;
    TMemIniFile file(fileName);
    const std::string section = "Notify";
    config.smtpServer = file.ReadString(section, "SmtpServer", config.smtpServer);
    config.smtpFrom = file.ReadString(section, "SmtpFrom", config.smtpFrom);
    config.smtpUser = file.ReadString(section, "SmtpUser", config.smtpUser);
    config.smtpPassword = file.ReadString(section, "SmtpPassword", config.smtpPassword);
    config.smsGateway = file.ReadString(section, "SmsGateway", config.smsGateway);
    config.reportSite = file.ReadString(section, "ReportSite", config.reportSite);
    // The clamps bound each number: Attempts=0 becomes 1 and Attempts=25 becomes 10.
    // MaxAttachmentKiB=0 stays 0. TimeoutSeconds=900 becomes 300.
    config.maxAttachmentKiB = std::clamp(
        file.ReadInteger(section, "MaxAttachmentKiB", config.maxAttachmentKiB), 0, 64 * 1024);
    config.attempts = std::clamp(file.ReadInteger(section, "Attempts", config.attempts), 1, 10);
    config.retryDelayMs =
        std::clamp(file.ReadInteger(section, "RetryDelayMs", config.retryDelayMs), 0, 60000);
    config.timeoutSeconds =
        std::clamp(file.ReadInteger(section, "TimeoutSeconds", config.timeoutSeconds), 1, 300);
    return config;
}

}  // namespace kv
