// Checks of the input of operations on profiles and wireframe geometry, of the detach operation,
// of the preview configure, and of snap groups after a snap update.

#include <set>

#include "api/validation/validator_frame.h"
#include "cache/entity_change_data_unit.h"
#include "foundation/api_geometry.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tag_manager.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/selection_manager.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// A pair {vertex or point, edge} whose first end can come away from the edge.
ResultType CheckDetachPair(const SLBUtils& utils, const Array<int>& pair) {
  // The order of the tests decides which code is answered: shape of the pair, existence, class,
  // then whether the end belongs to the edge. The size comes first because both elements are read
  // right after it, and classes are asked only of tags that IsEntity accepted.
  if (pair.GetSize() != 2) return ResultTypeIncompatibleInput;
  const Tag end = pair[0];
  const Tag edge = pair[1];
  if (!utils.IsEntity(end) || !utils.IsEntity(edge)) return ResultTypeBadInput;
  const EntityClass endClass = utils.GetEntityClass(end);
  if ((endClass != EntityClass::kVertex && endClass != EntityClass::kPoint) ||
      utils.GetEntityClass(edge) != EntityClass::kEdge) {
    return ResultTypeWrongEntityKind;
  }
  // A point is judged by the edge's curve alone and returns here, so the vertex tests below apply
  // to vertices only. A point paired with a straight edge answers ResultTypeIncompatibleInput.
  if (endClass == EntityClass::kPoint) {
    const EntityClass curve = utils.GetGeometryClassOfTopol(edge);
    return curve == EntityClass::kCircle || curve == EntityClass::kEllipse
               ? ResultTypeOk
               : ResultTypeIncompatibleInput;
  }
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(edge, vertices);
  // The edge needs two different ends. A vertex list that is empty, or that repeats one vertex as
  // in {7, 7}, is refused even when the given end is that vertex.
  if (vertices.size() != 2 || vertices[0] == vertices[1]) return ResultTypeWrongEntityKind;
  return end == vertices[0] || end == vertices[1] ? ResultTypeOk : ResultTypeIncompatibleInput;
}

// Looks at the entity's own class, so an edge passes whatever its curve. Whether the curve can
// take the requested change is decided later by SuitsGeometry.
bool IsChangeableWireframeEntity(const SLBUtils& utils, Tag entity) {
  switch (utils.GetEntityClass(entity)) {
    case EntityClass::kLine:
    case EntityClass::kCircle:
    case EntityClass::kEllipse:
    case EntityClass::kBCurve:
    case EntityClass::kPoint:
    case EntityClass::kConic:
    case EntityClass::kEdge:
    case EntityClass::kVertex:
      return true;
    default:
      return false;
  }
}

// A transform that leaves every point of the profile plane in it.
bool KeepsProfilePlane(const Xform& transform) {
  // The plane is z = 0 in the transform's coordinates. A move by (5, 3, 0) with a turn about z
  // passes, while a move by (5, 3, 1) lifts the profile off its plane and fails.
  return IsLinearZero(transform.translation.z) &&
         (transform.rotation * Dir::ZAxis()).IsEqual(Dir::ZAxis());
}

// Whether the change asks only what the entity's geometry can give.
bool SuitsGeometry(EntityClass geometry, const EntityChangeDataUnit& change) {
  // Each class needs at least one request that it can fulfil and none that it cannot, so a change
  // that asks for nothing is refused for every class. A circle with a new radius passes; with a
  // new radius and a new minor radius the whole change is refused.
  const bool transform = change.HasTransform();
  const bool radius = change.HasNewRadius();
  const bool minor = change.HasNewMinorRadius();
  const bool spline = change.HasNewSplineCurveData();
  const bool conic = change.HasNewConicData();
  // Expects the class of the underlying geometry. The topological classes edge and vertex have no
  // case here and would end in the default.
  switch (geometry) {
    case EntityClass::kLine:
    case EntityClass::kPoint:
      return transform && !radius && !minor && !conic && !spline;
    case EntityClass::kCircle:
      return (transform || radius) && !minor && !conic && !spline;
    case EntityClass::kEllipse:
      return (transform || radius || minor) && !conic && !spline;
    case EntityClass::kBCurve:
      return (transform || spline) && !radius && !minor && !conic;
    case EntityClass::kConic:
      return (transform || conic) && !radius && !minor && !spline;
    default:
      return false;
  }
}

