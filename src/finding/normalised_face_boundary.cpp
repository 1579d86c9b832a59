/*
 * Maps a face into polygons with holes in the (u, v) plane of a shared geometry and estimates how
 * much two such faces share. Create picks a route by surface class; the route parameterises the
 * loops and settles on an outer polygon: an actual loop, a full rectangle or a band joined from
 * two winding loops. The routes meet in CreateFromLoops, which cuts at the seams and builds the
 * regions. Comparison then works on the regions' boxes, not their polygons: u and v ranges are
 * collected, merged and scaled to surface lengths.
 */
#include "finding/normalised_face_boundary.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvane/measures.h"
#include "finding/geometry_data.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;
// Region boxes must share more than this part of the larger box to count as overlapping.
constexpr double kMinimumOverlapRatio = 0.05;

using Boundary = std::unique_ptr<NormalisedFaceBoundary>;

double Width(const AlignedBox& box) { return box.max.x - box.min.x; }
double Height(const AlignedBox& box) { return box.max.y - box.min.y; }
double Area(const AlignedBox& box) { return Width(box) * Height(box); }

// The tori whose tube passes through the axis have poles, as a sphere does.
bool HasPoles(const GeometryData& torus) {
  // With major radius 2 and tube radius 3 the tube crosses the axis and there are poles; with 5
  // and 1 there are none. A negative major radius is compared by its size, so -2 and 3 also have
  // poles.
  return (torus.radius < 0 && torus.minorRadius > -torus.radius) ||
         (torus.radius > 0 && torus.minorRadius > torus.radius) ||
         IsLinearEqual(torus.minorRadius, torus.radius);
}

// The sphere's parameteriser makes no polygon of a vertex loop but lists its tag; without it, the
// tags and the polygons pair one to one again.
void DropVertexLoops(std::vector<Tag>& loopTags) {
  const SLBUtils kernel;
  std::erase_if(loopTags,
                [&](Tag loop) { return kernel.LoopGetType(loop) == SLB_LOOP_type_vertex_c; });
}

double SumOfLengths(const std::vector<DoublePair>& ranges) {
  double sum = 0.0;
  for (const DoublePair& range : ranges) sum += range.second - range.first;
  return sum;
}

}  // namespace

NormalisedFaceBoundary::BoundaryRegion::BoundaryRegion(const UVLoop& outer,
                                                       const std::vector<UVLoop>* holeLoops)
    : outerLoop(outer) {
  if (holeLoops) holes = *holeLoops;
  box = outerLoop.ComputeBoundingBox();
  for (const UVLoop& hole : holes) holeBoxes.push_back(hole.ComputeBoundingBox());
  // The index pairs each hole's low end with its position, so sorting it for the search leaves
  // holes and holeBoxes in their matching order.
  for (int k = 0; k < static_cast<int>(holeBoxes.size()); ++k) {
    holesByLow_.emplace_back(holeBoxes[k].min.x, k);
    widestHole_ = std::max(widestHole_, holeBoxes[k].max.x - holeBoxes[k].min.x);
  }
  std::ranges::sort(holesByLow_);
}

bool NormalisedFaceBoundary::BoundaryRegion::IsInHole(const AlignedBox& other) const {
  // A hole that holds the box starts before it and is at least as wide; the slack covers the
  // tolerance with which a box holds another.
  const double slack = 10 * LinearTolerance;
  // A hole that holds the box reaches its far end, so it cannot start further back from there than
  // the widest hole's width. With holes 4 wide starting at 0, 10 and 20, a box from 11 to 13
  // starts the search just below 9 and tries only the hole at 10. The -1 sorts before every index,
  // so an equal low end is not passed over.
  auto hole =
      std::ranges::lower_bound(holesByLow_, std::pair(other.max.x - widestHole_ - slack, -1));
  for (; hole != holesByLow_.end() && hole->first <= other.min.x + slack; ++hole) {
    if (holeBoxes[hole->second].Contains(other)) return true;
  }
  return false;
}

NormalisedFaceBoundary::NormalisedFaceBoundary(const UVLoop& outer, const Loops* holes)
    : NormalisedFaceBoundary() {
  AddRegion(outer, holes);
}

void NormalisedFaceBoundary::AddRegion(const UVLoop& outer, const Loops* holes) {
  // Growing the vector can move the regions, so references taken through GetBoundaryRegions must
  // not be kept across this call.
  regions_.emplace_back(outer, holes);
  UpdateBoundingBox();
}

