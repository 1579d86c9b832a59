// Checks of the input of calls that make blends, control laminar edges and make or change the
// toolkit's procedural features, and of the faces that such a feature takes.

#include <set>

#include "api/validation/validator_frame.h"
#include "foundation/tolerance.h"
#include "gyx/features.h"
#include "kernel/slb_utils.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "toolkit/features.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

using ZELMO::BlendData;

// The groups of a blend to make: two or three, each of one to three tags led by a face.
ResultType CheckMadeBlendUnders(const ValidatorFrame& frame, const BlendData& blend) {
  // Each group is reached through its first tag, so the callers that later read group[0] depend on
  // the empty-group refusal made here.
  const auto& groups = blend.GetBlendUnders();
  // One group, or four and more, is refused before the contents of any group are looked at.
  if (groups.GetSize() != 2 && groups.GetSize() != 3) return ResultTypeBadInput;
  for (const Array<int>& group : groups) {
    // The empty test has to come first because the face test reads group[0]. A group of one face
    // passes, a face with two further tags passes, and a group of four tags is refused by its size
    // alone.
    if (group.IsEmpty() || group.GetSize() > 3 || !frame.Utils().IsFace(group[0])) {
      return ResultTypeBadInput;
    }
    // Asked only once the tag is known to be a face, so this code means a real face that cannot be
    // varied and bad input means a malformed group. The first group that fails decides the code.
    if (frame->TopolHasNonVariationalComplexFeature(group[0]))
      return ResultTypeEntityNotVariational;
  }
  return ResultTypeOk;
}

// The parameter type fixes how many values must come with it, so surplus values are refused as
// well as lacking ones.
bool AreMadeBlendParametersValid(const BlendData& blend) {
  const Array<double>& parameters = blend.GetBlendParameters();
  switch (blend.GetBlendPararmeterType()) {
    case BlendParameterTypeNone:
      return parameters.IsEmpty();
    case BlendParameterTypeFaceOffset:
      // The size is tested before the two elements are read. The pair 2.0 and 2.0 passes; 2.0 and
      // 3.0 fail as unequal, and 0.0 and 0.0 fail because an offset must be positive.
      return parameters.GetSize() == 2 && IsLinearEqual(parameters[0], parameters[1]) &&
             parameters[0] > 0.0;
    // A further parameter type is refused until it gets a case of its own here.
    default:
      return false;
  }
}

// The unders lie in the blend's parent body, and exactly one group in another body of it: a
// construction body of the same parent.
bool AreMadeBlendBodiesValid(int version, const BlendData& blend) {
  // Two bodies are compared for each group: the parent, which depends on the call version, must
  // match for all of them, while the directly owning body must differ for one.
  const Tag face = blend.GetBlendFace();
  const ZELMOBody parent = GetOwningParentBody(version, face);
  const ZELMOBody owner = GetOwningBody(face);
  // With the blend face in body B, group owners B, C, B give 1 and pass. Owners B, B, B give 0 and
  // owners C, C, B give 2, and both are refused.
  int elsewhere = 0;
  // Reads group[0] without a test, so CheckMadeBlendUnders must have accepted the groups before
  // this runs.
  for (const Array<int>& group : blend.GetBlendUnders()) {
    if (GetOwningParentBody(version, group[0]) != parent) return false;
    if (GetOwningBody(group[0]) != owner) ++elsewhere;
  }
  return elsewhere == 1;
}

// Indices into the features, each once.
bool AreFeatureIndicesValid(const Array<int>& indices, int count) {
  std::set<int> seen;
  for (int index : indices) {
    // The range is tested before the insertion, whose second value is false for an index already
    // seen. With a count of 3, the indices 2, 0 pass while 0, 0 and 3 fail; an empty list passes.
    if (index < 0 || index >= count || !seen.insert(index).second) return false;
  }
  return true;
}

bool IsEdgeOrVertexReferenced(Interaction& interaction, Tag edge) {
  std::vector<Tag> entities;
  interaction.GetSLBUtils().GetEdgeVertices(edge, entities);
  // The edge joins its own vertices in the list, so one loop covers them all and a reference to
  // any one of them is enough.
  entities.insert(entities.begin(), edge);
  for (Tag entity : entities) {
    // Declared inside the loop so that what was found for one entity is not counted for the next.
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(&interaction, entity, references, true);
    if (!references.empty()) return true;
  }
  return false;
}

