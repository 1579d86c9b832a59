#pragma once

// A coordinate frame of a rigid feature in the solver.
//
// The feature frame is the one the model attaches to the feature: the interaction's coordinate
// system of the feature (whose origin and axes are references), or else the feature's frame
// attribute, from which the frame makes its own origin point and axis lines. The normal frame lies
// on the feature's under face where the feature stands: an X and a Z line through that point and,
// unless the under's own node is a plane or cylinder, a plane normal to Z and an origin point, all
// bonded to the under's node so that the frame slides on the under face but does not leave it.
//
// Both frames keep their origin on the under face by one coincidence bond, the under bond. The
// nodes, sets and bonds belong to the dimension system; the rigid feature owns its frames.
//
// The static operations find where a feature stands on its under face; the toolkit's feature
// interface asks the same of them.

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

class CoordinateSystem;
class GLine;
class GPlane;
class GPoint;
class GeometryBase;
class Interaction;
class Set;
class Solver;
class SolverRigidFeature;
class TypedBond;

class RigidFeatureCSys {
 public:
  // Null for a null solver, a feature that is not rigid, an under of 0, a coordinate system
  // without origin, or a frame attribute that is missing, unreadable or does not fit the under; in
  // the last cases the attribute is deleted from the model.
  static RigidFeatureCSys* CreateRigidFeatureFCS(Interaction* interaction, Solver* solver,
                                                 SolverRigidFeature* feature,
                                                 CoordinateSystem* coordinateSystem);
  // Null when the frame cannot be laid on the under face; then no bond of it reaches the solver.
  static RigidFeatureCSys* CreateRigidFeatureNCS(Interaction* interaction, Solver* solver,
                                                 SolverRigidFeature* feature);
  ~RigidFeatureCSys();
  RigidFeatureCSys(const RigidFeatureCSys&) = delete;
  RigidFeatureCSys& operator=(const RigidFeatureCSys&) = delete;

  // ---- Steps of creation

  bool MakeFCSGeometry(Interaction* interaction, Solver* solver,
                       CoordinateSystem* coordinateSystem);
  bool MakeNCSGeometry(Interaction* interaction, Solver* solver);
  bool MakeNCSBonds(Interaction* interaction, Solver* solver);
  // Makes the under bond, once.
  void MakeUnderCoincidence(GeometryBase* origin, Tag under);
  GLine* MakeUnderAxisLine(Solver* solver, GeometryBase* underNode);

  // ---- The frame

  // With a coordinate system, the node the solver already has for its axis reference (none is
  // made); without, the construction axis line.
  GeometryBase* GetXAxis() const;
  GeometryBase* GetYAxis() const;
  GeometryBase* GetZAxis() const;
  GeometryBase* GetOrigin() const { return origin_; }
  GLine* GetConstructionXAxis() const { return constructionXAxis_; }
  GLine* GetConstructionYAxis() const { return constructionYAxis_; }
  GLine* GetConstructionZAxis() const { return constructionZAxis_; }
  GPlane* GetConstructionSurfaceNormPlane() const { return surfaceNormalPlane_; }
  TypedBond* GetUnderBond() const { return underBond_; }
  // The set of the first axis line or origin that exists.
  Set* GetCSysSet() const;
  Tag GetFeatureTag() const;
  Tag GetUnder() const;
  Tag GetCSysAttrib() const;
  CoordinateSystem* GetCoordinateSystem() const { return coordinateSystem_; }
  CoordinateSystemConstrainingType GetConstrainingType() const { return constrainingType_; }

  // ---- Where a feature stands on its under face

  // A point from what the feature and the under share, carried onto the under's surface. On false
  // `position` is left as it was.
  static bool ComputePosition(Interaction* interaction, Tag under, Tag feature, Vec& position);
  // Appends the positions of the under's vertices that the feature's faces share, each once.
  static void GetIntersectionVertices(Tag under, const std::vector<Tag>& topologies,
                                      std::vector<Vec>& positions);
  // A cylindrical or conical feature face that shares an edge with the under and whose axis stands
  // normal to it. Appends every topology that shares an edge to `adjacentFaces`.
  static bool FindNormalIntersectingCylinderOrCone(Tag under, Tag& face, Tag& edge,
                                                   const std::vector<Tag>& topologies,
                                                   std::vector<Tag>& adjacentFaces);
  // The same without a shared edge, for plane and cylinder unders only.
  static bool FindCylinderOrConeNormalToUnder(Tag under, const std::vector<Tag>& topologies,
                                              Tag& face);
  // The surfaces, other than planes and cylinders, on which a feature can stand.
  static constexpr bool IsGeneralSurfaceUnderType(EntityClass surfaceClass) {
    return surfaceClass == EntityClass::kSurface ||
           (surfaceClass >= EntityClass::kCone && surfaceClass <= EntityClass::kBlendSurface &&
            surfaceClass != EntityClass::kForeignSurface);
  }

 private:
  RigidFeatureCSys(Interaction* interaction, SolverRigidFeature* feature)
      : interaction_(interaction), feature_(feature) {}

  Solver* GetSolver() const;

  Interaction* interaction_;
  SolverRigidFeature* feature_;
  GeometryBase* origin_ = nullptr;
  GPoint* ownOrigin_ = nullptr;
  GLine* constructionXAxis_ = nullptr;
  GLine* constructionYAxis_ = nullptr;
  GLine* constructionZAxis_ = nullptr;
  std::vector<GeometryBase*> ownConstructionGeoms_;
  GPlane* surfaceNormalPlane_ = nullptr;
  TypedBond* underBond_ = nullptr;
  CoordinateSystem* coordinateSystem_ = nullptr;
  Tag csysAttrib_ = kNullTag;
  CoordinateSystemConstrainingType constrainingType_ = CoordinateSystemConstrainingTypeFree;
};

}  // namespace ZELMOUNIT017
