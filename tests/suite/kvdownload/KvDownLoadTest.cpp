// The download library KvDownLoad through its exports, loaded by name as the file update loads
// it: the stamp comparison, downloads from a folder and over HTTP (a broken transfer leaves the
// old target), and unpacking, with hostile archives that must leave the folder as it was.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <utime.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Modules.h"
#include "suite/libs/KvDownLoad/FileStamp.h"
#include "suite/libs/KvDownLoad/ZipUnpack.h"
#include "tests/suite/kvdownload/ZipTestSupport.h"

namespace kv {
namespace {

using test::ReadBytes;
using test::TArchiveEntry;
using test::TScratch;
using test::WriteArchive;
using test::WriteBytes;

// Loads KvDownLoad at run time and calls its exports through function pointers taken in SetUp. The
// tests cover stamp comparison, downloads from a folder, a file URL and a local HTTP server, and
// unpacking. In each case a failure must return a message, keep the old target or folder contents
// and leave no extra files. ParseFileStamp and UnpackZipFile are also tested directly, the latter
// with explicit size and entry limits. Every fixture test works in its own scratch folder, whose
// Files() listing is compared at the end.
typedef int TCompare(const char*, const char*);
typedef int TDownload(int, const char*, const char*, const char*, const char*, const char*, int*,
                      char*, int*, std::uint8_t);
typedef int TUnzip(const char*, const char*, char*, int*);

class KvDownLoadLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = LoadLibrary(std::string(KV_BIN_DIR) + "/KvDownLoad.dll");
        ASSERT_NE(library_, 0u) << GetLastModuleError();
        compare_ = GetProcAddressAs<TCompare>(library_, "CompareFileToDown");
        download_ = GetProcAddressAs<TDownload>(library_, "KvDownLoadFileEx");
        unzip_ = GetProcAddressAs<TUnzip>(library_, "UnZipFilesOrDir");
    }
    void TearDown() override { FreeLibrary(library_); }

    // The download's success and its message.
    std::pair<bool, std::string> Download(const std::string& remote, const std::string& target,
                                          const char* timeout = "60") {
        // The buffer is prefilled so a test can tell whether the library wrote a message at all.
        char message[257] = "untouched";
        int size = -1;
        int status = -1;
        // The timeout is passed as text and the transferred size and status are ignored. Only the
        // nonzero return and the message are reported.
        const int ok = download_(0, "", "TOVQ", timeout, remote.c_str(), target.c_str(), &size,
                                 message, &status, 0);
        return {ok != 0, message};
    }
    std::pair<bool, std::string> Unzip(const std::string& archive, const std::string& folder,
                                       int* count = nullptr) {
        char message[257] = "untouched";
        int files = -1;
        const int ok = unzip_(archive.c_str(), folder.c_str(), message, &files);
        // The file count is copied out only when asked for.
        if (count != nullptr) *count = files;
        return {ok != 0, message};
    }
    static void SetModified(const std::string& file, std::time_t when) {
        // Both the access and modification times are set to the same instant.
        const utimbuf times{when, when};
        ASSERT_EQ(::utime(file.c_str(), &times), 0);
    }

    HMODULE library_ = 0;
    TCompare* compare_ = nullptr;
    TDownload* download_ = nullptr;
    TUnzip* unzip_ = nullptr;
    // Each test gets a fresh folder, and its Files() listing shows any leftovers.
    TScratch dir_;
};

TEST_F(KvDownLoadLibrary, EveryFunctionTheUpdateLooksUpIsExported) {
    for (const char* name :
         {"KvDownLoadFileEx", "UnZipFilesOrDir", "CompareFileToDown", "CompareFileToDownEx",
          "NeedDownLoad", "UnZipFilesList", "UnZipFilesXML", "GetFileList"}) {
        // Every name must resolve, even those the update never calls.
        void* function = GetProcAddress(library_, name);
        ASSERT_NE(function, nullptr) << name;
    }
    // The ones the update never calls do nothing.
    EXPECT_EQ(GetProcAddressAs<int()>(library_, "NeedDownLoad")(), 0);
}

