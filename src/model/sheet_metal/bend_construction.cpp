// The construction geometry of a bend, and the test that a bend feature still has a bend's shape.

#include "model/sheet_metal/bend_construction.h"

#include <array>
#include <map>
#include <set>
#include <utility>

#include "configure/framework/configure_manager_base.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "io/comparison.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/features.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// A plate's first layer is side 1, the other side 2.
constexpr int kFirstLayerSide = 1;
// The side number is half of the grouping key, and CheckBendSide uses it to pick the matching
// layer list.
constexpr int kSecondLayerSide = 2;
// A bend has a cylinder on each layer side of each of its two plates.
constexpr size_t kBendPlateCount = 2;
constexpr size_t kBendSideCount = 4;

// Also holds a layer face's surface, which may be a plane: the axis is then its normal and the
// radius has no meaning.
struct Cylinder {
  Vec position;
  Dir axis;
  double radius = 0.0;
};

// Returns the surface class, so the caller can tell which of the values apply.
EntityClass ReadSurface(Tag face, Cylinder& surface) {
  return SLBUtils().GetGeometryData(
      face, {.position = &surface.position, .direction = &surface.axis, .radius = &surface.radius});
}

using SideKey = std::pair<Tag, int>;  // (plate, side)

// Groups the feature's cylinders by the plate side they touch. False for a torus.
bool GroupBendCylinders(Version version, const std::vector<Tag>& topols, std::set<Tag>& plates,
                        std::map<SideKey, std::set<Tag>>& groups) {
  const SLBUtils utils;
  for (const Tag topol : topols) {
    const EntityClass surfaceClass = utils.GetGeometryData(topol);
    if (surfaceClass == EntityClass::kTorus) {
      groups.clear();
      return false;
    }
    if (surfaceClass != EntityClass::kCylinder) continue;
    std::vector<Tag> neighbours;
    // A cylinder with fewer than two adjacent faces cannot join two plates and is left out.
    if (utils.FaceGetAdjacentFaces(topol, neighbours) < 2) continue;
    for (const Tag neighbour : neighbours) {
      const Tag plate = ToolkitFaceAskPlate(version, neighbour);
      if (plate == kNullTag) continue;
      // The plate is counted before the layer test, so a plate touched only at a non-layer face
      // still counts. A third plate met that way makes the feature unsupported.
      plates.insert(plate);
      if (!ToolkitFaceIsLayerFace(version, neighbour)) continue;
      const int side = ToolkitPlateFirstLayerHasFace(version, neighbour, plate) ? kFirstLayerSide
                                                                                : kSecondLayerSide;
      // One cylinder may enter several groups: if it meets side 1 of plate A and side 2 of plate
      // B, it is listed under both keys. The set absorbs repeats when it meets several faces of
      // one side.
      groups[{plate, side}].insert(topol);
    }
  }
  return true;
}

// The first fault of one plate side's cylinders, or InvalidityTypeNone.
InvalidityType CheckBendSide(Version version, const SideKey& key, const std::set<Tag>& group) {
  // A group exists only once a cylinder was put into it, so the first element is there to read.
  Cylinder first;
  ReadSurface(*group.begin(), first);
  // Each further cylinder is measured against the first one, which then stands for the whole group
  // in the tangency tests below.
  for (auto face = std::next(group.begin()); face != group.end(); ++face) {
    Cylinder other;
    ReadSurface(*face, other);
    if (!AreLinesCoincident(first.position, first.axis, other.position, other.axis) ||
        !IsLinearZero(first.radius - other.radius)) {
      return InvalidityTypeBendFacesNotCoincident;
    }
  }
  std::vector<Tag> firstLayer;
  std::vector<Tag> secondLayer;
  ToolkitPlateAskLayerFacesBySide(version, key.first, &firstLayer, &secondLayer);
  const std::vector<Tag>& layer = key.second == kFirstLayerSide ? firstLayer : secondLayer;
  // A side without a layer face cannot touch the bend.
  if (layer.empty()) return InvalidityTypeBendNotTangent;
  Cylinder layerSurface;
  // Only the first face of the layer is read; it represents the whole side.
  if (ReadSurface(layer.front(), layerSurface) == EntityClass::kPlane) {
    // An axis at right angles to the normal runs parallel to the plane, so all its points are
    // equally far away and one point is enough for the distance below.
    if (!layerSurface.axis.IsPerpendicular(first.axis)) return InvalidityTypeBendPlaneTilted;
    const double distance =
        DistancePointToPlane(first.position, layerSurface.position, layerSurface.axis);
    // Tangent means that the axis lies one radius from the plane: with radius 3, a distance of 3
    // passes and a distance of 5 does not.
    return IsLinearZero(distance - first.radius) ? InvalidityTypeNone
                                                 : InvalidityTypeBendNotTangent;
  }
  // The distance between the axes describes contact along the cylinders only when they are
  // parallel, so this test has to come first.
  if (!layerSurface.axis.IsParallel(first.axis)) return InvalidityTypeBendCylinderSkew;
  const double d =
      DistanceBetweenLines(first.position, first.axis, layerSurface.position, layerSurface.axis);
  const double r = layerSurface.radius;
  const double R = first.radius;
  // The terms stand for contact from outside, the layer cylinder inside the bend's, and the bend's
  // inside the layer's. With r = 2 and R = 5, d = 7 touches outside and d = 3 inside, while d = 4
  // fails all three.
  const bool touches =
      IsLinearZero(r + R - d) || IsLinearZero(d + r - R) || IsLinearZero(d + R - r);
  return touches ? InvalidityTypeNone : InvalidityTypeBendNotTangent;
}

}  // namespace

