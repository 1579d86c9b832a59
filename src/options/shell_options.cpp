/*
 * Turns the shell settings into a toolkit record for hollowing a body, and measures whether walls
 * still have the thickness stored for them. Hollowing splits the thickness into an outward and an
 * inward part by the shell type. The wall check descends from the body to each face, and from
 * there to each face opposite, where temporary references and relations do the measuring. Those
 * are removed again in reverse order, relations before the references they use.
 */
#include "options/shell_options.h"

#include <optional>

#include "cache/offset_data_units.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/setting_forms.h"
#include "session/interaction.h"
#include "toolkit/offsets.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

using FaceOffsets = ShellFields::FaceOffsets;

// A value of zero is not written.
bool AsFaceOffsets(SnapshotXMLIO& io, const char* key, FaceOffsets& offsets) {
  // Faces {f1, f2} with values {3} become (f1, 3) and (f2, 0); a value beyond the last face is
  // dropped. After reading, both lists therefore have the same length.
  auto pairs = PairUp<GYX_face_distance_s>(offsets.faces, offsets.values);
  const bool done = DoIOLiveChildren(io, key, pairs, &GYX_face_distance_s::face, [&io](auto& pair) {
    return DoIOEntity(io, pair.face) &&
           ((io.IsWriting() && pair.distance == 0.0) ||
            DoIOSetting(io, "offsetValue", pair.distance, 0.0, kShellFaceOffsetRange));
  });
  if (io.IsReading()) SplitUp(pairs, offsets.faces, offsets.values);
  return done;
}

// Neither faces nor distances are looked at: one face offset by 2 equals another offset by 5.
int CompareCounts(const FaceOffsets& a, const FaceOffsets& b) {
  return FirstDifference({ByCount(a.faces, b.faces), ByCount(a.values, b.values)});
}

// Surplus values are allowed. Without this test, PairUp would quietly give a face that lacks a
// value an offset of zero.
bool HasValueForEachFace(const FaceOffsets& offsets) {
  return offsets.values.size() >= offsets.faces.size();
}

GYX_hollow_local ToToolkit(ShellLocalFaceType type) {
  if (type == ShellLocalFaceTypeAdd) return GYX_hollow_local_add_c;
  return type == ShellLocalFaceTypeExclude ? GYX_hollow_local_exclude_c : GYX_hollow_local_none_c;
}

// How much of the wall lies outside the body's faces.
std::optional<double> OutwardShare(ShellType type) {
  switch (type) {
    case ShellTypeInwards:
      return 0.0;
    case ShellTypeOutwards:
      return 1.0;
    case ShellTypeSymmetric:
      return 0.5;
    default:
      return std::nullopt;
  }
}

// The reference to a face, for a scope. One that was there before is left alone.
class ScratchReference {
 public:
  ScratchReference(Interaction* interaction, Tag face)
      : reference_(Reference::Create(interaction, face, nullptr, nullptr, &existed_)) {}
  ScratchReference(const ScratchReference&) = delete;
  ScratchReference& operator=(const ScratchReference&) = delete;
  ~ScratchReference() {
    if (reference_ && !existed_) reference_->Destroy();
  }

  Reference* Get() const { return reference_; }

 private:
  // Must stay declared before `reference_`: members are initialized in this order, and Create
  // writes the flag while `reference_` is being initialized. The other way round, `false` would
  // overwrite its answer.
  bool existed_ = false;
  Reference* reference_;
};

// The value that such a relation would have, if the faces satisfy one.
std::optional<double> Measure(Interaction* interaction, RelationType type, Reference* first,
                              Reference* second) {
  // The relation exists only for the measuring, so its value is copied out before it is destroyed.
  // An empty answer means that it could not be created or does not hold.
  Relation* relation = Relation::CreateBinary(interaction, type, first, second);
  if (!relation) return std::nullopt;
  std::optional<double> value;
  if (relation->IsGeometricallySatisfied()) value = relation->GetValue();
  relation->Destroy();
  return value;
}

// Comparing neighbours is enough, since equality carries along the list: A, A, B fails at the
// second pair. The same surface with the opposite sense counts as different; an empty list or a
// single face passes.
bool ShareOneSurface(const std::vector<Tag>& faces) {
  const auto orientedSurface = [](Tag face) {
    bool aligned = false;
    const Tag surface = SLBUtils().GetOrientedGeometry(face, aligned);
    return std::pair(surface, aligned);
  };
  return std::ranges::adjacent_find(faces, std::not_equal_to(), orientedSurface) == faces.end();
}

}  // namespace

auto ShellOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"shellType", &Fields::shellType, AsName, Exactly},
      {"localFaceType", &Fields::localFaceType, AsName, Exactly},
      {"PierceFace", &Fields::pierceFaces, AsEntities, ByCount},
      {"LocalFace", &Fields::localFaces, AsEntities, ByCount},
      {"OffsetInFace", &Fields::offsetsIn, AsFaceOffsets, CompareCounts},
      {"OffsetOutFace", &Fields::offsetsOut, AsFaceOffsets, CompareCounts},
  };
  return table;
}

