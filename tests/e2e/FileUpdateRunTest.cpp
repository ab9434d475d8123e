// Whole runs of the direct query through the host shell with the file update: the update share
// of the installation holds version 2 of the server module (the test's module built twice),
// the client's S_PKG holds an older version 1. Each test has an installation of its own.
#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "suite/appserver/SqliteDb.h"
#include "suite/libs/KvDownLoad/ZipPack.h"
#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

const std::string kVersion1 = std::string(KV_BIN_DIR) + "/libkvtestsvrmodule.so";
const std::string kVersion2 = std::string(KV_BIN_DIR) + "/libkvtestsvrmodule_v2.so";

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The alert log of the file update, under the host program's folder, today.
std::string UpdateLog() {
    std::string text;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(fs::path(KV_BIN_DIR) / "Log", ignored))
        if (entry.path().filename().string().starts_with("Alert_KvDownLoadNewFileU_"))
            text += ReadAll(entry.path());
    return text;
}

class FileUpdateRunTest : public HostRunTest {
protected:
    void SetUp() override {
        static int number = 0;
        config_ = dir_ / ("update" + std::to_string(++number));
        RunIn("");  // makes the installation and its share
        ASSERT_TRUE(fs::exists(config_ / "update" / "kpqx07s.so.zip"));
        // Version 2 on the share, newer than the module the host ships.
        ASSERT_EQ(download::WriteZipArchive((config_ / "update" / "kpqx07s.so.zip").string(),
                                            {{"KPQX07S.so", kVersion2}}),
                  "");
        PutOldModule("S_PKG");
        ::setenv("KV_TEST_SVR_REPORT", "html", 1);
        ::setenv("KV_TEST_SVR_MODE", "", 1);
    }
    void TearDown() override {
        ::unsetenv("KV_TEST_SVR_REPORT");
        ::unsetenv("KV_TEST_SVR_MODE");
    }

    // Version 1 in the folder, last modified long before the share's archive.
    void PutOldModule(const std::string& folder, bool old = true) {
        fs::create_directories(config_ / folder);
        const fs::path module = config_ / folder / "KPQX07S.so";
        fs::copy_file(kVersion1, module, fs::copy_options::overwrite_existing);
        if (!old) return;
        const utimbuf times{1577836800, 1577836800};  // 2020-01-01
        ASSERT_EQ(::utime(module.c_str(), &times), 0);
    }
    // The line of the update switch's key in the installation's registry.
    void SwitchLine(const std::string& line) {
        std::string text = ReadAll(config_ / "registry.ini");
        const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\TOVQ\\Morlandi]\n";
        const auto at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        const auto end = text.find('\n', at + key.size());
        text.replace(at + key.size(),
                     end == std::string::npos ? std::string::npos : end - at - key.size(), line);
        std::ofstream(config_ / "registry.ini", std::ios::trunc) << text;
    }
    void Append(const std::string& file, const std::string& text) {
        std::ofstream(config_ / file, std::ios::app) << text;
    }

    THostRun RunIn(const std::string& script) {
        const std::string stem = config_.string() + "-run" + std::to_string(++runs_);
        std::string command = "'" KV_BIN_DIR "/kvhost' --config '" + config_.string() +
                              "' --transcript '" + stem + ".jsonl'";
        if (!script.empty()) {
            std::ofstream(stem + ".json") << script;
            command += " --script '" + stem + ".json'";
        }
        command += " > '" + stem + ".out' 2>&1";
        THostRun run;
        const int status = std::system(command.c_str());
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream transcript(stem + ".jsonl");
        for (std::string line; std::getline(transcript, line);)
            run.lines.push_back(nlohmann::ordered_json::parse(line));
        run.output = ReadAll(stem + ".out");
        return run;
    }
    THostRun DirectQuery(const std::string& answers = "") {
        return RunIn(R"({"steps": [)" + answers + R"({"do": "click", "control": "btnQuery"}]})");
    }
    // The report the direct query opened; "" when none.
    static std::string OpenedReport(const THostRun& run) {
        const auto launches = run.Events("launch");
        if (launches.size() != 1) return {};
        return ReadAll(launches[0]["target"].get<std::string>());
    }
    // The lines of the update log about this installation.
    std::string LogAboutThis(const std::string& before) const {
        const std::string now = UpdateLog();
        const std::string added = now.substr(std::min(before.size(), now.size()));
        std::string lines;
        std::istringstream in(added);
        for (std::string line; std::getline(in, line);)
            if (line.find(config_.string()) != std::string::npos) lines += line + "\n";
        return lines;
    }

    fs::path config_;
    int runs_ = 0;
};