BendConstruction::BendConstruction(Interaction* interaction)
    : Undoable(interaction, ObjectTypeBendConstruction) {}

BendConstruction* BendConstruction::Create(Interaction* interaction, Tag connector) {
  if (BendConstruction* existing = interaction->FindBendConstruction(connector)) return existing;
  auto* construction = new BendConstruction(interaction);
  construction->fields_.connector = connector;
  // The connector is set before the notices go out, so a listener already finds it filled in.
  // CreateFromXML announces first and reads afterwards, with the connector still null.
  construction->NotifyCreated();
  construction->NotifyAdded();
  return construction;
}

BendConstruction* BendConstruction::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  auto* construction = new BendConstruction(interaction);
  construction->NotifyCreated();
  construction->NotifyAdded();
  if (construction->DoIO(io)) return construction;
  construction->Destroy();
  return nullptr;
}

// ---- Geometry

Reference* BendConstruction::GetOrCreateInnerGeometry() { return GetOrCreateGeometry(true); }

Reference* BendConstruction::GetOrCreateOuterGeometry() { return GetOrCreateGeometry(false); }

Reference* BendConstruction::GetOrCreateGeometry(bool inner) {
  Reference* const stored = inner ? fields_.innerGeometry : fields_.outerGeometry;
  const SLBUtils utils;
  // A stored surface is returned even when the connector has died; only making a new one needs a
  // live connector.
  if (stored || !utils.IsEntity(fields_.connector)) return stored;

  Tag innerFace = kNullTag;
  Tag outerFace = kNullTag;
  std::vector<Tag> sharedEdges;
  ToolkitJointBendFaces(GetVersion(), fields_.connector, innerFace, outerFace, sharedEdges);
  // Both faces are required, although only one of them is copied in this call.
  if (innerFace == kNullTag || outerFace == kNullTag) return nullptr;

  Cylinder surface;
  // The face's own class is passed on to the kernel, so the copy is of the same kind as the face.
  const EntityClass surfaceClass = ReadSurface(inner ? innerFace : outerFace, surface);
  Interaction* interaction = GetInteraction();
  const ZELMOBody body = interaction->EntityGetParentBody(fields_.connector);
  const Tag geometry = utils.GeomCreate(
      surfaceClass, body.GetPartition(), {},
      {.position = surface.position, .axis = surface.axis, .radius = surface.radius});
  if (geometry == kNullTag) return nullptr;

  Reference* reference = Reference::Create(interaction, geometry);
  if (!reference) return nullptr;
  // The fields change only after every step that can fail, so an early return leaves the
  // construction as it was.
  BendConstructionFields& fields = Modify();
  (inner ? fields.innerGeometry : fields.outerGeometry) = reference;
  reference->AddUsingObject(this);

  // The running configure's solver may hold late geometry that waits for this surface.
  if (!interaction->GetUpdateManager()) interaction->CreateUpdateManager();
  if (UpdateManager* update = interaction->GetUpdateManager()) {
    // Without a running configure no one is told, and the surface is just stored and returned.
    if (ConfigureManagerBase* configure = update->GetConfigureManager()) {
      configure->NotifyBendConstructionEntityCreated(geometry, this);
    }
  }
  return reference;
}

Tag BendConstruction::DetermineCPF() const {
  if (!fields_.innerGeometry && !fields_.outerGeometry) return kNullTag;
  return GetInteraction()->DetermineCPFForConnector(fields_.connector);
}

bool BendConstruction::IsBendCPFSatisfied(Interaction* interaction, Tag feature,
                                          FeatureMultipleBodyParameters& parameters,
                                          int* faultCount, std::vector<Tag>* tags,
                                          std::vector<InvalidityType>* faults, ResultType* result) {
  const Version version = interaction->GetVersion();
  std::vector<Tag> topols;
  ToolkitFeatAskTopolsFilter50680(version, feature, parameters, topols);

  std::set<Tag> plates;
  std::map<SideKey, std::set<Tag>> groups;
  ResultType outcome = ResultTypeOk;
  // The grouping must run first, because the two size tests read what it fills in. A full bend
  // over plates A and B gives the four keys (A,1), (A,2), (B,1) and (B,2).
  if (!GroupBendCylinders(version, topols, plates, groups) || groups.size() != kBendSideCount ||
      plates.size() != kBendPlateCount) {
    outcome = ResultTypeNotSupported;
  } else {
    // The map runs by plate tag and then by side, which decides the fault that is reported when
    // several sides are bad.
    for (const auto& [key, group] : groups) {
      const InvalidityType fault = CheckBendSide(version, key, group);
      if (fault == InvalidityTypeNone) continue;
      // The count is required, unlike the lists and the result, which may be null.
      ++*faultCount;
      if (tags) tags->push_back(feature);
      if (faults) faults->push_back(fault);
      break;
    }
  }
  if (result) *result = outcome;
  // An unsupported feature adds no fault, so with a count of 0 it also gives true; only the result
  // tells it from a sound bend.
  return *faultCount == 0;
}

