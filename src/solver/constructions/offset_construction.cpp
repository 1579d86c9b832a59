// Offsets of faces in the solver. Every offset of a construction is an equal-distance constraint
// on one shared distance node, between the offset geometry and its partner: a frozen copy of
// where it started, or the other side of a thickness.

#include "solver/constructions/offset_construction.h"

#include "configure/framework/configure_options.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/equal_distance.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"

namespace ZELMOUNIT017 {
namespace {

// The other side of a thickness, for a geometry whose side is given.
DimSysHalfSpace OtherSide(DimSysHalfSpace side) {
  // Everything but Positive, None included, gives Positive.
  return side == DimSysHalfSpacePositive ? DimSysHalfSpaceNegative : DimSysHalfSpacePositive;
}

}  // namespace

// Leaves offsets_ null and the value at 0, which fits a frozen copy that starts where its entity
// is. The type set here is what sends each face to AddOffsetsOfListedFace, the path that never
// reads offsets_.
OffsetConstruction::OffsetConstruction(Solver* solver, const std::vector<Tag>& faces,
                                       const OffsetFrames* frames)
    : facesToOffset_(faces), type_(OffsetFacesType::kOffset), solver_(solver) {
  if (frames) frames_ = *frames;
  // Registration comes last, when the faces, type and frames are already in place.
  solver_->RegisterOffsetConstruction(this);
}

// Works on its own copy of the offset data, so the caller's array need not outlive the
// construction. The listed faces and the frames stay empty here.
OffsetConstruction::OffsetConstruction(Solver* solver, const OffsetDataArray& offsets,
                                       OffsetFacesType type, Interaction*,
                                       const std::map<Tag, int>* dominantPlateSides)
    : offsets_(std::make_unique<OffsetDataArray>(offsets)), type_(type), solver_(solver) {
  // The two sides of a thickness are already apart, so a sheet 2.0 thick must start at 2.0. The
  // other types measure from a frozen copy and start at 0.
  if (type_ == OffsetFacesType::kSheetMetalThickness) {
    if (const OffsetData* first = offsets_->GetAt(0)) value_ = first->GetThickness();
  }
  solver_->RegisterOffsetConstruction(this, dominantPlateSides);
}

OffsetConstruction::~OffsetConstruction() = default;

void OffsetConstruction::SetValue(double value) {
  value_ = value;
  // Before the first offset is made there is no value bond; the number waits in value_ until
  // MakeDistanceVariable hands it on.
  if (distanceValue_) distanceValue_->SetValue(value);
}

// ---- Adding the offsets of a face

void OffsetConstruction::AddOffsetConstructionForFace(Tag face, ResultType& result) {
  if (type_ == OffsetFacesType::kOffset) {
    AddOffsetsOfListedFace(face, result);
  } else {
    // The data path does not touch the result. A side of a type that cannot be offset is reported
    // through the solver's status instead.
    AddOffsetsOfDataFace(face);
  }
}

void OffsetConstruction::AddOffsetsOfListedFace(Tag face, ResultType& result) {
  Geometry* geometry = solver_->GetOrMakeGeometry(RefDefPair{face, nullptr}, false, false);
  if (geometry) geometry->AddToGaltor();
  Interaction* interaction = solver_->GetInteraction();
  Profile* profile = nullptr;
  // The profile's plane is needed later to tell the two sides of an edge apart. It stays null for
  // an entity that is not in a profile.
  GeometryBase* helpGeometry = nullptr;
  if (interaction && interaction->IsProfileEntity(face, &profile) && profile) {
    helpGeometry = solver_->GetOrMakeProfilePlane(profile);
  }
  if (geometry) {
    AddOffsetConstructionForGeometry(geometry, nullptr, helpGeometry);
  } else if (interaction && interaction->GetConfigureOptions()->GetUnsupportedGeometryChecking()) {
    // Written only on failure, so a result that the caller carries from face to face is not reset
    // by a later good face.
    result = ResultTypeUnsupportedGeometry;
  }
  // Recorded even when no geometry was found, so the set tells which faces were handled, not which
  // ones got an offset.
  addedFaces_.insert(face);
}

// One face may belong to several offsets, and each of them is added whole, with both of its sides.
// Nothing here looks at addedFaces_, so asking again for another face of the same offset adds its
// constraints again; GetAddedFaces lets the caller see what is done.
void OffsetConstruction::AddOffsetsOfDataFace(Tag face) {
  std::vector<const OffsetData*> offsets;
  offsets_->GetOffsetDataConst(face, &offsets);
  for (const OffsetData* offset : offsets) {
    GeometryBase* side1 = GetSideGeometry(offset->GetSide1Faces());
    GeometryBase* side2 = GetSideGeometry(offset->GetSide2Faces());
    if (type_ == OffsetFacesType::kSheetMetalThickness) {
      // Side 2 is the geometry that is offset and side 1 its partner, so one side alone gives no
      // thickness to hold.
      if (side1 && side2) AddOffsetConstructionForGeometry(side2, side1, nullptr);
      // With side 1 held, a change of the distance can only be met by moving side 2.
      if (side1 && offset->GetFixDominantSide()) side1->Fix(true);
    } else if (side1 || side2) {
      if (side1) AddOffsetConstructionForGeometry(side1, nullptr, nullptr);
      // At a distance of 1.5 a symmetric shell has both sides 1.5 from their own frozen copies.
      // For the other types side 1 alone takes the 1.5 and side 2 stays fixed.
      if (side2 && type_ == OffsetFacesType::kSymmetricShellThickness) {
        AddOffsetConstructionForGeometry(side2, nullptr, nullptr);
      } else if (side2) {
        side2->Fix(true);
      }
    }
    std::vector<Tag> faces;
    offset->GetAllFaces(faces);
    addedFaces_.insert(faces.begin(), faces.end());
  }
}

// The first face with a geometry stands for the whole side; the faces after it are not looked at.
// Although const, this may add nodes to the solver.
GeometryBase* OffsetConstruction::GetSideGeometry(const std::vector<Tag>& faces) const {
  for (Tag face : faces) {
    if (Geometry* geometry = solver_->GetOrMakeGeometry(RefDefPair{face, nullptr}, false, false)) {
      geometry->AddToGaltor();
      return geometry;
    }
  }
  return nullptr;
}

// ---- One offset

void OffsetConstruction::MakeDistanceVariable() {
  // This guard is what makes all offsets of the construction share one variable; a second node
  // would let their distances drift apart.
  if (distanceNode_) return;
  DimSys* dimSys = solver_->GetDimSys();
  distanceNode_ = EqualDistanceNode::Create(dimSys, value_);
  distanceNode_->AddToGaltor();
  distanceValue_ = EqualDistanceValue::Create(dimSys, distanceNode_);
  distanceValue_->SetValue(value_);
  solver_->AddBondToGLR(distanceValue_);
}

void OffsetConstruction::AddOffsetConstructionForGeometry(GeometryBase* geometry,
                                                          GeometryBase* otherGeometry,
                                                          GeometryBase* helpGeometry) {
  // The shared variable is made before the partner is known, so it exists even if this geometry
  // turns out to be unsupported.
  MakeDistanceVariable();
  GeometryBase* base = MakeBase(geometry, otherGeometry);
  if (!base) {
    solver_->SetStatus(ResultTypeUnsupportedGeometry);
    return;
  }
  // The order of this list fixes the indices used below: 0 is the partner, 1 the geometry being
  // offset.
  EqualDistanceConstraint* constraint = EqualDistanceConstraint::Create(
      solver_->GetDimSys(), distanceNode_, {base, geometry}, helpGeometry);
  if (!constraint) return;
  // A node that is not a Geometry casts to null and gets the side None.
  const DimSysHalfSpace side =
      ComputeGLRHalfSpaceForNegativeOffsetDistance(dynamic_cast<Geometry*>(geometry), helpGeometry);
  constraint->SetHalfSpaceForGeom(1, side);
  // A frozen copy has the same direction as its geometry, so the two take opposite sides: Negative
  // for the geometry gives Positive for the copy. The partner in a thickness is a face with a
  // direction of its own, so its side is computed from that face.
  constraint->SetHalfSpaceForGeom(0, type_ == OffsetFacesType::kSheetMetalThickness
                                         ? ComputeGLRHalfSpaceForNegativeOffsetDistance(
                                               dynamic_cast<Geometry*>(otherGeometry), nullptr)
                                         : OtherSide(side));
  solver_->AddBondToGLR(constraint);
}

// The other side of a thickness is the partner whatever its type: a frozen copy of the offset
// face would hold the thickness between the face and where it was, not between the two sides.
GeometryBase* OffsetConstruction::MakeBase(GeometryBase* geometry, GeometryBase* otherGeometry) {
  DimSysGType type = DimSysGTypeSet;
  if (!geometry->GetGType(type)) return nullptr;
  switch (type) {
    case DimSysGTypeLine:
    case DimSysGTypeCircle:
    case DimSysGTypePlane:
    case DimSysGTypeCylinder:
    case DimSysGTypeSphere:
    case DimSysGTypeCone:
    case DimSysGTypeTorus:
      // Only the type of the offset geometry is tested; a given partner is returned unseen.
      return otherGeometry ? otherGeometry : MakeFrozenCopy(geometry, type);
    default:
      return nullptr;
  }
}

GeometryBase* OffsetConstruction::MakeFrozenCopy(GeometryBase* geometry, DimSysGType type) {
  DimSys* dimSys = solver_->GetDimSys();
  GeometryBase* copy = nullptr;
  // The bond type decides what the offset may still change. Concentric keeps the centre or axis
  // and leaves the radius free; Parallel, for lines and planes, keeps the direction and leaves the
  // position free.
  DimSysDType bondType = DimSysDTypeConcentric;
  Vec location;
  Dir axis;
  double radius = 0.0;
  double other = 0.0;
  switch (type) {
    case DimSysGTypeLine:
    case DimSysGTypeCircle:
      if (!solver_->ConstructGeometryCopy(geometry, copy, nullptr) || !copy) return nullptr;
      bondType = type == DimSysGTypeLine ? DimSysDTypeParallel : DimSysDTypeConcentric;
      break;
    case DimSysGTypePlane:
      geometry->GetLocation(location, true);
      geometry->GetNormal(axis, true);
      copy = GPlane::Create(dimSys, location, axis);
      bondType = DimSysDTypeParallel;
      break;
    case DimSysGTypeCylinder:
      geometry->GetLocation(location, true);
      geometry->GetAxis(axis, true);
      geometry->GetRadius(radius);
      copy = GCylinder::Create(dimSys, location, axis, radius);
      break;
    case DimSysGTypeSphere:
      geometry->GetLocation(location, true);
      geometry->GetRadius(radius);
      copy = GSphere::Create(dimSys, location, radius);
      break;
    case DimSysGTypeCone:
      // Without its full data no copy can be made, and the null makes the caller report
      // unsupported geometry.
      if (!geometry->GetConeData(location, axis, radius, other, true)) return nullptr;
      copy = GCone::Create(dimSys, location, axis, radius, other);
      break;
    case DimSysGTypeTorus:
      if (!geometry->GetTorusData(location, axis, radius, other, true)) return nullptr;
      copy = GTorus::Create(dimSys, location, axis, radius, other);
      bondType = DimSysDTypeCoincident;
      break;
    default:
      return nullptr;
  }
  // Copies of lines and circles come from the solver's own copy function; only those created
  // directly above are added and recorded here.
  if (type != DimSysGTypeLine && type != DimSysGTypeCircle) {
    copy->AddToGaltor();
    constructionGeoms_.push_back(copy);
  }
  // An unfixed copy could be pulled along by the bond below, and the distance would no longer be
  // measured from the starting place.
  copy->Fix(true);
  TypedBond* bond = TypedBond::Create(dimSys, bondType, {copy, geometry});
  if (bond) {
    // For a torus the spines coincide, not the surfaces, so the tube can grow or shrink around a
    // spine that stays put. The indices follow the list given to the bond, copy first.
    if (type == DimSysGTypeTorus) {
      bond->SetDimToComponentForGeom(0, DimSysDimensionToSpine);
      bond->SetDimToComponentForGeom(1, DimSysDimensionToSpine);
    }
    solver_->AddBondToGLR(bond);
  }
  return copy;
}

// ---- Half-spaces

DimSysHalfSpace OffsetConstruction::ComputeGLRHalfSpaceForNegativeOffsetDistance(
    Geometry* geometry, GeometryBase* helpGeometry) const {
  if (!geometry) return DimSysHalfSpaceNone;
  const Tag entity = geometry->GetEntityTag();
  Interaction* interaction = solver_->GetInteraction();
  // Without an interaction the entity is treated as a face, since it cannot be known to be a
  // profile edge.
  if (!interaction || !interaction->EntityIsProfileEdge(entity)) {
    if (solver_->UseFaceNormalForPlanarFace(entity)) return DimSysHalfSpaceNegative;
    if (!interaction) return DimSysHalfSpaceNone;
    bool aligned = false;
    if (interaction->GetSLBUtils().GetOrientedGeometry(entity, aligned) == kNullTag) {
      return DimSysHalfSpaceNone;
    }
    return aligned ? DimSysHalfSpaceNegative : DimSysHalfSpacePositive;
  }
  // Only the constructor for listed entities can fill frames_, and an edge without a frame has no
  // known offset direction.
  const auto frame = frames_.find(entity);
  if (frame == frames_.end()) return DimSysHalfSpaceNone;
  return HalfSpaceOfProfileEdge(geometry, helpGeometry, frame->second);
}

// The side of the edge's in-plane normal on which the frame's offset direction lies.
DimSysHalfSpace OffsetConstruction::HalfSpaceOfProfileEdge(const Geometry* geometry,
                                                           const GeometryBase* helpGeometry,
                                                           const std::pair<Vec, Dir>& frame) const {
  DimSysGType type = DimSysGTypeSet;
  geometry->GetGType(type);
  Dir normal;
  Dir inPlane;
  if (type == DimSysGTypeLine) {
    Dir direction;
    if (!geometry->GetDirection(direction, true) || !helpGeometry ||
        !helpGeometry->GetNormal(normal, true)) {
      return DimSysHalfSpaceNone;
    }
    // With the edge along (1,0,0) and the plane normal (0,0,1) this gives (0,-1,0). A frame
    // direction of (0,-1,0) then has dot product 1 and yields Negative; (0,1,0) yields Positive.
    inPlane = Dir(Vec(direction).Cross(Vec(normal)));
  } else if (type == DimSysGTypeCircle) {
    Vec centre;
    Dir axis;
    if (!geometry->GetLocation(centre, true) || !geometry->GetAxis(axis, true)) {
      return DimSysHalfSpaceNone;
    }
    const bool normalRead = helpGeometry && helpGeometry->GetNormal(normal, true);
    // Points from the centre towards the frame's position: centre (0,0,0) and position (2,0,0)
    // give (1,0,0), so an outward offset yields Negative.
    inPlane = Dir(frame.first - centre);
    // A circle whose axis differs from the plane normal counts the other way round, and so does
    // one without a readable plane. The outward offset in the example then yields Positive.
    if (!normalRead || !normal.IsEqual(axis)) inPlane = -inPlane;
  } else {
    return DimSysHalfSpaceNone;
  }
  // A direction exactly along the edge has dot product 0 and falls to Positive.
  return Vec(inPlane).Dot(Vec(frame.second)) > 0.0 ? DimSysHalfSpaceNegative
                                                   : DimSysHalfSpacePositive;
}

bool OffsetConstruction::TestComputeGLRHalfSpaceForNegativeOffsetDistance(
    Geometry* geometry, GeometryBase* helpGeometry, DimSysHalfSpace expected) const {
  return ComputeGLRHalfSpaceForNegativeOffsetDistance(geometry, helpGeometry) == expected;
}

}  // namespace ZELMOUNIT017
