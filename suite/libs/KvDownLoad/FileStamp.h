// The stamps of the update share's file list and the local files they are compared with.
//
// A stamp is a date and time written with its digits in order: "yyyymmddhhnnss",
// "yyyymmddhhnn" or "yyyymmdd" (midnight), with any of the separators " ", "-", "/", ":", "T"
// and "." between the fields ("2024-03-01 12:00:00", "2024/03/01T12:00"). It is local time;
// a final "Z" makes it UTC. Anything else is no stamp.
#pragma once

#include <ctime>
#include <optional>
#include <string>

namespace kv::download {

// The moment a stamp names, as seconds since the epoch; nullopt for a text that is no stamp.
std::optional<std::time_t> ParseFileStamp(const std::string& stamp);

// Whether the local file must be replaced by the version of that stamp: when it is missing, or
// when it was last modified before the stamp (to the second). A text that is no stamp names no
// version to replace an existing file with: false.
bool FileNeedsReplacing(const std::string& stamp, const std::string& localFile);

}  // namespace kv::download
