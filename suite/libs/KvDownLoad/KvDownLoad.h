// The exports of the download library KvDownLoad, as the file update of work libraries calls
// them: plain C functions over zero-terminated 8-bit texts. Message buffers hold 256
// characters and their terminator; a reason longer than that is cut. No export raises.
#pragma once

#include <cstdint>

extern "C" {

// Non-zero when localFile must be replaced by the version of stamp (FileStamp.h): it is
// missing or older than the stamp.
int CompareFileToDown(const char* stamp, const char* localFile);

// Downloads remoteFile (an http(s) address, a "file://" address or a path) into localTarget
// (FileFetch.h). kind, serverName, code and flag are not used; timeout is the whole transfer's
// limit in seconds ("60"). size receives the bytes written, status the HTTP status (0 for a
// path). Non-zero on success; else message holds the reason.
int KvDownLoadFileEx(int kind, const char* serverName, const char* code, const char* timeout,
                     const char* remoteFile, const char* localTarget, int* size, char* message,
                     int* status, std::uint8_t flag);

// Unpacks archive into folder (ZipUnpack.h); count receives the files put in place. Non-zero
// on success; else message holds the reason and the folder is as it was.
int UnZipFilesOrDir(const char* archive, const char* folder, char* message, int* count);

// Present for callers that look them up; they do nothing and answer 0.
int CompareFileToDownEx();
int NeedDownLoad();
int UnZipFilesList();
int UnZipFilesXML();
int GetFileList();
}
