// Condition schemes as the server hands them back: arbitrary control lists and value texts,
// written by another installation, an older program or nobody in particular, are applied to
// the repair-order form. Every input must end with ApplyScheme's answer (true, or false with
// the failure recorded), never a crash or a hang; the form's scheme is then written again, which
// reads back whatever the application left in the controls.
//
// Input: the control list, a zero byte, the value text. Without a zero byte the whole input is
// the value text and the control list is the form's own (every savable control).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Variant.h"
#include "src/report/Kpqx07CF.h"

namespace {

using namespace kv;

struct TTarget {
    TfrmKpqx07* form = nullptr;

    TTarget() {
        form = NewObject<TfrmKpqx07>(nullptr);
        form->SetDefaults();  // the date fields, among them the date range sp07
        form->SchemeControlList.clear();
        form->CollectSchemeControls();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TTarget target;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string controls = split == std::string_view::npos
                                     ? target.form->SchemeControlList
                                     : std::string(input.substr(0, split));
    const std::string values(split == std::string_view::npos ? input : input.substr(split + 1));
    target.form->RecordError("");
    (void)target.form->ApplyScheme(controls, values);
    // No server: the texts are built from the controls, then the saving fails as it should.
    if (target.form->SaveScheme(controls, "fuzz", false)) __builtin_trap();
    return 0;
}
