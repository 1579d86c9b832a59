#include "kernel/body_comparison.h"

#include <algorithm>

#include "corvane/debug.h"
#include "corvane/geometry.h"
#include "corvane/topology.h"
#include "foundation/api_enums.h"
#include "kernel/kernel_calls.h"
#include "kernel/part_files.h"
#include "kernel/slb_utils.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

using Comparison = Released<SLB_DEBUG_BODY_compare_r_s, SLB_DEBUG_BODY_compare_r_f>;

// While the kernel's list of differences is full of harmless ones, it is asked for a longer list.
constexpr int kPasses = 3;
constexpr int kEntriesPerPass = 10;
constexpr int kEntriesInReport = 9999;

// Edges and vertices may always lie this far apart.
constexpr double kModellingTolerance = 1e-6;

bool IsTolerable(const SLB_difference_s& difference, double tolerance) {
  const auto [first, second] = difference.values;
  const bool withinTolerance = tolerance > 0.0 && first < tolerance;
  switch (difference.kind) {
    case SLB_difference_curve_class_c:
    case SLB_difference_edge_sense_c:
      return true;
    case SLB_difference_surface_c:
      return withinTolerance;
    case SLB_difference_curve_c:
    case SLB_difference_point_c:
      return withinTolerance || first <= kModellingTolerance;
    case SLB_difference_vertex_precision_c:
      return first <= kModellingTolerance;
    case SLB_difference_edge_precision_c:
      return second <= first || second <= kModellingTolerance;
    default:
      return false;
  }
}

bool IsMesh(ZELMOBody body) { return body.GetGeomCategory() == SLB_GEOM_category_faceted_c; }

// Whether every mesh vertex of `mesh` lies on `body`.
bool BodyMeshLiesOnBody(int version, ZELMOBody mesh, ZELMOBody body) {
  const SLBUtils utils;
  std::vector<Tag> faces;
  std::vector<Vec> positions;
  mesh.GetFaces(version, &faces);
  for (Tag face : faces) utils.EntityGetMeshVertexPositions(utils.GetGeometryTag(face), positions);
  return std::ranges::all_of(positions, [&](const Vec& position) {
    return utils.TopolIsWithinDistance(body.GetTag(), position, LinearTolerance);
  });
}

bool CompareMeshBodies(int version, ZELMOBody first, ZELMOBody second) {
  return first.GetFaces(version, nullptr) == second.GetFaces(version, nullptr) &&
         first.GetEdges(version, nullptr) == second.GetEdges(version, nullptr) &&
         BodyMeshLiesOnBody(version, first, second) && BodyMeshLiesOnBody(version, second, first);
}

bool CompareConstructionBodies(int version, ZELMOBody first, ZELMOBody second,
                               const SLB_DEBUG_BODY_compare_o_s& options) {
  std::vector<ZELMOBody> ofFirst, ofSecond;
  first.GetConstructionBodies(version, &ofFirst);
  second.GetConstructionBodies(version, &ofSecond);
  return std::ranges::equal(ofFirst, ofSecond, [&](ZELMOBody a, ZELMOBody b) {
    Comparison comparison;
    ResultType result = ResultTypeOk;
    return CompareBodies(version, a, b, options, comparison, result);
  });
}

bool CompareBodiesWithKernel(int version, ZELMOBody first, ZELMOBody second,
                             const SLB_DEBUG_BODY_compare_o_s& options,
                             SLB_DEBUG_BODY_compare_r_s& comparison, ResultType& result) {
  result = ResultTypeFailure;
  if (!Ok(SLB_DEBUG_BODY_compare(first.GetTag(), second.GetTag(), options, &comparison)))
    return false;
  const bool same =
      comparison.overall_state == SLB_compare_overall_same_c &&
      SLBUtils::BodyCheckFaultsAnalyse(comparison, options, 0.0, nullptr) == BodyVerdict::kEqual;
  if (same && !CompareConstructionBodies(version, first, second, options)) return false;
  result = ResultTypeOk;
  return same;
}

BodyVerdict RunPass(int version, ZELMOBody first, ZELMOBody second,
                    const BodyCompareOptions& options, int maxEntries,
                    std::vector<TagPair>* faults) {
  const SLB_DEBUG_BODY_compare_o_s limits{.max_entries = maxEntries};
  Comparison comparison;
  ResultType result = ResultTypeOk;
  // Its own answer allows no tolerance, so the differences are judged again here.
  CompareBodies(version, first, second, limits, comparison, result);
  const BodyVerdict verdict =
      SLBUtils::BodyCheckFaultsAnalyse(comparison, limits, options.tolerance, faults);
  const bool agree = result == ResultTypeOk &&
                     comparison.overall_state == SLB_compare_overall_same_c &&
                     (!options.compareGeometries ||
                      CompareBodyGeometries(version, first, second, options.matchIdentifiers));
  return agree ? verdict : BodyVerdict::kDifferent;
}

