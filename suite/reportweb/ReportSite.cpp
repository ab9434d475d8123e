#include "suite/reportweb/ReportSite.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/Exceptions.h"
#include "suite/reportweb/ReportPage.h"

namespace kv {

namespace {

constexpr std::string_view kReportPath = "server/reportview.aspx";
constexpr std::size_t kMaxLoggedTarget = 300;
constexpr int kListenBacklog = 1024;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

// The page's path exactly, without regard to letter case; the leading "/" may be doubled,
// since a site address configured with a trailing "/" yields "//Server/ReportView.aspx".
// Nothing in the path is decoded, so an escaped "/" or "." never reaches the page.
bool IsReportPath(std::string_view path) {
    const auto first = path.find_first_not_of('/');
    return first != 0 && first != std::string_view::npos &&
           SameIgnoringCase(path.substr(first), kReportPath);
}

constexpr std::string_view kSharePrefix = "/update/";
constexpr std::size_t kMaxShareName = 128;

// A file name of the update share: one part, nothing that escapes or hides.
bool IsShareFileName(std::string_view name) {
    if (name.empty() || name.size() > kMaxShareName || name.front() == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_'))
            return false;
    return true;
}

// The target as one printable line of bounded length for the log.
std::string LoggedTarget(std::string_view target) {
    std::string line;
    for (char c : target.substr(0, kMaxLoggedTarget))
        line += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (target.size() > kMaxLoggedTarget) line += "...";
    return line;
}

TSiteAnswer Message(int status, TReportCulture culture, std::string_view title,
                    std::string_view text) {
    return {status, MessagePage(culture, title, text)};
}

}  // namespace

TReportSite::TReportSite(const TReportWebConfig& config)
    : config_(config), log_(config.logFile), server_(std::make_unique<httplib::Server>()) {
    if (config_.database.empty() || !std::filesystem::is_regular_file(config_.database))
        throw EInOutError("the database \"" + config_.database + "\" does not exist");
    store_ = std::make_unique<TAppStore>(config_.database, false);
    Configure();
    port_ = config_.port == 0
                ? server_->bind_to_any_port(config_.address)
                : (server_->bind_to_port(config_.address, config_.port) ? config_.port : -1);
    if (port_ <= 0)
        throw EInOutError("cannot listen on " + config_.address + ":" +
                          std::to_string(config_.port));
    // The library listens with a backlog of 5, which drops a burst of new connections for a
    // second or more; listening again on the same socket only lengthens the queue.
    if (listenFd_ >= 0) ::listen(listenFd_, kListenBacklog);
    log_.Write("kvreportweb listening on " + config_.address + ":" + std::to_string(port_) +
               ", database " + config_.database);
}

TReportSite::~TReportSite() {
    Stop();
}

void TReportSite::Configure() {
    const auto threads = static_cast<std::size_t>(config_.threads);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    server_->set_read_timeout(config_.readTimeoutSeconds);
    server_->set_write_timeout(config_.writeTimeoutSeconds);
    server_->set_keep_alive_timeout(config_.keepAliveTimeoutSeconds);
    server_->set_keep_alive_max_count(static_cast<std::size_t>(config_.keepAliveRequests));
    server_->set_payload_max_length(static_cast<std::size_t>(config_.maxBodyBytes));
    // Replaces the library's default options (which also share the port with any other
    // process of the user through SO_REUSEPORT) and keeps the listening socket.
    server_->set_socket_options([this](int socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        listenFd_ = socket;
    });
    server_->set_default_headers({
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        // Stored reports are pages of text and tables: no scripts, frames or outside requests.
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; img-src data:; frame-ancestors 'none'"},
    });
    // Every request is answered here, before the library's routing: no path ever reaches a
    // file handler or a pattern match, and a body is never read (the page takes none).
    server_->set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            Serve(request, response);
            return httplib::Server::HandlerResponse::Handled;
        });
    // Answers the library gives itself (another method, a body too large, a malformed request)
    // get a readable page too.
    const httplib::Server::HandlerWithResponse errorPage = [this](const httplib::Request&,
                                                                  httplib::Response& response) {
        if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        response.set_content(StatusPage(config_.culture, response.status),
                             "text/html; charset=utf-8");
        return httplib::Server::HandlerResponse::Handled;
    };
    server_->set_error_handler(errorPage);
    server_->set_exception_handler(
        [this](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content(StatusPage(config_.culture, 500), "text/html; charset=utf-8");
        });
    server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        Log(request, response);
    });
}

