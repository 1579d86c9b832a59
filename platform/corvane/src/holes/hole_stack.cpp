// From a wall, the walk crosses rim after rim in both directions for as long as the faces beyond
// are coaxial and do not look away from the axis. It ends at a bottom, or where the hole opens.

#include "holes/hole_stack.h"

#include <algorithm>

#include "corvane/geom/body_shape.h"
#include "geom/numerics.h"
#include "geom/shape_traits.h"
#include "store/unique_tags.h"

namespace corvane {
namespace {

// Enough that no chord of an edge spans half a turn about the axis.
constexpr int kChordsPerEdge = 12;

// How far a unit normal may lean away from the axis and still count as not doing so.
constexpr double kLeanSlack = 1e-6;

Vec3 ArmOf(const Vec3& point, const Line& axis) {
  return Reject(point - axis.origin, axis.direction);
}

// The fins of the faces that no other of them shares, in chains that hang together.
std::vector<Tags> BorderChains(const Tags& faces) {
  UniqueTags members;
  members.Add(faces);
  const auto isBorder = [&](Tag fin) {
    const Tag mate = MateOf(fin);
    return members.Contains(FaceOfFin(fin)) && !(mate && members.Contains(FaceOfFin(mate)));
  };
  std::vector<Tags> chains;
  UniqueTags placed;
  for (Tag face : faces) {
    for (Tag fin : FinsOf(face)) {
      Tags chain;
      while (isBorder(fin) && placed.Add(fin)) {
        chain.push_back(fin);
        fin = NextFin(fin);
        while (!isBorder(fin)) fin = NextFin(MateOf(fin));
      }
      if (!chain.empty()) chains.push_back(std::move(chain));
    }
  }
  return chains;
}

// None for a chain that does not go round the axis: the mouth of a cross hole, say.
std::optional<Rim> RimOf(const Tags& fins, const Line& axis) {
  Rim rim;
  double turn = 0;
  for (Tag fin : fins) {
    const Tag edge = GetFin(fin).edge;
    const Arc arc = ArcOfEdge(edge);
    const double sign = SignOf(GetFin(fin).positive == GetEdge(edge).sense);
    for (double i = 0; i < kChordsPerEdge; ++i) {
      const Vec3 from = arc.At(i / kChordsPerEdge), to = arc.At((i + 1) / kChordsPerEdge);
      const Vec3 a = ArmOf(from, axis), b = ArmOf(to, axis);
      const double step = sign * std::atan2(Determinant(axis.direction, a, b), Dot(a, b));
      turn += step;
      rim.height += step * Dot((from + to) / 2 - axis.origin, axis.direction);
      rim.radius += step * (Length(a) + Length(b)) / 2;
    }
    rim.edges.push_back(edge);
    rim.beyond.push_back(MateOf(fin) ? FaceOfFin(MateOf(fin)) : SLB_null_tag);
  }
  if (std::abs(turn) < kPi) return std::nullopt;
  rim.height /= turn;
  rim.radius /= turn;
  return rim;
}

// By rising height.
std::vector<Rim> RimsOf(const Tags& faces, const Line& axis) {
  std::vector<Rim> rims;
  for (const Tags& chain : BorderChains(faces)) {
    if (std::optional<Rim> rim = RimOf(chain, axis)) rims.push_back(std::move(*rim));
  }
  std::ranges::stable_sort(rims, {}, &Rim::height);
  return rims;
}

bool LooksAtAxis(const Tags& faces, const std::vector<Rim>& rims, const Line& axis) {
  const TrimmedFace shape = ShapeOfFace(faces.front());
  const auto lean = [&](const Vec3& point) {
    return Dot(shape.Normal(point), Unit(ArmOf(point, axis)));
  };
  const std::optional<SurfaceFoot> sample = shape.InteriorPoint();
  if (!sample || lean(sample->position) > kLeanSlack) return false;
  // Only a torus can turn from looking at the axis to looking away.
  return !shape.GetSurface().As<Torus>() || std::ranges::all_of(rims, [&](const Rim& rim) {
    return lean(ArcOfEdge(rim.edges.front()).At(0.5)) <= kLeanSlack;
  });
}

bool AreAlike(Tag face, Tag other, double tolerance) {
  const Surface &a = SurfaceOf(face), &b = SurfaceOf(other);
  return a.Kind() == b.Kind() && AreCoincident(a, b, tolerance) &&
         HaveSameSense(a, b) == (GetFace(face).sense == GetFace(other).sense);
}

}  // namespace

Tags HoleStack::Faces() const {
  Tags faces;
  for (const Band& band : bands) faces.insert(faces.end(), band.faces.begin(), band.faces.end());
  return faces;
}

bool IsHoleWall(Tag face) {
  const Surface& surface = SurfaceOf(face);
  return (surface.As<Cylinder>() || surface.As<Cone>()) && !GetFace(face).sense;
}

HoleWalker::HoleWalker(double tolerance, double angularTolerance, SLB_tags allowed)
    : tolerance_(tolerance),
      angularTolerance_(angularTolerance),
      allowed_(allowed.begin(), allowed.end()) {
  std::ranges::sort(allowed_);
}

std::optional<HoleStack> HoleWalker::Walk(Tag wall) {
  const Frame& frame = *FrameOf(SurfaceOf(wall));
  axis_ = {frame.origin, frame.axis};
  const Tags faces = FacesLike(wall);
  const std::vector<Rim> rims = RimsOf(faces, axis_);
  // A cone widens along its axis, so one with its apex has only the upper rim.
  if (rims.empty() || rims.size() > 2) return std::nullopt;
  std::optional<Leg> up = Follow(rims.back(), 1);
  std::optional<Leg> down = rims.size() == 2 ? Follow(rims.front(), -1) : Leg();
  if (!up || !down || (!up->opening && !down->opening)) return std::nullopt;

  // The entrance is on the upper side if it can be.
  const bool entersAbove = up->opening != SLB_null_tag;
  Leg& before = entersAbove ? *up : *down;
  Leg& after = entersAbove ? *down : *up;
  Band first{faces, entersAbove ? rims.back() : rims.front()};
  if (rims.size() == 2) first.far = entersAbove ? rims.front() : rims.back();

  HoleStack hole{{axis_.origin, SignOf(!entersAbove) * axis_.direction},
                 {before.bands.rbegin(), before.bands.rend()},
                 before.opening,
                 after.opening};
  for (Band& band : hole.bands) std::swap(band.near, *band.far);
  hole.bands.push_back(std::move(first));
  hole.bands.insert(hole.bands.end(), after.bands.begin(), after.bands.end());
  for (Band& band : hole.bands) {
    band.near.height *= SignOf(!entersAbove);
    if (band.far) band.far->height *= SignOf(!entersAbove);
  }
  return hole;
}

std::optional<HoleWalker::Leg> HoleWalker::Follow(const Rim& start, double direction) {
  Leg leg;
  UniqueTags passed;
  const auto lastRim = [&]() -> const Rim& {
    return leg.bands.empty() ? start : *leg.bands.back().far;
  };
  while (std::optional<Band> band = BandBeyond(lastRim(), direction)) {
    if (!passed.Add(std::ranges::min(band->faces))) return std::nullopt;
    leg.bands.push_back(std::move(*band));
    if (!leg.bands.back().far) return leg;
  }
  const bool endsInWall = leg.bands.empty() || !leg.bands.back().IsFlat();
  if (endsInWall) leg.opening = OpeningBeyond(lastRim());

  // A flat that leads to no hole's end is itself what the hole opens in.
  while (!leg.opening && !leg.bands.empty()) {
    const bool opens = leg.bands.back().IsFlat() && leg.bands.back().Widens();
    leg.bands.pop_back();
    if (opens) leg.opening = lastRim().beyond.front();
  }
  return leg.opening ? std::optional(leg) : std::nullopt;
}

std::optional<Band> HoleWalker::BandBeyond(const Rim& rim, double direction) {
  const Tag face = rim.beyond.front();
  if (face == SLB_null_tag) return std::nullopt;
  if (!allowed_.empty() && !std::ranges::binary_search(allowed_, face)) return std::nullopt;

  // A hole in a curved face has a blend round its mouth that is neither coaxial nor round.
  const Surface& surface = SurfaceOf(face);
  const bool isMouthBlend = surface.As<PipeSurface>() && GetFace(face).sense;
  if (!isMouthBlend && !(IsCoaxial(surface) && IsRound(rim))) return std::nullopt;
  // A flat with other holes in it may be a bottom, but is no step.
  const Plane* plane = surface.As<Plane>();
  const bool isPierced = plane && HasSeveralHoles(face);
  if (isPierced &&
      (direction * Dot(plane->frame.axis, axis_.direction) > 0) == GetFace(face).sense) {
    return std::nullopt;
  }

  Band band{FacesLike(face)};
  std::vector<Rim> rims = RimsOf(band.faces, axis_);
  const auto near = std::ranges::find_if(
      rims, [&](const Rim& other) { return std::ranges::is_permutation(other.edges, rim.edges); });
  if (near == rims.end() || rims.size() > (isPierced ? 1 : 2)) return std::nullopt;
  if (!plane && !LooksAtAxis(band.faces, rims, axis_)) return std::nullopt;
  band.near = *near;
  rims.erase(near);
  if (!rims.empty()) band.far = rims.front();
  return band;
}

// Null unless the faces beyond the rim are of one surface, and leave the way along the axis free.
Tag HoleWalker::OpeningBeyond(const Rim& rim) const {
  const Tag face = rim.beyond.front();
  const auto isAlike = [&](Tag other) {
    return other != SLB_null_tag && (other == face || AreAlike(face, other, tolerance_));
  };
  if (!std::ranges::all_of(rim.beyond, isAlike)) return SLB_null_tag;

  const Tag edge = rim.edges.front();
  const Tags fins = FinsOf(edge);
  const Tag fin = FaceOfFin(fins.front()) == face ? fins.front() : fins.back();
  const Arc arc = ArcOfEdge(edge);
  const Vec3 point = arc.At(0.5);
  const Vec3 along =
      SignOf(GetFin(fin).positive == GetEdge(edge).sense) * arc.curve.Tangent(arc.range.Middle());
  const Vec3 intoFace = Cross(ShapeOfFace(face).Normal(point), along);
  return Dot(intoFace, Unit(ArmOf(point, axis_))) >= -kLeanSlack ? face : SLB_null_tag;
}

// The face, and all of its surface that can be reached from it.
Tags HoleWalker::FacesLike(Tag face) const {
  UniqueTags faces;
  faces.Add(face);
  for (std::size_t i = 0; i < faces.List().size(); ++i) {
    for (Tag next : NeighboursOf(faces.List()[i])) {
      if (!faces.Contains(next) && AreAlike(face, next, tolerance_)) faces.Add(next);
    }
  }
  Tags sorted = faces.Take();
  SortByIdentifier(sorted);
  return sorted;
}

bool HoleWalker::IsCoaxial(const Surface& surface) const {
  const Frame* frame = FrameOf(surface);
  if (!frame) return false;
  return (surface.As<Sphere>() || AreParallel(frame->axis, axis_.direction, angularTolerance_)) &&
         (surface.As<Plane>() || Length(ArmOf(frame->origin, axis_)) <= tolerance_);
}

bool HoleWalker::IsRound(const Rim& rim) const {
  return std::ranges::all_of(rim.edges, [&](Tag edge) {
    const Circle* circle = CurveOf(edge).As<Circle>();
    return circle &&
           Length(ArmOf(circle->frame.origin, axis_)) <= std::max(tolerance_, ToleranceOf(edge));
  });
}

bool HoleWalker::HasSeveralHoles(Tag face) {
  const auto [entry, isNew] = severalHoles_.try_emplace(face);
  if (isNew) entry->second = LoopsOf(face).size() > 2;
  return entry->second;
}

}  // namespace corvane
