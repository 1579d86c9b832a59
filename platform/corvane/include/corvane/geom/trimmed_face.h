// A face as pure geometry: a surface, a sense and loops of bounded curves. It knows nothing of the
// session, so it serves for the faces of a body ("corvane/geom/body_shape.h") and for drafts alike.
//
// There are no seams and no parameter-space curves. A whole cylinder has two loops, a whole sphere
// none. The face lies to the left of each trim, seen against the face's normal.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "corvane/geom/box_tree.h"
#include "corvane/geom/shapes.h"

namespace corvane {

// The use of an edge by a loop. Ids are the caller's own (tags, for a body's faces), 0 for none.
// They name what a point lies on, and tell what two faces share.
struct Trim {
  Arc arc;
  bool forward = true;  // The loop runs the way the curve does.
  int edge = 0;
  int startVertex = 0;  // In the direction of the loop.
  int endVertex = 0;
  double tolerance = kLinearTolerance;  // How far it may be from the surface and the next trim.

  Vec3 Start() const { return arc.curve.Position(forward ? arc.range.low : arc.range.high); }
  Vec3 End() const { return arc.curve.Position(forward ? arc.range.high : arc.range.low); }
};

struct TrimLoop {
  std::vector<Trim> trims;  // In order. None for a loop that is a single vertex.
  int id = 0;
  int vertex = 0;  // Of a loop without trims, like `point`.
  Vec3 point;
};

enum class LoopKind { kVertex, kOuter, kInner, kWinding };

struct TrimIndex {
  int loop = 0;
  int trim = 0;
};

// Where a point is, as seen from a face.
struct FaceLocation {
  enum Kind { kOutside, kInside, kOnEdge, kOnVertex };
  Kind kind = kOutside;
  int id = 0;  // Of the edge or vertex.

  explicit operator bool() const { return kind != kOutside; }
};

// The point of a face that is nearest to a given point.
struct FaceFoot {
  Vec3 position;
  double distance = kInfinity;
  FaceLocation location;
};

// An amount of length, area or volume, and its integral of the position.
struct Moments {
  double amount = 0;
  Vec3 first;

  Vec3 Centre() const { return amount != 0 ? first / amount : Vec3{}; }
  Moments& operator+=(const Moments& other) {
    amount += other.amount;
    first += other.first;
    return *this;
  }
  friend Moments operator*(double s, const Moments& m) { return {s * m.amount, s * m.first}; }
};

Moments LengthOf(const Arc& arc);

// Immutable and cheap to copy. Making one costs nothing; its indexes are built on first need and
// shared by the copies, after which a point enquiry takes time logarithmic in the number of trims.
class TrimmedFace {
 public:
  // `sense`: the face's normal is the surface's.
  TrimmedFace(Surface surface, bool sense, std::vector<TrimLoop> loops, int id = 0);
  // The part of a surface within a parameter box.
  static TrimmedFace Patch(const Surface& surface, const UVBox& box);

  const Surface& GetSurface() const;
  bool Sense() const;
  int Id() const;
  const std::vector<TrimLoop>& Loops() const;
  const Trim& TrimAt(const TrimIndex& index) const { return Loops()[index.loop].trims[index.trim]; }
  // The face's unit normal at the foot of `point`.
  Vec3 Normal(const Vec3& point) const;

  // ---- Points ----

  // Outside also when the point is off the surface. A trim's own tolerance holds where it is
  // larger.
  FaceLocation Locate(const Vec3& point, double tolerance = kLinearTolerance) const;
  FaceFoot Nearest(const Vec3& point) const;
  // Infinitely far for a face without loops.
  FaceFoot NearestOnBoundary(const Vec3& point) const;
  // A point well inside; none for a face without area.
  std::optional<SurfaceFoot> InteriorPoint() const;
  // Whether the point of the surface at `uv` is in the face. It is told from the parameters, so a
  // surface that comes round close to itself cannot put the point on another sheet. A point on the
  // boundary may be taken either way.
  bool Covers(const UV& uv) const;

  // ---- Parameters ----

  LoopKind KindOfLoop(int loop) const;
  // How often the loop runs round the surface in u and in v.
  std::array<int, 2> Winding(int loop) const;
  // The trim of the loop after which the loop goes on elsewhere in the surface's parameters than
  // where that trim ended: it closes in space only, as a loop round a surface that closes without
  // a period does. -1 for a loop that closes on the surface.
  int GapInLoop(int loop) const;
  // Whether the loops, taken together, are turned so that they bound a finite piece of the surface.
  bool IsBounded() const;
  // Tight. A periodic range starts in the surface's own range and may end beyond it.
  UVBox ParameterBox() const;
  // Whether the face closes round the surface in u and in v.
  std::array<bool, 2> Periodicity() const;
  // The edge, and a point of it, where following the loops in parameter space strayed from the
  // trims, so that the above and the measures are not to be trusted; none when they were followed.
  std::optional<std::pair<int, Vec3>> StrayTrim() const;

  // ---- Extent ----

  // Tight.
  const Box3& Bounds() const;
  Interval Extent(const Vec3& direction) const;
  // The point farthest along the first direction; the others break ties.
  Vec3 Extreme(const std::array<Vec3, 3>& directions) const;

  // The trims whose boxes, widened by their tolerances, overlap `box`, in the order of the loops.
  std::vector<TrimIndex> TrimsNear(const Box3& box) const;
  // The tree behind that. Its items number the trims in the order of the loops.
  const BoxTree& TrimTree() const;
  const TrimIndex& IndexOfItem(int item) const;
  // Whether no trim, widened by its tolerance, comes into the box. The trims are looked at piece
  // by piece, so a box beside a long curved trim is told clear of it, as the trim's own box is not.
  bool IsClearOfTrims(const Box3& box) const;

  // ---- Measures ----

  Moments Area() const;
  // The face's share of the volume behind it: the signed cone from `apex`. Over a closed shell the
  // shares add up to the volume, wherever the apex is; keep it near for accuracy.
  Moments Volume(const Vec3& apex) const;
  // Both of those, each to the last bit, for little more than the volume alone: where the face is
  // free-form the two are sampled together.
  std::array<Moments, 2> VolumeAndArea(const Vec3& apex) const;
  // A trim looser than the linear tolerance may run off the surface by as much, and the face ends
  // at its feet. Faces that share such an edge then end apart, and the cones over them leave out,
  // or count twice, a sliver that grows with the distance to the apex: on a part read from a file
  // whose edges miss its faces by some microns, by parts in 1e5 of the volume from one corner to
  // the other. This is the signed cone from `apex` over the strips ruled from the feet out to the
  // trims, to be added to the share: over a closed shell the shares and the strips together add up
  // to the same volume wherever the apex is.
  Moments Strips(const Vec3& apex) const;

  // Made of exactly the same numbers and ids, as a face that changed and was changed back is. See
  // `AreCoincident` for the same set of points.
  friend bool AreSame(const TrimmedFace& a, const TrimmedFace& b);

 private:
  struct Data;
  std::shared_ptr<const Data> data_;
};

bool AreSame(const Trim& a, const Trim& b);
bool AreSame(const TrimLoop& a, const TrimLoop& b);

}  // namespace corvane
