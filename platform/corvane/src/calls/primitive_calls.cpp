// Exact solids, built face by face.

#include <cmath>

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/primitive.h"

using namespace corvane;

namespace {

// Also refuses NaN, infinity, zero and negative values.
void RequireLength(double length) { Require(std::isfinite(length) && length > kLinearTolerance); }

// The shared course of the solid calls: make an empty body, let build add the faces, then derive
// the shells, which can be done only when the faces are there. The default argument is evaluated
// where MakeSolid is called, so Edit receives the name of the public function and not of this
// helper.
template <typename Build>
SLB_error MakeSolid(const SLB_basis_s& basis, SLB_tag* body, Build&& build,
                    const char* call = __builtin_FUNCTION()) {
  return Edit(
      [&](Editor& editor) {
        const Frame frame = ReadFrame(basis);
        const Tag solid = editor.MakeBody(SLB_BODY_type_solid_c);
        build(editor, solid, frame);
        editor.RebuildShells(solid);
        Answer(body, solid);
      },
      call);
}

Frame Raised(Frame frame, double level) {
  frame.origin += level * frame.axis;
  return frame;
}

// A flat face whose plane has the face's own normal.
Tag MakeFlat(Editor& editor, Tag body, Frame frame, bool looksUp) {
  if (!looksUp) frame.axis = Vec3{} - frame.axis;
  return editor.MakeFace(body, Plane{frame}, true);
}

// A closed circle with no vertex, hence the two null tags.
Tag MakeRing(Editor& editor, Tag body, const Frame& frame, double radius) {
  return editor.MakeEdge(body, Circle{frame, radius}, true, SLB_null_tag, SLB_null_tag);
}

// The edges in their own direction, or the other way round.
LoopPlan Circuit(const Tags& edges, bool forwards) {
  LoopPlan plan;
  for (Tag edge : edges) plan.uses.push_back({edge, forwards});
  // Turning each edge round is not enough: the order must turn too, so that each edge still ends
  // where the next begins. Edges a, b, c become c, b, a, each run backwards.
  if (!forwards) std::ranges::reverse(plan.uses);
  return plan;
}

// --- Extrusions ---

// One side of an outline, in the coordinates of the frame.
struct OutlineSide {
  Vec3 start;
  Vec3 end;
  // The angle turned from start to end, in radians. Zero is a straight side; a positive arc runs
  // anticlockwise and bulges to the right of its chord, which is outwards on an anticlockwise
  // outline.
  double angle = 0;

  // Valid only for an arc, since a zero angle would divide by zero; the same holds for Centre.
  double Radius() const { return Distance(start, end) / (2 * std::abs(std::sin(angle / 2))); }
  Vec3 Centre() const {
    // The centre lies on the chord's perpendicular through its middle, to the left for a positive
    // angle below a half turn. From (0, 0) to (2, 0) with a quarter turn, tan is 1, so the centre
    // is (1, 1) and the radius is the square root of 2.
    return (start + end) / 2 + Cross(kZAxis, end - start) / (2 * std::tan(angle / 2));
  }
  // Its share of the area to its left.
  double Area() const {
    // The triangle with the origin is joined by the segment between chord and arc, which is
    // negative for a clockwise arc. A half turn over a chord of 2 has radius 1 and adds pi / 2. A
    // single share depends on the origin; only the sum round the closed outline is the true area.
    const double bulge = angle == 0 ? 0 : Square(Radius()) * (angle - std::sin(angle));
    return (Cross(start, end).z + bulge) / 2;
  }
};

// Anticlockwise, whichever way the corners were given.
std::vector<OutlineSide> ReadSides(std::span<const SLB_outline_corner_s> corners) {
  std::vector<OutlineSide> sides;
  double area = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    // The last corner joins up with the first, and a corner's arc angle belongs to the side that
    // leaves it.
    const SLB_outline_corner_s& next = corners[(i + 1) % corners.size()];
    const OutlineSide side{ReadVector({corners[i].x, corners[i].y}), ReadVector({next.x, next.y}),
                           corners[i].arc_angle};
    RequireLength(Distance(side.start, side.end));
    Require(std::abs(side.angle) < kTwoPi);
    area += side.Area();
    sides.push_back(side);
  }
  // With almost no area the outline has no clear direction, and so no inside.
  Require(std::abs(area) > Square(kLinearTolerance));
  if (area > 0) return sides;
  std::ranges::reverse(sides);
  // Swapping the ends and negating the angle keeps each arc where it was. The corners (0, 0), (0,
  // 1), (1, 1), (1, 0) give an area of -1, and after the turn the first side runs from (0, 0) to
  // (1, 0).
  for (OutlineSide& side : sides) side = {side.end, side.start, -side.angle};
  return sides;
}