bool Contains(const std::vector<Tag>& tags, Tag tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// A relation of a snap group: a profile relation of one to three references, whose first may move
// and whose others stay.
bool IsSnapRelation(Interaction& interaction, const Relation* relation,
                    const std::vector<Tag>& movable, const std::vector<Tag>& others) {
  if (!relation || !Interaction::IsProfileRelationType(relation->GetType())) return false;
  const std::vector<ReferenceBase*>& references = relation->GetReferences();
  // At least one reference must be there before references[0] is read. A list with a single
  // reference skips the loop and rests on the first one alone.
  if (references.empty() || references.size() > 3) return false;
  if (!Contains(movable, references[0]->GetEntityTag())) return false;
  for (std::size_t i = 1; i < references.size(); ++i) {
    const Tag entity = references[i]->GetEntityTag();
    if (Contains(others, entity) || !interaction.IsProfileEntity(entity)) return false;
  }
  return true;
}

}  // namespace

void Implementation::ValidateOperationDetachData(const Interface& interface,
                                                 const ZELMO::OperationDetachData& detach,
                                                 ResultType& result) {
  // With kKeep a success writes nothing, so the caller must have set the result before the call.
  // An empty list of pairs leaves that value as it was; otherwise the first refused pair supplies
  // the code and ends the loop.
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  for (const Array<int>& pair : detach.GetSelectionEdgeData()) {
    if (!frame.Take(CheckDetachPair(frame.Utils(), pair))) return;
  }
}

void Implementation::ValidateOperationPreviewConfigureInputData(
    const Interface& interface, const ZELMO::OperationPreviewConfigureInputData& input,
    ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const Array<int>& seeds = input.GetPreviewSeeds();
  // At most one seed is accepted. One seed is looked up by its tag; with none, the current
  // selection takes its place and must consist of exactly one reference.
  if (!frame.Check(seeds.GetSize() < 2, ResultTypeNotSupported)) return;
  const Reference* seed = nullptr;
  if (seeds.GetSize() == 1) {
    // Tag 0 is not looked up. It leaves the seed null, which the edge test below answers with
    // ResultTypeEntityNotFound.
    seed = seeds[0] == kNullTag ? nullptr : frame->GetTagManager()->FindReferenceFromTag(seeds[0]);
  } else {
    const auto& selected = frame->GetSelectionManager().GetSelectedReferences();
    // The size is tested before front(), which is undefined on an empty list.
    if (!frame.Check(selected.size() == 1, ResultTypeNotSupported)) return;
    seed = selected.front();
  }
  const Tag edge = seed ? seed->GetEntityTag() : kNullTag;
  // The seed is tested first, so a null one never leads to a class query on the null tag.
  if (!frame.Check(seed && frame.Utils().GetEntityClass(edge) == EntityClass::kEdge,
                   ResultTypeEntityNotFound)) {
    return;
  }
  // The entity is known to be an edge by now, so this asks for the curve it lies on. A B-curve
  // edge, for example, is refused as unsuitable.
  const EntityClass curve = frame.Utils().GetGeometricClass(edge);
  frame.Check(curve == EntityClass::kLine || curve == EntityClass::kCircle ||
                  curve == EntityClass::kEllipse,
              ResultTypeUnsuitableGeometry);
}