// Returns the code of the first rule broken, so the order of the tests is what the application
// sees when several are broken at once.
ResultType CheckLaminarEdgeControl(Interaction& interaction, int version,
                                   const ZELMO::LaminarEdgeControlData& control) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  const Tag edge = control.GetEdge();
  const ZELMOBody body = GetOwningParentBody(version, edge);
  if (body.IsNull() || !utils.IsEdge(edge)) return ResultTypeBadInput;
  if (IsEdgeOrVertexReferenced(interaction, edge)) return ResultTypeBadInput;
  if (interaction.EntityHasLaminarEdgeControl(edge)) return ResultTypeBadInput;
  // Exactly one entity is allowed, which also makes the read of element 0 below valid.
  if (control.GetEntities().GetSize() != 1) return ResultTypeBadInput;
  const Tag face = control.GetEntities()[0];
  if (!utils.IsFace(face)) return ResultTypeBadInput;
  // Tested after the face test, so the different-bodies code is given only for a tag that is a
  // face.
  if (GetOwningParentBody(version, face) != body) return ResultTypeDifferentBodies;
  // A face in a non-variational complex feature counts as bad input here, whereas the blend checks
  // give such a face a code of its own.
  return interaction.TopolHasNonVariationalComplexFeature(face) ? ResultTypeBadInput : ResultTypeOk;
}

}  // namespace

void Implementation::ValidateMakeBlends(const Interface& interface, const Array<BlendData>& blends,
                                        int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result);
  // The first blend's face is checked ahead of the loop because its parent body is the one that
  // every blend is then compared with. The empty test guards the read of blends[0].
  if (!frame || !frame.Check(!blends.IsEmpty() && frame.Utils().IsFace(blends[0].GetBlendFace()),
                             ResultTypeBadInput)) {
    return;
  }
  const int version = frame.CallVersion();
  const ZELMOBody body = GetOwningParentBody(version, blends[0].GetBlendFace());
  for (const BlendData& blend : blends) {
    const Tag face = blend.GetBlendFace();
    // The chain stops at its first failure, which fixes the code returned. CheckMadeBlendUnders
    // must stay ahead of AreMadeBlendBodiesValid, since the latter reads the first tag of each
    // group.
    if (!frame.Check(GetOwningParentBody(version, face) == body, ResultTypeBadInput) ||
        !frame.Check(!frame->TopolHasNonVariationalComplexFeature(face),
                     ResultTypeEntityNotVariational) ||
        !frame.Take(CheckMadeBlendUnders(frame, blend)) ||
        !frame.Check(blend.GetBlendCrossSectionType() == BlendCrossSectionTypeConic &&
                         AreMadeBlendParametersValid(blend) &&
                         AreMadeBlendBodiesValid(version, blend),
                     ResultTypeBadInput)) {
      return;
    }
  }
  // Looked at last, so a fault in any blend is reported in preference to a nonzero reserved value.
  frame.Check(reserved == 0, ResultTypeBadInput);
}

void Implementation::ValidateIdentifyBlends(const Interface& interface, const Array<int>& faces,
                                            BlendIdentifyType kind, int options,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // A null tag means that no options were given, and the typed check is then skipped.
  if (options != kNullTag) {
    ValidateTypedTag(interface, ObjectTypeIdentifyBlendsOptions, options, result);
    // ValidateTypedTag reports through result and returns nothing, so the frame is asked whether
    // all is still well before going on.
    if (!frame.Passed()) return;
  }
  if (!frame.Check(!faces.IsEmpty(), ResultTypeBadInput)) return;
  for (Tag face : faces) {
    if (!frame.Check(frame.Utils().IsFace(face), ResultTypeBadInput)) return;
  }
  // The accepted kinds are listed one by one, so an integer cast to the enumeration that matches
  // none of them is refused.
  frame.Check(kind == BlendIdentifyTypeExclusiveChain || kind == BlendIdentifyTypeInclusiveChain ||
                  kind == BlendIdentifyTypeMaximalChain || kind == BlendIdentifyTypeWithin ||
                  kind == BlendIdentifyTypeDependent,
              ResultTypeBadInput);
}

