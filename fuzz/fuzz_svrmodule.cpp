// Arbitrary call arrays fed to the report's server module controller, as a broken or hostile
// caller may hand them over in the client's process: every run must end with an error text or
// a report, never a crash, and the error text is empty exactly when the run went well.
//
// Input: the first byte chooses the form. Even: a well-formed direct-query call array whose
// elements (and those of its value array) are then replaced one by one, each replacement a
// position byte followed by a value (see Value). Odd: one value built from the bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Variant.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/reportmodule/ReportController.h"

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool AtEnd() const { return pos_ >= size_; }
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::string Text() {
        static const char* const kWords[] = {
            "\x04",        "\x05", "RD01", "C0030", "20240101", "RM0120240101001", "0001",
            "' OR 1=1 --", "%",    "CR",   "B",     "A",        "20241399"};
        const std::uint8_t kind = Byte();
        if (kind < 128) return kWords[kind % (sizeof kWords / sizeof *kWords)];
        std::string text;
        for (std::size_t n = Byte() % 20; n > 0; --n)
            text += static_cast<char>(Byte());
        return text;
    }

    kv::Variant Value(int depth = 0) {
        switch (Byte() % 8) {
            case 0:
                return kv::Variant();
            case 1:
                return kv::Variant::Null();
            case 2:
                return kv::Variant(static_cast<int>(static_cast<std::int8_t>(Byte())));
            case 3:
                return kv::Variant((Byte() & 1) != 0);
            case 4:
                return kv::Variant(static_cast<double>(Byte()) / 7.0);
            case 5:
            case 6:
                return kv::Variant(Text());
            default: {
                if (depth >= 4) return kv::Variant(Text());
                const int low = Byte() % 3 - 1;
                const int count = Byte() % 15;
                kv::Variant array = kv::VarArrayCreate({low, low + count - 1});
                for (int i = 0; i < count; ++i)
                    array[low + i] = Value(depth + 1);
                return array;
            }
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

kv::Variant Template() {
    using kv::Variant;
    auto range = [](const char* b, const char* e) {
        return kv::VarArrayOf({Variant("\x04"), Variant(b), Variant(e)});
    };
    auto pair = [](int code) { return kv::VarArrayOf({Variant(code), Variant("")}); };
    auto block = [] {
        return kv::VarArrayOf(
            {Variant(""), Variant(false), Variant(""), Variant("一"), Variant(""), Variant("")});
    };
    kv::Variant values = kv::VarArrayOf(
        {kv::VarArrayOf({Variant("\x05"), kv::VarArrayOf({Variant("RD01")})}), range("", ""),
         kv::VarArrayOf({Variant("\x05")}), range("C0001", "C0010"), pair(1), range("", ""),
         range("20240101", "20240105"), pair(4), pair(9), block(), block(), pair(1), Variant("")});
    return kv::VarArrayOf({Variant(""), Variant("0001"), Variant("DAZudo60"), Variant("796"),
                           Variant("DAZudo60"), values, Variant(1), Variant("R"), Variant("A"),
                           Variant(0), Variant(0), Variant("936")});
}

// The folder of the run's files; never freed, so that the exit handler that removes the
// folder can still read it after the statics are gone.
const std::filesystem::path& Folder() {
    static const auto* folder = new std::filesystem::path(
        std::filesystem::temp_directory_path() / ("fuzz_svrmodule-" + std::to_string(::getpid())));
    return *folder;
}

kv::TReportEnvironment& Environment() {
    static kv::TReportEnvironment environment = [] {
        const auto& dir = Folder();
        std::filesystem::create_directories(dir);
        const std::string database = (dir / "company.db").string();
        { kv::TDemoDatabase seeded(database); }
        kv::TReportEnvironment e;
        e.companyDatabase = database;
        e.storeDatabase = database;
        e.workFolders = {(dir / "S_PKG/").string()};
        e.reportFolder = (dir / "Report/").string();
        e.allowPrinting = false;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Folder(), ignored);
        });
        return e;
    }();
    return environment;
}

}  // namespace

// Fontconfig keeps its caches for the life of the process; the leak checker leaves them alone.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    kv::Variant arguments;
    if (in.Byte() % 2 == 0) {
        arguments = Template();
        while (!in.AtEnd()) {
            const std::uint8_t at = in.Byte();
            kv::Variant value = in.Value();
            if (at < 12) {
                arguments[at] = std::move(value);
            } else if (kv::Variant& values = arguments[5];
                       values.IsArray() && values.DimCount() == 1 &&
                       values.HighBound(1) - values.LowBound(1) >= at % 13) {
                values[values.LowBound(1) + at % 13] = std::move(value);
            }
        }
    } else {
        arguments = in.Value();
    }
    kv::TReportController controller("KPQX07", Environment());
    controller.Run(arguments);
    std::string error;
    controller.GetErrorText(error);
    // A run that produced no output must have said why.
    if (error.empty() && controller.LastOutcome().outputs.empty()) std::abort();
    return 0;
}
