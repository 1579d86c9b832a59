// What a relation stands for beyond its type: a tie between classes, a mirror, a point on an
// edge...

#include <algorithm>
#include <optional>
#include <span>

#include "finding/geometric_finder.h"
#include "finding/relationship_finder.h"
#include "foundation/curve_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/zelmo_part.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/relation_links.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Both lines of a mirror frame come first in its reference list, and what the frame mirrors
// follows. IsRigidRelationForGeometricMirror tests references 0 and 1 as the lines, and SidesOf
// skips this many pairs, so the order of the references matters to both.
constexpr int kFrameLineCount = 2;
constexpr int kThird = 2;  // The index of a symmetry's plane, and of a mid-point.

using Pairs = std::vector<RefDefPair>;

// The references that are related, without the plane that they are related about.
std::span<ReferenceBase* const> MembersOf(const Relation& relation) {
  // The result is a view, so it must not outlive the reference list it was taken from. The plane
  // is expected in last place: a symmetry with references A, B, plane yields A, B.
  const std::span references(relation.GetReferences());
  const bool hasPlane =
      relation.GetType() == RelationTypeSymmetric || relation.GetType() == RelationTypeCoPlaxis;
  // Without the empty test, size() - 1 would wrap around to a huge unsigned count and first()
  // would be undefined.
  return hasPlane && !references.empty() ? references.first(references.size() - 1) : references;
}

bool HasTwoEntities(const Relation& relation) {
  // The count is tested first so that indexes 0 and 1 exist when they are read. More than two
  // references are accepted here, so a caller that needs an exact number checks it itself.
  return relation.GetNumReferences() >= 2 && !relation.GetReference(0)->IsLoopReference() &&
         !relation.GetReference(1)->IsLoopReference();
}

// Of the first two references, the one that is not given.
ReferenceBase* OtherOf(const Relation& relation, const ReferenceBase* reference) {
  // Anything that is not reference 0 yields reference 0, even a reference that stands third or is
  // not in the relation at all.
  return relation.GetReference(relation.GetReference(0) == reference ? 1 : 0);
}

EquivalenceClass* ClassHeadedBy(const ReferenceBase* reference) {
  // The return value of the query is ignored, so null is what says that the reference heads no
  // class. That lets the function serve as a projection in the range algorithms below.
  EquivalenceClass* headed = nullptr;
  reference->IsEquivalenceClassHeadReference(&headed);
  return headed;
}

bool IsIdentical(const EquivalenceClass* equivalenceClass) {
  // Null is accepted and counts as not identical, so the result of ClassHeadedBy can be passed
  // straight in.
  return equivalenceClass && equivalenceClass->GetType() == EquivalenceClassTypeIdentical;
}

Pairs AllMembersOf(const EquivalenceClass& equivalenceClass) {
  Pairs members;
  equivalenceClass.GetAllReferences(members, /*includeHeadReferences=*/false);
  return members;
}

Pairs IdenticalMembersOf(const EquivalenceClass& equivalenceClass) {
  Pairs members;
  // Called only for classes that IsIdentical has already accepted; other classes go through
  // AllMembersOf.
  equivalenceClass.GetMembersIncludingRedundantForIdenticalECOnly(members);
  return members;
}

std::vector<Relation*> RelationsOn(const ReferenceBase& reference, RelationType type) {
  std::vector<Relation*> relations;
  reference.GetRelationsOfType(type, relations);
  return relations;
}

std::vector<Relation*> AppliedRelationsOn(const ReferenceBase& reference, RelationType type) {
  std::vector<Relation*> relations = RelationsOn(reference, type);
  std::erase_if(relations, std::mem_fn(&Relation::IsRelaxed));
  return relations;
}

// ---- Mirrors

bool IsFreeStandingLine(const ReferenceBase& reference) {
  return !reference.GetInstance() &&
         SLBUtils().IsEntityOfClass(reference.GetEntityTag(), EntityClass::kLine);
}

