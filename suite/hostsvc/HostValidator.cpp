/*
 * Answers a host's code check. The table code and kind pick a catalogued question, and the
 * request's parameters are fitted to that question's count. The demo database then runs it under
 * the host's company for at most one row. The constructor exposes ProductID and BaseLimited as
 * properties and registers the same adapter under both CheckValue and QueryData.
 */
#include "suite/hostsvc/HostValidator.h"

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/hostsvc/HostTables.h"
#include "suite/hostsvc/HostText.h"

namespace kv {

namespace {

// The request's parameters as the question reads them: missing ones are "", and more than
// it reads are refused, since they would mean a question other than the one asked.
std::vector<std::string> QuestionParams(const TTableQuery& query, const Variant& params) {
    // The table and kind name the parameters in any error, and blanks are kept only for questions
    // that ask for them.
    auto texts = ParamTexts(params, std::string(query.table) + " " + std::string(query.kind),
                            !query.keepsBlanks);
    // Fewer parameters are allowed and padded: a question reading 2 given ["A"] runs with ["A",
    // ""], while ["A", "B", "C"] is refused.
    if (static_cast<int>(texts.size()) > query.paramCount)
        throw EOleException(std::string(query.table) + " " + std::string(query.kind) + " reads " +
                            std::to_string(query.paramCount) + " parameter(s), not " +
                            std::to_string(texts.size()));
    // Padding to paramCount gives every ?n up to the question's count a value.
    texts.resize(static_cast<std::size_t>(query.paramCount));
    return texts;
}

}  // namespace

THostValidator::THostValidator(std::shared_ptr<THostServices> services)
    : services_(std::move(services)) {
    RegisterProperty(
        "ProductID", [this] { return Variant(productId_); },
        [this](const Variant& v) { productId_ = v.AsInteger(); });
    RegisterProperty(
        "BaseLimited", [this] { return Variant(baseLimited_); },
        [this](const Variant& v) { baseLimited_ = VarToStr(v); });
    // The first three arguments are read as texts; the parameters and the result argument are
    // passed through, so Check writes the answer row into args[4] itself.
    const auto check = [this](std::vector<Variant>& args) {
        return Variant(Check(ArgText(args[0], "table"), ArgText(args[1], "kind"),
                             ArgText(args[2], "database"), args[3], args[4]));
    };
    // Both names reach the same adapter, so either one gets the same answer.
    RegisterMethod("CheckValue", check, 5, 5);
    RegisterMethod("QueryData", check, 5, 5);
}

bool THostValidator::Check(const std::string& table, const std::string& kind,
                           const std::string& database, const Variant& params, Variant& result) {
    // The database name is checked before the question is looked up or any statement runs.
    services_->CheckDatabaseName(database);
    const TTableQuery* query = FindCheckQuery(table, kind);
    if (!query)
        throw EOleException("No code check \"" + Trim(kind) + "\" of table \"" + Trim(table) +
                            "\"");
    // A limit of 1 is passed because only the first row answers. :company binds the host's
    // company, and query->reads bounds what the statement may read.
    const auto rows = services_->Database().Query(query->sql, QuestionParams(*query, params),
                                                  {{":company", services_->Options().companyId}}, 1,
                                                  query->reads);
    // When no row is found, the result is left unassigned and the check answers false; otherwise
    // the first row becomes the result and the check answers true.
    result = rows.empty() ? Variant() : RowToVariant(rows[0]);
    return !rows.empty();
}

}  // namespace kv
