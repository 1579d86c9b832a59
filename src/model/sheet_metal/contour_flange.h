#pragma once

#include <vector>

#include "foundation/object.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {
class Reference;
struct ContourFlangeDataCache;
}  // namespace ZELMOUNIT017

namespace ZELMOUNIT017 {

// A grid of plates and bends swept along the edges of a base plate.
class ContourFlange : public SerializableObject {
 public:
  // Whether the flange stands on one base plate, whose faces give each column its base.
  bool IsSingleBasePlateContourFlange() const;
  Tag GetBaseFaceForColumn(int column) const;
  // The plane that the flange's profile lies in. False when there is none.
  bool CalculateContourFlangePlane(Vec& point, Dir& normal) const;
  static ContourFlange* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // The column whose row holds the connector, or -1.
  int GetColumnForRowConnector(Tag connector) const;
  // Replaces the list by the connectors of the row that holds the connector.
  void GetAllConnectorsInSameRowAs(Tag connector, std::vector<Tag>& connectors) const;
  // The references to the faces on which the flange stands, in the order given.
  const std::vector<Reference*>& GetBaseFaceReferences() const;
  // The plate at the foot of a column; null outside the grid.
  Tag GetColumnBasePlate(int column) const;
  int GetColumnCount() const;
  int GetNumRows() const;
  // The plate of a grid cell, the null tag outside the grid.
  Tag GetPlate(int column, int row) const;
  // The references of each column, column by column.
  const std::vector<std::vector<Reference*>>& GetColumns() const;
  Reference* GetBaseFaceReferenceForColumn(int column) const;
  // Whether the flange's ends are free, not closed round on themselves.
  bool GetIsOpen() const;
  // The thickness faces of the column's top row; replaces the list.
  void GetTopRowThicknessFaceTagsForColumn(int column, std::vector<Tag>& faces) const;
  // Adds where this flange's faces, plates and bends sit.
  void BuildCachedData(ContourFlangeDataCache& cache) const;
  bool IsOpen() const;  // An open flange does not close on itself.

  // ---- The grid: columns along the base edges, rows of plates up from the base

  ZELMOBody GetBody() const;
  // The base edge of a column, as a line.
  bool CalculateBaseEdge(int column, Vec& point, Dir& direction) const;
  // What carries column 0 onto the column; false when it cannot be had.
  bool CalculateColumnXform(int column, Xform& transform) const;
  // For each column, the references of its top-row thickness faces; replaces the list.
  void GetTopRowThicknessFaces(std::vector<std::vector<Reference*>>& faces) const;
  // A point and the normal of the master column's top-row thickness face; false without one.
  bool GetMasterColumnTopRowThicknessPosition(Vec& point, Dir& normal) const;
  // The reference of the grid face at (column, row); null outside the grid.
  Reference* GetReference(int column, int row) const;
  // The layer faces of the plate at (column, row) that a corner gap is measured from, seen along
  // the column's base-edge direction with the base and the plate moved by the transforms: the
  // one towards the gap and the one away from it.
  void DeterminePlateLayerForCornerGapMeasurement(int column, int row, const Dir& alignedDirection,
                                                  const Xform& baseTransform,
                                                  const Xform& plateTransform, Tag& nearFace,
                                                  Tag& farFace) const;
  // The same for a flange that stands on one base plate, whose corners close on themselves.
  void DeterminePlateLayerForClosedCornerGapMeasurement(int column, int row,
                                                        const Dir& alignedDirection,
                                                        const Xform& plateTransform, Tag& nearFace,
                                                        Tag& farFace) const;
};

}  // namespace ZELMOUNIT017
