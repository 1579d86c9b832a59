#include "foundation/environment.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

namespace ZELMOUNIT017 {
namespace {

constexpr const char* kUnknown = "Unknown";
constexpr int kNoOverride = -1;

struct SolverVersionStep {
  int fromInterfaceVersion;
  int solverVersion;
};

constexpr SolverVersionStep kSolverVersions[] = {
    {1700, 530002}, {1500, 510301}, {1400, 500201}, {1300, 490401}, {1200, 490101}, {1100, 470201},
    {1000, 460201}, {809, 440604},  {807, 440603},  {804, 440602},  {800, 440601},  {700, 430401},
    {608, 430103},  {603, 430102},  {600, 430101},  {501, 411002},  {500, 411001},  {403, 410103},
    {400, 410101},  {302, 401002},  {301, 401001},  {300, 400301},  {203, 380603},  {202, 380602},
    {2, 38003},     {1, 38001}};

int SolverVersionOverride() {
  static const int version = [] {
    const char* text = GetEnvVar("ZELMO_DEBUG_PEXOL_VERSION");
    return text && *text ? std::atoi(text) : kNoOverride;
  }();
  return version;
}

// The "key : value" lines of the first processor, and the number of processors.
std::map<std::string, std::string> ReadProcessorFacts(int& count) {
  std::map<std::string, std::string> facts;
  std::ifstream file("/proc/cpuinfo");
  for (std::string line; std::getline(file, line);) {
    const std::size_t colon = line.find(':');
    if (colon == line.npos || colon == 0) continue;
    const std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
    if (key == "processor") ++count;
    if (count == 1 && colon + 2 < line.size()) facts[key] = line.substr(colon + 2);
  }
  return facts;
}

}  // namespace

const char* GetEnvVar(const char* name) { return std::getenv(name); }

int GetSolverVersion(int interfaceVersion, int currentVersion) {
  if (interfaceVersion == currentVersion && SolverVersionOverride() != kNoOverride) {
    return SolverVersionOverride();
  }
  for (const SolverVersionStep& step : kSolverVersions) {
    if (interfaceVersion >= step.fromInterfaceVersion) return step.solverVersion;
  }
  return 0;
}

void GetSolverLibraryVersion(int& major, int& minor, int& build) {
  major = 16;
  minor = 0;
  build = 0;
}

std::string GetTempFilePath(std::string_view name) {
  const char* folder = GetEnvVar("ZELMO_TEMP");
  if (!folder) folder = GetEnvVar("TMP");
  return folder ? std::string(folder).append("/").append(name) : std::string(name);
}

std::string GetFullPath(const char* path) {
  if (!path) return {};
  std::error_code error;
  return std::filesystem::absolute(*path ? path : ".", error).lexically_normal();
}

std::string GetExecutableName() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).filename();
}

bool GetCpuInfo(CpuInfo& info) {
  info = {};
  std::map<std::string, std::string> facts = ReadProcessorFacts(info.count);
  info.speedMHz = std::atoi(facts["cpu MHz"].c_str());
  if (facts.contains("model name")) info.name = facts["model name"];
  if (facts.contains("vendor_id")) info.vendor = facts["vendor_id"];
  if (facts.contains("cpu family")) {
    info.identifier = "Family " + facts["cpu family"] + " Model " + facts["model"] + " Stepping " +
                      facts["stepping"];
  }
  return info.count > 0;
}

bool GetFileVersionStrings(std::string& /*productName*/, std::string& /*version*/,
                           const char* /*path*/) {
  return false;
}

std::string GetDateString() {
  const std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  char text[128];
  return {text, std::strftime(text, sizeof text, "%d-%b-%y %X %z", &local)};
}

std::string GetMachineName() {
  char name[HOST_NAME_MAX + 1] = {};
  return gethostname(name, HOST_NAME_MAX) == 0 ? name : kUnknown;
}

std::string GetLoginName() {
  // The re-entrant form, because the host application may be looking up users too.
  passwd entry;
  passwd* user = nullptr;
  char buffer[4096];
  getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &user);
  return user ? user->pw_name : kUnknown;
}

std::string GetOsVersionName() {
  utsname system;
  if (uname(&system) != 0) return kUnknown;
  return std::string(system.sysname) + ' ' + system.release;
}

}  // namespace ZELMOUNIT017
