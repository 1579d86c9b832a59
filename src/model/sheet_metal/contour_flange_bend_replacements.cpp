// Pairing the present bend of a column with its tool bodies, by geometry alone: the two bend
// cylinders by radius, straight edges by the heal plane they lie in and their direction against
// the bend axis, end caps by the straight edge they share with a heal plane, and elliptic edges
// by their order along the axis. With split end caps, also the edge where each cap is split and
// its two vertices.

#include <algorithm>
#include <array>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

using Type = ContourFlangeBendPositioner::ContourFlangeBendEndCapReplacementType;
using EdgeReplacements = ContourFlangeBendPositioner::EdgeReplacements;

// Where a tool edge and an end point meet, in the kernel's units.
constexpr double kSamePointTolerance = 1e-8;
// Straight edges in one heal plane: two along the axis, two across it.
constexpr std::size_t kEdgesOfAKind = 2;

// True for the two types whose tool caps are split. It sets the number of tool caps expected and
// guards the split-edge matching.
bool IsSplitAfter(Type type) {
  return type == Type::EndCapsSplitAfterOnly || type == Type::EndCapsSplitBeforeAndAfter;
}

// The line of a straight edge; false for any other edge.
bool EdgeLine(const SLBUtils& kernel, Tag edge, Vec& point, Dir& direction) {
  // The point and direction mean something just when this returns true, so callers test the result
  // before they use them.
  return kernel.GetGeometryData(edge, {.position = &point, .direction = &direction}) ==
         EntityClass::kLine;
}

// Gives one sample point of the edge, used to order edges along the axis and to tell at which heal
// plane an edge starts. An edge without vertices gives a default Vec.
Vec FirstVertexPoint(const SLBUtils& kernel, Tag edge) {
  std::vector<Tag> vertices;
  Vec point;
  if (kernel.GetEdgeVertices(edge, vertices) > 0) kernel.VertexGetPosition(vertices.front(), point);
  return point;
}

// Reads the end point from the edge rather than through a vertex, and gives a default Vec if the
// kernel reports no end points.
Vec FirstEndPoint(const SLBUtils& kernel, Tag edge) {
  std::vector<Vec> points;
  kernel.EdgeGetEndPoints(edge, points);
  return points.empty() ? Vec() : points.front();
}

// The result 0.0 means that no cylinder meets the vertex; MatchSplitEdgeVertices rejects it, as it
// does any radius that is not positive.
double FirstCylinderRadiusAt(const SLBUtils& kernel, Tag vertex) {
  std::vector<Tag> faces;
  kernel.VertexGetFaces(vertex, faces);
  for (const Tag face : faces) {
    if (kernel.GetGeometricClass(face) == EntityClass::kCylinder) return kernel.GetRadius(face);
  }
  return 0.0;
}

// Takes the first cylinder in the kernel's face order. The null tag matches neither bend cylinder
// in MatchSplitEllipseEdges, so a vertex without a cylinder ends the matching there.
Tag FirstCylinderAt(const SLBUtils& kernel, Tag vertex) {
  std::vector<Tag> faces;
  kernel.VertexGetFaces(vertex, faces);
  for (const Tag face : faces) {
    if (kernel.GetGeometricClass(face) == EntityClass::kCylinder) return face;
  }
  return kNullTag;
}

// Adds the entries whose keys are new.
template <typename Map>
void AddNew(Map& into, const Map& from) {
  // A key already present keeps its value, because insert does not overwrite. Pairings stored
  // earlier win over those added here.
  for (const auto& entry : from) into.insert(entry);
}

}  // namespace

// ---- One tool body

