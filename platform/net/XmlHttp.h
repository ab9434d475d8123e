// The platform's XML HTTP request object, as the desktop's "Msxml2.XMLHTTP" offers it to
// late-bound callers: open a request, send it, read the status and the answer. Requests go
// out through libcurl, loaded on the first send (a send without it raises and says so); only
// the synchronous form exists (an "async" true is refused).
//
// Members (late-bound, names without regard to case):
//   open(method, url, async [, user, password])  prepares the request; the url is used as it
//                                                 is written (nothing is encoded)
//   setRequestHeader(name, value)                 a header of the next send
//   send([body])                                  sends and waits for the answer; a request
//                                                 that gets no answer (no connection, time
//                                                 out, a malformed address) raises
//   status, statusText, responseText, readyState  the answer (readyState 4 after send)
//   getResponseHeader(name), getAllResponseHeaders
//
// The class names "Msxml2.XMLHTTP" and "Microsoft.XMLHTTP" create it (CreateOleObject).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Dispatch.h"

namespace kv {

inline constexpr const char* kXmlHttpProgId = "Msxml2.XMLHTTP";

class TXmlHttpRequest : public TAutoObject {
public:
    TXmlHttpRequest();

    // The C++ face of the same members.
    void Open(const std::string& method, const std::string& url, bool async = false);
    void SetRequestHeader(const std::string& name, const std::string& value);
    // Raises EOleException with the transfer's reason when no answer came.
    void Send(const std::string& body = {});
    long Status() const { return status_; }
    const std::string& StatusText() const { return statusText_; }
    const std::string& ResponseText() const { return response_; }
    int ReadyState() const { return readyState_; }
    std::string ResponseHeader(const std::string& name) const;

    // How long a send may take at most, in milliseconds (connecting included).
    void SetTimeout(long milliseconds) { timeout_ = milliseconds; }

private:
    void RegisterMembers();

    std::string method_;
    std::string url_;
    std::vector<std::pair<std::string, std::string>> requestHeaders_;
    std::vector<std::pair<std::string, std::string>> responseHeaders_;
    std::string response_;
    std::string statusText_;
    long status_ = 0;
    int readyState_ = 0;
    long timeout_ = 30000;
};

}  // namespace kv
