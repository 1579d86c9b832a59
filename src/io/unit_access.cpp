/*
 * Finds an interaction by its tag on each call and moves data between it and the caller's
 * containers, keeping no state of its own. The record getters and setters hand a pointer to a
 * UnitAccessData field to a few small templates, which keep the lookup and the answer for an
 * unknown tag in one place. The remaining functions put their question to the interaction, its
 * solver or a finder, and translate the result into tags and API types. A tag that finds no
 * interaction raises no error: reads come back empty, zero or with the output untouched, and
 * writes are dropped.
 */
#include "io/unit_access.h"

#include "cache/blend_data_unit.h"
#include "features/slotdog.h"
#include "features/slotdog_finder.h"
#include "foundation/tag_manager.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "zelmo/blend_records.h"

namespace ZELMOUNIT017 {
namespace {

using Data = UnitAccessData;

// The interaction is const here, yet its data comes back writable, which Store relies on. The
// pointer leads into the interaction, so it is looked up for each use and not kept.
Data* DataOf(Tag tag) {
  const Interaction* interaction = TagManager::FindInteractionFromTag(tag);
  return interaction ? &interaction->GetUnitAccessData() : nullptr;
}

Solver* SolverOf(Tag tag) {
  const Interaction* interaction = TagManager::FindInteractionFromTag(tag);
  return interaction ? interaction->GetSolver() : nullptr;
}

template <typename Record, typename Output>
int Copy(Tag interaction, Record Data::*record, Output& output) {
  const Data* data = DataOf(interaction);
  if (!data) return 0;
  // Building from iterators lets the output be another kind of container than the record: a set of
  // tags arrives in a vector in ascending order, without duplicates.
  output = Output((data->*record).begin(), (data->*record).end());
  return static_cast<int>(output.size());
}

// Copy alone leaves the output as it was for an unknown tag. Clearing first makes that case look
// like an empty record.
template <typename Record, typename Output>
int ClearAndCopy(Tag interaction, Record Data::*record, Output& output) {
  output.clear();
  return Copy(interaction, record, output);
}

template <typename T>
T Get(Tag interaction, T Data::*record) {
  const Data* data = DataOf(interaction);
  // T() is false for a flag and null for a pointer, so an unknown tag reads like a field that was
  // never set.
  return data ? data->*record : T();
}

template <typename T>
void Store(Tag interaction, T Data::*record, const T& value) {
  // An unknown tag drops the value without notice, so the interaction must exist before a setter
  // is called.
  if (Data* data = DataOf(interaction)) data->*record = value;
}

template <typename Enquiry>
void AskSolver(Tag interaction, Enquiry enquiry, UnitAccess::ChordEnds& ends,
               UnitAccess::Values& values) {
  ends.clear();
  values.clear();
  // The enquiry is a member function of Solver, so the callers differ only in the one they pass.
  // Without a solver both maps stay empty.
  if (Solver* solver = SolverOf(interaction)) (solver->*enquiry)(ends, values);
}

UnitAccess::TagPairs AsTags(const std::set<RefDefPair>& pairs) {
  UnitAccess::TagPairs tags;
  for (const auto& [entity, instance] : pairs) {
    // A null instance becomes kNullTag, so the entity is still listed.
    tags.emplace_back(entity, instance ? instance->GetTag() : kNullTag);
  }
  return tags;
}

}  // namespace

// ---- Records ----

#define ZELMO_RECORD(Name, field)                                             \
  int UnitAccess::Get##Name(Tag interaction, decltype(Data::field)& output) { \
    return Copy(interaction, &Data::field, output);                           \
  }

