// The plate of configure algorithm 2. It is built whole, before the dimension system's configure
// asks node by node what supports what: layer rigid groups, a copy of each border face that rides
// with the plate, the bonds that stand the border faces on the plate, heal planes, the orientation
// lines of its contour flanges and its part of each connector.

#include "solver/constructions/plate2.h"

#include <algorithm>

#include "cache/offset_data_units.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/offset_data.h"
#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

// Surfaces that the solver cannot carry as a node of their own: a border face of one of these is
// stood in for by a circle of the plate's thickness.
bool TakesThicknessCircle(EntityClass surface) {
  // These classes, those of TakesSurfacePoint, and plane and cylinder must stay disjoint. Adding,
  // copying and looking up a border face each choose their branch by the same tests, so a class
  // moved between them changes all three together.
  switch (surface) {
    case EntityClass::kBSurface:
    case EntityClass::kForeignSurface:
    case EntityClass::kSweptSurface:
    case EntityClass::kSpunSurface:
    case EntityClass::kBlendSurface:
      return true;
    default:
      return false;
  }
}

// Cones, spheres and tori are stood in for by a point on the surface.
bool TakesSurfacePoint(EntityClass surface) {
  return surface == EntityClass::kCone || surface == EntityClass::kSphere ||
         surface == EntityClass::kTorus;
}

ConfigureManager2* SecondManagerOf(const Solver* solver) {
  // Null when the solver has no manager or one of another kind. Several callers use it purely as a
  // test that algorithm 2 is running.
  return dynamic_cast<ConfigureManager2*>(solver->GetConfigureManager());
}

}  // namespace

// ---- Life

Plate2* Plate2::CreatePlate2(Tag plate, Solver* solver) { return new Plate2(plate, solver); }

Plate2::~Plate2() = default;

// ---- Supports

bool Plate2::AddSupports(GNode* node) {
  auto* geometry = dynamic_cast<GeometryBase*>(node);
  // Nodes that are not geometry, and geometry this plate does not recognise, have nothing to add
  // here and count as success.
  if (!geometry) return true;
  // A copy rides with the plate but stands for a border face, so its supports are those of the
  // face it was copied from.
  if (const auto copy = copyFaces_.find(geometry); copy != copyFaces_.end()) {
    return solver_->AddSupportsFromRefDefPair(RefDefPair{copy->second, nullptr});
  }
  if (geometry == directionGeometry_) return solver_->AddSupportsFromPlateDirectionGeometry(this);
  // The map is keyed by connector, so the node has to be searched for among the values. Entries
  // may be null for connectors that were only asked about; they cannot match, since the geometry
  // is not null here.
  for (const auto& [connector, plane] : axisPlanes_) {
    if (plane == geometry) return solver_->AddSupportsFromConnectorWrapCuts(this, connector);
  }
  for (const auto& [flange, lines] : contourFlangeLines_) {
    if (lines.first != geometry && lines.second != geometry) continue;
    return flange ? solver_->AddSupportsFromCFConstructionGeometry(this, flange) : true;
  }
  return true;
}

// ---- Building

bool Plate2::Build(Interaction* interaction) {
  // The order matters and the first failure stops the build. Border faces need the direction
  // geometry, and their copies go into the set of the rigid group; the orientation lines need that
  // set too, and need to know whether a second layer group was made.
  return MakeLayerRigidGroups(interaction) && AddBorderFaces(interaction) &&
         AddContourFlangeOrientationLines(interaction);
}

bool Plate2::BuildWithFoundData(Interaction* interaction, ConfigureFoundData*) {
  return Build(interaction);
}

bool Plate2::MakeLayerRigidGroups(Interaction* interaction) {
  // A thickness edit is tested first, so it takes precedence over a changing radius. Only a planar
  // plate can use the base class's groups during such an edit; a curved one needs its layers kept
  // concentric instead.
  if (IsInThicknessEdit()) {
    if (surfaceClass_ == EntityClass::kPlane) return Plate::MakeLayerRigidGroups(interaction);
    return MakeCurvedThicknessEditGroups(interaction);
  }
  if (!solver_->IsPlateChangingRadius(plate_)) return Plate::MakeLayerRigidGroups(interaction);
  return MakeChangingRadiusGroup(interaction);
}