// The edges round the foot and the head of a wall, anticlockwise about the axis.
struct Rims {
  // Entry i in either list belongs to side i of the outline; a round wall has one ring in each.
  Tags low;
  Tags high;
};

class WallBuilder {
 public:
  WallBuilder(Editor& editor, Tag body, const Frame& frame)
      : editor_(editor), body_(body), frame_(frame) {}

  // The faces between two levels. They look away from the inside of the outline, or else into it.
  Rims Build(const SLB_outline_s& outline, double low, double high, bool looksOut) {
    RequireLength(high - low);
    if (outline.corners.empty()) return BuildRound(outline, low, high, looksOut);

    const std::vector<OutlineSide> sides = ReadSides(outline.corners);
    const Tags lowVertices = MakeVertices(sides, low);
    const Tags highVertices = MakeVertices(sides, high);
    const Rims rims{MakeRim(sides, lowVertices, low), MakeRim(sides, highVertices, high)};
    // The post at place i rises from the start of side i. All are made before the first face,
    // because each wall also needs the post of the next side.
    Tags posts;
    for (std::size_t i = 0; i < sides.size(); ++i) {
      posts.push_back(editor_.MakeEdge(body_, Line{At(sides[i].start, low), frame_.axis}, true,
                                       lowVertices[i], highVertices[i]));
    }
    for (std::size_t i = 0; i < sides.size(); ++i) {
      // Seen from outside, the loop goes along the low rim, up the next post, back along the high
      // rim and down its own post. With four sides, the last wall uses posts 0 and 3. A wall that
      // looks inwards has all of this turned round.
      LoopPlan plan{{{rims.low[i], looksOut},
                     {posts[(i + 1) % sides.size()], looksOut},
                     {rims.high[i], !looksOut},
                     {posts[i], !looksOut}}};
      if (!looksOut) std::ranges::reverse(plan.uses);
      editor_.MakeLoop(MakeWallFace(sides[i], low, looksOut), plan);
    }
    return rims;
  }

 private:
  Vec3 At(const Vec3& point, double level) const {
    return frame_.ToWorld({point.x, point.y, level});
  }
  Frame FrameAt(const Vec3& point, double level) const {
    return {At(point, level), frame_.axis, frame_.reference};
  }
  Vec3 Along(const OutlineSide& side) const {
    const Vec3 local = Unit(side.end - side.start);
    return local.x * frame_.reference + local.y * frame_.Y();
  }

  Rims BuildRound(const SLB_outline_s& outline, double low, double high, bool looksOut) {
    RequireLength(outline.radius);
    const Vec3 centre = ReadVector({outline.centre_x, outline.centre_y});
    const Rims rims{{MakeRing(editor_, body_, FrameAt(centre, low), outline.radius)},
                    {MakeRing(editor_, body_, FrameAt(centre, high), outline.radius)}};
    const Tag face =
        editor_.MakeFace(body_, Cylinder{FrameAt(centre, low), outline.radius}, looksOut);
    // The two rings bound the cylinder as separate loops run in opposite ways, so no edge has to
    // join them.
    editor_.MakeLoop(face, Circuit(rims.low, looksOut));
    editor_.MakeLoop(face, Circuit(rims.high, !looksOut));
    return rims;
  }

