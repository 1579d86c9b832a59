// Coplanar, coplaxis, similar and tangent-at-edge relations.
//
// Between ordinary model faces these are not dimensions but relationships, which the dimension
// system's relationship manager keeps once the found data is in: they are queued here and their
// bonds join the relation's record later. Only where a profile entity takes part, or a tangency
// joins two profile edges, are bonds made here.

#include <cmath>
#include <map>
#include <vector>

#include "finding/geometry_data.h"
#include "foundation/assertion.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/geometry.h"
#include "solver/graph/help_data.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

using TangencyMap = std::map<RefDefPair, RefDefPair, RefDefPairLessThan>;

// The plane that holds both lines and whose normal is perpendicular to `across`; false when the
// lines do not lie in one such plane.
bool PlaneThroughTwoLines(const Vec& firstPoint, const Dir& firstDirection, const Vec& secondPoint,
                          const Dir& secondDirection, const Dir& across, Vec& point, Dir& normal) {
  // Takes one line as the base and builds the only candidate plane that holds it and runs along
  // `across`: its normal is the cross product of the two directions. A base line parallel to
  // `across` gives no usable normal and is refused. The other line must then run within the plane
  // and have its point on it, both within tolerance. `point` and `normal` are written before that
  // test, so they mean something only when the result is true.
  const auto through = [&](const Vec& linePoint, const Dir& direction, const Vec& otherPoint,
                           const Dir& otherDirection) {
    Dir made;
    if (Dir::UnitCross(direction, across, made) < AngularTolerance) return false;
    point = linePoint;
    normal = made;
    return normal.IsPerpendicular(otherDirection) &&
           std::abs(normal.Dot(otherPoint - linePoint)) < LinearTolerance;
  };
  // The second attempt swaps the roles for the case where the first line is parallel to `across`.
  // With `across` along Z, a first line along Z fixes no normal, but a second one along X gives X
  // × Z = -Y, and the first line is then tested against that plane. If both lines are parallel to
  // `across`, the answer is false even though they share a plane.
  return through(firstPoint, firstDirection, secondPoint, secondDirection) ||
         through(secondPoint, secondDirection, firstPoint, firstDirection);
}

// Replaces the geometry by the construction geometry of the subtype made for the pair.
bool TakeConstruction(Solver* solver, GeometrySubtype subtype, const RefDefPair& pair,
                      GeometryBase*& geometry) {
  // Only the first construction geometry of the list is used. On failure `geometry` keeps its old
  // value, so callers must look at the result before they go on to bond.
  std::vector<GeometryBase*> made;
  if (!solver->GetOrMakeConstructionGeometry(subtype, pair, made) || made.empty()) return false;
  geometry = made.front();
  return true;
}

// The geometry of a B-curve edge where it meets the other edge, and the meeting point.
GeometryBase* GetBcurveTangencyGeometry(Solver* solver, Tag edge, Tag other, Vec& help,
                                        bool& atEnd) {
  const SLBUtils& utils = solver->GetInteraction()->GetSLBUtils();
  Tag vertex = utils.EdgesGetCommonVertex(edge, other);
  // Edges that share no vertex may still touch where a vertex of one lies on the other; the first
  // such vertex then serves. With none there is no meeting point, and the null result makes
  // AddTangentBonds fail.
  if (vertex == kNullTag) {
    std::vector<Tag> onOther;
    if (utils.EdgeGetVerticesOnEdge(edge, other, onOther) == 0 || onOther.empty()) return nullptr;
    vertex = onOther.front();
  }
  help = utils.VertexGetPoint(vertex);
  atEnd = false;
  // A configure-given edge is represented by the tangent geometry that its height-locked curve has
  // at this vertex, not by the whole curve, and `atEnd` stays false for it. Any other edge takes
  // part as itself, and `atEnd` tells whether the meeting vertex coincides with one of its own
  // vertices.
  if (solver->IsConfigureGivenEntity(edge)) {
    SolverHeightLockedBcurve* locked = solver->GetOrMakeSolverHeightLockedBcurve(edge);
    return locked ? locked->GetOrMakeTangentGeomAtVertexPosition(vertex) : nullptr;
  }
  Geometry* geometry = solver->GetOrMakeGeometry({edge, nullptr}, true, true);
  atEnd = utils.EdgeFindVertexCoincidentWith(vertex, edge) != kNullTag;
  return geometry;
}

