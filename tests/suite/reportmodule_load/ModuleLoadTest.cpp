// The built module as the plug-in loads it, in a process that (like the host) links none of
// the module's own libraries: one export, a controller per call, a run that finds the
// installation through its configuration, loaded, run and unloaded again and again.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/Modules.h"
#include "src/runtime/ReportFolder.h"
#include "src/runtime/SvrController.h"
#include "tests/suite/reportmodule/ReportFixture.h"

namespace kv {
namespace {

class ModuleLoadTest : public ReportFixture {
protected:
    void SetUp() override {
        std::ofstream(dir_.File("registry.ini"))
            << "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\nClientPath=\"" << dir_.Path().string()
            << "/\"\nServerPath=\"" << dir_.Path().string() << "/\"\nProfileType=0\n";
        Save("KV_REGISTRY_FILE", dir_.File("registry.ini"));
        Save("KV_APPSERVER_CONFIG", dir_.File("appserver.ini"));
        Save("KV_APPSERVER_DB", path_);
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void Save(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(ModuleLoadTest, TheModuleRunsFromItsConfigurationAndUnloads) {
    const std::string file = std::string(KV_BIN_DIR) + "/KPQX07S.so";
    for (int round = 0; round < 3; ++round) {
        HMODULE module = LoadLibrary(file);
        ASSERT_NE(module, 0) << GetLastModuleError();
        auto* get = GetProcAddressAs<TGetSvrControllerFunc>(module, kGetSvrControllerName);
        ASSERT_NE(get, nullptr);
        EXPECT_EQ(GetProcAddressAs<TGetSvrControllerFunc>(
                      module, "_ZN2kv9RenderPdfERKNS_15TReportDocumentE"),
                  nullptr);  // nothing else is exported
        TSvrController* controller = get();
        controller->Reserved0();
        controller->Reserved1();
        controller->Run(CallArray(TValues().Array()));
        std::string error = "x";
        controller->GetErrorText(error);
        EXPECT_EQ(error, "");
        controller->Run(Variant("garbage"));
        controller->GetErrorText(error);
        EXPECT_NE(error, "");
        controller->Free();
        FreeLibrary(module);
    }
    // The direct query's files went to the user's report folder under the client's root,
    // where the report form looks for them.
    const std::string written = FindReportOutput(dir_.File("Report/796/"), "KPQX07",
                                                 std::filesystem::file_time_type::min());
    EXPECT_TRUE(written.starts_with(dir_.File("Report/796/KPQX07_"))) << written;
    EXPECT_TRUE(written.ends_with(".pdf"));
}

}  // namespace
}  // namespace kv
