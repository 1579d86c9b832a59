// A blend is found from its edges. Those along which its ball touches the neighbour run either with
// the spine or against it, and that sorts them into the two sides.

#include "blends/recognition.h"

#include <algorithm>
#include <array>
#include <utility>

#include "corvane/geom/body_shape.h"
#include "stored/measures.h"

namespace gyx {
namespace {

// Where an edge is tested. The ends are left out: tolerant vertices blur them.
constexpr std::array<double, 3> kStations = {0.1, 0.5, 0.9};
constexpr int kMiddle = 1;

// A section counts as a half turn when it is short of one by less than this angle.
constexpr double kHalfTurnSlack = 1e-4;

constexpr std::size_t kCornerSides = 3;

// ---- The edges of a face ----

// The angle between the normals of an edge's two faces at its middle; infinite for any other edge.
double KinkAt(Tag edge) {
  const Tags fins = FinsOf(edge);
  if (fins.size() != 2) return kInfinity;
  const Vec3 middle = ArcOfEdge(edge).At(0.5);
  const auto normalOf = [&](Tag fin) {
    return OrientedSurface::Of(FaceOfFin(fin)).Project(middle).normal;
  };
  return Angle(normalOf(fins[0]), normalOf(fins[1]));
}

// A point of a face's boundary.
struct Station {
  Vec3 point;
  Vec3 along;   // The way the loop runs.
  Vec3 normal;  // The face's.

  Vec3 Inwards() const { return Cross(normal, along); }
};

// An edge of a face, with the face beyond it.
struct Border {
  Tag edge = SLB_null_tag;
  Tag neighbour = SLB_null_tag;
  std::array<Station, kStations.size()> stations;

  const Station& Middle() const { return stations[kMiddle]; }
  double Length() const {
    return Distance(stations.front().point, Middle().point) +
           Distance(Middle().point, stations.back().point);
  }
};

Border BorderOf(Tag fin) {
  const Tag face = FaceOfFin(fin), edge = GetFin(fin).edge;
  const OrientedSurface shape = OrientedSurface::Of(face);
  const Arc arc = ArcOfEdge(edge);
  const double way = GetFin(fin).positive == GetEdge(edge).sense ? 1 : -1;
  Border border{edge, OtherFace(edge, face)};
  for (std::size_t i = 0; i < kStations.size(); ++i) {
    const double t = arc.range.At(kStations[i]);
    const SurfaceFoot foot = shape.Project(arc.curve.Position(t));
    border.stations[i] = {foot.position, way * arc.curve.Tangent(t), foot.normal};
  }
  return border;
}

std::vector<Border> SmoothBordersOf(Tag face) {
  std::vector<Border> borders;
  for (Tag fin : FinsOf(face)) {
    const Tag edge = GetFin(fin).edge;
    if (OtherFace(edge, face) && IsSmoothEdge(edge)) borders.push_back(BorderOf(fin));
  }
  return borders;
}

bool OnOneSurface(Tag a, Tag b, double tolerance) {
  return a == b || GetFace(a).surface == GetFace(b).surface ||
         AreCoincident(SurfaceOf(a), SurfaceOf(b), tolerance);
}

// Borders whose neighbours lie on one surface.
struct Flank {
  Tags faces;
  Border longest;
  double length = 0;
};

void AddToFlanks(std::vector<Flank>& flanks, const Border& border, double tolerance) {
  auto flank = std::ranges::find_if(flanks, [&](const Flank& other) {
    return OnOneSurface(other.faces.front(), border.neighbour, tolerance);
  });
  if (flank == flanks.end()) flank = flanks.insert(flank, {.longest = border});
  if (!std::ranges::count(flank->faces, border.neighbour)) flank->faces.push_back(border.neighbour);
  if (border.Length() > flank->longest.Length()) flank->longest = border;
  flank->length += border.Length();
}

// ---- The record ----

GYX_orientation OrientationOf(bool convex) {
  return convex ? GYX_orientation_behind_c : GYX_orientation_in_front_c;
}

// The sides come in the order of their oldest faces, which a reloaded model shares.
GYX_blend_data_s MakeData(std::vector<Tags> sides, bool convex, GYX_section section) {
  for (Tags& side : sides) SortByIdentifier(side);
  std::ranges::stable_sort(sides, {}, [](const Tags& side) { return IdentifierOf(side.front()); });
  const std::vector orientations(sides.size(), OrientationOf(convex));
  return {.unders = std::move(sides),
          .orientations = orientations,
          .section = section,
          .convexity = convex ? GYX_convexity_convex_c : GYX_convexity_concave_c};
}

// ---- Blends ----

struct Ball {
  double radius = 0;
  bool convex = true;  // It lies behind the blend, and so behind the unders.

