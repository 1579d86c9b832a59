// Distances between faces that keep the arrangement they have now: on which side of each face the
// other lies, and, for a thin wall, the companion bond that keeps its faces parallel, concentric
// or coincident about a torus spine.

#include <algorithm>

#include "configure/framework/offset_data.h"
#include "foundation/assertion.h"
#include "foundation/tolerance.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/geometry.h"
#include "solver/graph/loop_nodes.h"
#include "solver/graph/typed_bond.h"
#include "solver/operations/replacement_lookup.h"
#include "zelmo/static_data.h"
#include "zelmo/test_data_callback_handler.h"

namespace ZELMOUNIT017 {

namespace {

// Turns a distance relation, or a thin wall that has none, into solver bonds and picks for each of
// the two geometries the half-space the other lies in. A relation enters through
// MakeDistanceBondForRelation, which sends faces to the thin-wall path and loops to the
// loop-offset path; helper bonds come back through extraBonds. Sides travel as a pair of flags,
// true for positive, started from the relation or from present positions and radii, then flipped
// for value signs, reversed faces and replaced faces. The flips accumulate, so dropping or
// doubling one turns the arrangement round.
constexpr double kZeroDistance = 1e-8;

DimSysHalfSpace HalfSpaceOf(bool flag) {
  return flag ? DimSysHalfSpacePositive : DimSysHalfSpaceNegative;
}

// Classes that two concentric faces can share. Torus and circle are left out because
// MakeThinWallBonds handles them by name: a torus through its spine, a circle only when it picks
// the companion bond.
bool IsConcentricClass(EntityClass entityClass) {
  return entityClass == EntityClass::kCylinder || entityClass == EntityClass::kCone ||
         entityClass == EntityClass::kSphere;
}

}  // namespace

// The first two geometries alone decide between the face path and the loop path. Fewer than two,
// or no relation, gives null with extraBonds untouched; one face paired with one loop ends at the
// assertion.
Bond* Solver::MakeDistanceBondForRelation(const std::vector<GeometryBase*>& geometries,
                                          double value, Relation* relation,
                                          std::vector<Bond*>& extraBonds) {
  if (geometries.size() < 2 || !relation) return nullptr;
  auto* first = dynamic_cast<Geometry*>(geometries[0]);
  auto* second = dynamic_cast<Geometry*>(geometries[1]);
  const size_t references = relation->GetReferences().size();
  if (first && second) {
    // With exactly two references this choice does not reach the half-spaces, because the bond
    // makers then ask the relation for its own alignment. It counts for every other number of
    // references.
    const int alignment = references == 1 ? GYX_offset_aligned_c : GYX_offset_opposed_c;
    // Between two references the sides are fixed only while the relation is changing; with any
    // other count they are always computed.
    const bool halfSpaces = references == 2 ? IsRelationChanging(relation) : true;
    return MakeThinWallBonds(first, second, value, alignment, halfSpaces,
                             /*useRelationSenses=*/true, extraBonds, relation);
  }
  auto* firstLoop = dynamic_cast<LoopGeometry*>(geometries[0]);
  auto* secondLoop = dynamic_cast<LoopGeometry*>(geometries[1]);
  if (firstLoop && secondLoop) {
    LoopGeometry* third =
        geometries.size() == 3 ? dynamic_cast<LoopGeometry*>(geometries[2]) : nullptr;
    return MakeLoopOffsetBond(firstLoop, secondLoop, third, relation, extraBonds);
  }
  ZELMO_ASSERT(!"a distance joins two faces or two loops");
  return nullptr;
}

// The entity class is read from the first geometry alone and steers every choice below, so the two
// should be of one kind. A null result does not mean that nothing was made: the offset-data path
// adds an orientation bond to extraBonds and still returns null, so callers must take up
// extraBonds either way.
Bond* Solver::MakeThinWallBonds(Geometry* first, Geometry* second, double value, int alignment,
                                bool computeHalfSpaces, bool useRelationSenses,
                                std::vector<Bond*>& extraBonds, Relation* relation) {
  if (!first || !second) return nullptr;
  ZELMO::StaticData::ReportInfoTrueInTest(
      ZELMO::TestDataCallbackHandler::TestInfoType::ReplacementInSolver);
  // Must live as long as kernel does, since the reference KernelOf returns may be to this object.
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  const Tag firstEntity = first->GetEntityTag();
  const Tag secondEntity = second->GetEntityTag();
  const EntityClass entityClass = kernel.GetGeometryData(firstEntity);

  double offsetDistance = 0.0;
  int offsetSide = 0;
  // Either curve may be the offset of the other, so both orders are asked, the second only if the
  // first says no. offsetDistance then comes from the order that matched.
  const bool offsetCurve = kernel.IsOffsetCurveOf(firstEntity, secondEntity, offsetDistance,
                                                  offsetSide) ||
                           kernel.IsOffsetCurveOf(secondEntity, firstEntity, offsetDistance,
                                                  offsetSide);
  const bool offsetDataFace = IsOffsetDataFace(firstEntity) || IsOffsetDataFace(secondEntity);
  // The end iterator stands both for no relation and for a relation without an equal distance, so
  // one test covers the two cases.
  const auto equalDistance = relation ? equalDistanceValues_.find(relation)
                                      : equalDistanceValues_.end();
  const bool hasEqualDistance = equalDistance != equalDistanceValues_.end();
  const Bond::Geometries pair{first, second};

  // A relation takes precedence: with one, a face with offset data still goes through the full
  // path below. Lines, circles and other classes get no orientation bond here, so extraBonds stays
  // as it was for them.
  if (!relation && offsetDataFace) {
    // Another construction drives this wall's thickness: only its orientation is kept here.
    TypedBond* orientation = nullptr;
    if (entityClass == EntityClass::kPlane) {
      orientation = TypedBond::Create(dimSys_.get(), DimSysDTypeParallel, pair, 0.0);
    } else if (IsConcentricClass(entityClass)) {
      orientation = TypedBond::Create(dimSys_.get(), DimSysDTypeConcentric, pair, 0.0);
    } else if (entityClass == EntityClass::kTorus) {
      orientation = TypedBond::Create(dimSys_.get(), DimSysDTypeCoincident, pair, 0.0);
      if (orientation) {
        // Measuring both ends to the spine makes the two tori share their centre circle and leaves
        // the minor radii, whose difference is the wall thickness, free.
        orientation->SetDimToComponentForGeom(0, DimSysDimensionToSpine);
        orientation->SetDimToComponentForGeom(1, DimSysDimensionToSpine);
      }
    }
    if (orientation) {
      orientation->SetInfoString("thinwall info");
      extraBonds.push_back(orientation);
    }
    return nullptr;
  }

  Bond* main = nullptr;
  // The order of these branches is a ranking: an equal distance wins over an offset curve, and
  // both win over the caller's value. If the equal distance has no node, main stays null and no
  // companion bond is added.
  if (hasEqualDistance) {
    EqualDistanceNode* node =
        equalDistance->second ? equalDistance->second->GetEqualDistanceNode() : nullptr;
    ZELMO_ASSERT(node && "an equal distance has its node");
    if (node) {
      main = MakeEqualDistanceConstraint(first, second, entityClass,
                                         static_cast<GYX_offset_type>(alignment), node,
                                         computeHalfSpaces, relation);
    }
  } else if (offsetCurve) {
    // The distance the kernel found replaces the caller's value, and this bond gets no
    // half-spaces.
    main = TypedBond::Create(dimSys_.get(), DimSysDTypeDistance, pair, offsetDistance);
  } else {
    main = MakeDistanceBondWithHalfSpaces(first, second, entityClass, value, alignment,
                                          computeHalfSpaces, useRelationSenses, relation);
  }
  if (!main) return nullptr;

  TypedBond* companion = nullptr;
  const char* label = nullptr;
  // Kept apart from companion because the two can differ: a plane with an ordinary distance has no
  // companion, yet its main bond is still labelled.
  bool labelled = true;
  if (entityClass == EntityClass::kPlane || entityClass == EntityClass::kLine) {
    // Only the equal-distance constraint gets a parallel bond beside it; an ordinary distance
    // between planes or lines goes alone.
    if (hasEqualDistance) {
      companion = TypedBond::Create(dimSys_.get(), DimSysDTypeParallel, pair, 0.0);
      label = "thinwall info";
    }
  } else if (IsConcentricClass(entityClass) || entityClass == EntityClass::kCircle) {
    companion = TypedBond::Create(dimSys_.get(), DimSysDTypeConcentric, pair, 0.0);
    label = "thinwall concentric";
  } else if (entityClass == EntityClass::kTorus) {
    companion = TypedBond::Create(dimSys_.get(), DimSysDTypeCoincident, pair, 0.0);
    if (companion) {
      companion->SetDimToComponentForGeom(0, DimSysDimensionToSpine);
      companion->SetDimToComponentForGeom(1, DimSysDimensionToSpine);
    }
    label = "thinwall coi (dim to spine)";
  } else {
    labelled = false;
  }
  if (companion) {
    companion->SetInfoString(label);
    extraBonds.push_back(companion);
  }
  if (labelled) main->SetInfoString("thinwall thickness");
  return main;
}

// The bond is returned even if no sides could be found, so null means only that its creation
// failed. useRelationSenses chooses where the sides come from: the relation's alignment and
// senses, or the geometry as it lies now.
TypedBond* Solver::MakeDistanceBondWithHalfSpaces(Geometry* first, Geometry* second,
                                                  EntityClass firstClass, double value,
                                                  int alignment, bool computeHalfSpaces,
                                                  bool useRelationSenses, Relation* relation) {
  TypedBond* bond =
      TypedBond::Create(dimSys_.get(), DimSysDTypeDistance, {first, second}, value);
  if (!bond || !computeHalfSpaces) return bond;
  bool firstHalf = false;
  bool secondHalf = false;
  bool answered = false;
  if (useRelationSenses) {
    if (relation && relation->GetReferences().size() == 2) {
      GYX_offset_type relationAlignment = GYX_offset_opposed_c;
      double relationValue = 0.0;
      relation->ComputeGYXAlignmentAndValue(relationAlignment, relationValue);
      answered = ComputeHalfSpacesFromRelation(first, second, firstClass, relationAlignment,
                                               firstHalf, secondHalf, relation);
      const double ownValue = relation->GetValue();
      // When the computed value and the relation's own value have opposite signs, both sides turn
      // together. With 5 computed and -5 stored, (true, false) becomes (false, true); if either
      // value is zero, nothing turns.
      if ((relationValue > 0.0 && ownValue < 0.0) || (relationValue < 0.0 && ownValue > 0.0)) {
        firstHalf = !firstHalf;
        secondHalf = !secondHalf;
      }
    } else {
      answered = ComputeHalfSpacesFromRelation(first, second, firstClass, alignment, firstHalf,
                                               secondHalf, relation);
    }
  } else {
    answered = ComputeHalfSpacesFromGeometry(first, second, firstClass, alignment, value,
                                             firstHalf, secondHalf);
  }
  // Without an answer the flags mean nothing, even if the sign test above has flipped them, so the
  // bond keeps the half-spaces it was created with.
  if (answered) {
    bond->SetHalfSpaceForGeom(0, HalfSpaceOf(firstHalf));
    bond->SetHalfSpaceForGeom(1, HalfSpaceOf(secondHalf));
  }
  return bond;
}

// Follows the relation route of MakeDistanceBondWithHalfSpaces, but the distance belongs to the
// node and not to a value passed in. The early returns hand back a usable constraint without
// sides, not a failure.
EqualDistanceConstraint* Solver::MakeEqualDistanceConstraint(Geometry* first, Geometry* second,
                                                             EntityClass firstClass,
                                                             int alignment,
                                                             EqualDistanceNode* node,
                                                             bool computeHalfSpaces,
                                                             Relation* relation) {
  EqualDistanceConstraint* constraint =
      EqualDistanceConstraint::Create(dimSys_.get(), node, {first, second});
  if (!constraint || !computeHalfSpaces) return constraint;
  bool firstHalf = false;
  bool secondHalf = false;
  if (relation && relation->GetReferences().size() == 2) {
    GYX_offset_type relationAlignment = GYX_offset_opposed_c;
    double relationValue = 0.0;
    relation->ComputeGYXAlignmentAndValue(relationAlignment, relationValue);
    if (!ComputeHalfSpacesFromRelation(first, second, firstClass, relationAlignment, firstHalf,
                                       secondHalf, relation)) {
      return constraint;
    }
    const double ownValue = relation->GetValue();
    if ((relationValue > 0.0 && ownValue < 0.0) || (relationValue < 0.0 && ownValue > 0.0)) {
      firstHalf = !firstHalf;
      secondHalf = !secondHalf;
    }
  } else if (!ComputeHalfSpacesFromRelation(first, second, firstClass, alignment, firstHalf,
                                            secondHalf, relation)) {
    return constraint;
  }
  if (relation) {
    const auto found = equalDistanceValues_.find(relation);
    double current = 0.0;
    // The sides turn only if the relation has an entry, the entry is not null and its value could
    // be read; otherwise they stay. IsLinearEqual does the comparison, so tiny numeric differences
    // do not turn them.
    if (found != equalDistanceValues_.end() && found->second &&
        found->second->GetValue(current) && !IsLinearEqual(current, relation->GetValue())) {
      // The distances are being driven away from this relation's value: keep the other side.
      firstHalf = !firstHalf;
      secondHalf = !secondHalf;
    }
  }
  constraint->SetHalfSpaceForGeom(0, HalfSpaceOf(firstHalf));
  constraint->SetHalfSpaceForGeom(1, HalfSpaceOf(secondHalf));
  return constraint;
}

// A reversed face turns its side round, unless the solver already sees it through its normal.
static void FlipForReversedFaces(const SLBUtils& kernel, const std::set<Tag>& thicknessFaces,
                                 bool planar, Tag first, Tag second, bool& firstHalf,
                                 bool& secondHalf) {
  // Plain geometry has no face orientation, so its side stays. A reversed plane flips only if it
  // is outside thicknessFaces, while a reversed curved face always flips, because the set is
  // ignored when planar is false.
  auto flip = [&](Tag entity, bool& half) {
    if (kernel.IsGeom(entity)) return;
    bool aligned = true;
    kernel.GetOrientedGeometry(entity, aligned);
    if (!aligned && (!planar || !thicknessFaces.contains(entity))) half = !half;
  };
  flip(first, firstHalf);
  flip(second, secondHalf);
}

// Works from alignment and senses without looking at where the faces lie now. Aligned starts at
// (true, false), opposed at (false, false), and a false sense turns its own side: aligned with a
// false sense on the second gives (true, true) for unreversed faces. A false return leaves the
// outputs unwritten.
bool Solver::ComputeHalfSpacesFromRelation(Geometry* first, Geometry* second,
                                           EntityClass firstClass, int alignment,
                                           bool& firstHalfSpace, bool& secondHalfSpace,
                                           Relation* relation) {
  int replacedSide = 0;
  EntityClass replacingClass = EntityClass::kNone;
  const bool replaced = FindReplacedSide(first, second, replacedSide, replacingClass);
  // A replacing face of another class than the first geometry gives no basis for a side, so the
  // caller leaves the half-spaces unset.
  if (replaced && replacingClass != firstClass) return false;
  firstHalfSpace = alignment == GYX_offset_aligned_c;
  secondHalfSpace = false;
  if (relation) {
    bool sense = true;
    if (GetFaceSenseInRelation(first, relation, sense) && !sense) firstHalfSpace = !firstHalfSpace;
    sense = true;
    if (GetFaceSenseInRelation(second, relation, sense) && !sense) {
      secondHalfSpace = !secondHalfSpace;
    }
  }
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  if (firstClass == EntityClass::kPlane) {
    FlipForReversedFaces(kernel, faceNormalPlanes_, true, first->GetEntityTag(),
                         second->GetEntityTag(), firstHalfSpace, secondHalfSpace);
    if (replaced) {
      AdjustHalfSpaceForReplacedFace(first->GetEntityTag(), second->GetEntityTag(), firstClass,
                                     replacedSide, firstHalfSpace, secondHalfSpace);
    }
    return true;
  }
  // Curves carry no face orientation, so the reversal step does not apply to them.
  if (firstClass == EntityClass::kLine || firstClass == EntityClass::kCircle) return true;
  FlipForReversedFaces(kernel, faceNormalPlanes_, false, first->GetEntityTag(),
                       second->GetEntityTag(), firstHalfSpace, secondHalfSpace);
  return true;
}

// Planes are judged by position along the first face's normal, curved faces by radius. Face senses
// play no part, so this serves pairs whose caller did not ask for the relation's senses.
bool Solver::ComputeHalfSpacesFromGeometry(Geometry* first, Geometry* second,
                                           EntityClass firstClass, int alignment, double value,
                                           bool& firstHalfSpace, bool& secondHalfSpace) {
  int replacedSide = 0;
  EntityClass replacingClass = EntityClass::kNone;
  const bool replaced = FindReplacedSide(first, second, replacedSide, replacingClass);
  if (replaced && replacingClass != firstClass) return false;
  firstHalfSpace = false;
  secondHalfSpace = false;
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  const Tag firstEntity = first->GetEntityTag();
  const Tag secondEntity = second->GetEntityTag();
  if (firstClass == EntityClass::kPlane) {
    // Opposed planes skip this block and start at (false, false), whatever their positions or
    // value.
    if (alignment == GYX_offset_aligned_c) {
      const Vec between = kernel.PlanarFaceGetOrigin(secondEntity) -
                          kernel.PlanarFaceGetOrigin(firstEntity);
      // With the first plane at z = 0 facing +z and the second at z = 3, the product is 3 and the
      // sides are (true, false). Coplanar faces give 0 and count as in front.
      const bool inFront = between.Dot(kernel.PlanarFaceGetOrientedNormal(firstEntity)) >= 0.0;
      firstHalfSpace = inFront;
      secondHalfSpace = !inFront;
      // Zero and every negative value fall below the threshold and turn both sides: at -3, (true,
      // false) becomes (false, true).
      if (value < kZeroDistance) {
        firstHalfSpace = !firstHalfSpace;
        secondHalfSpace = !secondHalfSpace;
      }
    }
    // The test above used the face's oriented normal, while the solver may see the plane through
    // its surface normal; this step carries the sides over to the solver's view.
    FlipForReversedFaces(kernel, faceNormalPlanes_, true, firstEntity, secondEntity,
                         firstHalfSpace, secondHalfSpace);
    if (replaced) {
      AdjustHalfSpaceForReplacedFace(firstEntity, secondEntity, firstClass, replacedSide,
                                     firstHalfSpace, secondHalfSpace);
    }
    return true;
  }

  double firstRadius = 0.0;
  double secondRadius = 0.0;
  switch (firstClass) {
    case EntityClass::kCylinder:
    case EntityClass::kSphere:
      firstRadius = kernel.GetRadius(firstEntity);
      secondRadius = kernel.GetRadius(secondEntity);
      break;
    // The wall lies between the two tubes, so the minor radii are compared and the major radii are
    // not looked at.
    case EntityClass::kTorus: {
      GeometryQuery query;
      query.minorRadius = &firstRadius;
      kernel.GetGeometryData(firstEntity, query);
      query.minorRadius = &secondRadius;
      kernel.GetGeometryData(secondEntity, query);
      break;
    }
    case EntityClass::kCone: {
      Vec position{};
      GeometryQuery query;
      query.position = &position;
      query.radius = &firstRadius;
      kernel.GetGeometryData(firstEntity, query);
      // A cone's radius changes along its axis, so both must be taken at one place: the first
      // cone's position. If the second cone gives no radius there, no side can be chosen.
      if (!kernel.ConeGetRadiusAtPoint(secondEntity, position, secondRadius)) return false;
      break;
    }
    default:
      break;
  }
  const bool radial = firstClass == EntityClass::kCylinder || firstClass == EntityClass::kCone ||
                      firstClass == EntityClass::kSphere || firstClass == EntityClass::kTorus;
  // Radii 5 and 7 give (true, false), since the second face lies outside the first. Equal radii, a
  // smaller second radius and classes without a radius give (false, true). No flip for reversed
  // faces follows, because these sides do not come from normals.
  if (radial && secondRadius > firstRadius) {
    firstHalfSpace = true;
  } else {
    secondHalfSpace = true;
  }
  if (value < kZeroDistance) {
    firstHalfSpace = !firstHalfSpace;
    secondHalfSpace = !secondHalfSpace;
  }
  return true;
}

// Turns only the side of the face being replaced, and only if its replacement points the other
// way. Plain geometry, a solver without a lookup or a face with no replacement leaves both sides
// alone. Both callers use it for planes only, so the direction read here is a plane normal.
void Solver::AdjustHalfSpaceForReplacedFace(Tag first, Tag second, EntityClass,
                                            int replacedSide, bool& firstHalfSpace,
                                            bool& secondHalfSpace) {
  const Tag replaced = replacedSide == 0 ? first : second;
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  if (kernel.IsGeom(replaced) || !replacementLookup_) return;
  Tag replacing = kNullTag;
  if (!replacementLookup_->IsBeingReplaced(replaced, &replacing) || replacing == kNullTag) return;
  Dir replacedNormal{};
  Dir replacingNormal{};
  GeometryQuery query;
  query.direction = &replacedNormal;
  kernel.GetGeometryData(replaced, query);
  query.direction = &replacingNormal;
  kernel.GetGeometryData(replacing, query);
  Vec normal = replacedNormal;
  bool aligned = true;
  kernel.GetOrientedGeometry(replaced, aligned);
  // FlipForReversedFaces passes over the planes in this set because the solver sees them through
  // the face normal, so the comparison must use that normal too.
  if (!aligned && faceNormalPlanes_.contains(replaced)) normal = -normal;
  // Normals (0, 0, 1) and (0, 0, -1) give -1 and turn the side; perpendicular normals give 0 and
  // keep it.
  if (normal.Dot(replacingNormal) < 0.0) {
    bool& half = replacedSide == 0 ? firstHalfSpace : secondHalfSpace;
    half = !half;
  }
}

// ---- Offsets between loops

Bond* Solver::MakeLoopOffsetBond(LoopGeometry* first, LoopGeometry* second, LoopGeometry* third,
                                 Relation* relation, std::vector<Bond*>& extraBonds) {
  if (!first || !second || !relation) return nullptr;
  std::vector<GeometryBase*> loops{first, second};
  if (third) loops.push_back(third);
  TypedBond* offset = TypedBond::Create(GetDimSys(), DimSysDTypeOffset, loops, relation->GetValue());
  if (!offset) return nullptr;

  const std::vector<std::vector<Reference*>>& mapping = relation->GetOffsetLoopEdgeMapping();
  if (!mapping.empty()) {
    TypedBond::LoopEdgeMapping edges;
    for (const std::vector<Reference*>& row : mapping) {
      std::vector<LoopEdgeNode*>& nodes = edges.emplace_back();
      for (Reference* reference : row) {
        GeometryBase* node = reference ? FindGeometry(reference) : nullptr;
        ZELMO_ASSERT(node && node->GetLoopEdge());
        // A null is pushed and not skipped, so every row keeps the length and order of its row in
        // the relation's mapping.
        nodes.push_back(node ? node->GetLoopEdge() : nullptr);
      }
    }
    offset->SetLoopOffsetEdgeMapping(edges);
  }

  const bool changing = IsRelationChanging(relation);
  // A rigid offset could not follow a value that is being changed, so the bond is rigid exactly
  // when the relation is not changing.
  offset->SetRigid(!changing);
  offset->SetLoopOffsetSense(relation->GetReferenceSense(relation->GetReference(0)));
  offset->SetIsValueConstrained(relation->GetIsValueConstrained());
  // In these cases the offset bond itself is the result. Past this point it moves to extraBonds
  // and the caller receives the distance between two edges instead.
  if (changing || !relation->GetIsValueConstrained()) return offset;

  // The relation's value drives a plain distance between two representative edges, while the
  // offset bond keeps the loops offset from each other.
  const auto [one, other] = relation->GetLoopOffsetRepresentativePair();
  if (!one || !other) return nullptr;
  Geometry* oneNode = FindGeometry(one->GetRefDefPair());
  Geometry* otherNode = FindGeometry(other->GetRefDefPair());
  if (!oneNode || !otherNode) return nullptr;
  extraBonds.push_back(offset);
  const SLBUtils own;
  const EntityClass entityClass =
      KernelOf(interaction_, own).GetGeometricClass(one->GetEntityTag());
  // Sides are not computed, so the alignment and sense arguments have no effect here: this bond
  // carries only the value, and the sense stays with the offset bond.
  return MakeDistanceBondWithHalfSpaces(oneNode, otherNode, entityClass, relation->GetValue(),
                                        GYX_offset_opposed_c, /*computeHalfSpaces=*/false,
                                        /*useRelationSenses=*/true, relation);
}

// ---- The sense of a face in a relation

bool Solver::GetFaceSenseInRelation(Geometry* geometry, Relation* relation, bool& sense) {
  // sense is written only when the result is true. Callers must test the result before using it,
  // as a failed lookup leaves their own value in place.
  if (!geometry || !relation) return false;
  Reference* reference = interaction_->FindInReferenceMap(geometry->GetRefDefPair());
  if (!reference) return false;
  const std::vector<ReferenceBase*>& references = relation->GetReferences();
  const auto inRelation = [&references](const ReferenceBase* candidate) {
    return std::find(references.begin(), references.end(), candidate) != references.end();
  };
  // Direct membership is tried first, so a face that is itself a reference of the relation never
  // takes its sense from a class head.
  if (inRelation(reference)) {
    sense = relation->GetReferenceSense(reference);
    return true;
  }

  // A member of a class takes the sense of the class's head, turned when the two face apart.
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  // A head counts only if the reference belongs to exactly one class; with none or several there
  // is no single face to take the sense from.
  Reference* head = classes.size() == 1 ? classes.front()->GetHeadReference() : nullptr;
  if (!head || !inRelation(head)) {
    ZELMO_ASSERT(!"the face is in the relation or in a class of it");
    return false;
  }
  sense = relation->GetReferenceSense(head);
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(interaction_, own);
  const Tag entity = geometry->GetEntityTag();
  bool aligned = true;
  kernel.GetOrientedGeometry(entity, aligned);
  // For faces that are not planar, orientation alone decides: a reversed one gets 0.0, which the
  // closing test reads as facing away. For planes the dot product below replaces this number.
  double facing = aligned ? 1.0 : 0.0;
  if (kernel.GetGeometryData(entity) == EntityClass::kPlane) {
    Dir normal;
    Dir headNormal;
    kernel.GetGeometryData(entity, {.direction = &normal});
    kernel.GetGeometryData(head->GetEntityTag(), {.direction = &headNormal});
    if (!aligned && !UseFaceNormalForPlanarFace(entity)) normal = -normal;
    facing = normal.Dot(headNormal);
  }
  // Zero counts as facing away, which the 0.0 of a reversed curved face relies on. For planes with
  // normals (0, 0, 1) and (0, 0, -1) the product is -1, so a head sense of true comes back as
  // false.
  if (facing <= 0.0) sense = !sense;
  return true;
}

}  // namespace ZELMOUNIT017
