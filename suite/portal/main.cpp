// kvportal: the company portal's user service. Answers "PORTAL.getAllUser" from the portal
// users of the company database; the demo's setting "Portal WS" points at its default address.
#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "suite/portal/PortalService.h"

namespace {
kv::TPortalService* running = nullptr;
void StopOnSignal(int) {
    if (running != nullptr) running->Stop();
}
}  // namespace

int main(int argc, char** argv) {
    kv::TPortalServiceConfig config;
    CLI::App app{"kvportal: the portal's user service"};
    app.add_option("-d,--database", config.database, "company database")->required();
    app.add_option("-a,--address", config.address, "address to listen on")->capture_default_str();
    app.add_option("-p,--port", config.port, "port (0: any free port)")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    try {
        kv::TPortalService service(config);
        running = &service;
        std::signal(SIGINT, StopOnSignal);
        std::signal(SIGTERM, StopOnSignal);
        std::cout << "kvportal listening on " << service.Url() << std::endl;
        service.Run();
        running = nullptr;
    } catch (const std::exception& error) {
        std::cerr << "kvportal: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