bool ContourFlangeBendPositioner::DetermineSingleToolReplacements() {
  ZELMOBody tool;
  Dir axis;
  // The axis that comes back with the tool orders both the model's and the tool's edges below.
  // Using one axis for both is what makes index 0 mean the same end of the bend on either side.
  if (!MakePlateToolBody(0, tool, axis)) return false;
  std::set<Tag> modelCaps, toolCaps;
  CylinderPair modelCylinders{}, toolCylinders{};
  if (!FindBendAndEndCapFaces(tool, modelCaps, toolCaps, modelCylinders, toolCylinders)) {
    return false;
  }
  std::set<Tag> modelEdges, toolEdges;
  // The model is searched just around the bend's vertices, while the tool gives all its edges.
  // Other straight edges of the model could lie in a heal plane too, and a third edge of one kind
  // makes FindHealPlaneEdges fail.
  GetEdgesAtBendVertices(modelCylinders, modelEdges);
  tool.InsertEdges(contourFlange_->GetInteraction()->GetInterfaceVersion(), toolEdges);

  std::array<std::array<Tag, 2>, 2> modelAxial{}, modelCross{}, modelCapsAt{};
  std::array<std::array<Tag, 2>, 2> toolAxial{}, toolCross{}, toolCapsAt{};
  for (int plane = 0; plane < 2; ++plane) {
    // The present bend is matched on the planes from before the solve and the tool on those from
    // after it. Both use their larger cylinder as reference, so equal indices stand for
    // corresponding edges.
    if (!FindHealPlaneEdges(modelEdges, modelCaps, modelCylinders[1],
                            healPointsBeforeInColumn_[plane], healNormalsBeforeInColumn_[plane],
                            axis, modelAxial[plane], modelCross[plane], modelCapsAt[plane])) {
      return false;
    }
  }
  for (int plane = 0; plane < 2; ++plane) {
    if (!FindHealPlaneEdges(toolEdges, toolCaps, toolCylinders[1], healPointsAfterInColumn_[plane],
                            healNormalsAfterInColumn_[plane], axis, toolAxial[plane],
                            toolCross[plane], toolCapsAt[plane])) {
      return false;
    }
  }
  EdgeReplacements ellipses;
  // Whole caps leave one elliptic edge per cylinder and end, split caps two, hence the two ways of
  // matching. Any type other than these two counts as unmatched.
  const bool matched = replacementType_ == Type::EndCapsWholeBeforeAndAfter
                           ? MatchEllipseEdges(modelCylinders, toolCylinders, axis, ellipses)
                           : replacementType_ == Type::EndCapsSplitBeforeOnly &&
                                 MatchSplitEllipseEdges(modelCylinders, toolCylinders, axis,
                                                        modelCapsAt[0], modelCapsAt[1], ellipses);
  if (!matched) return false;

  // Nothing has been stored up to here, so a failed match leaves the replacement maps as they
  // were.
  for (int i = 0; i < 2; ++i) {
    replacementFaces_[modelCylinders[i]] = toolCylinders[i];
    replacementFaces_[modelCapsAt[0][i]] = toolCapsAt[0][i];
    // A whole cap reaches both heal planes, so the caps found at plane 0 cover it. When the
    // model's caps are split, the halves at plane 1 are separate faces and need entries of their
    // own; with two caps on the tool against four, two halves can share one tool cap.
    if (replacementType_ == Type::EndCapsSplitBeforeOnly) {
      replacementFaces_[modelCapsAt[1][i]] = toolCapsAt[1][i];
    }
    for (int plane = 0; plane < 2; ++plane) {
      replacementEdges_[modelAxial[plane][i]] = {toolAxial[plane][i], false};
      replacementEdges_[modelCross[plane][i]] = {toolCross[plane][i], false};
    }
  }
  AddNew(replacementEdges_, ellipses);
  return true;
}

// Collects the faces of both sides and checks their numbers before any edge is looked at. The
// model's faces are those asked for through the connector on this one body, the tool's are all its
// faces.
bool ContourFlangeBendPositioner::FindBendAndEndCapFaces(const ZELMOBody& toolBody,
                                                         std::set<Tag>& modelEndCaps,
                                                         std::set<Tag>& toolEndCaps,
                                                         CylinderPair& modelCylinders,
                                                         CylinderPair& toolCylinders) const {
  Interaction* interaction = contourFlange_->GetInteraction();
  const int version = interaction->GetInterfaceVersion();
  std::vector<Tag> modelFaces, toolFaces;
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, body_.GetTag());
  ToolkitFeatAskFirstTopols(interaction->DetermineCPFForConnector(connector_), parameters,
                            modelFaces);
  toolBody.GetFaces(version, &toolFaces);
  if (!SortBendFaces(modelFaces, modelEndCaps, modelCylinders) ||
      !SortBendFaces(toolFaces, toolEndCaps, toolCylinders)) {
    return false;
  }
  // Whole end caps are two faces, split ones four.
  const auto caps = [](bool split) -> std::size_t { return split ? 4 : 2; };
  const bool splitBefore = replacementType_ == Type::EndCapsSplitBeforeOnly ||
                           replacementType_ == Type::EndCapsSplitBeforeAndAfter;
  // For EndCapsSplitBeforeOnly this asks for four caps on the model and two on the tool. Another
  // count means that the bodies do not have the form the replacement type promises.
  return modelEndCaps.size() == caps(splitBefore) &&
         toolEndCaps.size() == caps(IsSplitAfter(replacementType_));
}

