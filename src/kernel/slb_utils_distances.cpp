// Boxes round things, and distances between them.

#include "corvane/evaluation.h"
#include "corvane/measures.h"
#include "corvane/ranges.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017::kernel_calls;

namespace {

// Shared by the curve and surface enquiries, so both fill a query in the same way.
void WriteBox(const SLB_non_aligned_box_s& box, const NonAlignedBoxQuery& query) {
  Write(query.centre, ToVec(box.centre));
  Write(query.axes, std::vector{ToDir(box.axes[0]), ToDir(box.axes[1]), ToDir(box.axes[2])});
  Write(query.sizes, std::vector(std::begin(box.sizes), std::end(box.sizes)));
  Write(query.dimension, box.dimension);
}

// Measures the box along the axes of `frame` rather than those of the model. The caller's box is
// written only on success.
bool FindBoxInFrame(SLB_tags topology, Tag transform, const SLB_basis_s& frame, AlignedBox& box) {
  SLB_box_s found;
  if (!Ok(SLB_TOPOL_find_nabox(topology, transform, frame, &found))) return false;
  box = ToBox(found);
  return true;
}

using PointRange = SLB_error (*)(SLB_tag, const SLB_vector_s&, SLB_range_vector_r_s*);

// Needs both an error-free call and a status saying that something was found, since a call can
// succeed without finding a distance. The callers read `range` only after this returns true. The
// kernel function is passed in so that topology and bare geometry share the test.
bool Measure(PointRange call, Tag entity, const Vec& point, SLB_range_vector_r_s& range) {
  return Ok(call(entity, ToKernel(point), &range)) && range.status == SLB_range_found_c;
}

// The kernel cannot measure to an edge without a curve.
std::vector<Tag> WithZeroLengthEdgesAsVertices(const SLBUtils& utils, std::vector<Tag> entities) {
  // With no such definition no edge can have been marked as having zero length, so the search is
  // skipped.
  if (!utils.GetState().GetZeroLengthEdgeGroupAttDef()) return entities;
  std::vector<Tag> ends;
  for (Tag& entity : entities) {
    // Both ends of such an edge lie at one point, so its first vertex gives the same distance. An
    // edge with no vertices is left in the list. The list is a copy, so the caller's entities are
    // not altered.
    if (utils.IsEdge(entity) && utils.IsZeroLengthEdge(entity) &&
        utils.GetEdgeVertices(entity, ends) > 0) {
      entity = ends.front();
    }
  }
  return entities;
}

}  // namespace

// ---- Boxes

bool AlignedBox::SetFromEntity(Tag entity) { return SLBUtils().TopolFindBox(entity, *this); }

bool SLBUtils::TopolFindBox(Tag topology, AlignedBox& box) const {
  SLB_box_s found;
  if (!Ok(SLB_TOPOL_find_box(topology, &found))) return false;
  box = ToBox(found);
  return true;
}

bool SLBUtils::TopolFindNABox(const std::vector<Tag>& topology, Tag transform, const Vec& origin,
                              const Dir& axis, const Dir& referenceDirection,
                              AlignedBox& box) const {
  // Takes several entities, and a frame given by its parts. TopolFindNABoxOfOne takes one entity
  // with a ready-made frame, and both end in the same helper.
  return FindBoxInFrame(topology, transform, ToBasis(origin, axis, referenceDirection), box);
}

bool SLBUtils::TopolFindNABoxOfOne(Tag topology, Tag transform, const SLB_basis_s& frame,
                                   AlignedBox& box) const {
  return FindBoxInFrame(One(topology), transform, frame, box);
}

bool SLBUtils::CurveFindNonAlignedBox(Tag curve, const SLB_interval_s* interval,
                                      const NonAlignedBoxQuery& query) const {
  // When no interval is given the box covers the curve's full interval.
  const SLB_interval_s range = interval ? *interval : Ask(SLB_CURVE_ask_interval, curve);
  SLB_non_aligned_box_s box;
  if (!Ok(SLB_CURVE_find_non_aligned_box(curve, range, &box))) return false;
  WriteBox(box, query);
  return true;
}

bool SLBUtils::SurfFindNonAlignedBox(Tag surface, const SLB_uvbox_s* box,
                                     const NonAlignedBoxQuery& query) const {
  SLB_uvbox_s whole;
  SLB_non_aligned_box_s found;
  // The surface's own parameter box is fetched only when the caller gives none. If it cannot be
  // had, the call fails before the kernel is asked for a box.
  if ((!box && !SurfGetUVBox(surface, whole)) ||
      !Ok(SLB_SURF_find_non_aligned_box(surface, box ? *box : whole, &found))) {
    return false;
  }
  WriteBox(found, query);
  return true;
}

