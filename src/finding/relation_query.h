#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "finding/geometry_data.h"
#include "foundation/aligned_box.h"
#include "kernel/entity_class.h"

class SLBUtils;
struct BcurveData;

namespace ZELMOUNIT017 {

class GeometricFinder;
class HelpData;
class Interaction;
class SolverChecks;

// Tells the finders whether two entities are symmetric about a plane, tangent, or tangent where
// they meet.
//
// Every query answers twice: its result says whether the question could be answered at all, and an
// output, cleared first, whether the relation holds. The last word on the geometry is that of a
// private constraint solver, so a relation found here is one that a solve will see as satisfied.
//
// The steps of the queries are public too: the finders use some, and tests the rest.
class RelationQuery {
 public:
  // Without an interaction, nothing counts as part of a profile, a sketch or a notch blend.
  explicit RelationQuery(Interaction* interaction);
  RelationQuery(const RelationQuery&) = delete;
  RelationQuery& operator=(const RelationQuery&) = delete;
  ~RelationQuery();

  // The solver's type of a value, with a centre as a point, an axis as a line and so on.
  static DimSysGType GetEffectiveGType(const GeometryData& data);
  static bool IsSurfaceGType(DimSysGType type);
  // The kernel's own x direction of a plane, placed. False for any other kind.
  static bool GetPlaneReferenceDirection(const GeometryData& plane, Dir& referenceDirection);
  // The time spent in the private solver is not measured.
  double GetTempTime() const { return 0.0; }

  // ---- Symmetry (relation_query_symmetry.cpp) ----

  // The geometries must be mirror images and, unless `geometricOnly`, so must the bounded entities.
  // Cannot be answered for empty values, for two kinds of geometry, or when `plane` is none.
  bool DoSymmetricIsSatisfiedQuery(const GeometryData& first, const GeometryData& second,
                                   const GeometryData& plane, GeometricFinder& finder,
                                   bool geometricOnly, bool& satisfied,
                                   bool* geometricPassed = nullptr);
  bool DoSymmetricIsSatisfiedQuery(const RefDefPair& first, const RefDefPair& second,
                                   const RefDefPair& plane, GeometricFinder& finder,
                                   bool& satisfied, bool* geometricPassed = nullptr);

  // The unbounded geometries alone. Built values will do, except for B-curves.
  bool DoSymmetricGeometricTests(const GeometryData& first, const GeometryData& second,
                                 const GeometryData& plane, bool& passed);
  // The curves must be parameterised alike: control points are paired in order, never reversed.
  bool DoSymmetricBcurveTests(const BcurveData& first, const BcurveData& second,
                              const GeometryData& plane, bool& passed);

  // The bounded entities, given that their geometries are symmetric.
  bool DoSymmetricTopologicalTests(const GeometryData& first, const GeometryData& second,
                                   const GeometryData& plane, GeometricFinder& finder,
                                   bool& satisfied);
  // The faces have their material on mirrored sides.
  bool DoSymmetricFaceAlignmentTests(const GeometryData& first, const GeometryData& second,
                                     const GeometryData& plane, bool& passed) const;
  // Their boxes are roughly mirror images.
  bool DoSymmetricFaceBoxTests(const GeometryData& first, const GeometryData& second,
                               const GeometryData& plane, bool& passed);
  // Their outer loops have mirrored vertices, joined by curves of the same classes.
  bool DoSymmetricPlanarLoopTests(const GeometryData& first, const GeometryData& second,
                                  const GeometryData& plane, bool& passed) const;
  // Mirrored ends and middles. Closed edges always pass.
  bool DoSymmetricEdgeTests(const GeometryData& first, const GeometryData& second,
                            const GeometryData& plane, bool& passed) const;
  // The lines and circles at the two vertices pair off as mirror images. They are the kernel's
  // edges there, or else those that the finder gathers.
  bool DoSymmetricVertexTests(const GeometryData& first, const GeometryData& second,
                              const GeometryData& plane, bool kernelEdges, GeometricFinder& finder,
                              bool& satisfied);

  // Each side within a tenth of the shorter diagonal.
  static bool BoxesCoincide(const AlignedBox& a, const AlignedBox& b);
  // Right only for a plane that is square to a coordinate axis.
  static void MirrorBox(const AlignedBox& box, const Vec& planePoint, const Dir& normal,
                        AlignedBox& image);
  bool MirrorVertex(Tag vertex, const Instance* instance, const GeometryData& plane,
                    Vec& image) const;
  // The first index from `first` to `last` whose vertex lies at the point, within `tolerance` or
  // its own precision; kNoMatch when there is none.
  static constexpr int kNoMatch = -1;
  int MatchVertex(const std::vector<Tag>& vertices, const Instance* instance, const Vec& point,
                  double tolerance, int first, int last) const;

