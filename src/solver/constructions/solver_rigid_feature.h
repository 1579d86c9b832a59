#pragma once

// A rigid feature in the solver: a toolkit feature whose faces move as one piece on the faces it
// stands on (its unders). Its faces, optionally its unders, and the entities of its coordinate
// system form one rigid group; it carries the feature frame from creation and the normal frame on
// request, and answers the frame geometry that rules name.

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class CoordinateSystem;
class GeometryBase;
class Instance;
class Interaction;
class RigidFeatureCSys;
class RigidGroup;
class Set;
class Solver;

// The part of a rigid feature's frame that a rule names.
enum CSysRuleType : int {
  CSysRuleTypeNone = 0,
  CSysRuleTypeXAxis = 1,
  CSysRuleTypeYAxis = 2,
  CSysRuleTypeZAxis = 3,
  CSysRuleTypeOrigin = 4,
  CSysRuleTypeUnderFeatureFrame = 5,
};

class SolverRigidFeature {
 public:
  // Null when the feature is not a rigid feature, when the toolkit gives neither its faces nor its
  // unders, or when its rigid group cannot be made. A feature without a frame is still made.
  static SolverRigidFeature* CreateSolverRigidFeature(Interaction* interaction, Solver* solver,
                                                      Tag feature, bool withUnders);
  ~SolverRigidFeature();
  SolverRigidFeature(const SolverRigidFeature&) = delete;
  SolverRigidFeature& operator=(const SolverRigidFeature&) = delete;

  // The set that carries the feature: the group's body-level set of the feature's instance, else
  // the normal frame's set.
  Set* GetFeatureSet() const;
  // The toolkit's unders; its second list goes to `others` when given.
  bool GetUnders(std::vector<Tag>& unders, std::vector<Tag>* others = nullptr) const;
  // The body that must move with the feature; the null body unless the coordinate system's
  // auxiliary body joined the group without instances.
  ZELMOBody GetAuxiliaryBodyToTransform() const { return auxiliaryBody_; }
  // Once, and only with an under.
  void MakeRigidFeatureNCS(Interaction* interaction, Solver* solver);

  // Null unless `tag` is the feature.
  GeometryBase* GetUnderFrameAxis(Tag tag, CSysRuleType type) const;
  // For the origin of the normal frame, `direction` becomes its Z axis's when it has one.
  GeometryBase* GetFrameGeometry(Tag tag, CSysRuleType type, Vec& direction,
                                 RuleType ruleType) const;

  RigidFeatureCSys* GetRigidFeatureFCS() const { return fcs_; }
  RigidFeatureCSys* GetRigidFeatureNCS() const { return ncs_; }
  Tag GetUnder() const { return under_; }
  Tag GetFeatureTag() const { return feature_; }
  RigidGroup* GetRigidGroup() const { return rigidGroup_; }
  Solver* GetSolver() const { return solver_; }

 private:
  SolverRigidFeature(Interaction* interaction, Solver* solver, Tag feature)
      : solver_(solver), feature_(feature), interaction_(interaction) {}

  bool MakeRigidGroup(const std::vector<Tag>& topologies, const std::vector<Tag>& unders,
                      bool withUnders, CoordinateSystem* coordinateSystem);

  Solver* solver_;
  Tag feature_;
  RigidGroup* rigidGroup_ = nullptr;
  RigidFeatureCSys* fcs_ = nullptr;
  RigidFeatureCSys* ncs_ = nullptr;
  Tag under_ = kNullTag;
  Instance* instance_ = nullptr;
  ZELMOBody auxiliaryBody_;
  Interaction* interaction_;
};

}  // namespace ZELMOUNIT017
