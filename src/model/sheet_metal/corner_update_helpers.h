#pragma once

// What places the faces of sheet-metal corners and bends after a solve. The update hands each of
// them what the solve did; they work out the new positions of thickness faces and the replacement
// geometry of bends, and record them as changes for the face change. None changes the model,
// except for the tool bodies that the bend positioner makes and deletes again.

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"
#include "model/sheet_metal/corner_thickness_faces.h"

namespace ZELMOUNIT017 {

class Connector;
class ContourFlange;
class Corner;
class EntityChangesForUpdate;
class GeometryBase;
class GeometryChangeForUpdate;
class UpdateManager;

// Rebuilds one bend of one column of a contour flange after the solve moved or re-sized the
// bends of the master column. It makes temporary plate tool bodies in the flange body's partition
// that have the bend's new shape in this column, pairs each face, edge and vertex of the present
// bend with the one of the tool bodies that takes its place, and hands the update the three maps.
// Everything it makes lives under a partition mark: a failure rolls it all back, and the
// destructor deletes the tool bodies of a success.
class ContourFlangeBendPositioner {
 public:
  // What the solve did at the bend, in the master column. Index 0 of a pair belongs to the plate
  // before the bend (the row below, or the base plate) and index 1 to the plate of the row, except
  // for the cylinders, where index 0 is the inner and index 1 the outer one. All zero but the
  // connector to start with.
  struct MasterColumnBendData {
    explicit MasterColumnBendData(Connector* bendConnector) : connector(bendConnector) {}

    Connector* connector = nullptr;
    std::array<Vec, 2> healPlaneLocationsBefore{};
    std::array<Dir, 2> healPlaneNormalsBefore{};
    std::array<Vec, 2> healPlaneLocationsAfter{};
    std::array<Dir, 2> healPlaneNormalsAfter{};
    std::array<Vec, 2> cylinderLocationsBefore{};
    std::array<Dir, 2> cylinderAxesBefore{};
    std::array<Vec, 2> cylinderLocationsAfter{};
    std::array<Dir, 2> cylinderAxesAfter{};
    std::array<double, 2> radiiBefore{};
    std::array<double, 2> radiiAfter{};  // With the solver's radius change.
    std::array<Vec, 2> nearFaceLocationsBefore{};
    std::array<Dir, 2> nearFaceNormalsBefore{};
    std::array<Vec, 2> nearFaceLocationsAfter{};
    std::array<Dir, 2> nearFaceNormalsAfter{};
  };

  // Whether the two near-side faces touch different bend cylinders, before and after the solve.
  // Touching different ones splits each end cap of the bend in two.
  enum class ContourFlangeBendEndCapReplacementType {
    EndCapsWholeBeforeAndAfter = 0,
    EndCapsSplitAfterOnly = 1,
    EndCapsSplitBeforeOnly = 2,
    EndCapsSplitBeforeAndAfter = 3,
  };

  // Old edge to (new edge, whether it runs against the old one).
  using EdgeReplacements = std::map<Tag, std::pair<Tag, bool>>;

  // `gapSizes` moves the symmetry plane towards the previous column and that towards the next.
  ContourFlangeBendPositioner(ContourFlange* flange, int column, int row, Tag joint,
                              const MasterColumnBendData& data,
                              const std::array<double, 2>& gapSizes);
  ContourFlangeBendPositioner(const ContourFlangeBendPositioner&) = delete;
  ContourFlangeBendPositioner& operator=(const ContourFlangeBendPositioner&) = delete;
  ~ContourFlangeBendPositioner();  // Deletes the tool bodies that are still alive.

  // The whole work; true when the three maps are valid. Row 0 answers false at once.
  bool DetermineReplacementTopols();
  // Old face to its replacement on a tool body.
  const std::map<Tag, Tag>& GetReplacementFaces() const { return replacementFaces_; }
  const EdgeReplacements& GetReplacementEdgesAndReversals() const { return replacementEdges_; }
  const std::map<Tag, Tag>& GetReplacementVertices() const { return replacementVertices_; }
  ContourFlangeBendEndCapReplacementType GetReplacementType() const { return replacementType_; }
  // Null until made.
  const ZELMOBody& GetHighPlateToolBody() const { return highPlateToolBody_; }
  const ZELMOBody& GetLowPlateToolBody() const { return lowPlateToolBody_; }
  // The present edge where end cap `index` (0 or 1) is split; 0 for any other index.
  Tag GetTargetBSurfEndCapIntersectionEdge(int index) const;