  Tags MakeVertices(const std::vector<OutlineSide>& sides, double level) {
    Tags vertices;
    for (const OutlineSide& side : sides) {
      vertices.push_back(editor_.MakeVertex(body_, At(side.start, level)));
    }
    return vertices;
  }

  Tags MakeRim(const std::vector<OutlineSide>& sides, const Tags& vertices, double level) {
    Tags edges;
    for (std::size_t i = 0; i < sides.size(); ++i) {
      const OutlineSide& side = sides[i];
      const Curve curve = side.angle == 0
                              ? Curve(Line{At(side.start, level), Along(side)})
                              : Curve(Circle{FrameAt(side.Centre(), level), side.Radius()});
      // The circle runs anticlockwise about the axis, so a clockwise side is an edge against its
      // curve.
      edges.push_back(editor_.MakeEdge(body_, curve, side.angle >= 0, vertices[i],
                                       vertices[(i + 1) % sides.size()]));
    }
    return edges;
  }

  Tag MakeWallFace(const OutlineSide& side, double level, bool looksOut) {
    if (side.angle != 0) {
      return editor_.MakeFace(body_, Cylinder{FrameAt(side.Centre(), level), side.Radius()},
                              (side.angle > 0) == looksOut);
    }
    const Vec3 along = Along(side);
    // The outline is anticlockwise, so its outside is to the right of each side: along x with the
    // axis z, the product is negative y.
    const Vec3 normal = looksOut ? Cross(along, frame_.axis) : Cross(frame_.axis, along);
    return editor_.MakeFace(body_, Plane{{At(side.start, level), normal, along}}, true);
  }

  Editor& editor_;
  Tag body_;
  Frame frame_;
};

void Extrude(Editor& editor, Tag body, const Frame& frame, const SLB_outline_s& outer,
             std::span<const SLB_inner_outline_s> inners, double height) {
  WallBuilder walls(editor, body, frame);
  const Rims outside = walls.Build(outer, 0, height, true);
  const Tag bottom = MakeFlat(editor, body, frame, false);
  const Tag top = MakeFlat(editor, body, Raised(frame, height), true);
  // The bottom looks down, so its loop runs against the anticlockwise rim. The wall uses the same
  // edges forwards, which gives every edge one use each way.
  editor.MakeLoop(bottom, Circuit(outside.low, false));
  editor.MakeLoop(top, Circuit(outside.high, true));

  for (const auto& [outline, level] : inners) {
    if (level != 0) RequireLength(level);
    // The level says where an inner outline ends. With a height of 10, level 15 is a boss with
    // walls from 10 to 15, level 4 a pocket with its floor at 4, and level 0 a hole right through.
    // A level equal to the height leaves no wall and is refused by Build.
    const bool isBoss = level > height;
    const Rims rims =
        walls.Build(outline, std::min(level, height), std::max(level, height), isBoss);
    editor.MakeLoop(top, Circuit(isBoss ? rims.low : rims.high, false));
    // A hole right through makes no floor but opens the bottom face instead. Running forwards
    // suits both cases: it is the outer loop of a face that looks up, and a hole in one that looks
    // down.
    const Tag end = level == 0 ? bottom : MakeFlat(editor, body, Raised(frame, level), true);
    editor.MakeLoop(end, Circuit(isBoss ? rims.high : rims.low, true));
  }
}