void NormalisedFaceBoundary::UpdateBoundingBox() {
  box_ = AlignedBox();
  if (regions_.empty()) return;
  box_ = regions_.front().box;
  for (const BoundaryRegion& region : regions_) {
    box_.min.x = std::min(box_.min.x, region.box.min.x);
    box_.min.y = std::min(box_.min.y, region.box.min.y);
    box_.max.x = std::max(box_.max.x, region.box.max.x);
    box_.max.y = std::max(box_.max.y, region.box.max.y);
  }
  box_.min.z = box_.max.z = 0.0;
}

// ---- Making

Boundary NormalisedFaceBoundary::Create(Tag face, const GeometryData& geometry) {
  switch (geometry.GetEffectiveClass()) {
    case GeometricFindGeometryTypePlane:
      return CreatePlanar(face, geometry);
    case GeometricFindGeometryTypeCylinder:
      return CreateCylindrical(face, geometry);
    case GeometricFindGeometryTypeCone:
      return CreateConical(face, geometry);
    case GeometricFindGeometryTypeSphere:
      return CreateSpherical(face, geometry);
    case GeometricFindGeometryTypeTorus: {
      // Whether there are poles depends on the face's own torus, which can differ from the shared
      // one, so the face's geometry is read here.
      const GeometryData own(RefDefPair{face, nullptr});
      const bool poles = own.GetEffectiveClass() == GeometricFindGeometryTypeTorus && HasPoles(own);
      return poles ? CreateSpherical(face, geometry) : CreateToroidal(face, geometry);
    }
    default:
      return nullptr;
  }
}

Boundary NormalisedFaceBoundary::CreatePlanar(Tag face, const GeometryData& geometry) {
  std::vector<Tag> tags;
  Loops loops;
  std::vector<int> winding;
  ParameteriseFaceBoundary(face, geometry, tags, loops, winding);
  return CreateFromOuterLoop(GeometricFindGeometryTypePlane, face, tags, loops, kNullTag);
}

Boundary NormalisedFaceBoundary::CreateCylindrical(Tag face, const GeometryData& geometry) {
  std::vector<Tag> tags;
  Loops loops;
  std::vector<int> winding;
  ParameteriseFaceBoundary(face, geometry, tags, loops, winding);
  return CreateFromBandOrOuterLoop(GeometricFindGeometryTypeCylinder, face, tags, std::move(loops),
                                   winding);
}

Boundary NormalisedFaceBoundary::CreateConical(Tag face, const GeometryData& geometry) {
  std::vector<Tag> tags;
  Loops loops;
  std::vector<int> winding;
  double apexV = 0.0;
  ParameteriseConeFaceBoundary(face, geometry, tags, loops, winding, apexV);
  return CreateFromBandOrOuterLoop(GeometricFindGeometryTypeCone, face, tags, std::move(loops),
                                   winding);
}

Boundary NormalisedFaceBoundary::CreateFromBandOrOuterLoop(GeometricFindGeometryType type, Tag face,
                                                           const std::vector<Tag>& tags,
                                                           Loops loops,
                                                           const std::vector<int>& winding) {
  if (winding.empty()) return CreateFromOuterLoop(type, face, tags, loops, kNullTag);
  // A band needs exactly two loops that go round; with one, or more than two, the face gets no
  // boundary.
  if (winding.size() != 2) return nullptr;
  return CreateFromWindingLoopsInU(type, SLBUtils().IsGeometryAligned(face), std::move(loops),
                                   winding);
}

Boundary NormalisedFaceBoundary::CreateSpherical(Tag face, const GeometryData& geometry) {
  const GeometricFindGeometryType type = geometry.GetEffectiveClass();
  std::vector<Tag> tags;
  Loops loops;
  std::vector<int> winding;
  Tag outerLoop = kNullTag;
  PolePair poles{kNullTag, kNullTag};
  PoleValues poleV{0.0, 0.0};
  ParameteriseSphereFaceBoundary(face, geometry, tags, loops, winding, outerLoop, poles, poleV);
  const bool aligned = SLBUtils().IsGeometryAligned(face);
  // The order of the tests matters: two winding loops bound a band even when poles were found, and
  // only without winding loops is the face taken as the whole surface or a patch.
  if (winding.size() == 2) return CreateFromWindingLoopsInU(type, aligned, loops, winding);
  if (!winding.empty()) return nullptr;
  const bool bothPoles = poles.first != kNullTag && poles.second != kNullTag;
  // Both poles on the face and no outer loop: the outer polygon is the full rectangle from pole to
  // pole, and every loop becomes a hole in it.
  if (bothPoles && outerLoop == kNullTag) return CreateFromUBand(type, aligned, loops, poleV);
  DropVertexLoops(tags);
  return CreateFromOuterLoop(type, face, tags, loops, bothPoles ? outerLoop : kNullTag);
}

