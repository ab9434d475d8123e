/*
 * Posts a SOAP request with libcurl and stores the answer's body in a file; every failure answers
 * 0 with a reason through Fail. The answer collects in memory through Collect, capped at
 * kMaxAnswer, and is written to answerFile only once the transfer ended without error. The HTTP
 * status is judged after the file is written, so the body of a 500 answer is still on disk when 0
 * comes back.
 */
#include "suite/libs/CallWebService/CallWebService.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

constexpr std::size_t kMessageSize = 1024;
constexpr std::size_t kMaxAnswer = 8 * 1024 * 1024;
constexpr long kTimeoutSeconds = 30;
constexpr long kConnectSeconds = 10;

struct TAnswer {
    std::string body;
    bool tooLarge = false;
};

// libcurl's write callback. Answering fewer bytes than it was given makes curl_easy_perform end
// with a write error, which is how the 8 MiB cap stops the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user) {
    auto& answer = *static_cast<TAnswer*>(user);
    const std::size_t bytes = size * count;
    if (answer.body.size() + bytes > kMaxAnswer) {
        answer.tooLarge = true;
        return 0;  // stops the transfer
    }
    answer.body.append(data, bytes);
    return bytes;
}

int Fail(char* message, const std::string& reason) {
    if (message != nullptr) {
        // Keeps room for the terminator: a 2000-character reason is cut to 1023 characters plus
        // '\0', which fills the 1024-byte buffer exactly.
        const std::size_t n = std::min(reason.size(), kMessageSize - 1);
        std::memcpy(message, reason.data(), n);
        message[n] = '\0';
    }
    return 0;
}

// A header line may carry no line break (a method name cannot add headers of its own).
bool IsHeaderSafe(const std::string& text) {
    // A quote is refused as well, because the name is put between the quotes of the SOAPAction
    // header.
    return text.find_first_of("\r\n") == std::string::npos && text.find('"') == std::string::npos;
}

}  // namespace

extern "C" int CallWebServiceFx(const char* address, const char* method, const char* request,
                                const char* answerFile, char* message) {
    if (address == nullptr || method == nullptr || request == nullptr || answerFile == nullptr)
        return Fail(message, "CallWebServiceFx: a text is missing");
    const std::string methodName = method;
    if (!IsHeaderSafe(methodName))
        return Fail(message, "CallWebServiceFx: the method name holds a line break or a quote");
    // A function-local static runs curl_global_init once per process, thread-safely under C++
    // static initialisation; every later call reuses its result.
    static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (global != CURLE_OK) return Fail(message, "CallWebServiceFx: libcurl cannot start");
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return Fail(message, "CallWebServiceFx: libcurl cannot start");
    TAnswer answer;
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
    // curl_slist_append copies the text, so the temporary string may end here. The list itself
    // must live until curl_easy_perform returns and is freed only after it.
    headers = curl_slist_append(headers, ("SOAPAction: \"" + methodName + "\"").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, address);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(std::strlen(request)));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
    // Lets the time-outs work without signals, which matters when several threads call this.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    // Stays 0 when no answer arrived, as when the connection failed.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Checked before result, because the cap shows up in result only as a generic write error.
    if (answer.tooLarge) return Fail(message, "CallWebServiceFx: the answer is larger than 8 MiB");
    if (result != CURLE_OK)
        return Fail(message, std::string("CallWebServiceFx: ") +
                                 (error[0] != '\0' ? error : curl_easy_strerror(result)));
    std::ofstream file(answerFile, std::ios::binary | std::ios::trunc);
    file << answer.body;
    file.close();
    if (!file) return Fail(message, std::string("CallWebServiceFx: cannot write ") + answerFile);
    if (status >= 400)
        return Fail(message,
                    "CallWebServiceFx: the service answered HTTP " + std::to_string(status));
    if (message != nullptr) message[0] = '\0';
    return 1;
}
