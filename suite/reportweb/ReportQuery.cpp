/*
 * Reads the raw query into a TReportQuery. ParseReportQuery splits the text at '&' and gives each
 * pair to TReader. TReader unescapes both sides, keeps only the nine known keys under their own
 * spelling and records only the first fault. Build then checks the required keys, the forms and
 * lengths of the values, and decodes MainTable into the job and sub-job numbers. The culture goes
 * into the result as soon as it parses, so even a rejected query is answered in the reader's
 * language. The query itself is returned only when no fault was recorded.
 */
#include "suite/reportweb/ReportQuery.h"

#include <algorithm>
#include <array>
#include <map>

namespace kv {

namespace {

// The limits count bytes of the unescaped UTF-8 text, not characters: 256 bytes hold 85 three-byte
// Chinese characters.
constexpr std::size_t kMaxFreeText = 256;  // UserID, CompanyID, DbName
constexpr std::size_t kMaxProgram = 32;
constexpr std::size_t kMaxVariant = 16;
constexpr std::size_t kMaxMainTable = 128;
constexpr std::string_view kSubJobSuffix = "0001";

// The keys the page reads, in the order the report form writes them.
constexpr std::array<std::string_view, 9> kKeys{"UserID",    "CompanyID",   "DbName",
                                                "Culture",   "ReportID",    "ExtName",
                                                "MainTable", "IsPageBreak", "SendKey"};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Gives back the spelling from kKeys, whose storage is static, so the views used as map keys stay
// valid after the query text is gone. For example, "userid" gives "UserID".
std::optional<std::string_view> KnownKey(std::string_view key) {
    for (std::string_view known : kKeys)
        if (known.size() == key.size() &&
            std::equal(known.begin(), known.end(), key.begin(),
                       [](char a, char b) { return Lower(a) == Lower(b); }))
            return known;
    return std::nullopt;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Strict UTF-8 (no overlong forms, no surrogates) without control characters.
bool IsCleanText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7f) return false;
            ++i;
            continue;
        }
        // The lead byte sets the length: 0xc2–0xdf gives 2, 0xe0–0xef gives 3 and 0xf0–0xf4 gives
        // 4. Continuation bytes and the overlong leads 0xc0 and 0xc1 get 0 and are rejected, as is
        // any lead above 0xf4.
        std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 ? 2 : 0;
        if (length == 0 || byte > 0xf4 || i + length > text.size()) return false;
        // The mask keeps the payload bits of the lead byte: 0x1f for length 2, 0x0f for 3 and 0x07
        // for 4.
        char32_t code = byte & (0xff >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        // Rejects overlong three-byte forms (such as E0 80 80 for 0), the surrogates D800–DFFF,
        // overlong four-byte forms and anything above 0x10FFFF.
        if ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff))) ||
            (length == 4 && (code < 0x10000 || code > 0x10ffff)))
            return false;
        i += length;
    }
    return true;
}

// Percent escapes and "+" for a space, as form-encoded queries have them.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // An escape needs two digits after the '%', so a trailing "%" or "%4" fails. "a%41"
            // passes, since i + 2 = 3 is below the size of 4.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = HexDigit(text[i + 1]);
            const int low = HexDigit(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            // Each escape gives one byte, and the result is only checked as a whole afterwards. So
            // "%E4%BD%A0" builds a single three-byte character.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    // Raw bytes of the query are checked here along with decoded ones. "%2B" yields a literal '+',
    // while a bare '+' becomes a space.
    if (!IsCleanText(out)) return std::nullopt;
    return out;
}

// A minSize of 0 lets an empty value pass, as ExtName may be empty.
bool IsCode(std::string_view text, std::size_t minSize, std::size_t maxSize, bool dash) {
    return text.size() >= minSize && text.size() <= maxSize &&
           std::all_of(text.begin(), text.end(), [dash](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '_' || (dash && c == '-');
           });
}

std::optional<bool> PageBreak(std::string_view text) {
    // Accepts Y or N in either case, optionally in single quotes: "'Y'" gives true. Anything else,
    // the empty text included, gives none.
    if (text.size() == 3 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, 1);
    if (text == "N" || text == "n") return false;
    if (text == "Y" || text == "y") return true;
    return std::nullopt;
}

struct TReader {
    std::map<std::string_view, std::string> values;
    TQueryResult result;

    void Fault(TQueryFault fault, std::string key) {
        // The first fault wins. Faults from the pairs come in address order, and Build's faults
        // come after them in the order it checks.
        if (result.fault != TQueryFault::None) return;
        result.fault = fault;
        result.key = std::move(key);
    }

    void ReadPair(std::string_view pair) {
        const auto equals = pair.find('=');
        const auto name = Unescape(pair.substr(0, equals));
        // The name is unescaped even when there is no '=', since substr then takes the whole pair.
        // Either failure is an Encoding fault with an empty key.
        if (equals == std::string_view::npos || !name) return Fault(TQueryFault::Encoding, "");
        const auto value = Unescape(pair.substr(equals + 1));
        // The value is checked before the key is looked up, so a bad value faults even under a key
        // the page ignores. The fault is then reported under the decoded name.
        if (!value) return Fault(TQueryFault::Encoding, *name);
        const auto key = KnownKey(*name);
        if (!key) return;
        // Keys are stored under their canonical spelling, so "UserID=a&userid=b" is a Duplicate of
        // "UserID". The first value is kept.
        if (!values.emplace(*key, *value).second) Fault(TQueryFault::Duplicate, std::string(*key));
    }

