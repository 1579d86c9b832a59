// What each behaviour-graph object lists and says of itself for debugging. Nothing in the search
// depends on it; the GML output and the test surface draw and label objects with it.

#include <string>

#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/feature_objects.h"
#include "configure/behaviour_graph/relation_objects.h"
#include "configure/behaviour_graph/sheet_metal_objects.h"
#include "configure/behaviour_graph/structure_objects.h"
#include "foundation/enum_names.h"
#include "foundation/kernel_entity_text.h"
#include "foundation/text.h"
#include "kernel/entity_class.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

using Nodes = std::vector<BehaviourNode*>;

// The kernel identifier of the entity; 0 when it is not a live entity or there is no session.
unsigned Identifier(const BehaviourGraph* graph, Tag entity) {
  // A null graph, which a node made outside a graph has, ends in the same 0 as a graph without a
  // session, so callers need no check of their own.
  const Interaction* interaction = graph ? graph->GetInteraction() : nullptr;
  if (!interaction || entity == kNullTag) return 0;
  // The kernel answers a signed number. Zero and negative answers are folded into 0 before the
  // cast, since -1 cast directly would print as 4294967295.
  const int identifier = interaction->GetSLBUtils().EntityGetIdentifier(entity);
  return identifier > 0 ? static_cast<unsigned>(identifier) : 0;
}

// Looks the node up by the entity of its ref-def pair alone; the instance plays no part, so two
// nodes of one entity under different instances print the same number. A null node gives 0.
unsigned Identifier(const BehaviourGraph* graph, const BehaviourNode* node) {
  return node ? Identifier(graph, node->GetOwningRefDefPair().entity) : 0;
}

// A null reference gives 0, so a missing axis or geometry still holds its place in a bracketed
// list.
unsigned IdentifierOf(const BehaviourGraph* graph, const Reference* reference) {
  return reference ? Identifier(graph, reference->GetEntityTag()) : 0;
}

// Keeps order and duplicates. The two lists must be different objects, because a vector may not be
// given a range of its own elements to insert.
void Append(Nodes& nodes, const Nodes& more) {
  nodes.insert(nodes.end(), more.begin(), more.end());
}

// The set is walked by node id, so the part it adds to a listing comes out in the same order on
// each run.
void Append(Nodes& nodes, const BehaviourNodeSet& more) {
  nodes.insert(nodes.end(), more.begin(), more.end());
}

int Count(const Nodes& nodes) { return static_cast<int>(nodes.size()); }

// "E", "V" or "VV" for an edge, a vertex or a point; "Badness" for anything else.
std::string EntityKindText(const BehaviourGraph* graph, const BehaviourNode* node) {
  // The session is needed because its kernel utilities answer all the questions below.
  const Interaction* interaction = graph ? graph->GetInteraction() : nullptr;
  if (!interaction || !node) return "Badness";
  const SLBUtils& slb = interaction->GetSLBUtils();
  const Tag entity = node->GetOwningRefDefPair().entity;
  // The order of the tests decides the letter: a vertex is answered here as "V" and never reaches
  // the geometric test for a point, which gives "VV".
  if (slb.IsEdge(entity)) return "E";
  if (slb.IsVertex(entity)) return "V";
  if (slb.GetGeometricClass(entity) == EntityClass::kPoint) return "VV";
  return "Badness";
}

}  // namespace

// ---- Listings ----

int BehaviourGraphBlend::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The assignment drops what the caller's list held. The blend's own node goes last, so the
  // answer is the number of other faces plus one.
  nodes = otherFaces_;
  nodes.push_back(blend_);
  return Count(nodes);
}

int BehaviourGraphTopological::DebugGetAllConnectedNodes(Nodes& nodes) {
  // Related nodes first, the centre last; DebugGetString describes the centre alone.
  nodes = related_;
  nodes.push_back(centre_);
  return Count(nodes);
}

int BehaviourGraphBodyCoordinate::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes.assign(nodes_.begin(), nodes_.end());
  return Count(nodes);
}

int BehaviourGraphConnector::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The first group replaces the list and the others are added behind it. A node that stands in
  // two groups is listed, and counted, twice.
  nodes = plateFaces_;
  Append(nodes, csysGeoms_);
  Append(nodes, bendGeoms_);
  Append(nodes, healPlaneGeoms_);
  return Count(nodes);
}

int BehaviourGraphContourFlange::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes.assign(faces_.begin(), faces_.end());
  return Count(nodes);
}

