// The update share served by the report web site: the files of that one folder and nothing
// else, and the download library fetching a module's archive from it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "suite/libs/KvDownLoad/FileFetch.h"
#include "tests/suite/reportweb/HttpProbe.h"
#include "tests/suite/reportweb/ReportWebFixture.h"

namespace kv {
namespace {

class ReportSiteShare : public ReportWebFixture {
protected:
    void Configure(TReportWebConfig& config) override {
        // The share holds one plain zip of 70000 bytes, plus a hidden file, a subfolder and a link
        // to a file outside the share. None of these three may be served.
        share_ = dir_.File("update");
        std::filesystem::create_directories(share_ + "/sub");
        std::ofstream(share_ + "/kpqx07s.so.zip", std::ios::binary) << std::string(70000, 'z');
        std::ofstream(share_ + "/.hidden") << "secret";
        std::ofstream(share_ + "/sub/inner.zip") << "inner";
        std::ofstream(dir_.File("outside.zip")) << "outside";
        std::filesystem::create_symlink(dir_.File("outside.zip"), share_ + "/link.zip");
        config.updateShare = share_;
    }
    std::string share_;
};

TEST_F(ReportSiteShare, ServesTheFilesOfTheShareFolderOnly) {
    const THttpAnswer file = Get(port_, "/update/kpqx07s.so.zip");
    EXPECT_EQ(file.status, 200);
    EXPECT_EQ(file.body, std::string(70000, 'z'));
    EXPECT_NE(file.headers.find("application/zip"), std::string::npos);
    // Only a regular file directly in the share, named with its exact case, is served. Folders,
    // hidden files, links, paths leading out of the share and doubled slashes all give 404.
    for (const char* target :
         {"/update/", "/update/.hidden", "/update/sub/inner.zip", "/update/../outside.zip",
          "/update/%2e%2e/outside.zip", "/update/link.zip", "/update/KPQX07S.SO.ZIP",
          "/update/nosuch.zip", "/update", "//update/kpqx07s.so.zip", "/update/sub"})
        EXPECT_EQ(Get(port_, target).status, 404) << target;
}

TEST_F(ReportSiteShare, TheDownloadLibraryFetchesFromTheSite) {
    const std::string target = dir_.File("fetched.zip");
    const std::string base = "http://127.0.0.1:" + std::to_string(port_) + "/update/";
    // FetchFile writes the body to the target path. The missing file reuses the same target and
    // must report failure with status 404.
    const auto fetched = download::FetchFile(base + "kpqx07s.so.zip", target);
    ASSERT_TRUE(fetched.ok) << fetched.reason;
    EXPECT_EQ(fetched.status, 200);
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(70000, 'z'));
    const auto missing = download::FetchFile(base + "nosuch.zip", target);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.status, 404);
}

}  // namespace
}  // namespace kv
