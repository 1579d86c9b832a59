// The heal planes of a plate, and the check of a plate's faces.

#include "model/sheet_metal/plate_construction.h"

#include <set>
#include <utility>

#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "io/comparison.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/items.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Radii closer than this belong to the same layer.
constexpr double kRadiusTolerance = 1e-8;

// The geometry of one face, read once so that several tests can share it. The class says which
// fields count: the radius has a meaning for cylinders only.
struct Surface {
  EntityClass surfaceClass = EntityClass::kNone;
  Vec point;
  Dir direction;  // A plane's normal or a cylinder's axis.
  double radius = 0.0;
};

// The direction is the one of the underlying surface, which may run against the face.
// ComputeHealPlaneForPlanarPlate, where the sense matters, corrects it itself.
Surface ReadSurface(Tag face) {
  Surface surface;
  surface.surfaceClass = SLBUtils().GetGeometryData(
      face,
      {.position = &surface.point, .direction = &surface.direction, .radius = &surface.radius});
  return surface;
}

// The direction in `face` of the first of its edges that is in `edges`.
bool ComputeEdgeDirectionForFace(const std::set<Tag>& edges, Tag face, Dir& direction) {
  const SLBUtils utils;
  std::vector<Tag> faceEdges;
  utils.FaceGetEdges(face, faceEdges);
  for (const Tag edge : faceEdges) {
    // The first shared edge settles the answer, even when its direction cannot be found; later
    // edges are not tried.
    if (edges.contains(edge)) return utils.EdgeGetChordDirectionInFace(edge, face, direction);
  }
  return false;
}

std::set<Tag> EdgeSetOf(Tag face) {
  std::vector<Tag> edges;
  SLBUtils().FaceGetEdges(face, edges);
  return {edges.begin(), edges.end()};
}

// Where a layer cylinder touches the bend cylinder, and the direction from the plate's axis
// towards the bend's. False when they do not touch or have one radius.
bool FindTouchingLine(const Surface& layer, const Surface& bend, Vec& touching, Dir& towards) {
  // With d the distance between the axes, the cylinders touch from outside when d is the sum of
  // the radii, and from inside when d is their difference. A layer of radius 50 and a bend of
  // radius 5 touch at d = 55, or at d = 45 with the bend inside the layer.
  const double d = DistanceBetweenLines(layer.point, layer.direction, bend.point, bend.direction);
  const bool outside = IsLinearZero(layer.radius + bend.radius - d);
  const bool inside =
      IsLinearZero(d + bend.radius - layer.radius) || IsLinearZero(d + layer.radius - bend.radius);
  // Equal radii on one axis pass the inside test too, with d = 0, but such cylinders coincide and
  // have no single touching line.
  const bool radiiDiffer = !IsLinearZero(bend.radius - layer.radius);
  Vec foot;
  if (outside || (inside && radiiDiffer && layer.radius > bend.radius)) {
    // The layer is the larger cylinder or the two lie side by side, so the touching line is one
    // layer radius from the layer's axis on the way to the bend's.
    ProjectPointOnLine(foot, layer.point, bend.point, bend.direction);
    towards = Dir(foot - layer.point);
    touching = layer.point + layer.radius * Vec(towards);
    return true;
  }
  if (inside && radiiDiffer && bend.radius > layer.radius) {
    // The layer lies inside the bend, so the touching line is beyond the layer's axis as seen from
    // the bend's: for radii 5 and 50 with d = 45 it is 50 from the bend's axis. The direction here
    // runs from the bend's axis to the layer's. As in the case above, it points out of the layer
    // cylinder at the touching line, which the callers' cross products rely on.
    ProjectPointOnLine(foot, bend.point, layer.point, layer.direction);
    towards = Dir(foot - bend.point);
    touching = bend.point + bend.radius * Vec(towards);
    return true;
  }
  return false;
}

// Whether the layer face of radius `radius` is the plate's outer layer: another layer cylinder
// is smaller. Without another radius it counts as the inner one.
bool IsOuterLayer(const std::vector<Tag>& layerFaces, double radius) {
  // The first cylinder with a different radius decides. With faces of radius 10 and 12, asking for
  // 12 passes over the equal one, meets 10 and gives true; asking for 10 meets 12 and gives false.
  for (const Tag face : layerFaces) {
    const Surface other = ReadSurface(face);
    if (other.surfaceClass != EntityClass::kCylinder) continue;
    if (other.radius <= radius - kRadiusTolerance) return true;
    if (other.radius >= radius + kRadiusTolerance) return false;
  }
  return false;
}

