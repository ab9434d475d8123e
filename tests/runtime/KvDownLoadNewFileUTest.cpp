// The file update of work libraries: the file-list record in both forms, the registry switch,
// and the update against a stand-in download library (current file, download, unpacking,
// network paths, failures with and without the user's Retry).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/Automation.h"
#include "src/runtime/AlertLog.h"
#include "src/runtime/KvDownLoadNewFileU.h"
#include "src/runtime/LibStrs.h"
#include "src/runtime/LogRoot.h"
#include "tests/platform/ui/UiTestFixture.h"
#include "tests/runtime/RuntimeTestSupport.h"

namespace kv {
namespace {

using test::ReadWholeFile;
using test::ScopedEnv;
using test::ScratchDir;
using test::WriteWholeFile;

// Checks the update of a local work library from a file-list record. It covers reading the
// record's stamp and server folder in element or key='value' form, and the GoAhead switch in the
// registry file. It also covers UpdateFileFromRecord, which has the download library compare
// stamps, download the file's zip to the temp folder and unzip it over the local file's folder.
// The test download library obeys the KV_TEST_DL_* variables and logs its calls to calls.log,
// which Calls() reads back. Failures land in the message and in the day's download log.
const std::string kLibrary = std::string(KV_BIN_DIR) + "/libkvtestdownload.so";
// The element form of a record, whose Path gives both the remote file and its server folder.
constexpr const char* kElementRecord =
    "<File><Name>kpqx07s.so</Name><Modify>20240301120000</Modify>"
    "<Path>/srv/kv/update/S_PKG/kpqx07s.so</Path></File>";

TEST(FileListRecord, BothFormsGiveStampAndServerFolder) {
    struct Case {
        const char* record;
        const char* stamp;
        const char* folder;
    };
    // The folder keeps its trailing separator in either form. A path without a folder gives an
    // empty folder, and an unclosed Modify element yields the rest of the text as the stamp.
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
    // Declared first because the members after it build their paths from dir_.
    ScratchDir dir_;
    ScopedEnv registryFile_{"KV_REGISTRY_FILE", dir_ / "registry.ini"};
    std::string log_ = dir_ / "calls.log";
    ScopedEnv logEnv_{"KV_TEST_DL_LOG", log_};
    // By default the comparison reports the local file as older, so an update goes on to download.
    // Empty download and unzip variables let those calls succeed, and "fail" makes them fail.
    ScopedEnv compare_{"KV_TEST_DL_COMPARE", "1"};
    ScopedEnv download_{"KV_TEST_DL_DOWNLOAD", ""};
    ScopedEnv unzip_{"KV_TEST_DL_UNZIP", ""};
    // Upper-case local name: the library is asked for the lower-case name.
    std::string local_ = dir_ / "S_PKG/KPQX07S.so";

    // Rewrites the whole registry file, so a previous switch value never lingers.
    void Switch(const std::string& lines) {
        WriteWholeFile(dir_ / "registry.ini",
                       "[HKEY_LOCAL_MACHINE\\Software\\TOVQ\\Morlandi]\n" + lines);
    }
    // Each log line is one library call. When the library was never called, the list is empty,
    // which the switched-off tests rely on.
    std::vector<std::string> Calls() const {
        std::vector<std::string> lines;
        std::string text = ReadWholeFile(log_);
        while (!text.empty())
            lines.push_back(CutField(text, "\n"));
        return lines;
    }
    // The log file name is built from today's date under the program folder's Log/ subfolder, the
    // same way the code under test names it.
    static std::string TodaysLog() {
        const TDateTime today = Now();
        int year = 0, month = 0, day = 0;
        DecodeDate(today, year, month, day);
        return ReadWholeFile(IncludeTrailingPathDelimiter(ProgramFolder()) + "Log/" +
                             AlertLogFileName(kDownLoadLogName, "D", year, month, day));
    }
    bool Update(std::string& message, bool interactive = false,
                const std::string& local = std::string()) {
        return UpdateFileFromRecord(kElementRecord, local.empty() ? local_ : local, message,
                                    interactive, kLibrary);
    }
};

TEST_F(FileUpdateTest, TheSwitchAllowsUpdatingOnlyWhenItIsOne) {
    // Only the value 1 enables updating, after surrounding blanks are dropped. An empty value, 11,
    // a different key or a different section all disable it.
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
        // Switched off or absent, the switch makes the update succeed at once: the message is
        // untouched and the library is never loaded or called.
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
    // Each entry point of an unloaded library answers with its own message.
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
        // The library reports the file as current, so only the comparison runs.
        ScopedEnv current("KV_TEST_DL_COMPARE", "0");
        EXPECT_TRUE(Update(message));
        EXPECT_EQ(Calls(), std::vector<std::string>{"compare 20240301120000 " + local_});
    }
    // The log is removed so the next Calls() shows only the second update.
    std::filesystem::remove(log_);
    EXPECT_TRUE(Update(message)) << message;
    // The remote file and the archive carry the file's name in lower case.
    const std::string archive = IncludeTrailingPathDelimiter(GetTempDir()) + "kpqx07s.so.zip";
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{
                  "compare 20240301120000 " + local_,
                  "download 0 [] TOVQ 60 /srv/kv/update/S_PKG/kpqx07s.so.zip " + archive + " 0",
                  "unzip " + archive + " " + (dir_ / "S_PKG/"),
              }));
}