int BehaviourGraphECObject::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes = nodes_;
  return Count(nodes);
}

int BehaviourGraphGeneralCorner::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes.assign(plateLayerFaces_.begin(), plateLayerFaces_.end());
  Append(nodes, otherFaces_);
  return Count(nodes);
}

int BehaviourGraphInstance::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The list is replaced by exactly these two, definition first, which is why the count can be a
  // constant.
  nodes = {definition_, instance_};
  return 2;
}

int BehaviourGraphLoop::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The edges come first, then the nodes that key the start and end indexes. A node that keys both
  // appears twice, so the count can exceed the number of distinct nodes.
  nodes = edges_;
  for (const auto& entry : startIndex_) nodes.push_back(entry.first);
  for (const auto& entry : endIndex_) nodes.push_back(entry.first);
  return Count(nodes);
}

int BehaviourGraphMirror::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes.clear();
  // Without a plane node only the first group of side one is listed; side two and the later groups
  // are left out. With no groups either, the list stays empty and the answer is 0.
  if (!plane_) {
    if (!sideOne_.empty()) nodes = sideOne_.front();
    return Count(nodes);
  }
  for (const Nodes& group : sideOne_) Append(nodes, group);
  for (const Nodes& group : sideTwo_) Append(nodes, group);
  nodes.push_back(plane_);
  return Count(nodes);
}

int BehaviourGraphOffsetCluster::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes = nodes_;
  return Count(nodes);
}

int BehaviourGraphOffsetCurve::DebugGetAllConnectedNodes(Nodes& nodes) {
  // Adds to what the list already holds, and the count covers the whole list: a list that comes in
  // with three nodes goes out with five.
  nodes.push_back(base_);
  nodes.push_back(curve_);
  return Count(nodes);
}

int BehaviourGraphPattern::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes.assign(faces_.begin(), faces_.end());
  Append(nodes, directions_);
  Append(nodes, vertices_);
  return Count(nodes);
}

int BehaviourGraphPlate::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The order of the groups is the order in which DebugGetString prints them, so the two can be
  // read side by side.
  nodes = layers_;
  Append(nodes, rigid_);
  Append(nodes, nonRigid_);
  Append(nodes, unknownRigidity_);
  Append(nodes, healPlanes_);
  return Count(nodes);
}

int BehaviourGraphRPF::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes.assign(featureNodes_.begin(), featureNodes_.end());
  Append(nodes, underNodes_);
  // The feature's own node is looked up under the pair of the feature and no instance. When the
  // graph has no such node, the list simply ends with the under nodes.
  if (BehaviourNode* feature = GetBehaviourGraph()->FindBehaviourNode({feature_, nullptr}))
    nodes.push_back(feature);
  return Count(nodes);
}

int BehaviourGraphRPFCsys::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The origin is optional and is skipped when null, so the list holds no empty entry for it.
  if (origin_) nodes.push_back(origin_);
  Append(nodes, axes_);
  return Count(nodes);
}

int BehaviourGraphRelation::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The loop below only appends, so the clear is what makes this a replacement.
  nodes.clear();
  for (const Nodes& group : groups_) Append(nodes, group);
  return Count(nodes);
}

int BehaviourGraphRule::DebugGetAllConnectedNodes(Nodes& nodes) {
  nodes = nodes_;
  return Count(nodes);
}

int BehaviourGraphSectionCluster::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The sources lead, followed by the cluster node and then the plane node, so the last two places
  // are fixed.
  nodes = sources_;
  nodes.push_back(cluster_);
  nodes.push_back(plane_);
  return Count(nodes);
}

int BehaviourGraphSlotdog::DebugGetAllConnectedNodes(Nodes& nodes) {
  Append(nodes, faces_);
  Append(nodes, firstConnectors_);
  Append(nodes, secondConnectors_);
  return Count(nodes);
}

int BehaviourGraphTestObject::DebugGetAllConnectedNodes(Nodes& nodes) {
  // The list is left as it came, and the answer is 0 even when it holds nodes. The cast only marks
  // the parameter as deliberately unused.
  static_cast<void>(nodes);
  return 0;
}

// ---- Texts ----

void BehaviourGraphBlend::DebugGetString(std::string& text) {
  text += FormatString("Blend %u", Identifier(GetBehaviourGraph(), blend_));
}

void BehaviourGraphBodyCoordinate::DebugGetString(std::string& text) {
  text += "Body Coordinate System\n";
}

