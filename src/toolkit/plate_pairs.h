#pragma once

// How two plates of sheet metal meet, worked out from their layer faces.

#include <utility>
#include <vector>

#include "foundation/vec.h"
#include "toolkit/call_frame.h"

namespace ZELMOUNIT017 {

// Fills `faces` with those that touch a layer of each plate and are a layer of neither. Appends the
// edges in which the plates' layers meet directly.
void ToolkitPlatePairConnection(int version, Tag plate, Tag otherPlate, std::vector<Tag>& faces,
                                std::vector<Tag>& sharedEdges);

// The smallest and largest cylinders that connect the plates and run along both; both null unless
// there are two of different radii, and for a plate paired with itself. Shared edges are appended,
// but a lone cylinder empties the list.
void ToolkitPlatePairBendFaces(int version, Tag plate, Tag otherPlate, Tag& inner, Tag& outer,
                               std::vector<Tag>& sharedEdges);
void ToolkitJointBendFaces(int version, Tag joint, Tag& inner, Tag& outer,
                           std::vector<Tag>& sharedEdges);

// The axis of a bend of the radius between the two plates, where the toolkit would put it; false
// when the plates have no such axis.
bool ToolkitPlatePairBendAxis(int version, Tag plate, Tag otherPlate, double radius, Vec& point,
                              Dir& direction);

// How far each plate reaches from the axis of the bend between them; false when there is no bend.
bool ToolkitPlatePairExtents(int version, Tag plate, Tag otherPlate,
                             std::pair<double, double>& extents, ResultType* result = nullptr);

// For a plate folded back on its one or two neighbours, as in a hem: whether one of them reaches at
// least as far as it does.
bool ToolkitPlateNeighbourReachesFurther(int version, Tag plate, ResultType* result = nullptr);

// Whether the plates are planar and parallel, and their nearest layers have opposite normals.
bool ToolkitJointPlatesFaceEachOther(int version, Tag joint, ResultType* result = nullptr);
// The same for the joint between two plates; false without one.
bool ToolkitPlatePairFaceEachOther(int version, Tag plate, Tag otherPlate,
                                   ResultType* result = nullptr);

// Of two lists of planar faces, the pair whose straight edges run beside each other for the largest
// share of their length, and of those the nearest. Without such edges, the nearest pair.
bool ToolkitFacingLayerFaces(const std::vector<Tag>& faces, const std::vector<Tag>& otherFaces,
                             double& distance, std::pair<Tag, Tag>& facing);

// ---- Geometric helpers ----

// For a straight edge parallel to `direction`: how far along it each end lies from `origin`.
bool LineEdgeExtentAlong(Tag edge, const Vec& origin, const Dir& direction, double& start,
                         double& end);
// The length of the part of the segment from `start` to `end` that lies between the projections of
// `a` and `b` on its line.
double ProjectedSegmentOverlap(const Vec& a, const Vec& b, const Vec& start, const Vec& end);
// The ends of the stretch of a line that the vertices' projections cover; false for no vertices.
bool ProjectVerticesOntoLine(const std::vector<Tag>& vertices, const Vec& linePoint,
                             const Dir& direction, Vec& nearEnd, Vec& farEnd);
// The straight edge that bounds the smallest cylinder, or the null tag.
Tag EdgesFindLineOnSmallestCylinder(const std::vector<Tag>& edges);

// Sorts both lists, and appends the tags that they share, other than the null tag.
void SortedIntersection(std::vector<Tag>& first, std::vector<Tag>& second,
                        std::vector<Tag>& common);
// Appends the neighbours of each face in turn, with repeats.
void AdjacentFacesOfFaces(const std::vector<Tag>& faces, std::vector<Tag>& adjacent);

}  // namespace ZELMOUNIT017