// Tangent lines coincide; a circle touches a line or a circle without help.
DimSysDType TangentBondType(DimSysGType first, DimSysGType second, bool& helpful) {
  // `helpful` tells the caller that the bond needs a point near which the contact is to be kept.
  // Line with line and line with circle leave it false; a pairing with any other type, such as
  // circle with spline, sets it.
  helpful = false;
  if (first == DimSysGTypeLine && second == DimSysGTypeLine) return DimSysDTypeCoincident;
  const auto lineOrCircle = [](DimSysGType type) {
    return type == DimSysGTypeLine || type == DimSysGTypeCircle;
  };
  if (lineOrCircle(first) && lineOrCircle(second)) return DimSysDTypeTangent;
  helpful = true;
  return DimSysDTypeTangent;
}

}  // namespace

// ---- Dispatch

std::vector<SolverRelation::ReferencePair> SolverRelation::CollectReferencePairs() const {
  // The pairs keep the order of the relation's references. The relationship methods index
  // references and geometries side by side, so a change of order here would match geometry to the
  // wrong entity.
  std::vector<ReferencePair> pairs;
  for (ReferenceBase* reference : relation_->GetReferences()) {
    pairs.emplace_back(reference, Solver::RelationSubtypeToGeometrySubtype(
                                      relation_->GetRelationSubtype(reference)));
  }
  return pairs;
}

bool SolverRelation::AddRelationshipRelation() {
  switch (relation_->GetType()) {
    case RelationTypeSimilar:
      return AddSimilar();
    case RelationTypeTangent:
      return AddTangentAtEdge();
    case RelationTypeCoPlanar:
      return AddCoplanar();
    case RelationTypeCoPlaxis:
      return AddCoplaxis();
    default:
      ZELMO_ASSERT(false);
      return false;
  }
}

// Fills `geometries` before it decides, so a caller that is not queued can go straight on to make
// bonds from them. The result and `queued` carry the same value.
bool SolverRelation::QueueUnlessProfile(ZOBRelationshipType type,
                                        std::vector<GeometryBase*>& geometries, bool& queued) {
  GetGeometries(solver_, CollectReferencePairs(), geometries);
  const std::vector<ReferenceBase*>& references = relation_->GetReferences();
  Interaction* interaction = solver_->GetInteraction();
  // An index past the end counts as no profile, so a relation with fewer than two references is
  // queued. Only the first two references are looked at: a profile entity in third place, as
  // coplaxis may have, does not stop the queueing.
  const auto isProfile = [&](std::size_t index) {
    return index < references.size() &&
           interaction->IsProfileEntity(references[index]->GetEntityTag());
  };
  queued = !isProfile(0) && !isProfile(1);
  if (queued) solver_->QueueRelationship(geometries, type, relation_);
  return queued;
}

// ---- The three relationship kinds

bool SolverRelation::AddCoplanar() {
  std::vector<GeometryBase*> geometries;
  bool queued = false;
  if (QueueUnlessProfile(ZOBRelationshipTypeCoplanar, geometries, queued)) return true;
  const std::vector<ReferenceBase*>& references = relation_->GetReferences();
  if (references.size() < 2 || geometries.size() < 2) return false;
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  const EntityClass first = utils.GetGeometricClass(references[0]->GetEntityTag());
  const EntityClass second = utils.GetGeometricClass(references[1]->GetEntityTag());
  if (first != EntityClass::kLine && second == EntityClass::kLine) return true;
  // A circle or an ellipse is coplanar through its plane.
  for (std::size_t i = 0; i < 2; ++i) {
    const EntityClass entityClass = i == 0 ? first : second;
    if (entityClass != EntityClass::kCircle && entityClass != EntityClass::kEllipse) continue;
    // The construction plane takes the place of the curve's own geometry in the list, so the
    // coincident bond below works on the plane. A failure leaves before any bond is made.
    if (!TakeConstruction(solver_, GeometrySubtype::kPlane, references[i]->GetRefDefPair(),
                          geometries[i])) {
      return false;
    }
  }
  return AddBonds(geometries, DimSysDTypeCoincident, 0.0);
}