Geometry* Plate2::AddFaceNode(Tag face, bool acceptAnyClass) {
  Geometry* node = solver_->GetOrMakeGeometry(RefDefPair{face, nullptr},
                                              /*addOffsetConstruction=*/true, acceptAnyClass);
  // The result may be null. Callers can pass it straight to AddBond, which ignores a missing end.
  if (node) node->AddToGaltor();
  return node;
}

void Plate2::AddBond(DimSysDType type, GeometryBase* first, GeometryBase* second) {
  // A missing end means no bond and no error. Unlike BondToPlateDirectionGeometry, this puts no
  // limit on which end may drive the other.
  if (!first || !second) return;
  if (TypedBond* bond = TypedBond::Create(solver_->GetDimSys(), type, {first, second})) {
    solver_->AddBondToGLR(bond);
  }
}

// A curved plate changing thickness: the dominant layer is rigid, the faces of the other layer
// stay on one surface, and the two surfaces stay concentric.
bool Plate2::MakeCurvedThicknessEditGroups(Interaction* interaction) {
  ZELMO_ASSERT(!"a curved plate changes thickness");
  GetOrMakePlateDirectionGeometry(interaction);
  std::vector<Tag> layer1, layer2;
  ToolkitPlateAskLayerFacesBySide(solver_->GetInterfaceVersion(), plate_, &layer1, &layer2);
  const bool dominant1 = IsLayer1Dominant();
  const std::vector<Tag>& dominant = dominant1 ? layer1 : layer2;
  const std::vector<Tag>& others = dominant1 ? layer2 : layer1;
  MakeLayerRigidGroupsFromFaces(interaction, dominant, nullptr);
  // Every later face is bonded to the first one that got a node, not to its neighbour. Nodes A, B
  // and C give the bonds A-B and A-C; a face without a node is passed over and does not break the
  // chain.
  Geometry* first = nullptr;
  for (const Tag face : others) {
    Geometry* node = AddFaceNode(face, /*acceptAnyClass=*/false);
    if (!first) {
      first = node;
    } else if (node) {
      solver_->MakeSameSideCoincidentBond(first, node);
    }
  }
  // One concentric bond is enough for the whole plate: the dominant layer is rigid, and the faces
  // of the other layer already share a surface with the first node.
  if (!dominant.empty()) {
    AddBond(DimSysDTypeConcentric, AddFaceNode(dominant.front(), /*acceptAnyClass=*/false), first);
  }
  return true;
}

// A curved plate whose radius changes: its rigid group is built round the plate's axis, and its
// two layers are tied by their offset.
bool Plate2::MakeChangingRadiusGroup(Interaction* interaction) {
  GeometryBase* axis = GetOrMakePlateDirectionGeometry(interaction);
  // The group is made from the axis rather than from the layer faces, because a rigid group over
  // the layers would hold the radius that has to change.
  if (axis) rigidGroup_ = solver_->MakeConstructionGeometryRigidGroup(axis);
  std::vector<Tag> layers;
  ToolkitPlateAskLayerFaces(solver_->GetInterfaceVersion(), plate_, layers);
  if (layers.empty()) return true;
  ZELMOOffsetData opposed;
  if (interaction->FaceGetOpposedOffsetData(layers.front(), opposed)) {
    const OffsetData offset(opposed.GetSide1Faces(), opposed.GetSide2Faces(),
                            opposed.GetThickness(), GYX_offset_opposed_c);
    solver_->AddOffset(offset, interaction);
  }
  // Only one layer face is bonded to the axis.
  AddBond(DimSysDTypeConcentric, AddFaceNode(layers.front(), /*acceptAnyClass=*/false), axis);
  return true;
}

