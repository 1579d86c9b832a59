// The graph's objects for plates, connectors, contour flanges, corners, slotdogs, rigid
// procedural features and sections, from the model objects the configure manager meets.

#include <algorithm>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/feature_objects.h"
#include "configure/framework/section_cluster_data.h"
#include "features/slotdog.h"
#include "kernel/zelmo_body.h"
#include "model/datums/coordinate_system.h"
#include "model/references/reference.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/interaction.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/plates.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

using Nodes = std::vector<BehaviourNode*>;
using Positions = BehaviourGraphContourFlange::Positions;

}  // namespace

// ---- Plates and connectors ----

void BehaviourGraph::AddLayerFaceNodes(Tag plate, std::vector<BehaviourNode*>& nodes) {
  // Nodes are appended and the vector is not cleared, which lets AddGeneralCornerRow gather the
  // layers of two plates in one list by calling this twice.
  std::vector<Tag> faces;
  ToolkitPlateAskLayerFaces(GetInterfaceVersion(), plate, faces);
  for (Tag face : faces) nodes.push_back(NodeOf(face));
}

// Gathers the plate's layer faces, border faces and heal planes as nodes and hands them to a new
// plate object. It does not look for an object the plate already has; AddThicknessFace and
// AddHealPlaneToPlate are the calls that change one afterwards.
void BehaviourGraph::AddPlate(Tag plate) {
  const int version = GetInterfaceVersion();
  Nodes layers;
  AddLayerFaceNodes(plate, layers);
  std::vector<Tag> borderFaces;
  ToolkitPlateAskBorderFaces(version, plate, &borderFaces);
  const Nodes borders = NodesOf(borderFaces);
  Nodes healPlanes;
  Interaction* interaction = GetInteraction();
  // Without an interaction or a construction for the plate, the object is still made, with an
  // empty heal plane list.
  if (const PlateConstruction* construction =
          interaction ? interaction->FindPlateConstruction(plate) : nullptr) {
    for (const Reference* healPlane : construction->GetHealPlanes()) {
      if (healPlane) healPlanes.push_back(FindOrCreateBehaviourNode(healPlane->GetRefDefPair()));
    }
  }
  CreateBehaviourGraphPlate(plate, layers, borders, healPlanes);
}

// The plate's tag is given to Adopt as well as to the object, because AddThicknessFace and
// AddHealPlaneToPlate look the object up by that tag.
BehaviourGraphPlate* BehaviourGraph::CreateBehaviourGraphPlate(const Tag plate, const Nodes& layers,
                                                               const Nodes& thicknessFaces,
                                                               const Nodes& healPlanes) {
  return Adopt(
      std::make_unique<BehaviourGraphPlate>(this, plate, layers, thicknessFaces, healPlanes),
      plate);
}

// Changes what is already in the graph and creates neither node nor object. The face is looked up
// with a null instance, and an unknown face or a plate without an object leaves the graph as it
// was.
void BehaviourGraph::AddThicknessFace(
    Tag plate, Tag face, BehaviourGraphPlate::BehaviourGraphThicknessFaceRigidity rigidity) {
  BehaviourNode* node = FindBehaviourNode({face, nullptr});
  const auto& plates = ObjectsOfKind(BehaviourGraphObject::BehaviourGraphObjectTypePlate, plate);
  if (!node || plates.empty()) return;
  // The cast relies on the kind asked for above. If several objects stand under the plate's tag,
  // just the front one is updated, whereas AddHealPlaneToPlate goes through them all.
  static_cast<BehaviourGraphPlate*>(plates.front())->UpdateThicknessFaceRigidity(node, rigidity);
}

// The heal plane's node is found or created inside the loop, so a plate without an object causes
// no new node.
void BehaviourGraph::AddHealPlaneToPlate(Tag plate, Reference* healPlane) {
  if (!healPlane) return;
  for (BehaviourGraphObject* object :
       ObjectsOfKind(BehaviourGraphObject::BehaviourGraphObjectTypePlate, plate)) {
    static_cast<BehaviourGraphPlate*>(object)->AddHealPlane(
        FindOrCreateBehaviourNode(healPlane->GetRefDefPair()));
  }
}

