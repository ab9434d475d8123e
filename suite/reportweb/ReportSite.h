// The report web site: one page, "/Server/ReportView.aspx", answering the stored HTML output of
// the job its MainTable names, framed in the language of its Culture; and, when an update share
// is configured, its files as "/update/<name>" (the plain files of that one folder whose names
// are lower-case letters, digits, ".", "-" and "_", not starting with "."). Nothing else is read
// from the file system by path: every other path is "not found". Requests are bounded in size
// (the request line and each header by the HTTP library, bodies by MaxBodyBytes), in time
// (read, write and keep-alive timeouts) and in concurrency (a fixed pool of threads).
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "suite/appserver/AppStore.h"
#include "suite/appserver/ServerLog.h"
#include "suite/reportweb/ReportWebConfig.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kv {

struct TSiteAnswer {
    int status = 200;
    std::string body;  // an HTML page, or a file of the update share
    std::string contentType = "text/html; charset=utf-8";
};

class TReportSite {
public:
    // Opens the log and the database, which must exist (the site never creates one), and binds
    // the listening socket; raises EInOutError when any of them fails.
    explicit TReportSite(const TReportWebConfig& config);
    ~TReportSite();
    TReportSite(const TReportSite&) = delete;
    TReportSite& operator=(const TReportSite&) = delete;

    // The port listened on (the configured one, or the one chosen for port 0).
    int Port() const { return port_; }
    // Serves until Stop is called (from any thread, also before Run); false when serving
    // failed. Run once.
    bool Run();
    void Stop();

    // The answer to a GET of the request target (path and raw query as received).
    TSiteAnswer Answer(std::string_view target);

private:
    TSiteAnswer AnswerReport(std::string_view rawQuery);
    std::optional<TSiteAnswer> AnswerShareFile(std::string_view path);
    void Configure();
    void Serve(const httplib::Request& request, httplib::Response& response);
    void Log(const httplib::Request& request, const httplib::Response& response);

    TReportWebConfig config_;
    TServerLog log_;
    std::mutex storeMutex_;  // one connection, shared by the serving threads
    std::unique_ptr<TAppStore> store_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    int listenFd_ = -1;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> runStarted_{false};
    std::atomic<bool> runEnded_{false};
};

}  // namespace kv