// Sorts by surface class alone: B-surfaces are end caps, cylinders belong to the bend, and other
// faces are passed over. On success cylinders[0] has the smaller radius, an order the callers rely
// on to pair inner with inner. New caps are added to what `endCaps` already holds.
bool ContourFlangeBendPositioner::SortBendFaces(const std::vector<Tag>& faces,
                                                std::set<Tag>& endCaps, CylinderPair& cylinders) {
  const SLBUtils kernel;
  cylinders = {};
  for (const Tag face : faces) {
    const EntityClass surface = kernel.GetGeometricClass(face);
    if (surface == EntityClass::kBSurface) {
      endCaps.insert(face);
    } else if (surface == EntityClass::kCylinder) {
      // A third cylinder fails the sorting, since the bend could then not be told from it.
      if (cylinders[1] != kNullTag) return false;
      cylinders[cylinders[0] == kNullTag ? 0 : 1] = face;
    }
  }
  if (cylinders[0] == kNullTag || cylinders[1] == kNullTag) return false;
  // Faces that arrive with radii 5 and 3 leave as 3 and 5.
  if (kernel.GetRadius(cylinders[0]) > kernel.GetRadius(cylinders[1])) {
    std::swap(cylinders[0], cylinders[1]);
  }
  return true;
}

// Goes through the vertices because the straight edges across the axis run from one cylinder to
// the other and border neither. The set also keeps an edge that is met from both its ends from
// appearing twice.
void ContourFlangeBendPositioner::GetEdgesAtBendVertices(const CylinderPair& cylinders,
                                                         std::set<Tag>& edges) {
  const SLBUtils kernel;
  std::vector<Tag> vertices;
  for (const Tag cylinder : cylinders) {
    std::vector<Tag> ofFace;
    kernel.FaceGetVertices(cylinder, ofFace);
    vertices.insert(vertices.end(), ofFace.begin(), ofFace.end());
  }
  kernel.VerticesGetEdgeSet(vertices, edges);
}

// Finds the four straight edges in one heal plane and puts them in a fixed order: axialEdges[0]
// lies on the reference cylinder, crossEdges run along the axis, and endCapsAtPlane[i] is the cap
// at crossEdges[i]. Calls for the model and for the tool need corresponding cylinders and the same
// axis, or equal indices will not correspond.
bool ContourFlangeBendPositioner::FindHealPlaneEdges(
    const std::set<Tag>& edges, const std::set<Tag>& /*endCaps*/, Tag referenceCylinder,
    const Vec& healPoint, const Dir& healNormal, const Dir& axis, std::array<Tag, 2>& axialEdges,
    std::array<Tag, 2>& crossEdges, std::array<Tag, 2>& endCapsAtPlane) {
  const SLBUtils kernel;
  std::vector<Tag> axial, cross;
  for (const Tag edge : edges) {
    Vec point;
    Dir direction;
    if (!EdgeLine(kernel, edge, point, direction) ||
        !IsLineInPlane(point, direction, healPoint, healNormal)) {
      continue;
    }
    const bool along = direction.IsParallel(axis);
    // Lines in the plane that run at a slant to the axis belong to neither kind and are left out
    // without failing the search.
    if (!along && !direction.IsPerpendicular(axis)) continue;
    std::vector<Tag>& kind = along ? axial : cross;
    // A third edge of one kind is ambiguous, so the search gives up rather than choose two of
    // them.
    if (kind.size() == kEdgesOfAKind) return false;
    kind.push_back(edge);
  }
  if (axial.size() != kEdgesOfAKind || cross.size() != kEdgesOfAKind) return false;
  // With the axis along x and first vertices at x = 8 and x = 1, the product is 1 - 8 = -7, and
  // the edges are swapped so that the one at 1 comes first.
  if ((FirstVertexPoint(kernel, cross[1]) - FirstVertexPoint(kernel, cross[0])).Dot(Vec(axis)) <
      0) {
    std::swap(cross[0], cross[1]);
  }
  std::set<Tag> cylinderEdges;
  kernel.FaceInsertEdges(referenceCylinder, cylinderEdges);
  // Exactly one of the two axial edges must border the reference cylinder. If both or neither do,
  // the cylinder cannot tell them apart.
  const bool first = cylinderEdges.contains(axial[0]), second = cylinderEdges.contains(axial[1]);
  if (first == second) return false;
  if (!first) std::swap(axial[0], axial[1]);

  for (int i = 0; i < 2; ++i) {
    std::vector<Tag> faces;
    kernel.EdgeGetFaces(cross[i], faces);
    Tag cap = kNullTag;
    for (const Tag face : faces) {
      // The cap is the one B-surface beside the cross edge. Neighbours of other classes are
      // ignored; a second B-surface, or none, fails the search.
      if (kernel.GetGeometricClass(face) != EntityClass::kBSurface) continue;
      if (cap != kNullTag) return false;
      cap = face;
    }
    if (cap == kNullTag) return false;
    endCapsAtPlane[i] = cap;
  }
  axialEdges = {axial[0], axial[1]};
  crossEdges = {cross[0], cross[1]};
  return true;
}

