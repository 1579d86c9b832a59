// The bend positioner's frame: what it works out from the solve when it is made, the partition
// mark under which it makes its tool bodies, and the re-keying of its answers onto the
// application's alternate body.

#include <utility>

#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner_update_helpers.h"
#include "session/interaction.h"
#include "solver/constructions/connector.h"
#include "update/model.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// The column whose transform from column 0 sets the bend planes' normals.
constexpr int kSecondColumn = 1;

// The version is read from the flange's interaction at each call, so `flange` has to be alive
// whenever this runs, the destructor included.
int InterfaceVersionOf(const ContourFlange* flange) {
  return flange->GetInteraction()->GetInterfaceVersion();
}

// Both callbacks must be registered. With either one missing, MapReplacementsToAlternates succeeds
// at once and the answers stay keyed by the flange's own body.
bool HasAlternateCallbacks() {
  return ZELMO::StaticData::GetGetAlternateBodyCallback() &&
         ZELMO::StaticData::GetGetAlternateEntitiesCallback();
}

// Returns whatever number of alternates the application gives, including none. The callers accept
// exactly one and treat every other count as a failure.
std::vector<int> AlternatesOf(Tag entity, SLB_class classToken) {
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(entity, static_cast<int>(classToken), alternates);
  return alternates.AsVector();
}

// Re-keys every entry by the key's alternate; false, leaving `map` alone, when one has none.
template <typename Map, typename FindAlternate>
bool RekeyByAlternates(Map& map, FindAlternate&& alternateOf) {
  // Filled apart from `map`, so that a key without an alternate found halfway leaves no mixture of
  // old and new keys. If two keys share an alternate, emplace keeps the first one visited.
  Map rekeyed;
  for (const auto& [key, value] : map) {
    const Tag alternate = alternateOf(key);
    if (alternate == kNullTag) return false;
    rekeyed.emplace(alternate, value);
  }
  map = std::move(rekeyed);
  return true;
}

}  // namespace

// ---- Making

ContourFlangeBendPositioner::ContourFlangeBendPositioner(ContourFlange* flange, int column, int row,
                                                         Tag joint,
                                                         const MasterColumnBendData& data,
                                                         const std::array<double, 2>& gapSizes)
    : contourFlange_(flange),
      column_(column),
      row_(row),
      connector_(joint),
      body_(flange->GetBody()),
      data_(data) {
  // Has to come before DetermineReplacementType, which compares the near-side faces with the bend
  // plane normals set here.
  CalculateBendPlanes();
  const int columns = flange->GetColumnCount();
  // The columns form a ring. With four columns, column 0 has neighbours 3 and 1, and column 3 has
  // neighbours 2 and 0; a lone column is its own neighbour on both sides.
  const int previous = column == 0 ? columns - 1 : column - 1;
  const int next = column == columns - 1 ? 0 : column + 1;
  flange->CalculateSymmetryPlane(previous, column, previousSymmetryPoint_, previousSymmetryNormal_,
                                 nullptr);
  flange->CalculateSymmetryPlane(column, next, nextSymmetryPoint_, nextSymmetryNormal_, nullptr);
  // The gaps are applied with opposite signs: a gap of 2 moves the previous point by +2 along its
  // normal and the next point by -2 along its own. Where both normals run in the direction of
  // rising columns, both points therefore move into this column.
  offsetSymmetryPoints_[0] = previousSymmetryPoint_ + gapSizes[0] * Vec(previousSymmetryNormal_);
  offsetSymmetryPoints_[1] = nextSymmetryPoint_ - gapSizes[1] * Vec(nextSymmetryNormal_);
  flange->CalculateColumnXform(column, columnTransform_);
  DetermineReplacementType();
}

// Deletes the tool bodies still listed. The entity test passes over a body that the kernel no
// longer holds, and the flange must outlive the positioner because the version comes from it.
ContourFlangeBendPositioner::~ContourFlangeBendPositioner() {
  const SLBUtils kernel;
  const int version = InterfaceVersionOf(contourFlange_);
  for (ZELMOBody& body : madeToolBodies_) {
    if (kernel.IsEntity(body.GetTag())) body.Delete(version);
  }
}

// The bend planes hold the outer axis and the direction in which column 1 turns it; without a
// second column the turn is the identity, and the normal only stands square on the axis.
void ContourFlangeBendPositioner::CalculateBendPlanes() {
  // As an example, take an axis along x and a column 1 turned by 90 degrees about z. The turned
  // axis is y, and x cross y gives the normal z, so the bend plane holds both directions.
  Xform turn;
  if (!contourFlange_->CalculateColumnXform(kSecondColumn, turn)) turn = Xform::Identity();
  const Dir& before = data_.cylinderAxesBefore[1];
  const Dir& after = data_.cylinderAxesAfter[1];
  bendPlanePointBefore_ = data_.cylinderLocationsBefore[1];
  bendPlaneNormalBefore_ = Dir::Cross(before, turn.TransformDirection(before));
  bendPlanePointAfter_ = data_.cylinderLocationsAfter[1];
  bendPlaneNormalAfter_ = Dir::Cross(after, turn.TransformDirection(after));
}