Dir DirectionOf(const ReferenceBase& line) {
  Dir direction;
  // The direction is filled in through the pointer. The mirror test calls this only after
  // IsFreeStandingLine has accepted both references.
  SLBUtils().GetGeometryData(line.GetEntityTag(), {.direction = &direction});
  return direction;
}

// The mirror frames of which this is one of the two lines.
std::vector<Relation*> FramesOf(const ReferenceBase& line) {
  std::vector<Relation*> frames = RelationsOn(line, RelationTypeRigid);
  // A line can also sit in a rigid relation as one of the mirrored things, at index 2 or later;
  // such a relation is not a frame of that line and is dropped before the costlier geometric test.
  std::erase_if(frames, [&](const Relation* frame) {
    return (frame->GetReference(0) != &line && frame->GetReference(1) != &line) ||
           !frame->IsRigidRelationForGeometricMirror();
  });
  return frames;
}

// What each of the relation's two sides consists of.
std::pair<Pairs, Pairs> SidesOf(const Relation& relation) {
  // The three cases are tried in order: classes, then mirror frames, then the two plain entities.
  // The size must be checked as well, because the class test passes for any number of heads. The
  // last case reads references 0 and 1 unchecked, so callers must have established that both
  // exist.
  if (std::vector<EquivalenceClass*> classes;
      relation.IsBetweenEquivalenceClasses(&classes) && classes.size() == 2) {
    // Each side chooses its own member list, so an identical class may face one of another type.
    const auto membersOf = [](const EquivalenceClass* side) {
      return IsIdentical(side) ? IdenticalMembersOf(*side) : AllMembersOf(*side);
    };
    return {membersOf(classes[0]), membersOf(classes[1])};
  }
  if (std::vector<Relation*> frames; relation.IsSymmetricRelationBetweenRigidRelations(&frames)) {
    // With frame references L1, L2, P, Q the side becomes P, Q. This relies on the pairs coming in
    // the order of the references, the two lines first.
    const auto mirroredBy = [](const Relation* frame) {
      Pairs pairs;
      Reference::GetRefDefPairs(frame->GetReferences(), pairs);
      return Pairs(pairs.begin() + kFrameLineCount, pairs.end());
    };
    return {mirroredBy(frames[0]), mirroredBy(frames[1])};
  }
  return {{relation.GetReference(0)->GetRefDefPair()}, {relation.GetReference(1)->GetRefDefPair()}};
}

// ---- Tangency at an edge

// Between faces, or between edges; nothing for any other pair.
std::optional<bool> AreNeighbours(const SLBUtils& utils, Tag a, Tag b) {
  // The empty result differs from false: FindMeetingPairs takes true or false as final and goes on
  // to look at equivalence classes only when there is no answer, as for a face and an edge.
  if (utils.IsFace(a) && utils.IsFace(b)) return utils.FacesShareEdgeSameBody(a, b);
  if (utils.IsEdge(a) && utils.IsEdge(b)) return utils.EdgesGetCommonVertex(a, b) != kNullTag;
  return std::nullopt;
}

// Members of classes may also meet without sharing any topology.
bool DoMembersMeet(Interaction& interaction, Tag a, Tag b) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  if (utils.IsFace(a) && utils.IsFace(b)) {
    return utils.FacesShareEdgeSameBody(a, b) ||
           interaction.AreFacesNotchBlendAndConstructionUnder(a, b);
  }
  std::vector<Tag> vertices;
  // Stricter than AreNeighbours in one respect: both edges must be profile edges before their
  // vertices are compared. It is wider in another, since a vertex lying on the other edge is
  // enough.
  return interaction.EntityIsProfileEdge(a) && interaction.EntityIsProfileEdge(b) &&
         (utils.EdgesGetCommonVertex(a, b) != kNullTag ||
          utils.EdgeGetVerticesOnEdge(a, b, vertices) > 0);
}

