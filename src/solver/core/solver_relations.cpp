// A relation of the model reaches the solver as one record: the bonds, rigid groups or equation
// made for it. The record is entered in the solver only once it was built whole.

#include <algorithm>

#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_relation.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/equations.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/sheet_metal/wrap_cut.h"
#include "solver/constructions/solver_wrap_cut.h"
#include "solver/graph/geometry.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/help_data.h"
#include "solver/graph/special_bonds.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

// Adding a relation twice is harmless: the second call returns true and ignores its other
// arguments. The return value says whether a record was entered, while result reports trouble in
// preparing the value, so a caller interested in both has to look at both.
bool Solver::AddRelation(Relation* relation, bool asRigidGroups,
                         const std::vector<std::pair<RefDefPair, RefDefPair>>* symmetricPairs,
                         ResultType* result) {
  if (result) *result = ResultTypeOk;
  if (solverRelations_.contains(relation)) return true;

  SolverRelation* built = SolverRelation::Create(this, relation, asRigidGroups, symmetricPairs);
  if (!built) return false;
  // Create hands over a raw pointer that the caller owns, so it is wrapped at once and moved into
  // the map below.
  std::unique_ptr<SolverRelation> record(built);
  if (symmetricPairs) record->SetAdditionalSymmetricEntityPairs(*symmetricPairs);

  // A relation may be variable without a new value listed for it. It is then left as built,
  // because only a listed change needs its value made variable.
  const bool listedValue =
      std::any_of(newRelationValues_.begin(), newRelationValues_.end(),
                  [relation](const auto& entry) { return entry.first == relation; });
  if (variableRelations_.contains(relation) && listedValue) {
    // The new value is applied by the operation; the bonds start from the present one.
    if (!record->SetValue(relation->GetValue()) || !record->SetValueVariable()) {
      if (result) *result = ResultTypeFailure;
    }
  }
  solverRelations_.emplace(relation, std::move(record));
  return true;
}

// Only stores its arguments. The work that can fail is in AddToSolver, which Create calls, so a
// record should be obtained from Create.
SolverRelation::SolverRelation(Solver* solver, Relation* relation, bool asRigidGroups)
    : solver_(solver), relation_(relation), asRigidGroups_(asRigidGroups) {}

SolverRelation::~SolverRelation() = default;

// Builds the record and returns it only if AddToSolver succeeded; otherwise it is destroyed and
// null is returned. The caller takes ownership.
SolverRelation* SolverRelation::Create(Solver* solver, Relation* relation, bool asRigidGroups,
                                       const SymmetricPairs* pairs) {
  auto record = std::unique_ptr<SolverRelation>(new SolverRelation(solver, relation, asRigidGroups));
  // Set before AddToSolver, so that the pairs are in place while the bonds are being made.
  if (pairs) record->symmetricPairs_ = *pairs;
  if (!record->AddToSolver()) {
    // The general answer is given only when no step has set a result of its own. A more precise
    // one, such as the unsupported geometry set in AddBonds, is so kept for the caller.
    if (solver && solver->GetSolverResult() == ResultTypeOk) {
      solver->SetStatus(ResultTypeNotSupported);
    }
    return nullptr;
  }
  return record.release();
}

// Leaves out references whose membership in this relation has been relaxed, keeping the order of
// the others. Rigid groups and fixing use it, so that a relaxed entity is not held by them.
std::vector<ReferenceBase*> SolverRelation::CollectUnrelaxedReferences() const {
  std::vector<ReferenceBase*> references;
  for (ReferenceBase* reference : relation_->GetReferences()) {
    if (!FoundDataMember::IsMembershipRelaxed(reference, relation_)) {
      references.push_back(reference);
    }
  }
  return references;
}