  double Height() const { return convex ? -radius : radius; }
  Vec3 CentreAt(const Station& station) const { return station.point + Height() * station.normal; }

  bool Touches(const Border& border, double tolerance) const {
    const OrientedSurface under = OrientedSurface::Of(border.neighbour);
    return std::ranges::all_of(border.stations, [&](const Station& station) {
      return std::abs(under.Project(CentreAt(station)).distance - Height()) <= tolerance;
    });
  }

  // Whether the section from the station, over the face, reaches the under within a half turn.
  bool Spans(const Station& station, Tag under) const {
    const Vec3 centre = CentreAt(station);
    const Vec3 contact = SurfaceOf(under).Project(centre).position;
    return Dot(contact - centre, station.Inwards()) > kHalfTurnSlack * radius;
  }

  GYX_blend_data_s Data(std::vector<Tags> sides) const {
    GYX_blend_data_s data = MakeData(std::move(sides), convex, GYX_section_conic_c);
    data.parameter_type = GYX_parameter_face_offset_c;
    data.parameters = {radius, radius};
    return data;
  }
};

// Positive for a border that runs with the spine, negative against it, and 0 for any other.
int WayAlongSpine(const Surface& tube, const Border& border) {
  // On a pipe the line of contact may wind round the section; on the others it keeps its place.
  const double leastCosine = tube.IsAnalytic() ? std::cos(10 * kBlendKink) : 0.1;
  int way = 0;
  for (const Station& station : border.stations) {
    const double cosine = Dot(station.along, *SpineDirectionOf(tube, station.point));
    if (std::abs(cosine) < leastCosine) return 0;
    way = cosine > 0 ? 1 : -1;
  }
  return way;
}

// A smaller blend that rolls on the face is smooth with it too, so it comes last.
const Flank& LikeliestUnder(const std::vector<Flank>& flanks, const Ball& ball) {
  return *std::ranges::max_element(flanks, {}, [&](const Flank& flank) {
    const double radius = BallRadiusOf(SurfaceOf(flank.faces.front())).value_or(kInfinity);
    return std::pair(radius >= ball.radius, flank.length);
  });
}

std::optional<GYX_blend_data_s> RecogniseTube(Tag face, const Ball& ball, double tolerance) {
  const Surface& tube = SurfaceOf(face);
  std::array<std::vector<Flank>, 2> flanks;  // With the spine, then against it.
  // A blend may come in several strips side by side, whose unders are those of the whole.
  Tags strips{face};
  for (std::size_t i = 0; i < strips.size(); ++i) {
    for (const Border& border : SmoothBordersOf(strips[i])) {
      const int way = WayAlongSpine(tube, border);
      if (way == 0) continue;
      if (OnOneSurface(face, border.neighbour, tolerance)) {
        if (!std::ranges::count(strips, border.neighbour)) strips.push_back(border.neighbour);
      } else if (ball.Touches(border, tolerance)) {
        AddToFlanks(flanks[way < 0], border, tolerance);
      }
    }
  }
  if (flanks[0].empty() || flanks[1].empty()) return {};
  const Flank &first = LikeliestUnder(flanks[0], ball), &second = LikeliestUnder(flanks[1], ball);
  if (!ball.Spans(first.longest.Middle(), second.faces.front())) return {};
  return ball.Data({first.faces, second.faces});
}

std::optional<Ball> BallOf(Tag face) {
  const std::optional<double> radius = BallRadiusOf(SurfaceOf(face));
  return radius ? std::optional(Ball{*radius, GetFace(face).sense}) : std::nullopt;
}

std::optional<GYX_blend_data_s> RecogniseCorner(Tag face, const Ball& ball, double tolerance) {
  std::vector<Flank> flanks;
  for (const Border& border : SmoothBordersOf(face)) {
    const Tag other = border.neighbour;
    const std::optional<Ball> otherBall = BallOf(other);
    if (otherBall && !SurfaceOf(other).As<Sphere>() && otherBall->convex == ball.convex &&
        std::abs(otherBall->radius - ball.radius) <= tolerance &&
        RecogniseTube(other, *otherBall, tolerance)) {
      AddToFlanks(flanks, border, tolerance);
    }
  }
  if (flanks.size() < kCornerSides) return {};
  std::vector<Tags> sides;
  for (const Flank& flank : flanks) sides.push_back(flank.faces);
  return ball.Data(std::move(sides));
}

// The ball that touches the face at the station and also touches the far side. Each round takes
// the ball through the last contact, and then the contact below its centre. Near the answer each
// round doubles the digits that are right, so a few rounds settle it; but the first contact is the
// nearest point of the far edge, which may lie far along the blend from the station, and while the
// ball is much too large each round only halves it. So the rounds go on until the height settles.
std::optional<Ball> FitBall(const Station& station, const Border& far) {
  constexpr int kFewestRounds = 8;  // Enough for a ball that starts near its answer.
  constexpr int kMostRounds = 64;
  constexpr double kSettled = 1e-12;  // Of the height.
  const Surface& under = SurfaceOf(far.neighbour);
  Vec3 contact = ArcOfEdge(far.edge).Project(station.point).position;
  double height = 0;
  for (int round = 0; round < kMostRounds; ++round) {
    const Vec3 chord = contact - station.point;
    const double rise = Dot(chord, station.normal);
    if (std::abs(rise) <= kBlendKink * Length(chord)) return {};
    const double last = std::exchange(height, SquaredLength(chord) / (2 * rise));
    contact = under.Project(station.point + height * station.normal).position;
    if (round + 1 >= kFewestRounds && std::abs(height - last) <= kSettled * std::abs(height)) break;
  }
  return Ball{std::abs(height), height < 0};
}

// A file writes a free-form round only to within the tolerance of its edges of the ball that it
// stands for, and its edges touch the unders only that closely: the round is judged to that, and
// never more finely than asked.
double HeldWithinItsEdges(Tag face, double tolerance) {
  for (Tag fin : FinsOf(face)) tolerance = std::max(tolerance, ToleranceOf(GetFin(fin).edge));
  return tolerance;
}

// Whether the face follows the ball's section half way between the unders.
bool FollowsBall(Tag face, const Ball& ball, const Border& near, Tag farUnder, double tolerance) {
  return std::ranges::all_of(near.stations, [&](const Station& station) {
    const Vec3 centre = ball.CentreAt(station);
    const SurfaceFoot contact = OrientedSurface::Of(farUnder).Project(centre);
    const Vec3 crown = centre + ball.radius * Unit(station.point + contact.position - 2 * centre);
    return std::abs(contact.distance - ball.Height()) <= tolerance &&
           SurfaceOf(face).Contains(crown, tolerance);
  });
}

// The least share of its length by which a border of an under runs along the ball's spine. A
// neighbour met across an end of the blend runs along the section instead, square to the spine.
constexpr double kLeastAlongSpine = 0.1;

// The least sine between the normals of the unders at the ball for their cross product to give
// the spine: between parallel walls the section is a half turn, and the normals give none.
constexpr double kLeastSpineSine = 5e-2;

// Whether the border runs along the spine of the ball that rolls on its neighbour and on the far
// under, as a border of an under does, and not across the blend as one of a face that caps it. The
// spine at a station is square to the normals of both unders at the ball.
bool RunsAlongSpine(const Ball& ball, const Border& near, Tag farUnder) {
  return std::ranges::all_of(near.stations, [&](const Station& station) {
    const Vec3 centre = ball.CentreAt(station);
    const Vec3 spine = Cross(station.normal, OrientedSurface::Of(farUnder).Project(centre).normal);
    const double sine = Length(spine);
    return sine < kLeastSpineSine ||
           std::abs(Dot(Unit(station.along), spine)) >= kLeastAlongSpine * sine;
  });
}

// Where the face's ends run on into other faces, within this angle.
constexpr double kLooseEnd = 2e-2;

// The faces beyond the ends of a blend: those that it runs on into smoothly, other than its unders.
Tags FacesBeyondItsEnds(Tag face, const Tags& near, const Tags& far) {
  Tags beyond;
  for (Tag fin : FinsOf(face)) {
    const Tag edge = GetFin(fin).edge, other = OtherFace(edge, face);
    if (!other || other == face || std::ranges::count(near, other) ||
        std::ranges::count(far, other) || std::ranges::count(beyond, other) ||
        SurfaceOf(other).As<Sphere>() || KinkAt(edge) > kLooseEnd)
      continue;
    beyond.push_back(other);
  }
  return beyond;
}

// The tube of one radius with the ball beyond the face's ends, if any.
std::optional<Ball> TubeAtItsEnds(const Ball& ball, const Tags& beyond, double tolerance) {
  for (Tag other : beyond) {
    const std::optional<Ball> tube = BallOf(other);
    if (tube && tube->convex == ball.convex && std::abs(tube->radius - ball.radius) <= tolerance) {
      return *tube;
    }
  }
  return {};
}

// A ball fitted to a free-form face on its own, and the faces that it rolls on.
struct FreeFormFit {
  Ball ball;
  Tags near, far;
};

std::optional<FreeFormFit> FitFreeForm(Tag face, double tolerance, bool trueToItsEnds);

// The most faces of a run of free-form rounds that are made to agree.
constexpr std::size_t kMostInARun = 16;

// A ball fitted to a free-form face is only as true as the spline that the file made of the blend.
// Where the face's ends run into tubes that go on with the blend, a corner patch between rounds of
// one radius, the blend has their radius: remade with one a little off it, it would no longer meet
// them along a section, and would cross them wherever it happened to. Such a patch often meets them
// less smoothly than it meets its unders. A round that the file wrote as a run of free-form faces
// is fitted face by face, each a few tens of nm off the next: the run then has one radius, that of
// a tube at an end of it if there is one, or else the mean of its faces' own, whichever face it is
// asked of.
Ball TrueToItsEnds(const Ball& ball, Tag face, const Tags& near, const Tags& far,
                   double tolerance) {
  if (const std::optional<Ball> tube =
          TubeAtItsEnds(ball, FacesBeyondItsEnds(face, near, far), tolerance)) {
    return *tube;
  }
  std::vector<std::pair<Tag, FreeFormFit>> run{{face, FreeFormFit{ball, near, far}}};
  for (std::size_t i = 0; i < run.size() && run.size() < kMostInARun; ++i) {
    const FreeFormFit here = run[i].second;
    for (Tag other : FacesBeyondItsEnds(run[i].first, here.near, here.far)) {
      if (SurfaceOf(other).IsAnalytic() ||
          std::ranges::any_of(run, [&](const auto& member) { return member.first == other; }))
        continue;
      const std::optional<FreeFormFit> fit = FitFreeForm(other, tolerance, false);
      if (!fit || fit->ball.convex != ball.convex ||
          std::abs(fit->ball.radius - here.ball.radius) > tolerance)
        continue;
      if (const std::optional<Ball> tube =
              TubeAtItsEnds(fit->ball, FacesBeyondItsEnds(other, fit->near, fit->far), tolerance)) {
        return *tube;
      }
      run.emplace_back(other, *fit);
    }
  }
  if (run.size() == 1) return ball;
  // Summed in one order, so that every face of the run gets the same figure.
  std::ranges::sort(run, {}, [](const auto& member) { return IdentifierOf(member.first); });
  double sum = 0;
  for (const auto& member : run) sum += member.second.ball.radius;
  return Ball{sum / static_cast<double>(run.size()), ball.convex};
}

// A free-form surface does not tell its radius, so a ball is fitted between each two flanks. A
// round capped by a smooth face, such as the corner patch at its end, follows a ball that rolls
// on the cap and one under nearly as well as its own: the first pair whose borders both run along
// the spine is taken, and only where none does, the first that fits.
std::optional<FreeFormFit> FitFreeForm(Tag face, double tolerance, bool trueToItsEnds) {
  constexpr std::size_t kMostFlanks = 8;  // A face with more is a wall, on which blends roll.
  std::vector<Flank> flanks;
  for (const Border& border : SmoothBordersOf(face)) {
    AddToFlanks(flanks, border, tolerance);
    if (flanks.size() > kMostFlanks) return {};
  }
  std::ranges::stable_sort(flanks, std::greater{}, &Flank::length);
  const double held = HeldWithinItsEdges(face, tolerance);
  std::optional<FreeFormFit> across;
  for (auto near = flanks.begin(); near != flanks.end(); ++near) {
    for (auto far = near + 1; far != flanks.end(); ++far) {
      const std::optional<Ball> fitted = FitBall(near->longest.Middle(), far->longest);
      if (!fitted) continue;
      const Ball ball = trueToItsEnds
                            ? TrueToItsEnds(*fitted, face, near->faces, far->faces, tolerance)
                            : *fitted;
      if (ball.Spans(near->longest.Middle(), far->faces.front()) &&
          FollowsBall(face, ball, near->longest, far->faces.front(), held) &&
          FollowsBall(face, ball, far->longest, near->faces.front(), held)) {
        const FreeFormFit fit{ball, near->faces, far->faces};
        if (RunsAlongSpine(ball, near->longest, far->faces.front()) &&
            RunsAlongSpine(ball, far->longest, near->faces.front())) {
          return fit;
        }
        if (!across) across = fit;
      }
    }
  }
  return across;
}

std::optional<GYX_blend_data_s> RecogniseFreeForm(Tag face, double tolerance) {
  const std::optional<FreeFormFit> fit = FitFreeForm(face, tolerance, true);
  return fit ? std::optional(fit->ball.Data({fit->near, fit->far})) : std::nullopt;
}

// ---- Chamfers ----

Vec3 NormalBeyond(const Border& border, const Station& station) {
  return OrientedSurface::Of(border.neighbour).Project(station.point).normal;
}

bool IsConvex(const Border& border) {
  return Dot(NormalBeyond(border, border.Middle()), border.Middle().Inwards()) < 0;
}

// The width of the face between two borders that cut off an edge; none if they do not.
std::optional<double> ChamferWidth(const Border& near, const Border& far) {
  if (IsConvex(near) != IsConvex(far)) return {};
  const Curve& farCurve = CurveOf(far.edge);
  const double width = farCurve.Project(near.Middle().point).distance;
  for (const Station& station : near.stations) {
    const Vec3 across = farCurve.Project(station.point).position - station.point;
    if (Distance(across, width * station.Inwards()) > kStoredTolerance) return {};
  }
  // The unders close in on each other only if together they turn by less than a half turn.
  const auto turn = [](const Border& border) {
    return Angle(border.Middle().normal, NormalBeyond(border, border.Middle()));
  };
  if (width <= kStoredTolerance || turn(near) + turn(far) > kPi - kBlendKink) return {};
  return width;
}

std::optional<GYX_blend_data_s> RecogniseEdgeChamfer(Tag face) {
  constexpr std::size_t kMostFlanks = 16;  // A face with more is a wall.
  const SurfaceKind kind = SurfaceOf(face).Kind();
  if (kind > SurfaceKind::kCone) return {};
  std::vector<Flank> flanks;
  for (Tag fin : FinsOf(face)) {
    const Tag edge = GetFin(fin).edge;
    if (!OtherFace(edge, face) || IsSmoothEdge(edge)) continue;
    AddToFlanks(flanks, BorderOf(fin), kStoredTolerance);
    if (flanks.size() > kMostFlanks) return {};
  }

  std::optional<GYX_blend_data_s> data;
  double narrowest = kInfinity;
  for (auto near = flanks.begin(); near != flanks.end(); ++near) {
    for (auto far = near + 1; far != flanks.end(); ++far) {
      const double width = ChamferWidth(near->longest, far->longest).value_or(kInfinity);
      if (width >= narrowest) continue;
      narrowest = width;
      data = MakeData({near->faces, far->faces}, IsConvex(near->longest), GYX_section_chamfer_c);
    }
  }
  if (!data) return {};
  for (GYX_parameter_type type : {GYX_parameter_edge_offset_c, GYX_parameter_face_offset_c}) {
    if (const auto parameters = MeasureChamfer(face, data->unders[0], data->unders[1], type)) {
      data->parameter_type = type;
      data->parameters = *parameters;
      return data;
    }
  }
  return {};
}

std::optional<GYX_blend_data_s> RecogniseVertexChamfer(Tag face) {
  const Tags fins = FinsOf(face);
  if (!SurfaceOf(face).As<Plane>() || fins.size() != kCornerSides) return {};
  std::vector<Tags> sides;
  for (Tag neighbour : NeighboursOf(face)) {
    if (RecogniseEdgeChamfer(neighbour)) sides.push_back({neighbour});
  }
  if (sides.size() != kCornerSides) return {};
  return MakeData(std::move(sides), IsConvex(BorderOf(fins.front())), GYX_section_chamfer_c);
}

}  // namespace

bool IsSmoothEdge(Tag edge) { return KinkAt(edge) <= kBlendKink; }

std::optional<GYX_blend_data_s> RecogniseBlend(Tag face, double tolerance) {
  const Surface& surface = SurfaceOf(face);
  if (const std::optional<Ball> ball = BallOf(face)) {
    return surface.As<Sphere>() ? RecogniseCorner(face, *ball, tolerance)
                                : RecogniseTube(face, *ball, tolerance);
  }
  return surface.IsAnalytic() ? std::nullopt : RecogniseFreeForm(face, tolerance);
}

std::optional<GYX_blend_data_s> RecogniseChamfer(Tag face) {
  const std::optional<GYX_blend_data_s> data = RecogniseEdgeChamfer(face);
  return data ? data : RecogniseVertexChamfer(face);
}

std::optional<GYX_orientation> OrientationAgainst(Tag face, Tag under, GYX_section section) {
  if (section == GYX_section_conic_c) {
    if (const auto contact = MeasureBallContact(face, under)) return contact;
  }
  for (Tag fin : FinsOf(face)) {
    if (OtherFace(GetFin(fin).edge, face) != under) continue;
    const Border border = BorderOf(fin);
    if (section == GYX_section_chamfer_c) return OrientationOf(IsConvex(border));
    const Surface& surface = SurfaceOf(face);
    const double bend = surface.Curvatures(surface.Project(border.Middle().point).uv)
                            .Along(border.Middle().Inwards());
    return OrientationOf((bend < 0) == GetFace(face).sense);
  }
  return {};
}

}  // namespace gyx
