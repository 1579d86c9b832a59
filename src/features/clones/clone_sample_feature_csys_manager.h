#pragma once

// Builds the coordinate systems from which clone finding computes the rigid transform that carries
// a candidate onto the sample. The sample's analysis chooses one construction method and the sample
// entities it needs (the reference entities); the manager builds the sample's system from them on
// first use and keeps it, builds a candidate's system the same way from the candidate entities that
// correspond to them, and turns the pair of systems into candidate-to-sample transforms.
//
// A system is an origin with a primary direction z (an axis, a normal or an edge tangent) and a
// second direction x perpendicular to it, all in the common frame of the search. For the methods
// that see a rotationally symmetric sample (circular edge, single cone, cylinder, sphere or torus
// face) x is any perpendicular of z: arbitrary but reproducible, and the sample's symmetries take
// care of the freedom left.

#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

class BodyInstanceManager;
struct CloneFeatureCandidate;

// Values are fixed: the debug records and tests name methods by number.
enum class CloneCSysConstructionMethod : int {
  kNone = 0,
  kEdgeAndVertex = 1,                 // face, edge, vertex: origin at the vertex, z along the edge
  kCircularEdgeOnly = 2,              // face, circle: origin at the centre, z its axis
  kEllipseEdgeOnly = 3,               // face, ellipse: as a circle, x its major direction
  kSingleConeFaceOnly = 4,            // cone face: origin on the axis at the sample's radius
  kSingleCylinderFaceOnly = 5,        // cylinder face: origin on the axis, level with the face
  kSingleSphereFaceOnly = 6,          // sphere face: origin at the centre, z towards it
  kSingleTorusFaceOnly = 7,           // torus face: origin at the centre, z its axis
  kTwoCircles = 8,                    // face, circle, circle: x towards the second centre
  kMultiRegionOrientableSurface = 9,  // cone face, an edge, a point entity
  kMultiRegionOrientableCurve = 10,   // face, circle or ellipse, a point entity
};

class CloneSampleFeatureCsysManager {
 public:
  // The manager keeps a reference: the body-instance manager must outlive it.
  explicit CloneSampleFeatureCsysManager(const BodyInstanceManager& bodies);

  CloneCSysConstructionMethod GetCSysConstructionMethod() const { return method_; }

  // ---- Choosing the method. Each setter replaces the method and the reference entities, which it
  // stores in argument order, and forgets the sample's system.

  // `vertexEnd` is 0 when the vertex is the edge's start vertex and 1 when it is its end vertex.
  void SetCSysConstructionMethodEdgeAndVertex(CloneEntityPair face, CloneEntityPair edge,
                                              CloneEntityPair vertex, int vertexEnd);
  void SetCSysConstructionMethodCircularEdgeOnly(CloneEntityPair face, CloneEntityPair edge);
  void SetCSysConstructionMethodEllipseEdgeOnly(CloneEntityPair face, CloneEntityPair edge);
  void SetCsysConstructionMethodSingleConeFaceOnly(CloneEntityPair face);
  void SetCsysConstructionMethodSingleCylinderFaceOnly(CloneEntityPair face);
  void SetCsysConstructionMethodSingleSphereFaceOnly(CloneEntityPair face);
  void SetCsysConstructionMethodSingleTorusFaceOnly(CloneEntityPair face);
  void SetCsysConstructionMethodTwoCircles(CloneEntityPair face, CloneEntityPair firstCircle,
                                           CloneEntityPair secondCircle);
  // The edge plays no part in the system; the branching manager starts regions from it.
  void SetCsysConstructionMethodMultiRegionOrientableSurface(CloneEntityPair cone,
                                                             CloneEntityPair edge,
                                                             CloneEntityPair point);
  void SetCsysConstructionMethodMultiRegionOrientableCurve(CloneEntityPair face,
                                                           CloneEntityPair curve,
                                                           CloneEntityPair point);
  // Replaces the reference entities but keeps the method (the debug and test paths). Under the
  // edge-and-vertex method the vertex end is found again from the list: 1 when its third entry is
  // the end vertex of its edge, 0 otherwise (also for a list too short, or an edge without two
  // vertices).
  void SetSampleReferenceEntities(const std::vector<CloneEntityPair>& entities);
  const std::vector<CloneEntityPair>& TestGetSampleReferenceEntities() const { return references_; }

  // ---- Systems

  // Builds the sample's system if it is not built yet; false when it cannot be built, in which
  // case the next call tries again. A list of entities shorter than the method reads (the
  // reference list here, the candidate's below) builds no system.
  bool GetSampleCoordinateSystem(Vec& origin, Dir& z, Dir& x) const;
  // The same with y = x cross z (not z cross x).
  bool GetSampleCoordinateSystem(Vec& origin, Dir& x, Dir& y, Dir& z) const;
  // The system of the candidate entities, which correspond one to one, in order, to the reference
  // entities. The answer says only whether the candidate's construction succeeded. Outputs of a
  // failed construction are not to be relied on.
  bool GenerateCandidateCoordinateSystem(const std::vector<CloneEntityPair>& candidate, Vec& origin,
                                         Dir& z, Dir& x) const;

