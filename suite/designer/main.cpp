// kvdesigner: the report designer. Opens the layout of a program and variant from the work
// library with a preview of a job's rows; ends with 0 when closed normally.
#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "suite/designer/DesignerOptions.h"
#include "suite/designer/DesignerWindow.h"
#include "suite/designer/PreviewRows.h"
#include "suite/designer/WindowPicture.h"
#include "suite/reportlayout/ReportLayout.h"

namespace {

// The preview shows at most this many rows; the layout, not the data, is being designed.
constexpr std::size_t kPreviewRows = 2000;

int Run(const kv::TDesignerOptions& options) {
    const kv::TLayoutLoad load =
        kv::LoadReportLayout(options.layoutDir, options.program, options.variant);
    if (!load.layout) {
        std::cerr << "kvdesigner: no report layout for program " << options.program << " variant "
                  << options.variant << "\n";
        return 1;
    }
    kv::TDesignerWindow window(options, *load.layout, load.message,
                               kv::LoadPreviewRows(options.database, options.job, kPreviewRows));
    if (!options.screenshot.empty()) {
        const std::string error = kv::SaveWindowPicture(window, options.screenshot);
        if (!error.empty()) std::cerr << "kvdesigner: " << error << "\n";
        return error.empty() ? 0 : 1;
    }
    window.show();
    return QApplication::exec() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const kv::TDesignerArgs parsed = kv::ParseDesignerArgs(args);
    if (parsed.exitCode >= 0) {
        (parsed.exitCode == 0 ? std::cout : std::cerr) << parsed.message;
        return parsed.exitCode;
    }
    QApplication app(argc, argv);
    try {
        return Run(parsed.options);
    } catch (const std::exception& e) {
        std::cerr << "kvdesigner: " << e.what() << "\n";
        return 1;
    }
}