std::vector<Relation::ReferencePair> FindMeetingPairs(Interaction& interaction, Reference* first,
                                                      Reference* second, bool firstOnly) {
  const Tag a = first->GetEntityTag();
  const Tag b = second->GetEntityTag();
  std::vector<Relation::ReferencePair> pairs;
  // Two faces or two edges are settled here, with the given references themselves as the only
  // possible pair. Callers can therefore recognise a direct contact by the first of the pair being
  // the reference they passed in.
  if (const std::optional<bool> neighbours = AreNeighbours(interaction.GetSLBUtils(), a, b)) {
    if (*neighbours) pairs.emplace_back(first, second);
    return pairs;
  }

  const EquivalenceClass* firstClass = ClassHeadedBy(first);
  const EquivalenceClass* secondClass = ClassHeadedBy(second);
  // Both sides have to head identical classes and belong to equal parts. The class tests come
  // first and also rule out null, which the member loops below depend on.
  if (!IsIdentical(firstClass) || !IsIdentical(secondClass) ||
      ZELMOPart(&interaction, a) != ZELMOPart(&interaction, b)) {
    return pairs;
  }
  const std::vector<Reference*> secondMembers = secondClass->GetMemberReferences();
  for (Reference* one : firstClass->GetMemberReferences()) {
    for (Reference* other : secondMembers) {
      // Every combination is tried, so classes of 3 and 4 members can give up to 12 pairs, and one
      // member may appear in several of them. With firstOnly the search ends at the first hit.
      if (!DoMembersMeet(interaction, one->GetEntityTag(), other->GetEntityTag())) continue;
      pairs.emplace_back(one, other);
      if (firstOnly) return pairs;
    }
  }
  return pairs;
}

// ---- Points

bool IsPointOnEdge(const SLBUtils& utils, const ReferenceBase* point, Tag edge) {
  // The class is checked before the position is read. The test itself is one of location, so the
  // point need not share any topology with the edge.
  if (!point || !utils.IsEntityOfClass(point->GetEntityTag(), EntityClass::kPoint)) return false;
  Vec position;
  utils.GetGeometryData(point->GetEntityTag(), {.position = &position});
  return utils.EdgeContainsVector(edge, position);
}

// Nothing when the point is none of the curve's defining points.
std::optional<bool> IsEndOfCurve(const ReferenceBase& curve, const Reference* point) {
  const BcurveData data(curve.GetEntityTag());
  const auto isEnd = [](int index, const std::vector<Vec>& points) {
    // With 5 points, indexes 0 and 4 are ends and 2 is not. std::ssize keeps the subtraction
    // signed, so an empty list gives -1 instead of a wrapped value.
    return index == 0 || index == std::ssize(points) - 1;
  };
  // Control points are searched before interpolation points, and each index is measured against
  // its own list: curve vertices here, fitted points below.
  for (const ControlPoint* control : curve.GetUsers<ControlPoint>()) {
    if (control->GetPointReference() == point) return isEnd(control->GetUIndex(), data.vertices);
  }
  if (!data.HasExtraData()) return std::nullopt;
  for (const InterpolationPoint* fitted : curve.GetUsers<InterpolationPoint>()) {
    if (fitted->GetPointReference() != point) continue;
    return isEnd(fitted->GetIndex(), data.interpolation.points);
  }
  return std::nullopt;
}

}  // namespace

// ---- Equivalence classes

bool Relation::IsBetweenEquivalenceClasses(std::vector<EquivalenceClass*>* classes) const {
  // The list is handed out even when the answer is false, with null in place of each reference
  // that heads no class, so it is usable only after true. A relation without members also gives
  // true, with an empty list, which is why callers test for a size of 2.
  std::vector<EquivalenceClass*> headed;
  std::ranges::transform(MembersOf(*this), std::back_inserter(headed), ClassHeadedBy);
  if (classes) *classes = headed;
  return std::ranges::count(headed, nullptr) == 0;
}

