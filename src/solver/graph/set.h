#pragma once

#include <set>
#include <utility>

#include "foundation/ordering.h"
#include "solver/graph/geometry_base.h"

namespace ZELMOUNIT017 {

class GLine;

// Geometries that the solver moves as one rigid body. A geometry is in at most one set.
//
// A set does not add its members to the solver. A geometry must be there before it joins a set
// that is, or before its set is added; otherwise the solver never learns that it is a member.
class Set final : public GNode {
 public:
  using Members = std::set<GeometryBase*, NodePtrLessThan>;

  static Set* Create(DimSys* dimSys, bool addNow);

  bool AddToGaltor() override;
  bool GetGType(DimSysGType& type) const override;
  std::string ToString() const override { return "Set"; }

  const Members& GetGeometry() const { return members_; }
  // Takes the geometry out of any other set.
  void AddGeometry(GeometryBase* geometry);
  void RemoveGeometry(GeometryBase* geometry);
  void RemoveUsers() { ClearUsers(); }

  // Whether configure has already asked for the supports of the set, a member or this geometry, so
  // that it is too late for the change. If so, `processed` is replaced by those geometries.
  bool AddingOrRemovingGeometryBreaksAddSupports(
      GeometryBase* geometry, std::vector<GeometryBase*>* processed = nullptr) const;

  // These give the set two new members that fix its orientation: nodes for two straight entities,
  // which must not be parallel; or transformed copies of two lines.
  bool MakeOrientation(Tag first, Tag second, std::pair<GeometryBase*, GeometryBase*>& lines);
  void MakeOrientationLinesFromGeoms(const GLine* first, const GLine* second,
                                     const Xform& transform, std::pair<GLine*, GLine*>& lines);

 private:
  using GNode::GNode;

  Members members_;
};

}  // namespace ZELMOUNIT017
