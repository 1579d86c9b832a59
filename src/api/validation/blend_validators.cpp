// Checks of blend records before blends are built, made, deleted or used.

#include <set>

#include "api/validation/validator_frame.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

using ZELMO::BlendData;

// What differs between the two usage-checking forms of the blend check.
enum class UnderKind {
  kFaces,         // Every under is a face; their partitions are checked.
  kFacesOrEdges,  // A 0 under stands for a consumed face; each is checked for usage.
};

// Passes just the version and the entity. The body checks in this file compare its answers with
// the body of the first blend's face.
ZELMOBody ParentBodyOf(int version, Tag entity) { return GetOwningParentBody(version, entity); }

// Only these two values pass, so a blend that carries any other orientation value is turned down.
bool IsOrientation(BlendOrientationType type) {
  return type == BlendOrientationTypeInFront || type == BlendOrientationTypeBehind;
}

bool IsParameterType(BlendParameterType type) {
  return type == BlendParameterTypeFaceOffset || type == BlendParameterTypeNone;
}

// An empty list passes. The comparison is written as a negation so that a NaN fails too, since NaN
// > 0.0 is false.
bool AreParametersPositive(const Array<double>& parameters) {
  for (double parameter : parameters) {
    if (!(parameter > 0.0)) return false;
  }
  return true;
}

bool AreUndersInBody(const ValidatorFrame& frame, const BlendData& blend, UnderKind kind,
                     const ZELMOBody& body) {
  // Both usage-checking forms come through here. The parent body of an under is asked for only
  // after its class has been accepted.
  const SLBUtils& utils = frame.Utils();
  for (const Array<int>& group : blend.GetBlendUnders()) {
    // A group without members fails, but in the kFacesOrEdges form a group holding just a 0
    // passes.
    if (group.IsEmpty()) return false;
    for (Tag under : group) {
      // A consumed face has no tag to look up, so there is no class or body to test. In the kFaces
      // form a 0 is not skipped and has to pass IsFace like the other tags.
      if (kind == UnderKind::kFacesOrEdges && under == kNullTag) continue;
      const bool shaped = kind == UnderKind::kFaces ? utils.IsFace(under)
                                                    : utils.IsFace(under) || utils.IsEdge(under);
      if (!shaped || ParentBodyOf(frame.CallVersion(), under) != body) return false;
    }
  }
  return true;
}

// Gives the first answer that is not ResultTypeOk, unchanged, so the caller can report the
// particular reason. The blend face is asked about before its unders.
ResultType CheckUsage(const ValidatorFrame& frame, const BlendData& blend, UnderKind kind) {
  const auto usage = [&](Tag entity) {
    return ZELMO::InterfaceManager::CheckEntityForInteractionUsage(frame.InterfaceTag(), entity);
  };
  if (const ResultType answer = usage(blend.GetBlendFace()); answer != ResultTypeOk) {
    return answer;
  }
  // The groups are flattened because usage does not depend on which side an under belongs to.
  // Groups {5, 6} and {7} become 5, 6, 7.
  std::vector<Tag> unders;
  for (const Array<int>& group : blend.GetBlendUnders()) {
    unders.insert(unders.end(), group.begin(), group.end());
  }
  // The face form hands over the whole list in one call. The other form goes on to ask under by
  // under.
  if (kind == UnderKind::kFaces) return CheckPartitionsUsage(frame, unders);
  for (Tag under : unders) {
    if (under == kNullTag) continue;
    if (const ResultType answer = usage(under); answer != ResultTypeOk) return answer;
  }
  return ResultTypeOk;
}

// Two orientations for two unders, or none for three.
bool AreOrientationsValid(const BlendData& blend) {
  const auto& orientations = blend.GetBlendOrientationTypes();
  const int groups = blend.GetBlendUnders().GetSize();
  // Two groups without orientations fail here, while three groups with orientations fail on the
  // next line.
  if (orientations.IsEmpty()) return groups == 3;
  if (orientations.GetSize() != 2 || groups != 2) return false;
  return IsOrientation(orientations[0]) && IsOrientation(orientations[1]);
}