bool SolverRelation::AddSimilar() {
  std::vector<GeometryBase*> geometries;
  bool queued = false;
  if (QueueUnlessProfile(ZOBRelationshipTypeSimilar, geometries, queued)) return true;
  const std::vector<ReferenceBase*>& references = relation_->GetReferences();
  if (references.size() < 2) return false;
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  // Circles and cylinders may be mixed, since both have the one radius that the equal-radius bond
  // compares. Any other class with a profile entity involved makes the relation fail.
  const auto round = [&](const ReferenceBase* reference) {
    const EntityClass entityClass = utils.GetGeometricClass(reference->GetEntityTag());
    return entityClass == EntityClass::kCircle || entityClass == EntityClass::kCylinder;
  };
  if (!round(references[0]) || !round(references[1])) return false;
  return AddBonds(geometries, DimSysDTypeEqualRadius, 0.0);
}

// Two axes and a third entity: both axes lie in a plane to which the third is perpendicular.
bool SolverRelation::AddCoplaxis() {
  std::vector<GeometryBase*> geometries;
  bool queued = false;
  if (QueueUnlessProfile(ZOBRelationshipTypeCoplaxis, geometries, queued)) {
    // The relationship has been handed over to the queue, so no bonds from an earlier pass may
    // stay on the record.
    bonds_.clear();
    return true;
  }
  const std::vector<ReferenceBase*>& references = relation_->GetReferences();
  if (references.size() != 3 || geometries.size() != 3) return false;
  std::vector<GeometryData> data;
  for (std::size_t i = 0; i < 3; ++i) {
    // Position and direction are read from the model reference itself, even where the solver
    // geometry is replaced by an axis just below. The plane is computed from these values.
    data.emplace_back(references[i]->GetRefDefPair());
    const EntityClass entityClass =
        solver_->GetInteraction()->GetSLBUtils().GetGeometricClass(references[i]->GetEntityTag());
    if (entityClass == EntityClass::kCircle || entityClass == EntityClass::kCylinder) {
      // The axis stands in for the circle or cylinder in the bonds. The first two references must
      // be of these classes; the third may be something else and then keeps its own geometry.
      if (!TakeConstruction(solver_, GeometrySubtype::kAxis, references[i]->GetRefDefPair(),
                            geometries[i])) {
        return false;
      }
    } else if (i < 2) {
      ZELMO_ASSERT(false);
    }
  }
  // Axes that share no such plane make the relation fail rather than bond to a made-up one.
  Vec position;
  Dir normal;
  // The third entity's direction is `across`. Two axes along Z through (0,0,0) and (5,0,0) with a
  // third direction along X give the normal Z × X = Y, and Y · (5,0,0) = 0, so the plane is
  // accepted. With the third direction along Y the normal is -X, the product is -5, and the
  // relation fails.
  if (!PlaneThroughTwoLines(data[0].position, data[0].direction, data[1].position,
                            data[1].direction, data[2].direction, position, normal)) {
    return false;
  }
  GeometryBase* plane = solver_->MakeConstructionGeometryFromDefinition(
      nullptr, EntityClass::kPlane, position, normal, 0.0, 0.0, 0.0, true);
  if (!plane) return false;
  // Both axes are tied to the shared plane first, then the third entity is set perpendicular to
  // it. The chain stops at the first bond that fails, and nothing here takes back those already
  // made.
  return AddBonds({geometries[0], plane}, DimSysDTypeCoincident, 0.0) &&
         AddBonds({geometries[1], plane}, DimSysDTypeCoincident, 0.0) &&
         AddBonds({geometries[2], plane}, DimSysDTypePerpendicular, 0.0);
}