// Collects four node lists for the joint: layer faces of its two plates, coordinate system
// references, bend geometry and heal planes. CreateBehaviourGraphConnector then decides whether
// they refresh an existing connector or go into a new one.
void BehaviourGraph::AddConnector(Tag joint, bool bendRadiusLinkedToAxisOffset,
                                  CoordinateSystem* csys, bool updateExisting) {
  const int version = GetInterfaceVersion();
  Tag plates[2] = {kNullTag, kNullTag};
  ToolkitJointAskPlates(version, joint, &plates[0], &plates[1]);

  Nodes plateFaces;
  for (Tag plate : plates) {
    std::vector<Tag> first;
    std::vector<Tag> second;
    // Faces go in by plate and then by side: plate 0 first side, plate 0 second side, then the
    // same for plate 1. The flat list carries no mark of where one side ends.
    ToolkitPlateAskLayerFacesBySide(version, plate, &first, &second);
    for (Tag face : first) plateFaces.push_back(NodeOf(face));
    for (Tag face : second) plateFaces.push_back(NodeOf(face));
  }
  Nodes csysGeoms;
  if (csys) {
    // Absent references are skipped without a placeholder, so an index in the list does not tell
    // which reference it came from. With no X axis, the list is origin, Y, Z and the Y axis sits
    // at index 1.
    for (const Reference* reference :
         {csys->GetOrigin(), csys->GetXAxis(), csys->GetYAxis(), csys->GetZAxis()}) {
      if (reference) csysGeoms.push_back(FindOrCreateBehaviourNode(reference->GetRefDefPair()));
    }
  }
  Interaction* interaction = GetInteraction();
  Nodes bendGeoms;
  if (const BendConstruction* bend =
          interaction ? interaction->FindBendConstruction(joint) : nullptr) {
    // Inner geometry goes before outer, and an absent one is again left out, so a list of one node
    // may hold either.
    for (const Reference* reference : {bend->GetInnerGeometry(), bend->GetOuterGeometry()}) {
      if (reference) bendGeoms.push_back(FindOrCreateBehaviourNode(reference->GetRefDefPair()));
    }
  }
  Nodes healPlaneGeoms;
  for (Tag plate : plates) {
    // The construction is asked for the heal plane of this joint alone, unlike AddPlate, which
    // takes all heal planes of the plate. The list therefore holds at most two nodes, one for each
    // plate.
    const PlateConstruction* construction =
        interaction ? interaction->FindPlateConstruction(plate) : nullptr;
    if (const Reference* healPlane = construction ? construction->GetHealPlane(joint) : nullptr)
      healPlaneGeoms.push_back(FindOrCreateBehaviourNode(healPlane->GetRefDefPair()));
  }
  CreateBehaviourGraphConnector(joint, plateFaces, csysGeoms, bendGeoms, healPlaneGeoms,
                                bendRadiusLinkedToAxisOffset, csys, updateExisting);
}

BehaviourGraphConnector* BehaviourGraph::CreateBehaviourGraphConnector(
    Tag joint, const Nodes& plateFaces, const Nodes& csysGeoms, const Nodes& bendGeoms,
    const Nodes& healPlaneGeoms, bool bendRadiusLinkedToAxisOffset, CoordinateSystem* csys,
    bool updateExisting) {
  const auto& existing =
      ObjectsOfKind(BehaviourGraphObject::BehaviourGraphObjectTypeConnector, joint);
  // An update keeps the object and replaces nothing but its data, so pointers to the connector
  // stay good. With updateExisting false, a new connector is adopted even when the joint already
  // has one.
  if (updateExisting && !existing.empty()) {
    auto* connector = static_cast<BehaviourGraphConnector*>(existing.front());
    connector->UpdateConnector(plateFaces, csysGeoms, bendGeoms, healPlaneGeoms,
                               bendRadiusLinkedToAxisOffset, csys);
    return connector;
  }
  return Adopt(
      std::make_unique<BehaviourGraphConnector>(this, joint, plateFaces, csysGeoms, bendGeoms,
                                                healPlaneGeoms, bendRadiusLinkedToAxisOffset, csys),
      joint);
}

// ---- Contour flanges and corners ----