// Collects faults for the caller. The count is the caller's own variable. Either list may be null;
// when both are given they grow together, so equal indexes belong to one fault.
struct Report {
  int& count;
  std::vector<Tag>* tags;
  std::vector<InvalidityType>* faults;

  void operator()(Tag entity, InvalidityType fault) const {
    ++count;
    if (tags) tags->push_back(entity);
    if (faults) faults->push_back(fault);
  }
};

// Compares each further face of a layer with its first. False when the checks must stop.
bool CheckLayerFaces(const std::vector<Tag>& layer, Tag plate, const Report& report) {
  if (layer.empty()) return true;
  // The first face stands for the whole layer. IsPlateValid later measures thickness from it
  // alone, which is meaningful because the others have been compared with it here.
  const Surface first = ReadSurface(layer.front());
  for (size_t i = 1; i < layer.size(); ++i) {
    const Surface face = ReadSurface(layer[i]);
    // A mixed layer is blamed on the plate, since neither face can be called the odd one. A face
    // that is merely displaced is reported itself.
    if (face.surfaceClass != first.surfaceClass) {
      report(plate, InvalidityTypePlateBadLayerGeometry);
      return false;
    }
    if (first.surfaceClass == EntityClass::kPlane) {
      if (!ArePlanesCoincident(first.point, first.direction, face.point, face.direction)) {
        report(layer[i], InvalidityTypePlateLayerFaceOffLayer);
        return false;
      }
    } else if (!AreLinesCoincident(first.point, first.direction, face.point, face.direction) ||
               std::abs(first.radius - face.radius) > kRadiusTolerance) {
      // Unlike a displaced planar face, a displaced cylindrical one does not stop the checks, so
      // several can be reported in one run.
      report(layer[i], InvalidityTypePlateLayerFaceOffLayer);
    }
  }
  return true;
}

// Tells whether a border face crosses the plate's thickness squarely, judged against one layer
// face.
bool IsBorderFaceSquare(const Surface& layer, const Surface& border) {
  if (layer.surfaceClass == EntityClass::kPlane) {
    if (border.surfaceClass == EntityClass::kPlane) {
      return border.direction.IsPerpendicular(layer.direction);
    }
    if (border.surfaceClass == EntityClass::kCylinder) {
      // A cylindrical wall, such as that of a round hole, is square to a flat plate when its axis
      // runs along the plate's normal.
      return border.direction.IsParallel(layer.direction);
    }
    // Other kinds of surface on a flat plate are accepted without a test.
    return true;
  }
  // On a cylindrical plate the border must be flat: either an end cut across the axis, with its
  // normal along it, or a side whose plane contains the axis and so cuts the layers radially.
  return border.surfaceClass == EntityClass::kPlane &&
         (border.direction.IsParallel(layer.direction) ||
          IsLineInPlane(layer.point, layer.direction, border.point, border.direction));
}

}  // namespace

PlateConstruction::PlateConstruction(Interaction* interaction, Tag plate)
    : Undoable(interaction, ObjectTypePlateConstruction) {
  fields_.plate = plate;
  if (interaction) NotifyCreated();
}

// Keeps one construction per plate: when the interaction already has one, that one is returned.
PlateConstruction* PlateConstruction::Create(Interaction* interaction, Tag plate) {
  if (PlateConstruction* existing = interaction->FindPlateConstruction(plate)) return existing;
  auto* construction = new PlateConstruction(interaction, plate);
  construction->NotifyAdded();
  return construction;
}

// The construction is announced before it is read, so a failed read has to go through Destroy
// instead of a plain delete. The caller then gets null.
PlateConstruction* PlateConstruction::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  auto* construction = new PlateConstruction(interaction);
  construction->NotifyAdded();
  if (construction->DoIO(io)) return construction;
  construction->Destroy();
  return nullptr;
}

// ---- Heal planes

Reference* PlateConstruction::GetHealPlane(Tag connector) const {
  // Only looks up; GetOrCreateHealPlane is the one that makes a missing plane.
  const auto found = fields_.healPlanes.find(connector);
  return found == fields_.healPlanes.end() ? nullptr : found->second;
}

