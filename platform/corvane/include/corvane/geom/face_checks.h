// The geometric checks of the body check, on as few faces as the caller likes, and what else can be
// told about faces together: how they meet at an edge, and what they enclose.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "corvane/geom/trimmed_face.h"

namespace corvane {

// ---- One face ----

// Edges that meet at a shallow angle stay within their tolerance of each other for a while: where
// two trims cross within this many times the larger of their tolerances of a vertex that they
// share, or of the end of one and the start of the next, they meet there and do not cross.
inline constexpr double kVertexReach = 1000;

struct FaceFault {
  enum Kind {
    kVertexOffFace,      // `first` is the vertex of a loop without trims.
    kEdgeOffFace,        // `first` is the edge.
    kOpenLoop,           // `first` does not end where `second` starts, in space or in the
                         // surface's parameters; both are edges.
    kLoopsCross,         // The edges `first` and `second` meet other than at a shared vertex.
    kLoopsInconsistent,  // The loop `first` is wrongly turned, or is not inside the face.
  };
  Kind kind = kLoopsInconsistent;
  int first = 0;
  int second = 0;
  Vec3 position;
};

// The faults of the first stage that has any: trims, then crossings, then the closing, turning
// and nesting of loops. With `changedEdges` (sorted ids), the face is taken to have been valid
// before those edges changed, and the first two stages look only at them.
std::vector<FaceFault> CheckFace(const TrimmedFace& face,
                                 std::optional<std::span<const int>> changedEdges = {});

// ---- Two faces ----

// A place where the faces cross or touch, other than at the edges and vertices that they share by
// id. Faces that rest on each other from outside, touching at a point or along a line with the
// material of each away from the other and crossing nowhere there, do not clash; faces that touch
// from inside, with their materials overlapping, do. Only the trims of each that come near the
// other are looked at.
std::optional<Vec3> FindClash(const TrimmedFace& a, const TrimmedFace& b);

// How near an edge or a vertex that both faces share a place where an edge of one meets the other
// is still taken for that edge or vertex. The body check allows a micrometre, as files draw corners
// where shallow edges run together, and as far along an edge of each face that leave a shared
// vertex together as the two run within their tolerances of each other, where they part further
// on. Open CASCADE, which cuts faces into cells, joins only what lies
// within the linear tolerance (and the trims' own tolerances), so faces that it is to take as
// meeting only where they share a boundary must keep apart beyond that: an edge of one that runs
// on from a shared vertex for half a micrometre inside the other, as where a face lands on the
// tangent of a round, is a clash to it. So are faces that rest on each other, which it must be told
// of to cut them where they touch.
enum class SharedReach { kBodyCheck, kLinearTolerance };

// The same, with the reach given, over both parts of the search.
std::optional<Vec3> FindClash(const TrimmedFace& a, const TrimmedFace& b, SharedReach reach);

// The two parts of that search, which in turn find what it finds. The quick part looks for an edge
// of either face through the other and, where both surfaces are analytic, for their intersection
// inside both; the slow part for an intersection with a free-form surface that closes up inside
// both faces, which can cost a thousand times as much. Over many pairs, a clash that the quick
// parts show can be found before any slow part is begun.
enum class ClashSearch { kQuick, kSlow };
std::optional<Vec3> FindClash(const TrimmedFace& a, const TrimmedFace& b, ClashSearch part);

// Where the edges of faces meet the surfaces of others, kept over a search of many pairs: an edge
// between two faces is set against a third face's surface from each of them, and the second time
// it is given what the first found. Each is kept with the edge's arc and tolerance and the face's
// surface, and is given again only while they are the same. It also keeps the pairs of free-form
// faces that the quick part proved farther apart than an edge of either could reach into the
// other: they have no meeting inside both either, so the slow part of such a pair, with the same
// surfaces, has nothing left to search. Where no bound on the work holds, it keeps too the nets of
// the parts of each free-form face that proofs of its pairs split, for the proofs of its other
// pairs.
class EdgeMeetings {
 public:
  EdgeMeetings();
  ~EdgeMeetings();
  EdgeMeetings(const EdgeMeetings&) = delete;
  EdgeMeetings& operator=(const EdgeMeetings&) = delete;

  // How often an edge and a surface have been intersected, and how often that was spared.
  int Intersected() const { return intersected_; }
  int Spared() const { return spared_; }
  // How many slow parts were passed over for a pair that the quick part proved apart.
  int SlowPartsSpared() const { return slowSpared_; }

 private:
  friend struct EdgeMeetingsAccess;
  struct Kept;
  struct Apart;
  struct Nets;
  std::map<std::pair<int, int>, Kept> kept_;    // By edge and face.
  std::map<std::pair<int, int>, Apart> apart_;  // By the two faces, as the quick part had them.
  std::map<int, Nets> nets_;                    // By face.
  int slowSpared_ = 0;
  int intersected_ = 0;
  int spared_ = 0;
};

// As above, with what `meetings` kept of the pairs before.
std::optional<Vec3> FindClash(const TrimmedFace& a, const TrimmedFace& b, ClashSearch part,
                              EdgeMeetings& meetings);

// The pairs of faces whose boxes meet that have been searched for a clash on this thread so far,
// each counted once, at the quick part, whichever parts it went through. A search between faces on
// analytic surfaces may count few points of work or none, so this is what tells how many pairs a
// check or a cut into cells looked at again. It never goes back.
std::uint64_t FacePairsSearchedForClashes();

// Whether they are the same set of points.
bool AreCoincident(const TrimmedFace& a, const TrimmedFace& b, double tolerance);

enum class Convexity {
  kConvex,
  kConcave,
  kSmoothConvex,
  kSmoothConcave,
  kSmoothFlat,
  kSmoothInflection,  // One face curves each way.
  kKnife,
  kVariable,
};

// An edge with the surfaces of its faces. Left and right are seen from outside, along the curve.
struct EdgeSides {
  Arc arc;
  Surface left;
  bool leftSense = true;
  Surface right;
  bool rightSense = true;
};

// Whether the faces' normals are within `maxAngle` of each other all along the edge.
bool IsSmooth(const EdgeSides& edge, double maxAngle = kAngularTolerance);
// A sharp edge may run out smoothly and still be convex or concave.
Convexity ConvexityOf(const EdgeSides& edge, double maxSmoothAngle = kAngularTolerance);

// ---- Closed shells ----

// The volume behind the faces: negative for a cavity, or a shell that is inside out. Where faces
// end short of the trims they share, within the trims' tolerance, the strips between close it.
// It is the sum of the cones from the middle of the faces' box.
Moments VolumeOf(std::span<const TrimmedFace> faces);
// The same sum of cones from `apex`. Over a closed shell it is the same wherever the apex is; a
// shell that its trims leave open by a little, as the gaps of a file at its vertices may, moves
// with the apex by that open area times the distance, so keep it near the faces.
Moments VolumeOf(std::span<const TrimmedFace> faces, const Vec3& apex);
// That volume and the faces' whole area, each to the last bit as they are alone.
std::array<Moments, 2> VolumeAndAreaOf(std::span<const TrimmedFace> faces);

enum class Containment { kOutside, kInside, kOn };

// Where a point is against closed shells. `tree` holds the faces' boxes, in the same order.
Containment Classify(const Vec3& point, std::span<const TrimmedFace> faces, const BoxTree& tree);
BoxTree TreeOf(std::span<const TrimmedFace> faces);

}  // namespace corvane