// Orders the two elliptic edges of a cylinder by their middles along the direction: middles at 2
// and 7 give a product of 5 and keep their order. A cylinder next to split caps has more than two
// such edges and is turned away here, which is why split caps on the model are matched through
// their split edges.
bool ContourFlangeBendPositioner::GetEndEllipseEdges(Tag face, const Dir& direction,
                                                     std::array<Tag, 2>& edges) {
  const SLBUtils kernel;
  std::vector<Tag> ellipses;
  kernel.FaceGetEdgesOfGeomClass(face, EntityClass::kEllipse, ellipses);
  if (ellipses.size() != 2) return false;
  Vec middle0, middle1;
  if (!kernel.EdgeGetMidPoint(ellipses[0], &middle0) ||
      !kernel.EdgeGetMidPoint(ellipses[1], &middle1)) {
    return false;
  }
  edges = (middle1 - middle0).Dot(Vec(direction)) > 0 ? std::array{ellipses[0], ellipses[1]}
                                                      : std::array{ellipses[1], ellipses[0]};
  return true;
}

bool ContourFlangeBendPositioner::MatchEllipseEdges(const CylinderPair& modelCylinders,
                                                    const CylinderPair& toolCylinders,
                                                    const Dir& axis,
                                                    EdgeReplacements& edges) const {
  const SLBUtils kernel;
  // SortBendFaces has put the smaller cylinder first on both sides, so equal k pairs inner with
  // inner and outer with outer, while equal j pairs the same end along the axis.
  for (int k = 0; k < 2; ++k) {
    std::array<Tag, 2> model{}, tool{};
    if (!GetEndEllipseEdges(modelCylinders[k], axis, model) ||
        !GetEndEllipseEdges(toolCylinders[k], axis, tool)) {
      return false;
    }
    for (int j = 0; j < 2; ++j) {
      // The flag tells whether the two edges run in opposite directions. A model edge that starts
      // at heal plane 0 and a tool edge that starts at plane 1 give true != false, so the flag is
      // set; two edges that both start at plane 0 leave it clear.
      const bool oldAtPlane0 =
          IsPointOnPlane(FirstVertexPoint(kernel, model[j]), healPointsBeforeInColumn_[0],
                         healNormalsBeforeInColumn_[0]);
      const bool newAtPlane0 =
          IsPointOnPlane(FirstVertexPoint(kernel, tool[j]), healPointsAfterInColumn_[0],
                         healNormalsAfterInColumn_[0]);
      edges[model[j]] = {tool[j], oldAtPlane0 != newAtPlane0};
    }
  }
  return true;
}

