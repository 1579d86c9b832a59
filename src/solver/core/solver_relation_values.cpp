// What the solver decides about a relation's bonds whatever the relation's shape: the dimension
// type that a relation type becomes, the variable nodes through which relation and bond values are
// read or tied into equations, and the help data that a relation hands to its bonds.

#include <cmath>

#include "finding/geometry_data.h"
#include "kernel/slb_utils.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/bond.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph/equations.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {

namespace {

// A circle whose axis lies within 45 degrees of a torus's axis is coincident with the torus; one
// further off winds round its spine.
constexpr double kCosineOfSpineAngle = 0.7071067811865476;

// Answers kNone for a node that is not a Geometry, since such a node has no entity tag to look up.
// The kernel object is local, so the function needs no solver.
EntityClass GeometricClassOf(const GeometryBase* geometry) {
  const auto* entity = dynamic_cast<const Geometry*>(geometry);
  if (!entity) return EntityClass::kNone;
  const SLBUtils kernel;
  return kernel.GetGeometryData(entity->GetEntityTag());
}

// A variable node on the bond, which so becomes an unknown of the solve.
VNode* MakeValueNode(DimSys* dimSys, Bond* bond) {
  VNode* node = VNode::Create(dimSys, bond);
  // The bond is left untouched when no node could be made, so it keeps its rigid state.
  if (!node) return nullptr;
  node->AddToGaltor();
  bond->SetRigid(false);
  node->AddToGaltor();
  return node;
}

}  // namespace

// The cast is tested separately because GeometricClassOf returns kNone for constructions: without
// it, a question for kNone would be answered with true for them.
bool Solver::IsGeometryOfEntityClass(GeometryBase* geometry, EntityClass entityClass) {
  return dynamic_cast<Geometry*>(geometry) && GeometricClassOf(geometry) == entityClass;
}

// The order of the two does not matter, so callers need not sort the pair first.
bool Solver::IsTorusAndCirclePair(GeometryBase* a, GeometryBase* b) {
  return (IsGeometryOfEntityClass(a, EntityClass::kTorus) &&
          IsGeometryOfEntityClass(b, EntityClass::kCircle)) ||
         (IsGeometryOfEntityClass(a, EntityClass::kCircle) &&
          IsGeometryOfEntityClass(b, EntityClass::kTorus));
}

// Centre and axis select a construction of the entity. Every other subtype, the boundary among
// them, stands for the entity as a whole.
GeometrySubtype Solver::RelationSubtypeToGeometrySubtype(RelationSubtype subtype) {
  switch (subtype) {
    case RelationSubtypeCentre:
      return GeometrySubtype::kCentre;
    case RelationSubtypeAxis:
      return GeometrySubtype::kAxis;
    default:
      return GeometrySubtype::kWhole;
  }
}

// Most relation types map straight to one dimension type. The geometries are consulted in two
// cases only, radius and coincidence, where the same relation becomes a different dimension
// depending on what it holds. For a type without a dimension the result is false and dimensionType
// keeps the caller's value.
bool Solver::GetDimSysDTypeForRelationType(RelationType type, DimSysDType& dimensionType,
                                           const std::vector<GeometryBase*>& geometries) {
  switch (type) {
    case RelationTypeDistance:
    case RelationTypeDirectedDistance:
    case RelationTypeOffset:
      dimensionType = DimSysDTypeDistance;
      return true;
    case RelationTypeAngle:
    case RelationTypePlanarAngle:
      dimensionType = DimSysDTypeAngle;
      return true;
    case RelationTypeHalfAngle:
      dimensionType = DimSysDTypeHalfAngle;
      return true;
    case RelationTypeRadius: {
      // A torus and an ellipse have two radii, and the plain radius relation means the larger one
      // there. Only the first geometry is looked at; an empty list gives the ordinary radius.
      const bool major = !geometries.empty() &&
                         (IsGeometryOfEntityClass(geometries.front(), EntityClass::kTorus) ||
                          IsGeometryOfEntityClass(geometries.front(), EntityClass::kEllipse));
      dimensionType = major ? DimSysDTypeMajorRadius : DimSysDTypeRadius;
      return true;
    }
    case RelationTypeMinorRadius:
      dimensionType = DimSysDTypeMinorRadius;
      return true;
    case RelationTypeEqualRadius:
      dimensionType = DimSysDTypeEqualRadius;
      return true;
    case RelationTypeParallel:
      dimensionType = DimSysDTypeParallel;
      return true;
    case RelationTypePerpendicular:
      dimensionType = DimSysDTypePerpendicular;
      return true;
    case RelationTypeCoincident: {
      // The ordinary coincidence is set first, so the tests below only have to deal with the torus
      // and circle pair that may need the other type.
      dimensionType = DimSysDTypeCoincident;
      if (geometries.size() != 2 || !IsTorusAndCirclePair(geometries[0], geometries[1])) {
        return true;
      }
      Dir first, second;
      if (!geometries[0]->GetAxis(first, /*inModelSpace=*/true) ||
          !geometries[1]->GetAxis(second, /*inModelSpace=*/true)) {
        return false;
      }
      // The absolute value makes the sense of the axes irrelevant. Axes 30 degrees apart give 0.87
      // and stay coincident; 60 degrees gives 0.5 and becomes the form round the spine; 150
      // degrees gives -0.87 and counts like 30.
      if (std::abs(Vec(first).Dot(second)) < kCosineOfSpineAngle) {
        dimensionType = DimSysDTypeCoincidentAroundSpine;
      }
      return true;
    }
    case RelationTypeConcentric:
      dimensionType = DimSysDTypeConcentric;
      return true;
    case RelationTypeTangent:
      dimensionType = DimSysDTypeTangent;
      return true;
    case RelationTypeSymmetric:
      dimensionType = DimSysDTypeSymmetric;
      return true;
    case RelationTypeMidPoint:
      dimensionType = DimSysDTypeMidpoint;
      return true;
    case RelationTypeEqualDirection:
      dimensionType = DimSysDTypeEqualDirection;
      return true;
    case RelationTypeEqualCurvature:
      dimensionType = DimSysDTypeEqualCurvature;
      return true;
    default:
      return false;
  }
}