    const std::string* Find(std::string_view key) const {
        const auto found = values.find(key);
        return found == values.end() ? nullptr : &found->second;
    }

    const std::string& Required(std::string_view key, const std::string& fallback) {
        const std::string* value = Find(key);
        // A missing key yields the fallback, so the later checks still run on an empty text. Any
        // fault they raise is hidden behind Missing.
        if (!value) Fault(TQueryFault::Missing, std::string(key));
        return value ? *value : fallback;
    }

    void Check(bool ok, std::string_view key) {
        if (!ok) Fault(TQueryFault::Invalid, std::string(key));
    }

    TReportQuery Build() {
        // Static, so the reference that Required returns stays valid after Build returns.
        static const std::string kEmpty;
        TReportQuery query;
        if (const auto culture = ParseCulture(Required("Culture", kEmpty))) {
            query.culture = *culture;
            result.culture = *culture;
        } else if (Find("Culture")) {
            Check(false, "Culture");
        }
        query.reportId = Required("ReportID", kEmpty);
        // ExtName must be present as a key, but "ExtName=" with an empty value passes the checks.
        query.extName = Required("ExtName", kEmpty);
        query.mainTable = Required("MainTable", kEmpty);
        Check(IsCode(query.reportId, 1, kMaxProgram, false), "ReportID");
        Check(IsCode(query.extName, 0, kMaxVariant, false), "ExtName");
        // Because of the &&, DecodeMainTable runs only when the form check passes. job and subJob
        // are filled only when the decoding succeeds.
        Check(IsCode(query.mainTable, 1, kMaxMainTable, true) &&
                  DecodeMainTable(query.mainTable, query.reportId, query.extName, query.job,
                                  query.subJob),
              "MainTable");
        for (auto [key, field] :
             {std::pair{"UserID", &query.userId}, std::pair{"CompanyID", &query.companyId},
              std::pair{"DbName", &query.dbName}}) {
            if (const std::string* value = Find(key)) *field = *value;
            // These three keys are optional. An absent key leaves its field empty, which always
            // passes the size check.
            Check(field->size() <= kMaxFreeText, key);
        }
        if (const std::string* value = Find("IsPageBreak")) {
            const auto pageBreak = PageBreak(*value);
            Check(pageBreak.has_value(), "IsPageBreak");
            // An invalid value leaves pageBreak false, but the fault is already recorded.
            query.pageBreak = pageBreak.value_or(false);
        }
        if (const std::string* value = Find("SendKey")) {
            query.sendKey = *value;
            // When present, SendKey must be exactly 14 ASCII digits.
            Check(query.sendKey.size() == 14 &&
                      std::all_of(query.sendKey.begin(), query.sendKey.end(),
                                  [](char c) { return c >= '0' && c <= '9'; }),
                  "SendKey");
        }
        return query;
    }
};

}  // namespace

TQueryResult ParseReportQuery(std::string_view rawQuery) {
    TReader reader;
    // Empty segments are skipped: a leading, trailing or doubled '&' reads nothing. An empty query
    // reads no pair at all, and Build then reports Culture as missing.
    for (std::size_t start = 0; start <= rawQuery.size();) {
        const auto end = std::min(rawQuery.find('&', start), rawQuery.size());
        if (end > start) reader.ReadPair(rawQuery.substr(start, end - start));
        start = end + 1;
    }
    TReportQuery query = reader.Build();
    if (reader.result.fault == TQueryFault::None) reader.result.query = std::move(query);
    return reader.result;
}

bool DecodeMainTable(const std::string& mainTable, const std::string& program,
                     const std::string& variant, std::string& job, std::string& subJob) {
    // MainTable must be longer than the program, variant and suffix together. The program and
    // variant must match it exactly, with letter case counted.
    const std::size_t fixed = program.size() + variant.size() + kSubJobSuffix.size();
    if (mainTable.size() <= fixed || mainTable.compare(0, program.size(), program) != 0 ||
        mainTable.compare(mainTable.size() - variant.size(), variant.size(), variant) != 0)
        return false;
    const std::string_view middle(mainTable.data() + program.size(),
                                  mainTable.size() - program.size() - variant.size());
    if (!middle.ends_with(kSubJobSuffix)) return false;
    // What is left is the job number followed by its first 8 characters (all of it when shorter).
    const std::string_view doubled = middle.substr(0, middle.size() - kSubJobSuffix.size());
    // For example, "KPQX07" + "1234" + "1234" + "0001" + "A" leaves the doubled part "12341234".
    // Its size of 8 is below 16, so jobSize is 4 and the job is "1234". A job of 11 characters
    // gives a doubled part of 19, and jobSize is 19 − 8 = 11.
    const std::size_t jobSize = doubled.size() >= 16 ? doubled.size() - 8 : doubled.size() / 2;
    // A doubled part shorter than 16 must be even, since it holds the job twice.
    if (jobSize == 0 || (doubled.size() < 16 && doubled.size() % 2 != 0)) return false;
    const std::string_view number = doubled.substr(0, jobSize);
    if (doubled.substr(jobSize) != number.substr(0, 8)) return false;
    job = std::string(number);
    // For example, the job "1234" gives the sub-job "12340001".
    subJob = job.substr(0, 8) + std::string(kSubJobSuffix);
    return true;
}

}  // namespace kv
