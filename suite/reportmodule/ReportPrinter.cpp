/*
 * Prints a finished PDF on the default CUPS destination by writing it to a temporary file and
 * submitting that file, and answers the reason when the job was not queued.
 */
#include "suite/reportmodule/ReportPrinter.h"

#include <cups/cups.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kv {

std::string PrintPdf(const std::string& pdf, const std::string& title) {
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    cups_dest_t* printer = cupsGetDest(nullptr, nullptr, count, destinations);
    if (printer == nullptr) {
        cupsFreeDests(count, destinations);
        return "没有默认打印机, 报表未直接打印";
    }
    const std::string name = printer->name;
    char path[] = "/tmp/kvreport-print-XXXXXX";
    const int fd = mkstemp(path);
    std::string reason;
    // A short write counts as a failure, the same as a failed mkstemp.
    if (fd < 0 || write(fd, pdf.data(), pdf.size()) != static_cast<ssize_t>(pdf.size())) {
        reason = "无法写入打印暂存档, 报表未直接打印";
    } else if (cupsPrintFile2(CUPS_HTTP_DEFAULT, name.c_str(), path, title.c_str(),
                              printer->num_options, printer->options) == 0) {
        reason = "打印机 " + name + " 未接受报表: " + cupsLastErrorString();
    }
    if (fd >= 0) close(fd);
    // The temporary file is closed and removed on every path once the submission has been tried;
    // the empty reason means the job was accepted.
    unlink(path);
    cupsFreeDests(count, destinations);
    return reason;
}

}  // namespace kv