bool Plate2::AddBorderFaces(Interaction* interaction) {
  std::vector<Tag> faces;
  ResultType result = ResultTypeOk;
  ToolkitPlateAskBorderFaces(solver_->GetInterfaceVersion(), plate_, &faces, &result);
  if (result != ResultTypeOk) {
    ZELMO_ASSERT(!"the border faces of a plate can be read");
    return false;
  }
  // This has to run before the loop: a face taken out of the list here gets neither a node nor a
  // copy.
  if (ConfigureManager2* manager = SecondManagerOf(solver_)) manager->RemoveCornerDataFaces(faces);
  // The face goes in before its copy, because MakeThicknessFaceCopy looks up the existing node of
  // a planar or cylindrical face and does not make one. The results are not checked, so one face
  // that cannot be added does not keep the rest from being tried.
  for (const Tag face : faces) {
    AddThicknessFace(interaction, face);
    MakeThicknessFaceCopy(face);
    nonRigidThicknessFacesProcessed_.insert(face);
  }
  if (!directionGeometry_) {
    ZELMO_ASSERT(!"a plate has its direction geometry");
    GetOrMakePlateDirectionGeometry(interaction);
  }
  return true;
}

// Columns other than column 0 of a contour flange that is edited as one take their directions
// from lines that turn with the column, not from the plate's normal.
bool Plate2::AddContourFlangeOrientationLines(Interaction*) {
  ConfigureManagerBase* manager = solver_->GetConfigureManager();
  // A second rigid group means the two layers move apart in a thickness edit, and then no lines
  // are made. Having nothing to do is reported as success, so that Build does not fail.
  if (nonDominantRigidGroup_ || !manager || !SecondManagerOf(solver_)) return true;
  const std::vector<ContourFlangePosition>* positions =
      manager->GetContourFlangePlatePositions(plate_);
  if (!positions) return true;
  for (const auto& [flange, place] : *positions) {
    // Flanges not edited as one keep taking their directions from the plate. Column 0 does get
    // lines here, although ContourFlangeColumnTakesFaceDirection leaves its faces tied to the
    // plate.
    if (manager->GetContourFlangeEditType(flange) != ContourFlangeEditTypeRow) continue;
    AddOrientationLines(flange, place.first);
  }
  return true;
}

void Plate2::AddOrientationLines(ContourFlange* flange, int column) {
  Vec point;
  Dir direction;
  Dir normal;
  // Edge and normal are both read from column 0, and nothing is made unless both are available.
  if (!flange->CalculateBaseEdge(0, point, direction) || !BaseFaceNormal(flange, normal)) return;
  // Column 0 needs no transform. For a column turned 90 degrees about z and moved 50 along it, the
  // point (10,0,0) becomes (0,10,50), while the direction (1,0,0) is only turned, to (0,1,0).
  if (column != 0) {
    Xform transform;
    if (flange->CalculateColumnXform(column, transform)) {
      point = transform.TransformedPoint(point);
      direction = transform.TransformDirection(direction);
      normal = transform.TransformDirection(normal);
    }
  }
  DimSys* dimSys = solver_->GetDimSys();
  LinePair lines{GLine::Create(dimSys, point, direction), GLine::Create(dimSys, point, normal)};
  // This entry is how AddSupports finds the flange from either line.
  contourFlangeLines_[flange] = lines;
  Set* set = GetSet();
  for (GLine* line : {lines.first, lines.second}) {
    line->AddToGaltor();
    constructionGeoms_.push_back(line);
    // Joined to the plate's set, the lines turn with the plate, and so with its column.
    if (set) solver_->UnionGeometryWithSet(set, line);
    line->AddUserPointer(this);
  }
}

