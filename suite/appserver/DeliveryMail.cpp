/*
 * Builds a complete MIME message for one recipient and hands it to an SMTP server through libcurl.
 * SendMail first rejects any recipient or sender address that IsPlainMailAddress refuses. MailText
 * then assembles the headers and the base64 parts around a random boundary. Names and the subject
 * pass through EncodedHeaderText, and the attachment name through PlainFileName, before they reach
 * the text. The Upload callback feeds the finished text to libcurl in chunks through a TUpload
 * cursor, and the outcome is an empty string or a readable reason.
 */
#include "suite/appserver/DeliveryMail.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace kv {

namespace {

constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Encodes each three input bytes as four alphabet characters and pads a short last group with '=',
// so "ab" yields "YWI=". With a non-zero lineLength, a CRLF follows every line of at least that
// many characters, but only when more input follows, so the text never ends in a break. Because 76
// is a multiple of four, a lineLength of 76 gives lines of exactly 76 characters. Zero gives one
// unbroken line, as an encoded word needs.
std::string Base64(const std::string& bytes, std::size_t lineLength) {
    std::string text;
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Reads past the end as zero, so the last group is encoded from zero-filled bits and its
        // unused characters are replaced by '=' below.
        const auto byte = [&bytes](std::size_t at) {
            return at < bytes.size() ? static_cast<unsigned>(static_cast<unsigned char>(bytes[at]))
                                     : 0u;
        };
        const unsigned n = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        text += kBase64[(n >> 18) & 63];
        text += kBase64[(n >> 12) & 63];
        text += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
        column += 4;
        if (lineLength != 0 && column >= lineLength && i + 3 < bytes.size()) {
            text += "\r\n";
            column = 0;
        }
    }
    return text;
}

// A file name fit for a quoted parameter: printable ASCII without quotes or backslashes.
std::string PlainFileName(const std::string& name) {
    std::string plain;
    for (const char c : name)
        if (c > ' ' && c < 127 && c != '"' && c != '\\') plain += c;
    // Spaces, control characters and every byte outside printable ASCII are dropped too, so a name
    // made only of such characters falls back to "report".
    return plain.empty() ? "report" : plain;
}

// Read cursor over the finished message: text points at SendMail's string, which lives until the
// transfer ends, and at counts the bytes already handed to libcurl.
struct TUpload {
    const std::string* text;
    std::size_t at = 0;
};

// libcurl read callback: copies as much of the remaining text as fits in size*count bytes and
// advances the cursor. Once everything is sent it returns 0, which ends the upload.
std::size_t Upload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto& upload = *static_cast<TUpload*>(user);
    const std::size_t n = std::min(size * count, upload.text->size() - upload.at);
    std::memcpy(buffer, upload.text->data() + upload.at, n);
    upload.at += n;
    return n;
}

}  // namespace

// Accepts exactly one '@' with at least one character on each side, at most 254 characters, and no
// space, control, non-ASCII byte or listed special character. "a@b" passes; "a@b@c", "@b" and "a
// b@c" fail.
bool IsPlainMailAddress(const std::string& address) {
    const auto at = address.find('@');
    if (address.empty() || address.size() > 254 || at == std::string::npos || at == 0 ||
        at + 1 >= address.size() || address.find('@', at + 1) != std::string::npos)
        return false;
    for (const char c : address) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 127 || std::strchr("\"<>(),;:\\[]", c) != nullptr) return false;
    }
    return true;
}

// Control characters, line breaks among them, are removed first. If what remains holds any
// non-ASCII byte, a quote, '=' or '?', the whole text becomes one unbroken UTF-8 base64 encoded
// word; otherwise it goes in unchanged. "Size" stays as it is, "Größe" is encoded.
std::string EncodedHeaderText(const std::string& text) {
    std::string clean;
    bool plain = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < ' ' || u == 127) continue;  // no line breaks or other controls in a header
        if (u >= 127 || c == '"' || c == '=' || c == '?') plain = false;
        clean += c;
    }
    return plain ? clean : "=?UTF-8?B?" + Base64(clean, 0) + "?=";
}

// Every part is base64, whose lines never start with "--", so no part's content can be taken for a
// boundary line. The body part is always present, the attachment part only when there are
// attachment bytes, and "--boundary--" closes the message.
std::string MailText(const TMailServer& server, const TMailMessage& message,
                     const std::string& boundary) {
    std::string text;
    // Precondition: from and toAddress hold nothing IsPlainMailAddress refuses; SendMail checks
    // both before it calls here.
    text += "From: <" + server.from + ">\r\n";
    text += "To: " +
            (message.toName.empty() ? std::string() : EncodedHeaderText(message.toName) + " ") +
            "<" + message.toAddress + ">\r\n";
    text += "Subject: " + EncodedHeaderText(message.subject) + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    text += Base64(message.body, 76) + "\r\n";
    if (!message.attachment.empty()) {
        const std::string name = PlainFileName(message.attachmentName);
        text += "--" + boundary + "\r\n";
        text += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
        text += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        text += "Content-Transfer-Encoding: base64\r\n\r\n";
        text += Base64(message.attachment, 76) + "\r\n";
    }
    text += "--" + boundary + "--\r\n";
    return text;
}

// Both addresses are checked before anything is built, so a refused address returns its reason
// without contacting the server.
std::string SendMail(const TMailServer& server, const TMailMessage& message) {
    if (!IsPlainMailAddress(message.toAddress))
        return "the address \"" + message.toAddress + "\" is no plain e-mail address";
    if (!IsPlainMailAddress(server.from))
        return "the sender \"" + server.from + "\" is no plain e-mail address";
    std::random_device random;
    // The decimal digits of two random draws give a boundary that differs from message to message.
    const std::string boundary = "kv-" + std::to_string(random()) + std::to_string(random());
    const std::string text = MailText(server, message, boundary);
    CURL* curl = curl_easy_init();
    if (curl == nullptr) return "libcurl cannot start";
    char error[CURL_ERROR_SIZE] = {};
    TUpload upload{&text};
    // The recipient list keeps its own copy of the address and is freed with curl_slist_free_all
    // after the transfer.
    curl_slist* recipients = curl_slist_append(nullptr, ("<" + message.toAddress + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, server.url.c_str());
    // Restricts the URL to the SMTP schemes, so a server URL with any other scheme makes the
    // transfer fail.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + server.from + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    // Without a user no credentials are set, and the server is used without a login.
    if (!server.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, server.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, Upload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // Upload mode makes libcurl send the message data from the read callback until that callback
    // returns 0.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(server.timeoutSeconds));
    // NOSIGNAL keeps libcurl's timeout handling from using signals, which matters in a process
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (result == CURLE_OK) return "";
    // Prefers the detailed text from the error buffer and falls back to the generic text for the
    // result code when libcurl left the buffer empty.
    return error[0] != '\0' ? error : curl_easy_strerror(result);
}

}  // namespace kv
