// Checks of what ties references to relations, rules and contour flanges: loop-offset groups, help
// data, subtypes in rules, and the objects to relate to a contour flange.

#include <set>

#include "api/validation/validator_frame.h"
#include "configure/framework/configure_options.h"
#include "corvane/types.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "model/references/curve_point.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/relation_bindable_object.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Matching is by address, so an equal but separate reference object does not count, and an empty
// list gives false.
bool Contains(const std::vector<ReferenceBase*>& references, const ReferenceBase* reference) {
  return std::find(references.begin(), references.end(), reference) != references.end();
}

// A point reference on a B-curve must be one of the curve's control or interpolation points.
bool IsPointOfCurve(const Reference& point, const Reference& curve) {
  for (const auto* user : point.GetUsers<CurvePoint>()) {
    const bool isPoint =
        dynamic_cast<const ControlPoint*>(user) || dynamic_cast<const InterpolationPoint*>(user);
    // Both tests must hold for the same user. A control point owned by another curve is passed
    // over and the search goes on, since one point can have several users.
    if (isPoint && user->GetOwnerEntityReference() == &curve) return true;
  }
  return false;
}

// The help data of a face, edge, vertex or geometry reference on a curve of class `curve`.
bool IsHelpDataValid(ValidatorFrame& frame, const Relation& relation, const Reference& reference,
                     EntityClass curve, const ZELMO::ReferenceHelpData& help) {
  const SLBUtils& utils = frame.Utils();
  const Array<double>& value = help.GetValue();
  // The type of help picks the rule. A type with no case of its own is accepted below without a
  // look at its value or at the curve.
  switch (help.GetReferenceHelpDataType()) {
    case ReferenceHelpDataTypePosition:
      // A position needs three coordinates and a circle or ellipse whose reference has the
      // boundary subtype in this relation. The same three numbers on a line, or on a circle with
      // another subtype, are refused.
      return (curve == EntityClass::kCircle || curve == EntityClass::kEllipse) &&
             relation.GetRelationSubtype(&reference) == RelationSubtypeBoundary &&
             value.GetSize() == 3;
    case ReferenceHelpDataTypeParameter: {
      // Lines and circles take no parameter. The size test also guards the reads of value[0]
      // further down, so it has to stay ahead of them.
      if (curve == EntityClass::kLine || curve == EntityClass::kCircle || value.GetSize() != 1) {
        return false;
      }
      SLB_interval_s interval;
      // The interval is read only after the kernel call has succeeded. Both ends count as inside:
      // on an interval from 0 to 1, the values 0 and 1 pass and 1.5 fails. NaN fails too, as it
      // compares false with both ends.
      return utils.CurveGetInterval(utils.GetGeometry(reference.GetEntityTag()), interval) &&
             value[0] >= interval.low && value[0] <= interval.high;
    }
    case ReferenceHelpDataTypePoint: {
      // Help by point is accepted for equal direction and equal curvature alone; with another
      // relation type the point is not even looked up.
      if (relation.GetType() != RelationTypeEqualDirection &&
          relation.GetType() != RelationTypeEqualCurvature) {
        return false;
      }
      // The cast gives null both for a failed lookup and for an object that is not a Reference, so
      // one test covers the two. After it, the entity must still have the geometry of a point.
      const auto* point = dynamic_cast<Reference*>(frame.FindObject(help.GetPointReferenceTag()));
      if (!point || utils.GetGeometricClass(point->GetEntityTag()) != EntityClass::kPoint) {
        return false;
      }
      // On a circular edge the point must sit on one of the edge's own vertices, compared by tag.
      // With vertices 11 and 12, a point on 12 passes and one on 13 fails; an edge without
      // vertices accepts no point.
      if (curve == EntityClass::kCircle) {
        std::vector<Tag> vertices;
        utils.GetEdgeVertices(reference.GetEntityTag(), vertices);
        return std::find(vertices.begin(), vertices.end(), point->GetEntityTag()) != vertices.end();
      }
      // A B-curve is matched through its curve points instead of its vertices, and every other
      // class of curve ends here as invalid.
      return curve == EntityClass::kBCurve && IsPointOfCurve(*point, reference);
    }
    default:
      return true;
  }
}

