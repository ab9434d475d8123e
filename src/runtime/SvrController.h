// The controller of a report's server module: the contract between the plug-in, which runs the
// module for direct queries, the report designer and web reports, and the module itself (the
// program code followed by "S", a shared library).
//
// The module exports one function with C linkage, GetSvrController, which answers a new
// controller on every call. The caller owns it and frees it with Free() before it unloads the
// module (the controller's code lives in the module). Operations are called by their place in
// the operation table, in the order below; the plug-in calls only 2 and 3.
//
// Use by a caller:
//     auto* get = GetProcAddressAs<TGetSvrControllerFunc>(module, kGetSvrControllerName);
//     TSvrController* controller = get();
//     controller->Run(VarArrayOf({...}));          // may raise
//     std::string error;
//     controller->GetErrorText(error);             // "" when the run went well
//     controller->Free();
//
// Texts are Unicode held as UTF-8, as every text of the suite; the error text stands for a
// wide string.
#pragma once

#include <string>

#include "platform/core/System.h"
#include "platform/core/Variant.h"

namespace kv {

class TSvrController : public TObject {
public:
    TSvrController() = default;

    // 0 and 1: not called by the plug-in; a module does nothing harmful in them.
    virtual void Reserved0() = 0;
    virtual void Reserved1() = 0;
    // 2: the error text of the last run into text ("" when there was none).
    virtual void GetErrorText(std::string& text) = 0;
    // 3: runs the report with the call array (a variant array with low bound 0); raises what
    // goes wrong.
    virtual void Run(const Variant& arguments) = 0;
};

using TGetSvrControllerFunc = TSvrController*();

// The name under which a server module exports its TGetSvrControllerFunc.
inline constexpr const char* kGetSvrControllerName = "GetSvrController";

}  // namespace kv