void Implementation::ValidateLaminarEdgeControlData(
    const Interface& interface, const Array<ZELMO::LaminarEdgeControlData>& controls,
    ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) CheckLaminarEdgeControlData(interface, controls, result);
}

void Implementation::CheckLaminarEdgeControlData(
    const Interface& interface, const Array<ZELMO::LaminarEdgeControlData>& controls,
    ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!controls.IsEmpty(), ResultTypeBadInput)) return;
  for (const ZELMO::LaminarEdgeControlData& control : controls) {
    // Controls are checked in the order given and the first refusal ends the call, so later ones
    // are then not examined.
    if (!frame.Take(CheckLaminarEdgeControl(*frame, frame.CallVersion(), control))) return;
  }
}

void Implementation::ValidateIdentifiedFeatures(const Interface& interface,
                                                const Array<ZELMO::FeatureData>& features,
                                                const Array<int>& first, const Array<int>& second,
                                                ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!features.IsEmpty(), ResultTypeBadInput)) return;
  for (const ZELMO::FeatureData& feature : features) {
    if (!frame.Check(feature.GetType() == FindGeometricFeatureTypeCustom, ResultTypeBadInput)) {
      return;
    }
  }
  // Each list has a set of its own. With two features, first as 0, 1 and second as 1 pass although
  // they share an index; either list may be empty.
  frame.Check(AreFeatureIndicesValid(first, features.GetSize()) &&
                  AreFeatureIndicesValid(second, features.GetSize()),
              ResultTypeBadInput);
}

void Implementation::ValidateOperationFeatures(const Interface& interface,
                                               const Array<int>& features, int reserved,
                                               ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const int version = frame.CallVersion();
  // An empty list starts out invalid, so it skips the loop's work and is refused by the same check
  // as a bad feature.
  bool valid = !features.IsEmpty();
  std::set<Tag> seen;
  for (Tag feature : features) {
    if (!valid) break;
    // The toolkit is asked for a type only when the tag is a feature; any other tag gets the
    // type's zero value and goes through the same comparison below.
    const GYX_feat_type type =
        ToolkitIsFeature(version, feature) ? ToolkitFeatAskType(version, feature) : GYX_feat_type{};
    // The insertion runs only for an accepted type and makes a repeated feature invalid.
    valid = (type == GYX_feat_rigid_c || type == GYX_feat_complex_c) && seen.insert(feature).second;
  }
  // The partition check is reached only with a list that is non-empty, free of repeats and made up
  // of rigid or complex features.
  if (frame.Check(valid, ResultTypeBadInput)) {
    ValidateEntityArrayPartitionUsage(interface, features, result);
  }
  // The flag is refused whatever else was wrong.
  if (reserved != 0) result = ResultTypeBadInput;
}

// The return value is true when the faces are refused, with the reason in result, and false when
// they may be used.
bool Implementation::ValidateRPFFaceBodies(Interaction& interaction, const std::set<Tag>& faces,
                                           ResultType& result) {
  result = ResultTypeOk;
  std::set<ZELMOBody> bodies;
  for (Tag face : faces) {
    bodies.insert(GetOwningBody(face));
    // Without multibody support the second distinct body ends the search at once; with it, all
    // bodies are gathered for the part test below.
    if (bodies.size() > 1 && !interaction.GetRPFFeaturesMultibodySupportFlag()) {
      result = ResultTypeDifferentBodies;
      return true;
    }
  }
  // No faces, or faces of a single body, need no common part. Three faces of one body leave one
  // entry in the set and stop here.
  if (bodies.size() < 2) return false;
  const Part* part = interaction.GetPart(*bodies.begin());
  for (const ZELMOBody& body : bodies) {
    // Every body is measured against the part of the first one. If that first body has no part,
    // the faces are refused even if the others have none either.
    if (!part || interaction.GetPart(body) != part) {
      result = ResultTypeNotInOnePart;
      return true;
    }
  }
  return false;
}

