// Direct printing of a report: the PDF goes to the default printer through CUPS.
#pragma once

#include <string>

namespace kv {

// Sends the PDF to the default CUPS destination; answers "" when the job was queued, else the
// reason it was not printed (no printer, CUPS not reachable, the job refused).
std::string PrintPdf(const std::string& pdf, const std::string& title);

}  // namespace kv