// The forms that check usage, which the checks of making blends and of their unders share.
void CheckBlendsWithUsage(const Interface& interface, const Array<BlendData>& blends,
                          UnderKind kind, ResultType& result) {
  ValidatorFrame frame(interface, result);
  // The test for an empty list must come before blends[0] is read below.
  if (!frame || !frame.Check(!blends.IsEmpty(), ResultTypeBadInput)) return;
  // The face of the first blend sets the body for the whole list, so blends of two bodies cannot
  // be checked in one call.
  const ZELMOBody body = ParentBodyOf(frame.CallVersion(), blends[0].GetBlendFace());
  for (const BlendData& blend : blends) {
    const Tag face = blend.GetBlendFace();
    const int groups = blend.GetBlendUnders().GetSize();
    const Array<double>& parameters = blend.GetBlendParameters();
    // The three steps run in this order and stop at the first failure. Faces, group count and
    // unders come first, so usage is asked only about entities of the right class and body. A
    // blend that fails on usage and also has a wrong cross section is reported for its usage. Two
    // parameters must agree within the linear tolerance, so {2, 2} passes and {2, 3} fails, while
    // one or three parameters need only be positive.
    if (!frame.Check(frame.Utils().IsFace(face) && ParentBodyOf(frame.OwnVersion(), face) == body &&
                         (groups == 2 || groups == 3) && AreUndersInBody(frame, blend, kind, body),
                     ResultTypeBadInput) ||
        !frame.Take(CheckUsage(frame, blend, kind)) ||
        !frame.Check(
            blend.GetBlendCrossSectionType() == BlendCrossSectionTypeConic &&
                AreOrientationsValid(blend) && IsParameterType(blend.GetBlendPararmeterType()) &&
                (parameters.GetSize() != 2 || IsLinearEqual(parameters[0], parameters[1])) &&
                AreParametersPositive(parameters) &&
                blend.GetBlendConvexityType() <= BlendConvexityTypeConvex,
            ResultTypeBadInput)) {
      return;
    }
  }
}

}  // namespace

void Implementation::ValidateBlendCapData(const Interface& interface,
                                          const Array<ZELMO::BlendCapData>& caps,
                                          ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  // An empty list of caps passes. Each cap is judged alone: its blend must be a face, it must be
  // capped by an edge or a vertex, and its delete type must be one of the two named. The bodies of
  // these entities are not compared.
  for (const ZELMO::BlendCapData& cap : caps) {
    const Tag capping = cap.GetCappingEntityTag();
    const ZELMO::BlendCapDeleteType type = cap.GetDeleteType();
    if (!frame.Check(utils.IsFace(cap.GetBlendTag()) &&
                         (utils.IsEdge(capping) || utils.IsVertex(capping)) &&
                         (type == ZELMO::BlendCapDeleteTypeDoNotKeep ||
                          type == ZELMO::BlendCapDeleteTypeKeep),
                     ResultTypeBadBlendCap)) {
      return;
    }
  }
}

