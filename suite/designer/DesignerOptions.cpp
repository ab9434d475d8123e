/*
 * Parses the designer's command line with CLI11 into TDesignerArgs and catches every parse
 * outcome, so callers get an exit code and a message instead of an exception. Help gives 0 with
 * the help text, a bad command line gives 2 with the error and the help, and success leaves
 * exitCode at -1. Program and variant are then upper-cased, so kpqx07 and a become KPQX07 and A.
 */
#include "suite/designer/DesignerOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>

namespace kv {

namespace {

std::string Upper(std::string text) {
    // Converts through unsigned char, since std::toupper on a negative char is undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

}  // namespace

TDesignerArgs ParseDesignerArgs(const std::vector<std::string>& args) {
    TDesignerArgs result;
    TDesignerOptions& o = result.options;
    CLI::App app{"kvdesigner: the report designer of the repair-order listing", "kvdesigner"};
    app.add_option("--program", o.program, "program code, e.g. KPQX07")->required();
    app.add_option("--variant", o.variant, "layout variant: A by department, B by customer")
        ->required();
    app.add_option("--job", o.job, "job number whose rows the preview shows");
    app.add_option("--layout-dir", o.layoutDir, "work library folder of the layout files")
        ->required();
    app.add_option("--database", o.database, "company database file")->required();
    app.add_option("--screenshot", o.screenshot, "render the window to this PNG file and end");
    // CLI11 parses from the back of a reversed list.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        result.exitCode = 0;
        result.message = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.message = std::string(e.what()) + "\n" + app.help();
        return result;
    }
    o.program = Upper(o.program);
    o.variant = Upper(o.variant);
    return result;
}

}  // namespace kv