// ---- Value nodes

VNode* Solver::GetVNodeForRelation(Relation* relation, bool make) {
  // A relation gets one node, which later calls reuse. The stored entry can be null when an
  // earlier attempt failed, and it is then returned as it is.
  if (const auto at = relationValueNodes_.find(relation); at != relationValueNodes_.end()) {
    return at->second;
  }
  // With make false this is a pure lookup that leaves the system unchanged. Making a node is not
  // neutral, as it turns the bond from a fixed value into an unknown.
  if (!make) return nullptr;
  const std::vector<Bond*>* bonds = GetRelationBonds(relation);
  if (!bonds) return nullptr;
  Bond* bond = DimSysUtils::FirstValueBond(*bonds);
  if (!bond) return nullptr;
  VNode* node = MakeValueNode(GetDimSys(), bond);
  relationValueNodes_[relation] = node;
  return node;
}

// Value nodes by bond, kept in a map of their own: a node made for a relation through
// GetVNodeForRelation is not found here. With uncached set, the map is neither read nor written,
// so each call makes a new node and a later cached call will not see it.
VNode* Solver::FindOrMakeVnodeForBond(Bond* bond, int* counter, bool uncached) {
  if (!uncached) {
    if (const auto at = bondValueNodes_.find(bond); at != bondValueNodes_.end()) return at->second;
  }
  // A bond without a value, such as a coincidence, has nothing to put in an equation. Callers have
  // to expect null; AddLength fails the relation on it.
  if (!DimSysUtils::CarriesValue(bond)) return nullptr;
  // Counts attempts to make a node, so a bond served from the map does not raise the counter.
  if (counter) ++*counter;
  VNode* node = MakeValueNode(GetDimSys(), bond);
  if (!uncached) bondValueNodes_[bond] = node;
  return node;
}

// Reads the solved value and never makes a node. It returns false, leaving value alone, when the
// relation has no node, when the stored node is null, or when the node is not in the system.
bool Solver::GetVariableRelationValue(Relation* relation, double& value) {
  const auto at = relationValueNodes_.find(relation);
  if (at == relationValueNodes_.end() || !at->second || !at->second->DoesGaltorNodeExist()) {
    return false;
  }
  value = GetDimSys()->GetValue(at->second);
  return true;
}

// Replaces the caller's list and does not append to it. The copy stays valid when the solver's own
// record changes, but the bonds in it still belong to others. On false the list is unchanged.
bool Solver::CopyRelationBonds(Relation* relation, std::vector<Bond*>& bonds) {
  const std::vector<Bond*>* relationBonds = GetRelationBonds(relation);
  if (!relationBonds) return false;
  bonds = *relationBonds;
  return true;
}

// ---- Help data