// ---- Tangency along edges

bool SolverRelation::AddTangentAtEdge() {
  std::vector<Reference*> first;
  std::vector<Reference*> second;
  std::map<RefDefPair, RefDefPair> members;
  if (!relation_->IsTangentAtEdgeRelation(&first, &second, false, &members)) return false;
  // Copied because AddTangentBonds takes a map ordered by RefDefPairLessThan, while the relation
  // fills one with the default order.
  const TangencyMap tangency(members.begin(), members.end());

  std::vector<EquivalenceClass*> classes;
  // Without two equivalence classes there are no member pairs to walk through, so the relation's
  // own references form the single tangency.
  if (!relation_->IsBetweenEquivalenceClasses(&classes) || classes.size() < 2) {
    return AddTangentBonds(CollectReferencePairs(), nullptr, nullptr);
  }
  bool answer = true;
  bool usedClassPair = false;
  const std::size_t count = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < count; ++i) {
    Reference* a = first[i];
    Reference* b = second[i];
    const bool inClasses = !FoundDataMember::IsMembershipRelaxed(a, classes[0]) &&
                           !FoundDataMember::IsMembershipRelaxed(b, classes[1]);
    const bool inRelation = !FoundDataMember::IsMembershipRelaxed(a, relation_) &&
                            !FoundDataMember::IsMembershipRelaxed(b, relation_);
    // The first pair whose members both hold in their classes is used even if its membership in
    // the relation is relaxed. From then on a pair counts only if both members hold in the
    // relation. If pairs 0 and 1 hold in the classes only and pair 2 in the relation, pairs 0 and
    // 2 are handled and pair 1 is skipped.
    if (inClasses && !usedClassPair) {
      usedClassPair = true;
    } else if (!inRelation) {
      continue;
    }
    const std::vector<RefDefPair> sides{a->GetRefDefPair(), b->GetRefDefPair()};
    answer = AddTangentBonds({{a, GeometrySubtype::kWhole}, {b, GeometrySubtype::kWhole}}, &sides,
                             &tangency);
  }
  return answer;
}

bool SolverRelation::AddTangentBonds(const std::vector<ReferencePair>& pairs,
                                     const std::vector<RefDefPair>* sides,
                                     const TangencyMap* tangency) {
  if (pairs.size() < 2) return false;
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  // Names the entity on the opposite side when a B-curve looks for its meeting vertex: the given
  // side if there is one, otherwise the entity of the reference.
  const auto entityOf = [&](std::size_t index) {
    return sides ? (*sides)[index].entity : pairs[index].first->GetEntityTag();
  };
  std::vector<GeometryBase*> geometries(pairs.size(), nullptr);
  std::vector<bool> ends(pairs.size(), false);
  Vec help;
  bool hasHelp = false;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Tag entity = pairs[i].first->GetEntityTag();
    if (utils.GetGeometricClass(entity) == EntityClass::kBCurve) {
      bool atEnd = false;
      // One `help` point serves the whole pair. When both edges are B-curves, the second call
      // writes over the point of the first.
      geometries[i] =
          GetBcurveTangencyGeometry(solver_, entity, entityOf(i == 0 ? 1 : 0), help, atEnd);
      ends[i] = atEnd;
      hasHelp = hasHelp || geometries[i];
    } else {
      geometries[i] = GetOrMakeReferenceGeometry(solver_, pairs[i]);
    }
    // Leaves before anything is bonded or queued, so a pair with a missing geometry has no partial
    // effect.
    if (!geometries[i]) return false;
  }
  std::vector<Bond*> made;
  const bool answer = AddTangentBondOrRelationship(solver_, geometries, made, relation_,
                                                   hasHelp ? &help : nullptr, ends, tangency);
  // Appended, since AddTangentAtEdge may come here once for each member pair. The bonds are
  // recorded even when `answer` is false.
  bonds_.insert(bonds_.end(), made.begin(), made.end());
  return answer;
}