// Walks the map in key order, as GetHealPlaneConnectors does, so the two lists match index by
// index as long as the map is not changed between the calls.
std::vector<Reference*> PlateConstruction::GetHealPlanes() const {
  std::vector<Reference*> planes;
  for (const auto& entry : fields_.healPlanes) planes.push_back(entry.second);
  return planes;
}

std::vector<Tag> PlateConstruction::GetHealPlaneConnectors() const {
  std::vector<Tag> connectors;
  for (const auto& entry : fields_.healPlanes) connectors.push_back(entry.first);
  return connectors;
}

Tag PlateConstruction::GetConnectorForHealPlaneRDP(const RefDefPair& pair) const {
  for (const auto& [connector, plane] : fields_.healPlanes) {
    if (plane && plane->GetRefDefPair() == pair) return connector;
  }
  return kNullTag;
}

// Adds to the caller's map without clearing it. A feature with several connectors collects several
// planes, and a connector without a feature is left out.
void PlateConstruction::DetermineCPFs(
    std::map<Tag, std::vector<Reference*>>& planesByFeature) const {
  Interaction* interaction = GetInteraction();
  for (const auto& [connector, plane] : fields_.healPlanes) {
    if (const Tag feature = interaction->DetermineCPFForConnector(connector)) {
      planesByFeature[feature].push_back(plane);
    }
  }
}

Reference* PlateConstruction::GetOrCreateHealPlane(Tag connector, ResultType* result) {
  ResultType outcome = ResultTypeOk;
  // Lets the code below report its outcome in one way, whether or not the caller passed a place
  // for it.
  ResultType& status = result ? *result : outcome;
  status = ResultTypeOk;
  // A plane made earlier is returned as it stands; it is not computed again from the present
  // geometry.
  if (const auto found = fields_.healPlanes.find(connector); found != fields_.healPlanes.end()) {
    return found->second;
  }
  Vec point;
  Dir normal;
  if (!ComputeHealPlane(connector, point, normal, status)) return nullptr;

  Interaction* interaction = GetInteraction();
  // The plane is created in the partition of the plate's own body.
  const ZELMOBody body = interaction->EntityGetParentBody(fields_.plate);
  const Tag plane = SLBUtils().GeomCreate(EntityClass::kPlane, body.GetPartition(), {},
                                          {.position = point, .axis = normal});
  // A plane that the kernel will not make is a failure, not a plate without a heal plane.
  if (plane == kNullTag) {
    status = ResultTypeFailure;
    return nullptr;
  }
  Reference* reference = Reference::Create(interaction, plane);
  if (!reference) {
    status = ResultTypeFailure;
    return nullptr;
  }
  // The map entry and the registration as a user belong together: DestroyHealPlane and
  // RemoveReference both undo the registration when a plane leaves.
  Modify().healPlanes[connector] = reference;
  reference->AddUsingObject(this);
  return reference;
}

// Checks the connector, then picks the computation by the kind of joint and of plate. A connector
// that does not fit gives ResultTypeBadInput; a fitting one for which no plane can be found gives
// ResultTypeFailure. `result` is not written on success, so the caller must set it beforehand.
bool PlateConstruction::ComputeHealPlane(Tag connector, Vec& point, Dir& normal,
                                         ResultType& result) const {
  const Version version = GetVersion();
  Tag innerFace = kNullTag;
  Tag outerFace = kNullTag;
  std::vector<Tag> connectorEdges;
  ToolkitJointBendFaces(version, connector, innerFace, outerFace, connectorEdges);
  Interaction* interaction = GetInteraction();
  // A bend needs both its faces, and both in the same complex feature.
  const bool bothBendFaces = innerFace != kNullTag && outerFace != kNullTag &&
                             interaction->TopolGetComplexFeature(innerFace) ==
                                 interaction->TopolGetComplexFeature(outerFace);
  // A joint without a bend is known only by its edges. One with a single bend face is neither kind
  // and is refused below.
  const bool bendless = innerFace == kNullTag && outerFace == kNullTag && !connectorEdges.empty();
  Tag first = kNullTag;
  Tag second = kNullTag;
  ToolkitJointAskPlates(version, connector, &first, &second);
  if ((!bothBendFaces && !bendless) || (first != fields_.plate && second != fields_.plate)) {
    result = ResultTypeBadInput;
    return false;
  }

  const EntityClass plateClass = ToolkitPlateFirstLayerFaceClass(version, fields_.plate);
  std::vector<Tag> layerFaces;
  ToolkitPlateAskLayerFaces(version, fields_.plate, layerFaces);
  bool found = false;
  // A plate of another surface class counts as a failed computation, not as bad input.
  if (plateClass != EntityClass::kPlane && plateClass != EntityClass::kCylinder) {
    found = false;
  } else if (bendless) {
    // The joint may name its plates in either order, so the other plate is whichever end is not
    // this one.
    const Tag otherPlate = first == fields_.plate ? second : first;
    found = ComputeHealPlaneForBendlessConnector(version, layerFaces, otherPlate, connectorEdges,
                                                 point, normal);
  } else if (plateClass == EntityClass::kPlane) {
    found = ComputeHealPlaneForPlanarPlate(layerFaces, outerFace, point, normal);
  } else {
    found = ComputeHealPlaneForCylindricalPlate(layerFaces, outerFace, point, normal);
  }
  if (!found) result = ResultTypeFailure;
  return found;
}

