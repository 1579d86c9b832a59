// Relationships that configure's finding missed, and those it found first, with the option object
// of the search for missed ones.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "finding/geometric_relationship_data_unit.h"
#include "finding/missed_relationship_data_unit.h"
#include "finding/missed_relationships_options.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"

namespace ZELMOUNIT017 {

using ZELMO::GeometricFindData;
using ZELMO::GeometricRelationshipData;
using ZELMO::MissedRelationshipData;

namespace {

Array<Array<int>> MembersOf(const auto& pairs) {
  Array<Array<int>> members;
  for (const RefDefPair& pair : pairs) members.Add(Array<int>{pair.entity, TagOf(pair.instance)});
  return members;
}

// The one reference of each auxiliary entity; false when one has none or several.
bool ReferencesOf(const Interaction& interaction, const std::vector<RefDefPair>& pairs,
                  Array<int>& references) {
  for (const RefDefPair& pair : pairs) {
    std::vector<Reference*> found;
    interaction.FindInReferenceMap(pair.entity, pair.instance, found);
    if (found.size() != 1) return false;
    references.Add(TagOf(found.front()));
  }
  return true;
}

template <typename Record, typename Unit>
void Report(EntryFrame& frame, const std::vector<Unit>& units, Array<Record>& records,
            const auto& membersOf, const auto& auxiliaryOf) {
  for (const Unit& unit : units) {
    Array<int> references;
    if (!frame.Require(ReferencesOf(*frame.Get(), auxiliaryOf(unit), references),
                       ResultTypeFailure)) {
      return;
    }
    records.Add(Record(unit.type, MembersOf(membersOf(unit)), std::move(references)));
  }
}

MissedRelationshipsOptions* FindOptions(EntryFrame& frame, Tag tag, ResultType refusal) {
  return frame.Find<MissedRelationshipsOptions>(tag, refusal);
}

int ReportReferences(const std::vector<Reference*>& references, Array<int>* tags) {
  if (tags) *tags = TagsOf(references);
  return static_cast<int>(references.size());
}

bool FindReferenceList(EntryFrame& frame, const Array<int>& tags,
                       std::vector<Reference*>& references) {
  return frame.FindAll(tags, references, ResultTypeBadInput);
}

}  // namespace

void Implementation::OperationGetMissedRelationships(const Handle& handle, int options,
                                                     Array<MissedRelationshipData>& relationships,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame.Require(frame && frame->GetProfileSolverType() != ProfileSolverType2D,
                     ResultTypeNotSupported)) {
    return;
  }
  const GeometricFindOptions* findOptions = frame->GetGeometricFindOptions();
  if (!frame.Require(findOptions != nullptr, ResultTypeFailure)) return;
  const GeometricFindAlgorithm algorithm = findOptions->GetGeometricFindAlgorithm();
  if (!frame.Require(algorithm != GeometricFindAlgorithmRelationBased, ResultTypeNotSupported) ||
      !frame.Require(algorithm == GeometricFindAlgorithmEquivalenceClassBased, ResultTypeFailure)) {
    return;
  }
  relationships.RemoveAll();
  const auto* found = FindOptions(frame, options, ResultTypeBadInput);
  if (!found) return;
  std::vector<MissedRelationshipDataUnit> missed;
  {
    const MainFunctionTimer timer(frame,
                                  InfocollectorMainFunctions::kOperationGetMissedRelationships);
    frame->OperationGetMissedRelationships(found, missed, result);
  }
  if (result != ResultTypeOk) return;
  Report(
      frame, missed, relationships,
      [](const MissedRelationshipDataUnit& unit) -> const auto& { return unit.members; },
      [](const MissedRelationshipDataUnit& unit) -> const auto& { return unit.auxiliary; });
}