void BehaviourGraphConnector::DebugGetString(std::string& text) {
  const BehaviourGraph* graph = GetBehaviourGraph();
  // Both start as null tags, so they hold a defined value whatever the toolkit call below writes.
  Tag plates[2] = {kNullTag, kNullTag};
  ToolkitJointAskPlates(graph->GetInterfaceVersion(), connector_, &plates[0], &plates[1]);
  // These three numbers are raw tags, while the lines added below print kernel identifiers, so the
  // two sorts must not be compared.
  text += FormatString("Connector %u [%u, %u]", static_cast<unsigned>(connector_),
                       static_cast<unsigned>(plates[0]), static_cast<unsigned>(plates[1]));
  if (csys_) {
    text +=
        FormatString("\nCsys %u [%u,%u,%u]", Identifier(graph, csys_->GetOriginPoint()),
                     IdentifierOf(graph, csys_->GetXAxis()), IdentifierOf(graph, csys_->GetYAxis()),
                     IdentifierOf(graph, csys_->GetZAxis()));
  }
  const Interaction* interaction = graph->GetInteraction();
  // The bend geometry nodes only decide whether this part is wanted; the numbers come from the
  // session's bend construction for the connector. If there is none, the line is omitted.
  if (!bendGeoms_.empty() && interaction) {
    if (const BendConstruction* bend = interaction->FindBendConstruction(connector_)) {
      text +=
          FormatString("\nBendConstruction [%u,%u]", IdentifierOf(graph, bend->GetInnerGeometry()),
                       IdentifierOf(graph, bend->GetOuterGeometry()));
    }
  }
  if (!healPlaneGeoms_.empty()) {
    unsigned healPlanes[2] = {0, 0};
    // Slot i belongs to plates[i], so a 0 shows which plate has no construction or no heal plane
    // for this connector. Without a session the loop does not run and the line reads "[0,0]".
    for (int i = 0; i < 2 && interaction; ++i) {
      const PlateConstruction* construction = interaction->FindPlateConstruction(plates[i]);
      if (construction) healPlanes[i] = IdentifierOf(graph, construction->GetHealPlane(connector_));
    }
    text += FormatString("\nHeal Planes [%u,%u]", healPlanes[0], healPlanes[1]);
  }
}

void BehaviourGraphContourFlange::DebugGetString(std::string& text) { text += "ContourFlange"; }

void BehaviourGraphECObject::DebugGetString(std::string& text) {
  text += "EC\n";
  // An object without an equivalence class reads "EC", then "Test" on the next line.
  text += equivalenceClass_ ? EquivalenceClass::GetDebugLabel(equivalenceClass_) : "Test";
}

void BehaviourGraphGeneralCorner::DebugGetString(std::string& text) { text += "GeneralCorner"; }

void BehaviourGraphInstance::DebugGetString(std::string& text) {
  // Reads the instance of the pair held by the instance node, which must exist. A pair without an
  // instance prints "Inst 0".
  const Instance* instance = instance_->GetOwningRefDefPair().instance;
  text += FormatString("Inst %u", static_cast<unsigned>(instance ? instance->GetTag() : 0));
}

// The stored form ended in a lone "%", which a formatter may not be given; the line ends there.
void BehaviourGraphLoop::DebugGetString(std::string& text) {
  text += FormatString("Loop %u\n", static_cast<unsigned>(loop_ ? loop_->GetTag() : 0));
}

void BehaviourGraphMirror::DebugGetString(std::string& text) {
  if (mirror_)
    text += FormatString("Mirror: tag = %d, id = %d", mirror_->GetTag(), mirror_->GetId());
}

void BehaviourGraphOffsetCluster::DebugGetString(std::string& text) {
  const BehaviourGraph* graph = GetBehaviourGraph();
  Interaction* interaction = graph->GetInteraction();
  std::vector<Tag> first;
  std::vector<Tag> second;
  // Only the front node's face is asked about; the session answers with the two lists of faces
  // offset from it. Without a session or nodes both lists stay empty and print as "[],[]".
  if (interaction && !nodes_.empty())
    interaction->FaceGetOffsetFaces(nodes_.front()->GetOwningRefDefPair().entity, first, second);
  // Each number carries its own comma, the last included: faces 12 and 15 on one side and 20 on
  // the other give "[12,15,],[20,]".
  std::string inner = "[";
  for (Tag face : first) inner += FormatString("%u,", Identifier(graph, face));
  inner += "],[";
  for (Tag face : second) inner += FormatString("%u,", Identifier(graph, face));
  inner += "]";
  text += "OffsetCluster\n" + inner;
}