// Finds the layer face that the bend cylinder touches and lays the heal plane through the touching
// line, square to the layer. `bendFace` may also be a cylindrical layer face of another plate, as
// the bendless case uses it.
bool PlateConstruction::ComputeHealPlaneForPlanarPlate(const std::vector<Tag>& layerFaces,
                                                       Tag bendFace, Vec& point, Dir& normal) {
  const Surface bend = ReadSurface(bendFace);
  const std::set<Tag> bendEdges = EdgeSetOf(bendFace);
  const SLBUtils utils;
  for (const Tag face : layerFaces) {
    Surface layer = ReadSurface(face);
    if (layer.surfaceClass != EntityClass::kPlane) continue;
    bool aligned = true;
    // The surface's normal can run against the face's. The sense of the heal plane comes from this
    // normal, so it is made the face's own first.
    utils.GetOrientedGeometry(face, aligned);
    if (!aligned) layer.direction = -layer.direction;
    if (!bend.direction.IsPerpendicular(layer.direction)) continue;
    // The bend is tangent to the layer when its axis is one radius away. With an inner radius of 3
    // and a thickness of 2, the outer bend face has radius 5; its axis is 5 from the outer layer
    // and 3 from the inner, so only the outer layer passes.
    if (!IsLinearZero(bend.radius -
                      DistancePointToPlane(bend.point, layer.point, layer.direction))) {
      continue;
    }
    Dir edgeDirection;
    // Tangency alone is not enough, since a face elsewhere on the same plane would pass as well.
    // The layer must share an edge with the bend.
    if (!ComputeEdgeDirectionForFace(bendEdges, face, edgeDirection)) continue;
    // The shared edge fixes the sense, so the result does not depend on which way the cylinder's
    // axis happens to run. With layer normal (0,1,0) and edge (0,0,1), an axis of (0,0,1) gives
    // (-1,0,0), and the reversed axis (0,0,-1) takes the other branch and gives (-1,0,0) too.
    normal = bend.direction.Dot(edgeDirection) >= 0.0 ? Dir::Cross(bend.direction, layer.direction)
                                                      : Dir::Cross(layer.direction, bend.direction);
    // The foot of the perpendicular from the axis to the layer lies on the line where the bend
    // touches it.
    ProjectPointOnPlane(point, bend.point, layer.point, layer.direction);
    return true;
  }
  return false;
}

// The counterpart for a rolled plate: the layer and the bend are both cylinders, and the heal
// plane goes through the line where they touch.
bool PlateConstruction::ComputeHealPlaneForCylindricalPlate(const std::vector<Tag>& layerFaces,
                                                            Tag bendFace, Vec& point, Dir& normal) {
  const Surface bend = ReadSurface(bendFace);
  const std::set<Tag> bendEdges = EdgeSetOf(bendFace);
  for (const Tag face : layerFaces) {
    const Surface layer = ReadSurface(face);
    // Only cylinders with parallel axes can touch along a line.
    if (layer.surfaceClass != EntityClass::kCylinder ||
        !layer.direction.IsParallel(bend.direction)) {
      continue;
    }
    Vec touching;
    Dir towards;
    if (!FindTouchingLine(layer, bend, touching, towards)) continue;
    Dir edgeDirection;
    if (!ComputeEdgeDirectionForFace(bendEdges, face, edgeDirection)) continue;
    const Dir along = bend.direction.Dot(edgeDirection) < 0.0 ? -bend.direction : bend.direction;
    // Follows the rule of the planar plate, axis cross face normal. At the outer layer the face's
    // normal is `towards`, but at the inner layer it is the reverse, because the material lies
    // outside that cylinder. Swapping the factors has the same effect as reversing `towards`.
    normal = IsOuterLayer(layerFaces, layer.radius) ? Dir::Cross(along, towards)
                                                    : Dir::Cross(towards, along);
    point = touching;
    return true;
  }
  return false;
}

