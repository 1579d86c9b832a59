#pragma once

// The extent of one face as regions in the (u, v) parameters of a geometry that the caller shares
// between several faces: each region a polygon with polygonal holes, every one inside the
// parameter rectangle. The face's loops are parameterised in the shared geometry's frame; the
// outer loop is chosen, or a band is formed from two loops that wind round a periodic direction;
// and the loops are cut at the periodic seams.
//
// Parameters: lengths in the frame of a plane; for cylinders, cones, spheres and tori u is an
// angle in [0, 2 pi] about the axis, and v an axial length (cylinder), a length along the
// generator (cone), a latitude (sphere) or an angle round the tube (torus). The frame's reference
// direction fixes u = 0; a geometry without one is given a repeatable perpendicular of its axis.
//
// Two boundaries compare region box by region box, and the overlap becomes a length on the
// surface.

#include <memory>
#include <utility>
#include <vector>

#include "finding/normalised_boundary.h"
#include "finding/uv_loop.h"
#include "foundation/api_enums.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class NormalisedFaceBoundary : public NormalisedEntityBoundary {
 public:
  struct BoundaryRegion {
    explicit BoundaryRegion(const UVLoop& outer, const std::vector<UVLoop>* holes = nullptr);

    UVLoop outerLoop;
    std::vector<UVLoop> holes;
    AlignedBox box;  // Of the outer loop; all zeros for an empty one.
    // Of each hole, in the holes' order: a face with many holes meets many partners.
    std::vector<AlignedBox> holeBoxes;

    // Whether one hole's box holds the box. Only the holes whose low end in u lies near enough
    // are tried, so that a face with thousands of holes answers each partner in a few steps.
    bool IsInHole(const AlignedBox& other) const;

   private:
    std::vector<std::pair<double, int>> holesByLow_;  // The low end in u, into `holeBoxes`.
    double widestHole_ = 0.0;
  };

  // What ParameterisePoint found at a point.
  enum UVPointStatus {
    kOrdinaryPoint = 0,
    kFailedPoint = 1,  // Not a plane, cylinder, cone, sphere or torus, or a cone without an apex.
    kOnUSeam = 2,
    kOnVSeam = 3,  // A torus only, as are the two below.
    kOnBothSeams = 4,
    kApex = 5,
    kNorthPole = 6,
    kSouthPole = 7,
  };

  using Loops = std::vector<UVLoop>;
  using PolePair = std::pair<Tag, Tag>;          // North, south: 0 when not on the face.
  using PoleValues = std::pair<double, double>;  // North, south.

  NormalisedFaceBoundary() : NormalisedEntityBoundary(EntityClass::kFace) {}
  explicit NormalisedFaceBoundary(const UVLoop& outer, const Loops* holes = nullptr);

  // Null for a geometry other than a plane, cylinder, cone, sphere or torus, and for a face whose
  // loops give no outer loop or band.
  static std::unique_ptr<NormalisedFaceBoundary> Create(Tag face, const GeometryData& geometry);

  // The overlap as a length on the surface; 0 unless some pair of regions overlaps by more than
  // 5 % of the larger box.
  double ComputeOverlap(const NormalisedEntityBoundary& other,
                        const GeometryData& geometry) const override;
  bool IsEmpty() const override { return regions_.empty(); }

  void AddRegion(const UVLoop& outer, const Loops* holes = nullptr);
  const std::vector<BoundaryRegion>& GetBoundaryRegions() const { return regions_; }
  int GetRegionCount() const { return static_cast<int>(regions_.size()); }

  // Appends the u and v ranges where region boxes of the two overlap enough. False only when the
  // boundaries' boxes do not meet.
  bool FindOverlappingRegionBoxes(const NormalisedFaceBoundary& other, std::vector<DoublePair>& u,
                                  std::vector<DoublePair>& v) const;
  // The overlap measure of ranges so collected, both lists not empty; the regions are not read.
  double ComputeOverlapFromIntervals(const std::vector<DoublePair>& u,
                                     const std::vector<DoublePair>& v,
                                     const GeometryData& geometry) const;

  // ---- Parameterisation in the geometry's frame

  static int ParameterisePoint(const GeometryData& geometry, const Vec& point, UVPoint& uv);
  // Every loop of the face sampled and mapped; `winding` lists the loops that go once round u
  // (cylinder) or round u or v (torus).
  static void ParameteriseFaceBoundary(Tag face, const GeometryData& geometry,
                                       std::vector<Tag>& loopTags, Loops& loops,
                                       std::vector<int>& winding);
  // The apex, where u has no value, is widened into an edge along its v line.
  static void ParameteriseConeFaceBoundary(Tag face, const GeometryData& geometry,
                                           std::vector<Tag>& loopTags, Loops& loops,
                                           std::vector<int>& winding, double& apexV);
  // For spheres and the tori whose tube meets the axis: the poles are widened like an apex, and a
  // face with one winding loop is closed by a loop along the pole it reaches.
  static void ParameteriseSphereFaceBoundary(Tag face, const GeometryData& geometry,
                                             std::vector<Tag>& loopTags, Loops& loops,
                                             std::vector<int>& winding, Tag& outerLoop,
                                             PolePair& poleEntities, PoleValues& poleV);
  // Chooses the parameteriser as Create would; the apex v or the two pole v values go to `extra`.
  static void TestParameteriseFaceBoundary(Tag face, const GeometryData& geometry,
                                           std::vector<Tag>& loopTags, Loops& loops,
                                           std::vector<int>& winding, Tag& outerLoop,
                                           PolePair& poleEntities, std::vector<double>& extra);
  // A torus whose minor radius exceeds its major one, or equals it.
  static bool IsSpindleTorus(const GeometryData& geometry);
  static bool IsHornTorus(const GeometryData& geometry);

 private:
  static std::unique_ptr<NormalisedFaceBoundary> CreatePlanar(Tag face,
                                                              const GeometryData& geometry);
  static std::unique_ptr<NormalisedFaceBoundary> CreateCylindrical(Tag face,
                                                                   const GeometryData& geometry);
  static std::unique_ptr<NormalisedFaceBoundary> CreateConical(Tag face,
                                                               const GeometryData& geometry);
  // The band between two winding loops or, with none, the face's outer loop with its holes.
  static std::unique_ptr<NormalisedFaceBoundary> CreateFromBandOrOuterLoop(
      GeometricFindGeometryType type, Tag face, const std::vector<Tag>& loopTags, Loops loops,
      const std::vector<int>& winding);
  static std::unique_ptr<NormalisedFaceBoundary> CreateSpherical(Tag face,
                                                                 const GeometryData& geometry);
  static std::unique_ptr<NormalisedFaceBoundary> CreateToroidal(Tag face,
                                                                const GeometryData& geometry);
  static std::unique_ptr<NormalisedFaceBoundary> CreateFromOuterLoop(
      GeometricFindGeometryType type, Tag face, const std::vector<Tag>& loopTags,
      const Loops& loops, Tag outerLoop);
  static std::unique_ptr<NormalisedFaceBoundary> CreateFromUBand(GeometricFindGeometryType type,
                                                                 bool aligned, const Loops& holes,
                                                                 const PoleValues& vRange);
  // The band between the two loops that `winding` names, which go round u.
  static std::unique_ptr<NormalisedFaceBoundary> CreateFromWindingLoopsInU(
      GeometricFindGeometryType type, bool aligned, Loops loops, const std::vector<int>& winding);
  // The same for a torus face cut across its u period, whose two loops go round the tube.
  static std::unique_ptr<NormalisedFaceBoundary> CreateFromWindingLoopsInV(
      GeometricFindGeometryType type, bool aligned, Loops loops, const std::vector<int>& winding);
  static std::unique_ptr<NormalisedFaceBoundary> CreateFromLoops(GeometricFindGeometryType type,
                                                                 const UVLoop& outer,
                                                                 const Loops& holes);
  // Rotates both loops so that a starts just after a crossing from 2 pi to 0 and b just after one
  // from 0 to 2 pi, the two crossings nearest each other in v.
  static void AlignWindingLoops(UVLoop& a, UVLoop& b);
  static UVLoop JoinWindingLoops(UVLoop& a, UVLoop& b, bool increasing);
  // Summed lengths of the merged u and v ranges, measured on the surface.
  static DoublePair ComputeOverlapLengths(const std::vector<DoublePair>& u,
                                          const std::vector<DoublePair>& v,
                                          const GeometryData& geometry);

  void UpdateBoundingBox();

  std::vector<BoundaryRegion> regions_;
};

}  // namespace ZELMOUNIT017