// ---- Distances

bool SLBUtils::TopolRangeVector(Tag topology, const Vec& point, double& distance) const {
  SLB_range_vector_r_s range;
  // A failure leaves `distance` as the caller had it, so the return value must be checked first.
  if (!Measure(SLB_TOPOL_range_vector, topology, point, range)) return false;
  distance = range.distance;
  return true;
}

bool SLBUtils::TopolIsWithinDistance(Tag topology, const Vec& point, double limit, Vec* nearest,
                                     Tag* nearestEntity) const {
  SLB_range_vector_r_s range;
  // The limit itself is outside: with a limit of 5, a distance of exactly 5 gives false. Neither
  // output is written in that case.
  if (!Measure(SLB_TOPOL_range_vector, topology, point, range) || range.distance >= limit) {
    return false;
  }
  Write(nearest, ToVec(range.end.position));
  // This may be a part of the topology, such as one face or edge of a body, and not the entity
  // that was passed in.
  Write(nearestEntity, range.end.sub_entity);
  return true;
}

bool SLBUtils::TopolRangeArray(const std::vector<Tag>& first, const std::vector<Tag>& second,
                               double& distance, TagPair& closest,
                               std::pair<Vec, Vec>* points) const {
  // Both outputs are reset before the search, so a failed call leaves distance 0 and null tags.
  // Touching entities also give 0, so only the return value tells the two apart.
  distance = 0.0;
  closest = {kNullTag, kNullTag};
  SLB_range_r_s range;
  if (!Ok(SLB_TOPOL_range_array(WithZeroLengthEdgesAsVertices(*this, first),
                                WithZeroLengthEdgesAsVertices(*this, second), &range)) ||
      range.status != SLB_range_found_c) {
    return false;
  }
  distance = range.distance;
  // These are the entities that were measured. For a zero-length edge that is its vertex, so the
  // tag may not be among those the caller passed.
  closest = {range.ends[0].entity, range.ends[1].entity};
  Write(points, std::pair(ToVec(range.ends[0].position), ToVec(range.ends[1].position)));
  return true;
}

bool SLBUtils::GeomRangeVector(Tag geometry, const Vec& point, double& distance, Vec* nearest,
                               SLB_uv_s* parameters) const {
  SLB_range_vector_r_s range;
  if (!Measure(SLB_GEOM_range_vector, geometry, point, range)) return false;
  distance = range.distance;
  Write(nearest, ToVec(range.end.position));
  if (parameters) {
    *parameters = {range.end.parameters[0], range.end.parameters[1]};
    // For a curve the first value is its one parameter, which must be turned back from the
    // kernel's into the caller's.
    GetState().MapParameterFromKernel(geometry, parameters->u);
  }
  return true;
}

double SLBUtils::GeomGetDistance(Tag first, Tag second, bool unbounded) const {
  SLB_GEOM_range_o_s options;
  // Surfaces are limited to their parameter boxes unless the caller wants them unbounded. This
  // applies only when both are surfaces; any other pair is measured with default options.
  if (!unbounded && IsSurf(first) && IsSurf(second)) {
    // The flag takes the result of the read, so a surface whose box cannot be read is measured
    // without that limit.
    options.have_uvbox[0] = SurfGetUVBox(first, options.uvbox[0]);
    options.have_uvbox[1] = SurfGetUVBox(second, options.uvbox[1]);
  }
  SLB_range_r_s range;
  SLB_GEOM_range(first, second, options, &range);
  return range.distance;
}

bool SLBUtils::GeomRangeLocal(Tag first, Tag second, std::vector<double>* distances,
                              std::vector<Vec>* firstPoints, std::vector<Vec>* secondPoints) const {
  Owned<SLB_range_r_s> minima;
  if (!Ok(SLB_GEOM_range_local(first, second, &minima.count, &minima.data))) return false;
  // Entry i of the three lists belongs to one local minimum: its distance and its point on each
  // geometry.
  std::vector<double> gaps;
  std::vector<Vec> onFirst, onSecond;
  for (const SLB_range_r_s& minimum : minima) {
    gaps.push_back(minimum.distance);
    onFirst.push_back(ToVec(minimum.ends[0].position));
    onSecond.push_back(ToVec(minimum.ends[1].position));
  }
  Write(distances, gaps);
  Write(firstPoints, onFirst);
  Write(secondPoints, onSecond);
  // True means that at least one minimum was found. A successful search that finds none still
  // writes the lists, empty, before returning false, whereas a failed call leaves them untouched.
  return minima.count > 0;
}