bool Relation::IsConnectedToEmptyEquivalenceClass() const {
  const auto isEmpty = [](const EquivalenceClass* headed) {
    return headed && headed->GetMemberCount() == 0;
  };
  // All references are examined here, a symmetry's plane included, and a single empty class is
  // enough. A reference that heads no class does not count as empty.
  return std::ranges::any_of(fields_.references, isEmpty, ClassHeadedBy);
}

bool Relation::IsConnectedToIdenticalClass() const {
  return std::ranges::any_of(fields_.references, IsIdentical, ClassHeadedBy);
}

// ---- Mirrors

bool Relation::IsRigidRelationForGeometricMirror(std::vector<Relation*>* symmetries) const {
  // There must be something besides the two lines: 2 references fail, 3 can pass.
  if (fields_.type != RelationTypeRigid || GetNumReferences() <= kFrameLineCount) return false;

  std::vector<Relation*> found;
  // Each line must be free-standing, must not have the centre subtype, and must carry at least one
  // symmetry. One failing line rejects the whole relation.
  for (const ReferenceBase* line : {GetReference(0), GetReference(1)}) {
    if (!line || !IsFreeStandingLine(*line) || GetRelationSubtype(line) == RelationSubtypeCentre) {
      return false;
    }
    const std::vector<Relation*> onLine = RelationsOn(*line, RelationTypeSymmetric);
    if (onLine.empty()) return false;
    for (Relation* symmetry : onLine) {
      // A symmetry that relates both lines to each other is met on each of them, but is listed
      // once.
      if (std::ranges::count(found, symmetry) == 0) found.push_back(symmetry);
    }
  }
  // The geometry is read last, when both references are known to be lines. The output is written
  // only on success, so a caller's list stays unchanged after false.
  if (!DirectionOf(*GetReference(0)).IsPerpendicular(DirectionOf(*GetReference(1)))) return false;
  if (symmetries) *symmetries = std::move(found);
  return true;
}

bool Relation::IsSymmetricRelationBetweenRigidRelations(std::vector<Relation*>* frames) const {
  if (fields_.type != RelationTypeSymmetric || GetNumReferences() != 3) return false;
  const std::vector<Relation*> first = FramesOf(*GetReference(0));
  const std::vector<Relation*> second = FramesOf(*GetReference(1));
  if (first.empty() || second.empty()) return false;
  // Exactly two entries are produced, which SidesOf indexes without checking. If both lines list
  // the frames F1, F2 in that order, taking the front of one and the back of the other gives F1
  // and F2; a line with a single frame gives that frame either way.
  if (frames) *frames = {first.front(), second.back()};
  return true;
}

// ---- Profiles, wrap cuts and help points

bool Relation::ContainsProfileEntities() const {
  const Interaction& interaction = *GetInteraction();
  if (interaction.GetProfiles().empty()) return false;

  const auto isInProfile = [&](const RefDefPair& pair) {
    return interaction.IsProfileEntity(pair.entity);
  };
  for (const ReferenceBase* reference : MembersOf(*this)) {
    // A loop reference counts as profile content by itself and is never looked up as an entity.
    if (reference->IsLoopReference() || isInProfile(reference->GetRefDefPair())) return true;
  }
  if (std::vector<EquivalenceClass*> classes;
      IsBetweenEquivalenceClasses(&classes) && classes.size() == 2) {
    return std::ranges::any_of(AllMembersOf(*classes[0]), isInProfile) ||
           std::ranges::any_of(AllMembersOf(*classes[1]), isInProfile);
  }
  std::vector<Relation*> frames;
  // The recursion goes one level deep: frames are rigid relations, and the symmetric test that
  // leads here is false for them.
  return IsSymmetricRelationBetweenRigidRelations(&frames) &&
         std::ranges::any_of(frames, &Relation::ContainsProfileEntities);
}

