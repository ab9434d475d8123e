// Running the program's server module from the generic condition form: where the module is
// sought and fetched, the two call arrays, the module's error text and raised errors in the
// form's message records, and modules that are missing, broken or lack the export.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Messages.h"
#include "src/framework/BaseGene.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {

class TfrmModuleTest : public TfrmBaseGene {
    KV_CLASS(TfrmModuleTest, TfrmBaseGene)
public:
    explicit TfrmModuleTest(TComponent* owner) : TfrmBaseGene(owner) {}
};
KV_PUBLISHED(TfrmModuleTest) {}

namespace {

using test::ScopedEnvironment;
using test::TestInstallation;

const std::string kTestModule = std::string(KV_BIN_DIR) + "/libkvtestsvrmodule.so";
const std::string kModuleWithoutExport = std::string(KV_BIN_DIR) + "/libkvtestoleclass.so";
constexpr const char* kProgram = "KVTEST";
constexpr const char* kModuleName = "KVTESTS.so";
constexpr const char* kRecord =
    "<File><Name>kvtests.so</Name><Modify>20240301120000</Modify>"
    "<Path>/srv/kv/update/S_PKG/kvtests.so</Path></File>";

// The host object's file list: records the names it is asked for.
class TFileListHost : public TAutoObject {
public:
    TFileListHost() {
        RegisterMethod(
            "GetFileList",
            [this](std::vector<Variant>& args) {
                asked.push_back(args[0]);
                return Variant(kRecord);
            },
            1, 1);
    }
    std::vector<Variant> asked;
};

class ServerModuleRunTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The update switch is off: every module found is used as it is.
        Registry("[HKEY_LOCAL_MACHINE\\Software\\TOVQ\\Morlandi]\nGoAhead=0\n");
    }

    // The registry: the server installation in the scratch folder, and more.
    void Registry(const std::string& more, bool installed = true) {
        std::string text = more;
        if (installed)
            text += "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\nClientPath=" + ServerRoot() +
                    "\nServerPath=" + ServerRoot() + "\n";
        TestInstallation::Write(installation_.Root() + "/registry.ini", text);
    }

    std::string ServerRoot() const { return installation_.ClientPath(); }

    // The server configuration's work-library folders, in order (names as written).
    void WorkFolders(const std::vector<std::string>& folders) {
        std::string text = "[WorkDLLPath]\n";
        for (std::size_t i = 0; i < folders.size(); ++i)
            text += "Folder" + std::to_string(i + 1) + "=" + folders[i] + "\n";
        TestInstallation::Write(ServerRoot() + "VelmarS.ini", text);
    }

    // library copied into the folder (under the server root) as the program's module.
    void PutModule(const std::string& folder, const std::string& library = kTestModule) {
        std::filesystem::create_directories(ServerRoot() + folder);
        std::filesystem::copy_file(library, ServerRoot() + folder + kModuleName,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    TfrmModuleTest* NewForm() {
        auto* form = FixtureForm(NewObject<TfrmModuleTest>(nullptr));
        form->HostObject = Variant(host_);
        form->ProductId = 7;
        form->ServerRunMode = 1;
        return form;
    }

    bool Run(TfrmModuleTest* form, const std::string& kind = "Q") {
        return form->RunServerModule(Variant("J0001"), kProgram, Variant("own text"), "C01", "u01",
                                     "Srv.Class", kind, "DB01", VarArrayOf({Variant(1), "x"}),
                                     Variant(1), Variant("J00000010001"));
    }

    // The call array of the last run; unassigned when no run reached the module.
    Variant Recorded() const {
        std::ifstream in(recordFile_, std::ios::binary);
        if (!in) return Variant();
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        return DecodeVariant(bytes);
    }

    TestInstallation installation_;
    std::string recordFile_ = installation_.Root() + "/arguments.bin";
    ScopedEnvironment record_{"KV_TEST_SVR_RECORD", recordFile_};
    ScopedEnvironment mode_{"KV_TEST_SVR_MODE", ""};
    ScopedEnvironment error_{"KV_TEST_SVR_ERROR", ""};
    std::shared_ptr<TFileListHost> host_ = std::make_shared<TFileListHost>();
};

TEST_F(ServerModuleRunTest, CallArraysByKind) {
    WorkFolders({"S_PKG"});
    PutModule("S_PKG/");
    TfrmModuleTest* form = NewForm();
    const Variant values = VarArrayOf({Variant(1), "x"});
    const Variant brief = VarArrayOf({"J0001", "C01", "u01", values, "DB01", "J00000010001", 7});
    struct Case {
        const char* kind;
        Variant expected;
    };
    const Case cases[] = {
        {"B", brief},
        {"b", brief},
        {"q", VarArrayOf({"J0001", "own text", "C01", "u01", "DB01", values, 1, "Q", "J00000010001",
                          7, Variant(static_cast<unsigned char>(1)), form->UICodePage()})},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(recordFile_);
        EXPECT_TRUE(Run(form, c.kind)) << form->MessageTexts;
        const Variant got = Recorded();
        EXPECT_EQ(got, c.expected) << c.kind;
        EXPECT_EQ(got.LowBound(1), 0) << c.kind;
    }
    // The file list is asked for the module's file name in lower case.
    ASSERT_EQ(host_->asked.size(), 3u);
    EXPECT_EQ(host_->asked[0], VarArrayOf({"kvtests.so"}));
}

TEST_F(ServerModuleRunTest, ModuleErrorTextsGoToTheMessageRecords) {
    WorkFolders({"S_PKG"});
    PutModule("S_PKG/");
    TfrmModuleTest* form = NewForm();
    // A run without an error text clears what earlier failures recorded.
    form->RecordError("an earlier failure");
    EXPECT_TRUE(Run(form));
    EXPECT_EQ(form->MessageCodes, "");
    EXPECT_EQ(form->MessageTexts, "");
    // A run that went through but reports an error text: recorded, and the run still counts.
    ScopedEnvironment error("KV_TEST_SVR_ERROR", "报表没有资料");
    EXPECT_TRUE(Run(form));
    EXPECT_NE(form->MessageTexts.find("报表没有资料"), std::string::npos);
}

TEST_F(ServerModuleRunTest, RaisingModulesFailWithTheReasonKept) {
    WorkFolders({"S_PKG"});
    PutModule("S_PKG/");
    TfrmModuleTest* form = NewForm();
    {
        // The module reports no error text: the raised one stays recorded all the same.
        ScopedEnvironment mode("KV_TEST_SVR_MODE", "raise");
        EXPECT_FALSE(Run(form));
        EXPECT_NE(form->MessageTexts.find("the report failed"), std::string::npos);
    }
    {
        ScopedEnvironment mode("KV_TEST_SVR_MODE", "raise-other");
        ScopedEnvironment error("KV_TEST_SVR_ERROR", "bad data");
        EXPECT_FALSE(Run(form));
        EXPECT_NE(form->MessageTexts.find("bad data"), std::string::npos);
        EXPECT_NE(form->MessageTexts.find("unknown kind"), std::string::npos);
    }
}

TEST_F(ServerModuleRunTest, BrokenModulesFailWithTheReasonRecorded) {
    WorkFolders({"S_PKG"});
    struct Case {
        const char* name;
        std::string library;  // "" for none, "garbage" for a file that is no library
        const char* mode;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "", "", "cannot be loaded"},
        {"no library", "garbage", "", "cannot be loaded"},
        {"no export", kModuleWithoutExport, "", "does not export GetSvrController"},
        {"no controller", kTestModule, "none", "gave no controller"},
        {"raising on creation", kTestModule, "raise-create", "no controller today"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(ServerRoot() + "S_PKG");
        if (c.library == "garbage")
            TestInstallation::Write(ServerRoot() + "S_PKG/" + kModuleName, "MZ not an ELF file");
        else if (!c.library.empty())
            PutModule("S_PKG/", c.library);
        ScopedEnvironment mode("KV_TEST_SVR_MODE", c.mode);
        TfrmModuleTest* form = NewForm();
        EXPECT_FALSE(Run(form)) << c.name;
        EXPECT_NE(form->MessageTexts.find(c.reason), std::string::npos)
            << c.name << ": " << form->MessageTexts;
        EXPECT_TRUE(Recorded().IsEmpty()) << c.name;
        form->Free();
    }
}

// Two work-library folders, the second the server package folder, neither holding the module:
// the module is sought in both and then fetched into the package folder. With updating off
// nothing is fetched, so loading the file that is not there fails and names it.
TEST_F(ServerModuleRunTest, MissingEverywhereIsFetchedIntoThePackageFolder) {
    WorkFolders({"Work", "Pkg\\S_PKG\\"});
    TfrmModuleTest* form = NewForm();
    EXPECT_FALSE(Run(form));
    ASSERT_EQ(host_->asked.size(), 1u);  // only for the fetch: no folder held a copy
    EXPECT_EQ(host_->asked[0], VarArrayOf({"kvtests.so"}));
    EXPECT_NE(
        form->MessageTexts.find(ServerRoot() + "Pkg/S_PKG/" + kModuleName + " cannot be loaded"),
        std::string::npos)
        << form->MessageTexts;
    // Without a folder named S_PKG the first folder is the one.
    WorkFolders({"One", "Two"});
    form->RecordError("");
    EXPECT_FALSE(Run(form));
    EXPECT_NE(form->MessageTexts.find(ServerRoot() + "One/" + kModuleName), std::string::npos);
}

TEST_F(ServerModuleRunTest, TheFirstFolderHoldingTheModuleIsTaken) {
    // A folder written the Windows way, with its trailing backslash, holds the module.
    WorkFolders({"Empty", "Lib\\", "S_PKG"});
    PutModule("Lib/");
    TfrmModuleTest* form = NewForm();
    EXPECT_TRUE(Run(form)) << form->MessageTexts;
    EXPECT_TRUE(Recorded().IsArray());
    EXPECT_EQ(host_->asked.size(), 1u);  // the empty folder was passed over without asking
}

TEST_F(ServerModuleRunTest, NoServerInstallationFailsWithTheReason) {
    Registry("", false);
    TfrmModuleTest* form = NewForm();
    EXPECT_FALSE(Run(form));
    EXPECT_NE(form->MessageTexts.find("no work-library folder"), std::string::npos);
}

TEST_F(ServerModuleRunTest, PendingMessagesRunBeforeTheModule) {
    WorkFolders({"S_PKG"});
    PutModule("S_PKG/");
    TfrmModuleTest* form = NewForm();
    const std::weak_ptr<const bool> alive = form->LifeToken();
    // A release already queued frees the form first: the module is not run for a form gone.
    form->Release();
    EXPECT_FALSE(Run(form));
    EXPECT_TRUE(alive.expired());
    EXPECT_TRUE(Recorded().IsEmpty());
}

}  // namespace
}  // namespace kv
