/*
 * Builds the portal service's XML answers with pugixml. PortalAnswer checks the method, parses the
 * request, reads the user and organization, asks the user source and writes one Record per user.
 * Each failure returns early through PortalStatusAnswer with its code. Both answers start from
 * NewResponse and end in Text.
 */
#include "suite/portal/PortalAnswer.h"

#include <exception>
#include <pugixml.hpp>
#include <sstream>

namespace kv {

namespace {

constexpr const char* kMethod = "PORTAL.getAllUser";

// Expects an empty document: it adds the declaration and the Response root with its Status, and
// returns Response so the success path can append ResponseContent after Status.
pugi::xml_node NewResponse(pugi::xml_document& document, const std::string& code,
                           const std::string& description) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node response = document.append_child("Response");
    pugi::xml_node status = response.append_child("Status");
    status.append_attribute("code") = code.c_str();
    status.append_attribute("Description") = description.c_str();
    return response;
}

std::string Text(const pugi::xml_document& document) {
    std::ostringstream text;
    // format_raw writes no indentation or line breaks, which keeps the whole answer on a single
    // line.
    document.save(text, "", pugi::format_raw, pugi::encoding_utf8);
    return text.str();
}

}  // namespace

std::string PortalStatusAnswer(const std::string& code, const std::string& description) {
    pugi::xml_document document;
    NewResponse(document, code, description);
    return Text(document);
}

std::string PortalAnswer(const std::string& method, const std::string& request,
                         const TPortalUserSource& users) {
    // The method is compared exactly, case included.
    if (method != kMethod) return PortalStatusAnswer("1", "Unknown method \"" + method + "\"");
    pugi::xml_document parsed;
    if (!parsed.load_buffer(request.data(), request.size(), pugi::parse_default,
                            pugi::encoding_utf8))
        return PortalStatusAnswer("2", "The request is not XML");
    // Absent elements give null nodes whose attribute values read as empty strings, so a missing
    // Request, Access, Authentication or Organization reaches the status 2 check instead of
    // failing.
    const pugi::xml_node access = parsed.child("Request").child("Access");
    const std::string user = access.child("Authentication").attribute("user").value();
    const std::string company = access.child("Organization").attribute("name").value();
    if (user.empty() || company.empty())
        return PortalStatusAnswer("2", "The request names no user or no organization");
    std::vector<TPortalUser> found;
    // Only a std::exception from the source becomes status 4, with its message appended to the
    // description.
    try {
        found = users(company);
    } catch (const std::exception& error) {
        return PortalStatusAnswer("4",
                                  std::string("The portal users cannot be read: ") + error.what());
    }
    if (found.empty())
        return PortalStatusAnswer("3", "The organization \"" + company + "\" has no portal users");
    pugi::xml_document document;
    pugi::xml_node content = NewResponse(document, "0", "OK").append_child("ResponseContent");
    for (const TPortalUser& portalUser : found) {
        pugi::xml_node record = content.append_child("Record");
        pugi::xml_node id = record.append_child("Field");
        id.append_attribute("name") = "Id";
        id.append_attribute("value") = portalUser.id.c_str();
        pugi::xml_node name = record.append_child("Field");
        name.append_attribute("name") = "Name";
        name.append_attribute("value") = portalUser.name.c_str();
    }
    return Text(document);
}

}  // namespace kv