bool SolverRelation::AddToSolver() {
  if (!solver_ || !relation_) return false;
  // A relation without references asks nothing of the solver and counts as added, with an empty
  // record.
  if (relation_->GetReferences().empty()) return true;
  const RelationType type = relation_->GetType();
  // Tested before the switch, since the rigid form overrides the type: a distance added with
  // asRigidGroups gets no distance bond.
  if (type == RelationTypeRigid || asRigidGroups_) return AddAsRigidGroups();

  switch (type) {
    case RelationTypeDistance:
    case RelationTypeDirectedDistance:
    case RelationTypeAngle:
    case RelationTypePlanarAngle:
    case RelationTypeHalfAngle:
    case RelationTypeRadius:
    case RelationTypeMinorRadius:
    case RelationTypeEqualRadius:
    case RelationTypeParallel:
    case RelationTypePerpendicular:
    case RelationTypeCoincident:
    case RelationTypeConcentric:
    case RelationTypeSymmetric:
    case RelationTypeMidPoint:
    case RelationTypeOffset:
    case RelationTypeEqualDirection:
    case RelationTypeEqualCurvature:
      return AddGeneralRelation();
    case RelationTypeSimilar:
    case RelationTypeCoPlanar:
    case RelationTypeCoPlaxis:
      return AddRelationshipRelation();
    case RelationTypeTangent:
      // The tangency at a shared edge is tried first. The general bond is made only if that
      // attempt returns false, so a relation does not get both.
      return AddTangentAtEdge() || AddGeneralRelation();
    case RelationTypeFixed:
      // Fixing acts on the geometries through the solver and adds no bond to this record, which is
      // why IsConfigured looks at the references for this type.
      return solver_->FixReferences(CollectUnrelaxedReferences(), relation_);
    case RelationTypeLength:
      return AddLength();
    default:
      return false;
  }
}

// Makes one group of all unrelaxed references and, for offsets and coincidences of profile
// entities, a further group for each matching pair. Only the first group decides about success.
bool SolverRelation::AddAsRigidGroups() {
  ResultType code = ResultTypeOk;
  // The code is kept and judged at the end, so the pair groups are made even if this one failed. A
  // null group with the code still at Ok is no error, just nothing to record.
  if (RigidGroup* group = solver_->MakeRigidGroup(CollectUnrelaxedReferences(), &code)) {
    rigidGroups_.push_back(group);
  }

  // Profile entities that satisfy the relation pairwise are also held to each other.
  std::vector<RefDefPair> first;
  std::vector<RefDefPair> second;
  const RelationType type = relation_->GetType();
  if (type == RelationTypeOffset && relation_->ContainsProfileEntities()) {
    int count = 0;
    relation_->GetPairsThatSatisfyRelation(count, first, second);
  } else if (type == RelationTypeCoincident && relation_->ContainsProfileEntities()) {
    relation_->IsLiesOnEdgeRelation(first, second);
  }
  Interaction* interaction = solver_->GetInteraction();
  // The pairs are read from two parallel lists, and the shorter one sets the limit: with 3 and 2
  // entries, two pairs are handled.
  const std::size_t pairCount = std::min(first.size(), second.size());
  for (std::size_t i = 0; i < pairCount; ++i) {
    Reference* one = interaction->FindInReferenceMap(first[i]);
    Reference* other = interaction->FindInReferenceMap(second[i]);
    // A pair counts only if both of its entities are known as references in the session and
    // neither is relaxed from this relation.
    if (!one || !other) continue;
    if (FoundDataMember::IsMembershipRelaxed(one, relation_) ||
        FoundDataMember::IsMembershipRelaxed(other, relation_)) {
      continue;
    }
    const std::vector<ReferenceBase*> both{one, other};
    // No code is requested here, so a pair that yields no group is passed over without failing the
    // relation.
    if (RigidGroup* group = solver_->MakeRigidGroup(both, nullptr)) rigidGroups_.push_back(group);
  }

  if (code != ResultTypeOk) {
    solver_->SetStatus(code);
    return false;
  }
  return true;
}

// Returns 0.0 when the relation carries no value, so zero alone does not tell a missing value from
// a real one.
double SolverRelation::GetValue() const {
  if (relation_->GetType() == RelationTypeLength) {
    // The bonds of a length relation each measure one edge, while the total stands in the
    // equation. For lines of 3 and 4 the first bond would give 3, where the equation was created
    // with the relation's 7.
    return equation_ ? equation_->GetConstantValue() : 0.0;
  }
  double value = 0.0;
  if (Bond* bond = DimSysUtils::FirstValueBond(bonds_)) bond->GetValue(value);
  return value;
}