bool Relation::IsWrapCutRelation(WrapCut** wrapCut) const {
  // The range test depends on the order of the enumerators. A type inserted between parallel and
  // concentric would be let through as well.
  if (fields_.type < RelationTypeParallel || fields_.type > RelationTypeConcentric ||
      GetInteraction()->GetWrapCuts().empty()) {
    return false;
  }
  std::vector<Reference*> references;
  for (ReferenceBase* reference : fields_.references) {
    // The downcast is unchecked and rests on IsFEVGReference; other references are left out, and
    // the common wrap cut is sought among the rest.
    if (reference->IsFEVGReference()) references.push_back(static_cast<Reference*>(reference));
  }
  return WrapCut::FindCommonWrapCut(references, wrapCut);
}

bool Relation::IsHelpPointAtBcurveEnd() const {
  for (const ReferenceBase* curve : fields_.references) {
    const HelpData* help = FindEntry(fields_.helpData, curve);
    if (!help || !help->GetPointReference() ||
        SLBUtils().GetGeometricClass(curve->GetEntityTag()) != EntityClass::kBCurve) {
      continue;
    }
    // The first curve that knows the help point decides, even when the answer is false. Only when
    // the point is none of the curve's defining points does the search move on to the next
    // reference.
    if (const auto isEnd = IsEndOfCurve(*curve, help->GetPointReference())) return *isEnd;
  }
  return false;
}

// ---- Matching members

bool Relation::IsLiesOnEdgeRelation(std::vector<RefDefPair>& points,
                                    std::vector<RefDefPair>& edges) const {
  // Cleared before any test, so an early false never leaves pairs from a previous call behind.
  points.clear();
  edges.clear();
  if (fields_.type != RelationTypeCoincident || !HasTwoEntities(*this)) return false;

  const Interaction& interaction = *GetInteraction();
  const SLBUtils& utils = interaction.GetSLBUtils();
  // Entities outside profiles and sketches are reported as kNone, which makes the class checks
  // below reject them without a separate test.
  const auto classOf = [&](const ReferenceBase* reference) {
    const Tag entity = reference->GetEntityTag();
    return interaction.IsProfileOrSketchEntity(entity) ? utils.GetGeometricClass(entity)
                                                       : EntityClass::kNone;
  };
  const ReferenceBase* point = GetReference(0);
  const ReferenceBase* curve = GetReference(1);
  // The references may come in either order. Line and point are swapped into place; line and line
  // are swapped too, and then fail the repeated point test.
  if (classOf(point) != EntityClass::kPoint) std::swap(point, curve);
  const EntityClass curveClass = classOf(curve);
  if (classOf(point) != EntityClass::kPoint ||
      (curveClass != EntityClass::kLine && curveClass != EntityClass::kCircle &&
       curveClass != EntityClass::kBCurve)) {
    return false;
  }

  const EquivalenceClass* pointHeads = ClassHeadedBy(point);
  const EquivalenceClass* curveHeads = ClassHeadedBy(curve);
  // Either both references head identical classes or neither heads any class. A class against a
  // single entity is refused, so below here one null pointer implies the other.
  if ((pointHeads || curveHeads) && !(IsIdentical(pointHeads) && IsIdentical(curveHeads))) {
    return false;
  }
  const Pairs allPoints =
      pointHeads ? IdenticalMembersOf(*pointHeads) : Pairs{point->GetRefDefPair()};
  Pairs allEdges = curveHeads ? IdenticalMembersOf(*curveHeads) : Pairs{curve->GetRefDefPair()};
  // This applies to a single curve too: one that is not an edge leaves the list empty, and the
  // answer becomes false.
  std::erase_if(allEdges, [&](const RefDefPair& pair) { return !utils.IsEdge(pair.entity); });

  GeometricFinder* finder = interaction.GetRelationshipFinder().GetGeometricFinder();
  return finder && !allPoints.empty() && !allEdges.empty() &&
         finder->FindPairsThatSatisfyRelation(GeometricFindRelationshipTypeLiesOnEdge, allPoints,
                                              allEdges, points, edges) > 0;
}

