/*
 * Wraps a libcurl easy transfer behind a late-bound request object with open, setRequestHeader,
 * send and the answer properties. Open resets every answer field and sets readyState to 1;
 * SetRequestHeader and Send both require that state, and a successful Send moves it to 4, so each
 * new request needs another open. libcurl is bound through dlopen on the first Curl() call and
 * cached once per process, failure included. During a transfer the header and body callbacks fill
 * a local TTransfer, which is moved into the object's fields only after the transfer succeeds.
 */
#include "platform/net/XmlHttp.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <memory>
#include <string>

#include "platform/core/ComObj.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

namespace kv {

namespace {

// Redirects an answer may take, as a browser's request object follows them.
constexpr long kMaxRedirects = 5;

// libcurl, loaded on the first send: most processes that load the platform never send a
// request, and linking it would make each of them load libcurl and the thirty libraries it
// pulls in (TLS, Kerberos, LDAP, ...) at every start.
constexpr const char* kCurlLibrary = "libcurl.so.4";

struct TCurlApi {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) setopt = nullptr;
    decltype(&::curl_easy_perform) perform = nullptr;
    decltype(&::curl_easy_getinfo) getinfo = nullptr;
    decltype(&::curl_easy_strerror) errorText = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    // Bind records only the first missing symbol, so this names a single cause even if several
    // entries are absent.
    std::string failure;  // why the library is not usable; "" when it is
};

template <class F>
void Bind(void* library, const char* name, F& function, std::string& failure) {
    function = reinterpret_cast<F>(::dlsym(library, name));
    if (function == nullptr && failure.empty()) failure = std::string("no ") + name;
}

TCurlApi LoadCurl() {
    TCurlApi api;
    void* library = ::dlopen(kCurlLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = ::dlerror();
        api.failure = error != nullptr ? error : "not found";
        return api;
    }
    Bind(library, "curl_global_init", api.globalInit, api.failure);
    Bind(library, "curl_easy_init", api.easyInit, api.failure);
    Bind(library, "curl_easy_cleanup", api.easyCleanup, api.failure);
    Bind(library, "curl_easy_setopt", api.setopt, api.failure);
    Bind(library, "curl_easy_perform", api.perform, api.failure);
    Bind(library, "curl_easy_getinfo", api.getinfo, api.failure);
    Bind(library, "curl_easy_strerror", api.errorText, api.failure);
    Bind(library, "curl_slist_append", api.slistAppend, api.failure);
    Bind(library, "curl_slist_free_all", api.slistFreeAll, api.failure);
    // Global init runs only when every entry was bound, since a partly bound table is never used.
    if (api.failure.empty() && api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        api.failure = "curl_global_init failed";
    return api;
}

// The loaded library (once per process); raises when it is missing or unusable.
const TCurlApi& Curl() {
    // A function-local static makes the load run once, even across threads. A failed load is
    // cached too, so every later send raises the same message without retrying dlopen.
    static const TCurlApi api = LoadCurl();
    if (!api.failure.empty())
        throw EOleException(std::string("XMLHTTP: requests need ") + kCurlLibrary +
                            ", which cannot be loaded: " + api.failure);
    return api;
}

// These deleters go through Curl(), which cannot raise here because a handle or list exists only
// after a successful load.
struct TCurlFree {
    void operator()(CURL* handle) const { Curl().easyCleanup(handle); }
};
struct TListFree {
    void operator()(curl_slist* list) const { Curl().slistFreeAll(list); }
};

struct TTransfer {
    std::string body;
    std::string statusText;
    std::vector<std::pair<std::string, std::string>> headers;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<TTransfer*>(user)->body.append(data, size * count);
    return size * count;
}

// One header line; a status line starts the headers of the next answer (after a redirect).
std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<TTransfer*>(user);
    // Each header line arrives with its CRLF, which TrimRight removes. The blank line that ends a
    // header block has no colon and is dropped.
    const std::string line = TrimRight(std::string(data, size * count));
    if (line.starts_with("HTTP/")) {
        // Clearing on each status line keeps only the final answer's headers. For example, a 301
        // followed by a 200 leaves just the 200's headers.
        transfer.headers.clear();
        const std::size_t code = line.find(' ');
        const std::size_t text = code == std::string::npos ? code : line.find(' ', code + 1);
        // For "HTTP/1.1 200 OK", the first space is at 8 and the second at 12, giving "OK". For
        // "HTTP/2 200", which has no second space, the status text is "".
        transfer.statusText = text == std::string::npos ? "" : line.substr(text + 1);
    } else if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
        transfer.headers.emplace_back(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
    }
    return size * count;
}

std::string Text(const std::vector<Variant>& args, std::size_t index) {
    // A missing, cleared or null argument gives "", so send() and send(null) both send an empty
    // body.
    return index < args.size() && !VarIsClear(args[index]) && !args[index].IsNull()
               ? VarToStr(args[index])
               : std::string();
}

// Runs during static initialisation, so both class names can be created through CreateOleObject
// without any explicit setup. Each creation yields a new instance.
[[maybe_unused]] const bool registered = [] {
    for (const char* name : {kXmlHttpProgId, "Microsoft.XMLHTTP"})
        RegisterOleClass(name, [] { return std::make_shared<TXmlHttpRequest>(); });
    return true;
}();

}  // namespace

TXmlHttpRequest::TXmlHttpRequest() {
    RegisterMembers();
}

