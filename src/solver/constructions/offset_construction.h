#pragma once

// A group of faces, or profile edges, that keep one common offset distance during a solve: the
// distance of each from a frozen copy of where it started, or the distance between the two sides
// of an offset (a shell or sheet-metal thickness). All offsets of one construction share a single
// solver variable, so they stay equal; a value bond gives that variable its value, and changing
// the value is how the operation drags the offset.
//
// The construction registers its faces with the solver, which asks it to add the offset of a face
// when it reaches that face while building rigid sets. The solver owns the construction; the nodes
// and bonds it makes belong to the dimension system.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "configure/framework/offset_data.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "solver/graph/dim_sys_enums.h"
#include "solver/operations/solver_operation.h"

namespace ZELMOUNIT017 {

class EqualDistanceNode;
class EqualDistanceValue;
class Geometry;
class GeometryBase;
class Interaction;
class Solver;

class OffsetConstruction {
 public:
  // Where an entity is, and which way it is offset.
  using OffsetFrames = std::map<Tag, std::pair<Vec, Dir>>;

  // Each listed entity against a frozen copy of itself. `frames` may be null.
  OffsetConstruction(Solver* solver, const std::vector<Tag>& faces, const OffsetFrames* frames);
  // The offsets of a shell or sheet-metal thickness. For a thickness the value starts at the first
  // offset's thickness, and `dominantPlateSides` (plate to its dominant layer) must be given.
  OffsetConstruction(Solver* solver, const OffsetDataArray& offsets, OffsetFacesType type,
                     Interaction* interaction, const std::map<Tag, int>* dominantPlateSides);
  ~OffsetConstruction();
  OffsetConstruction(const OffsetConstruction&) = delete;
  OffsetConstruction& operator=(const OffsetConstruction&) = delete;

  // Adds the offsets of one face; 94 when a face has no solver geometry and unsupported geometry
  // is checked.
  void AddOffsetConstructionForFace(Tag face, ResultType& result);
  // The geometry is offset from `otherGeometry`, or from a frozen copy of itself.
  void AddOffsetConstructionForGeometry(GeometryBase* geometry, GeometryBase* otherGeometry,
                                        GeometryBase* helpGeometry);
  // The side of the geometry in the equal-distance constraint.
  DimSysHalfSpace ComputeGLRHalfSpaceForNegativeOffsetDistance(Geometry* geometry,
                                                               GeometryBase* helpGeometry) const;
  bool TestComputeGLRHalfSpaceForNegativeOffsetDistance(Geometry* geometry,
                                                        GeometryBase* helpGeometry,
                                                        DimSysHalfSpace expected) const;

  double GetValue() const { return value_; }
  // The signed distance; the solver reads it at the next solve.
  void SetValue(double value);

  const std::vector<Tag>& GetFacesToOffset() const { return facesToOffset_; }
  // Null for an offset of listed entities.
  const OffsetDataArray* GetOffsetDataArray() const { return offsets_.get(); }
  const std::set<Tag>& GetAddedFaces() const { return addedFaces_; }
  OffsetFacesType GetOffsetType() const { return type_; }
  EqualDistanceNode* TestGetEqualDistanceNode() const { return distanceNode_; }
  EqualDistanceValue* TestGetEqualDistanceValue() const { return distanceValue_; }

 private:
  // The solver geometry of the first face that has or gets one; null when none has.
  GeometryBase* GetSideGeometry(const std::vector<Tag>& faces) const;
  void MakeDistanceVariable();
  // The partner of the distance; null for a geometry of a type that cannot be offset.
  GeometryBase* MakeBase(GeometryBase* geometry, GeometryBase* otherGeometry);
  // A frozen copy of the geometry, tied to it.
  GeometryBase* MakeFrozenCopy(GeometryBase* geometry, DimSysGType type);
  void AddOffsetsOfListedFace(Tag face, ResultType& result);
  void AddOffsetsOfDataFace(Tag face);
  DimSysHalfSpace HalfSpaceOfProfileEdge(const Geometry* geometry, const GeometryBase* helpGeometry,
                                         const std::pair<Vec, Dir>& frame) const;

  std::vector<Tag> facesToOffset_;
  std::unique_ptr<OffsetDataArray> offsets_;
  std::set<Tag> addedFaces_;
  OffsetFrames frames_;
  EqualDistanceNode* distanceNode_ = nullptr;
  EqualDistanceValue* distanceValue_ = nullptr;
  std::vector<GeometryBase*> constructionGeoms_;
  OffsetFacesType type_;
  double value_ = 0.0;
  Solver* solver_;
};

// Test access to an offset construction.
class OffsetConstructionTester {
 public:
  static EqualDistanceValue* GetEqualDistanceValue(const OffsetConstruction& construction) {
    return construction.TestGetEqualDistanceValue();
  }
};

}  // namespace ZELMOUNIT017