TEST_F(FileUpdateRunTest, ANewerModuleOnTheShareReplacesTheOlderCopyAndRuns) {
    const std::string before = UpdateLog();
    const THostRun run = DirectQuery();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(OpenedReport(run).find("module version 2"), std::string::npos) << run.output;
    EXPECT_EQ(ReadAll(config_ / "S_PKG" / "KPQX07S.so"), ReadAll(kVersion2));
    EXPECT_TRUE(run.Events("box").empty());
    EXPECT_EQ(LogAboutThis(before), "");
    // Now current: the next run uses it as it is.
    const auto updated = fs::last_write_time(config_ / "S_PKG" / "KPQX07S.so");
    const THostRun again = DirectQuery();
    EXPECT_NE(OpenedReport(again).find("module version 2"), std::string::npos);
    EXPECT_EQ(fs::last_write_time(config_ / "S_PKG" / "KPQX07S.so"), updated);
}

TEST_F(FileUpdateRunTest, AMissingCopyIsFetchedFromTheShare) {
    fs::remove(config_ / "S_PKG" / "KPQX07S.so");
    const THostRun run = DirectQuery();
    EXPECT_NE(OpenedReport(run).find("module version 2"), std::string::npos) << run.output;
}

TEST_F(FileUpdateRunTest, WithUpdatingSwitchedOffTheOldModuleRunsUntouched) {
    // Off, empty, another value, and no value at all.
    for (const char* line : {"GoAhead=0", "GoAhead=", "GoAhead= 2 ", "Other=1"}) {
        PutOldModule("S_PKG");
        SwitchLine(line);
        const auto written = fs::last_write_time(config_ / "S_PKG" / "KPQX07S.so");
        const THostRun run = DirectQuery();
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(OpenedReport(run).find("module version 1"), std::string::npos) << line;
        EXPECT_EQ(fs::last_write_time(config_ / "S_PKG" / "KPQX07S.so"), written) << line;
    }
}

TEST_F(FileUpdateRunTest, AnUnreachableShareIsLoggedAndTheNextFolderIsTried) {
    Append("appserver.ini", "\n[UpdateShare]\nAddress=http://127.0.0.1:1/update/\n");
    // The module is sought in S_PKG first, then in a second folder whose copy is current.
    std::ofstream(config_ / "VelmarS.ini") << "[WorkDLLPath]\nFolder1=S_PKG\nFolder2=Backup\n";
    PutOldModule("Backup", false);
    const std::string failure =
        "DownLoad new file[" + (config_ / "S_PKG" / "KPQX07S.so").string() + "] failed. ";
    {
        const std::string before = UpdateLog();
        const THostRun run = DirectQuery(
            R"({"do": "answer_box", "button": "Retry"}, {"do": "answer_box", "button": "Abort"},)");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto boxes = run.Events("box");
        ASSERT_EQ(boxes.size(), 2u) << run.output;
        for (const auto& box : boxes) {
            EXPECT_EQ(box["buttons"], nlohmann::ordered_json({"Abort", "Retry"}));
            EXPECT_TRUE(box["text"].get<std::string>().starts_with(failure)) << box["text"];
        }
        EXPECT_EQ(boxes[1]["answer"], "Abort");
        EXPECT_NE(OpenedReport(run).find("module version 1"), std::string::npos) << run.output;
        EXPECT_NE(LogAboutThis(before).find(failure), std::string::npos) << LogAboutThis(before);
        EXPECT_EQ(ReadAll(config_ / "S_PKG" / "KPQX07S.so"), ReadAll(kVersion1));
    }
    // With the only copy unusable, the run fails with the reason; the copy stays as it was.
    std::ofstream(config_ / "VelmarS.ini", std::ios::trunc) << "[WorkDLLPath]\nFolder1=S_PKG\n";
    const THostRun run = DirectQuery(R"({"do": "answer_box", "button": "Abort"},)"
                                     R"({"do": "answer_box", "button": "Abort"},)"
                                     R"({"do": "answer_box", "button": "OK"},)");
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 3u) << run.output;
    EXPECT_NE(boxes[2]["text"].get<std::string>().find(failure), std::string::npos)
        << boxes[2]["text"];
    EXPECT_EQ(OpenedReport(run), "");
    EXPECT_EQ(ReadAll(config_ / "S_PKG" / "KPQX07S.so"), ReadAll(kVersion1));
}

}  // namespace
}  // namespace kv::test