// Each line defines one getter whose output has the field's own type. The declaration in the
// header spells that type out, so changing a field's type without changing the header fails to
// compile. The last three getters have names that differ from their fields.
ZELMO_RECORD(BoundaryBlendEntities, boundaryBlendEntities)
ZELMO_RECORD(FixedPlates, fixedPlates)
ZELMO_RECORD(HardOrtholockedFaces, hardOrtholockedFaces)
ZELMO_RECORD(PlanarAngleRelationRotationPoints, planarAngleRelationRotationPoints)
ZELMO_RECORD(BehaviourGraphEntityDepths, behaviourGraphEntityDepths)
ZELMO_RECORD(AdaptiveLiftTippingPoints, adaptiveLiftTippingPoints)
ZELMO_RECORD(AdaptiveLiftNeighbourEntities, adaptiveLiftNeighbourEntities)
ZELMO_RECORD(AdaptiveLiftBoundaryEntities, adaptiveLiftBoundaryEntities)
ZELMO_RECORD(FoundDataAffectedByAutoRelax, foundDataAffectedByAutoRelax)
ZELMO_RECORD(SweptProfileEdges, sweptProfileEdges)
ZELMO_RECORD(ReblendEntities, reblendEntities)
ZELMO_RECORD(RechamferEntities, rechamferEntities)
ZELMO_RECORD(ProfileBcurveChangeData, profileBcurveChangeData)
ZELMO_RECORD(DebugBodyCompareUnmatchedEntityPairs, bodyCompareUnmatchedEntityPairs)
ZELMO_RECORD(FindGeometricCloneFeaturesDebugEntities, cloneDebugEntities)
ZELMO_RECORD(FindGeometricCloneFeaturesExactMatchEdges, cloneExactMatchEdges)

#undef ZELMO_RECORD

bool UnitAccess::GetFaceChangeParameters(Tag interaction, Tags& faces, std::vector<int>& indices,
                                         std::vector<int>& types) {
  Copy(interaction, &Data::faceChangeFaces, faces);
  Copy(interaction, &Data::faceChangeIndices, indices);
  Copy(interaction, &Data::faceChangeTypes, types);
  // The sizes can differ, as types has an entry for each change and not for each face, so the
  // result only tells whether the interaction was found. Empty records still give true.
  return DataOf(interaction) != nullptr;
}

int UnitAccess::GetRigidThicknessFaces(Tag interaction, Tags& output) {
  return ClearAndCopy(interaction, &Data::rigidThicknessFaces, output);
}

int UnitAccess::GetNonRigidThicknessFaces(Tag interaction, Tags& output) {
  return ClearAndCopy(interaction, &Data::nonRigidThicknessFaces, output);
}

int UnitAccess::GetRigidIfPossibleThicknessFaces(Tag interaction, std::map<Tag, bool>& output) {
  return ClearAndCopy(interaction, &Data::rigidIfPossibleThicknessFaces, output);
}

int UnitAccess::GetRigidIfPossibleWrapCutFaces(Tag interaction, std::map<Tag, bool>& output) {
  return ClearAndCopy(interaction, &Data::rigidIfPossibleWrapCutFaces, output);
}

int UnitAccess::GetEdgesWithEdgeGeomData(Tag interaction, std::set<Tag>& output) {
  return ClearAndCopy(interaction, &Data::edgesWithEdgeGeomData, output);
}

// ---- Watching the search for clone features ----

void UnitAccess::SetFindGeometricCloneFeatureIsDebugging(Tag interaction, bool on) {
  Store(interaction, &Data::cloneFindingIsDebugged, on);
}

bool UnitAccess::GetFindGeometricCloneFeatureIsDebugging(Tag interaction) {
  return Get(interaction, &Data::cloneFindingIsDebugged);
}

void UnitAccess::SetFindGeometricCloneFeaturesDebugEntities(Tag interaction,
                                                            const TagPairs& pairs) {
  // Replaces the whole record; pairs from an earlier call are not kept.
  Store(interaction, &Data::cloneDebugEntities, pairs);
}

void UnitAccess::SetFindGeometricCloneFeaturesExactMatchEdges(Tag interaction,
                                                              const TagPairs& pairs) {
  Store(interaction, &Data::cloneExactMatchEdges, pairs);
}

void UnitAccess::SetFindGeometricCloneFeatureMatchDataArrayPtr(Tag interaction,
                                                               Data::CloneMatches* matches) {
  // Only the address is stored. The vector must outlive every use through this pointer, or the
  // test must store null before the vector goes.
  Store(interaction, &Data::cloneMatches, matches);
}

Data::CloneMatches* UnitAccess::GetFindGeometricCloneFeatureMatchDataArrayPtr(Tag interaction) {
  return Get(interaction, &Data::cloneMatches);
}

void UnitAccess::SetFindGeometricCloneFeatureMatchErrorStringPtr(Tag interaction,
                                                                 std::string* text) {
  Store(interaction, &Data::cloneMatchError, text);
}

