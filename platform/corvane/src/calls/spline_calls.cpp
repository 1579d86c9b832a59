/*
 * Converts between the spline forms that callers pass and the stored B-curves and B-surfaces,
 * inserts knots, and fits curves through points. A form lists distinct knots with multiplicities
 * and holds rational vertices already multiplied by their weights, while a spline keeps repeated
 * knots in full and plain points beside their weights. On the way in, the knots are checked
 * against the vertex count before the vertices are read. Interpolation settles one parameter for
 * each point, then stores the curve only if it proves valid.
 */
#include <map>

#include "calls/shape_entities.h"
#include "corvane/geom/construct.h"
#include "corvane/splines.h"
#include "geom/shape_traits.h"
#include "geom/spline.h"

using namespace corvane;

namespace {

// ---- Standard forms ----

std::vector<double> ReadKnots(int count, const double* knots, const int* multiplicities) {
  // Writes each knot out as often as its multiplicity says: knots 0, 1 with multiplicities 3, 3
  // become 0, 0, 0, 1, 1, 1.
  Require(count >= 2 && knots && multiplicities);
  std::vector<double> all;
  for (int i = 0; i < count; ++i) {
    // Checked before the insert, where a negative multiplicity would convert to a huge count.
    Require(multiplicities[i] >= 1 && multiplicities[i] <= kMaxSplineDegree + 1);
    all.insert(all.end(), multiplicities[i], knots[i]);
  }
  return all;
}

// Divides each rational vertex by its weight, so 2, 4, 6, 2 becomes the point 1, 2, 3 with weight
// 2. A spline that isn't rational gets no weights at all, and WriteVertices tells the two kinds
// apart by that.
template <class Form, class Spline>
void ReadVertices(const Form& form, std::int64_t count, Spline& spline) {
  // The dimension is also the stride through the array, so it has to agree with the rational flag.
  Require(form.vertices && form.vertex_dim == (form.is_rational ? 4 : 3));
  for (std::int64_t i = 0; i < count; ++i) {
    const double* vertex = form.vertices + i * form.vertex_dim;
    const double weight = form.is_rational ? vertex[3] : 1;
    spline.points.push_back(Vec3{vertex[0], vertex[1], vertex[2]} / weight);
    if (form.is_rational) spline.weights.push_back(weight);
  }
}

// Of a B-curve's form, or of one direction of a B-surface's.
template <class Form>
BSurface::Direction ReadSplineDirection(const Form& form) {
  Require(form.degree >= 1 && form.degree <= kMaxSplineDegree);
  const BSurface::Direction direction{
      form.degree, ReadKnots(form.n_knots, form.knots, form.multiplicities), form.is_periodic};
  // Degree, knots and periodicity fix how many points there must be. The callers read that many
  // vertices next, so this has to hold first.
  Require(form.n_vertices > 0 && direction.Count() == form.n_vertices);
  return direction;
}

// Gathers runs of equal knots, the reverse of ReadKnots: 0, 0, 0, 1, 2, 2, 2 gives knots 0, 1, 2
// with multiplicities 3, 1, 3. The comparison is exact, so knots that are merely close stay apart.
template <class Form>
void WriteKnots(const KnotVector& direction, Form& form) {
  std::vector<double> knots;
  std::vector<int> multiplicities;
  for (double knot : direction.knots) {
    if (knots.empty() || knot != knots.back()) {
      knots.push_back(knot);
      multiplicities.push_back(0);
    }
    ++multiplicities.back();
  }
  form.degree = direction.degree;
  form.n_vertices = direction.PointCount();
  form.is_periodic = direction.periodic;
  HandOut(knots, &form.n_knots, &form.knots);
  form.multiplicities = CopyArray(multiplicities);
}

// Multiplies the weights back in, so the point 1, 2, 3 with weight 2 is written as 2, 4, 6, 2.
template <class Spline, class Form>
void WriteVertices(const Spline& spline, Form& form) {
  form.is_rational = !spline.weights.empty();
  form.vertex_dim = form.is_rational ? 4 : 3;
  std::vector<double> numbers;
  for (size_t i = 0; i < spline.points.size(); ++i) {
    const Vec3 point = (form.is_rational ? spline.weights[i] : 1) * spline.points[i];
    numbers.insert(numbers.end(), {point.x, point.y, point.z});
    if (form.is_rational) numbers.push_back(spline.weights[i]);
  }
  form.vertices = CopyArray(numbers);
}

// Leaves the token at its default when nothing was noted.
template <class Token>
void WriteNote(int note, Token& token) {
  if (note != 0) token = static_cast<Token>(note);
}

// ---- Interpolation ----

// The given parameters, with the ends of the interval where none is given there, and between them
// the others by chord length.
std::vector<double> ParametersFor(std::span<const Vec3> points,
                                  const SLB_BCURVE_spline_o_s& options) {
  const int last = static_cast<int>(points.size()) - 1;
  const Interval interval = ReadInterval(options.interval);
  Require(options.parameter_indices.size() == options.parameters.size());
  // The ends go in first, so a parameter given for the first or last point replaces the
  // interval's. If one point is given two, the later wins.
  std::map<int, double> given{{0, interval.low}, {last, interval.high}};
  for (size_t i = 0; i < options.parameters.size(); ++i) {
    Require(options.parameter_indices[i] >= 0 && options.parameter_indices[i] <= last);
    given[options.parameter_indices[i]] = ReadNumber(options.parameters[i]);
  }

  std::vector<double> lengths{0};
  for (int i = 1; i <= last; ++i) {
    lengths.push_back(lengths.back() + Distance(points[i - 1], points[i]));
  }
  std::vector<double> parameters{given[0]};
  for (int i = 1; i <= last; ++i) {
    // Both ends are in the map, so each point from 1 on has a given one at or after it and another
    // before it.
    const auto next = given.lower_bound(i), previous = std::prev(next);
    const double from = lengths[previous->first], to = lengths[next->first];
    // With lengths 0, 1, 3, 4, the interval 0 to 1 and 0.5 given for point 2, point 1 lies a third
    // of the way from 0 to 0.5 and gets about 0.167. A point with its own parameter takes the
    // share 1 without dividing.
    const double share = next->first == i ? 1 : (lengths[i] - from) / (to - from);
    parameters.push_back(Interval{previous->second, next->second}.At(share));
    // Fails when given parameters are out of order, and when neighbouring points coincide without
    // both having a parameter in the map.
    Require(parameters[i] > parameters[i - 1]);
  }
  return parameters;
}

}  // namespace

