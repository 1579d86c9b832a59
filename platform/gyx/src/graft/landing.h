#pragma once

// Where the open end of some faces meets other faces, once it is extended or cut back.
//
// The line is traced. It starts where one of the edges that run out to the rim pierces a host, and
// follows the intersection of one rim face with one host until it comes to an edge of either. So it
// costs in proportion to its own length, and its curves are as exact as the surfaces.

#include <functional>
#include <optional>

#include "call.h"
#include "corvane/geom/shapes.h"

namespace gyx {

// One closed run of laminar fins, in order.
using Rim = Tags;

std::vector<Rim> RimsOf(SLB_tags faces);

// Whether an edge between two faces ends where this fin of the rim starts.
bool StartsAtCorner(const Rim& rim, std::size_t fin);

// Tells the faces that a rim may land on. They are in the same body.
using HostTest = std::function<bool(Tag face)>;

// The host in whose surface the whole rim lies already, and at least partly within it.
std::optional<Tag> SeatOf(const Rim& rim, const HostTest& isHost);

// A piece of the line, between one face of the rim and one host. It runs the way the rim does.
struct Stretch {
  Tag face = SLB_null_tag;
  Tag host = SLB_null_tag;
  Arc arc;
  bool sense = true;
  Tag oldEdge = SLB_null_tag;  // The edge of the rim that it is most like.

  // What lies at its start. With neither, it is a ring.
  std::optional<std::size_t> corner;  // The fin of the rim that starts there.
  Tag crossing = SLB_null_tag;        // An edge or a vertex between the last host and this one.

  Vec3 Start() const { return arc.At(sense ? 0 : 1); }
};

using Landing = std::vector<Stretch>;

struct LandingOptions {
  bool convex = false;  // Of the edges to be: true for a pocket, false for a boss.
  // Without this the line stays on the surface of the first host, even beyond that face.
  bool crossEdges = true;
};

// Fails with GYX_ERROR_no_overlap_c when the rim meets no host, and with
// GYX_ERROR_geometry_failed_c when the line does not close.
Landing TraceLanding(const Rim& rim, const HostTest& isHost, const LandingOptions& options);

}  // namespace gyx