bool TReportSite::Run() {
    runStarted_ = true;
    const bool served = stopRequested_ || server_->listen_after_bind();
    runEnded_ = true;
    log_.Write("kvreportweb stopped");
    return served;
}

void TReportSite::Stop() {
    // The library only stops a server that is already listening: a Stop that comes while Run
    // is starting waits for it, and a Run that starts after a Stop returns at once.
    stopRequested_ = true;
    if (!runStarted_) return;
    while (!server_->is_running() && !runEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    server_->stop();
}

void TReportSite::Serve(const httplib::Request& request, httplib::Response& response) {
    // A body left unread would be taken for the next request: end the connection after it.
    const bool hasBody =
        request.has_header("Transfer-Encoding") ||
        (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0");
    if (hasBody) response.set_header("Connection", "close");
    if ((request.method != "GET" && request.method != "HEAD") || hasBody) {
        response.status = hasBody ? 413 : 405;
        if (!hasBody) response.set_header("Allow", "GET, HEAD");
        response.set_content(StatusPage(config_.culture, response.status),
                             "text/html; charset=utf-8");
        return;
    }
    try {
        TSiteAnswer answer = Answer(request.target);
        response.status = answer.status;
        response.set_content(std::move(answer.body), answer.contentType);
    } catch (const std::exception& error) {
        log_.Write("error answering " + LoggedTarget(request.target) + ": " + error.what());
        response.status = 500;
        response.set_content(StatusPage(config_.culture, 500), "text/html; charset=utf-8");
    }
}

TSiteAnswer TReportSite::Answer(std::string_view target) {
    const auto mark = target.find('?');
    const std::string_view path = target.substr(0, mark);
    const std::string_view rawQuery =
        mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
    if (IsReportPath(path)) return AnswerReport(rawQuery);
    if (auto file = AnswerShareFile(path)) return std::move(*file);
    const TReportCulture culture = ParseReportQuery(rawQuery).culture.value_or(config_.culture);
    const TSiteTexts& texts = SiteTexts(culture);
    return Message(404, culture, texts.noPageTitle, texts.noPageText);
}

TSiteAnswer TReportSite::AnswerReport(std::string_view rawQuery) {
    const TQueryResult parsed = ParseReportQuery(rawQuery);
    if (!parsed.query) {
        const TReportCulture culture = parsed.culture.value_or(config_.culture);
        return Message(400, culture, SiteTexts(culture).badQueryTitle,
                       BadQueryText(culture, parsed.fault, parsed.key));
    }
    const TReportQuery& query = *parsed.query;
    std::optional<TReportOutput> output;
    {
        std::lock_guard lock(storeMutex_);
        // A job of another program or user is answered like an unknown one.
        const auto job = store_->FindJob(query.job);
        const bool matches =
            !job || (SameIgnoringCase(job->record.program, query.reportId) &&
                     (query.userId.empty() || SameIgnoringCase(job->record.user, query.userId)));
        if (matches) output = store_->FindOutput(query.job, query.subJob, "html");
    }
    if (!output) {
        const TSiteTexts& texts = SiteTexts(query.culture);
        return Message(404, query.culture, texts.notFoundTitle,
                       NotFoundText(query.culture, query.job));
    }
    return {200, ReportPage(query, output->bytes, output->created)};
}

std::optional<TSiteAnswer> TReportSite::AnswerShareFile(std::string_view path) {
    if (config_.updateShare.empty() || !path.starts_with(kSharePrefix)) return std::nullopt;
    const std::string_view name = path.substr(kSharePrefix.size());
    if (!IsShareFileName(name)) return std::nullopt;
    const std::filesystem::path file = std::filesystem::path(config_.updateShare) / name;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(file, error);
    if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    if (!in.good() && !in.eof()) return std::nullopt;
    return TSiteAnswer{200, std::move(bytes), "application/zip"};
}

void TReportSite::Log(const httplib::Request& request, const httplib::Response& response) {
    log_.Write(request.remote_addr + " " + LoggedTarget(request.method) + " " +
               LoggedTarget(request.target) + " " + std::to_string(response.status));
}

}  // namespace kv