void Implementation::ValidateOperationSetProfileEdgesPoint(const Interface& interface,
                                                           const Array<int>& edges,
                                                           const ZELMO::Position& point,
                                                           int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result);
  // Besides refusing an empty call, this guarantees that edges[0] exists for the part comparison
  // below.
  if (!frame || !frame.Check(reserved == 0 && !edges.IsEmpty(), ResultTypeBadInput)) return;
  std::vector<Profile*> profiles;
  for (Tag edge : edges) {
    Profile* profile = nullptr;
    // IsProfileEntity also fills in the profile that owns the edge, and the code below uses that
    // pointer only after this test has held.
    if (!frame.Check(frame->IsProfileEntity(edge, &profile) && frame.Utils().IsEdge(edge),
                     ResultTypeBadInput)) {
      return;
    }
    // Keeps each profile once, in the order met. Edges from profiles A, B, A leave {A, B}, so the
    // plane test at the end runs twice instead of three times.
    if (std::find(profiles.begin(), profiles.end(), profile) == profiles.end()) {
      profiles.push_back(profile);
    }
  }
  // Edges may come from several profiles as long as they all answer the same part as the first
  // edge. With a single profile the parts are not compared.
  if (profiles.size() > 1) {
    const ZELMOPart part = ZELMOPart::EntityGetZELMOPart(&*frame, edges[0]);
    for (Tag edge : edges) {
      if (!frame.Check(ZELMOPart::EntityGetZELMOPart(&*frame, edge) == part, ResultTypeBadInput)) {
        return;
      }
    }
  }
  // One point serves all the edges, so it must lie in the plane of every profile collected. For
  // two profiles in crossing planes, only a point on their common line passes.
  for (const Profile* profile : profiles) {
    Vec position;
    Dir normal;
    Dir xDirection;
    profile->GetPlaneDefinition(position, normal, xDirection);
    if (!frame.Check(IsPointOnPlane(ToVec(point), position, normal), ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateOperationSetWireChanges(const Interface& interface,
                                                     const Array<int>& entities,
                                                     const Array<ZELMO::EntityChange>& changes,
                                                     ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // Entities and changes are matched by index, so equal counts are what lets the conversion loop
  // read changes[i]. The || stops at the first failure, so the solver test cannot overwrite its
  // code.
  if (!frame.Check(!changes.IsEmpty() && entities.GetSize() == changes.GetSize(),
                   ResultTypeIncompatibleInput) ||
      !frame.Check(frame->GetProfileSolverType() == ProfileSolverType2D, ResultTypeNotSupported)) {
    return;
  }
  // The set drops repeats: {4, 9, 4} leaves 2 tags against 3 given and is refused. One entity
  // therefore never receives two changes in a call.
  const std::set<Tag> distinct(entities.begin(), entities.end());
  if (!frame.Check(static_cast<int>(distinct.size()) == entities.GetSize(),
                   ResultTypeDuplicateEntity)) {
    return;
  }
  const SLBUtils& utils = frame.Utils();
  for (Tag entity : entities) {
    if (!frame.Check(frame->IsProfileEntity(entity) && IsChangeableWireframeEntity(utils, entity),
                     ResultTypeWrongEntityClass)) {
      return;
    }
  }
  // All changes are converted before any is judged, and each rule then has its own pass. A
  // transform that leaves the plane in the last change is thus reported ahead of a geometry
  // mismatch in the first.
  std::vector<EntityChangeDataUnit> units;
  for (int i = 0; i < entities.GetSize(); ++i) {
    units.emplace_back(entities[i]);
    ConvertEntityChange(changes[i], units.back());
  }
  for (const EntityChangeDataUnit& unit : units) {
    // A change without a transform passes, and GetTransform is read only when there is one.
    if (!frame.Check(!unit.HasTransform() || KeepsProfilePlane(unit.GetTransform()),
                     ResultTypeTransformLeavesProfilePlane)) {
      return;
    }
  }
  for (const EntityChangeDataUnit& unit : units) {
    if (!frame.Check(SuitsGeometry(utils.GetGeometricClass(unit.GetEntity()), unit),
                     ResultTypeChangeDoesNotSuitGeometry)) {
      return;
    }
  }
}

void Implementation::ValidateSnapGroups(const Interface& interface, const Array<Array<int>>& groups,
                                        int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(reserved == 0 && !groups.IsEmpty(), ResultTypeBadInput)) return;
  std::vector<Tag> movable;
  std::vector<Tag> others;
  // Any failure to get the lists is answered as ResultTypeModelNotUpdated. That is why Check is
  // used here and not Take, which would pass on the original code.
  if (!frame.Check(frame->OperationGetUpdateEntityLists(movable, others) == ResultTypeOk,
                   ResultTypeModelNotUpdated)) {
    return;
  }
  for (const Array<int>& group : groups) {
    // A group must be exactly one nonzero relation tag. Sizes such as 0 or 2 leave the relation
    // null, which IsSnapRelation refuses; the size test also has to come before group[0] is read.
    const Relation* relation = group.GetSize() == 1 && group[0] != kNullTag
                                   ? frame->GetTagManager()->FindRelationFromTag(group[0])
                                   : nullptr;
    if (!frame.Check(IsSnapRelation(*frame, relation, movable, others), ResultTypeBadInput)) {
      return;
    }
  }
}

}  // namespace ZELMOUNIT017