bool AddTangentBondOrRelationship(Solver* solver, const std::vector<GeometryBase*>& geometries,
                                  std::vector<Bond*>& bonds, Relation* relation, const Vec* help,
                                  const std::vector<bool>& ends, const TangencyMap* tangency) {
  bonds.clear();
  // A bond needs exactly two geometries, both counted as profile edges or marked. Everything else
  // goes to the queue and succeeds with an empty `bonds`.
  if (geometries.size() != 2 || solver->CountProfileEdgeOrMarkedGeometries(geometries, nullptr) != 2) {
    solver->QueueRelationship(geometries, ZOBRelationshipTypeTangentAtEdge, relation);
    return true;
  }
  DimSysGType firstType = DimSysGTypeSet;
  DimSysGType secondType = DimSysGTypeSet;
  if (!geometries[0]->GetGType(firstType) || !geometries[1]->GetGType(secondType)) {
    ZELMO_ASSERT(false);
    return true;
  }
  bool helpful = false;
  const DimSysDType type = TangentBondType(firstType, secondType, helpful);
  helpful = helpful && help;
  TypedBond* bond = TypedBond::Create(solver->GetDimSys(), type, geometries, 0.0);
  if (!bond) return false;
  if (relation) {
    std::map<GeometryBase*, ReferenceBase*, NodePtrLessThan> byGeometry;
    Interaction* interaction = solver->GetInteraction();
    for (GeometryBase* geometry : geometries) {
      auto* model = dynamic_cast<Geometry*>(geometry);
      if (!model) continue;
      RefDefPair pair = model->GetRefDefPair();
      if (tangency) {
        // The relation's help data may be held under another pair than the geometry's own, so the
        // pair is translated through `tangency` first. Construction geometries were passed over
        // above because they have no such pair.
        if (const auto mapped = tangency->find(pair); mapped != tangency->end()) {
          pair = mapped->second;
        }
      }
      if (Reference* reference = interaction->FindInReferenceMap(pair)) {
        byGeometry[geometry] = reference;
      }
    }
    // Must come before the block below: help data stored with the relation wins, and the computed
    // parameters only fill a side that still has none.
    solver->SetRelationHelpDataOnTangentBond(relation, bond, byGeometry);
  }
  if (helpful) {
    const SLBUtils& utils = solver->GetInteraction()->GetSLBUtils();
    for (int i = 0; i < 2; ++i) {
      GeometryBase* geometry = geometries[i];
      if (!TypedBond::DoesGeometryRequireHelpDataForBond(geometry, type, geometries[1 - i])) {
        continue;
      }
      auto* model = dynamic_cast<Geometry*>(geometry);
      if (bond->HasHelpData(geometry) || !model) continue;
      double u = 0.0;
      double v = 0.0;
      // Turns the meeting point into parameters on the entity that needs them. If that fails, the
      // side is left without help data and the bond is still added. `ends` must hold an entry for
      // both geometries whenever `help` is given.
      if (utils.ParameteriseVector(model->GetEntityTag(), *help, &u, &v)) {
        bond->SetHelpParams(i, u, v, ends[i]);
      }
    }
  }
  // The help data is in place before the bond is added. The bond is listed even if adding it
  // fails, so the caller still gets to see it.
  const bool added = solver->AddBondToGLR(bond);
  bonds.push_back(bond);
  return added;
}

// ---- Help data of a tangent bond

void Solver::SetRelationHelpDataOnTangentBond(
    Relation* relation, Bond* bond,
    const std::map<GeometryBase*, ReferenceBase*, NodePtrLessThan>& tangency) {
  auto* typed = dynamic_cast<TypedBond*>(bond);
  if (!relation || !typed) return;
  for (const auto& [geometry, reference] : tangency) {
    HelpData data;
    // A reference for which the relation has no help data adds nothing, which leaves that geometry
    // open to the computed parameters in AddTangentBondOrRelationship.
    if (relation->GetReferenceHelpData(reference, data)) typed->InsertHelpData(geometry, data);
  }
}

}  // namespace ZELMOUNIT017