Boundary NormalisedFaceBoundary::CreateToroidal(Tag face, const GeometryData& geometry) {
  std::vector<Tag> tags;
  Loops loops;
  std::vector<int> winding;
  ParameteriseFaceBoundary(face, geometry, tags, loops, winding);
  const SLBUtils kernel;
  const bool periodicInU = kernel.FaceIsPeriodic(face).first;
  const bool aligned = kernel.IsGeometryAligned(face);
  const GeometricFindGeometryType type = geometry.GetEffectiveClass();
  if (winding.size() == 2) {
    return periodicInU ? CreateFromWindingLoopsInU(type, aligned, std::move(loops), winding)
                       : CreateFromWindingLoopsInV(type, aligned, std::move(loops), winding);
  }
  if (!winding.empty()) return nullptr;
  // Periodic in u with no winding loop is treated as the whole torus: the full parameter square is
  // the outer polygon and every loop is a hole.
  if (periodicInU) return CreateFromUBand(type, aligned, loops, {0.0, kFullTurn});
  return CreateFromOuterLoop(type, face, tags, loops, kNullTag);
}

Boundary NormalisedFaceBoundary::CreateFromOuterLoop(GeometricFindGeometryType type, Tag face,
                                                     const std::vector<Tag>& loopTags,
                                                     const Loops& loops, Tag outerLoop) {
  Tag outer = outerLoop;
  if (outer == kNullTag) {
    if (loopTags.size() == 1) {
      outer = loopTags.front();
    } else if (!SLBUtils().FaceFindOuterLoop(face, outer) || outer == kNullTag) {
      // The loop whose box holds the others'.
      outer = kNullTag;
      if (!loopTags.empty() && !loops.empty()) {
        outer = loopTags.front();
        AlignedBox largest = loops.front().ComputeBoundingBox();
        for (size_t i = 1; i < loops.size() && i < loopTags.size(); ++i) {
          const AlignedBox box = loops[i].ComputeBoundingBox();
          // A box replaces the choice when it holds the largest so far, so the first loop stays if
          // no box holds another.
          if (box.Contains(largest)) {
            largest = box;
            outer = loopTags[i];
          }
        }
      }
    }
  }
  if (outer == kNullTag) return nullptr;
  const UVLoop* outerUV = nullptr;
  Loops holes;
  // Tags and polygons pair by index up to the shorter list; a polygon without a tag becomes
  // neither outer loop nor hole.
  for (size_t i = 0; i < loops.size() && i < loopTags.size(); ++i) {
    if (loopTags[i] == outer) {
      outerUV = &loops[i];
    } else {
      holes.push_back(loops[i]);
    }
  }
  if (!outerUV) return nullptr;
  return CreateFromLoops(type, *outerUV, holes);
}

Boundary NormalisedFaceBoundary::CreateFromUBand(GeometricFindGeometryType type, bool aligned,
                                                 const Loops& holes, const PoleValues& vRange) {
  const auto [from, to] = vRange;
  const UVLoop band = aligned
                          ? UVLoop({{kFullTurn, from}, {0.0, from}, {0.0, to}, {kFullTurn, to}})
                          : UVLoop({{0.0, from}, {kFullTurn, from}, {kFullTurn, to}, {0.0, to}});
  return CreateFromLoops(type, band, holes);
}