void Solver::SetBondHelpDataFromRelation(
    Relation* relation, TypedBond* bond,
    const std::map<RefDefPair, RefDefPair, RefDefPairLessThan>* replacements) {
  // Help data is stored by reference in the relation but by geometry in the bond, so each entry is
  // translated through the geometry found for its reference.
  TypedBond::HelpDataMap helpData;
  for (const auto& [reference, help] : relation->GetReferenceToHelpDataMap()) {
    RefDefPair pair = reference->GetRefDefPair();
    if (replacements) {
      // A replaced pair has to be swapped before the lookup, because the bond holds the geometry
      // of the replacement. Pairs that are not in the map keep their own geometry.
      if (const auto at = replacements->find(pair); at != replacements->end()) pair = at->second;
    }
    // A reference whose geometry is not in the solver is passed over, and the rest still reach the
    // bond.
    if (Geometry* geometry = FindGeometry(pair, /*acceptShared=*/false)) {
      helpData[geometry] = help;
    }
  }
  if (!helpData.empty()) bond->SetHelpData(helpData, /*clear=*/false);
}

// Expects geometries in the order of the relation's references, since the two lists are matched by
// index. False means that required help data is missing, and the reason is then set as the
// solver's result; a relation without help data is a success with nothing to do.
bool Solver::SetBondHelpDataForGeometries(Relation* relation,
                                          const std::vector<GeometryBase*>& geometries,
                                          TypedBond* bond) {
  ResultType result = ResultTypeOk;
  if (!relation->CheckRequiredHelpData(result)) {
    SetSolverResult(result);
    return false;
  }
  if (relation->GetReferenceToHelpDataMap().empty()) return true;

  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  TypedBond::HelpDataMap helpData;
  const std::vector<ReferenceBase*>& references = relation->GetReferences();
  // Stops at the shorter list, so a geometry beyond the references, or the reverse, gets no help
  // data.
  for (std::size_t index = 0; index < references.size() && index < geometries.size(); ++index) {
    ReferenceBase* reference = references[index];
    HelpData help;
    // The data is fetched into a local copy. The changes below reach the bond only and leave the
    // relation's own help data as it was.
    if (!relation->GetReferenceHelpData(reference, help)) continue;
    if (reference->IsFEVGReference()) {
      const Tag entity = reference->GetEntityTag();
      const EntityClass entityClass = kernel.GetGeometryData(entity);
      const bool parameter = help.GetType() == ReferenceHelpDataTypeParameter ||
                             help.GetType() == ReferenceHelpDataTypeFixedParameter;
      const RelationType type = relation->GetType();
      if (entityClass == EntityClass::kEllipse && parameter) {
        // An ellipse parameter is counted from the entity's own axes, and the geometry in the
        // solver may have others, so the parameter is mapped before the bond sees it.
        help.MapEllipseParameterToGeometry(entity, geometries[index]);
      } else if (entityClass == EntityClass::kBCurve && (type == RelationTypeEqualDirection ||
                                                         type == RelationTypeEqualCurvature)) {
        Vec point;
        double u = 0.0;
        // For direction and curvature a B-curve needs a parameter and not a point in space, so the
        // point is converted to u. If there is no point, or the kernel cannot find its parameter,
        // the help data goes on in its original form.
        if (help.GetHelpPoint(point) &&
            kernel.CurveParameteriseVector(kernel.EdgeGetCurve(entity), point, &u)) {
          // At the end of the curve the parameter is fixed, so that the contact cannot slide away
          // from the end; elsewhere it is a start value that the solve may move.
          help.SetType(relation->IsHelpPointAtBcurveEnd() ? ReferenceHelpDataTypeFixedParameter
                                                          : ReferenceHelpDataTypeParameter);
          help.SetHelpParams(u, 0.0);
        }
      }
    }
    helpData[geometries[index]] = help;
  }
  if (!helpData.empty()) bond->SetHelpData(helpData, /*clear=*/false);
  return true;
}

// Tells whether the relation is variable in this operation and, on request, whether a new value is
// recorded. For a relation that is not variable both outputs stay untouched, so they must not be
// read after false.
bool Solver::IsRelationChanging(Relation* relation, bool* hasNewValue, double* newValue) const {
  if (!variableRelations_.contains(relation)) return false;
  // newValue is only filled together with hasNewValue; passing it alone has no effect.
  if (hasNewValue) {
    *hasNewValue = false;
    // The last value recorded for the relation wins.
    for (const auto& [changing, value] : newRelationValues_) {
      if (changing != relation) continue;
      *hasNewValue = true;
      // There is no break after a match: with 5 and then 8 recorded for the same relation, the
      // loop ends with 8.
      if (newValue) *newValue = value;
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
