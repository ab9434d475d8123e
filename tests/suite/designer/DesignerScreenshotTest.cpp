// The designer as a person sees it: the program runs on a virtual X server that this test
// starts on a free display (never the developer's), renders its window to a PNG and ends; the
// picture must show a drawn window, not a blank one.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/suite/designer/DesignerScratch.h"

namespace kv::test {
namespace {

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return argv;
}

// A child process, ended (if still running) and reaped when this goes.
class TChild {
public:
    explicit TChild(pid_t pid) : pid_(pid) {}
    ~TChild() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;

    // The exit code, or -1 when it did not end normally within the time.
    int Wait(std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    pid_t pid_;
};

// Xvfb chooses a free display itself and writes its number to the pipe (-displayfd).
class TVirtualDisplay {
public:
    TVirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                             "-screen",   "0",          "1400x900x24",
                                             "-nolisten", "tcp"};
            execvp("Xvfb", Argv(args).data());
            _exit(127);
        }
        close(fds[1]);
        server_ = std::make_unique<TChild>(pid);
        display_ = ReadDisplay(fds[0]);
        close(fds[0]);
    }
    // ":N", or "" when the server did not start.
    const std::string& Display() const { return display_; }

private:
    static std::string ReadDisplay(int fd) {
        std::string number;
        pollfd wait{fd, POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 20000) > 0 && read(fd, &c, 1) == 1 && c != '\n')
            number += c;
        return number.empty() ? std::string() : ":" + number;
    }

    std::unique_ptr<TChild> server_;
    std::string display_;
};

bool HasXvfb() {
    return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

TEST(DesignerScreenshotTest, TheWindowIsDrawnOnAVirtualDisplay) {
    if (!HasXvfb()) GTEST_SKIP() << "Xvfb is not installed (scripts/bootstrap.sh installs it)";
    TScratchDatabase db;
    const std::string job = db.AddJob(AllOrders());
    const std::string picture = db.Folder() + "/designer.png";
    TVirtualDisplay display;
    ASSERT_NE(display.Display(), "") << "Xvfb did not start";

    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.Display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<std::string> args = {KV_BIN_DIR "/kvdesigner",
                                         "--program",
                                         "KPQX07",
                                         "--variant",
                                         "A",
                                         "--job",
                                         job,
                                         "--layout-dir",
                                         db.Folder(),
                                         "--database",
                                         db.Path(),
                                         "--screenshot",
                                         picture};
        execv(args[0].c_str(), Argv(args).data());
        _exit(127);
    }
    TChild designer(pid);
    ASSERT_EQ(designer.Wait(std::chrono::seconds(120)), 0);

    const QImage image(QString::fromStdString(picture));
    ASSERT_FALSE(image.isNull()) << "no PNG at " << picture;
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 500);
    // A drawn window has text, lines and fills: many colours, and far from one flat colour.
    std::set<QRgb> colours;
    long long background = 0;
    const QRgb corner = image.pixel(image.width() / 2, image.height() - 2);
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
            background += image.pixel(x, y) == corner ? 1 : 0;
        }
    EXPECT_GT(colours.size(), 20u);
    const long long samples = static_cast<long long>(image.width() / 2) * (image.height() / 2);
    EXPECT_LT(background * 100, samples * 95);
}

}  // namespace
}  // namespace kv::test
