/*
 * Runs the portal user service on a cpp-httplib server. The constructor checks the database file,
 * sets the thread pool and limits, and registers the POST handler and the error handler. It then
 * binds, while Run only starts accepting on that bound socket, so the port and the URL are known
 * before serving. Stop ends the serving.
 */
#include "suite/portal/PortalService.h"

#include <httplib.h>

#include <filesystem>

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/portal/PortalAnswer.h"

namespace kv {

namespace {

constexpr const char* kXmlType = "text/xml; charset=utf-8";

// The method of the SOAP action header, without its quotes.
std::string ActionOf(const httplib::Request& request) {
    // A header without quotes passes unchanged; a missing one reads as empty, which PortalAnswer
    // answers as an unknown method.
    std::string action = request.get_header_value("SOAPAction");
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
        action = action.substr(1, action.size() - 2);
    return action;
}

// Constructs a TDemoDatabase on every call, so each request works on its own instance; the company
// matches PU005 in any case, and rows (id, name) come ordered by PU001.
std::vector<TPortalUser> ReadUsers(const std::string& database, const std::string& company) {
    TDemoDatabase db(database);
    std::vector<TPortalUser> users;
    for (const auto& row : db.Query("SELECT PU001, PU002 FROM KVTPU WHERE upper(PU005) = "
                                    "upper(?1) ORDER BY PU001",
                                    {company}))
        users.push_back({VarToStr(row[0]), VarToStr(row[1])});
    return users;
}

}  // namespace

TPortalService::TPortalService(TPortalServiceConfig config)
    : config_(std::move(config)), server_(std::make_unique<httplib::Server>()) {
    if (config_.database.empty() || !std::filesystem::is_regular_file(config_.database))
        throw EInOutError("the database \"" + config_.database + "\" does not exist");
    // A threads value of 0 or below is raised to 1, so the pool always has a worker.
    const auto threads = static_cast<std::size_t>(std::max(1, config_.threads));
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_read_timeout(config_.timeoutSeconds);
    server_->set_write_timeout(config_.timeoutSeconds);
    server_->set_keep_alive_max_count(8);
    server_->set_payload_max_length(static_cast<std::size_t>(config_.maxBodyBytes));
    // The handler holds its own copy of the path; the inner source lambda captures that copy by
    // reference, which holds because PortalAnswer calls it only while answering.
    const std::string database = config_.database;
    server_->Post(config_.path,
                  [database](const httplib::Request& request, httplib::Response& response) {
                      response.set_content(PortalAnswer(ActionOf(request), request.body,
                                                        [&database](const std::string& company) {
                                                            return ReadUsers(database, company);
                                                        }),
                                           kXmlType);
                  });
    // Other paths and methods get a status answer too, so that a caller reads why.
    server_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        // A body already set is kept; only empty error answers, such as a 404 for another path,
        // get status 1 naming the HTTP status.
        if (!response.body.empty()) return;
        response.set_content(PortalStatusAnswer("1", "No such service (HTTP " +
                                                         std::to_string(response.status) + ")"),
                             kXmlType);
    });
    // Port 0 lets the system choose and yields the chosen port or -1; a fixed port yields itself
    // or -1, so the one check below covers both failures.
    port_ = config_.port == 0
                ? server_->bind_to_any_port(config_.address)
                : (server_->bind_to_port(config_.address, config_.port) ? config_.port : -1);
    if (port_ <= 0)
        throw EInOutError("cannot listen on " + config_.address + ":" +
                          std::to_string(config_.port));
}

TPortalService::~TPortalService() {
    Stop();
}

std::string TPortalService::Url() const {
    // Uses the bound port, so with port 0 the URL shows the port actually chosen.
    return "http://" + config_.address + ":" + std::to_string(port_) + config_.path;
}

void TPortalService::Run() {
    server_->listen_after_bind();
}

void TPortalService::Stop() {
    server_->stop();
}

}  // namespace kv
