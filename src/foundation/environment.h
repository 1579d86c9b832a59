#pragma once

// The process's environment, and the facts about machine and build that snapshots and diagnostics
// record. Nothing here fails: what cannot be had is "Unknown" or empty.

#include <string>
#include <string_view>

namespace ZELMOUNIT017 {

// Null when the variable is not set.
const char* GetEnvVar(const char* name);

// The behaviour to ask of the constraint solver for an interaction of the given API version. For
// the current version ZELMO_DEBUG_PEXOL_VERSION overrides it; that variable is read only once.
int GetSolverVersion(int interfaceVersion, int currentVersion);
void GetSolverLibraryVersion(int& major, int& minor, int& build);

// The name within the folder that ZELMO_TEMP, or else TMP, gives; the bare name without either.
std::string GetTempFilePath(std::string_view name);

// The absolute form of a path, which need not exist; empty for null.
std::string GetFullPath(const char* path);

// The host application's file name, without its folder.
std::string GetExecutableName();

struct CpuInfo {
  int count = 0;
  int speedMHz = 0;
  std::string name = "Unknown";
  std::string identifier = "Unknown";
  std::string vendor = "Unknown";
};

// Describes the first processor and counts them all. False when the system does not tell.
bool GetCpuInfo(CpuInfo& info);

// The product name and version that a program file declares (the host's, for a null path).
// Always false here: this system's executable format has no place for them.
bool GetFileVersionStrings(std::string& productName, std::string& version, const char* path);

// The local time, such as "05-Mar-24 14:07:31 +0100".
std::string GetDateString();

std::string GetMachineName();
std::string GetLoginName();
std::string GetOsVersionName();

// Fixed texts of the file formats, whatever the system and the build.
inline const char* GetPlatformName() { return "Win64"; }
inline const char* GetBuildType() { return "RELEASE"; }

}  // namespace ZELMOUNIT017
