// The installation's update share, from which the plug-in brings its work libraries up to date
// before it runs them (the file update of the runtime services).
//
//   <config>/update/          the share: each server module zipped under its name in lower
//                             case ("kpqx07s.so.zip", holding KPQX07S.so)
//   appserver.ini [UpdateShare] Address=
//                             where clients fetch the share's files: the share folder itself
//                             (the default), or an address such as http://127.0.0.1:8088/update/
//                             when the report web site serves the folder
//   registry.ini              HKEY_LOCAL_MACHINE\Software\TOVQ\Morlandi, GoAhead=1 (updating
//                             allowed) added when the key is missing; a value set there stays
//
// The host shell publishes the server modules it ships (a module newer than its archive is
// packed again; an archive that is as new stays, so a newer module put on the share by hand is
// what clients get), then lists every archive of the share in the company database's file
// list (KVTFL) with its stamp (the archive's modification time, local "yyyymmddhhnnss") and
// its path (the address followed by the file's name), which the host's GetFileList answers.
#pragma once

#include <string>
#include <vector>

#include "suite/kvhost/HostEnvironment.h"

namespace kv {

class TDemoDatabase;

struct TShareFile {
    std::string name;   // the file's name in lower case
    std::string stamp;  // yyyymmddhhnnss
    std::string path;   // address + name
};

// The share folder of the installation (ending in "/").
std::string UpdateShareFolder(const THostEnvironment& env);

// Packs the modules of fromFolder (named as a program code followed by "S.so") onto the share
// and adds the update switch to the registry when it is missing. Raises EInOutError when the
// share or an archive cannot be written.
void PublishServerModules(const THostEnvironment& env, const std::string& fromFolder);

// The archives on the share, as the file list names them.
std::vector<TShareFile> ShareFiles(const THostEnvironment& env);

// Replaces the database's file list with the share's files.
void RecordShareFileList(const std::vector<TShareFile>& files, TDemoDatabase& database);

}  // namespace kv
