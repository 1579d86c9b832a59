#pragma once

// A contour flange: a profile of flat walls joined by bends (the rows), repeated along a chain of
// base edges (the columns), standing on one base face or one per column. The flange stores only
// references to faces; its chain of base edges, mitre planes and column transforms are worked out
// afresh from the faces' current planes whenever they are asked for.

#include <utility>
#include <vector>

#include "foundation/tag.h"
#include "foundation/undoable.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Instance;
class Reference;
struct ContourFlangeDataCache;

struct ContourFlangeFields {
  // One vector per column, holding the column's flange faces by row; row 0 is next to the base.
  std::vector<std::vector<Reference*>> columns;
  // One vector per column: the thickness faces of that column's top-row plate.
  std::vector<std::vector<Reference*>> topRowThicknessFaces;
  // Exactly one base face shared by every column, or one per column.
  std::vector<Reference*> baseFaceRefs;
  // Whether the chain of columns has two free ends; a closed chain meets itself.
  bool isOpen = false;
};

// Invariants kept by Create and by reading a snapshot: two columns or more, all with the same
// number of rows (one or more); every grid and base face is a planar layer face of its own plate of
// one body, referenced without an instance; each column's thickness faces belong to its top plate.
// The one exception is a dissolved flange (see RemoveReference), which holds no lists at all and is
// read back so.
//
// Connector k of a column joins its base plate to row 0 when k is 0, else rows k-1 and k. A top-row
// thickness face counts as lying in the row whose index is the number of rows. The grid queries
// read the first column, so a flange that has lost a reference (and with it all its lists) answers
// nothing rather than fail.

class ContourFlange final : public Undoable<ContourFlange, ContourFlangeFields> {
 public:
  // ---- Making

  // Null, with result 138 (a bend without inner and outer face), 141 (base lines not in one
  // plane) or 1, when the lists fail the creation checks; nothing is left behind.
  static ContourFlange* Create(Interaction* interaction,
                               const std::vector<std::vector<Reference*>>& columns,
                               const std::vector<std::vector<Reference*>>& topRowThicknessFaces,
                               const std::vector<Reference*>& baseFaceRefs, bool isOpen,
                               ResultType& result);
  static ContourFlange* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // Installs the lists and becomes a user of each reference (a repeated base face once).
  void SetData(const std::vector<Reference*>& baseFaceRefs,
               const std::vector<std::vector<Reference*>>& columns,
               const std::vector<std::vector<Reference*>>& topRowThicknessFaces);
  // True with fewer than two base faces or columns, else whether every column's base face lies on
  // the plate of the first.
  static bool ComputeIsSingleBasePlate(Interaction* interaction, int columnCount,
                                       const std::vector<Reference*>& baseFaceRefs);

  // ---- The grid

  int GetColumnCount() const;
  int GetNumRows() const;
  const std::vector<std::vector<Reference*>>& GetColumns() const { return fields_.columns; }
  // Copies, for each column, the references of its top-row thickness faces.
  void GetTopRowThicknessFaces(std::vector<std::vector<Reference*>>& faces) const;
  const std::vector<Reference*>& GetBaseFaceReferences() const { return fields_.baseFaceRefs; }
  bool GetIsOpen() const { return fields_.isOpen; }
  // Whether all columns stand on one base plate; worked out when the lists are installed.
  bool IsSingleBasePlateContourFlange() const { return isSingleBasePlate_; }
  // Whether the last configure applied the flange. Neither configure binds a rule to a contour
  // flange nor records one as applied, so no flange is: its edited columns take their base faces
  // along, and its base row leads the walk that gives its plates their sides.
  bool GetAppliedInLastConfigure() const { return false; }

  // Null outside the grid.
  Reference* GetReference(int column, int row) const;
  // The plate of a grid face; the position must lie inside the grid.
  Tag GetPlate(int column, int row) const;
  // The only base face when there is one, else the column's own; null outside the grid.
  Reference* GetBaseFaceReferenceForColumn(int column) const;
  Tag GetBaseFaceForColumn(int column) const;  // The null tag without one.
  Tag GetColumnBasePlate(int column) const;    // The null tag without one.
  ZELMOBody GetBody() const;                   // The body of column 0's base face.
  // Appends the tags of the column's top-row thickness faces; nothing outside the grid.
  void GetTopRowThicknessFaceTagsForColumn(int column, std::vector<Tag>& faces) const;
  bool IsBaseFaceReference(const Reference* reference) const;

  // ---- Plates and connectors

  // Appends one vector per column: its row plates in row order, without the base plate.
  void GetColumnPlates(std::vector<std::vector<Tag>>& plates) const;
  // The first column holding the plate in a row, or -1. Base plates are not looked at.
  int GetColumnForPlate(Tag plate) const;
  // The first row holding the plate (-1 when none); then appends that row's plate of each column.
  void GetRowForPlate(Tag plate, int& row, std::vector<Tag>& rowPlates) const;
  // The column whose chain of plates, base plate included, the connector joins, or -1.
  int GetColumnForRowConnector(Tag connector) const;
  // Appends, for each column, the connector at the same place in its chain of plates as the given
  // one (the null tag where a column has none). The connector must belong to the flange.
  void GetAllConnectorsInSameRowAs(Tag connector, std::vector<Tag>& connectors) const;

