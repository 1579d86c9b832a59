// Relations between the head references of equivalence classes.
//
// The general path bonds the heads, and each class ties its members to its head. A member whose
// membership in its class was relaxed is no longer tied, so it gets a bond of its own to the other
// side of the relation. A symmetry also needs its satisfying member pairs, and the extra pairs
// that configure found beside it, bonded about the plane.

#include <set>

#include "foundation/assertion.h"
#include "foundation/ordering.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/member_analyser.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/geometry.h"
#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {
namespace {

// The part of a member's geometry that a class of this type binds.
GeometrySubtype MemberSubtypeOfClassType(EquivalenceClassType type) {
  // The whole-geometry default tells CollectRelaxedMemberGeometries to bond the member's geometry
  // as it is, without making an axis or centre from it.
  switch (type) {
    case EquivalenceClassTypeSameAxis:
    case EquivalenceClassTypeSameDirection:
      return GeometrySubtype::kAxis;
    case EquivalenceClassTypeSameCentre:
      return GeometrySubtype::kCentre;
    default:
      return GeometrySubtype::kWhole;
  }
}

// The parent can be a class or the relation itself; the two memberships are relaxed independently,
// and the code below asks about both.
bool IsRelaxed(const Object* member, const Object* parent) {
  return FoundDataMember::IsMembershipRelaxed(member, parent);
}

}  // namespace

// True also means that there was nothing to add, as for relation types not handled here. The
// asymmetric types bond relaxed members to the opposite head, while a symmetry continues below the
// switch.
bool SolverRelation::AddEquivalenceClassBonds(const std::vector<ReferencePair>& pairs) {
  std::vector<EquivalenceClass*> found;
  relation_->IsBetweenEquivalenceClasses(&found);
  ClassPair classes{found.size() > 0 ? found[0] : nullptr, found.size() > 1 ? found[1] : nullptr};
  // Needs exactly two entries with at least one class among them. A class beside a null qualifies,
  // since relaxed members of that one class still need bonds to the other reference; a list with
  // one entry does not.
  const bool betweenTwo = found.size() == 2 && (classes[0] || classes[1]);

  switch (relation_->GetType()) {
    case RelationTypePerpendicular:
    case RelationTypeCoincident:
    case RelationTypeTangent:
    case RelationTypeOffset: {
      if (!betweenTwo) return true;
      // The sides grow with each walk, and every walk bonds all that they hold.
      Sides sides;
      bool answer = true;
      for (int index = 0; index < 2; ++index) {
        // CollectRelaxedMemberGeometries dereferences the class it walks, so a null side must be
        // skipped here.
        if (!classes[index]) continue;
        CollectRelaxedMemberGeometries(classes, sides, index);
        answer = AddRelaxedMemberBonds(pairs, sides);
      }
      return answer;
    }
    case RelationTypeSymmetric:
      break;
    default:
      return true;
  }

  bool answer = true;
  // Member pairs are only worked out when both classes are Identical. For other classes the
  // symmetry goes straight on to the extra pairs below.
  if (classes[0] && classes[1] && classes[0]->GetType() == EquivalenceClassTypeIdentical &&
      classes[1]->GetType() == EquivalenceClassTypeIdentical) {
    int count = 0;
    std::vector<RefDefPair> first;
    std::vector<RefDefPair> second;
    const bool satisfied = relation_->GetPairsThatSatisfyRelation(count, first, second);
    ZELMO_ASSERT(satisfied);
    // The second step runs only if the first succeeded, and a failure of either keeps the loop
    // below from adding anything.
    answer = AddSymmetricPairBonds(classes, first, second) && AddMappedRelationMemberBonds(classes);
  }

  // The pairs that configure found beside the relation: an entity that is its own partner lies
  // in the plane.
  if (pairs.size() < 3) return answer;
  for (const auto& [one, other] : symmetricPairs_) {
    if (!answer) break;
    solver_->AddToBodyStarMap(one, ReferenceBehaviourModelling, GeometrySubtype::kWhole);
    solver_->AddToBodyStarMap(other, ReferenceBehaviourModelling, GeometrySubtype::kWhole);
    GeometryBase* oneGeometry = solver_->FindGeometry(one);
    GeometryBase* otherGeometry = solver_->FindGeometry(other);
    GeometryBase* plane = GetOrMakeReferenceGeometry(solver_, pairs[2]);
    // The geometries are compared, not the ref-def pairs, so two different pairs that resolve to
    // one node also become a coincidence with the plane. A symmetric bond is made only between two
    // distinct nodes.
    answer = oneGeometry == otherGeometry
                 ? AddBonds({oneGeometry, plane}, DimSysDTypeCoincident, 0.0)
                 : AddBonds({oneGeometry, otherGeometry, plane}, DimSysDTypeSymmetric, 0.0);
  }
  return answer;
}

