#include "change/extension.h"

#include <algorithm>
#include <set>

namespace gyx {
namespace {

// The share by which a surface carried on as it runs goes on at least, where its weights allow
// no more.
constexpr double kLeastAsItRuns = 0.25;

// Control points in rows, one row for each B-spline of the direction that is being extended.
struct Net {
  int degree = 1;
  std::vector<double> knots;
  std::vector<std::vector<Vec3>> points;
  std::vector<std::vector<double>> weights;  // Empty rows unless rational.

  bool IsClamped() const {
    return knots.front() == knots[degree] && knots.back() == knots.end()[-1 - degree];
  }

  void Reverse() {
    std::ranges::reverse(knots);
    for (double& knot : knots) knot = -knot;
    std::ranges::reverse(points);
    std::ranges::reverse(weights);
  }

  // Adds one span along the derivative at the end.
  void Append(double length) {
    const std::size_t last = points.size() - 1;
    const double end = knots.back(), lastSpan = end - knots[last];
    for (int k = 1; k <= degree; ++k) {
      std::vector<Vec3> row = points[last];
      for (std::size_t i = 0; i < row.size(); ++i) {
        const double ratio = weights[last].empty() ? 1 : weights[last - 1][i] / weights[last][i];
        row[i] += k * length / lastSpan * ratio * (row[i] - points[last - 1][i]);
      }
      points.push_back(std::move(row));
      weights.push_back(weights[last]);
    }
    knots.pop_back();
    knots.insert(knots.end(), degree + 1, end + length);
  }

  // Carries the last span on over `length` more of its parameter as the polynomial, or quotient
  // of polynomials, that it is. False, with the net as it was, where a weight would come near zero.
  bool AppendAsItRuns(double length) {
    const Net before = *this;
    MakeLastSpanBezier();
    const std::size_t first = points.size() - degree - 1;
    const double start = knots.end()[-2 - degree], end = knots.back();
    const double stretch = (end + length - start) / (end - start);
    const bool rational = !weights[first].empty();
    for (std::size_t i = 0; i < points[first].size(); ++i) {
      // The span's points in four dimensions, whose de Casteljau points at the stretch, first of
      // each round, are those of the longer span.
      std::vector<Vec3> lifted;
      std::vector<double> lift;
      for (std::size_t k = first; k < points.size(); ++k) {
        lift.push_back(rational ? weights[k][i] : 1);
        lifted.push_back(lift.back() * points[k][i]);
      }
      const double heaviest = *std::ranges::max_element(lift);
      for (int round = 1; round <= degree; ++round) {
        for (int k = 0; k + round <= degree; ++k) {
          lifted[k] = (1 - stretch) * lifted[k] + stretch * lifted[k + 1];
          lift[k] = (1 - stretch) * lift[k] + stretch * lift[k + 1];
        }
        if (lift[0] <= kLeastWeightShare * heaviest) {
          *this = before;
          return false;
        }
        points[first + round][i] = (1 / lift[0]) * lifted[0];
        if (rational) weights[first + round][i] = lift[0];
      }
    }
    std::fill(knots.end() - degree - 1, knots.end(), end + length);
    return true;
  }

  // Carries the last span on as it runs over up to its own length of parameter, and the rest of
  // `length` straight from where that leaves it. A polynomial run on past its span drifts from
  // its tangent as a power of the distance, so that far past the border only the straight
  // carry stays tame. Nor is it tame where it slows to a stop and folds back, as a row does whose
  // points bunch towards its border: it then runs on as it runs only half as far, and so on, and
  // straight from the border where that never holds, as where a rational span's weights would
  // not allow it. A straight rest that is no more than rounding, as where the spans are even and
  // `length` is a whole number of them, is run on as well: a span so short would have knots that
  // no one could tell apart.
  void AppendAsItRunsThenStraight(double length) {
    const auto isRounding = [&](double rest) { return rest <= kShortestStraight * length; };
    const double lastSpan = knots.back() - knots.end()[-2 - degree];
    double asItRuns = isRounding(length - lastSpan) ? length : lastSpan;
    for (int halving = 0; halving <= kHalvingsAsItRuns; ++halving, asItRuns /= 2) {
      const Net before = *this;
      const double border = knots.back();
      if (AppendAsItRuns(asItRuns) && KeepsRunningOutFrom(border)) {
        if (!isRounding(length - asItRuns)) Append(length - asItRuns);
        return;
      }
      *this = before;
    }
    Append(length);
  }