// Flips just the two normals. The plane points, the cylinders assigned to the faces and the
// replacement type keep what the constructor worked out.
void ContourFlangeBendPositioner::TestReverseBendPlaneDirection() {
  bendPlaneNormalBefore_ = -bendPlaneNormalBefore_;
  bendPlaneNormalAfter_ = -bendPlaneNormalAfter_;
}

// Which cylinder each near-side face touches, before and after. A face that lies in the bend
// plane's direction tells nothing and takes the other face's cylinder.
void ContourFlangeBendPositioner::DetermineReplacementType() {
  // A face touches the inner cylinder when its plane is tangent to it, that is, when the axis lies
  // one radius away from the plane. With an inner radius of 3, a distance of 3 gives true and a
  // distance of 5 gives false, which is read below as touching the outer cylinder.
  const auto touchesInner = [&](const Vec& axisPoint, double radius, const Vec& facePoint,
                                const Dir& faceNormal) {
    return IsLinearZero(DistancePointToPlane(axisPoint, facePoint, faceNormal) - radius);
  };
  const auto flags = [&](const Vec& axisPoint, double radius, const std::array<Vec, 2>& points,
                         const std::array<Dir, 2>& normals, const Dir& bendNormal) {
    std::array<bool, 2> inner = {touchesInner(axisPoint, radius, points[0], normals[0]),
                                 touchesInner(axisPoint, radius, points[1], normals[1])};
    // If both faces are parallel to the bend plane, this branch alone runs and both faces end up
    // with the flag of face 1.
    if (normals[0].IsParallel(bendNormal)) {
      inner[0] = inner[1];
    } else if (normals[1].IsParallel(bendNormal)) {
      inner[1] = inner[0];
    }
    return inner;
  };
  const std::array<bool, 2> before =
      flags(data_.cylinderLocationsBefore[0], data_.radiiBefore[0], data_.nearFaceLocationsBefore,
            data_.nearFaceNormalsBefore, bendPlaneNormalBefore_);
  const std::array<bool, 2> after =
      flags(data_.cylinderLocationsAfter[0], data_.radiiAfter[0], data_.nearFaceLocationsAfter,
            data_.nearFaceNormalsAfter, bendPlaneNormalAfter_);

  // Without a connector both geometries are null, and so are the four face cylinders; the
  // replacement type still follows from the flags alone.
  GeometryBase* inner = data_.connector ? data_.connector->GetInnerCylinderGeometry() : nullptr;
  GeometryBase* outer = data_.connector ? data_.connector->GetOuterCylinderGeometry() : nullptr;
  face0CylinderBefore_ = before[0] ? inner : outer;
  face1CylinderBefore_ = before[1] ? inner : outer;
  face0CylinderAfter_ = after[0] ? inner : outer;
  face1CylinderAfter_ = after[1] ? inner : outer;
  // An end cap is split when the two faces touch different cylinders. Split before counts 2 and
  // split after counts 1: faces on inner and outer before, but both on inner after, give 2 * 1 + 0
  // = 2. The enumerators' values must follow this encoding, since the sum is cast directly.
  replacementType_ = static_cast<ContourFlangeBendEndCapReplacementType>(
      2 * (before[0] != before[1]) + (after[0] != after[1]));
}

// ---- The work

