// A language package is a file its customer edits: arbitrary bytes are opened as a package and
// read into the repair-order form with its whole class chain. A package that is no document
// must raise LanguageControllerError; anything that opens is applied, skipping what names
// nothing or does not fit, and the message lookup answers a text either way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/Forms.h"
#include "src/report/Kpqx07CF.h"
#include "src/runtime/LanguageController.h"

namespace {

using namespace kv;

struct TTarget {
    TTarget() : form(NewObject<TfrmKpqx07>(nullptr)) {}
    TfrmKpqx07* form;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TTarget target;
    TKvLangController& controller = *target.form->LangController;
    const std::string text(reinterpret_cast<const char*>(data), size);
    controller.SetActive(false);
    controller.XMLText()->SetText(text);
    try {
        controller.SetActive(true);
    } catch (const LanguageControllerError&) {
        if (controller.Active()) std::abort();  // a failed opening leaves nothing open
        return 0;
    }
    controller.GetReader()->ReadComponent(target.form);
    return 0;
}
