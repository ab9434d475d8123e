// Settings of the application server, shared by the daemon and the in-process module. They
// come from the server's configuration file (INI, section [AppServer]):
//
//     [AppServer]
//     Address=127.0.0.1      ; listen address of the daemon ("" or 0.0.0.0: every IPv4 address)
//     Port=211               ; the clients' default ServerPort
//     Database=/var/lib/kv/company.db
//     LogFile=/var/log/kv/appserver.log   ; empty: standard error
//     FullSync=0             ; 1: every commit reaches the disk before it is acknowledged
//     MaxClients=4096        ; past it, the connection quiet the longest makes room
//     Workers=4              ; threads that run calls (a connection waiting costs none)
//     ReadTimeout=30         ; seconds for a started frame to arrive whole, or an answer to leave
//     IdleTimeout=3600       ; seconds a connection may wait between frames
//     MemoryBudget=256       ; MiB of frames being received or answered, all connections
//     Secret=                ; the installation's secret; clients must then send the same
//     CodePage=936           ; the users' code page, in which scheme names are measured
//     QueueWorkers=2         ; workers that produce queued jobs (0: none; kvrunner may serve)
//     JobTimeLimit=600       ; seconds one run of a job may take before it is ended
//     JobMemoryLimit=2048    ; MiB of address space one run may use
//     JobLease=30            ; seconds a claim lasts unless its worker renews it
//     ModuleFolders=         ; folders (";" between) holding the server modules; empty: the
//                            ; work-library folders of the server configuration (VelmarS)
//
// The file is the environment variable KV_APPSERVER_CONFIG, else /etc/kv/appserver.ini; a
// missing file gives the defaults. KV_APPSERVER_DB, when set, names the database instead.
// A relative Database or LogFile path starts at the configuration file's folder.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct TAppServerConfig {
    std::string address = "127.0.0.1";
    int port = 211;
    std::string database;
    std::string logFile;
    bool fullSync = false;
    int maxClients = 4096;
    int workers = 4;
    int readTimeoutSeconds = 30;
    int idleTimeoutSeconds = 3600;
    int memoryBudgetMiB = 256;
    unsigned int codePage = 936;
    int queueWorkers = 2;
    int jobTimeLimitSeconds = 600;
    int jobMemoryLimitMiB = 2048;
    int jobLeaseSeconds = 30;
    std::vector<std::string> moduleFolders;
    // Never written to a log.
    std::string secret;
};

std::string AppServerConfigFileName();
// Reads the file (defaults for what it lacks) and applies KV_APPSERVER_DB. Without any
// database setting the database is "company.db" beside the configuration file.
TAppServerConfig LoadAppServerConfig(const std::string& fileName);

}  // namespace kv