bool ContourFlangeBendPositioner::DetermineReplacementTopols() {
  // Row 0 is refused before a partition mark exists, so there is nothing to roll back.
  if (row_ == 0) return false;
  for (int plate = 0; plate < 2; ++plate) {
    const Rot& turn = columnTransform_.rotation;
    // The heal planes are carried into this column here, because the edge matching tests the
    // column's own edges against them. Points take the full transform, normals the rotation alone.
    healPointsBeforeInColumn_[plate] =
        columnTransform_.TransformedPoint(data_.healPlaneLocationsBefore[plate]);
    healNormalsBeforeInColumn_[plate] = turn * data_.healPlaneNormalsBefore[plate];
    healPointsAfterInColumn_[plate] =
        columnTransform_.TransformedPoint(data_.healPlaneLocationsAfter[plate]);
    healNormalsAfterInColumn_[plate] = turn * data_.healPlaneNormalsAfter[plate];
  }

  const SLBUtils kernel;
  const Tag bodyPartition = body_.GetPartition();
  const CurrentPartitionGuard partition(bodyPartition);
  // The mark must stand on the partition in which the tool bodies are made, or rolling back would
  // not undo them. A body without a partition falls back to the session's current one.
  const Tag markedPartition =
      bodyPartition != kNullTag ? bodyPartition : kernel.SessionGetCurrentPartition();
  // Set before any tool body is made or any end cap is split, so that one roll undoes both.
  Model::Tags marks = {kernel.PartitionMakePMark(markedPartition)};

  bool done = false;
  switch (replacementType_) {
    case ContourFlangeBendEndCapReplacementType::EndCapsWholeBeforeAndAfter:
    case ContourFlangeBendEndCapReplacementType::EndCapsSplitBeforeOnly:
      done = DetermineSingleToolReplacements();
      break;
    case ContourFlangeBendEndCapReplacementType::EndCapsSplitAfterOnly:
      // The model's caps are still whole here while the tools' are split. They are split first
      // because the two-tool matching looks for the edge shared by the two halves of each cap.
      done = SplitBendEndCaps(connector_) && DetermineTwoToolReplacements();
      break;
    case ContourFlangeBendEndCapReplacementType::EndCapsSplitBeforeAndAfter:
      done = DetermineTwoToolReplacements();
      break;
  }
  // The re-keying needs complete pairings, so it runs last. The forced failure is tested after all
  // the work and thus takes the same path back as a real one.
  const bool success = done && MapReplacementsToAlternates() && !forceFailure_;
  if (!success) {
    // The lists are emptied before the roll, so that the destructor does not later try to delete
    // bodies the roll has already taken away.
    ClearResults();
    Model::RollPartitions(marks);
  }
  const bool removed = Model::RemovePMarks(marks);
  return success && removed;
}

// Forgets the tool bodies without deleting them in the kernel; in DetermineReplacementTopols the
// roll that follows removes them.
void ContourFlangeBendPositioner::ClearResults() {
  madeToolBodies_.clear();
  lowPlateToolBody_ = ZELMOBody();
  highPlateToolBody_ = ZELMOBody();
  replacementFaces_.clear();
  replacementEdges_.clear();
  replacementVertices_.clear();
  alternates_.clear();
}

Tag ContourFlangeBendPositioner::GetTargetBSurfEndCapIntersectionEdge(int index) const {
  // An index out of range yields the null tag. The entries themselves are set by
  // DetermineTwoToolReplacements, from the model's split edges.
  if (index < 0 || index >= static_cast<int>(targetEndCapIntersectionEdges_.size())) {
    return kNullTag;
  }
  return targetEndCapIntersectionEdges_[index];
}

// ---- The application's alternate body

bool ContourFlangeBendPositioner::MapReplacementsToAlternates() {
  if (!HasAlternateCallbacks()) return true;
  // Without exactly one alternate body there is no telling which body the keys should move to, so
  // the whole determination fails.
  if (AlternatesOf(body_.GetTag(), SLB_CLASS_body).size() != 1) return false;
  // The re-keying works on copies, and the members change together after all three maps succeed.
  // Just the keys move to the alternate body; the tool entities they map to stay.
  std::map<Tag, Tag> faces = replacementFaces_;
  EdgeReplacements edges = replacementEdges_;
  std::map<Tag, Tag> vertices = replacementVertices_;
  const auto alternateAs = [this](SLB_class classToken) {
    return [this, classToken](Tag entity) { return FindAlternateEntity(entity, classToken); };
  };
  if (!RekeyByAlternates(faces, alternateAs(SLB_CLASS_face)) ||
      !RekeyByAlternates(edges, alternateAs(SLB_CLASS_edge)) ||
      !RekeyByAlternates(vertices, alternateAs(SLB_CLASS_vertex))) {
    return false;
  }
  replacementFaces_ = std::move(faces);
  replacementEdges_ = std::move(edges);
  replacementVertices_ = std::move(vertices);
  return true;
}

// Entities that the end-cap split made are paired by the split itself; the rest the application
// knows.
Tag ContourFlangeBendPositioner::FindAlternateEntity(Tag entity, int classToken) const {
  // A pair stored with a null tag counts as no pair, and the application is asked instead.
  if (const auto made = alternates_.find(entity); made != alternates_.end() && made->second) {
    return made->second;
  }
  const std::vector<int> alternates = AlternatesOf(entity, static_cast<SLB_class>(classToken));
  // Several alternates are as useless as none: either gives the null tag, which makes
  // RekeyByAlternates fail.
  return alternates.size() == 1 ? alternates.front() : kNullTag;
}

}  // namespace ZELMOUNIT017