  // Splits a bend's end cap in two by a line between the mid points of its two elliptic edges,
  // projected onto it.
  static bool SplitContourFlangeBendEndCapUsingCurveProjectMethod(const ZELMOBody& body, Tag endCap,
                                                                  Tag& newEdge);
  // Splits a ruled end cap across the middle of the parameter that runs between the cylinders.
  static bool SplitContourFlangeBendRuledEndCapUsingParamMethod(Tag endCap,
                                                                const std::array<double, 2>& radii,
                                                                const Vec& axisPoint,
                                                                const Dir& axisDirection,
                                                                Tag& newEdge);

  // The next DetermineReplacementTopols does all its work, then fails and rolls it back.
  void TestForceFailure() { forceFailure_ = true; }
  void TestReverseBendPlaneDirection();

 private:
  friend class ContourFlangeBendPositionerTester;
  using CylinderPair = std::array<Tag, 2>;  // Inner, then outer.

  void CalculateBendPlanes();
  void DetermineReplacementType();
  bool MapReplacementsToAlternates();
  Tag FindAlternateEntity(Tag entity, int classToken) const;
  void ClearResults();

  // Tool bodies.
  bool MakePlateToolBody(int side, ZELMOBody& toolBody, Dir& axis);
  bool MakeBendCylinder(const GeometryBase* cylinder, ZELMOBody& body, Vec& start, Dir& axis,
                        double& radius);
  bool ExtractBendSheet(const ZELMOBody& body, const Vec& healPoint, const Dir& healNormal,
                        const Dir& otherHealNormal, const Vec& start, const Dir& axis,
                        ZELMOBody& sheet);

  // Replacements on one tool body.
  bool DetermineSingleToolReplacements();
  bool FindBendAndEndCapFaces(const ZELMOBody& toolBody, std::set<Tag>& modelEndCaps,
                              std::set<Tag>& toolEndCaps, CylinderPair& modelCylinders,
                              CylinderPair& toolCylinders) const;
  static bool SortBendFaces(const std::vector<Tag>& faces, std::set<Tag>& endCaps,
                            CylinderPair& cylinders);
  static void GetEdgesAtBendVertices(const CylinderPair& cylinders, std::set<Tag>& edges);
  static bool FindHealPlaneEdges(const std::set<Tag>& edges, const std::set<Tag>& endCaps,
                                 Tag referenceCylinder, const Vec& healPoint, const Dir& healNormal,
                                 const Dir& axis, std::array<Tag, 2>& axialEdges,
                                 std::array<Tag, 2>& crossEdges,
                                 std::array<Tag, 2>& endCapsAtPlane);
  static bool GetEndEllipseEdges(Tag face, const Dir& direction, std::array<Tag, 2>& edges);
  bool MatchEllipseEdges(const CylinderPair& modelCylinders, const CylinderPair& toolCylinders,
                         const Dir& axis, EdgeReplacements& edges) const;
  bool MatchSplitEllipseEdges(const CylinderPair& modelCylinders, const CylinderPair& toolCylinders,
                              const Dir& axis, const std::array<Tag, 2>& modelCapsAtPlane0,
                              const std::array<Tag, 2>& modelCapsAtPlane1,
                              EdgeReplacements& edges) const;
  bool GetSplitEllipseEdgesAtVertex(Tag vertex, std::array<Tag, 2>& edges) const;

  // Replacements on the high and low tool bodies.
  bool DetermineTwoToolReplacements();
  bool MatchSplitEdges(const std::array<Tag, 2>& modelSplitEdges,
                       const std::array<Tag, 2>& lowEndCaps, const std::array<Tag, 2>& highEndCaps,
                       const std::array<Tag, 2>& lowCrossEdges, std::array<Tag, 2>& toolSplitEdges,
                       std::map<Tag, Tag>& vertices, EdgeReplacements& edges) const;
  bool MatchSplitEdgeVertices(Tag modelSplitEdge, Tag toolSplitEdge,
                              std::array<Tag, 2>& modelVertices,
                              std::array<Tag, 2>& toolVertices) const;
  bool MatchEdgesAtSplitVertex(Tag modelVertex, Tag toolVertex, Tag lowEndCap, Tag highEndCap,
                               EdgeReplacements& edges) const;
  void AddReplacementEdge(Tag oldEdge, Tag newEdge);

  // End-cap splitting.
  bool SplitBendEndCaps(Tag connector);
  bool SplitConnectorEndCaps(const ZELMOBody& body, Tag connector, std::array<Tag, 2>& newEdges);

