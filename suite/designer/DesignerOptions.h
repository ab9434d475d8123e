// The designer's command line:
//   kvdesigner --program KPQX07 --variant A [--job NUMBER] --layout-dir DIR --database FILE
//              [--screenshot FILE.png]
// With --screenshot the window is rendered to the PNG file and the program ends at once.
#pragma once

#include <string>
#include <vector>

namespace kv {

struct TDesignerOptions {
    std::string program;
    std::string variant;
    std::string job;
    std::string layoutDir;
    std::string database;
    std::string screenshot;
};

struct TDesignerArgs {
    TDesignerOptions options;
    int exitCode = -1;    // >= 0: end at once with this code (help, or a bad command line)
    std::string message;  // what to print then
};

// Parses the arguments (without the program name). Never raises.
TDesignerArgs ParseDesignerArgs(const std::vector<std::string>& args);

}  // namespace kv