// Here the model has two elliptic edges where the tool has one, so both pieces map to the same
// tool edge. The pieces are found from the vertices of the edge that splits each model cap, and
// the caps must come in the same order along the axis for both planes.
bool ContourFlangeBendPositioner::MatchSplitEllipseEdges(
    const CylinderPair& modelCylinders, const CylinderPair& toolCylinders, const Dir& axis,
    const std::array<Tag, 2>& modelCapsAtPlane0, const std::array<Tag, 2>& modelCapsAtPlane1,
    EdgeReplacements& edges) const {
  const SLBUtils kernel;
  std::array<Tag, 2> toolInner{}, toolOuter{};
  if (!GetEndEllipseEdges(toolCylinders[0], axis, toolInner) ||
      !GetEndEllipseEdges(toolCylinders[1], axis, toolOuter)) {
    return false;
  }
  const auto onPlane = [](const Vec& point, const Vec& planePoint, const Dir& normal) {
    return IsPointOnPlane(point, planePoint, normal);
  };
  for (int i = 0; i < 2; ++i) {
    const Tag split = kernel.FacesGetCommonEdge(modelCapsAtPlane0[i], modelCapsAtPlane1[i]);
    // Caps that share no edge, or a split edge without two ends, leave elliptic edges unpaired.
    std::vector<Tag> vertices;
    if (split == kNullTag || kernel.GetEdgeVertices(split, vertices) != 2) return false;
    for (const Tag vertex : vertices) {
      std::array<Tag, 2> ab{};
      if (!GetSplitEllipseEdgesAtVertex(vertex, ab)) return false;
      // One end of the split edge lies on the inner cylinder and the other on the outer. The
      // cylinder at the vertex thus chooses which of the tool's edges at end i replaces the two
      // pieces.
      const Tag cylinder = FirstCylinderAt(kernel, vertex);
      Tag replacement = kNullTag;
      if (cylinder == modelCylinders[0]) {
        replacement = toolInner[i];
      } else if (cylinder == modelCylinders[1]) {
        replacement = toolOuter[i];
      } else {
        return false;
      }
      // These tests compare running directions. The piece ab[0] reaches to heal plane 0 and ab[1]
      // to plane 1, so each is tested against its own plane; the other end of each lies at the
      // split and on neither plane.
      const bool newAtPlane0 = onPlane(FirstEndPoint(kernel, replacement),
                                       healPointsAfterInColumn_[0], healNormalsAfterInColumn_[0]);
      const bool aAtPlane0 = onPlane(FirstEndPoint(kernel, ab[0]), healPointsBeforeInColumn_[0],
                                     healNormalsBeforeInColumn_[0]);
      const bool bAtPlane1 = onPlane(FirstEndPoint(kernel, ab[1]), healPointsBeforeInColumn_[1],
                                     healNormalsBeforeInColumn_[1]);
      edges[ab[0]] = {replacement, newAtPlane0 != aAtPlane0};
      // A tool edge that starts at plane 0 ends at plane 1. If ab[1] also starts at plane 1, it
      // runs against the tool edge: !true != true is true and the flag is set. If ab[1] starts at
      // the split, false != false leaves it clear.
      edges[ab[1]] = {replacement, !newAtPlane0 != bAtPlane1};
    }
  }
  return true;
}

// Returns the two elliptic pieces that meet at a split vertex, the one towards heal plane 0 first.
// The test uses the planes from before the solve, so the vertex has to be one of the model's.
bool ContourFlangeBendPositioner::GetSplitEllipseEdgesAtVertex(Tag vertex,
                                                               std::array<Tag, 2>& edges) const {
  const SLBUtils kernel;
  constexpr std::size_t kEdgesRead = 3;
  std::vector<Tag> around;
  kernel.VertexGetOrientedEdges(vertex, around);
  if (around.size() < kEdgesRead) return false;  // No vertex where a cap is split.
  std::vector<Tag> ellipses;
  // Of the first three edges around the vertex, exactly two must be elliptic; at a split the
  // remaining one is the split edge itself.
  for (std::size_t i = 0; i < std::min(kEdgesRead, around.size()); ++i) {
    if (kernel.GetGeometricClass(around[i]) == EntityClass::kEllipse) ellipses.push_back(around[i]);
  }
  if (ellipses.size() != 2) return false;
  std::vector<Tag> ends;
  kernel.GetEdgeVertices(ellipses[0], ends);
  // The end away from the split shows which heal plane the piece reaches. An edge whose two ends
  // are the same vertex has no such end and fails.
  const auto far = std::ranges::find_if(ends, [vertex](Tag end) { return end != vertex; });
  if (far == ends.end()) return false;
  Vec point;
  kernel.VertexGetPosition(*far, point);
  // Just the first piece is tested, and the other is taken to run to the opposite plane. If the
  // far end is on plane 1 the pair is turned round; if it lies on neither plane, the vertex is
  // refused.
  if (IsPointOnPlane(point, healPointsBeforeInColumn_[1], healNormalsBeforeInColumn_[1])) {
    edges = {ellipses[1], ellipses[0]};
    return true;
  }
  if (IsPointOnPlane(point, healPointsBeforeInColumn_[0], healNormalsBeforeInColumn_[0])) {
    edges = {ellipses[0], ellipses[1]};
    return true;
  }
  return false;
}