// The outward normal of column 0's base face, turned with the face's sense.
bool Plate2::BaseFaceNormal(ContourFlange* flange, Dir& normal) const {
  const Reference* base = flange->GetBaseFaceReferenceForColumn(0);
  if (!base) return false;
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(solver_->GetInteraction(), own);
  bool aligned = true;
  const Tag surface = kernel.GetOrientedGeometry(base->GetEntityTag(), aligned);
  // The normal read here belongs to the surface, which may point opposite to the face. A surface
  // normal of (0,0,1) under a reversed face gives (0,0,-1).
  if (kernel.GetGeometryData(surface, {.direction = &normal}) != EntityClass::kPlane) return false;
  if (!aligned) normal = -normal;
  return true;
}

void Plate2::GetContourFlangeOrientationLines(ContourFlange* flange, LinePair& lines) const {
  // For an unknown flange the caller's pair is left untouched.
  const auto found = contourFlangeLines_.find(flange);
  if (found == contourFlangeLines_.end()) {
    ZELMO_ASSERT(!"the contour flange has orientation lines in this plate");
    return;
  }
  lines = found->second;
}

// ---- Thickness faces

bool Plate2::AddThicknessFace(Interaction* interaction, Tag face) {
  // The curved and cylindrical paths below dereference the direction geometry, so it has to exist
  // before either is taken.
  if (!directionGeometry_) {
    ZELMO_ASSERT(!"a plate has its direction geometry before its thickness faces");
    GetOrMakePlateDirectionGeometry(interaction);
  }
  if (surfaceClass_ == EntityClass::kPlane) return AddThicknessFaceToPlanarPlate(face);
  if (surfaceClass_ == EntityClass::kCylinder) return AddThicknessFaceToCylindricalPlate(face);
  ZELMO_ASSERT(!"a plate is planar or cylindrical");
  return false;
}

bool Plate2::AddThicknessFaceToPlanarPlate(Tag face) {
  const SLBUtils own;
  const EntityClass surface = KernelOf(solver_->GetInteraction(), own).GetGeometricClass(face);
  if (surface == EntityClass::kPlane || surface == EntityClass::kCylinder) {
    Geometry* node = AddFaceNode(face, /*acceptAnyClass=*/true);
    // The bond follows the surface: a cylinder keeps its axis along the plate's normal, while a
    // plane stands square on the plate. A planar face of a turned flange column gets its node but
    // no bond, since a tie to the plate's normal would compete with the orientation lines.
    if (surface == EntityClass::kCylinder) {
      BondToPlateDirectionGeometry(node, DimSysDTypeParallel);
    } else if (!ContourFlangeColumnTakesFaceDirection(face)) {
      BondToPlateDirectionGeometry(node, DimSysDTypePerpendicular);
    }
    return true;
  }
  if (!TakesThicknessCircle(surface) && !TakesSurfacePoint(surface)) {
    ZELMO_ASSERT(!"a thickness face has a surface the solver can stand in for");
    return false;
  }
  return AddCurvedThicknessFace(face, surface);
}

// A curved border face rides in a rigid set of its own, tied to the plate through a point on the
// plate and, unless it is a sphere, a line along the plate's normal.
bool Plate2::AddCurvedThicknessFace(Tag face, EntityClass surface) {
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  Reference::FindBehaviourForEntity(solver_->GetInteraction(), face, behaviour);
  RigidGroup* group = solver_->MakeRigidGroupFromList(
      {RigidGroupEntry{RefDefPair{face, nullptr}, behaviour}}, nullptr);
  Set* set = group ? group->GetBodyLevelSet(nullptr) : nullptr;
  Vec origin;
  Dir normal;
  if (!set || !directionGeometry_->GetLocation(origin, true) ||
      !directionGeometry_->GetNormal(normal, true)) {
    ZELMO_ASSERT(!"a curved thickness face has a rigid set");
    return true;
  }
  DimSys* dimSys = solver_->GetDimSys();
  const auto addToSet = [&](GeometryBase* made) {
    constructionGeoms_.push_back(made);
    made->AddToGaltor();
    set->AddGeometry(made);
    return made;
  };
  // The point is placed where the direction geometry already is, so the bond holds from the start.
  // It keeps the face's set from moving off the plate while leaving it free to slide along it.
  BondToPlateDirectionGeometry(addToSet(GPoint::Create(dimSys, origin)), DimSysDTypeCoincident);
  // The line stops the face from tilting against the plate. A sphere looks the same however it is
  // turned, so it needs no such hold.
  if (surface != EntityClass::kSphere) {
    BondToPlateDirectionGeometry(addToSet(GLine::Create(dimSys, origin, normal)),
                                 DimSysDTypeParallel);
  }
  GeometryBase* construction = nullptr;
  if (TakesThicknessCircle(surface)) {
    construction = MakeThicknessCircle(face);
  } else {
    solver_->MakeConstructionPointAtSurfacePosition(face, construction);
  }
  if (construction) {
    set->AddGeometry(construction);
    faceConstructions_[face] = construction;
  }
  return true;
}