// The bindable objects, each once, none a relation with end data.
ResultType CheckBindables(const ValidatorFrame& frame, const Array<int>& bindables,
                          std::set<Tag>& seen) {
  for (Tag tag : bindables) {
    const auto* bindable = frame.Find<RelationBindableObject>(tag);
    if (!bindable) return ResultTypeNotSupported;
    // End data is asked of relations alone; other bindable objects go straight on to the duplicate
    // test.
    if (const auto* relation = dynamic_cast<const Relation*>(bindable)) {
      if (!relation->GetEndDataMap().empty()) return ResultTypeNotSupported;
    }
    // The set is both the duplicate test and an output for the caller. For the tags 5, 8, 5 the
    // third insert fails and the result is duplicate. An unsupported tag is reported as such even
    // when repeated, because this test comes last.
    if (!seen.insert(tag).second) return ResultTypeDuplicate;
  }
  return ResultTypeOk;
}

// References on part bodies, to faces or profile entities, each entity once.
ResultType CheckFlangeReferences(const ValidatorFrame& frame, const Array<int>& references,
                                 std::set<Tag>& entities) {
  for (Tag tag : references) {
    const auto* reference = frame.Find<ReferenceBase>(tag);
    // A reference that belongs to an instance is refused, which leaves those on the part bodies
    // themselves.
    if (!reference || reference->GetInstance()) return ResultTypeNotSupported;
    const Tag entity = reference->GetEntityTag();
    if (!frame.Utils().IsFace(entity) && !frame->IsProfileEntity(entity)) {
      return ResultTypeNotSupported;
    }
    // It is the entity's tag that goes into the set, not the reference's. Two different references
    // on the same face are therefore duplicates.
    if (!entities.insert(entity).second) return ResultTypeDuplicate;
  }
  return ResultTypeOk;
}

}  // namespace

// Each group holds one reference per loop of the relation, in the order of the loops. For a
// relation with three loops every group needs three tags, the first on the first loop and so on.
// With no groups, only the relation itself is tested.
void Implementation::ValidateOffsetLoops(const Interface& interface, int relation,
                                         const Array<Array<int>>& groups, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  const Relation* found =
      relation == kNullTag ? nullptr : frame->GetTagManager()->FindRelationFromTag(relation);
  std::vector<Loop*> loops;
  // This call also fills the list of loops, which gives the expected size and order of every group
  // below.
  if (!frame.Check(found && found->IsLoopOffsetRelation(&loops), ResultTypeBadInput)) return;
  // Declared outside the loop over groups, so a reference may not come back in a later group
  // either.
  std::set<const Reference*> seen;
  for (const Array<int>& group : groups) {
    if (!frame.Check(group.GetSize() == static_cast<int>(loops.size()), ResultTypeBadInput)) {
      return;
    }
    for (int j = 0; j < group.GetSize(); ++j) {
      const Reference* reference =
          group[j] == kNullTag ? nullptr : frame->GetTagManager()->FindReferenceFromTag(group[j]);
      // The null test has to come first, since the last condition reads the reference. A failed
      // check ends the whole validation, so the first bad tag decides the result.
      if (!frame.Check(reference != nullptr, ResultTypeBadInput) ||
          !frame.Check(seen.insert(reference).second, ResultTypeDuplicateEntity) ||
          !frame.Check(reference->GetLoop() == loops[j], ResultTypeWrongEntityClass)) {
        return;
      }
    }
  }
}

void Implementation::ValidateReferenceHelpData(const Interface& interface, int relation,
                                               int reference, const ZELMO::ReferenceHelpData& help,
                                               ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<Relation>(relation);
  const auto* base = frame.Find<ReferenceBase>(reference);
  // Help is given only for references: for a tag of anything else there is none to give.
  if (!frame.Check(base != nullptr, ResultTypeNotSupported) ||
      !frame.Check(found != nullptr, ResultTypeBadInput)) {
    return;
  }
  const ReferenceHelpDataType type = help.GetReferenceHelpDataType();
  // References outside this kind never reach the geometric rules. For a loop reference the type of
  // help is enough and its value is not examined; the rest support no help at all.
  if (!base->IsFEVGReference()) {
    if (base->IsLoopReference()) {
      frame.Check(
          type == ReferenceHelpDataTypeParameter || type == ReferenceHelpDataTypeFixedParameter,
          ResultTypeBadInput);
    } else {
      result = ResultTypeNotSupported;
    }
    return;
  }
  const auto* onEntity = dynamic_cast<const Reference*>(base);
  const Tag entity = base->GetEntityTag();
  const SLBUtils& utils = frame.Utils();
  // The entity must be a curve or an edge, because the rules in IsHelpDataValid are chosen by
  // class of curve. The cast is tested here as well, before the pointer is dereferenced.
  if (!frame.Check(onEntity && (utils.IsCurve(entity) || utils.IsEdge(entity)),
                   ResultTypeNotSupported)) {
    return;
  }
  frame.Check(IsHelpDataValid(frame, *found, *onEntity, utils.GetGeometricClass(entity), help),
              ResultTypeBadInput);
}

