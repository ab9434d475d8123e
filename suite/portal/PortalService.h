// PortalService: the portal's user service kvportal, a small HTTP service on cpp-httplib. It
// answers POST requests to its path ("/PortalService.asmx") whose SOAPAction header names the
// method (PortalAnswer.h), from the portal users of the company database. It listens on the
// loopback interface unless told otherwise; bodies, times and threads are bounded.
#pragma once

#include <memory>
#include <string>

namespace httplib {
class Server;
}  // namespace httplib

namespace kv {

struct TPortalServiceConfig {
    std::string database;  // the company database (portal users in KVTPU)
    std::string address = "127.0.0.1";
    int port = 8089;  // 0: any free port
    std::string path = "/PortalService.asmx";
    int threads = 2;
    int maxBodyBytes = 64 * 1024;  // a request is one short line
    int timeoutSeconds = 5;        // reading and writing
};

class TPortalService {
public:
    // Binds the port; raises EInOutError when the database is missing or the port is taken.
    explicit TPortalService(TPortalServiceConfig config);
    ~TPortalService();
    TPortalService(const TPortalService&) = delete;
    TPortalService& operator=(const TPortalService&) = delete;

    int Port() const { return port_; }
    // The address of the service ("http://127.0.0.1:8089/PortalService.asmx").
    std::string Url() const;
    // Serves until Stop (from any thread).
    void Run();
    void Stop();

private:
    TPortalServiceConfig config_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
};

}  // namespace kv