// Without a bend, a cylindrical layer face of one plate takes the part of the bend for the other.
// The connector's edges are tried in turn until one gives a plane.
bool PlateConstruction::ComputeHealPlaneForBendlessConnector(Version version,
                                                             const std::vector<Tag>& layerFaces,
                                                             Tag otherPlate,
                                                             const std::vector<Tag>& connectorEdges,
                                                             Vec& point, Dir& normal) {
  const std::set<Tag> ownFaces(layerFaces.begin(), layerFaces.end());
  std::vector<Tag> otherFaces;
  ToolkitPlateAskLayerFaces(version, otherPlate, otherFaces);
  const std::set<Tag> otherSet(otherFaces.begin(), otherFaces.end());
  const SLBUtils utils;
  for (const Tag edge : connectorEdges) {
    Tag own = kNullTag;
    Tag other = kNullTag;
    std::vector<Tag> faces;
    utils.EdgeGetFaces(edge, faces);
    for (const Tag face : faces) {
      if (ownFaces.contains(face)) {
        own = face;
      } else if (otherSet.contains(face)) {
        other = face;
      }
      if (own != kNullTag && other != kNullTag) break;
    }
    // An edge helps only when it lies between a layer face of this plate and one of the other.
    if (own == kNullTag || other == kNullTag) continue;
    const EntityClass ownClass = utils.GetGeometryData(own);
    const EntityClass otherClass = utils.GetGeometryData(other);
    bool found = false;
    if (ownClass == EntityClass::kPlane && otherClass == EntityClass::kCylinder) {
      found = ComputeHealPlaneForPlanarPlate(layerFaces, other, point, normal);
    } else if (ownClass == EntityClass::kCylinder && otherClass == EntityClass::kPlane) {
      // Here this plate is the cylinder, so the plane is worked out for the flat plate on the
      // other side. Its normal is that plate's, and is reversed to serve this one.
      found = ComputeHealPlaneForPlanarPlate(otherFaces, own, point, normal);
      if (found) normal = -normal;
    } else if (ownClass == EntityClass::kCylinder && otherClass == EntityClass::kCylinder) {
      // Two flat faces match none of the cases, so a sharp joint between flat plates gives no heal
      // plane.
      found = ComputeHealPlaneForCylindricalPlate(layerFaces, other, point, normal);
    }
    if (found) return true;
  }
  return false;
}

// ---- Life

void PlateConstruction::DestroyHealPlane(Reference* healPlane) {
  // Takes null, since an entry may have no plane. The entity's tag is read before the reference is
  // touched, and this object stops being a user before the entity and its references are
  // destroyed. An entity the kernel no longer knows is not destroyed again.
  if (!healPlane) return;
  const Tag entity = healPlane->GetEntityTag();
  healPlane->RemoveUsingObject(this);
  if (SLBUtils().IsEntity(entity)) Reference::DestroyEntityAndReferences(GetInteraction(), entity);
}

void PlateConstruction::DestroyHealPlanesForStaleConnectors() {
  const Version version = GetVersion();
  // Collected first and erased afterwards, because erasing an entry while the loop stands on it
  // would break the walk over the map.
  std::vector<Tag> stale;
  for (const auto& entry : fields_.healPlanes) {
    if (!ToolkitIsItem(version, entry.first)) stale.push_back(entry.first);
  }
  for (const Tag connector : stale) {
    DestroyHealPlane(fields_.healPlanes.at(connector));
    Modify().healPlanes.erase(connector);
  }
}

void PlateConstruction::Destroy() {
  // Walks a copy, so that a change to the map while the planes are being destroyed cannot disturb
  // the loop.
  for (const auto& entry : std::map(fields_.healPlanes)) DestroyHealPlane(entry.second);
  TaggedEntity::Destroy();
}