void Implementation::OperationGetOriginalFoundRelationships(
    const Handle& handle, Array<GeometricRelationshipData>& relationships, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return;
  const GeometricFindOptions* findOptions = frame->GetGeometricFindOptions();
  if (!frame.Require(findOptions && findOptions->GetGeometricFindAlgorithm() ==
                                        GeometricFindAlgorithmEquivalenceClassBased,
                     ResultTypeNotSupported)) {
    return;
  }
  std::vector<GeometricRelationshipDataUnit> original;
  result = frame->OperationGetOriginalFoundRelationships(original);
  if (result != ResultTypeOk) return;
  Report(
      frame, original, relationships,
      [](const GeometricRelationshipDataUnit& unit) -> const auto& { return unit.GetMembers(); },
      [](const GeometricRelationshipDataUnit& unit) -> const auto& {
        return unit.GetAuxiliarRefDefPairArray();
      });
}

int Implementation::CreateOperationGetMissedRelationshipsOptions(const Handle& handle,
                                                                 ResultType& result) {
  const EntryFrame frame(handle, result, {.whenNotFound = ResultTypeFailure});
  return frame ? TagOf(new MissedRelationshipsOptions(frame.Get())) : kNullTag;
}

int Implementation::OperationGetMissedRelationshipsOptionsGetCoplaxisPlanes(const Handle& handle,
                                                                            int options,
                                                                            Array<int>* planes,
                                                                            ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = FindOptions(frame, options, ResultTypeBadInput);
  return found ? ReportReferences(found->GetCoplaxisPlaneRefs(), planes) : 0;
}

void Implementation::OperationGetMissedRelationshipsOptionsSetCoplaxisPlanes(
    const Handle& handle, int options, const Array<int>& planes, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = FindOptions(frame, options, ResultTypeFailure);
  std::vector<Reference*> references;
  if (found && FindReferenceList(frame, planes, references)) {
    found->SetCoplaxisPlaneRefs(references);
  }
}

int Implementation::OperationGetMissedRelationshipsOptionsGetSymmetryPlanes(const Handle& handle,
                                                                            int options,
                                                                            Array<int>* planes,
                                                                            ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = FindOptions(frame, options, ResultTypeBadInput);
  return found ? ReportReferences(found->GetSymmetryPlaneRefs(), planes) : 0;
}

void Implementation::OperationGetMissedRelationshipsOptionsSetSymmetryPlanes(
    const Handle& handle, int options, const Array<int>& planes, ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = FindOptions(frame, options, ResultTypeFailure);
  std::vector<Reference*> references;
  if (found && FindReferenceList(frame, planes, references)) {
    found->SetSymmetryPlaneRefs(references);
  }
}

void Implementation::OperationGetMissedRelationshipsOptionsGetFindLevels(const Handle& handle,
                                                                         int options,
                                                                         GeometricFindData& data,
                                                                         ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = FindOptions(frame, options, ResultTypeFailure);
  if (!found) return;
  for (int type = 0; type < GeometricFindRelationshipTypeMax; ++type) {
    for (int geometry = 0; geometry < GeometricFindGeometryTypeMax; ++geometry) {
      const auto relationship = GeometricFindRelationshipType(type);
      const auto kind = GeometricFindGeometryType(geometry);
      data.SetFindLevel(relationship, kind, found->GetFindLevel(relationship, kind));
    }
  }
}

void Implementation::OperationGetMissedRelationshipsOptionsSetFindLevels(
    const Handle& handle, int options, const GeometricFindData& data, ResultType& result) {
  // Works only on a clean result.
  const bool alreadyFailed = result != ResultTypeOk;
  EntryFrame frame(handle, result);
  if (alreadyFailed) return;
  auto* found = FindOptions(frame, options, ResultTypeFailure);
  if (!found) return;
  // Stops at the first level refused; those before it stay set.
  for (int type = 0; type < GeometricFindRelationshipTypeMax; ++type) {
    for (int geometry = 0; geometry < GeometricFindGeometryTypeMax; ++geometry) {
      const auto relationship = GeometricFindRelationshipType(type);
      const auto kind = GeometricFindGeometryType(geometry);
      if (!frame.Require(
              found->SetFindLevel(relationship, kind, data.GetFindLevel(relationship, kind)),
              ResultTypeBadInput)) {
        return;
      }
    }
  }
}

}  // namespace ZELMOUNIT017