bool Relation::GetPairsThatSatisfyRelation(int& count, std::vector<RefDefPair>& first,
                                           std::vector<RefDefPair>& second) const {
  count = 0;
  first.clear();
  second.clear();
  const bool isSymmetric = fields_.type == RelationTypeSymmetric;
  const bool isOffset = fields_.type == RelationTypeOffset;
  // A symmetry needs its two sides and the plane, 3 references in all; offset and tangent need
  // exactly 2. SidesOf and the plane lookup below rely on these counts.
  if (!(isSymmetric || isOffset || fields_.type == RelationTypeTangent) || !HasTwoEntities(*this) ||
      GetNumReferences() != (isSymmetric ? 3 : 2)) {
    return false;
  }
  GeometricFinder* finder = GetInteraction()->GetRelationshipFinder().GetGeometricFinder();
  if (!finder) return false;

  const GeometricFindRelationshipType type = isSymmetric ? GeometricFindRelationshipTypeSymmetric
                                             : isOffset
                                                 ? GeometricFindRelationshipTypeOffset
                                                 : GeometricFindRelationshipTypeTangentAtEdge;
  // Offset and tangent have no plane and pass a default pair in its place.
  const RefDefPair plane = isSymmetric ? GetReference(kThird)->GetRefDefPair() : RefDefPair();
  const auto [firstSide, secondSide] = SidesOf(*this);
  count = finder->FindPairsThatSatisfyRelation(type, firstSide, secondSide, first, second, plane,
                                               fields_.value);
  // This says that the two lists can be read in parallel, not that anything was found: two empty
  // lists also give true, so the count has to be looked at separately.
  return first.size() == second.size();
}

bool Relation::IsTangentAtEdgeRelation(std::vector<Reference*>* first,
                                       std::vector<Reference*>* second, bool firstOnly,
                                       std::map<RefDefPair, RefDefPair>* members) const {
  if (first) first->clear();
  if (second) second->clear();
  auto* firstSide = dynamic_cast<Reference*>(GetReference(0));
  auto* secondSide = dynamic_cast<Reference*>(GetReference(1));
  if (fields_.type != RelationTypeTangent || GetNumReferences() != 2 || !firstSide || !secondSide) {
    return false;
  }

  // When no list is wanted, one pair settles the answer and the search stops early. A caller that
  // passes only the map therefore gets the first pair as well.
  const std::vector<ReferencePair> pairs =
      FindMeetingPairs(*GetInteraction(), firstSide, secondSide, firstOnly || (!first && !second));
  for (const auto& [one, other] : pairs) {
    if (first) first->push_back(one);
    if (second) second->push_back(other);
    // If the sides touch directly, there is no member to record. For classes the map goes from
    // each head to its member; the keys are the same for every pair, so the last pair found
    // remains.
    if (!members || one == firstSide) continue;
    (*members)[firstSide->GetRefDefPair()] = one->GetRefDefPair();
    (*members)[secondSide->GetRefDefPair()] = other->GetRefDefPair();
  }
  return !pairs.empty();
}

bool Relation::IsTangentAtEdgeRelation(
    std::vector<std::pair<ReferenceBase*, GeometrySubtype>>& pair) const {
  std::vector<Reference*> first;
  std::vector<Reference*> second;
  // True guarantees at least one pair, which the front() calls below need. On false the output is
  // left as it was.
  if (!IsTangentAtEdgeRelation(&first, &second, /*firstOnly=*/true)) return false;
  const auto subtypeAt = [this](int index) {
    // The subtype comes from the relation's own references, so a class member is paired with the
    // subtype held for its head.
    return static_cast<GeometrySubtype>(GetRelationSubtype(GetReference(index)));
  };
  pair = {{first.front(), subtypeAt(0)}, {second.front(), subtypeAt(1)}};
  return true;
}