namespace {

// The two loops of a band, the one that winds with increasing u first, and the other loops, which
// are its holes.
struct WindingPair {
  // Both point into the vector given to SortWindingLoops, which must outlive the pair and not
  // grow.
  UVLoop* increasing = nullptr;
  UVLoop* decreasing = nullptr;
  std::vector<UVLoop> holes;
};

// The band's loops have u and v exchanged first when they wind round the tube of a torus.
WindingPair SortWindingLoops(std::vector<UVLoop>& loops, const std::vector<int>& winding,
                             bool aroundV) {
  WindingPair pair;
  for (int i = 0; i < static_cast<int>(loops.size()); ++i) {
    if (i != winding[0] && i != winding[1]) {
      pair.holes.push_back(loops[i]);
      continue;
    }
    if (aroundV) loops[i].SwapUVs();
    // Two loops that wind the same way land in one slot and leave the other null, on which the
    // callers return no boundary.
    bool increasing = true;
    loops[i].IsWindingInU(&increasing);
    (increasing ? pair.increasing : pair.decreasing) = &loops[i];
  }
  return pair;
}

}  // namespace

Boundary NormalisedFaceBoundary::CreateFromWindingLoopsInU(GeometricFindGeometryType type,
                                                           bool aligned, Loops loops,
                                                           const std::vector<int>& winding) {
  WindingPair pair = SortWindingLoops(loops, winding, /*aroundV=*/false);
  if (!pair.increasing || !pair.decreasing) return nullptr;
  UVLoop& a = *pair.increasing;
  UVLoop& b = *pair.decreasing;
  // On a torus two loops leave two possible bands, one each way round the tube, so the join adds
  // points that say which one is meant.
  if (type == GeometricFindGeometryTypeTorus) {
    return CreateFromLoops(type, JoinWindingLoops(a, b, !aligned), pair.holes);
  }
  // After alignment a runs from u = 0 to 2 pi and b back, so the band closes along the seam.
  AlignWindingLoops(a, b);
  // For a cylinder with b at v = 10 and a at v = 0 the polygon runs from (2 pi, 10) to (0, 10),
  // drops to (0, 0), runs to (2 pi, 0) and closes at u = 2 pi.
  UVLoop outer = b;
  for (const UVPoint& point : a.GetPoints()) outer.Append(point);
  return CreateFromLoops(type, outer, pair.holes);
}

Boundary NormalisedFaceBoundary::CreateFromWindingLoopsInV(GeometricFindGeometryType type,
                                                           bool aligned, Loops loops,
                                                           const std::vector<int>& winding) {
  // Round the tube, v plays the part of u.
  WindingPair pair = SortWindingLoops(loops, winding, /*aroundV=*/true);
  if (!pair.increasing || !pair.decreasing) return nullptr;
  // Exchanging u and v mirrors the plane and so reverses the sense of a loop, which is why aligned
  // is passed as it is here but negated for loops round u.
  UVLoop outer = JoinWindingLoops(*pair.increasing, *pair.decreasing, aligned);
  pair.increasing->SwapUVs();
  pair.decreasing->SwapUVs();
  // The holes were never exchanged, so the outer polygon has to return to (u, v) before it meets
  // them.
  outer.SwapUVs();
  return CreateFromLoops(type, outer, pair.holes);
}

void NormalisedFaceBoundary::AlignWindingLoops(UVLoop& a, UVLoop& b) {
  std::vector<SeamPosition> seamsA;
  std::vector<SeamPosition> seamsB;
  a.InsertSeamValuesInU(&seamsA);
  b.InsertSeamValuesInU(&seamsB);
  std::vector<int> candidatesA;
  std::vector<int> candidatesB;
  // The flag marks a crossing from 2 pi to 0. Loop a winds with increasing u and so takes the
  // falling crossings, b the rising ones.
  for (const auto& [index, falls] : seamsA) {
    if (falls) candidatesA.push_back(index);
  }
  for (const auto& [index, falls] : seamsB) {
    if (!falls) candidatesB.push_back(index);
  }
  if (candidatesA.empty() || candidatesB.empty()) return;
  int bestA = candidatesA[0];
  int bestB = candidatesB[0];
  double best = std::abs(a[bestA].second - b[bestB].second);
  for (int i : candidatesA) {
    for (int j : candidatesB) {
      // A wavy loop can cross the seam several times; the pair closest in v gives the shortest
      // side between the loops. On a tie the first pair stays.
      const double gap = std::abs(a[i].second - b[j].second);
      if (gap < best) {
        best = gap;
        bestA = i;
        bestB = j;
      }
    }
  }
  // The remainder handles a crossing at the last point: index 7 of 8 gives 0, and the loop keeps
  // its start.
  a.Shift((bestA + 1) % a.GetCount());
  b.Shift((bestB + 1) % b.GetCount());
}