void SolverRelation::CollectRelaxedMemberGeometries(const ClassPair& classes, Sides& sides,
                                                    int index) const {
  // The walked class must not be null. The other one may be, and then each geometry found stays on
  // the side of the walked class.
  EquivalenceClass* walked = classes[index];
  EquivalenceClass* other = classes[1 - index];
  const GeometrySubtype subtype = MemberSubtypeOfClassType(walked->GetType());
  const NonPersistentObjectManager& preFind =
      solver_->GetInteraction()->GetNonPersistentObjectManager();

  std::vector<Object*> members;
  walked->GetAllMembers(members);
  for (Object* member : members) {
    if (!IsRelaxed(member, walked) || IsRelaxed(member, relation_)) continue;
    // No class ties a relaxed member any more, so it enters the solver with its body here.
    if (auto* reference = dynamic_cast<ReferenceBase*>(member)) {
      solver_->AddToBodyStarMap(reference, GeometrySubtype::kWhole);
    }
    GeometryBase* geometry =
        solver_->GetOrMakeEquivalenceClassMemberGeometry(walked->GetType(), member);
    // A member for which no geometry can be made is left out without failing the walk.
    if (!geometry) continue;
    geometry->AddToGaltor();
    if (subtype != GeometrySubtype::kWhole) {
      std::vector<GeometryBase*> made;
      // If no axis or centre can be constructed, the member's whole geometry stays in use, so the
      // member still reaches a side.
      if (solver_->MakeConstructionGeometryBasedonGeometrySubtype(geometry, subtype, made) &&
          !made.empty()) {
        geometry = made.front();
      }
    }
    int side = index;
    if (other) {
      // Finds the member's counterpart from before the find. While class 0 is walked, a member
      // whose counterpart belongs to class 1 goes to side 1 and is later bonded to the first
      // reference instead of the second.
      const TaggedEntity* mapped = preFind.FindMappedObject(member);
      const auto* mappedObject = dynamic_cast<const Object*>(mapped);
      if (mappedObject &&
          EquivalenceClassMemberAnalyser::IsExistingMembership(other, mappedObject, false)) {
        side = 1 - index;
      }
    }
    // Appends without clearing, so what an earlier walk put on either side is kept.
    sides[side].push_back(geometry);
  }
}

bool SolverRelation::AddRelaxedMemberBonds(const std::vector<ReferencePair>& pairs,
                                           const Sides& sides) {
  if (pairs.size() < 2) return true;
  GeometryBase* first = GetOrMakeReferenceGeometry(solver_, pairs[0]);
  GeometryBase* second = GetOrMakeReferenceGeometry(solver_, pairs[1]);
  const auto bond = [this](std::vector<GeometryBase*> geometries) {
    DimSysDType type = static_cast<DimSysDType>(23);
    // When the relation type has no dimension type for these geometries, the member simply gets no
    // bond, and this does not count as a failure.
    if (!Solver::GetDimSysDTypeForRelationType(relation_->GetType(), type, geometries)) {
      return true;
    }
    return AddBonds(geometries, type, relation_->GetValue());
  };
  bool answer = true;
  for (GeometryBase* member : sides[0]) {
    if (!answer) return false;
    // The member takes the place of the head it stands in for: first here, second in the loop
    // below. This keeps the geometries in the relation's own reference order.
    answer = bond({member, second});
  }
  for (GeometryBase* member : sides[1]) {
    if (!answer) return false;
    answer = bond({first, member});
  }
  return answer;
}

