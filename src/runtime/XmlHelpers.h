// XmlHelpers: the small XML helpers of the notification dialogs on pugixml (the platform's XML
// DOM): creating and loading documents from text, making a text acceptable to the parser
// (declaration, encoding and the entity declaration of "stdd"), finding or creating a child,
// reading and writing attributes, and the call of a web service through the suite's outside
// library "CallWebService.dll" (CallWebService.so here) with a temporary answer file.
//
// Texts are UTF-8 whatever encoding a declaration names ("GB2312" is kept in declarations as
// the system writes it, but code pages are settings here, not byte encodings): documents are
// always parsed as UTF-8. The parser does not validate; an unknown entity reference such as
// "&stdd;" stays in the text as it was written.
#pragma once

#include <memory>
#include <pugixml.hpp>
#include <string>

extern "C" {
// The export of the web-service library: posts request to address for the method, writes the
// service's answer into answerFile. Answers non-zero on success; on failure message (of
// kWebServiceMessageSize bytes with its terminator) holds the reason.
typedef int TCallWebServiceFxFunc(const char* address, const char* method, const char* request,
                                  const char* answerFile, char* message);
}

namespace kv {

inline constexpr int kWebServiceMessageSize = 1024;
// The default declaration and the entity declaration FixXMLHeader adds.
inline constexpr const char* kDefaultXmlDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
inline constexpr const char* kStddEntityDeclaration =
    "<!DOCTYPE SC[<!ENTITY stdd \"&amp;stdd;\">]>";
// The message shown before every web-service call while the host's last argument is "T".
inline constexpr const char* kTracePauseText =
    "跟踪测试中断!可在此时设置Dll之Modules。点\"OK\"继续。";

using TXmlDocument = std::unique_ptr<pugi::xml_document>;

// A new, empty document (the parser never validates).
void NewDomDocument(TXmlDocument& document);
// NewDomDocument, then the text parsed into it; text that does not parse leaves the document
// empty (no root element), which the caller checks.
void LoadXMLString(const std::string& text, TXmlDocument& document);
// The text with a declaration naming an encoding and the entity declaration of "stdd", judged
// from its first 100 characters (see docs/notification.md).
void FixXMLHeader(const std::string& text, std::string& result);
// FixXMLHeader, then LoadXMLString.
void LoadXMLText(const std::string& text, TXmlDocument& document);
// The first node that the XPath path selects from node; when none does and create is set, a
// new element named path appended to node (only when path is a plain element name). found is
// empty when nothing was selected or created; a malformed path selects nothing.
void FindOrAddChild(pugi::xml_node node, const std::string& path, bool create,
                    pugi::xml_node& found);
// The attribute's value; "" when the element or the attribute is absent.
void GetAttr(pugi::xml_node element, const std::string& name, std::string& value);
// Sets (or adds) the attribute; nothing for an empty element.
void SetAttr(pugi::xml_node element, const std::string& name, const std::string& value);
// The document's root element as the library writes it, on one line ("" without a root).
std::string RootElementXml(const pugi::xml_document& document);

// The temporary answer file: GetTempDir() + "~Talvo_" + yyyymmddhhnnsszzz + ".tmp".
std::string WebServiceAnswerFileName();
// Calls the web service through "CallWebServiceFx" of libraryName (the suite's
// "CallWebService.dll"): the service's answer lands in answer. Without the library or its
// export answer stays empty; a failure the library reports is raised as an Exception with its
// reason. While the program's last argument is "T" (any case) the tracing pause is shown first.
void CallWebService(const std::string& serviceAddress, const std::string& methodName,
                    const std::string& requestText, std::string& answer,
                    const std::string& libraryName = "CallWebService.dll");

}  // namespace kv