  ContourFlange* contourFlange_;
  int column_;
  int row_;
  Tag connector_;  // The kernel group of this column's toolkit connector at this row.
  ZELMOBody body_;
  MasterColumnBendData data_;
  Vec bendPlanePointBefore_;
  Vec bendPlanePointAfter_;
  Dir bendPlaneNormalBefore_;
  Dir bendPlaneNormalAfter_;
  ContourFlangeBendEndCapReplacementType replacementType_ =
      ContourFlangeBendEndCapReplacementType::EndCapsWholeBeforeAndAfter;
  // The cylinder that near-side face 0 and face 1 touch, before and then after the solve.
  const GeometryBase* face0CylinderBefore_ = nullptr;
  const GeometryBase* face1CylinderBefore_ = nullptr;
  const GeometryBase* face0CylinderAfter_ = nullptr;
  const GeometryBase* face1CylinderAfter_ = nullptr;
  std::map<Tag, Tag> replacementFaces_;
  EdgeReplacements replacementEdges_;
  std::map<Tag, Tag> replacementVertices_;
  std::vector<ZELMOBody> madeToolBodies_;
  ZELMOBody lowPlateToolBody_;
  ZELMOBody highPlateToolBody_;
  Vec previousSymmetryPoint_;
  Vec nextSymmetryPoint_;
  Dir previousSymmetryNormal_;
  Dir nextSymmetryNormal_;
  std::array<Vec, 2> offsetSymmetryPoints_{};
  std::array<Vec, 2> healPointsBeforeInColumn_{};
  std::array<Vec, 2> healPointsAfterInColumn_{};
  std::array<Dir, 2> healNormalsBeforeInColumn_{};
  std::array<Dir, 2> healNormalsAfterInColumn_{};
  Xform columnTransform_;
  std::array<Tag, 2> targetEndCapIntersectionEdges_{};
  // Entities made by end-cap splitting in the body, to their matches in the alternate body.
  std::map<Tag, Tag> alternates_;
  bool forceFailure_ = false;
};

// Places the corner thickness faces of one contour flange after a solve, lets the other border
// faces of a moved plate follow it, and says which bends between rows must be rebuilt and what
// gap each corner keeps. The given containers belong to the update manager.
class ContourFlangeCornerUpdateHelper {
 public:
  // For each row of the master column, whether the heal plane below and above it changed.
  using RowHealPlaneChanges = std::map<int, std::pair<bool, bool>>;

  // `editedCorners` are placed and `editedCornerPlates` handled even when their plate did not
  // change.
  ContourFlangeCornerUpdateHelper(UpdateManager* update, ContourFlange* flange,
                                  const std::set<Corner*>& editedCorners,
                                  const std::set<Tag>& editedCornerPlates,
                                  const RowHealPlaneChanges& rowHealPlaneChanges);
  ContourFlangeCornerUpdateHelper(const ContourFlangeCornerUpdateHelper&) = delete;
  ContourFlangeCornerUpdateHelper& operator=(const ContourFlangeCornerUpdateHelper&) = delete;

  void UpdateThicknessFacePositions(std::set<Tag>& placedFaces, EntityChangesForUpdate& changes);
  // (column, row), rows above 0 only; empty unless bends are to be positioned.
  const std::vector<std::pair<int, int>>& GetBendPositions() const { return bendPositions_; }
  const std::map<Corner*, double>& GetGapSizes() const { return gapSizes_; }

  bool TestCalculateSymmetryPlane(int columnA, int columnB, const EntityChangesForUpdate& changes,
                                  Vec& point, Dir& normal) {
    return CalculateSymmetryPlane(columnA, columnB, changes, point, normal);
  }
  void TestComputePositionsForCFCornerThicknessFaces(Corner* corner, std::pair<int, int> position,
                                                     const std::vector<Tag>& facesA,
                                                     const std::vector<Tag>& facesB,
                                                     std::set<Tag>& placedFaces,
                                                     EntityChangesForUpdate& changes) {
    ComputePositionsForCFCornerThicknessFaces(corner, position, facesA, facesB, placedFaces,
                                              changes);
  }
  void TestComputePositionsForFlaredCornerThicknessFaces(Corner* corner,
                                                         const std::vector<Tag>& facesA,
                                                         const std::vector<Tag>& facesB,
                                                         std::set<Tag>& placedFaces,
                                                         EntityChangesForUpdate& changes) {
    ComputePositionsForFlaredCornerThicknessFaces(corner, facesA, facesB, placedFaces, changes);
  }
  void TestSetContourFlangeEditType(ContourFlangeEditType type) { editType_ = type; }