// ---- High and low tool bodies

bool ContourFlangeBendPositioner::DetermineTwoToolReplacements() {
  // With split caps after the solve, no single tool carries both sides of the bend. The low tool
  // supplies the faces and edges at heal plane 0, the high tool those at heal plane 1.
  ZELMOBody low, high;
  Dir lowAxis, highAxis;
  if (!MakePlateToolBody(1, low, lowAxis) || !MakePlateToolBody(0, high, highAxis)) return false;
  const int version = contourFlange_->GetInteraction()->GetInterfaceVersion();
  std::set<Tag> modelCaps, lowCaps, highCaps;
  CylinderPair model{}, lowCylinders{}, highCylinders{};
  std::vector<Tag> modelFaces, lowFaces, highFaces;
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(version, body_.GetTag());
  ToolkitFeatAskFirstTopols(contourFlange_->GetInteraction()->DetermineCPFForConnector(connector_),
                            parameters, modelFaces);
  low.GetFaces(version, &lowFaces);
  high.GetFaces(version, &highFaces);
  if (!SortBendFaces(modelFaces, modelCaps, model) ||
      !SortBendFaces(lowFaces, lowCaps, lowCylinders) ||
      !SortBendFaces(highFaces, highCaps, highCylinders)) {
    return false;
  }
  // The cylinder that near face 0 touches after the solve goes first, and the other second. With
  // radii 3 and 5 and face 0 on the inner one, m is {3, 5} and t takes the 3 from the low tool and
  // the 5 from the high tool; otherwise both pairs are turned round. Without a connector the outer
  // cylinder goes first.
  const bool face0OnInner =
      data_.connector && face0CylinderAfter_ == data_.connector->GetInnerCylinderGeometry();
  const CylinderPair m =
      face0OnInner ? CylinderPair{model[0], model[1]} : CylinderPair{model[1], model[0]};
  const CylinderPair t = face0OnInner ? CylinderPair{lowCylinders[0], highCylinders[1]}
                                      : CylinderPair{lowCylinders[1], highCylinders[0]};

  std::set<Tag> modelEdges, lowEdges, highEdges;
  // When the caps were whole before the solve, SplitBendEndCaps has already run, so these edges
  // include the split ones.
  GetEdgesAtBendVertices(model, modelEdges);
  low.InsertEdges(version, lowEdges);
  high.InsertEdges(version, highEdges);
  std::array<Tag, 2> modelAxial0{}, modelCross0{}, modelCaps0{};
  std::array<Tag, 2> modelAxial1{}, modelCross1{}, modelCaps1{};
  std::array<Tag, 2> lowAxial{}, lowCross{}, lowCapsAt{};
  std::array<Tag, 2> highAxial{}, highCross{}, highCapsAt{};
  // Each model search uses the axis of the tool it will be paired with. The two axes must run the
  // same way, because modelCaps0[i] and modelCaps1[i] are taken below as the two halves of one cap
  // and asked for their common edge.
  if (!FindHealPlaneEdges(modelEdges, modelCaps, m[0], healPointsBeforeInColumn_[0],
                          healNormalsBeforeInColumn_[0], lowAxis, modelAxial0, modelCross0,
                          modelCaps0) ||
      !FindHealPlaneEdges(modelEdges, modelCaps, m[1], healPointsBeforeInColumn_[1],
                          healNormalsBeforeInColumn_[1], highAxis, modelAxial1, modelCross1,
                          modelCaps1) ||
      !FindHealPlaneEdges(lowEdges, lowCaps, t[0], healPointsAfterInColumn_[0],
                          healNormalsAfterInColumn_[0], lowAxis, lowAxial, lowCross, lowCapsAt) ||
      !FindHealPlaneEdges(highEdges, highCaps, t[1], healPointsAfterInColumn_[1],
                          healNormalsAfterInColumn_[1], highAxis, highAxial, highCross,
                          highCapsAt)) {
    return false;
  }
  const SLBUtils kernel;
  const std::array<Tag, 2> modelSplits = {kernel.FacesGetCommonEdge(modelCaps0[0], modelCaps1[0]),
                                          kernel.FacesGetCommonEdge(modelCaps0[1], modelCaps1[1])};
  std::array<Tag, 2> toolSplits{};
  std::map<Tag, Tag> vertices;
  EdgeReplacements edges;
  // All matching that can fail is finished before the members are written, so a false result
  // leaves the replacement maps unchanged.
  if (!MatchSplitEdges(modelSplits, lowCapsAt, highCapsAt, lowCross, toolSplits, vertices, edges)) {
    return false;
  }
  for (int i = 0; i < 2; ++i) {
    replacementFaces_[m[i]] = t[i];
    // Unlike with a single tool, each half of a model cap gets its own face here: the half at
    // plane 0 from the low tool and the half at plane 1 from the high tool.
    replacementFaces_[modelCaps0[i]] = lowCapsAt[i];
    replacementFaces_[modelCaps1[i]] = highCapsAt[i];
    AddReplacementEdge(modelAxial0[i], lowAxial[i]);
    AddReplacementEdge(modelAxial1[i], highAxial[i]);
    AddReplacementEdge(modelCross0[i], lowCross[i]);
    AddReplacementEdge(modelCross1[i], highCross[i]);
    AddReplacementEdge(modelSplits[i], toolSplits[i]);
    // Keeps the model's split edges, not the tools', for GetTargetBSurfEndCapIntersectionEdge to
    // hand out.
    targetEndCapIntersectionEdges_[i] = modelSplits[i];
  }
  AddNew(replacementVertices_, vertices);
  AddNew(replacementEdges_, edges);
  return true;
}

