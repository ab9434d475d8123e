// Settings of the report web site kvreportweb. They come from its configuration file (INI,
// section [ReportWeb]); the command line overrides them:
//
//     [ReportWeb]
//     Address=127.0.0.1      ; listen address ("0.0.0.0": every IPv4 address)
//     Port=8088              ; the demo company's web-report site is http://127.0.0.1:8088
//     Database=company.db    ; the application server's database, which holds the outputs
//     LogFile=               ; empty: standard error
//     Threads=8              ; requests served at once; more connections wait for a thread
//     ReadTimeout=5          ; seconds a request may take to arrive between two reads
//     WriteTimeout=5         ; seconds an answer may wait for the client between two writes
//     KeepAliveTimeout=2     ; seconds a kept connection may wait for its next request
//     KeepAliveRequests=100  ; requests on one connection before it is closed
//     MaxBodyBytes=8192      ; the page takes no body; larger ones are refused (413)
//     Culture=zh-CHS         ; language of the pages for requests that name none
//     UpdateShare=           ; a folder served as /update/<name> (the installation's update
//                            ; share); empty: none
//
// The file is the environment variable KV_REPORTWEB_CONFIG, else /etc/kv/reportweb.ini; a
// missing file gives the defaults. KV_APPSERVER_DB, when set, names the database instead, so
// the site and the application server read the same file. A relative Database or LogFile path
// starts at the configuration file's folder, and so does UpdateShare.
#pragma once

#include <string>

#include "suite/reportweb/ReportCulture.h"

namespace kv {

struct TReportWebConfig {
    std::string address = "127.0.0.1";
    int port = 8088;
    std::string database;
    std::string logFile;
    int threads = 8;
    int readTimeoutSeconds = 5;
    int writeTimeoutSeconds = 5;
    int keepAliveTimeoutSeconds = 2;
    int keepAliveRequests = 100;
    int maxBodyBytes = 8192;
    TReportCulture culture = TReportCulture::SimplifiedChinese;
    std::string updateShare;
};

std::string ReportWebConfigFileName();
// Reads the file (defaults for what it lacks, and for values out of their range) and applies
// KV_APPSERVER_DB. Without any database setting the database is "company.db" beside the file.
TReportWebConfig LoadReportWebConfig(const std::string& fileName);

}  // namespace kv
