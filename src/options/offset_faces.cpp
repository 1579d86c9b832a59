/*
 * Offsets faces by a distance or gives walls a new thickness, and keeps the offset directions that
 * go with such an edit. Both edits first check the faces, then settle the value and the type of
 * the operation, and end in RunOffset, which steps the solver and updates the model. Each stage
 * runs only if the one before left the result Ok. The options object plays no part in the checks;
 * it is handed on to the solver by the face offset, while the thickness change passes none.
 */
#include "options/offset_faces.h"

#include <cstring>
#include <numeric>
#include <optional>
#include <set>

#include "foundation/entity_tag_compare.h"
#include "options/setting_forms.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using Directions = std::vector<OffsetDirectionDataUnit>;

// The three parts go through local copies, and the record is put together again from them. When
// writing, this gives it back its own values.
bool DoIODirection(SnapshotXMLIO& io, OffsetDirectionDataUnit& record) {
  Tag entity = record.GetEntityTag();
  Vec position = record.GetPosition();
  Dir direction = record.GetDirection();
  const bool done = DoIOEntityTag(io, entity, "Entity", "id", "class", "bodyId") &&
                    io.DoIO(position, "position", /*asElement=*/true) &&
                    io.DoIO(direction, "direction", /*asElement=*/true);
  record = {entity, position, direction};
  return done;
}

bool AsDirections(SnapshotXMLIO& io, const char* key, Directions& records) {
  // Clearing first makes a file without the list mean no directions, and keeps old records from
  // mixing with those read.
  if (io.IsReading()) records.clear();
  const XmlElement list(io, key);
  if (!list) return io.IsReading();
  return DoIOChildren(io, "OffsetDirectionData", records,
                      [&io](auto& record) { return DoIODirection(io, record); });
}

// Sorts indices and leaves the records alone, so the caller can still see where each one stood.
// The sort is stable: records of the same entity keep their stored order and are paired by it.
std::vector<int> IndicesByEntity(const Directions& records, TaggedEntity::CompareMode mode) {
  std::vector<int> indices(records.size());
  std::iota(indices.begin(), indices.end(), 0);
  std::ranges::stable_sort(indices, EntityTagLessThan{{mode, /*strict=*/false}},
                           [&](int index) { return records[index].GetEntityTag(); });
  return indices;
}

// Records at one place in one direction are alike. Others order by the bytes of their positions,
// and then of their directions, as they are held in memory.
int CompareRecords(const OffsetDirectionDataUnit& a, const OffsetDirectionDataUnit& b) {
  const Vec &positionA = a.GetPosition(), &positionB = b.GetPosition();
  const Dir &directionA = a.GetDirection(), &directionB = b.GetDirection();
  if (positionA.IsCoincident(positionB) && directionA.IsEqual(directionB)) return 0;
  if (const int order = std::memcmp(&positionA, &positionB, sizeof(Vec))) return order;
  return std::memcmp(&directionA, &directionB, sizeof(Dir));
}

// The records are paired by their entities. With ids, their order matters too.
int CompareDirections(const Directions& a, const Directions& b, TaggedEntity::CompareMode mode) {
  const SLBUtils utils;
  const std::vector<int> inA = IndicesByEntity(a, mode);
  const std::vector<int> inB = IndicesByEntity(b, mode);
  // Different counts settle the order at once, which also keeps the loop within both lists.
  // Suppose the sort puts entity 3 before 7, a holds 7, 3 and b holds 3, 7: the indices are 1, 0
  // and 0, 1. The records still pair by entity, and only the comparison of 1 with 0 shows that the
  // lists were ordered differently.
  int order = ByCount(a, b);
  for (std::size_t i = 0; order == 0 && i < a.size(); ++i) {
    const OffsetDirectionDataUnit& first = a[inA[i]];
    const OffsetDirectionDataUnit& second = b[inB[i]];
    order = FirstDifference(
        {ExactlyWithIds(utils.EntityGetIdentifier(first.GetEntityTag()),
                        utils.EntityGetIdentifier(second.GetEntityTag()), mode),
         ExactlyWithIds(inA[i], inB[i], mode), CompareRecords(first, second)});
  }
  return order;
}

// A wall, as a list of faces gives it.
struct GivenWall {
  double thickness = 0.0;
  OffsetDominanceType dominance = OffsetDominanceTypeNone;
  bool byBothSides = false;

  bool IsLike(const GivenWall& other) const {
    return IsLinearEqual(thickness, other.thickness) && dominance == other.dominance &&
           byBothSides == other.byBothSides;
  }
};

// Gives nothing for a face without an opposed offset. The wall counts as given by both sides as
// soon as one face of the side opposite this one is in the given set.
std::optional<GivenWall> FindWall(Interaction& interaction, Tag face, const std::set<Tag>& given) {
  ZELMOOffsetData offset;
  if (!interaction.FaceGetOpposedOffsetData(face, offset)) return std::nullopt;
  std::vector<Tag> ownSide, otherSide;
  offset.GetFaces(face, ownSide, otherSide);
  return GivenWall{offset.GetThickness(), offset.GetDominanceType(),
                   std::ranges::any_of(otherSide, [&](Tag far) { return given.contains(far); })};
}

