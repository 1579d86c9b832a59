// Division of candidate grids at their empty rows and columns: each occupied block becomes a
// pattern of its own, so that repeated blocks can be found again as a pattern of patterns.

#include <algorithm>

#include "features/patterns/feature_pattern_finder.h"
#include "features/patterns/pattern_data_unit.h"

namespace ZELMOUNIT017 {

namespace {

constexpr int kSmallestPiece = 3;

bool IsPresent(const std::vector<int>& indices, int xCount, int row, int column) {
  return indices.at(static_cast<std::size_t>(row * xCount + column)) >= 0;
}

bool ColumnHoldsAny(const std::vector<int>& indices, int xCount, int column, int minRow,
                    int maxRow) {
  for (int row = minRow; row <= maxRow; ++row) {
    if (IsPresent(indices, xCount, row, column)) return true;
  }
  return false;
}

bool RowHoldsAny(const std::vector<int>& indices, int xCount, int row, int minColumn,
                 int maxColumn) {
  for (int column = minColumn; column <= maxColumn; ++column) {
    if (IsPresent(indices, xCount, row, column)) return true;
  }
  return false;
}

}  // namespace

bool FeaturePatternFinder::DivideFoundPattern(PatternDataUnit* pattern, Patterns& pieces) {
  if (!pattern) return true;
  pieces.clear();
  const bool divisible = divideFoundPatterns_ && pattern->GetType() == PatternDataTypeRectangular &&
                         (pattern->GetPatternShape() == PatternShapeRectangular ||
                          pattern->GetPatternShape() == PatternShapeLinear);
  if (!divisible) {
    pieces.push_back(pattern);
    return false;
  }
  const auto* grid = static_cast<const RectangularPatternDataUnit*>(pattern);
  std::vector<int> rows, columns;
  FindEmptyRows(grid, rows);
  FindEmptyColumns(grid, columns);
  if (rows.empty() && columns.empty()) {
    pieces.push_back(pattern);
    return false;
  }
  std::vector<Region> regions;
  EnumerateAllRegions(grid->GetXCount(), grid->GetYCount(), rows, columns, regions);
  for (Region& region : regions) {
    if (region[2] < region[0] || region[3] < region[1]) continue;
    FindOccupiedBoundaryWithinRegion(grid->GetIndices(), grid->GetXCount(), region[0], region[1],
                                     region[2], region[3]);
    if (auto* piece =
            AttemptMakePatternForRegion(grid, region[0], region[1], region[2], region[3])) {
      pieces.push_back(piece);
    }
  }
  return true;
}

void FeaturePatternFinder::FindEmptyRows(const RectangularPatternDataUnit* pattern,
                                         std::vector<int>& rows) {
  if (!pattern) return;
  rows.clear();
  const int xCount = pattern->GetXCount();
  for (int row = 0; row < pattern->GetYCount(); ++row) {
    if (!RowHoldsAny(pattern->GetIndices(), xCount, row, 0, xCount - 1)) rows.push_back(row);
  }
}

void FeaturePatternFinder::FindEmptyColumns(const RectangularPatternDataUnit* pattern,
                                            std::vector<int>& columns) {
  columns.clear();
  if (!pattern) return;
  const int xCount = pattern->GetXCount();
  for (int column = 0; column < xCount; ++column) {
    if (!ColumnHoldsAny(pattern->GetIndices(), xCount, column, 0, pattern->GetYCount() - 1)) {
      columns.push_back(column);
    }
  }
}

std::size_t FeaturePatternFinder::EnumerateAllRegions(int xCount, int yCount,
                                                      std::vector<int> emptyRows,
                                                      std::vector<int> emptyColumns,
                                                      std::vector<Region>& regions) {
  regions.clear();
  emptyRows.push_back(yCount);
  emptyColumns.push_back(xCount);
  int firstColumn = 0;
  for (int column : emptyColumns) {
    int firstRow = 0;
    for (int row : emptyRows) {
      regions.push_back({firstRow, firstColumn, row - 1, column - 1});
      firstRow = row + 1;
    }
    firstColumn = column + 1;
  }
  return regions.size();
}

void FeaturePatternFinder::FindOccupiedBoundaryWithinRegion(const std::vector<int>& indices,
                                                            int xCount, int& minRow, int& minColumn,
                                                            int& maxRow, int& maxColumn) {
  while (!ColumnHoldsAny(indices, xCount, minColumn, minRow, maxRow) && minColumn < maxColumn) {
    ++minColumn;
  }
  while (!ColumnHoldsAny(indices, xCount, maxColumn, minRow, maxRow) && minColumn < maxColumn) {
    --maxColumn;
  }
  while (!RowHoldsAny(indices, xCount, minRow, minColumn, maxColumn) && minRow < maxRow) {
    ++minRow;
  }
  while (!RowHoldsAny(indices, xCount, maxRow, minColumn, maxColumn) && minRow < maxRow) {
    --maxRow;
  }
}

void FeaturePatternFinder::GetRegionOccurrenceIndicesForPattern(
    const RectangularPatternDataUnit* pattern, int minRow, int minColumn, int maxRow, int maxColumn,
    std::vector<int>& indices) {
  if (!pattern) return;
  indices.clear();
  for (int row = minRow; row <= maxRow; ++row) {
    for (int column = minColumn; column <= maxColumn; ++column) {
      indices.push_back(
          pattern->GetIndices().at(static_cast<std::size_t>(row * pattern->GetXCount() + column)));
    }
  }
}

RectangularPatternDataUnit* FeaturePatternFinder::AttemptMakePatternForRegion(
    const RectangularPatternDataUnit* pattern, int minRow, int minColumn, int maxRow,
    int maxColumn) {
  if (!pattern) return nullptr;
  const int ny = maxRow - minRow + 1;
  const int nx = maxColumn - minColumn + 1;
  if (nx <= 0 || ny <= 0 || nx * ny < kSmallestPiece) return nullptr;
  std::vector<int> indices;
  GetRegionOccurrenceIndicesForPattern(pattern, minRow, minColumn, maxRow, maxColumn, indices);
  const Vec origin = pattern->GetOrigin() +
                     Vec(pattern->GetXDirection()) * (minColumn * pattern->GetXSpacing()) +
                     Vec(pattern->GetYDirection()) * (minRow * pattern->GetYSpacing());
  const PatternShape shape = nx == 1 || ny == 1 ? PatternShapeLinear : pattern->GetPatternShape();
  return new RectangularPatternDataUnit(shape, std::move(indices), nx, ny, pattern->GetXDirection(),
                                        pattern->GetYDirection(), pattern->GetXSpacing(),
                                        pattern->GetYSpacing(), origin);
}

}  // namespace ZELMOUNIT017