TEST(FileStamp, TheFormsOfAStampAreRead) {
    std::tm noon{};
    // tm_year counts from 1900 and tm_mon from 0. tm_isdst of -1 lets mktime choose daylight time,
    // so local is that noon in local time and utc is the same fields read as UTC.
    noon.tm_year = 124;
    noon.tm_mon = 2;
    noon.tm_mday = 1;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    const std::time_t local = std::mktime(&noon);
    const std::time_t utc = ::timegm(&noon);
    // A date alone means local midnight, 12 hours before noon. Ten digits, impossible days, months
    // or hours, a year too early, an offset other than Z and plain words give no stamp.
    const std::pair<const char*, std::optional<std::time_t>> cases[] = {
        {"20240301120000", local},
        {"202403011200", local},
        {"2024-03-01 12:00:00", local},
        {" 2024/03/01T12:00 ", local},
        {"20240301120000Z", utc},
        {"20240301", local - 12 * 3600},
        {"", std::nullopt},
        {"2024030112", std::nullopt},
        {"20240230", std::nullopt},
        {"20241301", std::nullopt},
        {"20240301250000", std::nullopt},
        {"19000101", std::nullopt},
        {"2024-03-01 12:00:00 +01", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(download::ParseFileStamp(text), expected) << text;
}

TEST_F(KvDownLoadLibrary, AFileOlderThanTheStampOrMissingMustBeReplaced) {
    const std::string file = dir_ / "KPQX07S.so";
    // 1 means the file must be replaced, and a missing file must be replaced whatever the stamp.
    EXPECT_EQ(compare_("20240301120000", file.c_str()), 1);  // missing
    EXPECT_EQ(compare_("nonsense", file.c_str()), 1);
    WriteBytes(file, "v1");
    const std::time_t stamp = *download::ParseFileStamp("20240301120000");
    // One second older than the stamp is already too old, while the same second or a stamp earlier
    // than the file means keep it.
    SetModified(file, stamp - 1);
    EXPECT_EQ(compare_("20240301120000", file.c_str()), 1);
    SetModified(file, stamp);
    EXPECT_EQ(compare_("20240301120000", file.c_str()), 0);
    EXPECT_EQ(compare_("2024-03-01 11:59:59", file.c_str()), 0);
    // A text that is no stamp names no version to replace an existing file with.
    EXPECT_EQ(compare_("nonsense", file.c_str()), 0);
    EXPECT_EQ(compare_("", file.c_str()), 0);
}

TEST_F(KvDownLoadLibrary, DownloadsFromAFolderReplaceTheTargetWhole) {
    const std::string source = dir_ / "kpqx07s.so.zip";
    const std::string target = dir_ / "archive.zip";
    WriteBytes(source, std::string(300000, 'n'));
    WriteBytes(target, "old");
    // Success leaves the message empty, and the whole 300000-byte source replaces the short
    // target.
    EXPECT_EQ(Download(source, target), std::make_pair(true, std::string()));
    EXPECT_EQ(ReadBytes(target), std::string(300000, 'n'));
    EXPECT_EQ(Download("file://" + source, dir_ / "again.zip").first, true);
    // A missing source or an unwritable target: the reason, the old target, no leftovers.
    const auto [ok, reason] = Download(dir_ / "nosuch.zip", target);
    EXPECT_FALSE(ok);
    EXPECT_NE(reason.find("nosuch.zip"), std::string::npos) << reason;
    EXPECT_EQ(ReadBytes(target).size(), 300000u);
    EXPECT_FALSE(Download(source, dir_ / "no/such/folder/a.zip").first);
    EXPECT_FALSE(Download("", target).first);
    // No temporary or partial file is left next to the targets.
    EXPECT_EQ(dir_.Files(),
              (std::vector<std::string>{"again.zip", "archive.zip", "kpqx07s.so.zip"}));
}

TEST_F(KvDownLoadLibrary, DownloadsOverHttpAndABrokenTransferLeavesTheOldTarget) {
    httplib::Server server;
    server.Get("/share/kpqx07s.so.zip", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(std::string(100000, 'z'), "application/zip");
    });
    // Promises more than it sends, then drops the connection.
    server.Get("/share/broken.zip", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(100000, "application/zip",
                                      [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // Only 7 of the 100000 declared bytes are sent.
                                          // Returning false on the next call ends the response
                                          // short.
                                          if (offset > 0) return false;
                                          sink.write("partial", 7);
                                          return true;
                                      });
    });
    // A free port on the loopback address is chosen, then served on its own thread.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // The loop waits until the server listens, so the first request cannot be refused.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/share/";
    const std::string target = dir_ / "archive.zip";
    WriteBytes(target, "old");
    EXPECT_EQ(Download(base + "kpqx07s.so.zip", target), std::make_pair(true, std::string()));
    EXPECT_EQ(ReadBytes(target), std::string(100000, 'z'));
    WriteBytes(target, "old");
    // A short body and a missing path both fail, name the file and keep "old".
    for (const char* name : {"broken.zip", "nosuch.zip"}) {
        const auto [ok, reason] = Download(base + name, target);
        EXPECT_FALSE(ok) << name;
        EXPECT_NE(reason.find(name), std::string::npos) << reason;
        EXPECT_EQ(ReadBytes(target), "old") << name;
    }
    server.stop();
    serving.join();
    // Nobody listens any more.
    const auto [ok, reason] = Download(base + "kpqx07s.so.zip", target, "2");
    EXPECT_FALSE(ok);
    EXPECT_NE(reason, "untouched");
    EXPECT_EQ(dir_.Files(), std::vector<std::string>{"archive.zip"});
}