// Each message names the local file and the library's reason. The day's log holds it after a "] "
// prefix and ending in CRLF. The network case sets a variable the fixture never uses, so the
// older-file comparison leads to a refusal to replace a network file.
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
        EXPECT_NE(TodaysLog().find("] " + c.expected + "\r\n"), std::string::npos) << c.expected;
    }
}

TEST_F(FileUpdateTest, ANetworkFileThatIsCurrentIsUsedAsItIs) {
    Switch("GoAhead=1\n");
    ScopedEnv current("KV_TEST_DL_COMPARE", "0");
    std::string message;
    // When the network file is current, nothing needs replacing, so the update succeeds with an
    // empty message.
    EXPECT_TRUE(Update(message, false, "\\\\srv\\pkg\\KPQX07S.so"));
    EXPECT_EQ(message, "");
}

// RecordFault checks the record before the library is used: empty record, missing or blank stamp,
// unreadable stamp (such as month 13), missing path, path without folder, or a path with a control
// character.
TEST_F(FileUpdateTest, ARecordWithoutAUsableStampOrPathGivesItsReason) {
    const std::string about = "The file list's record of [" + local_ + "] ";
    const std::pair<const char*, std::string> cases[] = {
        {"", about + "is empty"},
        {"<Path>/srv/u/kpqx07s.so</Path>", about + "has no stamp"},
        {"<Modify> </Modify><Path>/srv/u/kpqx07s.so</Path>", about + "has no stamp"},
        {"<Modify>yesterday</Modify><Path>/srv/u/kpqx07s.so</Path>",
         about + "has an odd stamp [yesterday]"},
        {"<Modify>20241301</Modify><Path>/srv/u/kpqx07s.so</Path>",
         about + "has an odd stamp [20241301]"},
        {"<Modify>20240301</Modify>", about + "has no server path"},
        {"<Modify>20240301</Modify><Path>kpqx07s.so</Path>",
         about + "has an odd server path [kpqx07s.so]"},
        {"<Modify>20240301</Modify><Path>/srv/\x01/kpqx07s.so</Path>",
         about + "has an odd server path [/srv/\x01/kpqx07s.so]"},
    };
    for (const auto& [record, reason] : cases) {
        Switch("GoAhead=1\n");
        std::string message;
        EXPECT_FALSE(UpdateFileFromRecord(record, local_, message, false, kLibrary)) << record;
        EXPECT_EQ(message, reason);
        // Switched off, the record is not even read.
        Switch("GoAhead=0\n");
        message.clear();
        EXPECT_TRUE(UpdateFileFromRecord(record, local_, message, false, kLibrary)) << record;
        EXPECT_EQ(message, "");
    }
    // No case reached the library, because each fault is found first.
    EXPECT_TRUE(Calls().empty());
    // Stamps in the forms the download library reads are usable.
    for (const char* stamp :
         {"20240301", "202403011200", "2024-03-01 12:00:00", "2024/03/01T12:00Z"})
        EXPECT_EQ(
            RecordFault(std::string("<Modify>") + stamp + "</Modify><Path>/u/a.so</Path>", local_),
            "")
            << stamp;
}

