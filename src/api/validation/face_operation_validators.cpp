// Checks of the input of the face operations that offset, replace, delete with blend caps and
// taper faces, and of the option objects that go with them.

#include <set>

#include "api/validation/validator_frame.h"
#include "foundation/api_geometry.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "options/create_offset.h"
#include "options/delete_options.h"
#include "options/offset_faces.h"
#include "options/replace_options.h"
#include "options/taper_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Faces of one body without features, none twice. The first of a non-empty group sets the body;
// without a first face the group fails.
bool AreFacesOfOneBody(ValidatorFrame& frame, const Array<int>& faces, bool complexOnly,
                       ZELMOBody& body) {
  const SLBUtils& utils = frame.Utils();
  const auto featureFree = [&](Tag face) {
    return complexOnly ? !frame->TopolHasNonVariationalComplexFeature(face)
                       : !frame->TopolHasFeature(face);
  };
  if (faces.IsEmpty() || !utils.IsFace(faces[0]) || !featureFree(faces[0])) return false;
  body = GetOwningBody(faces[0]);
  std::set<Tag> seen;
  for (Tag face : faces) {
    if (!seen.insert(face).second || !utils.IsFace(face) || GetOwningBody(face) != body ||
        !featureFree(face)) {
      return false;
    }
  }
  return true;
}

// A surface or sheet that may replace a face.
bool IsValidReplacement(ValidatorFrame& frame, Tag replacement, int flag) {
  const SLBUtils& utils = frame.Utils();
  if (utils.IsSurf(replacement)) {
    if (flag != 0 && flag != 1) return false;
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(&*frame, replacement, references, true);
    if (!references.empty()) return false;
    std::vector<Tag> faces;
    utils.SurfGetFaces(replacement, &faces);
    return faces.empty() || frame->IsBareBody(GetOwningBody(faces.front()));
  }
  ZELMOBody sheet;
  if (IsSheetBody(replacement)) {
    sheet = ZELMOBody(replacement);
  } else if (utils.IsSheetFace(replacement)) {
    sheet = GetOwningBody(replacement);
  } else {
    return false;
  }
  return frame->IsBareBody(sheet);
}

// At a vertex of a general body where more than two edges meet, at most two of them may be given.
bool AreVertexEdgeCountsValid(ValidatorFrame& frame, const std::vector<Tag>& edges) {
  const SLBUtils& utils = frame.Utils();
  const std::set<Tag> given(edges.begin(), edges.end());
  std::set<Tag> visited;
  for (Tag edge : edges) {
    if (!GetOwningBody(edge).IsGeneral()) continue;
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    for (Tag vertex : vertices) {
      if (!visited.insert(vertex).second) continue;
      std::vector<Tag> meeting;
      utils.VertexGetOrientedEdges(vertex, meeting);
      if (meeting.size() <= 2) continue;
      const auto chosen = std::count_if(meeting.begin(), meeting.end(),
                                        [&](Tag each) { return given.count(each) > 0; });
      if (chosen > 2) return false;
    }
  }
  return true;
}

}  // namespace

void Implementation::ValidateOffsetDirectionData(
    const Interface& interface, const Array<ZELMO::OffsetDirectionData>& directions,
    ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  std::vector<Tag> edges;
  for (const ZELMO::OffsetDirectionData& record : directions) {
    const Tag edge = record.GetEntityTag();
    if (!frame.Check(utils.IsEntity(edge) && utils.IsEdge(edge), ResultTypeBadInput)) return;
    const ZELMOBody body = frame->EntityGetParentBody(edge);
    const Profile* profile = body.IsWire() ? frame->GetProfile(body) : nullptr;
    Dir tangent;
    Dir direction;
    const bool valid =
        profile && utils.EdgeLocatePoint(edge, ToVec(record.GetPosition()), tangent) &&
        Dir::Normalise(ToVec(record.GetDirection()), direction) != 0.0 &&
        !direction.IsParallel(profile->GetPlaneNormal()) && !direction.IsParallel(tangent) &&
        std::find(edges.begin(), edges.end(), edge) == edges.end() &&
        std::none_of(edges.begin(), edges.end(),
                     [&](Tag earlier) { return utils.EdgesShareShell(edge, earlier); });
    if (!frame.Check(valid, ResultTypeBadInput)) return;
    edges.push_back(edge);
  }
}