// Writes result only to refuse, so a caller must have set it beforehand. Rigid and complex
// features follow separate rules and every other type passes untouched.
void Implementation::ValidateTargetFeatureFaces(Interaction& interaction, int featureType,
                                                Tag feature, const std::vector<Tag>& faces,
                                                const std::set<Tag>* allowed, ResultType& result) {
  if (featureType == GYX_feat_rigid_c) {
    for (Tag face : faces) {
      if (interaction.TopolHasComplexFeature(face)) {
        result = ResultTypeEntityInComplexFeature;
        return;
      }
    }
    // The common-part rule applies only with multibody support. The empty test also protects the
    // call to front below.
    if (!interaction.GetRPFFeaturesMultibodySupportFlag() || faces.empty()) return;
    const ZELMOPart part = ZELMOPart::EntityGetZELMOPart(&interaction, faces.front());
    for (Tag face : faces) {
      if (!(ZELMOPart::EntityGetZELMOPart(&interaction, face) == part)) {
        result = ResultTypeNotInOnePart;
        return;
      }
    }
    // The feature is compared with the part that the faces have already been shown to share; a
    // null feature tag leaves this out.
    if (feature != kNullTag && !(ZELMOPart::FeatureGetZELMOPart(&interaction, feature) == part)) {
      result = ResultTypeNotInOnePart;
    }
    return;
  }
  if (featureType != GYX_feat_complex_c) return;
  for (Tag face : faces) {
    if (ToolkitTopolHasOtherFeats(face, feature,
                                  interaction.GetFeatureMultipleBodyParameters(face))) {
      result = ResultTypeEntityInComplexFeature;
      return;
    }
    // Three cases follow. With no set given, the dependent and plate tests are skipped but the
    // label test runs. A face in the set skips both. A face outside a given set goes through both.
    const bool isAllowed = allowed && allowed->count(face);
    if (allowed && !isAllowed) {
      std::vector<Tag> dependents;
      if (interaction.EntityGetDependentRigidFeatures(face, dependents) && !dependents.empty()) {
        result = ResultTypeEntityInComplexFeature;
        return;
      }
      if (interaction.FaceGetPlate(face) != kNullTag) {
        result = ResultTypeEntityNotVariational;
        return;
      }
    }
    if (!isAllowed && (interaction.EntityIsBlendLabelledOnly(face) ||
                       interaction.EntityIsBlendUnderLabelledOnly(face))) {
      result = ResultTypeEntityNotVariational;
      return;
    }
  }
}

void Implementation::ValidateUnderFaces(Interaction& interaction, const std::vector<Tag>& unders,
                                        ResultType& result) {
  // Keeps an earlier refusal, so this can follow another check on the same result without hiding
  // its code. The value must be set before the call.
  if (result != ResultTypeOk) return;
  for (Tag under : unders) {
    if (!interaction.GetSLBUtils().IsFace(under)) {
      result = ResultTypeBadInput;
      return;
    }
  }
}

void Implementation::ValidateUnderFeatureFace(Interaction& interaction, int featureType,
                                              Tag feature, int count, const Tag* face,
                                              ResultType& result) {
  if (featureType != GYX_feat_rigid_c) return;
  // A rigid feature takes at most one under face; a count of zero passes without the pointer being
  // read.
  if (count > 1) {
    result = ResultTypeBadInput;
    return;
  }
  if (count != 1) return;
  const SLBUtils& utils = interaction.GetSLBUtils();
  // The order matters: the pointer is tested before it is read, and the geometry class is asked
  // only of a tag known to be a face.
  if (!face || !utils.IsFace(*face) ||
      !Interaction::IsSurfaceClass(utils.GetGeometryClassOfTopol(*face))) {
    result = ResultTypeBadInput;
    return;
  }
  if (feature != kNullTag && !(ZELMOPart::EntityGetZELMOPart(&interaction, *face) ==
                               ZELMOPart::FeatureGetZELMOPart(&interaction, feature))) {
    result = ResultTypeNotInOnePart;
  }
}

}  // namespace ZELMOUNIT017