void BehaviourGraph::AddContourFlange(ContourFlange* flange) {
  // Maps each layer face node to its {column, row} in the flange. With 3 columns and 2 rows, the
  // first loops cover six plates from {0, 0} to {2, 1}, and the base plates then follow as row -1.
  Positions positions;
  const int columns = flange->GetColumnCount();
  const int rows = flange->GetNumRows();
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      Nodes faces;
      AddLayerFaceNodes(flange->GetPlate(column, row), faces);
      for (BehaviourNode* face : faces) positions[face] = {column, row};
    }
  }
  // A single base plate is recorded once, under column 0: with 3 columns, min(3, 1) gives one pass
  // and the position {0, -1}. The min also keeps a flange with no columns from being asked for the
  // base plate of column 0.
  const int baseColumns = flange->IsSingleBasePlateContourFlange() ? std::min(columns, 1) : columns;
  for (int column = 0; column < baseColumns; ++column) {
    Nodes faces;
    AddLayerFaceNodes(flange->GetColumnBasePlate(column), faces);
    // This loop runs after the one over the rows, so a node met in both would end up with its base
    // plate position.
    for (BehaviourNode* face : faces) positions[face] = {column, -1};
  }
  FindOrCreateContourFlangeObject(flange, positions, ContourFlangeEditTypeWhole);
}

// Uses the same coordinates as AddContourFlange, so its positions can be merged into the flange's
// existing object. With 2 rows the loop visits -1, 0 and 1, or just 0 and 1 when the flange has a
// single base plate.
void BehaviourGraph::AddContourFlangeColumn(ContourFlange* flange, int column) {
  Positions positions;
  const int rows = flange->GetNumRows();
  // Row -1 is the column's base plate; a single base plate belongs to no one column.
  for (int row = flange->IsSingleBasePlateContourFlange() ? 0 : -1; row < rows; ++row) {
    Nodes faces;
    const Tag plate = row < 0 ? flange->GetColumnBasePlate(column) : flange->GetPlate(column, row);
    AddLayerFaceNodes(plate, faces);
    for (BehaviourNode* face : faces) positions[face] = {column, row};
  }
  FindOrCreateContourFlangeObject(flange, positions, ContourFlangeEditTypeColumn);
}

void BehaviourGraph::AddContourFlangeRow(ContourFlange* flange, int row) {
  Positions positions;
  const int columns = flange->GetColumnCount();
  // A row number equal to the row count is one past the last row of plates and selects the
  // flange's top thickness faces instead. With 3 rows, 0 to 2 read plates and 3 reads those faces,
  // which are stored with row 3 in their positions.
  const bool topRow = row == flange->GetNumRows();
  std::vector<std::vector<Reference*>> topRowFaces;
  if (topRow) flange->GetTopRowThicknessFaces(topRowFaces);
  for (int column = 0; column < columns; ++column) {
    Nodes faces;
    if (topRow) {
      // The outer list is indexed by column but may be shorter than the column count. A column
      // beyond its end adds no faces.
      if (column < static_cast<int>(topRowFaces.size())) {
        for (const Reference* face : topRowFaces[column]) {
          if (face) faces.push_back(NodeOf(face->GetEntityTag()));
        }
      }
    } else {
      AddLayerFaceNodes(flange->GetPlate(column, row), faces);
    }
    for (BehaviourNode* face : faces) positions[face] = {column, row};
  }
  FindOrCreateContourFlangeObject(flange, positions, ContourFlangeEditTypeRow);
}

// One flange keeps one object, and later calls add their positions to it. The edit type goes into
// a newly created object and is not used when an existing one is extended, so the first call for a
// flange settles it.
BehaviourGraphContourFlange* BehaviourGraph::FindOrCreateContourFlangeObject(
    ContourFlange* flange, const Positions& positions, ContourFlangeEditType editType) {
  for (BehaviourGraphObject* object :
       ObjectsOfKind(BehaviourGraphObject::BehaviourGraphObjectTypeContourFlange,
                     flange ? flange->GetTag() : kNullTag)) {
    auto* flangeObject = static_cast<BehaviourGraphContourFlange*>(object);
    // The tag narrows the search and the pointer decides, so an object that shares the tag but
    // belongs to another flange is passed over.
    if (flangeObject->GetContourFlange() != flange) continue;
    flangeObject->AddContourFlangeFaceNodes(positions);
    return flangeObject;
  }
  return CreateBehaviourGraphContourFlange(flange, positions, editType);
}