  // The layer faces of each row plate of the column, as (face, no instance); then, as asked, the
  // top-row thickness faces as their references' own pairs, and the layer faces of the base plate.
  void InsertColumnRDPs(int column, std::vector<std::pair<Tag, Instance*>>& rdps,
                        bool withThickness, bool withBase) const;
  // The layer faces of the row's plates; for the row past the top, the top-row thickness faces.
  void InsertRowRDPs(int row, std::vector<std::pair<Tag, Instance*>>& rdps) const;
  // The layer faces of the base plate, or of each column's base plate in turn.
  void InsertBasePlateRDPs(std::vector<std::pair<Tag, Instance*>>& rdps) const;

  // ---- Geometry. Columns outside the grid answer false; none of these change the flange.

  // Where the column's row-0 wall meets its base face, along (row-0 normal) x (base normal).
  // The outputs are left alone when the two planes are parallel.
  void CalculateColumnBaseLine(int column, Vec& point, Dir& direction) const;
  // The mitre plane between two columns, its normal from the first column's side to the second's.
  // `flipped` tells whether the bisector of the two reference faces had to be reversed for that.
  void CalculateSymmetryPlane(int column1, int column2, Vec& position, Dir& normal,
                              bool* flipped) const;
  // The start plane's normal points into the column, the end plane's out past its end.
  bool CalculateStartPlane(int column, Vec& position, Dir& normal) const;
  bool CalculateEndPlane(int column, Vec& position, Dir& normal) const;
  // The free ends of an open flange: through the plate vertex that reaches farthest out.
  bool CalculateOpenStartPlane(Vec& position, Dir& normal) const;
  bool CalculateOpenEndPlane(Vec& position, Dir& normal) const;
  // Appends the vertices of every layer face of the column's row plates, repeats included.
  void GetColumnPlateVertices(int column, std::vector<Tag>& vertices) const;
  // The column's base edge, from its start plane to its end plane along its base line.
  bool CalculateBaseEdge(int column, Vec& start, Vec& end, Dir& direction) const;
  bool CalculateBaseEdge(int column, Vec& start, Dir& direction) const;
  // What carries column 0's base edge (midpoint and direction) onto the column's. False, the
  // transform left the identity, when a base edge on the way cannot be had.
  bool CalculateColumnXform(int column, Xform& transform) const;
  // What carries the first column onto the second.
  bool CalculateColumnXform(int column1, int column2, Xform& transform) const;
  // The plane that holds every base edge; false without columns.
  bool CalculateContourFlangePlane(Vec& point, Dir& normal) const;
  // The master column's first top-row thickness face, carried back onto column 0.
  bool GetMasterColumnTopRowThicknessPosition(Vec& point, Dir& normal) const;

  // ---- Which layer faces which way

  // The oriented normal of the column's base plate next to its row-0 bend; only for a flange on
  // several base plates.
  static bool ComputeBasePlateNormalForMultiBaseNearFarSideDetermination(ContourFlange* flange,
                                                                         int column,
                                                                         Dir& direction);
  // The direction of the column's base edge as its base face's loop runs; only on a single base
  // plate.
  static bool ComputeColumnBaseModelEdgeAlignedDirForSingleBaseNearFarSideDetermination(
      ContourFlange* flange, int column, Dir& direction);
  // The grid plate's two layer faces, the one facing along the direction first.
  void DeterminePlateLayerForCornerGapMeasurement(int column, int row, const Dir& direction,
                                                  const Xform& directionXform,
                                                  const Xform& faceXform, Tag& alongFace,
                                                  Tag& otherFace) const;
  // The same for a closed corner, the direction taken across the column's base edge.
  void DeterminePlateLayerForClosedCornerGapMeasurement(int column, int row, const Dir& direction,
                                                        const Xform& faceXform, Tag& firstFace,
                                                        Tag& secondFace) const;
  // Whether a thickness edit must swap which layer of the grid plate dominates. Only the (column,
  // row) of the position are used.
  bool ShouldSwapDominanceForEditThickness(
      const std::pair<ContourFlange*, std::pair<int, int>>& position) const;

  // ---- Configure's index

  // Adds where this flange's thickness faces, plates and bends sit, and its side directions.
  void BuildCachedData(ContourFlangeDataCache& cache) const;

  // ---- Life and snapshots

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;
  void Destroy() override;
  // Losing a grid or base face dissolves the flange; losing a thickness face drops just it.
  void RemoveReference(ReferenceBase* reference) override;
  bool DoIO(SnapshotXMLIO& io) override;

  // ---- Test support

  void TestSetIsOpen();
  // Puts a placeholder that no lookup accepts in place of one reference: 0 the first of the last
  // column, 1 the first top-row thickness face of that column, 2 the first base face. Only
  // CheckValidity and TestDestroyInvalid may be called on the flange afterwards.
  void TestMakeInvalid(int kind);
  void TestDestroyInvalid(int kind);

 private:
  friend Undoable;

  explicit ContourFlange(Interaction* interaction);

  // The checks that a snapshot's lists must pass before they are installed.
  static bool AreSnapshotListsValid(
      Interaction* interaction, const std::vector<Reference*>& baseFaceRefs,
      const std::vector<std::vector<Reference*>>& columns,
      const std::vector<std::vector<Reference*>>& topRowThicknessFaces);
  Reference** InvalidSlot(int kind);

  // Not rolled back or stored: SetData works it out whenever the lists are installed.
  bool isSingleBasePlate_ = true;
};

}  // namespace ZELMOUNIT017