// Leaves the two bodies and the kernel's account of them in files, to be studied elsewhere.
void WriteDifference(int version, ZELMOBody first, ZELMOBody second,
                     const std::string& reportName) {
  TransmitPartToFile(version, {first.GetTag(), second.GetTag()},
                     SLBUtils::GetJournalPrefix() + "DebugBodyCompare_bodies.cv_t");
  SLBUtils::DebugReportStart(reportName, false);
  Comparison comparison;
  ResultType result = ResultTypeOk;
  CompareBodies(version, first, second, {.max_entries = kEntriesInReport}, comparison, result);
  SLBUtils::DebugReportStop();
}

}  // namespace

namespace ZELMOUNIT017 {

bool BodiesHaveComparableTypes(ZELMOBody first, ZELMOBody second) {
  const bool sameType = first.GetType() == second.GetType();
  if (first.IsMinimum()) return sameType && first.GetGeomCategory() == second.GetGeomCategory();
  return sameType || !(first.IsSheet() || first.IsWire());
}

bool CompareBodyGeometries(int version, ZELMOBody first, ZELMOBody second, bool matchIdentifiers) {
  const SLBUtils utils;
  // A construction body may use the same identifiers as its parent.
  const auto geomsByIdentifier = [&](ZELMOBody body) {
    std::vector<Tag> geoms;
    body.GetGeoms(version, geoms);
    std::multimap<int, Tag> sorted;
    for (Tag geometry : geoms) sorted.emplace(utils.EntityGetIdentifier(geometry), geometry);
    return sorted;
  };
  return std::ranges::equal(
      geomsByIdentifier(first), geomsByIdentifier(second), [&](const auto& a, const auto& b) {
        return (!matchIdentifiers || a.first == b.first) &&
               utils.GeomDataIsCoincident(a.second, b.second, matchIdentifiers);
      });
}

bool CompareBodies(int version, ZELMOBody first, ZELMOBody second,
                   const SLB_DEBUG_BODY_compare_o_s& options,
                   SLB_DEBUG_BODY_compare_r_s& comparison, ResultType& result) {
  if (!IsMesh(first) || !IsMesh(second)) {
    return CompareBodiesWithKernel(version, first, second, options, comparison, result);
  }
  comparison = {.overall_state = SLB_compare_overall_same_c,
                .local_state = SLB_compare_local_same_c};
  const bool same = CompareMeshBodies(version, first, second);
  result = same ? ResultTypeOk : ResultTypeFailure;
  return same;
}

}  // namespace ZELMOUNIT017

bool SLBUtils::DebugBodyCompare(int version, ZELMOBody first, ZELMOBody second,
                                const BodyCompareOptions& options,
                                std::vector<TagPair>* faults) const {
  if (!BodiesHaveComparableTypes(first, second)) return false;

  BodyVerdict verdict = BodyVerdict::kEqualSoFar;
  for (int pass = 1; pass <= kPasses && verdict == BodyVerdict::kEqualSoFar; ++pass) {
    verdict = RunPass(version, first, second, options, pass * kEntriesPerPass, faults);
  }
  if (verdict == BodyVerdict::kDifferent) {
    if (options.writeOnDifference && !options.reportFileName.empty()) {
      WriteDifference(version, first, second, options.reportFileName);
    }
    return false;
  }
  if (!first.IsWire()) return true;
  return BodyCompareContext(options.compareGeometryData, version, *this, options.tolerance)
      .CompareWireBodies(first, second, faults);
}

BodyVerdict SLBUtils::BodyCheckFaultsAnalyse(const SLB_DEBUG_BODY_compare_r_s& comparison,
                                             const SLB_DEBUG_BODY_compare_o_s& options,
                                             double tolerance, std::vector<TagPair>* faults) {
  if (comparison.local_state == SLB_compare_local_same_c) return BodyVerdict::kEqual;
  if (comparison.entry_count == 0) return BodyVerdict::kDifferent;

  std::vector<TagPair> real;
  for (const SLB_compare_entry_s& entry : std::span(comparison.entries, comparison.entry_count)) {
    const std::size_t before = real.size();
    for (const SLB_difference_s& difference :
         std::span(entry.differences, entry.difference_count)) {
      if (IsTolerable(difference, tolerance)) continue;
      real.emplace_back(difference.entities[0], difference.entities[1]);
    }
    if (real.size() > before) real.emplace_back(entry.entities[0], entry.entities[1]);
  }
  Append(faults, real);
  if (!real.empty()) return BodyVerdict::kDifferent;
  return comparison.entry_count == options.max_entries ? BodyVerdict::kEqualSoFar
                                                       : BodyVerdict::kEqual;
}