void Implementation::ValidateOffsetSurfaces(const Interface& interface,
                                            const Array<Array<int>>& faces,
                                            const Array<Array<int>>& secondFaces,
                                            const Array<double>& distances, int options,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const int count = faces.GetSize();
  if (frame.Check(count >= 1 && secondFaces.GetSize() == count && distances.GetSize() == count,
                  ResultTypeBadInput)) {
    for (int i = 0; i < count && frame.Passed(); ++i) {
      ZELMOBody body;
      ZELMOBody secondBody;
      if (frame.Check(AreFacesOfOneBody(frame, faces[i], false, body) &&
                          AreFacesOfOneBody(frame, secondFaces[i], true, secondBody),
                      ResultTypeBadInput)) {
        ValidateEntityInteractionUsage(interface, body.GetTag(), result);
      }
    }
    if (frame.Passed()) {
      frame.Check(frame.FindObject(options, ObjectTypeCreateOffsetOptions) != nullptr,
                  ResultTypeBadInput);
    }
  }
  // The alignments are checked whatever happened before.
  if (const auto* offsetOptions = frame.Find<CreateOffsetOptions>(options)) {
    const auto& alignments = offsetOptions->GetAlignments();
    if (!alignments.empty() && static_cast<int>(alignments.size()) != count) {
      result = ResultTypeBadInput;
    }
  }
}

void Implementation::ValidateOperationReplaceFaces(const Interface& interface,
                                                   const Array<int>& faces,
                                                   const Array<int>& replacements,
                                                   const Array<int>& flags, int options,
                                                   ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const int count = faces.GetSize();
  if (!frame.Check(count >= 1 && replacements.GetSize() == count && flags.GetSize() == count,
                   ResultTypeBadInput)) {
    return;
  }
  const SLBUtils& utils = frame.Utils();
  std::set<Tag> seen;
  for (int i = 0; i < count; ++i) {
    const Tag face = faces[i];
    if (!frame.Check(utils.IsFace(face) && !frame->TopolHasFeature(face) &&
                         IsValidReplacement(frame, replacements[i], flags[i]) &&
                         seen.insert(face).second,
                     ResultTypeBadInput) ||
        !frame.Check(utils.EntityGetPartition(replacements[i]) == utils.EntityGetPartition(face),
                     ResultTypeReplacementInOtherPartition)) {
      return;
    }
  }
  ValidateEntityArrayPartitionUsage(interface, faces, result);
  if (frame.Passed()) {
    frame.Check(frame.FindObject(options, ObjectTypeReplaceOptions) != nullptr, ResultTypeBadInput);
  }
}

void Implementation::ValidateOperationSetOffsetFaces(const Interface& interface,
                                                     const Array<int>& entities, int options,
                                                     ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  std::vector<Tag> profileEntities;
  int faceCount = 0;
  for (Tag entity : entities) {
    const bool face = utils.IsFace(entity);
    if (!frame.Check(face || frame->IsProfileEntity(entity), ResultTypeBadInput)) return;
    if (face) {
      ++faceCount;
    } else {
      profileEntities.push_back(entity);
    }
  }
  if (!frame.Check(!entities.IsEmpty() && (faceCount == 0 || profileEntities.empty()),
                   ResultTypeBadInput)) {
    return;
  }
  const auto* offsetOptions = frame.Find<OffsetFacesOptions>(options);
  if (!frame.Check(offsetOptions != nullptr, ResultTypeFailure)) return;
  const std::vector<OffsetDirectionDataUnit>& directions = offsetOptions->GetOffsetDirectionData();
  if (faceCount > 0) {
    frame.Check(directions.empty(), ResultTypeBadInput);
    return;
  }
  for (Tag entity : profileEntities) {
    const bool covered = std::any_of(directions.begin(), directions.end(), [&](const auto& each) {
      return utils.EdgesShareShell(entity, each.GetEntityTag());
    });
    if (!frame.Check(covered, ResultTypeNoOffsetDirection)) return;
  }
  frame.Check(AreVertexEdgeCountsValid(frame, profileEntities), ResultTypeBadInput);
}