  void Extend(double share) {
    const double length = share * (knots.back() - knots.front());
    for (int end = 0; end < 2; ++end) {
      Append(length);
      Reverse();
    }
  }

  void ExtendAsItRunsThenStraight(double share) {
    const double length = share * (knots.back() - knots.front());
    for (int end = 0; end < 2; ++end) {
      AppendAsItRunsThenStraight(length);
      Reverse();
    }
  }

  bool ExtendAsItRuns(double share) {
    const double length = share * (knots.back() - knots.front());
    for (int end = 0; end < 2; ++end) {
      if (!AppendAsItRuns(length)) return false;
      Reverse();
    }
    return true;
  }

 private:
  // Below this share of the heaviest weight of the span, a rational span is no longer carried on.
  static constexpr double kLeastWeightShare = 1e-3;
  // The least share of a carry that goes on straight after the span has run on as it runs.
  static constexpr double kShortestStraight = 1e-6;
  // How often a span that slows to a stop is tried again, running on as it runs half as far.
  static constexpr int kHalvingsAsItRuns = 3;
  // Past the border a row of the last span must go on outwards at no less than this share of the
  // pace at which it leaves the border, measured over so many even steps.
  static constexpr double kLeastPace = 0.5;
  static constexpr int kPaceSteps = 8;

  // The point of a row of the last span, which is a Bezier piece, at the share of it.
  Vec3 LastSpanAt(std::size_t row, double share) const {
    const std::size_t first = points.size() - degree - 1;
    std::vector<Vec3> lifted;
    std::vector<double> lift;
    for (std::size_t k = first; k < points.size(); ++k) {
      lift.push_back(weights[k].empty() ? 1 : weights[k][row]);
      lifted.push_back(lift.back() * points[k][row]);
    }
    for (int round = 1; round <= degree; ++round) {
      for (int k = 0; k + round <= degree; ++k) {
        lifted[k] = (1 - share) * lifted[k] + share * lifted[k + 1];
        lift[k] = (1 - share) * lift[k] + share * lift[k + 1];
      }
    }
    return (1 / lift[0]) * lifted[0];
  }

  // Whether every row of the last span, a Bezier piece, goes on from the parameter of the border
  // to its end the way that it came to the border, at no less than a share of that pace. A row
  // that stops at the border, as one whose points there all but coincide, would turn back past it.
  // One that barely moves, as at a pole, has no way to keep to.
  bool KeepsRunningOutFrom(double border) const {
    const double start = knots.end()[-2 - degree], end = knots.back();
    // Steps of an eighth of the reach, the first of them ending at the border: the reach is at
    // most the span's old length, so that step lies within it.
    const auto shareAt = [&](int step) {
      return (border - start + (step - 1) * (end - border) / kPaceSteps) / (end - start);
    };
    for (std::size_t row = 0; row < points.back().size(); ++row) {
      Vec3 last = LastSpanAt(row, shareAt(1));
      const Vec3 arriving = last - LastSpanAt(row, shareAt(0));
      const double pace = Length(arriving);
      if (kPaceSteps * pace <= kLinearTolerance) continue;
      const Vec3 onwards = (1 / pace) * arriving;
      for (int step = 2; step <= kPaceSteps + 1; ++step) {
        const Vec3 next = LastSpanAt(row, shareAt(step));
        if (Dot(next - last, onwards) < kLeastPace * pace) return false;
        last = next;
      }
    }
    return true;
  }

  // Inserts the knot at the start of the last span until the span is a Bezier piece of its own,
  // whose points are the last degree + 1: the same surface on the same parameters.
  void MakeLastSpanBezier() {
    const double start = knots.end()[-2 - degree];
    while (std::ranges::count(knots, start) < degree) InsertKnot(start);
  }