// Forgets a heal plane without destroying it. A reference this construction does not hold is
// ignored.
void PlateConstruction::RemoveReference(ReferenceBase* reference) {
  for (const auto& entry : fields_.healPlanes) {
    if (entry.second != reference) continue;
    // The loop must end after this: the erased element is the one it stands on.
    Modify().healPlanes.erase(entry.first);
    // No longer a user: the reference must not call back into a construction that has gone.
    reference->RemoveUsingObject(this);
    return;
  }
}

namespace {

Tag FirstAlternate(Tag entity) {
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(entity, SLBUtils().GetClassToken(entity), alternates);
  // Takes the first alternate even when there are several, and the entity itself when there is
  // none.
  return alternates.GetSize() > 0 ? alternates.GetAt(0) : entity;
}

}  // namespace

// Moves the construction over to the alternate plate and connectors. The heal planes stay the same
// objects and only their keys change.
void PlateConstruction::SwapToAlternate() {
  if (fields_.plate == kNullTag) return;
  if (const Tag plate = FirstAlternate(fields_.plate); plate != fields_.plate) {
    Modify().plate = plate;
  }
  std::map<Tag, Reference*> swapped;
  bool anySwapped = false;
  for (const auto& [connector, plane] : fields_.healPlanes) {
    const Tag alternate = FirstAlternate(connector);
    anySwapped = anySwapped || alternate != connector;
    // Two connectors with one alternate: the first keeps its heal plane.
    swapped.try_emplace(alternate, plane);
  }
  // When no connector has an alternate the map is left alone, without a call to Modify.
  if (anySwapped) Modify().healPlanes = std::move(swapped);
}

// ---- Checks

bool PlateConstruction::CheckValidity(std::vector<TaggedEntity*>& objects,
                                      std::vector<InvalidityType>& reasons) {
  // Goes on after a fault, so that one call can report several.
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypePlateConstruction) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  const Version version = GetVersion();
  if (!ToolkitIsItem(version, fields_.plate)) {
    ReportInvalid(InvalidityTypeDeadEntity, objects, reasons);
  }
  for (const auto& [connector, plane] : fields_.healPlanes) {
    if (!ToolkitIsItem(version, connector)) {
      ReportInvalid(InvalidityTypeDeadEntity, objects, reasons);
    }
    if (plane) plane->CheckValidity(objects, reasons);
  }
  // Also false when the caller's list already held objects, so it should be passed in empty to
  // judge this construction alone.
  return objects.empty();
}

// Returns the first difference found, or 0. Plates and connectors are matched by their identifiers
// in the kernel and not by tag, so two constructions with different tags can compare equal.
int PlateConstruction::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  auto* other = dynamic_cast<PlateConstruction*>(entity);
  if (!other) return 0;
  const SLBUtils utils;
  if (const int order = utils.EntityGetIdentifier(fields_.plate) -
                        utils.EntityGetIdentifier(other->fields_.plate)) {
    return order;
  }
  const auto& mine = fields_.healPlanes;
  const auto& theirs = other->fields_.healPlanes;
  // The sizes are cast before the subtraction: as unsigned values, 1 - 2 would wrap round to a
  // huge number.
  if (const int order = static_cast<int>(mine.size()) - static_cast<int>(theirs.size())) {
    return order;
  }
  for (const auto& [connector, plane] : mine) {
    const int identifier = utils.EntityGetIdentifier(connector);
    // The maps are sorted by tag, which says nothing about the order of identifiers, so the
    // partner is searched for instead of walking both maps in step.
    const auto match = std::find_if(theirs.begin(), theirs.end(), [&](const auto& entry) {
      return utils.EntityGetIdentifier(entry.first) == identifier;
    });
    if (match == theirs.end()) return 1;
    if (const int order = CompareObject(plane, match->second, mode)) return order;
  }
  return 0;
}

// ---- Snapshots