// A cylindrical plate's border faces are its planar ends across the axis and its radial sides.
bool Plate2::AddThicknessFaceToCylindricalPlate(Tag face) {
  ZELMO_ASSERT(!"a cylindrical plate has thickness faces");
  const SLBUtils own;
  Vec point;
  Dir normal;
  if (KernelOf(solver_->GetInteraction(), own)
          .GetGeometryData(face, {.position = &point, .direction = &normal}) !=
      EntityClass::kPlane) {
    return false;
  }
  Vec axisPoint;
  Dir axis;
  if (!directionGeometry_->GetLocation(axisPoint, true) ||
      !directionGeometry_->GetDirection(axis, true)) {
    return false;
  }
  // A normal along the axis marks an end face. Its position along the axis stays free, so the
  // plate can grow or shrink in length.
  if (normal.IsParallel(axis)) {
    BondToPlateDirectionGeometry(AddFaceNode(face, true), DimSysDTypeParallel);
    return true;
  }
  // A radial side must contain the axis. With the axis through (0,0,0) along z, a face at (12,0,5)
  // with normal (0,1,0) contains it and is bonded; at (12,3,5) it lies 3 away, so it gets no bond
  // and the result is false.
  if (IsLineInPlane(axisPoint, axis, point, normal)) {
    BondToPlateDirectionGeometry(AddFaceNode(face, true), DimSysDTypeCoincident);
    return true;
  }
  return false;
}

// A planar face of a column other than 0 of a contour flange edited as one takes its direction
// from the flange's orientation lines instead of the plate.
bool Plate2::ContourFlangeColumnTakesFaceDirection(Tag face) const {
  ConfigureManagerBase* manager = solver_->GetConfigureManager();
  if (!manager || !SecondManagerOf(solver_)) return false;
  const std::vector<ContourFlangePosition>* positions =
      manager->GetContourFlangePositionsOfFace(face);
  if (!positions) return false;
  // One matching position is enough. A face in column 0 of one flange and in column 2 of another
  // that is edited as one counts; a face found in column 0 alone does not.
  return std::ranges::any_of(*positions, [&](const ContourFlangePosition& position) {
    return position.second.first != 0 &&
           manager->GetContourFlangeEditType(position.first) == ContourFlangeEditTypeRow;
  });
}

bool Plate2::MakeThicknessFaceCopy(Tag face) {
  const SLBUtils own;
  const EntityClass surface = KernelOf(solver_->GetInteraction(), own).GetGeometricClass(face);
  GeometryBase* copy = nullptr;
  if (surface == EntityClass::kPlane || surface == EntityClass::kCylinder) {
    Geometry* node = solver_->FindGeometry(RefDefPair{face, nullptr}, /*acceptShared=*/false);
    ZELMO_ASSERT(node);
    if (node) solver_->ConstructGeometryCopy(node, copy, nullptr);
  } else if (TakesSurfacePoint(surface)) {
    solver_->MakeConstructionPointAtSurfacePosition(face, copy);
  } else if (TakesThicknessCircle(surface)) {
    copy = MakeThicknessCircle(face);
  } else {
    ZELMO_ASSERT(!"a thickness face can be copied");
    return false;
  }
  // A missing copy is still reported as success, but the face is entered in neither map, so
  // GetThicknessFaceCopy returns null for it.
  if (!copy) {
    ZELMO_ASSERT(!"a thickness face has its copy");
    return true;
  }
  // In the plate's set the copy moves rigidly with the plate, while the face's own node can move
  // away from it.
  if (Set* set = GetSet()) set->AddGeometry(copy);
  copy->AddUserPointer(this);
  // The two maps are inverses and have to be filled together: AddSupports goes from copy to face,
  // GetThicknessFaceCopy from face to copy.
  copyFaces_[copy] = face;
  faceCopies_[face] = copy;
  return true;
}