std::string* UnitAccess::GetFindGeometricCloneFeatureMatchErrorStringPtr(Tag interaction) {
  return Get(interaction, &Data::cloneMatchError);
}

// ---- Enquiries ----

void UnitAccess::GetConfiguredEntities(Tag interaction, TagPairs& engineOnly, TagPairs& configured,
                                       TagPairs& notConfigured) {
  std::set<RefDefPair> moved, solved, idle;
  if (Interaction* found = TagManager::FindInteractionFromTag(interaction)) {
    found->GetConfiguredEntities(moved, solved, idle);
  }
  // This also runs for an unknown tag: the three sets are then empty, and the assignments empty
  // the outputs.
  engineOnly = AsTags(moved);
  configured = AsTags(solved);
  notConfigured = AsTags(idle);
}

void UnitAccess::GetCylinderHeightLockingInfo(Tag interaction, ChordEnds& ends, Values& values) {
  AskSolver(interaction, &Solver::DebugGenerateHeightLockedCylindersData, ends, values);
}

void UnitAccess::GetCylinderScalingInfo(Tag interaction, ChordEnds& ends, Values& values) {
  AskSolver(interaction, &Solver::DebugGenerateScaledCylindersData, ends, values);
}

void UnitAccess::GetProfileEdgeCurveHeightLockingInfo(Tag interaction, ChordEnds& ends,
                                                      Values& values) {
  AskSolver(interaction, &Solver::DebugGenerateHeightLockedProfileEdges, ends, values);
}

std::string UnitAccess::GetDimSysName(Tag interaction) {
  const Solver* solver = SolverOf(interaction);
  const DimSys* system = solver ? solver->GetDimSys() : nullptr;
  // An empty name can mean no interaction, no solver or no DimSys.
  return system ? system->DebugGetDimSysName(/*shortName=*/false) : "";
}

void UnitAccess::EquivalenceClassGetRedundantMembersOfReference(Tag interaction,
                                                                Tag equivalenceClass, Tag reference,
                                                                Tags& entities) {
  entities.clear();
  const Interaction* found = TagManager::FindInteractionFromTag(interaction);
  if (!found) return;
  // The tag may belong to an entity of another kind. dynamic_cast then gives null, and the
  // function returns with the output empty.
  const auto* owner =
      dynamic_cast<EquivalenceClass*>(found->FindTaggedEntityFromTag(equivalenceClass));
  const Reference* member = found->FindReferenceFromTag(reference);
  if (!owner || !member || owner->GetType() != EquivalenceClassTypeIdentical) return;
  std::vector<RefDefPair> pairs;
  owner->GetRedundantMembersOfReference(member, pairs);
  // Only the entity of each pair is passed on. Repeats are not removed, so pairs that differ only
  // in their instance give the same tag twice.
  for (const RefDefPair& pair : pairs) entities.push_back(pair.entity);
}

void UnitAccess::IdentifyNotchBlends(Tag interaction, const Tags& faces, Tags& notchBlends,
                                     ZELMO::Array<ZELMO::BlendData>& blendData) {
  Interaction* found = TagManager::FindInteractionFromTag(interaction);
  // Returns before either output is touched. Neither is emptied here, so a caller that wants only
  // this call's blend data must pass an empty array.
  if (!found || faces.empty()) return;
  std::vector<BlendDataUnit> blends;
  found->FindNotchBlends(faces, notchBlends, blends);
  for (const BlendDataUnit& blend : blends) {
    ZELMO::BlendData data;
    blend.PopulateBlendData(data);
    blendData.Add(data);
  }
}

int UnitAccess::IdentifySlotdogs(Tag interaction, Tag face, std::vector<Tags>& slotdogs) {
  Interaction* found = TagManager::FindInteractionFromTag(interaction);
  if (!found) return 0;
  std::vector<Slotdog> records;
  SlotdogFinder().FindSlotdogs(found, face, records);
  // Each slotdog gets a new entry behind those already there. With 2 entries before and 3 slotdogs
  // found, the vector ends with 5 and the result is 3.
  for (const Slotdog& slotdog : records) slotdog.GetAllFaces(slotdogs.emplace_back());
  return static_cast<int>(records.size());
}

}  // namespace ZELMOUNIT017
