/*
 * Opens the engine library and lets its exported function fill the one Dispatch table through
 * which the API's calls go. The library is left open after success, since the table then refers to
 * its code.
 */
#include <dlfcn.h>

#include <filesystem>

#include "zelmo/zelmo.h"

namespace ZELMO {
namespace {

constexpr const char* kUnitFileName = "libZELMOUNIT017.so";
constexpr const char* kExportName = "RegisterImplementation";

std::string PathBesideThisLibrary() {
  Dl_info self;
  // Without a known path the bare name is used, and dlopen searches its usual places.
  if (!dladdr(reinterpret_cast<void*>(&PathBesideThisLibrary), &self)) return kUnitFileName;
  return std::filesystem::path(self.dli_fname).replace_filename(kUnitFileName);
}

}  // namespace

Dispatch& GetDispatch() {
  static Dispatch dispatch;
  return dispatch;
}

LoadResult LoadUnit(const std::string& path) {
  const std::string file = path.empty() ? PathBesideThisLibrary() : path;
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return {ResultTypeFailure, std::string("Cannot load the engine: ") + dlerror()};

  auto* registerImplementation =
      reinterpret_cast<decltype(RegisterImplementation)*>(dlsym(library, kExportName));
  if (!registerImplementation) {
    dlclose(library);
    return {ResultTypeBadInput, file + " is not an engine: it does not export " + kExportName};
  }
  // The table is cleared only once the export is found, so a failed load leaves the earlier engine
  // in use.
  GetDispatch() = {};
  registerImplementation(&GetDispatch());
  return {};
}

}  // namespace ZELMO
