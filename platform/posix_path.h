// The POSIX side of runtime paths, shared by the platform's own files (never by the runtime): a
// runtime path ('\' separators, Windows-1252) as the system's path ('/' separators, UTF-8), the
// creation of work files, and the book of this run's live work files.
#pragma once
#include <cstdio>
#include <string>

namespace rt {

std::string PosixPath(const std::string& runtimePath);
// A work file the run created (system path) and its end (removed or renamed away).
void PosixWorkCreated(const std::string& systemPath);
void PosixWorkEnded(const std::string& systemPath);
// PlatformCreateUnique and PlatformRemoveDeadWork on system paths.
std::FILE* PosixCreateWork(const std::string& sysFolder, const std::string& stem, const std::string& ext,
                           std::string* sysPath);
int PosixRemoveDeadWork(const std::string& sysFolder, const std::string& stem, const std::string& ext);

}  // namespace rt