bool SolverRelation::AddSymmetricPairBonds(const ClassPair& classes,
                                           const std::vector<RefDefPair>& first,
                                           const std::vector<RefDefPair>& second) {
  Interaction* interaction = solver_->GetInteraction();
  ReferenceBase* plane = relation_->GetReference(2);
  if (!relation_->GetReference(0) || !relation_->GetReference(1) || !plane) return true;
  // The subtype is read from the relation's own reference on that side, and the member that stands
  // in for it is bonded by the same part of its geometry.
  const auto subtypeOf = [this](int index) {
    return Solver::RelationSubtypeToGeometrySubtype(
        relation_->GetRelationSubtype(relation_->GetReference(index)));
  };
  const ReferencePair planePair{plane, subtypeOf(2)};

  bool answer = true;
  // Partners share an index in the two lists, so only the common length is walked: lists of 3 and
  // 2 entries give 2 pairs.
  const std::size_t count = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < count && answer; ++i) {
    Reference* one = interaction->FindInReferenceMap(first[i]);
    Reference* other = interaction->FindInReferenceMap(second[i]);
    // A pair is skipped when either side has no reference in the interaction, or when either is
    // relaxed from the relation itself.
    if (!one || !other || IsRelaxed(one, relation_) || IsRelaxed(other, relation_)) continue;
    const std::vector<ReferencePair> bonded{{one, subtypeOf(0)}, {other, subtypeOf(1)}, planePair};
    // A pair with both members still in their classes passes both tests without a bond, because
    // the classes already tie them to the bonded heads.
    if (IsRelaxed(one, classes[0])) answer = AddReferenceBonds(bonded);
    if (answer && IsRelaxed(other, classes[1])) answer = AddReferenceBonds(bonded);
  }
  return answer;
}

bool SolverRelation::AddMappedRelationMemberBonds(const ClassPair& classes) {
  Interaction* interaction = solver_->GetInteraction();
  const auto* mapped = dynamic_cast<const Relation*>(
      interaction->GetNonPersistentObjectManager().FindMappedObject(relation_));
  std::vector<EquivalenceClass*> mappedClasses;
  // Without a mapped relation, or when that relation is not between two classes, there are no
  // earlier members to consider, and the method succeeds with nothing added.
  if (!mapped || !mapped->IsBetweenEquivalenceClasses(&mappedClasses) ||
      mappedClasses.size() < 2) {
    return true;
  }
  ReferenceBase* references[3] = {relation_->GetReference(0), relation_->GetReference(1),
                                  relation_->GetReference(2)};
  if (!references[0] || !references[1] || !references[2]) return true;
  const auto pairOf = [this, &references](int index, ReferenceBase* reference) {
    return ReferencePair{reference, Solver::RelationSubtypeToGeometrySubtype(
                                        relation_->GetRelationSubtype(references[index]))};
  };

  // A member of the copy's side `side` stands in for this relation's reference on that side.
  std::set<Reference*, TaggedEntityPtrLessThan> used;
  bool answer = true;
  for (int side = 0; side < 2 && answer; ++side) {
    std::vector<RefDefPair> members;
    mappedClasses[side]->GetAllReferences(members, false);
    for (const RefDefPair& member : members) {
      if (!answer) break;
      Reference* reference = interaction->FindInReferenceMap(member);
      // Marks the reference before the relaxation tests and across both sides, so each reference
      // is considered once, on the first side where it turns up.
      if (!reference || !used.insert(reference).second) continue;
      // The members come from the copy's class, but relaxation is tested against this relation's
      // class at the same index, so the two relations must list their sides in the same order.
      if (!IsRelaxed(reference, classes[side]) || IsRelaxed(reference, relation_)) continue;
      std::vector<ReferencePair> bonded{pairOf(0, references[0]), pairOf(1, references[1]),
                                        pairOf(2, references[2])};
      // Only the reference is exchanged; the subtype set by pairOf stays. For side 1 the bond runs
      // between the first reference, the member and the plane.
      bonded[side].first = reference;
      answer = AddReferenceBonds(bonded);
    }
  }
  return answer;
}

}  // namespace ZELMOUNIT017