// Stores a straight edge with the reversal flag clear. Unlike AddNew, it overwrites an entry that
// the old edge already has.
void ContourFlangeBendPositioner::AddReplacementEdge(Tag oldEdge, Tag newEdge) {
  replacementEdges_[oldEdge] = {newEdge, false};
}

bool ContourFlangeBendPositioner::MatchSplitEdges(const std::array<Tag, 2>& modelSplitEdges,
                                                  const std::array<Tag, 2>& lowEndCaps,
                                                  const std::array<Tag, 2>& highEndCaps,
                                                  const std::array<Tag, 2>& lowCrossEdges,
                                                  std::array<Tag, 2>& toolSplitEdges,
                                                  std::map<Tag, Tag>& vertices,
                                                  EdgeReplacements& edges) const {
  // Tools have split edges just in the two types with split caps after the solve; any other type
  // has nothing to match here.
  if (!IsSplitAfter(replacementType_)) return false;
  const SLBUtils kernel;
  for (int i = 0; i < 2; ++i) {
    std::vector<Tag> capEdges;
    kernel.FaceGetEdges(lowEndCaps[i], capEdges);
    const auto touchesPlane = [&](Tag edge) {
      std::vector<Tag> faces;
      kernel.EdgeGetFaces(edge, faces);
      return std::ranges::any_of(
          faces, [&](Tag face) { return kernel.GetGeometricClass(face) == EntityClass::kPlane; });
    };
    // On the low tool's cap the split edge is the straight one that is not a cross edge and
    // borders a planar face. The cross edges must be shut out by tag, since they are straight
    // lines of the same cap.
    const auto split = std::ranges::find_if(capEdges, [&](Tag edge) {
      return edge != lowCrossEdges[0] && edge != lowCrossEdges[1] &&
             kernel.GetGeometricClass(edge) == EntityClass::kLine && touchesPlane(edge);
    });
    if (split == capEdges.end()) return false;
    toolSplitEdges[i] = *split;
    std::array<Tag, 2> modelVertices{}, toolVertices{};
    if (!MatchSplitEdgeVertices(modelSplitEdges[i], toolSplitEdges[i], modelVertices,
                                toolVertices)) {
      return false;
    }
    // Gathers the pairs of one end and hands them on after both its vertices have matched.
    EdgeReplacements found;
    for (int j = 0; j < 2; ++j) {
      // The tool vertex comes from the low tool, yet its place serves to find the elliptic edges
      // of the low and of the high cap alike.
      if (!MatchEdgesAtSplitVertex(modelVertices[j], toolVertices[j], lowEndCaps[i], highEndCaps[i],
                                   found)) {
        return false;
      }
    }
    vertices[modelVertices[0]] = toolVertices[0];
    vertices[modelVertices[1]] = toolVertices[1];
    AddNew(edges, found);
  }
  return true;
}