void Implementation::ValidateOperationTaper(const Interface& interface, const Array<int>& faces,
                                            const Array<Array<int>>& references,
                                            const Array<double>& angles, int options,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const int count = faces.GetSize();
  if (!frame.Check(count >= 1 && references.GetSize() == count && angles.GetSize() == count,
                   ResultTypeBadInput)) {
    return;
  }
  const SLBUtils& utils = frame.Utils();
  std::set<Tag> tapered;
  std::vector<Tag> referenceFaces;
  for (int i = 0; i < count; ++i) {
    const Tag face = faces[i];
    if (!frame.Check(utils.IsFace(face) && !frame->TopolHasFeature(face) &&
                         tapered.insert(face).second && !references[i].IsEmpty(),
                     ResultTypeBadInput)) {
      return;
    }
    const ZELMOBody body = GetOwningBody(face);
    std::set<Tag> seen;
    for (Tag entity : references[i]) {
      bool valid = seen.insert(entity).second;
      if (utils.IsFace(entity)) {
        referenceFaces.push_back(entity);
        valid = valid && GetOwningBody(entity) == body;
      } else if (utils.IsEdge(entity)) {
        std::vector<Tag> edgeFaces;
        utils.EdgeGetFaces(entity, edgeFaces);
        valid = valid && GetOwningBody(entity) == body &&
                std::find(edgeFaces.begin(), edgeFaces.end(), face) != edgeFaces.end();
      } else {
        valid = valid && utils.IsSurf(entity);
      }
      if (!frame.Check(valid, ResultTypeBadInput)) return;
    }
  }
  for (Tag face : referenceFaces) {
    if (!frame.Check(tapered.count(face) > 0, ResultTypeBadInput)) return;
  }
  ValidateEntityArrayPartitionUsage(interface, faces, result);
  if (!frame.Passed()) return;
  ValidateEntitiesPartitionUsage(interface, references, result);
  if (!frame.Passed()) return;
  const auto* taperOptions =
      dynamic_cast<TaperOptions*>(frame.FindObject(options, ObjectTypeTaperOptions));
  if (!frame.Check(taperOptions != nullptr, ResultTypeBadInput) ||
      taperOptions->GetPartingBody().IsNull()) {
    return;
  }
  const ZELMOBody body = GetOwningBody(faces[0]);
  for (Tag edge : taperOptions->GetPartingEdges()) {
    if (!frame.Check(frame->EntityGetParentBody(edge) == body, ResultTypeIncompatibleInput)) return;
  }
}

void Implementation::ValidateReplacementFaceSets(const Interface& interface,
                                                 const Array<int>& faces,
                                                 const Array<int>& replacements,
                                                 const Array<int>& others, int options,
                                                 ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame ||
      !frame.Check(faces.GetSize() == replacements.GetSize() && faces.GetSize() == others.GetSize(),
                   ResultTypeBadInput)) {
    return;
  }
  ValidateEntityArrayPartitionUsage(interface, faces, result);
  if (!frame.Passed()) return;
  ValidateEntityArrayPartitionUsage(interface, replacements, result);
  const auto* replaceOptions = frame.Find<ReplaceOptions>(options);
  if (!replaceOptions || !frame.Passed()) return;
  const int modes = replaceOptions->GetFaceReplaceModeCount();
  frame.Check(modes == 0 || modes == replacements.GetSize(), ResultTypeBadInput);
}

void Implementation::ValidateTaggedFaceGroups(const Interface& interface, const Array<int>& faces,
                                              const Array<Array<int>>& groups, int options,
                                              ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  if (frame.Check(faces.GetSize() == groups.GetSize(), ResultTypeBadInput)) {
    ValidateEntityArrayPartitionUsage(interface, faces, result);
    bool live = frame.Passed();
    for (const Array<int>& group : groups) {
      for (Tag entity : group) live = live && frame.Utils().IsEntity(entity);
    }
    if (frame.Passed() && frame.Check(live, ResultTypeBadInput)) {
      ValidateEntitiesPartitionUsage(interface, groups, result);
    }
  }
  // The caps are checked whatever happened before; a tag that names no options is refused.
  if (options == kNullTag) return;
  const auto* deleteOptions = frame.Find<DeleteFacesOptions>(options);
  if (!deleteOptions) {
    result = ResultTypeBadInput;
    return;
  }
  const auto& caps = deleteOptions->GetBlendCaps();
  if (!caps.empty() && static_cast<int>(caps.size()) != faces.GetSize()) {
    result = ResultTypeBadInput;
  }
}

}  // namespace ZELMOUNIT017