  // Appends the transforms that carry the candidate system onto the sample's. Under the ellipse
  // method a second transform follows, made with the candidate x reversed; `candidateX` is left
  // reversed. True when either attempt gave a transform.
  bool CalculateCandidateToSampleTransform(const Vec& sampleOrigin, const Dir& sampleZ,
                                           const Dir& sampleX, const Vec& candidateOrigin,
                                           const Dir& candidateZ, Dir& candidateX,
                                           std::vector<Xform>& transforms) const;
  bool TestCalculateCandidateToSampleTransform(const Vec& sampleOrigin, const Dir& sampleZ,
                                               const Dir& sampleX, const Vec& candidateOrigin,
                                               const Dir& candidateZ, Dir& candidateX,
                                               std::vector<Xform>& transforms) const;
  // With the sample's own system; false when there is none.
  bool GetCandidateTransformUsingCandidateCsys(const Vec& candidateOrigin, const Dir& candidateZ,
                                               Dir& candidateX,
                                               std::vector<Xform>& transforms) const;
  // From the candidate's face and edge, so only for methods that need at most two entities.
  bool GetCandidateTransformUsingCandidate(const CloneFeatureCandidate& candidate,
                                           std::vector<Xform>& transforms) const;

  // ---- Single entities, in the common frame

  // The centre of a circle, ellipse, sphere or torus, the kernel's reference point of other
  // geometry. Of a cone other than the reference, the point of its axis at which its radius is
  // the reference cone's radius at the reference's own position; cones of different half angles
  // fail.
  bool EntityGetGlobalPosition(CloneEntityPair entity, CloneEntityPair reference,
                               Vec& position) const;
  // A cone face's axis; an edge's curve axis, oriented with the reference face. Nothing else.
  bool EntityGetGlobalOrientation(CloneEntityPair entity, CloneEntityPair reference,
                                  Dir& orientation) const;
  // Cones, circles and ellipses are both; spheres and tori are positionable only.
  static void IsEntityPositionableOrientable(Tag entity, bool& positionable, bool& orientable);

  // ---- Matches

  // The images of the reference entities under a match: faces through the face map, edges through
  // the edge map, other entities left out. False as soon as a face or an edge has no image.
  bool GetCandidateReferenceEntities(const CloneEntityPairMap& faces,
                                     const CloneEntityPairMap& edges,
                                     std::vector<CloneEntityPair>& candidate) const;
  // Whether the entities that the method needs are keys of a partial match already.
  bool AreSampleReferenceEntitiesMapped(const CloneEntityPairMap& faces,
                                        const CloneEntityPairMap& edges) const;

 private:
  struct System {
    Vec origin;
    Dir z;
    Dir x;
  };

  void SetMethod(CloneCSysConstructionMethod method, std::vector<CloneEntityPair> references);
  bool EnsureSampleSystem() const;
  // One construction for the sample (entities = the references) and for candidates alike.
  bool BuildSystem(const std::vector<CloneEntityPair>& entities, System& system,
                   double& coneRadius) const;
  bool BuildEdgeAndVertex(const std::vector<CloneEntityPair>& entities, System& system) const;
  bool BuildCircularEdge(const std::vector<CloneEntityPair>& entities, System& system) const;
  bool BuildEllipseEdge(const std::vector<CloneEntityPair>& entities, System& system) const;
  bool BuildConeFace(const std::vector<CloneEntityPair>& entities, System& system,
                     double& coneRadius) const;
  bool BuildCylinderFace(const std::vector<CloneEntityPair>& entities, System& system) const;
  bool BuildSphereFace(const std::vector<CloneEntityPair>& entities, System& system) const;
  bool BuildTorusFace(const std::vector<CloneEntityPair>& entities, System& system) const;
  bool BuildTwoCircles(const std::vector<CloneEntityPair>& entities, System& system) const;
  bool BuildOrientableSurface(const std::vector<CloneEntityPair>& entities, System& system) const;
  bool BuildOrientableCurve(const std::vector<CloneEntityPair>& entities, System& system) const;
  // x = z cross (the position of the point entity - origin), for the multi-region methods.
  bool SetXTowardsPoint(const Vec& point, System& system) const;
  // The reference entity at `index`, or (0, 0) when the list is shorter.
  CloneEntityPair ReferenceOrNone(std::size_t index) const;
  const Xform& PlacementOf(CloneEntityPair entity) const;

  CloneCSysConstructionMethod method_ = CloneCSysConstructionMethod::kNone;
  mutable bool sampleSystemComputed_ = false;
  mutable System sample_;
  // The radius of the sample's cone face at the sample origin (single cone face only).
  mutable double sampleConeRadius_ = 0.0;
  std::vector<CloneEntityPair> references_;
  // Edge and vertex only: 0 when the vertex is the edge's start, 1 when its end.
  int vertexEnd_ = -1;
  const BodyInstanceManager& bodies_;
};

}  // namespace ZELMOUNIT017
