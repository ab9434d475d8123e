// A client process that does not register the server itself reaches it through the class-
// registry file and the module kvappserver_module, on the database of the server settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/ComObj.h"
#include "suite/appserver/AppServerConfig.h"
#include "suite/appserver/AppStore.h"
#include "tests/suite/appserver/AppServerFixture.h"

namespace kv {
namespace {

// Sets an environment variable for as long as the object lives, then puts back the value it had
// before, or removes the variable when there was none (or it was empty).
class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string before setenv runs, because setenv may leave the
        // pointer from getenv no longer valid.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnv() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

private:
    const char* name_;
    std::string old_;
};

// A class-registry file names the module library and its factory for the prog id, and a
// configuration file gives a relative database path. The client then creates the object by name
// alone and files a job through it.
TEST(ServerModuleTest, CreateOleObjectLoadsTheServerFromTheClassRegistry) {
    TTempDir dir;
    std::ofstream(dir.File("classes.ini"))
        << "[ReportCounterS.dmReportCounter]\nLibrary=" << KV_BIN_DIR
        << "/libkvappserver_module.so\nFactory=KvCreateReportCounter\n";
    std::ofstream(dir.File("appserver.ini")) << "[AppServer]\nDatabase=data/company.db\n";
    // The configured database lies under data/, so that folder must exist for the server to create
    // the database file in it.
    std::filesystem::create_directory(dir.Path() / "data");
    TScopedEnv registry("KV_CLASS_REGISTRY", dir.File("classes.ini"));
    TScopedEnv config("KV_APPSERVER_CONFIG", dir.File("appserver.ini"));
    // Drops any in-process registration of the class, so CreateOleObject can only succeed through
    // the registry file and the module.
    UnregisterOleClass(kReportCounterProgId);

    const Variant server = CreateOleObject(kReportCounterProgId);
    // A failed request answers "ERROR" and leaves the reason in ErrorDescript, which the assertion
    // prints.
    const std::string number = VarToStr(OleCall(server, "Request", {MakeJob("U1")}));
    ASSERT_NE(number, "ERROR") << VarToStr(OleGet(server, "ErrorDescript"));
    // The relative database path starts at the configuration file's folder.
    EXPECT_TRUE(TAppStore(dir.File("data/company.db"), false).FindJob(number).has_value());
}

// A file without a Database entry puts company.db in the file's own folder, and relative paths
// such as LogFile start there too. A missing file gives the defaults: port 211 and code page 936.
TEST(AppServerConfigTest, FileSettingsAndTheDatabaseVariable) {
    TTempDir dir;
    std::ofstream(dir.File("appserver.ini"))
        << "[AppServer]\nAddress=0.0.0.0\nPort=8211\nLogFile=log/server.log\nFullSync=1\n"
           "CodePage=950\n";
    TAppServerConfig config = LoadAppServerConfig(dir.File("appserver.ini"));
    EXPECT_EQ(config.address, "0.0.0.0");
    EXPECT_EQ(config.port, 8211);
    EXPECT_EQ(config.database, dir.File("company.db"));
    EXPECT_EQ(config.logFile, dir.File("log/server.log"));
    EXPECT_TRUE(config.fullSync);
    EXPECT_EQ(config.codePage, 950u);
    // With KV_APPSERVER_DB set and no configuration file, the database path comes from the
    // variable.
    TScopedEnv database("KV_APPSERVER_DB", "/srv/other.db");
    EXPECT_EQ(LoadAppServerConfig(dir.File("missing.ini")).database, "/srv/other.db");
    EXPECT_EQ(LoadAppServerConfig(dir.File("missing.ini")).port, 211);
    EXPECT_EQ(LoadAppServerConfig(dir.File("missing.ini")).codePage, 936u);
}

}  // namespace
}  // namespace kv