// ---- Life

void BendConstruction::ReleaseGeometry(Reference* reference) {
  if (!reference) return;
  // The tag is read before the use is given up, since the deletion needs it afterwards. A surface
  // that is already gone is not deleted again.
  const Tag entity = reference->GetEntityTag();
  reference->RemoveUsingObject(this);
  if (SLBUtils().IsEntity(entity)) Reference::DestroyEntityAndReferences(GetInteraction(), entity);
}

void BendConstruction::Destroy() {
  ReleaseGeometry(fields_.innerGeometry);
  ReleaseGeometry(fields_.outerGeometry);
  // The base call comes last because releasing the surfaces still needs the interaction.
  TaggedEntity::Destroy();
}

// Unlike ReleaseGeometry, this leaves the kernel surface alone. The cleared slot lets the next
// GetOrCreate call make a new one.
void BendConstruction::RemoveReference(ReferenceBase* reference) {
  if (!reference) return;
  if (reference == fields_.innerGeometry) {
    Modify().innerGeometry = nullptr;
  } else if (reference == fields_.outerGeometry) {
    Modify().outerGeometry = nullptr;
  } else {
    return;
  }
  // No longer a user: the reference must not call back into a construction that has gone.
  reference->RemoveUsingObject(this);
}

void BendConstruction::SwapToAlternate() {
  if (fields_.connector == kNullTag) return;
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(fields_.connector,
                                          SLBUtils().GetClassToken(fields_.connector), alternates);
  // With no alternate, or with the connector as its own first alternate, the state is not touched.
  if (alternates.GetSize() == 0 || alternates.GetAt(0) == fields_.connector) return;
  Modify().connector = alternates.GetAt(0);
}

// ---- Checks

bool BendConstruction::CheckValidity(std::vector<TaggedEntity*>& objects,
                                     std::vector<InvalidityType>& reasons) {
  // Each check adds to the lists and none ends the run, so one call can report several reasons.
  // The answer is whether the list is empty at the end, so entries passed in also give false.
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeBendConstruction) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  }
  if (!SLBUtils().IsEntity(fields_.connector)) {
    ReportInvalid(InvalidityTypeDeadEntity, objects, reasons);
  }
  for (Reference* reference : {fields_.innerGeometry, fields_.outerGeometry}) {
    // Surfaces are made on demand, so a missing one is no fault.
    if (reference) reference->CheckValidity(objects, reasons);
  }
  return objects.empty();
}

int BendConstruction::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  auto* other = dynamic_cast<BendConstruction*>(entity);
  if (!other) return 0;
  const SLBUtils utils;
  // The first difference decides, so the surfaces are looked at only when the connector
  // identifiers agree.
  if (const int order = utils.EntityGetIdentifier(fields_.connector) -
                        utils.EntityGetIdentifier(other->fields_.connector)) {
    return order;
  }
  if (const int order = CompareObject(fields_.innerGeometry, other->fields_.innerGeometry, mode)) {
    return order;
  }
  return CompareObject(fields_.outerGeometry, other->fields_.outerGeometry, mode);
}

// ---- Snapshots

bool BendConstruction::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "BendConstruction");
  if (!element) return false;
  Interaction* interaction = GetInteraction();
  // Read into a copy and take it only when all of it was read: a construction destroyed after a
  // failed read deletes the surfaces it names, which must then be none.
  BendConstructionFields fields = fields_;
  const bool complete =
      SerializableObject::DoIO(io) &&
      DoIOEntityTag(io, fields.connector, "Connector", "id", "class", "bodyId") &&
      DoIOObjectPointer(interaction, io, "InnerGeometryRef", fields.innerGeometry) &&
      DoIOObjectPointer(interaction, io, "OuterGeometryRef", fields.outerGeometry);
  // Writing ends here, and so does a failed read, with the fields unchanged.
  if (!complete || io.IsWriting()) return complete;
  fields_ = fields;
  for (Reference* reference : {fields_.innerGeometry, fields_.outerGeometry}) {
    // Reading fills in bare pointers, so the use that GetOrCreateGeometry registers for a new
    // surface has to be registered here as well.
    if (reference) reference->AddUsingObject(this);
  }
  return true;
}

}  // namespace ZELMOUNIT017
