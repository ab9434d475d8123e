/*
 * Turns a share stamp into seconds since the epoch and compares that moment with a local file's
 * modification time. ParseFileStamp keeps only the digits, refusing any character that is neither
 * a digit nor one of kSeparators, then reads the fields at fixed positions.
 */
#include "suite/libs/KvDownLoad/FileStamp.h"

#include <sys/stat.h>

#include <cctype>
#include <string_view>

namespace kv::download {

namespace {

constexpr std::string_view kSeparators = " -/:T.";

int Number(const std::string& digits, std::size_t at, std::size_t count) {
    return std::stoi(digits.substr(at, count));
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<std::time_t> ParseFileStamp(const std::string& stamp) {
    std::string_view text = stamp;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // A trailing Z in either case selects timegm instead of mktime.
    const bool utc = !text.empty() && (text.back() == 'Z' || text.back() == 'z');
    if (utc) text.remove_suffix(1);
    if (text.size() > 32) return std::nullopt;
    std::string digits;
    for (const char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            digits += c;
        } else if (kSeparators.find(c) == std::string_view::npos) {
            return std::nullopt;
        }
    }
    // Example: "2024-03-01 12:00" leaves "202403011200", twelve digits, read as 2024, 03, 01, 12
    // and 00 with seconds 0. Nine or thirteen digits are refused.
    if (digits.size() != 8 && digits.size() != 12 && digits.size() != 14) return std::nullopt;
    std::tm fields{};
    const int year = Number(digits, 0, 4);
    const int month = Number(digits, 4, 2);
    const int day = Number(digits, 6, 2);
    const int hour = digits.size() > 8 ? Number(digits, 8, 2) : 0;
    const int minute = digits.size() > 8 ? Number(digits, 10, 2) : 0;
    const int second = digits.size() > 12 ? Number(digits, 12, 2) : 0;
    // DaysInMonth runs only after month passed 1..12, since || stops at the first true test.
    // "20230229" is refused and "20240229" kept.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // -1 lets mktime decide whether daylight saving applies at that local moment.
    fields.tm_isdst = -1;
    const std::time_t moment = utc ? ::timegm(&fields) : std::mktime(&fields);
    if (moment == static_cast<std::time_t>(-1)) return std::nullopt;
    return moment;
}

bool FileNeedsReplacing(const std::string& stamp, const std::string& localFile) {
    struct stat info {};
    // A file that stat cannot see counts as missing and needs replacing, whatever the stamp.
    if (::stat(localFile.c_str(), &info) != 0) return true;
    const auto moment = ParseFileStamp(stamp);
    // Only whole seconds count: a file modified within the stamp's second or later is kept.
    return moment.has_value() && info.st_mtim.tv_sec < *moment;
}

}  // namespace kv::download
