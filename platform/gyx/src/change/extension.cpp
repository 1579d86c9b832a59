#include "change/extension.h"

#include <algorithm>
#include <set>

namespace gyx {
namespace {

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

  void Extend(double share) {
    const double length = share * (knots.back() - knots.front());
    for (int end = 0; end < 2; ++end) {
      Append(length);
      Reverse();
    }
  }
};

// Extends along the rows of a grid that is stored row by row. False if it has no open ends there.
bool ExtendGrid(BSurface::Direction& direction, std::vector<Vec3>& points,
                std::vector<double>& weights, double share) {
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

  net.Extend(share);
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

std::optional<Surface> ExtendSpline(BSurface spline, double share) {
  bool extended = false;
  for (BSurface::Direction* direction : {&spline.u, &spline.v}) {
    extended |= ExtendGrid(*direction, spline.points, spline.weights, share);
    Transpose(spline.points, direction->Count());
    Transpose(spline.weights, direction->Count());
  }
  return extended ? std::optional<Surface>(spline) : std::nullopt;
}

// For a surface that stands on one curve.
template <typename Shape>
std::optional<Surface> ExtendAlong(Shape shape, Curve Shape::*member, double share) {
  const BCurve* old = (shape.*member).template As<BCurve>();
  if (!old) return std::nullopt;
  BCurve spline = *old;
  BSurface::Direction direction{spline.degree, spline.knots, spline.periodic};
  if (!ExtendGrid(direction, spline.points, spline.weights, share)) return std::nullopt;
  spline.knots = direction.knots;
  shape.*member = spline;
  return shape;
}

}  // namespace

std::optional<Surface> Extended(const Surface& surface, double share) {
  if (const auto* spline = surface.As<BSurface>()) return ExtendSpline(*spline, share);
  if (const auto* swept = surface.As<SweptSurface>())
    return ExtendAlong(*swept, &SweptSurface::profile, share);
  if (const auto* spun = surface.As<SpunSurface>())
    return ExtendAlong(*spun, &SpunSurface::profile, share);
  if (const auto* pipe = surface.As<PipeSurface>())
    return ExtendAlong(*pipe, &PipeSurface::spine, share);
  const auto* offset = surface.As<OffsetSurface>();
  const std::optional<Surface> base = offset ? Extended(offset->base, share) : std::nullopt;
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
  for (Tag face : faces) around.erase(face);
  for (Id face : around) {
    const OrientedSurface shape = draft.Face(face).shape;
    if (const std::optional<Surface> extended = Extended(shape.surface, share_)) {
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
    if (const std::optional<Surface> extended = Extended(placement.shape.surface, share_)) {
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
