/*
 * Sends one text message by posting the URL-encoded mobile number and text to a configured HTTP
 * gateway. The response body is thrown away. Only libcurl's result and the HTTP status decide the
 * outcome, and an empty string means the gateway took the message.
 */
#include "suite/appserver/DeliveryText.h"

#include <curl/curl.h>

namespace kv {

namespace {

// Claims every byte as handled, since returning less would make libcurl abort the transfer.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// Percent-encodes one form field; if libcurl cannot encode it, the field is sent empty.
std::string Escaped(CURL* curl, const std::string& text) {
    char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    std::string result = escaped != nullptr ? escaped : "";
    curl_free(escaped);
    return result;
}

}  // namespace

std::string SendTextMessage(const std::string& gateway, const std::string& mobile,
                            const std::string& text, int timeoutSeconds) {
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return "libcurl cannot start";
    // The form must outlive curl_easy_perform because POSTFIELDS does not copy it; it stays in
    // scope until the function returns.
    const std::string form = "to=" + Escaped(curl, mobile) + "&text=" + Escaped(curl, text);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, gateway.c_str());
    // Only http and https URLs are allowed for the gateway.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, form.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    if (result != CURLE_OK) return error[0] != '\0' ? error : curl_easy_strerror(result);
    // A completed transfer still fails on a redirect or error status: 200 returns "", while 302 or
    // 500 return their status.
    if (status >= 300) return "the gateway answered HTTP " + std::to_string(status);
    return "";
}

}  // namespace kv