// The value is the distance for a plain offset but the new thickness, not the change, for a wall.
// The model is updated only if the solver step succeeds, and any status but Updated sets the
// result to a failure.
UpdateStatus RunOffset(Interaction* interaction, const std::vector<Tag>& faces,
                       OffsetFacesOptions* options, OffsetFacesType type, double value,
                       ResultType& result) {
  OperationsManager operations;
  operations.CreateSolverOffsetFacesOperation(interaction, faces, options, type,
                                              /*allowAdaptiveLift=*/true);
  result = operations.StepDragValue(value);
  if (result) return UpdateStatusSolveFailed;

  const UpdateStatus status = interaction->Update(&operations);
  if (status != UpdateStatusUpdated) result = ResultTypeFailure;
  return status;
}

}  // namespace

// Registers the object with its interaction, if it has one, so that UpdateAfterModelChange gets
// called.
OffsetFacesOptions::OffsetFacesOptions(Interaction* interaction) : OptionObject(interaction) {
  WatchModelChanges();
}

auto OffsetFacesOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"OffsetDirectionDataArray", &Fields::directions, AsDirections, CompareDirections},
  };
  return table;
}

void OffsetFacesOptions::UpdateAfterModelChange() {
  const auto isStale = [](const OffsetDirectionDataUnit& record) {
    return !SLBUtils().IsEntity(record.GetEntityTag());
  };
  // Looks before calling Modify, so that options without stale records are not marked as changed.
  if (std::ranges::any_of(fields_.directions, isStale)) std::erase_if(Modify().directions, isStale);
}

bool FaceHasRelationOfType(Interaction* interaction, Tag face, RelationType type) {
  return interaction->GetRelationsOfTypeForEntity(face, type) > 0;
}

// Stops at the first face with a problem, in the order given. For faces 5, 8, 5 a fixed 8 is
// reported before the repeated 5 is reached.
ResultType CheckOffsetFaces(Interaction* interaction, const std::vector<Tag>& faces) {
  std::set<Tag> seen;
  for (const Tag face : faces) {
    if (!seen.insert(face).second) return ResultTypeDuplicate;
    if (FaceHasRelationOfType(interaction, face, RelationTypeFixed)) return ResultTypeFaceIsFixed;
    if (FaceHasRelationOfType(interaction, face, RelationTypeRadius) ||
        FaceHasRelationOfType(interaction, face, RelationTypeMinorRadius)) {
      return ResultTypeFaceRadiusIsFixed;
    }
  }
  return ResultTypeOk;
}

OffsetFacesType DetermineShellOffsetType(Interaction* interaction, const std::vector<Tag>& faces,
                                         bool symmetric, double thickness, double* change,
                                         ResultType& result) {
  const std::set<Tag> given(faces.begin(), faces.end());
  std::optional<GivenWall> first;
  for (const Tag face : faces) {
    const std::optional<GivenWall> wall = FindWall(*interaction, face, given);
    if (!first) first = wall;
    // Every wall is held against the first one. A face without a wall ends the search here, before
    // an empty first could be read.
    if (!wall || !wall->IsLike(*first)) {
      result = ResultTypeBadInput;
      return OffsetFacesType::kShellThickness;
    }
  }

  result = ResultTypeOk;
  // With no faces there is no first wall, and a default one of zero thickness and no dominance
  // stands in.
  const GivenWall wall = first.value_or(GivenWall{});
  // The change is written only when there is one, so the caller must set it to zero beforehand.
  // Going from 5 to 3 gives 2, without a sign.
  if (change && !IsLinearEqual(thickness, wall.thickness)) {
    *change = std::abs(thickness - wall.thickness);
  }
  return symmetric || wall.byBothSides || wall.dominance == OffsetDominanceTypeSymmetric
             ? OffsetFacesType::kSymmetricShellThickness
             : OffsetFacesType::kShellThickness;
}

UpdateStatus DoOffsetFaces(Interaction* interaction, const std::vector<Tag>& faces,
                           const std::vector<double>& distances, OffsetFacesOptions* options,
                           ResultType& result) {
  result = CheckOffsetFaces(interaction, faces);
  if (result) return UpdateStatusSolveFailed;

  const auto isLikeFirst = [&](double distance) { return IsLinearEqual(distance, distances[0]); };
  // The test for an empty list must come first, as the comparison reads the first distance.
  if (distances.empty() || !std::ranges::all_of(distances, isLikeFirst)) {
    result = ResultTypeBadInput;
    return UpdateStatusSolveFailed;
  }
  return RunOffset(interaction, faces, options, OffsetFacesType::kOffset, distances[0], result);
}

UpdateStatus DoChangeShellThickness(Interaction* interaction, const std::vector<Tag>& faces,
                                    double thickness, bool symmetric, ResultType& result) {
  result = CheckOffsetFaces(interaction, faces);
  if (result) return UpdateStatusSolveFailed;
  // At no thickness or less the two sides of the wall would run into each other and the wall be
  // lost, though the body left looks sound.
  if (!IsLinearPositive(thickness)) {
    result = ResultTypeBadInput;
    return UpdateStatusSolveFailed;
  }

  double change = 0.0;
  const OffsetFacesType type =
      DetermineShellOffsetType(interaction, faces, symmetric, thickness, &change, result);
  if (result) return UpdateStatusSolveFailed;
  // A wall that already has the wanted thickness counts as updated without running the solver.
  if (IsLinearZero(change)) return UpdateStatusUpdated;
  return RunOffset(interaction, faces, nullptr, type, thickness, result);
}

}  // namespace ZELMOUNIT017
