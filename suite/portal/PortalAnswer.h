// PortalAnswer: the answers of the portal's user service. A request names its method (the SOAP
// action of the web-service library) and carries the request text of "PORTAL.getAllUser":
// Request/Access with Authentication (user), Connection, Organization (name = the company) and
// Locale. The answer is one line of XML:
//
//   <?xml version="1.0" encoding="UTF-8"?><Response><Status code="0" Description="..."/>
//   <ResponseContent><Record><Field name="Id" value="P0001"/><Field name="Name" value="..."/>
//   </Record>...</ResponseContent></Response>
//
// (without the line breaks). Status code "0" is success; "1" an unknown method, "2" a request
// that is not XML or lacks the user or the organization, "3" an organization without portal
// users, "4" the company database cannot be read; each with its description.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kv {

struct TPortalUser {
    std::string id;
    std::string name;
};

// The portal users of an organization (company code); raises when they cannot be read.
using TPortalUserSource = std::function<std::vector<TPortalUser>(const std::string& company)>;

std::string PortalAnswer(const std::string& method, const std::string& request,
                         const TPortalUserSource& users);
// The answer with only a status.
std::string PortalStatusAnswer(const std::string& code, const std::string& description);

}  // namespace kv