TEST_F(KvDownLoadLibrary, AnArchiveIsUnpackedOverItsFolder) {
    const std::string archive = dir_ / "kpqx07s.so.zip";
    // The directory entry is not counted, so the count is 2. The 0755 mode of the module must come
    // through.
    WriteArchive(archive, {{"KPQX07S.so", "new module", S_IFREG | 0755},
                           {"doc/", "", S_IFDIR | 0755},
                           {"doc/readme.txt", "hello"}});
    const std::string folder = dir_ / "S_PKG";
    std::filesystem::create_directories(folder);
    WriteBytes(folder + "/KPQX07S.so", "old module");
    int count = 0;
    // The folder is given with a trailing slash here and without one below, and both are accepted.
    EXPECT_EQ(Unzip(archive, folder + "/", &count), std::make_pair(true, std::string()));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ReadBytes(folder + "/KPQX07S.so"), "new module");
    EXPECT_EQ(ReadBytes(folder + "/doc/readme.txt"), "hello");
    struct stat info {};
    ASSERT_EQ(::stat((folder + "/KPQX07S.so").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    // A folder that does not exist yet is made.
    EXPECT_TRUE(Unzip(archive, dir_ / "fresh").first);
    EXPECT_EQ(ReadBytes(dir_ / "fresh/KPQX07S.so"), "new module");
}

TEST_F(KvDownLoadLibrary, HostileOrDamagedArchivesLeaveTheFolderAsItWas) {
    const std::string folder = dir_ / "S_PKG";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(dir_ / "outside");
    // out is a link from inside the target folder to a folder outside it.
    std::filesystem::create_directory_symlink(dir_ / "outside", folder + "/out");
    WriteBytes(folder + "/KPQX07S.so", "old module");
    // Names libzip will not write are patched into the bytes (same length, both headers).
    struct Case {
        const char* what;
        std::vector<TArchiveEntry> entries;
        std::string from = {};
        std::string to = {};
    };
    const TArchiveEntry module{"KPQX07S.so", "new module", S_IFREG | 0755};
    const Case cases[] = {
        {"zip slip", {module, {"../evil.so", "x"}}},
        {"zip slip below", {module, {"a/../../evil.so", "x"}}},
        {"backslashes", {module, {"..\\evil.so", "x"}}},
        {"absolute", {module, {"/tmp/kvdl-evil.so", "x"}}},
        {"drive letter", {module, {"C:evil.so", "x"}}},
        {"link", {module, {"link.so", "/etc/passwd", S_IFLNK | 0777}}},
        {"device", {module, {"dev", "", S_IFCHR | 0644}}},
        {"through a link in the folder", {module, {"out/evil.so", "x"}}},
        {"twice", {module, {"KPQX07S.sx", "x"}}, "KPQX07S.sx", "KPQX07S.so"},
        {"control character", {module, {"aZ.so", "x"}}, "aZ.so", std::string("a\x01.so", 5)},
    };
    for (const Case& c : cases) {
        const std::string archive = dir_ / "hostile.zip";
        std::filesystem::remove(archive);
        WriteArchive(archive, c.entries);
        if (!c.from.empty()) {
            std::string bytes = ReadBytes(archive);
            // Every occurrence is patched, both in the local and in the central header.
            for (std::size_t at = bytes.find(c.from); at != std::string::npos;
                 at = bytes.find(c.from, at + 1))
                bytes.replace(at, c.to.size(), c.to);
            WriteBytes(archive, bytes);
        }
        // The module entry comes first, so its old content proves nothing was written before the
        // refusal.
        const auto [ok, reason] = Unzip(archive, folder);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(reason, "untouched") << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
        EXPECT_EQ(ReadBytes(folder + "/KPQX07S.so"), "old module") << c.what;
    }
    // A damaged archive: cut short, and with a byte of its data changed.
    const std::string good = dir_ / "good.zip";
    WriteArchive(good, {{"KPQX07S.so", std::string(5000, 'm')}});
    const std::string bytes = ReadBytes(good);
    std::string changed = bytes;
    // One bit of the first 'm' in the bytes is flipped, or byte 40 if none is found as a literal.
    changed[changed.find('m') != std::string::npos ? changed.find('m') : 40] ^= 0x20;
    // An end-of-central-directory record with all fields zero, that is an archive with no entries,
    // also counts as a failure.
    const std::string empty = std::string("PK\x05\x06", 4) + std::string(18, '\0');
    for (const std::string& damaged :
         {bytes.substr(0, bytes.size() / 2), changed, std::string(), empty}) {
        WriteBytes(dir_ / "damaged.zip", damaged);
        EXPECT_FALSE(Unzip(dir_ / "damaged.zip", folder).first);
        EXPECT_EQ(ReadBytes(folder + "/KPQX07S.so"), "old module");
    }
    EXPECT_FALSE(Unzip(dir_ / "nosuch.zip", folder).first);
    EXPECT_EQ(TScratch().Files().size(), 0u);
    // Only the inputs and the untouched module remain, with no unpacked file and no temporary
    // file.
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"S_PKG/KPQX07S.so", "damaged.zip", "good.zip",
                                                      "hostile.zip"}));
    // Nothing was written through the link.
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "outside"));
}