void BehaviourGraphOffsetCurve::DebugGetString(std::string& text) {
  text = KernelEntityToString(curve_->GetOwningRefDefPair().entity);
}

void BehaviourGraphPattern::DebugGetString(std::string& text) {
  // Without a pattern the text is the bare word. With one, the rigid form also names the spacing
  // behaviour, and both forms end in a line such as "3 occurrences".
  std::string own = "Pattern";
  if (pattern_) {
    if (pattern_->GetRigidOccurrences()) {
      own += FormatString("(Rigid, %s)", EnumToString(pattern_->GetSpacingBehaviour(nullptr)));
    } else {
      own += " (Fixed)";
    }
    own += FormatString("\n%u occurrences", static_cast<unsigned>(pattern_->GetOccurrenceCount()));
  }
  text += own;
}

void BehaviourGraphPlate::DebugGetString(std::string& text) {
  const BehaviourGraph* graph = GetBehaviourGraph();
  text += FormatString("Plate %u", Identifier(graph, plate_));
  // Generic in the container, so one helper can serve vectors and sets of nodes. An empty group
  // prints nothing, not even its heading; layer faces 3 and 7 give "Layer Faces: [3, 7, ]".
  const auto list = [&](const char* heading, const auto& nodes) {
    if (nodes.empty()) return;
    text += heading;
    for (const BehaviourNode* node : nodes) text += FormatString("%u, ", Identifier(graph, node));
    text += "]";
  };
  list("\nLayer Faces: [", layers_);
  list("\nRigid TFs: [", rigid_);
  list("\nNonRigid TFs: [", nonRigid_);
  list("\nUnknownRigid TFs: [", unknownRigidity_);
  list("\nHeal Planes: [", healPlanes_);
}

// The stored form ended in a lone "%", which a formatter may not be given; the line ends there.
void BehaviourGraphRPF::DebugGetString(std::string& text) {
  text += FormatString("RPF %u\n", static_cast<unsigned>(feature_));
}

void BehaviourGraphRPFCsys::DebugGetString(std::string& text) {
  if (feature_ == kNullTag || !csys_) return;
  // Stays empty for a constraining type not named below, so the text then ends after the line
  // break.
  const char* kind = "";
  switch (csys_->GetConstrainingType()) {
    case CoordinateSystemConstrainingTypeFree:
      kind = "(free)";
      break;
    case CoordinateSystemConstrainingTypeAxisLocking:
      kind = "(axis locking)";
      break;
    case CoordinateSystemConstrainingTypeRigidToNCS:
      kind = "(rigid)";
      break;
  }
  text += FormatString("Feature %i csys %i\n%s", feature_, csys_->GetTag(), kind);
}

void BehaviourGraphRelation::DebugGetString(std::string& text) {
  std::string inner = "Test";
  if (relation_) {
    // The application string may be null, and a null pointer must not reach "%s". An empty string
    // takes its place, leaving a trailing space after the type.
    const char* application = relation_->GetApplicationString();
    inner = FormatString("(%u) %s %s", static_cast<unsigned>(relation_->GetTag()),
                         EnumToString(relation_->GetType()), application ? application : "");
  }
  text += "Relation \n" + inner;
}

void BehaviourGraphRelationMostNormal::DebugGetString(std::string& text) {
  // Prints the type alone, without the tag and application that the plain relation shows.
  const Relation* relation = GetRelation();
  text += "Most Normal Relation \n";
  text += relation ? EnumToString(relation->GetType()) : "Test";
}

void BehaviourGraphRule::DebugGetString(std::string& text) {
  text += GetBehaviourGraph()->GetRuleDebugString(ruleId_);
}

void BehaviourGraphSectionCluster::DebugGetString(std::string& text) {
  // "Badness" passes through unprefixed, so a failed lookup stands out from a real answer such as
  // "Section E".
  const std::string kind = EntityKindText(GetBehaviourGraph(), cluster_);
  text += kind == "Badness" ? kind : "Section " + kind;
}

void BehaviourGraphSlotdog::DebugGetString(std::string& text) {
  text += FormatString("Slotdog %d", index_);
}

void BehaviourGraphTestObject::DebugGetString(std::string& text) { text += "** Test Object **"; }

void BehaviourGraphTopological::DebugGetString(std::string& text) {
  text += EntityKindText(GetBehaviourGraph(), centre_);
}

}  // namespace ZELMOUNIT017
