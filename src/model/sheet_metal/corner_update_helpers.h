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

namespace ZELMOUNIT017 {

class Connector;
class ContourFlange;
class Corner;
class EntityChangesForUpdate;
class UpdateManager;

// Rebuilds one bend of a contour flange between two rows whose plates the solve moved apart, on
// tool bodies of its own, which it deletes when it goes.
class ContourFlangeBendPositioner {
 public:
  // What the solve did at the bend, in the master column. Each pair holds the low plate's (or
  // the inner cylinder's) value first. All zero but the connector to start with.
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
    std::array<double, 2> radiiAfter{};
    std::array<Vec, 2> nearFaceLocationsBefore{};
    std::array<Dir, 2> nearFaceNormalsBefore{};
    std::array<Vec, 2> nearFaceLocationsAfter{};
    std::array<Dir, 2> nearFaceNormalsAfter{};
  };

  // `gapSizes` holds the gap of the corner towards the previous column, then the next.
  ContourFlangeBendPositioner(ContourFlange* flange, int column, int row, Tag joint,
                              const MasterColumnBendData& data,
                              const std::array<double, 2>& gapSizes);
  ContourFlangeBendPositioner(const ContourFlangeBendPositioner&) = delete;
  ContourFlangeBendPositioner& operator=(const ContourFlangeBendPositioner&) = delete;
  ~ContourFlangeBendPositioner();  // Deletes the tool bodies.

  bool DetermineReplacementTopols();
  // Old entity to new one, on the tool bodies.
  const std::map<Tag, Tag>& GetReplacementFaces() const;
  // Old edge to (new edge, whether it runs against the old one).
  const std::map<Tag, std::pair<Tag, bool>>& GetReplacementEdgesAndReversals() const;
  const std::map<Tag, Tag>& GetReplacementVertices() const;
};

// Places the corner thickness faces of one contour flange, and says which bends between rows must
// be rebuilt and what gap each corner keeps.
class ContourFlangeCornerUpdateHelper {
 public:
  // For each row of the master column, whether the heal plane below and above it changed.
  using RowHealPlaneChanges = std::map<int, std::pair<bool, bool>>;

  ContourFlangeCornerUpdateHelper(UpdateManager* update, ContourFlange* flange,
                                  const std::set<Corner*>& editedCorners,
                                  const std::set<Tag>& editedCornerPlates,
                                  const RowHealPlaneChanges& rowHealPlaneChanges);
  ContourFlangeCornerUpdateHelper(const ContourFlangeCornerUpdateHelper&) = delete;
  ContourFlangeCornerUpdateHelper& operator=(const ContourFlangeCornerUpdateHelper&) = delete;
  ~ContourFlangeCornerUpdateHelper();

  void UpdateThicknessFaces(std::set<Tag>& facesToTransform, EntityChangesForUpdate& changes);
  // (column, row), rows above 0 only; empty unless bends are to be positioned.
  const std::vector<std::pair<int, int>>& GetBendsToPosition() const;
  const std::map<Corner*, double>& GetCornerGapSizes() const;
};

// Places the thickness faces of one general corner at the gap after a solve.
class GeneralCornerUpdateHelper {
 public:
  // `levels` is the number that configure recorded for the corner.
  GeneralCornerUpdateHelper(Corner* corner, UpdateManager* update, bool edited, int levels,
                            EntityChangesForUpdate& changes);
  GeneralCornerUpdateHelper(const GeneralCornerUpdateHelper&) = delete;
  GeneralCornerUpdateHelper& operator=(const GeneralCornerUpdateHelper&) = delete;
  ~GeneralCornerUpdateHelper();

  // False, with the result, when the faces cannot be placed.
  bool UpdateThicknessFacePositions(EntityChangesForUpdate& changes,
                                    std::set<Tag>& facesToTransform, double gapSize,
                                    ResultType& result);
};

}  // namespace ZELMOUNIT017
