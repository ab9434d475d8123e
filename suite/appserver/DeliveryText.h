// DeliveryText: one text message through the HTTP gateway of the server configuration: a POST
// of the form fields to=<mobile>&text=<text> (URL-encoded, UTF-8). A status below 300 is a
// message the gateway took.
#pragma once

#include <string>

namespace kv {

// "" when the gateway took the message, else the reason.
std::string SendTextMessage(const std::string& gateway, const std::string& mobile,
                            const std::string& text, int timeoutSeconds);

}  // namespace kv