// The return value tells whether the question could be answered, and configured holds the answer.
// The evidence depends on how the relation was added: the references' geometries if fixed, the
// groups if rigid, the bonds otherwise.
bool SolverRelation::IsConfigured(bool& configured) const {
  configured = false;
  const RelationType type = relation_->GetType();

  if (type == RelationTypeFixed) {
    for (ReferenceBase* reference : relation_->GetReferences()) {
      const RelationSubtype subtype = relation_->GetRelationSubtype(reference);
      GeometryBase* geometry =
          subtype == RelationSubtypeBoundary
              ? solver_->FindGeometry(reference, true)
              : solver_->GetConstructionGeometry(reference->GetRefDefPair(),
                                                 Solver::RelationSubtypeToGeometrySubtype(subtype));
      if (!geometry) return false;
      configured = geometry->IsConfigured() || solver_->IsEndOfBetweenFixedDNodes(geometry);
    }
    return true;
  }

  if (type == RelationTypeRigid || asRigidGroups_) {
    if (!rigidGroups_.empty()) {
      // The first group is the one made from all references, when that succeeded, so its own state
      // is asked first and a positive answer settles the matter.
      if (!rigidGroups_.front()->IsConfigured(configured)) return false;
      if (configured) return true;
    }
    for (RigidGroup* group : rigidGroups_) {
      if (configured) break;
      std::set<GeometryBase*, NodePtrLessThan> geometries;
      group->CollectGeometries(geometries);
      // A group can also count as configured through a member that ends a chain between fixed
      // nodes. One such member in one group is enough, and the outer loop then stops.
      configured = std::any_of(geometries.begin(), geometries.end(), [this](GeometryBase* node) {
        return solver_->IsEndOfBetweenFixedDNodes(node);
      });
    }
    return true;
  }

  // Without bonds there is nothing to judge by, so the question stays unanswered and is not
  // reported as unconfigured.
  if (bonds_.empty()) return false;
  for (Bond* bond : bonds_) {
    // Bonds are read in order up to the first configured one. A bond missing from the system makes
    // the answer unknown if it comes before that point, and is not reached if it comes after.
    if (!bond->DoesGaltorNodeExist()) return false;
    if (bond->IsConfigured()) {
      configured = true;
      break;
    }
  }
  return true;
}

// ---- The general path: one dimension between the references' geometries

bool SolverRelation::AddGeneralRelation() {
  // Each reference is paired with the part of its entity that the relation means, whole, centre or
  // axis. The order of the references is kept from here to the bond.
  std::vector<ReferencePair> pairs;
  for (ReferenceBase* reference : relation_->GetReferences()) {
    pairs.emplace_back(reference, Solver::RelationSubtypeToGeometrySubtype(
                                      relation_->GetRelationSubtype(reference)));
  }

  // Identical classes of profile entities are bonded through a member that is bound to the
  // class, when every reference has one.
  const RelationType type = relation_->GetType();
  if (type == RelationTypeTangent || type == RelationTypeCoincident) {
    Interaction* interaction = solver_->GetInteraction();
    std::vector<ReferencePair> replacements;
    for (const ReferencePair& pair : pairs) {
      EquivalenceClass* equivalenceClass = nullptr;
      // A reference that is not the head of an identical class, or whose entity is not a profile
      // entity, adds no replacement. The count then falls short and the size test below rejects
      // the whole exchange.
      if (!pair.first->IsEquivalenceClassHeadReference(&equivalenceClass) || !equivalenceClass ||
          !equivalenceClass->IsIdenticalClass() ||
          !interaction->IsProfileEntity(pair.first->GetEntityTag())) {
        continue;
      }
      std::vector<Object*> members;
      equivalenceClass->GetAllMembers(members);
      for (Object* member : members) {
        auto* reference = dynamic_cast<Reference*>(member);
        // The member must be a reference still bound both to its class and to this relation, as a
        // relaxed one would tie the bond to an entity that no longer follows the others.
        if (!reference || FoundDataMember::IsMembershipRelaxed(member, equivalenceClass) ||
            FoundDataMember::IsMembershipRelaxed(member, relation_)) {
          continue;
        }
        // The subtype of the original reference is carried over, so a relation to a centre remains
        // one to the replacement's centre.
        replacements.emplace_back(reference, pair.second);
        // At most one replacement is taken per reference, which the comparison of the two sizes
        // relies on.
        break;
      }
    }
    // All or nothing: with two references and one replacement the sizes are 1 and 2, and the
    // original pairs are used.
    if (replacements.size() == pairs.size()) pairs = std::move(replacements);
  }

  // The class bonds are attempted only after the relation's own bonds were made.
  return AddReferenceBonds(pairs) && AddEquivalenceClassBonds(pairs);
}