// A null flange is filed under the null tag, the same key FindOrCreateContourFlangeObject searches
// for it.
BehaviourGraphContourFlange* BehaviourGraph::CreateBehaviourGraphContourFlange(
    ContourFlange* flange, const Positions& positions, ContourFlangeEditType editType) {
  return Adopt(std::make_unique<BehaviourGraphContourFlange>(this, flange, positions, editType),
               flange ? flange->GetTag() : kNullTag);
}

// Both plates' layer faces go into one list under the same corner row, so the object is not told
// which plate a face came from.
void BehaviourGraph::AddGeneralCornerRow(const std::pair<Corner*, int>& row, Tag plate0,
                                         Tag plate1) {
  Nodes layers;
  AddLayerFaceNodes(plate0, layers);
  AddLayerFaceNodes(plate1, layers);
  FindOrCreateGeneralCornerObject(row, layers, {});
}

void BehaviourGraph::AddGeneralCornerFaces(const std::pair<Corner*, int>& row,
                                           const std::vector<Tag>& faces) {
  FindOrCreateGeneralCornerObject(row, {}, NodesOf(faces));
}

// Matches on the corner and not on the row number, so the rows of a corner share one object. Calls
// with (corner, 0) and then (corner, 1) create it once and add to it once, with the row passed
// along with the faces.
BehaviourGraphGeneralCorner* BehaviourGraph::FindOrCreateGeneralCornerObject(
    const std::pair<Corner*, int>& row, const Nodes& plateLayerFaces, const Nodes& otherFaces) {
  for (BehaviourGraphObject* object :
       ObjectsOfKind(BehaviourGraphObject::BehaviourGraphObjectTypeGeneralCorner,
                     row.first ? row.first->GetTag() : kNullTag)) {
    auto* corner = static_cast<BehaviourGraphGeneralCorner*>(object);
    if (corner->GetCorner() != row.first) continue;
    // AddGeneralCornerRow fills just the layer list and AddGeneralCornerFaces just the other one,
    // so the empty list of each call is not passed on.
    if (!plateLayerFaces.empty())
      corner->AddGeneralCornerFaceNodes(row.second, plateLayerFaces,
                                        BehaviourGraphGeneralCorner::FaceTypePlateLayer);
    if (!otherFaces.empty())
      corner->AddGeneralCornerFaceNodes(row.second, otherFaces,
                                        BehaviourGraphGeneralCorner::FaceTypeOther);
    return corner;
  }
  return CreateBehaviourGraphGeneralCorner(row, plateLayerFaces, otherFaces);
}

BehaviourGraphGeneralCorner* BehaviourGraph::CreateBehaviourGraphGeneralCorner(
    const std::pair<Corner*, int>& row, const Nodes& plateLayerFaces, const Nodes& otherFaces) {
  return Adopt(
      std::make_unique<BehaviourGraphGeneralCorner>(this, row, plateLayerFaces, otherFaces),
      row.first ? row.first->GetTag() : kNullTag);
}

// ---- Slotdogs, rigid procedural features and sections ----

void BehaviourGraph::AddSlotdog(const Slotdog& slotdog) {
  const Nodes faces = NodesOf(slotdog.GetAxialEnds());
  std::vector<Tag> first;
  std::vector<Tag> second;
  slotdog.GetPlaneConnectors(first, second);
  const Nodes firstConnectors = NodesOf(first);
  const Nodes secondConnectors = NodesOf(second);
  // Adopted without a tag; the index map filled below is what leads from a slotdog index to its
  // object.
  BehaviourGraphSlotdog* object = Adopt(std::make_unique<BehaviourGraphSlotdog>(
      this, faces, firstConnectors, secondConnectors, slotdog));
  // try_emplace keeps the entry already there. A second slotdog with the same index is still
  // adopted, but the map goes on pointing to the first.
  slotdogObjects_.try_emplace(object->GetSlotdogIndex(), object);
}

