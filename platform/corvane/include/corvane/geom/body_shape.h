// The geometry of the session's topology, as the values of this folder.
//
// Faces and the index of each body's faces are remembered until something in them changes, so an
// enquiry after a small edit costs little however large the body is. A dead or wrong tag, or
// missing geometry, fails as the store's own accessors do.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <vector>

#include "corvane/checking.h"
#include "corvane/geom/face_checks.h"
#include "corvane/geom/trimmed_face.h"
#include "corvane/types.h"

namespace corvane {

// The edge's curve between its vertices. The range rises with the curve, whatever the edge's sense.
Arc ArcOfEdge(SLB_tag edge);
// None unless the edge has two faces.
std::optional<EdgeSides> SidesOfEdge(SLB_tag edge);

// Its ids are tags, and its loops are in the face's order.
TrimmedFace ShapeOfFace(SLB_tag face);

// What any topology consists of: its faces, and its edges and vertices that bound none of them.
std::vector<SLB_tag> ElementsOf(SLB_tag topology);

// How far the geometry of an edge or a vertex may stray: no less than the linear tolerance, and for
// an edge no less than for its vertices.
double ToleranceOf(SLB_tag edgeOrVertex);

// Tight; empty for topology without geometry.
Box3 BoundsOfTopology(SLB_tag topology);
// The loosest that an edge or a vertex of the body may be for a change of a face at it to be made
// sound: a hundredth of the diagonal of the body's box. A file may hold a valid solid with an edge
// good only to about that, and most are good to a ten-thousandth of their size.
double LoosenessBound(SLB_tag body);
// The same share of the diagonal of `box`. It rises with the box, to the last bit: for a box
// inside the body's, such as one of its faces' own, it is never more than the body's bound.
double LoosenessBoundWithin(const Box3& box);
// The faces of the body whose boxes overlap `box`, by rising tag.
std::vector<SLB_tag> FacesNear(SLB_tag body, const Box3& box);

double VolumeOfBody(SLB_tag body);
// Measured from `apex`, as `VolumeOf` says.
double VolumeOfBody(SLB_tag body, const Vec3& apex);
Containment Classify(const Vec3& point, SLB_tag body);

std::optional<SLB_check_fault_s> CheckEdge(SLB_tag edge);
// The shapes of a body's faces at a time when it passed the body check, by face.
using PassedShapes = std::map<SLB_tag, TrimmedFace>;
// The geometric stages of the body check on these faces alone: their edges and vertices, their
// loops and, if wanted, their clashes with any face of their body. `passed` is as for
// CheckBodyAround.
std::vector<SLB_check_fault_s> CheckFaces(SLB_tags faces, const SLB_BODY_check_o_s& options = {},
                                          std::span<const PassedShapes> passed = {});
std::vector<SLB_check_fault_s> CheckBody(SLB_tag body, const SLB_BODY_check_o_s& options = {});

// The body check of a body that passed it and has changed since only at `faces`, the faces of
// the body that FacesChangedSince gives: its structure and its shells whole, and the geometric
// stages on those faces alone. Any other face, and each of its edges and vertices, is as the
// check found it, since a change to an edge or a vertex is a change to each of its faces; a clash
// with it is sought from the faces that changed. A wire body is checked whole.
// `passed` tells what the caller knows of earlier times when the body passed. A face that has the
// shape that it had at one of them is sound alone, and clashes with no face that has its shape of
// the same time: an edit that is undone is checked again for little. A face that kept its surface
// since one of them has only its trims that changed, or that follow others than they did, checked
// against the rest of the face; its loops are still checked whole for their nesting.
std::vector<SLB_check_fault_s> CheckBodyAround(SLB_tag body, SLB_tags faces,
                                               const SLB_BODY_check_o_s& options = {},
                                               std::span<const PassedShapes> passed = {});

}  // namespace corvane