// A circle of the plate's thickness about a point of the first layer.
GeometryBase* Plate2::MakeThicknessCircle(Tag face) {
  const SLBUtils own;
  const SLBUtils& kernel = KernelOf(solver_->GetInteraction(), own);
  if (!TakesThicknessCircle(kernel.GetGeometricClass(face))) return nullptr;
  const int version = solver_->GetInterfaceVersion();
  std::vector<Tag> layers;
  ToolkitPlateAskLayerFaces(version, plate_, layers);
  ResultType result = ResultTypeOk;
  const double thickness = ToolkitPlateAskThickness(version, plate_, &result);
  Vec centre;
  Dir normal;
  // The order of the tests matters: the first layer may be read only once the list is known not to
  // be empty.
  if (layers.empty() || result != ResultTypeOk ||
      kernel.GetGeometryData(layers.front(), {.position = &centre, .direction = &normal}) !=
          EntityClass::kPlane) {
    ZELMO_ASSERT(!"a thickness circle stands on a planar layer");
    return nullptr;
  }
  // The face only decides whether a circle is made; centre, normal and size come from the plate.
  // Two circles made while the plate stands still therefore coincide, which is what lets one
  // represent the face and the other its copy. The caller puts the circle into a set.
  GeometryBase* circle = GCircle::Create(solver_->GetDimSys(), centre, thickness, normal);
  circle->AddToGaltor();
  constructionGeoms_.push_back(circle);
  return circle;
}

GeometryBase* Plate2::GetThicknessFaceCopy(Tag face) const {
  const auto found = faceCopies_.find(face);
  return found == faceCopies_.end() ? nullptr : found->second;
}

// A border face made rigid rides with the plate: its copy and its node coincide.
void Plate2::AddRigidFace(Interaction*, Tag face) {
  // Both start as null, so if either lookup finds nothing, AddBond makes no bond.
  GeometryBase* node = nullptr;
  GeometryBase* copy = nullptr;
  GetThicknessFaceAndCopyGeometries(face, node, copy);
  AddBond(DimSysDTypeCoincident, copy, node);
  rigidThicknessFacesProcessed_.insert(face);
}

bool Plate2::GetThicknessFaceGeometry(Tag face, GeometryBase*& geometry) {
  geometry = nullptr;
  const SLBUtils own;
  const EntityClass surface = KernelOf(solver_->GetInteraction(), own).GetGeometricClass(face);
  if (surface == EntityClass::kPlane || surface == EntityClass::kCylinder) {
    geometry = solver_->FindGeometry(RefDefPair{face, nullptr}, /*acceptShared=*/false);
  } else if (TakesSurfacePoint(surface) || TakesThicknessCircle(surface)) {
    if (const auto found = faceConstructions_.find(face); found != faceConstructions_.end()) {
      geometry = found->second;
    }
  } else {
    ZELMO_ASSERT(!"a thickness face has a surface the solver can stand in for");
    return false;
  }
  return geometry != nullptr;
}

bool Plate2::GetThicknessFaceAndCopyGeometries(Tag face, GeometryBase*& faceGeometry,
                                               GeometryBase*& copy) {
  GetThicknessFaceGeometry(face, faceGeometry);
  copy = GetThicknessFaceCopy(face);
  ZELMO_ASSERT(faceGeometry && copy);
  return true;
}

// ---- Connectors