 private:
  bool CalculateSymmetryPlane(int columnA, int columnB, const EntityChangesForUpdate& changes,
                              Vec& point, Dir& normal);
  void ComputePositionsForCFCornerThicknessFaces(Corner* corner, std::pair<int, int> position,
                                                 const std::vector<Tag>& facesA,
                                                 const std::vector<Tag>& facesB,
                                                 std::set<Tag>& placedFaces,
                                                 EntityChangesForUpdate& changes);
  void ComputePositionsForFlaredCornerThicknessFaces(Corner* corner, const std::vector<Tag>& facesA,
                                                     const std::vector<Tag>& facesB,
                                                     std::set<Tag>& placedFaces,
                                                     EntityChangesForUpdate& changes);
  // Places the corner thickness faces beside the plate and answers its other border faces.
  void UpdatePlateCornerThicknessFaces(std::pair<int, int> position, std::set<Tag>& placedFaces,
                                       EntityChangesForUpdate& changes, std::vector<Tag>& others);
  double GapSizeOf(Corner* corner, const EntityChangesForUpdate& changes);
  // The column before `column`: the last one for column 0 of a closed flange, else none (-1).
  int PreviousColumn(int column) const;
  // Whether the grid reference at the position has a recorded change; false outside the grid.
  bool ReferenceHasChange(int column, int row, const EntityChangesForUpdate& changes,
                          GeometryChangeForUpdate* change = nullptr) const;

  UpdateManager* updateManager_;
  ContourFlange* contourFlange_;
  ZELMOBody body_;
  const std::set<Corner*>& corners_;
  const std::set<Tag>& plates_;
  const RowHealPlaneChanges& rowFlags_;  // A row missing from it has both flags false.
  std::vector<std::pair<int, int>> bendPositions_;
  std::set<Tag> placedFaces_;
  std::map<Corner*, double> gapSizes_;
  ContourFlangeEditType editType_ = ContourFlangeEditTypeRow;
};

// Places the thickness faces of one general corner after a solve, level by level: where the two
// connector axes of a level meet, the level's symmetry plane, the faces either side, and then the
// shared placement. It writes only plane changes into the update's entity changes.
class GeneralCornerUpdateHelper {
 public:
  // `levels` is the number that configure recorded for the corner; `forceUpdate` places every
  // level even when nothing around it changed.
  GeneralCornerUpdateHelper(Corner* corner, UpdateManager* update, bool forceUpdate, int levels,
                            EntityChangesForUpdate& changes);
  GeneralCornerUpdateHelper(const GeneralCornerUpdateHelper&) = delete;
  GeneralCornerUpdateHelper& operator=(const GeneralCornerUpdateHelper&) = delete;

  // False with ResultTypeBadCornerData when a level's near faces changed layer on one side only,
  // or ResultTypeCornerFaceNeedsTwoPlanes from the placement. `placedFaces` is shared by every
  // helper of the update.
  bool UpdateThicknessFacePositions(EntityChangesForUpdate& changes, std::set<Tag>& placedFaces,
                                    double gapSize, ResultType& result);
  // Level 0 is the base plane.
  void GetSymmetryPlaneForLevelOrBase(int level, Vec& point, Dir& normal) const;
  void TestGetSymmetryPlaneForLevelOrBase(int level, Vec& point, Dir& normal) const {
    GetSymmetryPlaneForLevelOrBase(level, point, normal);
  }

 private:
  void CollectLevelThicknessFaces(int level);
  void ComputeLevelConnectorAxes(int level);
  void OrientLevelDirections();
  void ComputeLevelSymmetryPlane(int level, CornerLevelData& data, Tag bend1, Tag bend2,
                                 const EntityChangesForUpdate& changes);
  ResultType UpdateLevelThicknessFaces(int level, CornerLevelData& data, std::array<bool, 2> flags,
                                       double gapSize, std::set<Tag>& placedFaces,
                                       EntityChangesForUpdate& changes);

  UpdateManager* updateManager_;
  Corner* corner_;
  bool forceUpdate_;
  bool inSolverSet_ = false;
  bool singleBasePlate_ = false;
  double halfAngle_ = -1.0;
  int numLevels_;
  std::vector<std::pair<Tag, Tag>> levelPlates_;  // Index 0 the base plates.
  std::vector<std::vector<Tag>> levelFaces1_;     // Index L - 1: the faces labelled +L.
  std::vector<std::vector<Tag>> levelFaces2_;     // Index L - 1: the faces labelled -L.
  std::vector<Vec> levelPoints_;
  std::vector<Vec> axisPoints1_;
  std::vector<Vec> axisPoints2_;
  std::vector<Dir> axisDirections1_;
  std::vector<Dir> axisDirections2_;
  std::vector<Xform> axisTransforms1_;
  std::vector<Xform> axisTransforms2_;
  // The base plane first, unless the base plates are one plate, then one per level.
  std::vector<Vec> symmetryPoints_;
  std::vector<Dir> symmetryNormals_;
  Dir alignmentDirection_;
  Dir sideDirection1_;
  Dir sideDirection2_;
};

}  // namespace ZELMOUNIT017
