#pragma once

// Where each face, plate and bend of the sheet-metal features sits, gathered once per configure.
// Contour flanges fill the first record and corners the second; configure only reads them. They
// hold tags, feature pointers and directions, none of them owned.

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "foundation/tag.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class ContourFlange;
class Corner;

// A place in a contour flange's grid: the flange and (column, row). For a bend the second number
// is its connector index in the column: 0 joins the base plate to row 0, k joins rows k-1 and k.
using ContourFlangePosition = std::pair<ContourFlange*, std::pair<int, int>>;
using ContourFlangePositions = std::map<Tag, std::vector<ContourFlangePosition>>;
using ContourFlangeRowBends = std::map<std::pair<ContourFlange*, int>, std::vector<Tag>>;
using BasePlateForColumnsMap = std::map<Tag, std::vector<std::pair<ContourFlange*, int>>>;

struct ContourFlangeDataCache {
  // Top-row thickness face -> (flange, (column, number of rows)).
  ContourFlangePositions thicknessFacePositions;
  // Grid plate -> (flange, (column, row)).
  ContourFlangePositions platePositions;
  // Connector -> (flange, (column, connector index)).
  ContourFlangePositions bendPositions;
  // (flange, row) -> one connector per column, in column order.
  ContourFlangeRowBends rowBends;
  // Base plate -> the (flange, column) pairs that stand on it.
  BasePlateForColumnsMap basePlateForColumns;
  // (flange, column) -> the direction from the column's near side to its far side.
  std::map<std::pair<ContourFlange*, int>, Dir> columnSideDirections;
};

// A side is 0 or 1; a level index is the level less one.
using CornerSideLevel = std::pair<int, int>;
using FaceCornerLabels = std::map<Tag, std::pair<Corner*, int>>;
using CornerLabelFaces = std::map<std::pair<Corner*, int>, std::vector<Tag>>;
using GeneralCornerInitialAlignmentDirections =
    std::map<Corner*, std::pair<Dir, std::pair<Dir, Dir>>>;
using GeneralCornerPositions = std::map<Tag, std::vector<std::pair<Corner*, CornerSideLevel>>>;
using GeneralCornerLevelPairs = std::map<std::pair<Corner*, int>, std::pair<Tag, Tag>>;

struct CornerDataCache {
  // Face -> (corner, label).
  FaceCornerLabels faceCornerLabels;
  // (corner, label) -> faces, in the toolkit's order.
  CornerLabelFaces cornerLabelFaces;
  // Bend joining two base plates -> its dynamic or flared corners, in the order processed.
  std::map<Tag, std::vector<Corner*>> dynamicOrFlaredCornersByBend;
  // Corner -> (its base direction, (the axes of its two level-1 bends)).
  GeneralCornerInitialAlignmentDirections generalCornerInitialAlignmentDirections;
  // Plate -> (corner, (side, level index)).
  GeneralCornerPositions generalCornerPlatePositions;
  // Bend -> (corner, (side, level index)).
  GeneralCornerPositions generalCornerBendPositions;
  // (corner, level index) -> (side-1 bend, side-2 bend).
  GeneralCornerLevelPairs generalCornerLevelBends;
  // (corner, level index) -> (side-1 plate, side-2 plate).
  GeneralCornerLevelPairs generalCornerLevelPlates;
  // Base plate -> the general corners that stand on it.
  std::map<Tag, std::vector<Corner*>> generalCornersByBasePlate;
  // Corner -> its number of levels.
  TaggedMap<Corner, int> generalCornerLevelCounts;
  // Corner -> by side, (top-level thickness face, the bend that depends on it).
  std::map<Corner*, std::array<std::pair<Tag, Tag>, 2>>
      generalCornerTopLevelThicknessFaceDependentBends;
  // (corner, row) -> (side-1 layer face, side-2 layer face). Row -1 is the base plates'.
  GeneralCornerLevelPairs generalCornerRowRepresentatives;
};

}  // namespace ZELMOUNIT017