  // One more knot at the value, which is the start of the last span: the spline is the same.
  void InsertKnot(double value) {
    const int last = static_cast<int>(std::ranges::upper_bound(knots, value) - knots.begin()) - 1;
    const int multiplicity = static_cast<int>(std::ranges::count(knots, value));
    const bool rational = !weights.front().empty();
    std::vector<std::vector<Vec3>> newPoints;
    std::vector<std::vector<double>> newWeights;
    for (int j = 0; j <= static_cast<int>(points.size()); ++j) {
      if (j <= last - degree) {
        newPoints.push_back(points[j]);
        newWeights.push_back(weights[j]);
      } else if (j > last - multiplicity) {
        newPoints.push_back(points[j - 1]);
        newWeights.push_back(weights[j - 1]);
      } else {
        const double share = (value - knots[j]) / (knots[j + degree] - knots[j]);
        std::vector<Vec3> row(points[j].size());
        std::vector<double> rowWeights(rational ? row.size() : 0);
        for (std::size_t i = 0; i < row.size(); ++i) {
          const double before = rational ? weights[j - 1][i] : 1;
          const double after = rational ? weights[j][i] : 1;
          const double weight = (1 - share) * before + share * after;
          row[i] = (1 / weight) * ((1 - share) * before * points[j - 1][i] +
                                   share * after * points[j][i]);
          if (rational) rowWeights[i] = weight;
        }
        newPoints.push_back(std::move(row));
        newWeights.push_back(std::move(rowWeights));
      }
    }
    points = std::move(newPoints);
    weights = std::move(newWeights);
    knots.insert(knots.begin() + last + 1, value);
  }
};

// Extends along the rows of a grid that is stored row by row. False if it has no open ends there.
bool ExtendGrid(BSurface::Direction& direction, std::vector<Vec3>& points,
                std::vector<double>& weights, double share, Carry carry) {
  const std::size_t width = points.size() / direction.Count();
  Net net{direction.degree, direction.knots};
  for (std::size_t start = 0; start < points.size(); start += width) {
    net.points.emplace_back(points.begin() + start, points.begin() + start + width);
    net.weights.emplace_back();
    if (!weights.empty())
      net.weights.back().assign(weights.begin() + start, weights.begin() + start + width);
  }
  const bool isClosed =
      std::ranges::equal(net.points.front(), net.points.back(),
                         [](const Vec3& a, const Vec3& b) { return AreCoincident(a, b); });
  if (direction.periodic || isClosed || !net.IsClamped()) return false;

  if (carry == Carry::kAsItRuns) {
    // A rational span that turns far, as a quarter of a round does, has weights that would come
    // near zero before it had run on so far: it runs on by the least share instead.
    const Net before = net;
    if (!net.ExtendAsItRuns(share)) {
      net = before;
      if (share <= kLeastAsItRuns || !net.ExtendAsItRuns(kLeastAsItRuns)) return false;
    }
  } else if (carry == Carry::kStraight) {
    net.Extend(share);
  } else {
    net.ExtendAsItRunsThenStraight(share);
  }
  direction.knots = net.knots;
  points.clear();
  weights.clear();
  for (const auto& row : net.points) points.insert(points.end(), row.begin(), row.end());
  for (const auto& row : net.weights) weights.insert(weights.end(), row.begin(), row.end());
  return true;
}

template <typename T>
void Transpose(std::vector<T>& grid, std::size_t rows) {
  const std::vector<T> old = grid;
  const std::size_t columns = old.size() / rows;
  for (std::size_t i = 0; i < old.size(); ++i) grid[i % columns * rows + i / columns] = old[i];
}

std::optional<Surface> ExtendSpline(BSurface spline, double share, Carry carry) {
  bool extended = false;
  for (BSurface::Direction* direction : {&spline.u, &spline.v}) {
    extended |= ExtendGrid(*direction, spline.points, spline.weights, share, carry);
    Transpose(spline.points, direction->Count());
    Transpose(spline.weights, direction->Count());
  }
  return extended ? std::optional<Surface>(spline) : std::nullopt;
}

// For a surface that stands on one curve.
template <typename Shape>
std::optional<Surface> ExtendAlong(Shape shape, Curve Shape::*member, double share, Carry carry) {
  const BCurve* old = (shape.*member).template As<BCurve>();
  if (!old) return std::nullopt;
  BCurve spline = *old;
  BSurface::Direction direction{spline.degree, spline.knots, spline.periodic};
  if (!ExtendGrid(direction, spline.points, spline.weights, share, carry)) return std::nullopt;
  spline.knots = direction.knots;
  shape.*member = spline;
  return shape;
}

}  // namespace

std::optional<Curve> Extended(const Curve& curve, double share, Carry carry) {
  const BCurve* old = curve.As<BCurve>();
  if (!old) return std::nullopt;
  BCurve spline = *old;
  BSurface::Direction direction{spline.degree, spline.knots, spline.periodic};
  if (!ExtendGrid(direction, spline.points, spline.weights, share, carry)) return std::nullopt;
  spline.knots = direction.knots;
  return spline;
}

std::optional<Surface> Extended(const Surface& surface, double share, Carry carry) {
  if (const auto* spline = surface.As<BSurface>()) return ExtendSpline(*spline, share, carry);
  if (const auto* swept = surface.As<SweptSurface>())
    return ExtendAlong(*swept, &SweptSurface::profile, share, carry);
  if (const auto* spun = surface.As<SpunSurface>())
    return ExtendAlong(*spun, &SpunSurface::profile, share, carry);
  if (const auto* pipe = surface.As<PipeSurface>())
    return ExtendAlong(*pipe, &PipeSurface::spine, share, carry);
  const auto* offset = surface.As<OffsetSurface>();
  const std::optional<Surface> base = offset ? Extended(offset->base, share, carry) : std::nullopt;
  return base ? std::optional<Surface>(OffsetSurface{*base, offset->distance}) : std::nullopt;
}

bool Extensions::ExtendAround(Draft& draft, SLB_tags faces) {
  if (share_ == 0) return false;
  std::set<Id> around;
  for (Tag face : faces) {
    for (Tag other : NeighboursOf(face)) around.insert(other);
    for (Tag vertex : VerticesOf(face))
      std::ranges::copy(FacesOf(vertex), std::inserter(around, around.end()));
  }
  if (around_ == Around::kBeyondNeighbours) {
    const std::set<Id> touching = around;
    for (Id face : touching) {
      for (Tag other : NeighboursOf(face)) around.insert(other);
    }
  }
  for (Tag face : faces) around.erase(face);
  for (Id face : around) {
    const OrientedSurface shape = draft.Face(face).shape;
    if (const std::optional<Surface> extended = Extended(shape.surface, share_, carry_)) {
      originals_[face] = shape.surface;
      draft.SetSurface(face, {*extended, shape.sense});
    }
  }
  return !originals_.empty();
}

bool Extensions::Extend(Placements& placements) {
  if (share_ == 0) return false;
  bool any = false;
  for (auto& [face, placement] : placements) {
    if (const std::optional<Surface> extended =
            Extended(placement.shape.surface, share_, carry_)) {
      originals_[face] = std::exchange(placement.shape.surface, *extended);
      any = true;
    }
  }
  return any;
}

void Extensions::KeepNeeded(Draft& draft) {
  std::erase_if(originals_, [&](const auto& entry) {
    const auto& [face, original] = entry;
    if (draft.Face(face).lineage.dead) return true;
    const bool fits = std::ranges::all_of(draft.FinsOfFace(face), [&](Fin fin) {
      const DraftEdge& edge = draft.Edge(fin.edge);
      const double tolerance = std::max(kLinearTolerance, edge.tolerance);
      return original.Contains(edge.PointAt(0), tolerance) &&
             LiesOn(edge.arc.curve, edge.arc.range, original, tolerance);
    });
    if (fits) draft.SetSurface(face, {original, draft.Face(face).shape.sense});
    return fits;
  });
}

void Extensions::Report() const {
  for (const auto& [face, original] : originals_) {
    if (!IsA(face, SLB_CLASS_face)) continue;
    const UVBox box = original.Range();
    HoldForReport({face, GeometryOf(face), {box.u.low, box.v.low, box.u.high, box.v.high}});
  }
}

}  // namespace gyx