bool PlateConstruction::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "PlateConstruction");
  if (!element) return false;
  bool good = SerializableObject::DoIO(io) &&
              DoIOEntityTag(io, fields_.plate, "Plate", "id", "class", "bodyId");
  Interaction* interaction = GetInteraction();
  if (io.IsWriting()) {
    for (auto& [connector, plane] : fields_.healPlanes) {
      const XmlElement entry(io, "HealPlaneMapEntry");
      if (!good) continue;
      // A map's keys are const, while the same call reads and writes tags through its argument, so
      // a copy is passed.
      Tag key = connector;
      good = entry && DoIOEntityTag(io, key, "Connector", "id", "class", "bodyId") &&
             DoIOObjectPointer(interaction, io, "HealPlaneRef", plane);
    }
    return good;
  }
  // Take the entries only when all of them were read: a construction destroyed after a failed read
  // deletes the heal planes it holds, and those it had read may be another object's.
  std::map<Tag, Reference*> read;
  const int entries = io.GetChildElementCount("HealPlaneMapEntry");
  for (int index = 0; index < entries; ++index) {
    const XmlElement entry(io, "HealPlaneMapEntry");
    if (!good) continue;
    Tag connector = kNullTag;
    Reference* plane = nullptr;
    good = entry && DoIOEntityTag(io, connector, "Connector", "id", "class", "bodyId") &&
           DoIOObjectPointer(interaction, io, "HealPlaneRef", plane);
    // An entry that was read well but names no heal plane is dropped.
    if (good && plane) read[connector] = plane;
  }
  if (!good) return false;
  for (const auto& [connector, plane] : read) {
    fields_.healPlanes[connector] = plane;
    // Becomes a user only now that the whole read has succeeded, so a failed read leaves no
    // registration behind.
    plane->AddUsingObject(this);
  }
  return true;
}

// ---- Plate validity

bool IsPlateValid(Interaction* interaction, Tag plate, int& faultCount, std::vector<Tag>* tags,
                  std::vector<InvalidityType>* faults) {
  // The checks build on one another: both layers exist, they are of one class, their faces agree,
  // the thickness is right, and last the borders. A failure in an earlier step returns at once,
  // because the later ones would measure against a shape that does not hold.
  const Report report{faultCount, tags, faults};
  const Version version = interaction->GetVersion();
  std::vector<Tag> firstLayer;
  std::vector<Tag> secondLayer;
  ToolkitPlateAskLayerFacesBySide(version, plate, &firstLayer, &secondLayer);
  // A plate without both layers has no shape to check against.
  if (firstLayer.empty() || secondLayer.empty()) {
    report(plate, InvalidityTypePlateBadLayerGeometry);
    return false;
  }
  const Surface first = ReadSurface(firstLayer.front());
  const Surface second = ReadSurface(secondLayer.front());
  const bool planar = first.surfaceClass == EntityClass::kPlane;
  // Both layers must be planes, or both cylinders.
  if (first.surfaceClass != second.surfaceClass ||
      (!planar && first.surfaceClass != EntityClass::kCylinder)) {
    report(plate, InvalidityTypePlateBadLayerGeometry);
    return false;
  }
  // When the first layer stops the checks, the second is not looked at.
  if (!CheckLayerFaces(firstLayer, plate, report) || !CheckLayerFaces(secondLayer, plate, report)) {
    return false;
  }

  const double thickness = ToolkitPlateAskThickness(version, plate);
  // Flat layers must be parallel and one thickness apart. Cylindrical ones must share their axis,
  // with radii that differ by the thickness: radii 10 and 12 fit a thickness of 2, whichever side
  // comes first.
  const bool rightThickness =
      planar ? first.direction.IsParallel(second.direction) &&
                   std::abs(DistancePointToPlane(first.point, second.point, second.direction) -
                            thickness) <= kRadiusTolerance
             : AreLinesCoincident(first.point, first.direction, second.point, second.direction) &&
                   std::abs(std::abs(first.radius - second.radius) - thickness) <= kRadiusTolerance;
  if (!rightThickness) {
    report(plate, InvalidityTypePlateWrongThickness);
    return false;
  }

  std::vector<Tag> borderFaces;
  ToolkitPlateAskBorderFaces(version, plate, &borderFaces);
  for (const Tag face : borderFaces) {
    // Comparing with the first layer is enough, since the second is known by now to be parallel to
    // it or to share its axis. A bad border does not end the loop, so each one is reported.
    if (!IsBorderFaceSquare(first, ReadSurface(face))) {
      report(face, InvalidityTypePlateBadBorderFace);
    }
  }
  // The count is the caller's and is not reset here. It must start at 0, or a plate without faults
  // is reported as not valid. It also brings in displaced cylindrical layer faces, which were
  // counted without stopping the checks.
  return faultCount == 0;
}

}  // namespace ZELMOUNIT017
