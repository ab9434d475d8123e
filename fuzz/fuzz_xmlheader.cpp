// Arbitrary text through the header fix-up and the parser: FixXMLHeader only ever adds to the
// text, and the document LoadXMLText makes either has one root or none, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "src/runtime/XmlHelpers.h"

namespace {
void Check(bool condition) {
    if (!condition) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string fixed;
    kv::FixXMLHeader(text, fixed);
    Check(fixed.size() >= text.size());
    Check(fixed.size() <= text.size() + 120);
    kv::TXmlDocument document;
    kv::LoadXMLText(text, document);
    Check(document != nullptr);
    if (const pugi::xml_node root = document->document_element()) {
        pugi::xml_node found;
        kv::FindOrAddChild(root, "//Status[@code]", false, found);
        std::string value;
        kv::GetAttr(found, "code", value);
    }
    return 0;
}
