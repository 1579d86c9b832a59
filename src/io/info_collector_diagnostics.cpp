// The diagnostics document: the scopes of one main function, nested as their paths say.

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "foundation/environment.h"
#include "foundation/ref_def_pair.h"
#include "foundation/text.h"
#include "io/info_collector.h"
#include "io/snapshot_xml_io.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using enum InfocollectorMainFunctions;

// Packs main functions into one mask, a bit for each. SetOf(kOperationConfigure,
// kOperationPropagate) is 1 | 8 = 9. The fold has no value for an empty list, so at least one
// function must be given.
template <typename... Functions>
constexpr int SetOf(Functions... functions) {
  return (static_cast<int>(functions) | ...);
}

// The sets of main functions for which a scope is reported.
constexpr int kConfigure = SetOf(kOperationConfigure, kOperationPropagate);
constexpr int kUpdate = SetOf(kOperationUpdate);
// The wider sets are built from the narrower ones: this is 9 | 2 = 11, and kIdentify below is 9 |
// 128 | 2 = 139.
constexpr int kSolve = kConfigure | kUpdate;
constexpr int kFind = kConfigure | SetOf(kOperationGetMissedRelationships);
constexpr int kIdentify = kFind | kUpdate;
constexpr int kFeatures = SetOf(kOperationConfigure, kOperationUpdate);
constexpr int kChamfers = SetOf(kFindGeometricChamfers);
constexpr int kClones = SetOf(kFindGeometricCloneFeatures);
constexpr int kHoles = SetOf(kFindGeometricHoleFeatures);

// One row of the table. The path names the scope and the scopes round it, outermost first, with
// "::" between them.
struct Scope {
  InfoCollectorType type;
  int functions;
  bool isCounted;
  std::string_view path;
};

// Row order matters: WriteScopes finds the nesting by comparing a row only with the next reported
// one, so a scope must come directly before the scopes inside it.
constexpr Scope kScopes[] = {
#define ZELMO_SCOPE(number, name, ...) {InfoCollectorType::name, __VA_ARGS__},
#include "io/profiling_scopes.def"
#undef ZELMO_SCOPE
};

// Its time overlaps that of the other scopes, so it is given no share of the total.
constexpr InfoCollectorType kOverlappingScope = InfoCollectorType::kGYXUtilsFindRPFSiblingFeatures;
// Can't be mistaken for a share, since times are raised to at least 0 before the division.
constexpr double kNoPercentage = -1.0;

const char* NameOf(InfocollectorMainFunctions function) {
  switch (function) {
    case kOperationConfigure:
      return "OperationConfigure";
    case kOperationUpdate:
      return "OperationUpdate";
    case kFindGeometricChamfers:
      return "FindGeometricChamfers";
    case kOperationPropagate:
      return "OperationPropagate";
    case kFindGeometricCloneFeatures:
      return "FindGeometricCloneFeatures";
    case kFindGeometricFeaturePatterns:
      return "FindGeometricFeaturePatterns";
    case kFindGeometricHoleFeatures:
      return "FindGeometricHoleFeatures";
    case kOperationGetMissedRelationships:
      return "OperationGetMissedRelationships";
  }
  return "";
}

std::vector<std::string> PartsOf(std::string_view path) {
  std::vector<std::string> parts;
  SplitString(path, "::", parts);
  return parts;
}

// How many of the scopes round a leaf end before the next scope begins.
int CountEndingParents(std::string_view leafPath, std::string_view nextPath) {
  const std::vector<std::string> leaf = PartsOf(leafPath);
  const std::vector<std::string> next = PartsOf(nextPath);
  // The first part that differs marks the outermost scope that ends; the final 1 takes off the
  // leaf itself. From A::B::C to A::D the paths differ at B, so 2 parts end, and 1 of them is a
  // parent.
  return static_cast<int>(leaf.end() - std::ranges::mismatch(leaf, next).in1) - 1;
}