// ---- Mid-points. A point halves an edge when it lies on it, midway between two of its points.

int Relation::FindMidPointRelationsOnEdge(Interaction* interaction, Tag edge,
                                          std::vector<Relation*>& relations) {
  relations.clear();
  const Reference* edgeReference = interaction->FindInReferenceMap(edge);
  if (!edgeReference) return 0;

  const auto isOfEdge = [&](const ReferenceBase* end) {
    return IsVertexOrVirtualPointOfEdge(interaction, end->GetEntityTag(), edge);
  };
  // The search goes from the edge over its unrelaxed coincidences to points, and from each point
  // to its unrelaxed mid-point relations.
  for (const Relation* coincidence : AppliedRelationsOn(*edgeReference, RelationTypeCoincident)) {
    const ReferenceBase* point = OtherOf(*coincidence, edgeReference);
    // The boundary subtype alone is not enough; the point's position must also be on the edge.
    // IsPointOnEdge turns down a null point too, which the dereference of point below depends on.
    if (coincidence->GetRelationSubtype(edgeReference) != RelationSubtypeBoundary ||
        !IsPointOnEdge(interaction->GetSLBUtils(), point, edge)) {
      continue;
    }
    for (Relation* midPoint : AppliedRelationsOn(*point, RelationTypeMidPoint)) {
      // The point must be the halving one, at index 2, and both ends must belong to this edge. A
      // point on the edge that is midway between points of another edge is passed over.
      if (midPoint->GetReference(kThird) == point && isOfEdge(midPoint->GetReference(0)) &&
          isOfEdge(midPoint->GetReference(1))) {
        relations.push_back(midPoint);
      }
    }
  }
  return static_cast<int>(relations.size());
}

int Relation::FindEdgesWithMidPoint(Interaction* interaction, Tag point, std::vector<Tag>& edges) {
  const Reference* pointReference = interaction->FindInReferenceMap(point);
  // Unlike the relations above, edges is appended to and not cleared. The result counts earlier
  // entries too: 3 on entry and 1 found gives 4.
  if (!pointReference) return static_cast<int>(edges.size());

  for (const Relation* coincidence : AppliedRelationsOn(*pointReference, RelationTypeCoincident)) {
    const ReferenceBase* other = OtherOf(*coincidence, pointReference);
    if (!other || coincidence->GetRelationSubtype(other) != RelationSubtypeBoundary ||
        !interaction->GetSLBUtils().IsEdge(other->GetEntityTag())) {
      continue;
    }
    std::vector<Relation*> midPoints;
    FindMidPointRelationsOnEdge(interaction, other->GetEntityTag(), midPoints);
    // The relations found on the edge may belong to other points lying on it, so each is compared
    // with the point that was asked for.
    const bool halves = std::ranges::any_of(midPoints, [&](const Relation* midPoint) {
      return midPoint->GetReference(kThird)->GetEntityTag() == point;
    });
    if (halves) edges.push_back(other->GetEntityTag());
  }
  return static_cast<int>(edges.size());
}

bool Relation::IsVertexOrVirtualPointOfEdge(Interaction* interaction, Tag entity, Tag edge) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  // A real vertex is decided by topology alone. Any other entity must be a point that one of the
  // edge's virtual vertices names as its virtual point, and an edge without a reference has none
  // to offer.
  if (utils.IsVertex(entity)) return utils.EdgeHasVertex(entity, edge);

  const Reference* edgeReference = interaction->FindInReferenceMap(edge);
  return edgeReference && utils.IsEntityOfClass(entity, EntityClass::kPoint) &&
         std::ranges::count(edgeReference->GetUsers<VirtualVertex>(), entity,
                            &VirtualVertex::GetVirtualPointEntityTag) > 0;
}

}  // namespace ZELMOUNIT017