TEST(ZipUnpack, BombsAndHugeDeclaredSizesAreBounded) {
    TScratch dir;
    download::TUnpackLimits limits;
    // 1 MiB of output and 50 entries at most.
    limits.maxTotalBytes = 1 << 20;
    limits.maxEntries = 50;
    // Zeros pack to a few kilobytes each.
    WriteArchive(dir / "bomb.zip",
                 {{"a", std::string(800000, '\0')}, {"b", std::string(800000, '\0')}});
    std::vector<TArchiveEntry> many;
    // 51 entries are one over the limit.
    for (int i = 0; i < 51; ++i)
        many.push_back({"f" + std::to_string(i), "x"});
    WriteArchive(dir / "many.zip", many);
    // A stored entry whose sizes claim 4 GB in both headers.
    WriteArchive(dir / "huge.zip", {{"a", "tiny"}});
    std::string huge = ReadBytes(dir / "huge.zip");
    for (std::size_t at = huge.find("PK\x03\x04"); at != std::string::npos;
         at = huge.find("PK\x03\x04", at + 1))
        huge.replace(at + 22, 4, "\xf0\xff\xff\xff");
    for (std::size_t at = huge.find("PK\x01\x02"); at != std::string::npos;
         at = huge.find("PK\x01\x02", at + 1))
        huge.replace(at + 24, 4, "\xf0\xff\xff\xff");
    WriteBytes(dir / "huge.zip", huge);
    for (const char* name : {"bomb.zip", "many.zip", "huge.zip"}) {
        const auto result = download::UnpackZipFile(dir / name, dir / "out", limits);
        EXPECT_FALSE(result.ok) << name;
        EXPECT_FALSE(result.reason.empty()) << name;
    }
    // Each refusal left no out folder or file behind.
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"bomb.zip", "huge.zip", "many.zip"}));
}

}  // namespace
}  // namespace kv