void WriteEntityCounts(Interaction& interaction, SnapshotXMLIO& io) {
  std::set<RefDefPair> engineOnly, active, inactive;
  interaction.GetConfiguredEntities(engineOnly, active, inactive);
  io.BeginElement("ConfiguredEntCounts");
  io.DoIO("numZELMOOnly", std::to_string(engineOnly.size()));
  io.DoIO("numActive", std::to_string(active.size()));
  io.DoIO("numInactive", std::to_string(inactive.size()));
  io.EndElement(true, false);
}

}  // namespace

void InfoCollector::WriteScopes(SnapshotXMLIO& io) const {
  std::vector<Scope> scopes;
  std::ranges::copy_if(kScopes, std::back_inserter(scopes),
                       [&](const Scope& scope) { return scope.functions & SetOf(function_); });

  // Parent elements begun here and not yet ended.
  int openParents = 0;
  for (std::size_t i = 0; i < scopes.size(); ++i) {
    const Scope& scope = scopes[i];
    // A copy, so that raising a negative time to 0 changes the report and not the collector.
    Slot slot = At(scope.type);
    slot.time = std::max(slot.time, 0.0);
    // The caller has made sure that totalTime_ is above 0. A scope of 0.5 s in a total of 2 s gets
    // 25.
    double percentage =
        scope.type == kOverlappingScope ? kNoPercentage : slot.time / totalTime_ * 100.0;
    io.BeginElement("APIDebugInfo");
    io.DoIO("function", PartsOf(scope.path).back());
    io.DoIO("time", slot.time);
    io.DoIO("percentage", percentage);
    if (scope.isCounted) io.DoIO("count", slot.count);

    const std::string_view nextPath = i + 1 < scopes.size() ? scopes[i + 1].path : "";
    // The next scope lies inside this one, so the element stays open and a later leaf ends it.
    if (nextPath.starts_with(scope.path)) {
      ++openParents;
      continue;
    }
    // If A::B was reported without A, the leaf A::B::C before D has 2 ending parents but only 1
    // open element. The smaller number is used, so no element of the caller is ended.
    io.EndElement();
    // A scope's parents need not be reported for the same functions as itself.
    for (int n = std::min(CountEndingParents(scope.path, nextPath), openParents); n > 0; --n) {
      io.EndElement(true, false);
      --openParents;
    }
  }
}

bool InfoCollector::GenerateZELMODiagnosticsXML(Interaction* interaction) {
  // A document that exists is kept as it is, even if an interaction is given only now. The test of
  // the total also turns away NaN, and it protects the division in WriteScopes.
  if (collecting_ || !(totalTime_ > 0.0) || document_) return document_ != nullptr;
  // Must come before WriteScopes, which reads the slots that this fills.
  if (function_ == kOperationConfigure) ComputeDerivedConfigureTimes();

  document_ = std::make_unique<SnapshotXMLIO>("ZELMODiagnostics", /*journal=*/false,
                                              /*writeVersionInfo=*/false);
  SnapshotXMLIO& io = *document_;
  io.DoIO("function", NameOf(function_));
  io.DoIO("totalTime", totalTime_);
  io.DoIO("buildType", GetBuildType());
  io.DoIO("dateTime", GetDateString());
  WriteScopes(io);
  if (interaction) WriteEntityCounts(*interaction, io);
  io.AddNewline();
  return true;
}

void InfoCollector::GetZELMODiagnosticsXML(std::string& text) const {
  text.clear();
  if (document_) document_->GetXMLString(text);
}

void InfoCollector::ExportZELMODiagnostics() {
  // Without an interaction a new document has no entity counts, and a later
  // GenerateZELMODiagnosticsXML won't add them. One that was made earlier is exported with what it
  // holds.
  if (!IsEqual(GetEnvVar("ZELMO_DIAGNOSTICS"), "1") || !GenerateZELMODiagnosticsXML(nullptr))
    return;
  const char* path = GetEnvVar("ZELMO_DIAGNOSTICS_FILE");
  document_->SaveToFile(path ? path : "ZELMO_Diagnostics.xml", /*append=*/true);
}

}  // namespace ZELMOUNIT017