// The vertex on the smaller cylinder pairs with the tool's vertex on its smaller cylinder.
bool ContourFlangeBendPositioner::MatchSplitEdgeVertices(Tag modelSplitEdge, Tag toolSplitEdge,
                                                         std::array<Tag, 2>& modelVertices,
                                                         std::array<Tag, 2>& toolVertices) const {
  if (!IsSplitAfter(replacementType_)) return false;
  const SLBUtils kernel;
  std::vector<Tag> model, tool;
  // The ends can be told apart just when each split edge has two vertices, one on either cylinder.
  if (kernel.GetEdgeVertices(modelSplitEdge, model) != 2 ||
      kernel.GetEdgeVertices(toolSplitEdge, tool) != 2) {
    return false;
  }
  const std::array<double, 4> radii = {
      FirstCylinderRadiusAt(kernel, model[0]), FirstCylinderRadiusAt(kernel, model[1]),
      FirstCylinderRadiusAt(kernel, tool[0]), FirstCylinderRadiusAt(kernel, tool[1])};
  // Written as !(radius > 0) so that it catches the 0.0 of a vertex without a cylinder and also a
  // NaN.
  if (std::ranges::any_of(radii, [](double radius) { return !(radius > 0); })) return false;
  modelVertices = {model[0], model[1]};
  // With model radii 3 and 5 and tool radii 5 and 3, the comparisons give true and false, so the
  // tool's vertices are swapped and 3 meets 3. The model's vertices keep the kernel's order.
  const bool sameOrder = (radii[0] < radii[1]) == (radii[2] < radii[3]);
  toolVertices = sameOrder ? std::array{tool[0], tool[1]} : std::array{tool[1], tool[0]};
  return true;
}

// Pairs the two elliptic pieces at a model vertex with one edge from each tool: the piece towards
// heal plane 0 with the low cap's, the piece towards plane 1 with the high cap's. The order that
// GetSplitEllipseEdgesAtVertex gives is what makes this hold.
bool ContourFlangeBendPositioner::MatchEdgesAtSplitVertex(Tag modelVertex, Tag toolVertex,
                                                          Tag lowEndCap, Tag highEndCap,
                                                          EdgeReplacements& edges) const {
  std::array<Tag, 2> ab{};
  if (!GetSplitEllipseEdgesAtVertex(modelVertex, ab)) return false;
  const SLBUtils kernel;
  Vec target;
  kernel.VertexGetPosition(toolVertex, target);
  // The two tools are separate bodies and share no vertices, so the high tool's edge cannot be
  // found by the low tool's vertex tag. Comparing positions within the tolerance works for both;
  // the first elliptic edge that ends there is taken, and the null tag means none does.
  const auto ellipseEndingAt = [&](Tag cap) {
    std::vector<Tag> ellipses;
    kernel.FaceGetEdgesOfGeomClass(cap, EntityClass::kEllipse, ellipses);
    for (const Tag edge : ellipses) {
      std::vector<Vec> points;
      kernel.EdgeGetVertexPoints(edge, points);
      if (std::ranges::any_of(points, [&](const Vec& point) {
            return (point - target).Length() < kSamePointTolerance;
          })) {
        return edge;
      }
    }
    return kNullTag;
  };
  const std::array<Tag, 2> tool = {ellipseEndingAt(lowEndCap), ellipseEndingAt(highEndCap)};
  if (tool[0] == kNullTag || tool[1] == kNullTag) return false;
  for (int k = 0; k < 2; ++k) {
    std::vector<Tag> ends;
    kernel.GetEdgeVertices(ab[k], ends);
    // On the model the start is recognised by the vertex tag, on the tool by position. A model
    // edge that starts at the split and a tool edge that ends there give true != false, which
    // marks the pair as running in opposite directions.
    const bool modelStartsHere = !ends.empty() && ends.front() == modelVertex;
    const bool toolStartsHere =
        (FirstEndPoint(kernel, tool[k]) - target).Length() < kSamePointTolerance;
    edges[ab[k]] = {tool[k], modelStartsHere != toolStartsHere};
  }
  return true;
}

}  // namespace ZELMOUNIT017
