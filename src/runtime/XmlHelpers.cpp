#include "src/runtime/XmlHelpers.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/core/Modules.h"
#include "platform/core/SysUtils.h"
#include "platform/core/SystemInfo.h"
#include "platform/ui/Dialogs.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

constexpr std::size_t kHeaderWindow = 100;

// Parsing never validates and keeps entity references it does not know as written.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration;

// The part of text FixXMLHeader judges: the first 100 characters (bytes of UTF-8; only ASCII
// marks are sought in it), in lower case, CR LF pairs removed, blanks trimmed.
std::string HeaderWindow(const std::string& text) {
    std::string prefix = LowerCase(std::string_view(text).substr(0, kHeaderWindow));
    for (auto at = prefix.find("\r\n"); at != std::string::npos; at = prefix.find("\r\n", at))
        prefix.erase(at, 2);
    return Trim(prefix);
}

// A plain element name (letters, digits, "_", "-", "." and characters outside ASCII; not
// starting with a digit, "-" or "."): what FindOrAddChild may create.
bool IsElementName(const std::string& name) {
    if (name.empty()) return false;
    const auto first = static_cast<unsigned char>(name[0]);
    if (std::isdigit(first) || first == '-' || first == '.') return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80 && !std::isalnum(u) && c != '_' && c != '-' && c != '.') return false;
    }
    return true;
}

// One root element and nothing but markup beside it, as a validating-free DOM parser demands
// (pugixml also accepts fragments).
bool WellFormedTop(const pugi::xml_document& document) {
    int elements = 0;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) ++elements;
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return false;
    }
    return elements == 1;
}

bool TracingRequested() {
    const auto arguments = ProgramArguments();
    return !arguments.empty() && UpperCase(arguments.back()) == "T";
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

void NewDomDocument(TXmlDocument& document) {
    document = std::make_unique<pugi::xml_document>();
}

void LoadXMLString(const std::string& text, TXmlDocument& document) {
    NewDomDocument(document);
    const pugi::xml_parse_result result =
        document->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
    if (!result || !WellFormedTop(*document)) document->reset();
}

void FixXMLHeader(const std::string& text, std::string& result) {
    const std::string prefix = HeaderWindow(text);
    const bool declared = prefix.starts_with("<?xml");
    const bool hasDoctype = prefix.find("<!doctype") != std::string::npos;
    const bool hasEncoding = prefix.find("encoding=") != std::string::npos;
    result = text;
    if (!declared) {
        result.insert(
            0, std::string(kDefaultXmlDeclaration) + (hasDoctype ? "" : kStddEntityDeclaration));
        return;
    }
    // k is the 1-based position of "?>" in the judged prefix (0 when it has none); the
    // positions are applied to the text itself, the later insertion first.
    const auto at = prefix.find("?>");
    const std::size_t k = at == std::string::npos ? 0 : at + 1;
    if (!hasDoctype) result.insert(std::min(k + 1, result.size()), kStddEntityDeclaration);
    if (!hasEncoding)
        result.insert(std::min(k == 0 ? 0 : k - 1, result.size()), " encoding=\"GB2312\"");
}

void LoadXMLText(const std::string& text, TXmlDocument& document) {
    std::string fixed;
    FixXMLHeader(text, fixed);
    LoadXMLString(fixed, document);
}

void FindOrAddChild(pugi::xml_node node, const std::string& path, bool create,
                    pugi::xml_node& found) {
    found = pugi::xml_node();
    if (!node) return;
    try {
        found = node.select_node(path.c_str()).node();
    } catch (const pugi::xpath_exception&) {
        found = pugi::xml_node();
    }
    if (!found && create && IsElementName(path)) found = node.append_child(path.c_str());
}

void GetAttr(pugi::xml_node element, const std::string& name, std::string& value) {
    value = element ? element.attribute(name.c_str()).value() : "";
}

void SetAttr(pugi::xml_node element, const std::string& name, const std::string& value) {
    if (!element || name.empty()) return;
    pugi::xml_attribute attribute = element.attribute(name.c_str());
    if (!attribute) attribute = element.append_attribute(name.c_str());
    attribute.set_value(value.c_str());
}

std::string RootElementXml(const pugi::xml_document& document) {
    const pugi::xml_node root = document.document_element();
    if (!root) return "";
    std::ostringstream text;
    root.print(text, "", pugi::format_raw, pugi::encoding_utf8);
    return text.str();
}

std::string WebServiceAnswerFileName() {
    return GetTempDir() + "~Talvo_" + FormatDateTime("yyyymmddhhnnsszzz", Now()) + ".tmp";
}

void CallWebService(const std::string& serviceAddress, const std::string& methodName,
                    const std::string& requestText, std::string& answer,
                    const std::string& libraryName) {
    const std::string answerFile = WebServiceAnswerFileName();
    answer.clear();
    // The library stays loaded for the process, as the platform leaves it.
    static thread_local std::string loadedName;
    static thread_local HMODULE library = 0;
    if (library == 0 || loadedName != libraryName) {
        library = LoadLibrary(libraryName);
        loadedName = libraryName;
    }
    if (TracingRequested()) ShowMessage(kTracePauseText);
    auto* call = library != 0 ? GetProcAddressAs<TCallWebServiceFxFunc>(library, "CallWebServiceFx")
                              : nullptr;
    if (call == nullptr) return;
    char message[kWebServiceMessageSize] = {};
    const int ok = call(serviceAddress.c_str(), methodName.c_str(), requestText.c_str(),
                        answerFile.c_str(), message);
    answer = ReadWholeFile(answerFile);
    std::remove(answerFile.c_str());
    if (ok == 0) {
        message[kWebServiceMessageSize - 1] = '\0';
        throw Exception(message);
    }
}

}  // namespace kv