void ShellOptions::SetLocalFaces(const std::vector<Tag>& faces, ShellLocalFaceType type) {
  Modify().localFaceType = type;
  SetInput(&Fields::localFaces, faces);
}

void ShellOptions::SetOffsetInFaces(const std::vector<Tag>& faces,
                                    const std::vector<double>& values) {
  Modify().offsetsIn = {faces, values};
  ProcessInput(faces);
}

void ShellOptions::SetOffsetOutFaces(const std::vector<Tag>& faces,
                                     const std::vector<double>& values) {
  Modify().offsetsOut = {faces, values};
  ProcessInput(faces);
}

ResultType ShellOptions::GetOptions(GYX_BODY_hollow_o_s& record) const {
  const FaceOffsets& in = fields_.offsetsIn;
  const FaceOffsets& out = fields_.offsetsOut;
  if (!HasValueForEachFace(in) || !HasValueForEachFace(out)) return ResultTypeBadInput;
  record = {.pierce_faces = fields_.pierceFaces,
            .offsets_out = PairUp<GYX_face_distance_s>(out.faces, out.values),
            .offsets_in = PairUp<GYX_face_distance_s>(in.faces, in.values),
            .local = ToToolkit(fields_.localFaceType),
            .local_faces = fields_.localFaces};
  return ResultTypeOk;
}

ResultType DoShellBody(Interaction* interaction, const ZELMOBody& body, double thickness,
                       const ShellOptions& options) {
  const std::optional<double> share = OutwardShare(options.GetShellType());
  if (!share) return ResultTypeBadShellType;
  GYX_BODY_hollow_o_s record;
  if (const ResultType refusal = options.GetOptions(record)) return refusal;

  // A symmetric shell of thickness 4 gets 2 outwards and 2 inwards, an inward one 0 and 4.
  const double outward = thickness * *share;
  GYX_ENTITY_track_r_s tracking;
  return ToolkitErrorToResult(Model::BodyHollow(interaction, body, outward, thickness - outward,
                                                interaction->GetModellingTolerance(), record,
                                                tracking));
}

ResultType FindShellSides(Tag face, std::vector<Tag>& firstSide, std::vector<Tag>& secondSide,
                          double& thickness) {
  // On failure the caller's lists keep their contents, but `thickness` is overwritten in any case.
  constexpr double kNoThickness = -1.0;
  thickness = kNoThickness;
  std::vector<Tag> first, second;
  if (ToolkitFaceFindShellSides(face, first, second, thickness) ||
      (first.empty() && second.empty())) {
    return ResultTypeFailure;
  }
  firstSide = std::move(first);
  secondSide = std::move(second);
  return ResultTypeOk;
}

bool CheckOffsetFacePair(Interaction* interaction, Tag face, Tag oppositeFace, double thickness) {
  const EntityClass shape = interaction->GetSLBUtils().GetGeometricClass(face);
  // For a torus or a surface that is not analytic nothing is measured, and the pair passes.
  if (!IsAnalyticSurfaceClass(shape) || shape == EntityClass::kTorus) return true;

  const ScratchReference first(interaction, face);
  const ScratchReference second(interaction, oppositeFace);
  if (!first.Get() || !second.Get()) return false;

  const auto distance = Measure(interaction, RelationTypeDistance, first.Get(), second.Get());
  if (!distance || !IsLinearEqual(*distance, thickness)) return false;
  // Planes need only the distance. For other shapes it is the presence of a concentric value that
  // counts, not its size, so a value of zero passes too.
  return shape == EntityClass::kPlane ||
         Measure(interaction, RelationTypeConcentric, first.Get(), second.Get());
}

bool CheckFaceOffsetThickness(Interaction* interaction, Tag face) {
  ZELMOOffsetData wall;
  // A face without an opposed offset has no thickness to keep, so it passes.
  if (!interaction->FaceGetOpposedOffsetData(face, wall)) return true;
  if (!IsLinearPositive(wall.GetThickness())) return false;

  std::vector<Tag> ownSide, otherSide;
  wall.GetFaces(face, ownSide, otherSide);
  const auto liesAtThickness = [&](Tag opposite) {
    return CheckOffsetFacePair(interaction, face, opposite, wall.GetThickness());
  };
  // The distances are measured from `face` alone. Requiring a single surface on its own side lets
  // that one face stand for all its neighbours there.
  return std::ranges::all_of(otherSide, liesAtThickness) && ShareOneSurface(otherSide) &&
         ShareOneSurface(ownSide);
}

// Stops at the first face that fails; a body without faces passes.
bool CheckBodyOffsetThickness(Interaction* interaction, const ZELMOBody& body) {
  std::vector<Tag> faces;
  body.GetFaces(interaction->GetVersion(), &faces);
  return std::ranges::all_of(
      faces, [interaction](Tag face) { return CheckFaceOffsetThickness(interaction, face); });
}

}  // namespace ZELMOUNIT017
