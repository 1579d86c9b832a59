#pragma once

// Where the corners of a face or an edge are, and where they would be without blends and chamfers.
// A corner is either a real vertex or a virtual one, which is found by intersecting two extended
// curves or else by a throw-away solve. No instance is taken into account.

#include <set>
#include <vector>

#include "corvane/types.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/kernel_fwd.h"

namespace ZELMOUNIT017 {

class Interaction;
class PurityManager;
class Reference;

// A corner about which an entity can turn.
struct PivotVertexData {
  bool isVirtual = false;  // The position is a computed one, not that of `vertex`.
  Vec position;
  std::vector<Tag> adjacentEntities;  // What meets there; blends are given as their unders.
  double distance = -1.0;             // From the pivot or the line; negative until measured.
  Tag vertex = kNullTag;              // Null for a corner of given entities.
  Tag entity = kNullTag;              // The face or edge whose vertex that is.
  std::set<Tag> replacedBlends;
  std::vector<Tag> callerEntities;  // Never touched here.
};

// Lists of corners are appended to and then sorted whole; equal distances keep their order. A
// purity manager may be null. With one, a chamfer hides a corner only if it is pure.
class VirtualVertexFoundation {
 public:
  // The corners of each entity, the second of its pair, that do not lie on its pivot, the first.
  // Farthest first. Stops with false, unsorted, at an entity that has no vertices.
  static bool s_findPivotPoints(Interaction* interaction, PurityManager* purity,
                                const std::vector<TagPair>& pivotsAndEntities,
                                std::vector<PivotVertexData>& corners);
  static bool s_findPivotPoints(Interaction* interaction, Tag pivot, Tag entity,
                                std::vector<PivotVertexData>& corners);
  // The same for all the real vertices of a face, those of its holes included.
  static bool s_findExisitingPivotPoints(Tag pivot, Tag face,
                                         std::vector<PivotVertexData>& corners);
  // Nearest first.
  static bool s_findPivotPointsClosestToLine(Interaction* interaction, PurityManager* purity,
                                             const std::vector<Tag>& faces, const Vec& linePoint,
                                             const Dir& direction,
                                             std::vector<PivotVertexData>& corners);

  // Where the first of the vertices that gives one would be held while the seed tips about it:
  // the vertex itself or, with `findVirtual`, the corner that a blend or chamfer at it hides; with
  // `curvesAllowed`, two curves may meet in such a corner. `usable` is false for a hidden corner
  // that fewer than two entities define. False when no vertex gives a corner.
  static bool s_findVirtualVertexDataForUnstableVertex(Interaction* interaction,
                                                       PurityManager* purity,
                                                       const std::vector<Tag>& vertices, Tag seed,
                                                       bool findVirtual, bool curvesAllowed,
                                                       PivotVertexData& corner, bool& usable);

  // The first blend, chamfer or slotdog end among the faces at the vertex, or else its edges.
  static bool s_findVertexBlendOrChamfer(Interaction* interaction, PurityManager* purity,
                                         Tag vertex, Tag& face);

  // Where two edges or curves meet, nearest to a point. Edges count only beyond their ends on that
  // side, unless the point is the origin.
  static bool s_computeEdgeEdgeVirtualIntersection(Tag first, Tag second, const Vec& nearPoint,
                                                   Vec& intersection);
  // The parameters of the edge's curve beyond the end that is nearer to the point.
  static bool s_computeEdgeExtensionRange(Tag edge, const Vec& point, SLB_interval_s& range);

  // Adds the entities to the corner and computes their common point, starting from `nearPoint` or,
  // if that is the origin, from the corner's position. `underDefined` says whether a solve has left
  // the point some freedom. With `curvesAllowed`, two curves are intersected instead.
  static bool s_makeVirtualVertexData(Interaction* interaction, const std::vector<Tag>& entities,
                                      const Vec& nearPoint, PivotVertexData& corner,
                                      bool& underDefined, bool curvesAllowed);
  // Refuses a mix of references with and without instance.
  static bool s_makeVirtualVertexData(Interaction* interaction,
                                      const std::vector<Reference*>& references,
                                      const Vec& nearPoint, PivotVertexData& corner,
                                      bool curvesAllowed);

  // A kernel point: in the part of the references if they share one, else free.
  static Tag s_makeVirtualPointEntity(Interaction* interaction,
                                      const std::vector<Reference*>& references,
                                      const Vec& position);
};

}  // namespace ZELMOUNIT017