  // ---- Tangency (relation_query_tangency.cpp) ----

  // Of the unbounded geometries. Cannot be answered for a point, or for two that are both straight
  // or flat. `help`, if given, holds one record for each value.
  bool DoTangentIsSatisfiedQuery(const GeometryData& first, const GeometryData& second,
                                 bool& satisfied, const std::vector<HelpData>* help = nullptr);
  bool DoTangentIsSatisfiedQuery(const RefDefPair& first, const RefDefPair& second,
                                 bool& satisfied);
  // The solver's part of that, without the test of the types.
  bool DoTangentTest(const GeometryData& first, const GeometryData& second, bool& satisfied,
                     const std::vector<HelpData>* help = nullptr);

  // Two faces meet smoothly along a straight or circular edge, or two edges run on smoothly through
  // a vertex, which is reported as `meeting`. They must be distinct and in the same instance.
  // `geometricallyTangent` is the answer for their geometries, whether or not they meet.
  bool DoTangentAtEdgeIsSatisfiedQuery(const GeometryData& first, const GeometryData& second,
                                       bool& satisfied, bool* geometricallyTangent = nullptr,
                                       Tag* meeting = nullptr);
  bool DoTangentAtEdgeIsSatisfiedQuery(const RefDefPair& first, const RefDefPair& second,
                                       bool& satisfied, bool* geometricallyTangent = nullptr);
  // The same for two faces whose common edges the caller has found already, in any order.
  bool DoTangentAtEdgeIsSatisfiedQueryAlong(const GeometryData& first, const GeometryData& second,
                                            const std::vector<Tag>& commonEdges, bool& satisfied);

  // `classes` holds the class of each edge's curve; `radius` and `cone` come from the tests below.
  bool HasSmoothLinearOrCircularEdge(const GeometryData& first, const GeometryData& second,
                                     const std::vector<Tag>& edges,
                                     const std::vector<EntityClass>& classes, double radius,
                                     bool cone) const;
  // The angle that a linear tolerance subtends at the edge's distance from the cone's axis.
  double ComputeSmoothConeEdgeTolerance(const GeometryData& first, const GeometryData& second,
                                        Tag edge) const;

  // ---- Tangency along a meeting, by pair of types (relation_query_tangent_pairs.cpp) ----

  enum class TAEGeomResult { kTangent = 0, kNotTangent = 1, kUndecided = 2 };

  // `radius` is the one that sets the tolerance of the smoothness test; `cone` says that it varies
  // and must be found edge by edge. False for a pair of types that has no test.
  bool DoTangentAtEdgeGeometricTests(const GeometryData& first, const GeometryData& second,
                                     TAEGeomResult& result, double& radius, bool& cone);
  // The distance between two lines that are not parallel equals `distance`.
  static bool IsLineAtDistanceFromAxis(const Vec& linePoint, const Dir& direction,
                                       const Vec& axisPoint, const Dir& axis, double distance);
  // Appends the vertices at which two edges meet, with their parameters on the first and on the
  // second curve. Stops, and is false, at one that cannot be parameterised.
  bool GetCommonVertexParameters(Tag firstEdge, Tag secondEdge, std::vector<Vec>& points,
                                 std::vector<std::pair<double, double>>& parameters) const;

  // Replaces the solver that answers the tangency and symmetry questions.
  void TestSetSolverChecks(std::unique_ptr<SolverChecks> checks);

 private:
  // What the two tangent-at-edge queries share; null common edges are asked of the kernel.
  bool TangentAtEdge(const GeometryData& first, const GeometryData& second,
                     const std::vector<Tag>* commonEdges, bool& satisfied,
                     bool* geometricallyTangent, Tag* meeting);

  struct KernelTransform {
    Xform placement;
    Tag tag = kNullTag;
  };

  SolverChecks& GetSolverChecks();
  Tag GetKernelTransform(const Instance* instance);

  bool DoSymmetricFaceTests(const GeometryData& first, const GeometryData& second,
                            const GeometryData& plane, bool& passed);

  Interaction* interaction_;
  std::unique_ptr<SLBUtils> utils_;
  std::unique_ptr<SolverChecks> solverChecks_;         // Made on first need.
  std::map<Tag, KernelTransform> instanceTransforms_;  // By the instance's tag. Owns the tags.
};

}  // namespace ZELMOUNIT017
