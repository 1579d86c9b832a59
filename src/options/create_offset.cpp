/*
 * Moves faces to a distance from reference faces, or stores that two sets of faces lie at a
 * distance. The two operations check their parallel lists first, since entry i of every list
 * describes offset i, and refuse with BadInput before anything is changed. DoCreateOffsetFaces
 * then works through a FaceChanger, while DoMakeOffset packs the lists into items and passes them
 * to the body. Optional lists may be left empty, which OrAll turns into one fallback value for
 * each offset.
 */
#include "options/create_offset.h"

#include "options/driver_dependents.h"
#include "options/setting_forms.h"
#include "update/face_changer.h"

namespace ZELMOUNIT017 {
namespace {

using TagLists = std::vector<std::vector<Tag>>;

GYX_dominance ToToolkit(OffsetDominanceType dominance) {
  switch (dominance) {
    case OffsetDominanceTypeFirst:
      return GYX_dominance_first_c;
    case OffsetDominanceTypeSecond:
      return GYX_dominance_second_c;
    case OffsetDominanceTypeSymmetric:
      return GYX_dominance_symmetric_c;
    default:
      return GYX_dominance_none_c;
  }
}

// Only an empty list is filled: for a count of 3 it becomes three fallbacks. A list of 2 comes
// back as it is, still too short, so callers must check the size of what they get.
template <typename T>
std::vector<T> OrAll(const std::vector<T>& given, std::size_t count, T fallback) {
  return given.empty() ? std::vector<T>(count, fallback) : given;
}

// Joins the sets into one run of faces and stops at the first layer face. Empty sets add nothing,
// and with no faces at all the answer is false.
bool HasLayerFace(Interaction& interaction, const TagLists& sets) {
  return std::ranges::any_of(sets | std::views::join,
                             [&](Tag face) { return interaction.FaceIsLayerFace(face); });
}

}  // namespace

auto CreateOffsetOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"ReblendFace", &Fields::reblendFaces, AsEntities, EntitiesInAnyOrder},
      {"RechamferFace", &Fields::rechamferFaces, AsEntities, EntitiesInAnyOrder},
      {"Alignment", &Fields::alignments, AsIntegers, Exactly},
  };
  return table;
}

auto MakeOffsetOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"maxDeviation", &Fields::maxDeviation, AsNumberIn(kOffsetMaxDeviationRange, 0.0), AsLengths},
      {"offsetDominances", &Fields::dominances, AsListOf("type", AsName), Exactly},
      {"Alignment", &Fields::alignments, AsIntegers, Exactly},
  };
  return table;
}

// Keeps the order, so token i belongs to offset i. An empty list stays empty, which DoMakeOffset
// needs in order to supply its fallback.
std::vector<GYX_dominance> MakeOffsetOptions::GetOffsetDominanceTokens() const {
  std::vector<GYX_dominance> tokens;
  for (const auto dominance : fields_.dominances) tokens.push_back(ToToolkit(dominance));
  return tokens;
}

ResultType DoCreateOffsetFaces(Interaction* interaction, const TagLists& faces,
                               const TagLists& referenceFaces, const std::vector<double>& distances,
                               const CreateOffsetOptions& options) {
  const std::size_t count = faces.size();
  // An empty alignment list passes, because OrAll stretches it to the full count. The size of the
  // reference list is tested before its sets are looked at; an empty set is refused because the
  // distance is measured from its first face.
  if (referenceFaces.size() < count || distances.size() < count ||
      OrAll(options.GetAlignments(), count, GYX_offset_opposed_c).size() < count ||
      std::ranges::any_of(referenceFaces | std::views::take(count), std::ranges::empty)) {
    return ResultTypeBadInput;
  }

  // The dependents must be gathered before the FaceChanger is built, as it is given them then.
  DriverDependents dependents(interaction);
  dependents.AddReblends(options.GetReblendFaces());
  FaceChanger faceChanger(interaction, dependents.Get());
  faceChanger.SetupCreateOffsetFaces(faces, referenceFaces, distances, options,
                                     /*skipDependents=*/false);
  // True from ApplyOperations means that the operation failed.
  return faceChanger.ApplyOperations() ? ResultTypeFailure : ResultTypeOk;
}

ResultType DoMakeOffset(Interaction* interaction, const ZELMOBody& body, const TagLists& firstFaces,
                        const TagLists& secondFaces, const std::vector<double>& distances,
                        const MakeOffsetOptions& options) {
  const std::size_t count = firstFaces.size();
  const auto alignments = OrAll(options.GetAlignments(), count, GYX_offset_opposed_c);
  const auto dominances = OrAll(options.GetOffsetDominanceTokens(), count, GYX_dominance_none_c);
  // The sizes come first: they keep the indexing in the loop below within range, and a mismatch is
  // refused without asking about any face. Two offsets with one alignment fail here, whereas two
  // offsets with none get two opposed ones.
  if (secondFaces.size() < count || distances.size() < count || alignments.size() != count ||
      dominances.size() != count || HasLayerFace(*interaction, firstFaces) ||
      HasLayerFace(*interaction, secondFaces)) {
    return ResultTypeBadInput;
  }

  std::vector<OffsetItem> items;
  for (std::size_t i = 0; i < count; ++i) {
    items.push_back({firstFaces[i], secondFaces[i], distances[i], dominances[i], alignments[i]});
  }
  // Ok stands unless the body writes another result through the pointer.
  ResultType result = ResultTypeOk;
  body.MakeOffsetFaces(interaction->GetVersion(), items, interaction->GetModellingTolerance(),
                       options.GetMaxDeviation(), &result);
  return result;
}

}  // namespace ZELMOUNIT017