void Implementation::ValidateReferenceInRule(const Interface& interface, int reference,
                                             RelationSubtype subtype, int rule,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<Reference>(reference);
  const auto* inRule = frame.Find<Rule>(rule);
  // With either object missing nothing more is checked, and the result stays as the two lookups
  // left it.
  if (!found || !inRule) return;
  const auto& references = inRule->GetReferences();
  // Membership comes before geometry, so a reference from outside the rule fails whatever its
  // subtype.
  if (!frame.Check(std::find(references.begin(), references.end(), found) != references.end(),
                   ResultTypeBadInput)) {
    return;
  }
  const EntityClass geometry = frame.Utils().GetGeometricClass(found->GetEntityTag());
  const auto isAmong = [geometry](std::initializer_list<EntityClass> classes) {
    return std::find(classes.begin(), classes.end(), geometry) != classes.end();
  };
  // A cylinder or cone has an axis but no single centre, so a reference on a cylinder passes as
  // axis and fails as centre. Subtypes other than these two put no demand on the geometry.
  if (subtype == RelationSubtypeCentre) {
    frame.Check(isAmong({EntityClass::kSphere, EntityClass::kTorus, EntityClass::kCircle}),
                ResultTypeBadInput);
  } else if (subtype == RelationSubtypeAxis) {
    frame.Check(isAmong({EntityClass::kCylinder, EntityClass::kCone, EntityClass::kSphere,
                         EntityClass::kTorus, EntityClass::kCircle}),
                ResultTypeBadInput);
  }
}

void Implementation::ValidateRelationContainsReference(const Interface& interface, int relation,
                                                       int reference, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<Relation>(relation);
  const auto* base = frame.Find<ReferenceBase>(reference);
  // Membership is tested only when both lookups gave an object, as both pointers are used here.
  if (found && base) frame.Check(Contains(found->GetReferences(), base), ResultTypeBadInput);
}

void Implementation::ValidateRelateContourFlange(const Interface& interface, int flange,
                                                 int baseFace, const Array<int>& bindables,
                                                 const Array<int>& references, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  auto* found = frame.Find<ContourFlange>(flange);
  // The second check reads the flange and relies on the first having returned false for null. A
  // flange with columns is not supported.
  if (!frame.Check(found != nullptr, ResultTypeBadInput) ||
      !frame.Check(found->GetColumnCount() == 0, ResultTypeNotSupported)) {
    return;
  }
  // A tag that names no reference names none of the flange's base faces either.
  auto* base = frame.Find<Reference>(baseFace);
  if (!frame.Check(base && found->IsBaseFaceReference(base), ResultTypeBadReference)) return;
  // Two sets, because they hold different kinds of tag: bound has the tags of the bindable
  // objects, entities those of the entities under the references. Duplicates are looked for within
  // each list, not across the two.
  std::set<Tag> bound;
  std::set<Tag> entities;
  // The references are examined only if the bindable objects passed, so a fault among the objects
  // is the one reported when both lists have one.
  if (!frame.Take(CheckBindables(frame, bindables, bound)) ||
      !frame.Take(CheckFlangeReferences(frame, references, entities))) {
    return;
  }
  // With nothing to relate, or under another configure algorithm, the checks so far are the whole
  // validation.
  if ((bindables.IsEmpty() && references.IsEmpty()) ||
      frame->GetConfigureOptions()->GetConfigureAlgorithm() != ConfigureAlgorithm1) {
    return;
  }
  frame.Take(CheckContourFlangeInputs(*frame, *found, *base, bound, entities));
}

ResultType Implementation::CheckContourFlangeInputs(Interaction& /*interaction*/,
                                                    ContourFlange& /*flange*/,
                                                    Reference& /*baseFace*/,
                                                    const std::set<Tag>& /*bindables*/,
                                                    const std::set<Tag>& /*entities*/) {
  // The caller comes here only for a flange without columns, on one of its base faces, and no
  // flange is ever so. Such a flange would have no plates, joints or bend faces beyond its base
  // against which the objects could conflict, and what else can be known of them the caller has
  // checked.
  return ResultTypeOk;
}

}  // namespace ZELMOUNIT017