bool SolverRelation::AddReferenceBonds(const std::vector<ReferencePair>& pairs) {
  std::vector<GeometryBase*> geometries;
  // The geometries come before the dimension type, because radius and coincidence choose their
  // type by looking at them.
  if (!GetGeometries(solver_, pairs, geometries)) return false;
  DimSysDType dimensionType = static_cast<DimSysDType>(23);
  if (!Solver::GetDimSysDTypeForRelationType(relation_->GetType(), dimensionType, geometries)) {
    return true;
  }
  return AddBonds(geometries, dimensionType, relation_->GetValue());
}

// Fills one slot per pair, in the same order, with null where no geometry could be had. It goes on
// after a failure, so the remaining geometries are still made, and returns true only if no slot is
// null.
bool SolverRelation::GetGeometries(Solver* solver, const std::vector<ReferencePair>& pairs,
                                   std::vector<GeometryBase*>& geometries) const {
  WrapCut* wrapCut = nullptr;
  const bool inWrapCut = relation_->IsWrapCutRelation(&wrapCut);
  geometries.assign(pairs.size(), nullptr);
  bool whole = true;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    // The ordinary geometry is obtained even for a wrap cut, since the flattened image is
    // requested with it as an argument.
    GeometryBase* geometry = GetOrMakeReferenceGeometry(solver, pairs[i]);
    if (inWrapCut) {
      // A wrap cut's relation holds between the flattened images of its entities.
      SolverWrapCut* solverWrapCut = wrapCut ? solver->FindSolverWrapCut(wrapCut) : nullptr;
      geometry = solverWrapCut ? solverWrapCut->GetOrMakeGeometryForSLBEntityInFlattenedSpace(
                                     pairs[i].first->GetEntityTag(), geometry)
                               : nullptr;
    }
    geometries[i] = geometry;
    if (!geometry) whole = false;
  }
  return whole;
}

GeometryBase* SolverRelation::GetOrMakeReferenceGeometry(Solver* solver,
                                                         const ReferencePair& pair) const {
  // This step has to come first: the calls after it only search, so they depend on what has been
  // entered for the reference here.
  if (!solver->AddToBodyStarMap(pair.first, pair.second)) return nullptr;
  GeometryBase* geometry = solver->FindGeometry(pair.first);
  // A construction for the requested part, such as an axis, takes precedence over the entity's own
  // geometry.
  if (GeometryBase* construction =
          solver->FindConstructionGeometryForReference(pair.first, pair.second)) {
    return construction;
  }
  return geometry;
}