// Gathers the feature's topologies, coordinate system geometry and auxiliary body faces into one
// set, and the entities it lies on into another. A failed topology query ends the method before
// any node or object is made.
void BehaviourGraph::AddRPF(Tag feature) {
  Interaction* interaction = GetInteraction();
  const int version = GetInterfaceVersion();
  FeatureMultipleBodyParameters parameters =
      interaction ? interaction->GetFeatureMultipleBodyParameters(feature)
                  : FeatureMultipleBodyParameters(kNullTag, version, kNullTag, false, false);
  std::vector<Tag> topologies;
  if (!ToolkitFeatAskFirstTopolsCallback(version, feature, parameters, topologies)) return;

  // A set, because the same node may come from the topologies, the coordinate system and the
  // auxiliary body, and should count once.
  BehaviourNodeSet featureNodes;
  for (Tag topology : topologies) featureNodes.insert(NodeOf(topology));
  if (CoordinateSystem* csys = interaction ? interaction->FindCoordinateSystem(feature) : nullptr) {
    const auto nodeOf = [this](const Reference* reference) {
      return reference ? FindOrCreateBehaviourNode(reference->GetRefDefPair()) : nullptr;
    };
    BehaviourNode* origin = nodeOf(csys->GetOrigin());
    if (origin) featureNodes.insert(origin);
    // A coordinate system that has an origin and is not rigid to NCS gets its own object, which
    // receives the axes, null for an absent one. The origin belongs to both that object and the
    // feature's set. In all other cases, including a missing origin, the axes join the feature's
    // set directly.
    if (origin && csys->GetConstrainingType() != CoordinateSystemConstrainingTypeRigidToNCS) {
      Adopt(std::make_unique<BehaviourGraphRPFCsys>(
                this, feature, csys, origin, nodeOf(csys->GetXAxis()), nodeOf(csys->GetYAxis()),
                nodeOf(csys->GetZAxis())),
            csys->GetTag());
    } else {
      for (const Reference* axis : {csys->GetXAxis(), csys->GetYAxis(), csys->GetZAxis()}) {
        if (axis) featureNodes.insert(nodeOf(axis));
      }
    }
    const ZELMOBody auxiliary = csys->GetAuxiliaryBody();
    if (!auxiliary.IsNull()) {
      std::vector<Tag> faces;
      auxiliary.GetFaces(version, &faces);
      for (Tag face : faces) featureNodes.insert(NodeOf(face));
    }
  }
  // The query for unders is optional: if it fails, the set stays empty and the feature object is
  // still created.
  BehaviourNodeSet underNodes;
  std::vector<Tag> unders;
  if (ToolkitFeatAskUndersCallback(version, feature, parameters, unders)) {
    for (Tag under : unders) underNodes.insert(NodeOf(under));
  }
  Adopt(std::make_unique<BehaviourGraphRPF>(this, feature, featureNodes, underNodes), feature);
}

void BehaviourGraph::AddSectionCluster(const SectionClusterData& data) {
  const Section* section = data.GetSection();
  if (!section) return;
  Instance* cut = data.GetCutInstance();
  Instance* sectionInstance = section->GetSectionInstance(cut);
  const RefDefPair clusterPair{data.GetEntity(), sectionInstance};
  // The insertion both tests and records the pair, so each entity and section instance is handled
  // once. It comes before the plane is checked, so a repeat call also stops here when the first
  // one found no plane.
  if (!sectionClustersAdded_.insert(clusterPair).second) return;

  BehaviourNode* cluster = FindOrCreateBehaviourNode(clusterPair);
  std::vector<Tag> sourceTags;
  section->GetSourceEntities(cut, data.GetEntity(), sourceTags);
  Nodes sources;
  // Source nodes are paired with the cut instance, while the cluster node above is paired with the
  // section instance obtained from it. Mixing the two would address different nodes.
  for (Tag source : sourceTags) sources.push_back(FindOrCreateBehaviourNode({source, cut}));
  const Reference* planeReference = section->GetSectionPlane();
  if (!planeReference) return;  // The section has lost its plane.
  BehaviourNode* plane = FindOrCreateBehaviourNode(planeReference->GetRefDefPair());
  CreateBehaviourGraphSectionCluster(cluster, sources, plane);
}

BehaviourGraphObject* BehaviourGraph::CreateBehaviourGraphSectionCluster(BehaviourNode* cluster,
                                                                         const Nodes& sources,
                                                                         BehaviourNode* plane) {
  // Adopted without a tag; repeats are kept out by the set in AddSectionCluster, not by a lookup
  // here.
  return Adopt(std::make_unique<BehaviourGraphSectionCluster>(this, cluster, sources, plane));
}

}  // namespace ZELMOUNIT017
