// The file update of work libraries: the file-list record in both forms, the registry switch,
// and the update against a stand-in download library (current file, download, unpacking,
// network paths, failures with and without the user's Retry).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/Automation.h"
#include "src/runtime/KvDownLoadNewFileU.h"
#include "src/runtime/LibStrs.h"
#include "tests/platform/ui/UiTestFixture.h"
#include "tests/runtime/RuntimeTestSupport.h"

namespace kv {
namespace {

using test::ReadWholeFile;
using test::ScopedEnv;
using test::ScratchDir;
using test::WriteWholeFile;

const std::string kLibrary = std::string(KV_BIN_DIR) + "/libkvtestdownload.so";
constexpr const char* kElementRecord =
    "<File><Name>kpqx07s.so</Name><Modify>20240301120000</Modify>"
    "<Path>/srv/kv/update/S_PKG/kpqx07s.so</Path></File>";

TEST(FileListRecord, BothFormsGiveStampAndServerFolder) {
    struct Case {
        const char* record;
        const char* stamp;
        const char* folder;
    };
    const Case cases[] = {
        {kElementRecord, "20240301120000", "/srv/kv/update/S_PKG/"},
        {"Name = 'kpqx07s.so' Modify = '20231231' Path = '\\\\srv\\update\\kpqx07s.dll'",
         "20231231", "\\\\srv\\update\\"},
        {"<Modify></Modify><Path>kpqx07s.so</Path>", "", ""},
        {"", "", ""},
        {"<Modify>20240101", "20240101", ""},  // cut short: the rest of the text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordStamp(c.record), c.stamp) << c.record;
        EXPECT_EQ(RecordServerFolder(c.record), c.folder) << c.record;
    }
}

class FileUpdateTest : public test::UiTest {
protected:
    ScratchDir dir_;
    ScopedEnv registryFile_{"KV_REGISTRY_FILE", dir_ / "registry.ini"};
    std::string log_ = dir_ / "calls.log";
    ScopedEnv logEnv_{"KV_TEST_DL_LOG", log_};
    ScopedEnv compare_{"KV_TEST_DL_COMPARE", "1"};
    ScopedEnv download_{"KV_TEST_DL_DOWNLOAD", ""};
    ScopedEnv unzip_{"KV_TEST_DL_UNZIP", ""};
    std::string local_ = dir_ / "S_PKG/KPQX07S.so";

    void Switch(const std::string& lines) {
        WriteWholeFile(dir_ / "registry.ini",
                       "[HKEY_LOCAL_MACHINE\\Software\\TOVQ\\Morlandi]\n" + lines);
    }
    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        std::string text = ReadWholeFile(log_);
        while (!text.empty())
            lines.push_back(CutField(text, "\n"));
        return lines;
    }
    bool Update(std::string& message, bool interactive = false,
                const std::string& local = std::string()) {
        return UpdateFileFromRecord(kElementRecord, local.empty() ? local_ : local, message,
                                    interactive, kLibrary);
    }
};

TEST_F(FileUpdateTest, TheSwitchAllowsUpdatingOnlyWhenItIsOne) {
    const std::pair<const char*, bool> cases[] = {
        {"GoAhead= 1 \n", true}, {"GoAhead=1\n", true}, {"GoAhead=0\n", false},
        {"GoAhead=\n", false},   {"Other=1\n", false},  {"GoAhead=11\n", false},
    };
    for (const auto& [lines, allowed] : cases) {
        Switch(lines);
        EXPECT_EQ(UpdateAllowed(), allowed) << lines;
    }
    WriteWholeFile(dir_ / "registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\Other]\nX=1\n");
    EXPECT_FALSE(UpdateAllowed());
}

TEST_F(FileUpdateTest, SwitchedOffTheFileIsUsedAsItIs) {
    for (const char* lines : {"GoAhead=0\n", ""}) {
        Switch(lines);
        std::string message = "untouched";
        EXPECT_TRUE(Update(message)) << lines;  // the local file need not even exist
        EXPECT_EQ(message, "untouched");
    }
    EXPECT_TRUE(Calls().empty());  // the library was never asked
}

TEST_F(FileUpdateTest, WithoutTheDownloadLibraryAnUpdateCannotRun) {
    Switch("GoAhead=1\n");
    std::string message;
    EXPECT_FALSE(
        UpdateFileFromRecord(kElementRecord, local_, message, false, dir_ / "NoSuchDownLoad.dll"));
    EXPECT_EQ(message, kNoCompareFunction);
    const TKvDownLoad missing(dir_ / "NoSuchDownLoad.dll");
    EXPECT_FALSE(missing.Loaded());
    EXPECT_FALSE(missing.DownloadFile("", "a", "b", message));
    EXPECT_EQ(message, kNoDownloadFunction);
    EXPECT_FALSE(missing.UnzipFile("a", "b", message));
    EXPECT_EQ(message, kNoUnzipFunction);
}

TEST_F(FileUpdateTest, AnOlderFileIsDownloadedAndUnpackedOverItsFolder) {
    Switch("GoAhead=1\n");
    std::string message;
    {
        ScopedEnv current("KV_TEST_DL_COMPARE", "0");
        EXPECT_TRUE(Update(message));
        EXPECT_EQ(Calls(), std::vector<std::string>{"compare 20240301120000 " + local_});
    }
    std::filesystem::remove(log_);
    EXPECT_TRUE(Update(message)) << message;
    const std::string archive = GetTempDir() + "KPQX07S.so.zip";
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{
                  "compare 20240301120000 " + local_,
                  "download 0 [] TOVQ 60 /srv/kv/update/S_PKG/kpqx07s.so.zip " + archive + " 0",
                  "unzip " + archive + " " + (dir_ / "S_PKG/"),
              }));
}

TEST_F(FileUpdateTest, FailuresGiveTheirReason) {
    Switch("GoAhead=1\n");
    struct Case {
        const char* variable;
        std::string local;
        std::string expected;
    };
    const std::string net = "\\\\srv\\pkg\\KPQX07S.so";
    const Case cases[] = {
        {"KV_TEST_DL_DOWNLOAD", local_, "DownLoad new file[" + local_ + "] failed. server down"},
        {"KV_TEST_DL_UNZIP", local_, "Unzip new file[" + local_ + "] failed. bad archive"},
        {"KV_TEST_DL_NONE", net, "Net File can't update![" + net + "]"},
    };
    for (const Case& c : cases) {
        ScopedEnv failing(c.variable, "fail");
        std::string message;
        EXPECT_FALSE(Update(message, false, c.local)) << c.expected;
        EXPECT_EQ(message, c.expected);
    }
}

TEST_F(FileUpdateTest, InteractiveUseOffersAFailedDownloadAgain) {
    Switch("GoAhead=1\n");
    ScopedEnv failing("KV_TEST_DL_DOWNLOAD", "fail");
    Automation().AnswerBoxWithButton("Retry");
    Automation().AnswerBoxWithButton("Abort");
    std::string message;
    EXPECT_FALSE(Update(message, true));
    const std::string text = "DownLoad new file[" + local_ + "] failed. server down";
    EXPECT_EQ(message, text);
    ASSERT_EQ(Automation().Boxes().size(), 2u);
    EXPECT_EQ(Automation().LastBox().Text, text);
    int downloads = 0;
    for (const std::string& call : Calls())
        downloads += call.starts_with("download") ? 1 : 0;
    EXPECT_EQ(downloads, 2);
}

}  // namespace
}  // namespace kv