UVLoop NormalisedFaceBoundary::JoinWindingLoops(UVLoop& a, UVLoop& b, bool increasing) {
  AlignWindingLoops(a, b);
  // This value lies on the side at u = 0, between the end of b and the start of a; the second lies
  // at u = 2 pi, between the end of a and the start of b. Both loops must have points, as their
  // ends are read.
  const double first =
      UVLoop::FindMidParam(a.GetPoints().front().second, b.GetPoints().back().second, increasing);
  const double second =
      UVLoop::FindMidParam(a.GetPoints().back().second, b.GetPoints().front().second, increasing);
  UVLoop outer;
  outer.Append({0.0, first});
  for (const UVPoint& point : a.GetPoints()) outer.Append(point);
  outer.Append({kFullTurn, second});
  for (const UVPoint& point : b.GetPoints()) outer.Append(point);
  return outer;
}

Boundary NormalisedFaceBoundary::CreateFromLoops(GeometricFindGeometryType type,
                                                 const UVLoop& outer, const Loops& holes) {
  Loops outerPieces;
  Loops holePieces;
  // Planes have no seam; cylinders, cones and spheres repeat in u, and a torus in v as well. Left
  // uncut, a polygon across a seam could have a box spanning almost the whole turn, and the box
  // tests would report overlaps that do not exist.
  const auto cut = [&](const UVLoop& loop, Loops& pieces) {
    switch (type) {
      case GeometricFindGeometryTypeCylinder:
      case GeometricFindGeometryTypeCone:
      case GeometricFindGeometryTypeSphere:
        UVLoop::SplitUVLoopAtUSeam(loop, pieces);
        break;
      case GeometricFindGeometryTypeTorus:
        UVLoop::SplitUVLoopAtUSeamAndVSeam(loop, pieces);
        break;
      default:
        pieces.push_back(loop);
    }
  };
  cut(outer, outerPieces);
  for (const UVLoop& hole : holes) {
    if (type == GeometricFindGeometryTypePlane || hole.GetCount() >= 3) cut(hole, holePieces);
  }
  if (outerPieces.size() == 1) {
    return std::make_unique<NormalisedFaceBoundary>(outerPieces.front(), &holePieces);
  }
  Boundary boundary;
  // Each hole piece goes to the first outer piece whose box holds it and to no other; one that no
  // box holds is dropped.
  std::vector<bool> given(holePieces.size(), false);
  for (const UVLoop& piece : outerPieces) {
    if (piece.GetCount() < 3) continue;
    const AlignedBox box = piece.ComputeBoundingBox();
    Loops inside;
    for (size_t h = 0; h < holePieces.size(); ++h) {
      if (given[h] || !box.Contains(holePieces[h].ComputeBoundingBox())) continue;
      given[h] = true;
      inside.push_back(holePieces[h]);
    }
    if (!boundary) {
      boundary = std::make_unique<NormalisedFaceBoundary>(piece, &inside);
    } else {
      boundary->AddRegion(piece, &inside);
    }
  }
  return boundary;
}

// ---- Overlap

bool NormalisedFaceBoundary::FindOverlappingRegionBoxes(const NormalisedFaceBoundary& other,
                                                        std::vector<DoublePair>& u,
                                                        std::vector<DoublePair>& v) const {
  AlignedBox common;
  if (!box_.GetIntersection(other.box_, common)) return false;
  const auto holeHolds = [](const BoundaryRegion& region, const AlignedBox& box) {
    return region.IsInHole(box);
  };
  for (const BoundaryRegion& mine : regions_) {
    for (const BoundaryRegion& theirs : other.regions_) {
      AlignedBox overlap;
      if (!mine.box.GetIntersection(theirs.box, overlap)) continue;
      // A region lying in a hole of the other overlaps its box but shares no surface with it, like
      // a disc inside a ring.
      if (holeHolds(mine, theirs.box) || holeHolds(theirs, mine.box)) continue;
      const double larger = std::max(Area(mine.box), Area(theirs.box));
      // A 2 by 2 box inside a 10 by 10 one gives 0.04 and is skipped; 3 by 3 gives 0.09 and
      // counts. The negated test also skips two boxes without area, where the comparison with 0 /
      // 0 is false.
      if (!(Area(overlap) / larger > kMinimumOverlapRatio)) continue;
      u.emplace_back(overlap.min.x, overlap.max.x);
      v.emplace_back(overlap.min.y, overlap.max.y);
    }
  }
  return true;
}

