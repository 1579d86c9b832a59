#pragma once

// The star of a contour flange: a sheet-metal grid of plates swept along a base edge in columns,
// with rows of plates and, one row beyond the last plate row, the top-row thickness faces of each
// column. Column 0 is the master; every other column is a copy of it under the column's transform.
// The star keeps the columns in step in the solver: one element per column, placed by the column
// transform, the centre being column 0. Plates and top-row faces arrive position by position; after
// a solve the star works out how the faces of positions that never arrived move with their master.

#include <set>
#include <utility>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class ContourFlange;
class EntityChangesForUpdate;
class GLine;
class Solver;

class ContourFlangeStar final : public Star, public SolverConstruction {
 public:
  using Position = std::pair<int, int>;  // (column, row)

  ContourFlangeStar(Solver* solver, ContourFlange* flange);
  // Destroys every column element.
  ~ContourFlangeStar() override;

  StarElement* GetStarCentre() const override;
  // The supports of the flange's plane come from the flange; any other node has none here.
  bool AddSupports(GNode* node) override;
  bool AddDirectConditions(GNode*) override { return true; }

  // Null for a column outside the flange or not made yet.
  StarElement* GetStarElement(int column) const;
  StarElement* GetOrMakeColumnElement(int column);
  // A row below the row count names a plate; the row count itself the top-row thickness faces.
  // A position is built once.
  void AddPosition(int column, int row);
  // Ties a non-master entity of a column to its master in column 0, through the column's element.
  void AddNonMasterEntity(const RefDefPair& master, const RefDefPair& nonMaster, int column);
  // After a solve: the faces of positions that were never added, each with its master row's
  // change carried by its column's transform.
  void DeterminePostSolveFacesToTransform(std::set<Tag>& faces, EntityChangesForUpdate& changes);

  ContourFlange* GetContourFlange() const { return flange_; }
  const std::set<Position>& GetAddedPositions() const { return addedPositions_; }
  GLine* GetBaseEdgeLine() const { return baseEdgeLine_; }
  GeometryBase* GetContourFlangePlane() const { return plane_; }

 private:
  void AddPlatePosition(int column, int row, Tag plate);
  void AddTopRowPosition(int column);
  GeometryBase* GetOrMakeContourFlangePlane();
  // The master node of a row: column 0's plate set, or the plane for the top row.
  GNode* GetRowMasterNode(int row) const;

  ContourFlange* flange_;
  std::vector<StarElement*> columns_;
  GLine* baseEdgeLine_ = nullptr;
  GeometryBase* plane_ = nullptr;
  std::set<Position> addedPositions_;
};

}  // namespace ZELMOUNIT017