// Works on the interaction directly, without a frame, and writes the result only on failure. A
// caller must therefore start it with a result that is ResultTypeOk. It asks nothing about usage.
void Implementation::ValidateBlendData(const Interface& /*interface*/, Interaction& interaction,
                                       const Array<BlendData>& blends, ResultType& result) {
  // Besides rejecting an empty call, this protects the read of blends[0] below.
  if (blends.IsEmpty()) {
    result = ResultTypeBadInput;
    return;
  }
  const SLBUtils& utils = interaction.GetSLBUtils();
  const int version = interaction.GetInterfaceVersion();
  const ZELMOBody body = ParentBodyOf(version, blends[0].GetBlendFace());
  const auto undersInBody = [&](const BlendData& blend) {
    for (const Array<int>& group : blend.GetBlendUnders()) {
      for (Tag under : group) {
        // Here a 0 is skipped and an edge is not accepted, in contrast to the kFacesOrEdges form.
        // An empty group passes too, because the inner loop has nothing to test.
        if (under != kNullTag && (!utils.IsFace(under) || ParentBodyOf(version, under) != body)) {
          return false;
        }
      }
    }
    return true;
  };
  for (const BlendData& blend : blends) {
    const int groups = blend.GetBlendUnders().GetSize();
    bool valid = utils.IsFace(blend.GetBlendFace()) &&
                 ParentBodyOf(version, blend.GetBlendFace()) == body &&
                 (groups == 2 || groups == 3) && undersInBody(blend);
    // Only the values are tested, not how many there are. Once valid is false it stays false, so a
    // later good orientation cannot cover an earlier bad one.
    for (BlendOrientationType type : blend.GetBlendOrientationTypes()) {
      valid = valid && IsOrientation(type);
    }
    valid = valid && blend.GetBlendCrossSectionType() == BlendCrossSectionTypeConic &&
            IsParameterType(blend.GetBlendPararmeterType()) &&
            AreParametersPositive(blend.GetBlendParameters()) &&
            blend.GetBlendConvexityType() <= BlendConvexityTypeConvex;
    if (!valid) {
      result = ResultTypeBadInput;
      return;
    }
  }
}

void Implementation::ValidateBlendDataFaceUnders(const Interface& interface,
                                                 const Array<BlendData>& blends,
                                                 ResultType& result) {
  CheckBlendsWithUsage(interface, blends, UnderKind::kFaces, result);
}

void Implementation::ValidateBlendDataUnders(const Interface& interface,
                                             const Array<BlendData>& blends, ResultType& result) {
  CheckBlendsWithUsage(interface, blends, UnderKind::kFacesOrEdges, result);
}

void Implementation::ValidateBuildBlendData(const Interface& interface,
                                            const Array<BlendData>& blends, int reserved,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!blends.IsEmpty(), ResultTypeBadInput)) return;
  // The frame is dereferenced to give the interaction, which is why the frame test above has to
  // come first.
  ValidateBlendData(interface, *frame, blends, result);
  // The reserved argument is looked at last, and only if the blends themselves passed.
  if (frame.Passed()) frame.Check(reserved == 0, ResultTypeBadInput);
}

void Implementation::ValidateCreateBlends(const Interface& interface,
                                          const Array<BlendData>& blends, int reserved,
                                          ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!blends.IsEmpty(), ResultTypeBadInput)) return;
  // This call opens a frame of its own on the same result, and its outcome is read back through
  // Passed.
  ValidateBlendDataFaceUnders(interface, blends, result);
  // The guard keeps a usage code from the blends from being replaced by ResultTypeBadInput when
  // reserved is also wrong.
  if (frame.Passed()) frame.Check(reserved == 0, ResultTypeBadInput);
}

void Implementation::ValidateDeleteBlends(const Interface& interface, const Array<int>& blends,
                                          int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result);
  // Here the reserved argument is tested before the blends, so a nonzero value ends the call
  // without a look at any entity.
  if (!frame || !frame.Check(reserved == 0 && !blends.IsEmpty(), ResultTypeBadInput)) return;
  for (Tag blend : blends) {
    if (!frame.Check(frame->EntityIsBlendLabelledOnly(blend), ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateExistingBlend(const Interface& interface, bool labelled, bool blend,
                                           int entity, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The two flags say which kinds are accepted, and meeting one accepted kind is enough. With
  // labelled true and blend false only an entity that is a blend by label alone passes; with both
  // false nothing does.
  frame.Check((labelled && frame->EntityIsBlendLabelledOnly(entity)) ||
                  (blend && frame->EntityIsBlend(entity)),
              ResultTypeBadInput);
}

}  // namespace ZELMOUNIT017