// Closes one end of a cone with a flat face, or with its apex.
void CloseCone(Editor& editor, Tag side, const Frame& frame, double radius, bool isTop) {
  const Tag body = BodyOf(side);
  // A radius of exactly zero is an apex, a loop with a vertex and no edges. Any other radius must
  // pass as a length.
  if (radius == 0) {
    editor.MakeLoop(side, {.vertex = editor.MakeVertex(body, frame.origin)});
    return;
  }
  RequireLength(radius);
  const Tags rim{MakeRing(editor, body, frame, radius)};
  // The side and the flat face share one ring and use it in opposite ways.
  editor.MakeLoop(side, Circuit(rim, !isTop));
  editor.MakeLoop(MakeFlat(editor, body, frame, isTop), Circuit(rim, isTop));
}

}  // namespace

SLB_error SLB_BODY_create_solid_extrusion(const SLB_outline_s& outer,
                                          std::span<const SLB_inner_outline_s> inners,
                                          double height, const SLB_basis_s& basis, SLB_tag* body) {
  return MakeSolid(basis, body, [&](Editor& editor, Tag solid, const Frame& frame) {
    Extrude(editor, solid, frame, outer, inners, height);
  });
}

SLB_error SLB_BODY_create_solid_block(double x, double y, double z, const SLB_basis_s& basis,
                                      SLB_tag* body) {
  return MakeSolid(basis, body, [&](Editor& editor, Tag solid, const Frame& frame) {
    // Checked here because ReadSides sees only distances between corners, which a negative x or y
    // would pass. Build checks z as the height of the walls.
    RequireLength(x);
    RequireLength(y);
    const SLB_outline_corner_s corners[] = {{0, 0}, {x, 0}, {x, y}, {0, y}};
    Extrude(editor, solid, frame, {.corners = corners}, {}, z);
  });
}

SLB_error SLB_BODY_create_solid_cyl(double radius, double height, const SLB_basis_s& basis,
                                    SLB_tag* body) {
  return MakeSolid(basis, body, [&](Editor& editor, Tag solid, const Frame& frame) {
    // An outline without corners is taken as a circle, here about the frame's origin.
    Extrude(editor, solid, frame, {.radius = radius}, {}, height);
  });
}

SLB_error SLB_BODY_create_solid_cone(double base_radius, double top_radius, double height,
                                     const SLB_basis_s& basis, SLB_tag* body) {
  return MakeSolid(basis, body, [&](Editor& editor, Tag solid, const Frame& frame) {
    const double growth = top_radius - base_radius;
    RequireLength(height);
    // Equal radii would give a cone with no angle, so they are refused.
    RequireLength(std::abs(growth));
    // A cone widens along its axis.
    Cone cone{frame, base_radius, std::atan2(std::abs(growth), height)};
    // A cone that narrows upwards is turned over, with its base radius still at the frame's
    // origin. Base 3, top 1 and height 2 give a growth of -2, a half angle of 45 degrees and an
    // axis that points down.
    if (growth < 0) cone.frame.axis = Vec3{} - frame.axis;
    const Tag side = editor.MakeFace(solid, cone, true);
    CloseCone(editor, side, frame, base_radius, false);
    CloseCone(editor, side, Raised(frame, height), top_radius, true);
  });
}

SLB_error SLB_BODY_create_solid_sphere(double radius, const SLB_basis_s& basis, SLB_tag* body) {
  return MakeSolid(basis, body, [&](Editor& editor, Tag solid, const Frame& frame) {
    RequireLength(radius);
    // The sphere closes on itself, so its single face needs no loop.
    editor.MakeFace(solid, Sphere{frame, radius}, true);
  });
}

SLB_error SLB_BODY_create_solid_torus(double major_radius, double minor_radius,
                                      const SLB_basis_s& basis, SLB_tag* body) {
  return MakeSolid(basis, body, [&](Editor& editor, Tag solid, const Frame& frame) {
    RequireLength(minor_radius);
    // The tube must stay clear of the axis, or the surface would meet itself there.
    RequireLength(major_radius - minor_radius);
    editor.MakeFace(solid, Torus{frame, major_radius, minor_radius}, true);
  });
}