// Three Retry answers then Abort: four boxes and four unzip calls, but a single download. A retry
// repeats only the unpacking.
TEST_F(FileUpdateTest, InteractiveUseOffersAFailedUnpackingAgainUntilAbort) {
    Switch("GoAhead=1\n");
    ScopedEnv failing("KV_TEST_DL_UNZIP", "fail");
    for (int i = 0; i < 3; ++i)
        Automation().AnswerBoxWithButton("Retry");
    Automation().AnswerBoxWithButton("Abort");
    std::string message;
    EXPECT_FALSE(Update(message, true));
    EXPECT_EQ(message, "Unzip new file[" + local_ + "] failed. bad archive");
    EXPECT_EQ(Automation().Boxes().size(), 4u);
    int downloads = 0;
    int unpackings = 0;
    for (const std::string& call : Calls()) {
        downloads += call.starts_with("download") ? 1 : 0;
        unpackings += call.starts_with("unzip") ? 1 : 0;
    }
    EXPECT_EQ(downloads, 1);  // the archive is fetched once and offered to unpack again
    EXPECT_EQ(unpackings, 4);
}

// Reads a table in mountinfo layout. sshfs and nfs4 mounts count as network, while tmpfs and
// fuse-overlayfs count as local. The \040 escape stands for the blank in the folder name, and the
// deepest mount containing the file decides. A backslash share path is network without the table,
// and a missing table makes a local path count as local.
TEST(NetworkPath, NetworkMountsAndTheOtherPlatformsSharesAreRecognised) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "net");
    std::filesystem::create_directories(dir / "local");
    std::filesystem::create_directories(dir / "fuse");
    // The table uses the scratch folder's canonical path, as a real mount table would.
    const std::string real = std::filesystem::canonical(dir / "").string();
    // The scratch folder's own mounts, with a blank escaped as the table does.
    WriteWholeFile(dir / "mountinfo",
                   "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                   "40 28 0:50 / " +
                       real +
                       "/net rw,relatime shared:1 - fuse.sshfs u@h:/x rw\n"
                       "41 28 0:51 / " +
                       real +
                       "/local rw - tmpfs tmpfs rw\n"
                       "42 28 0:52 / " +
                       real +
                       "/fuse rw - fuse.fuse-overlayfs o rw\n"
                       "43 28 0:53 / " +
                       real + "/local/nfs\\040share rw - nfs4 srv:/e rw\n");
    std::filesystem::create_directories(dir / "local/nfs share");
    const std::pair<std::string, bool> cases[] = {
        {dir / "net/KPQX07S.so", true},  // missing file: its folder's mount counts
        {dir / "net/sub/deeper/KPQX07S.so", true},
        {dir / "local/KPQX07S.so", false},
        {dir / "fuse/KPQX07S.so", false},  // a local FUSE file system
        {dir / "local/nfs share/KPQX07S.so", true},
        {"\\\\srv\\pkg\\KPQX07S.so", true},
        {dir / "netx/KPQX07S.so", false},  // a mount point's name is no prefix
    };
    for (const auto& [file, network] : cases)
        EXPECT_EQ(IsNetworkPath(file, dir / "mountinfo"), network) << file;
    EXPECT_FALSE(IsNetworkPath(dir / "local/KPQX07S.so", dir / "no-such-table"));
}

// One Retry then Abort gives two boxes and two downloads. The last box shows the same text as the
// returned message.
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