SLB_error SLB_BCURVE_create(const SLB_BCURVE_sf_s& form, SLB_tag* bcurve) {
  return CreateShape<Curve>(bcurve, [&] {
    BCurve spline{.degree = form.degree,
                  .knots = ReadSplineDirection(form).knots,
                  .periodic = form.is_periodic,
                  .notes = {form.form, form.knot_type, form.self_intersection}};
    ReadVertices(form, form.n_vertices, spline);
    return spline;
  });
}

SLB_error SLB_BCURVE_ask(SLB_tag bcurve, SLB_BCURVE_sf_s* form) {
  return AskShape<BCurve>(bcurve, form, [&](const BCurve& spline) {
    // Closure is worked out from the curve at each call, unlike the notes below, which repeat what
    // the creator of the curve stated.
    SLB_BCURVE_sf_s answer{.is_closed = spline.periodic || IsClosed(Arc::Whole(CurveOf(bcurve)))};
    WriteKnots(spline, answer);
    WriteVertices(spline, answer);
    WriteNote(spline.notes.form, answer.form);
    WriteNote(spline.notes.knotType, answer.knot_type);
    WriteNote(spline.notes.selfIntersection, answer.self_intersection);
    return answer;
  });
}

SLB_error SLB_BSURF_create(const SLB_BSURF_sf_s& form, SLB_tag* bsurf) {
  return CreateShape<Surface>(bsurf, [&] {
    BSurface spline{ReadSplineDirection(form.u), ReadSplineDirection(form.v)};
    spline.notes.form = form.form;
    // Multiplied in 64 bits, since 50,000 by 50,000 vertices would overflow an int.
    ReadVertices(form, std::int64_t{form.u.n_vertices} * form.v.n_vertices, spline);
    return spline;
  });
}

SLB_error SLB_BSURF_ask(SLB_tag bsurf, SLB_BSURF_sf_s* form) {
  return AskShape<BSurface>(bsurf, form, [](const BSurface& spline) {
    SLB_BSURF_sf_s answer;
    WriteKnots(spline.u, answer.u);
    WriteKnots(spline.v, answer.v);
    WriteVertices(spline, answer);
    WriteNote(spline.notes.form, answer.form);
    // A form noted at creation wins. Otherwise two points across in either direction, say 2 by 5,
    // make the surface ruled.
    if (answer.form == SLB_BSURF_form_unset_c &&
        std::min(spline.u.Count(), spline.v.Count()) == 2) {
      answer.form = SLB_BSURF_form_ruled_c;
    }
    return answer;
  });
}

SLB_error SLB_BCURVE_add_knot(SLB_tag bcurve, double parameter) {
  return Edit([&](Editor& editor) {
    const BCurve& spline = ShapeAs<BCurve>(bcurve);
    const auto gap = [&](double knot) { return std::abs(knot - parameter); };
    const double nearest = std::ranges::min(spline.knots, {}, gap);
    // A parameter within tolerance of a knot repeats that knot exactly, rather than opening a tiny
    // span beside it.
    const double knot = gap(nearest) <= kLinearTolerance ? nearest : ReadNumber(parameter);
    const Interval range = KnotVector(spline).Range();
    // The count is taken before the insertion, so a cubic's knot that occurs three times may gain
    // a fourth, but no fifth.
    Require(knot > range.low && knot < range.high &&
            std::ranges::count(spline.knots, knot) <= spline.degree);
    editor.SetGeometry(bcurve, Curve(InsertKnot(spline, knot)));
  });
}

SLB_error SLB_BCURVE_create_spline_2(std::span<const SLB_vector_s> points,
                                     const SLB_BCURVE_spline_o_s& options,
                                     SLB_BCURVE_spline_r_s* result) {
  return Edit([&](Editor& editor) {
    std::vector<Vec3> through;
    for (const SLB_vector_s& point : points) through.push_back(ReadVector(point));
    Require(through.size() >= 2);
    // Callers may repeat the first point at the end or leave it out. A near copy is dropped and an
    // exact one appended, so the curve closes without a gap.
    if (options.periodic) {
      if (AreCoincident(through.front(), through.back())) through.pop_back();
      Require(through.size() >= 3);
      through.push_back(through.front());
    }
    // The parameter indices count the points of this closed list: for three points of a periodic
    // curve, index 3 is the return to the first.
    const Curve spline = Interpolate(through, ParametersFor(through, options), options.periodic);
    Require(IsValid(spline));
    const Tags curves{editor.MakeGeometry(spline)};
    if (result) HandOut(curves, &result->n_curves, &result->curves);
  });
}

SLB_error SLB_BCURVE_spline_r_f(SLB_BCURVE_spline_r_s* result) {
  // The record is emptied before its array is freed, so it keeps no pointer to freed memory.
  return result ? SLB_MEMORY_free(std::exchange(*result, {}).curves) : SLB_ERROR_none_c;
}
