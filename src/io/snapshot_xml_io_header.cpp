// The snapshot cursor: the header that says when, where and with what a document was written.
// Nothing in it is ever used on reading.

#include <string>

#include "corvane/session.h"
#include "foundation/environment.h"
#include "gyx/session.h"
#include "io/snapshot_xml_io.h"
#include "kernel/slb_utils.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Writes the header of a document as a run of sibling elements, which DoVersionInfo emits in a
// fixed order: origin, processor, engine, components, host module and options. The constructor of
// the cursor calls it right after Clear, while the cursor is writing. Values are gathered from the
// system, the libraries and the static settings at that moment. The helpers work through the same
// two-way calls as the rest of the cursor, but on copies or locals, so reading changes no setting.
struct VersionNumber {
  int major = 0;
  int minor = 0;
  int build = 0;
};

// Fixed, like the other texts of the release, so that one source always gives one binary.
constexpr VersionNumber kEngineVersion = {17, 3, 20};
constexpr const char* kBuildDate = "12/26/2026 06:00:00 PM";

// These take their values by copy, so a reader drops what it finds.
void Text(SnapshotXMLIO& io, const char* name, std::string text) { io.DoIO(name, text); }
void Flag(SnapshotXMLIO& io, const char* name, bool flag) { io.DoIO(name, flag); }

// Takes the version by copy for the same reason as the helpers above, so kEngineVersion can be
// passed although DoIO needs a changeable int.
void Numbers(SnapshotXMLIO& io, VersionNumber version) {
  io.DoIO("major", version.major);
  io.DoIO("minor", version.minor);
  io.DoIO("build", version.build);
}

void DoOrigin(SnapshotXMLIO& io) {
  const XmlElement element(io, "Info");
  if (!element) return;
  Text(io, "dateTime", GetDateString());
  Text(io, "os", GetOsVersionName());
  Text(io, "user", GetLoginName());
  Text(io, "node", GetMachineName());
  Text(io, "appName", GetExecutableName());
}

void DoProcessor(SnapshotXMLIO& io) {
  CpuInfo cpu;
  // Without processor data the element and its line break are both left out.
  if (!GetCpuInfo(cpu)) return;
  // Declaring the element in the condition closes it at the end of the block, so the line break
  // that follows goes into the parent and not inside "CPUInfo".
  if (const XmlElement element{io, "CPUInfo"}) {
    io.DoIO("count", cpu.count);
    io.DoIO("speedMHz", cpu.speedMHz);
    io.DoIO("name", cpu.name);
    io.DoIO("identifier", cpu.identifier);
    io.DoIO("vendor", cpu.vendor);
  }
  io.AddNewline();
}

void DoEngineVersion(SnapshotXMLIO& io) {
  if (const XmlElement element{io, "ZELMOVersion"}) {
    Numbers(io, kEngineVersion);
    Text(io, "date", kBuildDate);
    Text(io, "buildType", GetBuildType());
    Text(io, "platform", GetPlatformName());
  }
  io.AddNewline();
}

// All components share one element name and are told apart by the "name" attribute.
void DoComponent(SnapshotXMLIO& io, const char* name, VersionNumber version) {
  const XmlElement element(io, "ComponentVersion");
  if (!element) return;
  Text(io, "name", name);
  Numbers(io, version);
}

void DoComponents(SnapshotXMLIO& io) {
  SLB_SESSION_version_s kernel;
  SLBUtils().SessionGetKernelVersion(kernel);
  DoComponent(io, "Corvane", {kernel.major_revision, kernel.minor_revision, kernel.build_number});

  GYX_SESSION_version_s toolkit;
  GYX_SESSION_ask_version(&toolkit);
  DoComponent(io, "GYX", {toolkit.major, toolkit.minor, toolkit.build});

  VersionNumber solver;
  GetSolverLibraryVersion(solver.major, solver.minor, solver.build);
  DoComponent(io, "PEXOL", solver);
  io.AddNewline();
  io.AddNewline();
}

void DoLibraryOptions(SnapshotXMLIO& io) {
  if (const XmlElement element{io, "ZELMOOptions"}) {
    Flag(io, "allowMultipleInteractions", ZELMO::StaticData::GetAllowMultipleInteractions());
    Flag(io, "checkArguments", ZELMO::StaticData::GetCheckArgumentsDefault());
  }
  io.AddNewline();
}

}  // namespace

void SnapshotXMLIO::DoVersionInfo() {
  DoOrigin(*this);
  DoProcessor(*this);
  DoEngineVersion(*this);
  DoComponents(*this);
  DoModuleInfo(nullptr, 0);
  DoLibraryOptions(*this);
}

// The number is joined to the name, so "abc" with 17 looks up "abc17", and with 0 plain "abc". For
// a null name the number is ignored and a null pointer is passed on to ask about the host
// application.
void SnapshotXMLIO::DoModuleInfo(const char* moduleName, int number) {
  std::string name = moduleName ? moduleName : "";
  if (moduleName && number != 0) name += std::to_string(number);
  std::string product, version;
  // A module whose version strings cannot be found leaves no trace in the document, not even a
  // line break.
  if (!GetFileVersionStrings(product, version, moduleName ? name.c_str() : nullptr)) return;
  if (const XmlElement element{*this, "ModuleInfo"}) {
    // For the host application the name is empty, so a writer leaves this attribute out.
    DoIO("moduleName", name);
    DoIO("productName", product);
    DoIO("version", version);
  }
  AddNewline();
}

}  // namespace ZELMOUNIT017