void Plate2::AddConnectorConstruction(Interaction* interaction, Connector* connector) {
  // Both plates of a connector come through here. The mark is kept for each plate, so each adds
  // its own part once.
  if (!connector || connector->IsPlateProcessed(plate_)) return;
  const int version = solver_->GetInterfaceVersion();
  if (connector->BothPlatesPlanar(version)) {
    Plate::AddConnectorConstruction(interaction, connector);
    return;
  }
  Set* set = GetSetForConnector(connector);
  GeometryBase* made = nullptr;
  DimSys* dimSys = solver_->GetDimSys();
  // An inner cylinder means the connector has a bend; without one, its plates are tied through a
  // plane.
  if (GeometryBase* inner = connector->GetInnerCylinderGeometry()) {
    std::vector<Tag> layers;
    ToolkitPlateAskLayerFaces(version, plate_, layers);
    connector->MakeLayerFaceConstraintsForPlate(interaction, plate_, surfaceClass_,
                                                {layers.begin(), layers.end()});
    Vec location;
    Dir axis;
    double radius = 0.0;
    // The plate gets a cylinder of its own, made at the connector's current place, and only if
    // location, axis and radius can all be read.
    if (inner->GetLocation(location, false) && inner->GetAxis(axis, false) &&
        inner->GetRadius(radius)) {
      made = GCylinder::Create(dimSys, location, axis, radius);
    }
  } else {
    Tag plateA = kNullTag, plateB = kNullTag;
    ToolkitJointAskPlates(version, connector->GetConnectorTag(), &plateA, &plateB);
    // These constraints cover both plates, so only the plate that arrives first makes them. If A
    // comes first, neither is marked and they are made; when B comes, A is marked and B adds just
    // its own plane.
    if (!connector->IsPlateProcessed(plateA) && !connector->IsPlateProcessed(plateB)) {
      connector->MakeBendlessConnectorConstraintsForPlates(interaction, plateA, plateB);
    }
    GeometryBase* plane = connector->GetBendlessConnectorPlane();
    Vec location;
    Dir normal;
    if (plane && plane->GetLocation(location, false) && plane->GetNormal(normal, false)) {
      made = GPlane::Create(dimSys, location, normal);
    }
  }
  if (made) {
    made->AddToGaltor();
    if (set) set->AddGeometry(made);
    connectorConstructionGeoms_[connector->GetConnectorTag()] = made;
  }
  // The mark has to come last: set earlier, it would already fail the test above for the first
  // plate. It is also set when no geometry was made, so the connector is not tried again.
  connector->MarkPlateProcessed(plate_);
}

// ---- Heal planes

void Plate2::AddHealPlanes(Interaction* interaction) {
  // Build does not call this. It should run after the direction geometry exists, since AddBond
  // skips a missing end and the heal plane would still count as done.
  const PlateConstruction* construction = interaction->FindPlateConstruction(plate_);
  if (!construction) return;
  for (Reference* healPlane : construction->GetHealPlanes()) AddHealPlane(healPlane);
}

// A heal plane stands square on a planar plate and holds the axis of a cylindrical one.
void Plate2::AddHealPlane(Reference* healPlane) {
  if (!healPlane || healPlanesDone_.contains(healPlane)) return;
  // Entered before its node is made, so a heal plane that gets no node is not tried again.
  healPlanesDone_.insert(healPlane);
  Geometry* node = solver_->GetOrMakeGeometry(healPlane->GetRefDefPair(),
                                              /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/false);
  if (!node) return;
  node->AddToGaltor();
  // The bond depends on what the direction geometry is: the layer's plane for a planar plate, the
  // axis for a cylindrical one.
  if (surfaceClass_ == EntityClass::kPlane) {
    AddBond(DimSysDTypePerpendicular, directionGeometry_, node);
  } else if (surfaceClass_ == EntityClass::kCylinder) {
    AddBond(DimSysDTypeCoincident, directionGeometry_, node);
  }
}

}  // namespace ZELMOUNIT017
