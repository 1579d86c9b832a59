#include "change/bend.h"

#include <algorithm>
#include <set>

#include "change/contact.h"
#include "change/morph.h"

namespace gyx {
namespace {

// Rows at either border that take the whole motion, or none: the border and the slope across it.
constexpr int kBorderRows = 2;
// So a surface needs this many rows for its far border to stay as it is.
constexpr int kFewestRows = 2 * kBorderRows;
// The outlines of parts read from files, drawn to run on smoothly, are written with splines whose
// ends miss the tangent by up to about 0.75 degrees. Such a spline keeps its miss as it bends.
constexpr double kDrawnSmooth = 2e-2;
// A corner between faces this near smooth slides along one of them five times as far as the other
// moves, or more. Drawn outlines meet the face beside them at creases of a few degrees: lettering
// at up to 5, the flanks of a crest that ends in a narrow flat land at up to about 6, which that
// flat meets on both sides. A corner that slides so far runs across such a strip, or across the
// flat between two of them, long before the face has moved as far as it was asked to.
constexpr double kGrazing = 0.2;
// A neighbour met at such a crease bends if it is no wider than so many times the motion, as
// fitted strips and the outlines of lettering are, or if it rounds the corner beyond it.
constexpr double kStripWidths = 10;
// The steps into which the rows are cut, where a bend has to die out before the far border.
constexpr int kBendSpans = 4;
// Along a border the parameter is this close to its end, as a share of the range.
constexpr double kOnBorder = 1e-6;
// Along a line of the rows within the surface, the parameter keeps to this share of the range, and
// the faces on either side of it lie beyond it by more.
constexpr double kOnIsoLine = 1e-4;

// One end of the rows of a net: they are those of u or of v, and it is their low end or high end.
struct Border {
  bool alongU = true;
  bool atLow = true;
};

// Where on the surface a point lies, as a share of its range in each direction.
UV ShareOf(const BSurface& spline, const UV& uv) {
  const auto share = [](const BSurface::Direction& direction, double t) {
    const double low = direction.knots[direction.degree];
    const double high = direction.knots[direction.Count()];
    return (t - low) / (high - low);
  };
  return {share(spline.u, uv.u), share(spline.v, uv.v)};
}

bool IsClampedAt(const BSurface::Direction& direction, bool atLow) {
  const std::vector<double>& knots = direction.knots;
  const int p = direction.degree;
  return atLow ? knots.front() == knots[p] : knots.back() == knots.end()[-1 - p];
}

// The share of the motion that row `k` from the border takes, where the first `moving` rows move.
double ShareOfMotion(int k, int moving) {
  if (k < kBorderRows) return 1;
  if (k >= moving) return 0;
  return static_cast<double>(moving - k) / (moving - kBorderRows + 1);
}

// The parameter of the rows at a share of their range from the border.
double ParameterAt(const BSurface::Direction& rows, bool atLow, double share) {
  const double low = rows.knots[rows.degree], high = rows.knots[rows.Count()];
  return atLow ? low + share * (high - low) : high - share * (high - low);
}

// The same surface with the knots added along the rows, which are those of u or of v.
BSurface WithKnots(const BSurface& spline, bool alongU, const std::vector<double>& knots) {
  const BSurface::Direction& rows = alongU ? spline.u : spline.v;
  const int across = spline.v.Count(), others = alongU ? across : spline.u.Count();
  const bool rational = !spline.weights.empty();
  const auto at = [&](int row, int j) { return alongU ? row * across + j : j * across + row; };
  std::vector<BCurve> lines;
  for (int j = 0; j < others; ++j) {
    BCurve line{.degree = rows.degree, .knots = rows.knots};
    for (int row = 0; row < rows.Count(); ++row) {
      line.points.push_back(spline.points[at(row, j)]);
      if (rational) line.weights.push_back(spline.weights[at(row, j)]);
    }
    for (double knot : knots) line = InsertKnot(line, knot);
    lines.push_back(std::move(line));
  }
  BSurface refined = spline;
  (alongU ? refined.u : refined.v).knots = lines.front().knots;
  const int count = std::ssize(lines.front().points), newAcross = alongU ? across : count;
  refined.points.assign(static_cast<std::size_t>(count) * others, {});
  if (rational) refined.weights.assign(refined.points.size(), 0);
  for (int j = 0; j < others; ++j) {
    for (int row = 0; row < count; ++row) {
      const int index = alongU ? row * newAcross + j : j * newAcross + row;
      refined.points[index] = lines[j].points[row];
      if (rational) refined.weights[index] = lines[j].weights[row];
    }
  }
  return refined;
}

// The same surface with each span of its rows halved until there are enough rows for the far
// border to stay while the near one moves: a quarter round is often written with three rows of a
// quadratic, and a ruled direction with two.
BSurface WithRowsToBend(BSurface spline, bool alongU) {
  while ((alongU ? spline.u : spline.v).Count() < kFewestRows) {
    const BSurface::Direction& rows = alongU ? spline.u : spline.v;
    std::vector<double> middles;
    for (int i = rows.degree; i < rows.Count(); ++i) {
      if (rows.knots[i] < rows.knots[i + 1])
        middles.push_back((rows.knots[i] + rows.knots[i + 1]) / 2);
    }
    if (middles.empty()) break;
    spline = WithKnots(spline, alongU, middles);
  }
  return spline;
}

// Where the neighbour has a corner off the border short of the far border, the rows are cut finer
// up to the first such corner, at `clear`, so that the bend dies out before it: what the neighbour
// meets there stays as it is. Answers how many rows from the border move.
int RefineBefore(BSurface& spline, bool alongU, bool atLow, double clear) {
  if (clear >= 1) return (alongU ? spline.u : spline.v).Count() - kBorderRows;
  const BSurface::Direction& rows = alongU ? spline.u : spline.v;
  const double end = ParameterAt(rows, atLow, clear);
  std::vector<double> knots;
  for (int k = 1; k <= kBendSpans; ++k) {
    const double knot = ParameterAt(rows, atLow, clear * k / kBendSpans);
    if (std::ranges::count(rows.knots, knot) == 0) knots.push_back(knot);
  }
  spline = WithKnots(spline, alongU, knots);
  const BSurface::Direction& fine = alongU ? spline.u : spline.v;
  const int count = fine.Count(), p = fine.degree;
  // A row moves only if it has no hold on the surface past the end.
  const auto isWithin = [&](int k) {
    const int row = atLow ? k : count - 1 - k;
    return atLow ? fine.knots[row + p + 1] <= end : fine.knots[row] >= end;
  };
  int moving = 0;
  while (moving < count && isWithin(moving)) ++moving;
  return moving;
}

// How the corner at a crease would run over the neighbour, as the face moves to where `ends`
// places it.
struct Graze {
  // It would slide farther than the strip reaches from their edge, where the crease is least,
  // since the creases of fitted strips vary along them.
  bool runsAcross = false;
  bool isNarrow = false;  // The strip reaches no farther than `kStripWidths` motions.
};

Graze GrazeOf(const Draft& draft, Id face, Id neighbour, const DraftEdge& edge,
              const Placements& ends) {
  const auto placed = ends.find(face);
  if (placed == ends.end() || !placed->second.carry) return {};
  const Vec3 middle = edge.PointAt(0.5);
  const Vec3 normal = NormalOf(draft.Face(face).shape, middle);
  const double away = std::abs(Dot(placed->second.carry->Point(middle) - middle, normal));
  double sine = 1;
  for (double fraction : kSampleFractions) {
    const Vec3 point = edge.PointAt(fraction);
    sine = std::min(sine, Length(Cross(NormalOf(draft.Face(face).shape, point),
                                       NormalOf(draft.Face(neighbour).shape, point))));
  }
  double reach = 0;
  for (Fin fin : draft.FinsOfFace(neighbour)) {
    const Id vertex = draft.Start(fin);
    if (vertex != kNone)
      reach = std::max(reach, edge.arc.Project(draft.Vertex(vertex).position).distance);
  }
  return {.runsAcross = away > sine * reach, .isNarrow = reach <= kStripWidths * away};
}

// Whether the edge runs along that border of the face's surface.
bool RunsAlong(const Surface& surface, const BSurface& spline, const DraftEdge& edge,
               Border border) {
  return std::ranges::all_of(kSampleFractions, [&](double fraction) {
    const SurfaceFoot foot = surface.Project(edge.PointAt(fraction));
    const UV share = ShareOf(spline, foot.uv);
    const double along = border.alongU ? share.u : share.v;
    return std::abs(foot.distance) <= std::max(kLinearTolerance, edge.tolerance) &&
           std::abs(border.atLow ? along : 1 - along) <= kOnBorder;
  });
}

// Whether the neighbour rounds the corner between the face that it meets along `border` and the
// faces that it meets along the opposite border, as a blend does: it turns across its width by
// more than they meet it at. Such a strip is a passage from the face to those beyond, and bending
// it draws that passage again from where the face goes. A face that ends in an edge sharper than
// it turns, as the flank of a tooth ends at its tip, is a shape of its own, which the drag of a
// face beside it does not reshape. One that meets nothing along the opposite border is not known to
// round anything.
bool RoundsCorner(const Draft& draft, Id neighbour, const OrientedSurface& shape, Border border) {
  const BSurface& spline = *shape.surface.As<BSurface>();
  const BSurface::Direction& rows = border.alongU ? spline.u : spline.v;
  const double start = border.atLow ? rows.knots[rows.degree] : rows.knots[rows.Count()];
  bool met = false;
  for (Fin fin : draft.FinsOfFace(neighbour)) {
    const DraftEdge& edge = draft.Edge(fin.edge);
    if (edge.IsLaminar() || edge.Left() == edge.Right()) continue;
    if (!RunsAlong(shape.surface, spline, edge, {border.alongU, !border.atLow})) continue;
    met = true;
    const OrientedSurface& beyond = draft.Face(draft.FaceOf(fin.Mate())).shape;
    for (double fraction : kSampleFractions) {
      const Vec3 point = edge.PointAt(fraction);
      UV across = shape.surface.Project(point).uv;
      (border.alongU ? across.u : across.v) = start;
      const Vec3 normal = NormalOf(shape, point);
      const Vec3 atStart = (shape.sense ? 1 : -1) * shape.surface.Normal(across);
      if (Angle(normal, NormalOf(beyond, point)) >= Angle(normal, atStart)) return false;
    }
  }
  return met;
}

// The piece of the spline on one side of the parameter `at` of its rows, which are those of u or
// of v: a clamped border there, with the surface unchanged on that side. None where the surface
// has a kink at `at`.
std::optional<BSurface> PieceOf(const BSurface& spline, bool alongU, double at, bool keepLow) {
  const BSurface::Direction& rows = alongU ? spline.u : spline.v;
  const int p = rows.degree;
  const int had = static_cast<int>(std::ranges::count(rows.knots, at));
  if (had > p) return std::nullopt;
  const BSurface cut =
      had == p ? spline : WithKnots(spline, alongU, std::vector<double>(p - had, at));
  const BSurface::Direction& fine = alongU ? cut.u : cut.v;
  // The curve of each line across the rows passes through its point in row `first - 1` at `at`.
  const int first = static_cast<int>(std::ranges::find(fine.knots, at) - fine.knots.begin());
  const int count = fine.Count();
  const int from = keepLow ? 0 : first - 1, to = keepLow ? first : count;
  BSurface::Direction kept{.degree = p};
  if (keepLow) {
    kept.knots.assign(fine.knots.begin(), fine.knots.begin() + first + p);
    kept.knots.push_back(at);
  } else {
    kept.knots.push_back(at);
    kept.knots.insert(kept.knots.end(), fine.knots.begin() + first, fine.knots.end());
  }
  BSurface piece = cut;
  piece.notes = {};
  (alongU ? piece.u : piece.v) = kept;
  const int across = cut.v.Count(), others = alongU ? across : cut.u.Count();
  const int newAcross = piece.v.Count();
  const bool rational = !cut.weights.empty();
  piece.points.clear();
  piece.weights.clear();
  piece.points.resize(static_cast<std::size_t>(to - from) * others);
  if (rational) piece.weights.resize(piece.points.size());
  for (int row = from; row < to; ++row) {
    for (int j = 0; j < others; ++j) {
      const int source = alongU ? row * across + j : j * across + row;
      const int target = alongU ? (row - from) * newAcross + j : j * newAcross + (row - from);
      piece.points[target] = cut.points[source];
      if (rational) piece.weights[target] = cut.weights[source];
    }
  }
  return piece;
}

// Where the edge runs along a line of the neighbour's rows within its surface rather than along a
// border, as where a file trims a free-form round short of its net, and the neighbour lies wholly
// on one side of that line: the piece of the surface on that side, the edge along its border
// there. A bend of that piece is then a bend of the whole face.
struct Trimmed {
  BSurface piece;
  Border border;
};

std::optional<Trimmed> TrimmedAt(const Draft& draft, Id neighbour, const BSurface& spline,
                                 const DraftEdge& edge) {
  const Surface& surface = draft.Face(neighbour).shape.surface;
  std::optional<Trimmed> found;
  for (const bool alongU : {true, false}) {
    const BSurface::Direction& rows = alongU ? spline.u : spline.v;
    if (rows.periodic) continue;
    const auto shareAlong = [&](const Vec3& point) {
      const UV share = ShareOf(spline, surface.Project(point).uv);
      return alongU ? share.u : share.v;
    };
    double least = kInfinity, most = -kInfinity;
    for (double fraction : kSampleFractions) {
      const double along = shareAlong(edge.PointAt(fraction));
      least = std::min(least, along);
      most = std::max(most, along);
    }
    const double share = 0.5 * (least + most);
    if (most - least > kOnIsoLine || share <= kOnIsoLine || share >= 1 - kOnIsoLine) continue;
    std::set<Id> onEdge{edge.start, edge.end};
    bool below = false, above = false;
    for (Fin fin : draft.FinsOfFace(neighbour)) {
      const Id vertex = draft.Start(fin);
      if (vertex == kNone || onEdge.contains(vertex)) continue;
      const double along = shareAlong(draft.Vertex(vertex).position);
      below |= along < share - kOnIsoLine;
      above |= along > share + kOnIsoLine;
    }
    if (below == above) continue;
    std::optional<BSurface> piece = PieceOf(spline, alongU, ParameterAt(rows, true, share), below);
    if (!piece) continue;
    const Border border{alongU, !below};
    const BSurface::Direction& kept = alongU ? piece->u : piece->v;
    if (kept.Count() < kFewestRows || !RunsAlong(Surface(*piece), *piece, edge, border)) continue;
    // An edge along such lines in both directions runs along a corner: which one bends is unclear.
    if (found) return std::nullopt;
    found = Trimmed{std::move(*piece), border};
  }
  return found;
}

// How far the neighbour reaches from the border across the rows before its first corner off it, as
// a share of their range. The ends of its edges with the face are on the border as far as the file
// was precise, and are no such corners.
double ClearOfCorners(const Draft& draft, Id neighbour, Id face, const Surface& surface,
                      bool alongU, bool atLow) {
  const BSurface& spline = *surface.As<BSurface>();
  std::set<Id> onBorder;
  for (Fin fin : draft.FinsOfFace(neighbour)) {
    if (draft.FaceOf(fin.Mate()) == face) onBorder.insert({draft.Start(fin), draft.End(fin)});
  }
  double clear = 1;
  for (Fin fin : draft.FinsOfFace(neighbour)) {
    const Id vertex = draft.Start(fin);
    if (vertex == kNone || onBorder.contains(vertex)) continue;
    const UV share = ShareOf(spline, surface.Project(draft.Vertex(vertex).position).uv);
    const double along = alongU ? share.u : share.v;
    const double from = atLow ? along : 1 - along;
    if (from > kOnBorder) clear = std::min(clear, from);
  }
  return clear >= 1 - kOnBorder ? 1 : clear;
}

}  // namespace

Bends::Bends(const Draft& draft, SLB_tags faces, const Placements& ends) {
  const auto isChanged = [&](Id face) { return std::ranges::count(faces, face) > 0; };
  std::vector<Site> found;
  for (Tag face : faces) {
    for (Fin fin : draft.FinsOfFace(face)) {
      const DraftEdge& edge = draft.Edge(fin.edge);
      if (edge.IsLaminar() || edge.Left() == edge.Right()) continue;
      if (isChanged(draft.FaceOf(fin.Mate()))) continue;
      if (const std::optional<Site> bend = SiteAt(draft, face, edge, ends)) found.push_back(*bend);
    }
  }
  // A face may meet its neighbour along several edges of one border: those are one bend.
  for (const Site& bend : found) {
    const auto alike = [&](const Site& other) {
      return other.neighbour == bend.neighbour && other.face == bend.face &&
             other.alongU == bend.alongU && other.atLow == bend.atLow;
    };
    const auto same = [&](const Site& other) { return other.neighbour == bend.neighbour; };
    if (std::ranges::count_if(found, same) == std::ranges::count_if(found, alike) &&
        std::ranges::none_of(sites_, same)) {
      sites_.push_back(bend);
    }
  }
}

std::optional<Bends::Site> Bends::SiteAt(const Draft& draft, Id face, const DraftEdge& edge,
                                         const Placements& ends) {
  const Id neighbour = edge.Left() == face ? edge.Right() : edge.Left();
  // A part read from a file meets its free-form faces only as smoothly as the file was precise.
  const bool isDrawnSmooth = IsSmooth(draft, edge, kDrawnSmooth);
  if (!isDrawnSmooth && !IsSmooth(draft, edge, kGrazing)) return {};
  const Surface& surface = draft.Face(neighbour).shape.surface;
  const BSurface* spline = surface.As<BSurface>();
  if (!spline) return {};

  std::optional<Border> along;
  for (const bool alongU : {true, false}) {
    const BSurface::Direction& rows = alongU ? spline->u : spline->v;
    if (rows.periodic) continue;
    for (const bool atLow : {true, false}) {
      if (!IsClampedAt(rows, atLow) || !RunsAlong(surface, *spline, edge, {alongU, atLow})) {
        continue;
      }
      // An edge along a corner of the net would lie on two borders: which one bends is unclear.
      if (along) return {};
      along = Border{alongU, atLow};
    }
  }
  OrientedSurface shape = draft.Face(neighbour).shape;
  if (!along) {
    std::optional<Trimmed> trimmed = TrimmedAt(draft, neighbour, *spline, edge);
    if (!trimmed) return {};
    along = trimmed->border;
    shape.surface = Surface(std::move(trimmed->piece));
  }
  if (!isDrawnSmooth) {
    const Graze graze = GrazeOf(draft, face, neighbour, edge, ends);
    if (!graze.runsAcross || !(graze.isNarrow || RoundsCorner(draft, neighbour, shape, *along)))
      return {};
  }
  const double clear =
      ClearOfCorners(draft, neighbour, face, shape.surface, along->alongU, along->atLow);
  return Site{.neighbour = neighbour,
              .face = face,
              .shape = std::move(shape),
              .faceSurface = draft.Face(face).shape.surface,
              .alongU = along->alongU,
              .atLow = along->atLow,
              .clear = clear};
}

Tags Bends::Faces() const {
  Tags faces;
  for (const Site& site : sites_) faces.push_back(site.neighbour);
  return faces;
}

void Bends::Bend(Placements& placements) const {
  for (const Site& site : sites_) {
    const auto placed = placements.find(site.face);
    if (placed == placements.end() || !placed->second.carry) continue;
    if (placements.contains(site.neighbour)) continue;
    const Transform& motion = *placed->second.carry;
    if (motion.scale != 1 || motion.Reflects()) continue;
    // Elsewhere the carry only tells where to look for the face.
    if (!placed->second.rigid &&
        !AreCoincident(placed->second.shape.surface, site.faceSurface.Transformed(motion))) {
      continue;
    }
    if (std::optional<BSurface> bent = Bent(site, motion)) {
      placements[site.neighbour] = {.shape = {Surface(std::move(*bent)), site.shape.sense},
                                    .bentWith = motion};
    }
  }
}

std::optional<BSurface> Bends::Bent(const Site& site, const Transform& motion) {
  BSurface spline = WithRowsToBend(*site.shape.surface.As<BSurface>(), site.alongU);
  if ((site.alongU ? spline.u : spline.v).Count() < kFewestRows) return std::nullopt;
  // A bent surface is no longer what its maker said it was.
  spline.notes = {};
  const int moving = RefineBefore(spline, site.alongU, site.atLow, site.clear);
  if (moving < kBorderRows) return std::nullopt;
  const int across = spline.v.Count();
  const int count = site.alongU ? spline.u.Count() : across;
  const int others = site.alongU ? across : spline.u.Count();
  // Where the net holds its point in the k-th row from the border, and the j-th along that row.
  const auto at = [&](int k, int j) {
    const int row = site.atLow ? k : count - 1 - k;
    return site.alongU ? row * across + j : j * across + row;
  };
  const std::vector<Vec3> old = spline.points;
  const Screw screw(motion);
  for (int k = 0; k < count; ++k) {
    const double share = ShareOfMotion(k, moving);
    if (share == 0) continue;
    const Transform part = share == 1 ? motion : screw.At(share);
    for (int j = 0; j < others; ++j) spline.points[at(k, j)] = part.Point(old[at(k, j)]);
  }
  // A net whose rows turn back on themselves folds the surface over, as too large a motion for the
  // width of the face would: such a bend is not made.
  for (int k = 1; k < count; ++k) {
    for (int j = 0; j < others; ++j) {
      const Vec3 was = old[at(k, j)] - old[at(k - 1, j)];
      const Vec3 is = spline.points[at(k, j)] - spline.points[at(k - 1, j)];
      if (Dot(was, is) <= 0) return std::nullopt;
    }
  }
  return spline;
}

}  // namespace gyx