DoublePair NormalisedFaceBoundary::ComputeOverlapLengths(const std::vector<DoublePair>& u,
                                                         const std::vector<DoublePair>& v,
                                                         const GeometryData& geometry) {
  std::vector<DoublePair> uRanges;
  std::vector<DoublePair> vRanges;
  // Merging first keeps a stretch shared by several region pairs from counting more than once.
  UnionDoublePairs(u, uRanges);
  UnionDoublePairs(v, vRanges);
  double lengthU = SumOfLengths(uRanges);
  double lengthV = SumOfLengths(vRanges);
  if (vRanges.empty()) return {lengthU, lengthV};
  const double vMin = vRanges.front().first;
  const double vMax = vRanges.back().second;
  double vMid = (vMin + vMax) / 2.0;
  const double radius = geometry.radius;
  switch (geometry.GetEffectiveClass()) {
    case GeometricFindGeometryTypeTorus: {
      if (vRanges.size() > 1 && IsAngularEqual(vMax - vMin, kFullTurn)) {
        // The ranges wrap across the v seam: the middle lies between their far ends.
        double end = 0.0;
        double start = 0.0;
        // Ranges [0, 1] and [5, 2 pi] form one arc from 5 through the seam to 1: end is 1, start
        // is 5, and the middle is (1 + 6.28 + 5) / 2 = 6.14, where the plain middle would be 3.14,
        // on the opposite side of the tube.
        for (const DoublePair& range : vRanges) {
          if (IsAngularZero(range.first)) {
            end = range.second;
          } else if (IsAngularEqual(range.second, kFullTurn)) {
            start = range.first;
          }
        }
        vMid = (end + kFullTurn + start) / 2.0;
        if (vMid > kFullTurn) vMid -= kFullTurn;
      }
      // The circle round the axis at the middle of the overlap stands for all of it: radius 10 and
      // minor radius 2 give 12 at v = 0 and 8 at v = pi.
      lengthU *= radius + geometry.minorRadius * std::cos(vMid);
      lengthV *= geometry.minorRadius;
      break;
    }
    case GeometricFindGeometryTypeCylinder:
      lengthU *= radius;
      break;
    case GeometricFindGeometryTypeCone: {
      const double angle = geometry.halfAngle;
      lengthV *= std::cos(angle);
      lengthU *= std::sin(angle) * std::cos(angle) * (vMid - (1.0 - radius) / std::tan(angle));
      break;
    }
    case GeometricFindGeometryTypeSphere:
      lengthV *= radius;
      // Circles of latitude shrink towards the poles: with radius 10, one radian at latitude pi /
      // 3 is 10 * 0.5 = 5 long.
      lengthU *= radius * std::cos(vMid);
      break;
    default:
      break;
  }
  return {lengthU, lengthV};
}

double NormalisedFaceBoundary::ComputeOverlapFromIntervals(const std::vector<DoublePair>& u,
                                                           const std::vector<DoublePair>& v,
                                                           const GeometryData& geometry) const {
  const auto [lengthU, lengthV] = ComputeOverlapLengths(u, v, geometry);
  switch (geometry.GetEffectiveClass()) {
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeCone:
      return lengthU;
    case GeometricFindGeometryTypeTorus:
      // On a torus whose tube stays clear of the axis the extent round the tube is the measure;
      // other tori take the larger of the two lengths.
      if (geometry.radius > geometry.minorRadius) return lengthV;
      return std::max(lengthU, lengthV);
    default:
      return std::max(lengthU, lengthV);
  }
}

double NormalisedFaceBoundary::ComputeOverlap(const NormalisedEntityBoundary& other,
                                              const GeometryData& geometry) const {
  std::vector<DoublePair> u;
  std::vector<DoublePair> v;
  const auto& face = static_cast<const NormalisedFaceBoundary&>(other);
  // The search returns true once the outer boxes meet, even if no region pair passed, so the lists
  // are checked as well.
  if (!FindOverlappingRegionBoxes(face, u, v) || u.empty() || v.empty()) return 0.0;
  return ComputeOverlapFromIntervals(u, v, geometry);
}

}  // namespace ZELMOUNIT017