// Chooses the kind of bond from relation type, dimension type and number of geometries, then adds
// it together with the bonds that support it. Offsets are tested first, as they also have the
// distance type and would otherwise fall into the branches below.
bool SolverRelation::AddBonds(const std::vector<GeometryBase*>& geometries, DimSysDType type,
                              double value) {
  // Every geometry must be in the solver already; an angle's plane is added below.
  const bool planarAngle = type == DimSysDTypeAngle && geometries.size() == 3;
  // For an angle with three geometries only the first two are checked; the third may still be
  // absent from the system or null.
  const std::size_t checked = planarAngle ? 2 : geometries.size();
  for (std::size_t i = 0; i < checked; ++i) {
    if (!geometries[i] || !geometries[i]->DoesGaltorNodeExist()) {
      solver_->SetStatus(ResultTypeUnsupportedGeometry);
      return false;
    }
  }

  DimSys* dimSys = solver_->GetDimSys();
  std::vector<Bond*> local;
  Bond* bond = nullptr;
  // Supporting bonds go into the list ahead of the main bond, which is appended last, and the list
  // is added to the solver in that order.
  const auto takeConstructionBonds = [&local](const std::vector<Bond*>& bonds) {
    local.insert(local.end(), bonds.begin(), bonds.end());
  };
  if (relation_->GetType() == RelationTypeOffset) {
    bond = solver_->MakeDistanceBondForRelation(geometries, value, relation_, local);
  } else if (type == DimSysDTypeDistance && geometries.size() == 3) {
    bond = DirectedDistanceBond::Create(dimSys, type, geometries, value);
  } else if (planarAngle) {
    GeometryBase* plane = geometries[2];
    // The plane was exempt from the check above and is added now. Whether that worked is passed on
    // to the bond, and a failure here does not by itself end the relation.
    if (plane) plane->AddToGaltor();
    auto* angle = PlanarAngleBond::Create(dimSys, type, geometries, value,
                                          plane && plane->DoesGaltorNodeExist());
    if (angle) takeConstructionBonds(angle->GetConstructionBonds());
    bond = angle;
  } else if (type == DimSysDTypeEqualDirection) {
    // At the curve's end no geometry for a moving contact point is passed.
    // SetBondHelpDataForGeometries gives the bond a fixed parameter in the same situation.
    GeometryBase* onBcurve = relation_->IsHelpPointAtBcurveEnd()
                                 ? nullptr
                                 : GetHelpGeometry(geometries, EntityClass::kBCurve);
    auto* onCircle = dynamic_cast<Geometry*>(GetHelpGeometry(geometries, EntityClass::kCircle));
    auto* direction = EqualDirectionBond::Create(dimSys, geometries, onBcurve, onCircle);
    // A continuity that no bond can carry, such as a circle's tangent held to anything but a
    // B-curve, fails the relation: left out, it would hold nothing and every check find it met.
    if (!direction) return false;
    takeConstructionBonds(direction->GetConstructionBonds());
    bond = direction;
  } else if (type == DimSysDTypeEqualCurvature) {
    GeometryBase* onBcurve = relation_->IsHelpPointAtBcurveEnd()
                                 ? nullptr
                                 : GetHelpGeometry(geometries, EntityClass::kBCurve);
    auto* curvature = EqualCurvatureBond::Create(dimSys, geometries, onBcurve);
    // As with the direction, a curvature that no bond can carry fails the relation instead of
    // being left out.
    if (!curvature) return false;
    takeConstructionBonds(curvature->GetConstructionBonds());
    bond = curvature;
  } else {
    bond = TypedBond::Create(dimSys, type, geometries, value);
  }

  bool answer = true;
  if (bond) {
    auto* typed = dynamic_cast<TypedBond*>(bond);
    // Help data goes only to the first bond of the record; once bonds_ has an entry, later ones
    // are made without it. It is set before the bond is added to the solver below.
    if (bonds_.empty() && typed) {
      answer = solver_->SetBondHelpDataForGeometries(relation_, geometries, typed);
    }
    local.push_back(bond);
  }
  for (Bond* made : local) {
    // The first failure stops the adding. If the help data was refused, none of the bonds gets in.
    if (!answer) break;
    if (!made) return false;
    answer = solver_->AddBondToGLR(made);
    // Recorded whatever the answer was, so a bond that the solver refused is in the list too. The
    // false result then makes the caller give up the record.
    bonds_.push_back(made);
  }
  return answer;
}

// Finds the point geometry at which a direction or curvature is held on an entity of the given
// class. The first reference of that class with help data decides: if its help data names no
// point, the result is null and later references are not tried.
GeometryBase* SolverRelation::GetHelpGeometry(const std::vector<GeometryBase*>& /*geometries*/,
                                              EntityClass entityClass) const {
  const SLBUtils& utils = solver_->GetInteraction()->GetSLBUtils();
  const std::vector<ReferenceBase*> references = relation_->GetReferences();
  for (ReferenceBase* reference : references) {
    HelpData help;
    if (utils.GetGeometricClass(reference->GetEntityTag()) != entityClass ||
        !relation_->GetReferenceHelpData(reference, help)) {
      continue;
    }
    Reference* point = help.GetPointReference();
    // The point's geometry is made if the solver does not have it yet, so this lookup can add to
    // the solver.
    return point ? solver_->GetOrMakeGeometry(point) : nullptr;
  }
  return nullptr;
}

}  // namespace ZELMOUNIT017