void TXmlHttpRequest::RegisterMembers() {
    RegisterMethod(
        "open",
        [this](std::vector<Variant>& args) {
            // Arguments 0 and 1 must be present, because the minimum is 2. An absent or cleared
            // async argument counts as false.
            Open(VarToStr(args[0]), VarToStr(args[1]),
                 args.size() > 2 && !VarIsClear(args[2]) && args[2].AsBoolean());
            return Variant();
        },
        2, 5);
    RegisterMethod(
        "setRequestHeader",
        [this](std::vector<Variant>& args) {
            SetRequestHeader(VarToStr(args[0]), VarToStr(args[1]));
            return Variant();
        },
        2, 2);
    RegisterMethod(
        "send",
        [this](std::vector<Variant>& args) {
            Send(Text(args, 0));
            return Variant();
        },
        0, 1);
    RegisterProperty("status", [this] { return Variant(static_cast<int>(status_)); });
    RegisterProperty("statusText", [this] { return Variant(statusText_); });
    RegisterProperty("responseText", [this] { return Variant(response_); });
    RegisterProperty("readyState", [this] { return Variant(readyState_); });
    RegisterMethod(
        "getResponseHeader",
        [this](std::vector<Variant>& args) { return Variant(ResponseHeader(VarToStr(args[0]))); },
        1, 1);
    RegisterMethod("getAllResponseHeaders", [this](std::vector<Variant>&) {
        std::string all;
        // Headers are listed in the order the final answer sent them, each ended by CRLF.
        for (const auto& [name, value] : responseHeaders_)
            all += name + ": " + value + "\r\n";
        return Variant(all);
    });
}

void TXmlHttpRequest::Open(const std::string& method, const std::string& url, bool async) {
    if (async) throw EOleException("XMLHTTP: only synchronous requests are supported");
    if (Trim(method).empty()) throw EOleException("XMLHTTP: the request names no method");
    // Upper-casing lets "get" take the HTTPGET branch in Send rather than being sent as a custom
    // method.
    method_ = UpperCase(Trim(method));
    url_ = url;
    // Clearing the previous answer here means a failed send leaves every answer field empty, not
    // stale.
    requestHeaders_.clear();
    responseHeaders_.clear();
    response_.clear();
    statusText_.clear();
    status_ = 0;
    readyState_ = 1;
}

void TXmlHttpRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (readyState_ != 1) throw EOleException("XMLHTTP: setRequestHeader before open");
    // A colon in a name, or a line break in either part, would split or reshape the "name: value"
    // line built in Send.
    if (name.find_first_of(":\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos)
        throw EOleException("XMLHTTP: a header name or value holds a line break or colon");
    requestHeaders_.emplace_back(name, value);
}

void TXmlHttpRequest::Send(const std::string& body) {
    if (readyState_ != 1) throw EOleException("XMLHTTP: send before open");
    const TCurlApi& api = Curl();
    const std::unique_ptr<CURL, TCurlFree> curl(api.easyInit());
    if (!curl) throw EOleException("XMLHTTP: the transfer cannot be set up");
    TTransfer transfer;
    std::unique_ptr<curl_slist, TListFree> headers;
    // curl_slist_append returns the list head, which is the same pointer once the list exists.
    // Releasing before reset avoids freeing the list that was just extended. If append fails,
    // headers still owns the old list and frees it during unwinding.
    for (const auto& [name, value] : requestHeaders_) {
        curl_slist* list = api.slistAppend(headers.get(), (name + ": " + value).c_str());
        if (list == nullptr) throw EOleException("XMLHTTP: out of memory for the headers");
        (void)headers.release();
        headers.reset(list);
    }
    // libcurl writes its message here during perform, so the buffer must outlive the call, which
    // this stack array does.
    char error[CURL_ERROR_SIZE] = {};
    CURL* h = curl.get();
    api.setopt(h, CURLOPT_URL, url_.c_str());
    api.setopt(h, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for timeouts, which a multithreaded process needs.
    api.setopt(h, CURLOPT_NOSIGNAL, 1L);
    api.setopt(h, CURLOPT_TIMEOUT_MS, timeout_);
    api.setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    api.setopt(h, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Both the first request and any redirect are limited to http and https.
    api.setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.setopt(h, CURLOPT_WRITEFUNCTION, &TakeBody);
    api.setopt(h, CURLOPT_WRITEDATA, &transfer);
    api.setopt(h, CURLOPT_HEADERFUNCTION, &TakeHeader);
    api.setopt(h, CURLOPT_HEADERDATA, &transfer);
    if (headers) api.setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (method_ == "GET") {
        api.setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        // HEAD needs NOBODY so libcurl does not wait for a body the answer will not have.
        if (method_ == "HEAD") api.setopt(h, CURLOPT_NOBODY, 1L);
        api.setopt(h, CURLOPT_CUSTOMREQUEST, method_.c_str());
        if (method_ != "HEAD") {
            // Methods other than GET and HEAD always carry the body, even an empty one. POSTFIELDS
            // does not copy the data, and body stays alive through perform. The explicit size lets
            // bytes after a NUL still be sent.
            api.setopt(h, CURLOPT_POSTFIELDS, body.data());
            api.setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        }
    }
    const CURLcode result = api.perform(h);
    // On failure the fields stay as Open left them and readyState stays 1, so send can be retried
    // without reopening.
    if (result != CURLE_OK)
        throw EOleException("XMLHTTP: " + url_ + ": " +
                            (error[0] != '\0' ? std::string(error) : api.errorText(result)));
    // CURLINFO_RESPONSE_CODE writes a long, which matches the type of status_.
    api.getinfo(h, CURLINFO_RESPONSE_CODE, &status_);
    response_ = std::move(transfer.body);
    statusText_ = std::move(transfer.statusText);
    responseHeaders_ = std::move(transfer.headers);
    readyState_ = 4;
}

std::string TXmlHttpRequest::ResponseHeader(const std::string& name) const {
    for (const auto& [header, value] : responseHeaders_)
        if (SameText(header, name)) return value;
    return {};
}

}  // namespace kv
