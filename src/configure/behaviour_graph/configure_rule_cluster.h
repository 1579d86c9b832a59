#pragma once

// Rules of one behaviour, which the second configure algorithm tries in an order of its own. The
// default algorithm keeps none: it adds the rules themselves and lets the clusters go.

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class BehaviourGraph;
class ConfigureRule;

// Its value is the first key of the order in which clusters are tried.
enum ClusterBehaviourClass : int {
  ClusterBehaviourClassNotSet = 0,
  ClusterBehaviourClassSoftRelationsAndECs = 1,
  ClusterBehaviourClassSelfSymmetry = 2,
  ClusterBehaviourClassRelationEndDataMoving = 3,
  ClusterBehaviourClassRelationEndData = 4,
  ClusterBehaviourClassUserDefined = 5,
  ClusterBehaviourClassGeneralCornerRowConnectorsPlane = 6,
  ClusterBehaviourClassAsymmetricActivationSM = 7,
  ClusterBehaviourClassPlanarAngleAxis = 8,
  ClusterBehaviourClassPlanarAngleEndKeepCoi = 9,
  ClusterBehaviourClassAsymmetricActivationRPF = 11,
  ClusterBehaviourClassSMDoNotMovePlate = 12,
  ClusterBehaviourClassRPFDoNotMoveUnder = 13,
  ClusterBehaviourClassSMConnectorAxisRigid = 14,
  ClusterBehaviourClassRPFCsys = 15,
  ClusterBehaviourClassBlendRadius = 16,
  ClusterBehaviourClassCoplaxisPlane = 17,
  ClusterBehaviourClassCoplaxisMember = 18,
  ClusterBehaviourClassKeepSlotdogParallel = 19,
  ClusterBehaviourClassConeSlidePrevention = 20,
  ClusterBehaviourClassOrtholocking = 21,
  ClusterBehaviourClassAxisLockingRotationAxis = 22,
  ClusterBehaviourClassAxisLockingHotdog = 23,
  ClusterBehaviourClassSizeLocking = 24,
  ClusterBehaviourClassEllipseKeepRadiusRatio = 25,
  ClusterBehaviourClassPatternDirection = 26,
  ClusterBehaviourClassPatternOccurrence = 27,
  ClusterBehaviourClassPatternSpacing = 28,
  ClusterBehaviourClassSlotdogRadius = 29,
  ClusterBehaviourClassSlotdogGeneral = 30,
  ClusterBehaviourClassWrapCutConnectorRigidity = 32,
  ClusterBehaviourClassWrapCutFaceRigidity = 33,
  ClusterBehaviourClassRelationEndDataMovingPreference = 34,
  ClusterBehaviourClassTipping = 35,
  ClusterBehaviourClassKeepFullWidthPlate = 36,
  ClusterBehaviourClassFullWidthThicknessFaceDoNotMove = 37,
  ClusterBehaviourClassThicknessFaceKeepRigid = 38,
  ClusterBehaviourClassProfileOpenEndRigidity = 39,
  ClusterBehaviourClassKeepCoiAcrossSymmetryPlane = 40,
};

class ConfigureRuleCluster {
 public:
  ConfigureRuleCluster(ClusterBehaviourClass behaviourClass, const ConfigureRule& rule);
  ConfigureRuleCluster(ClusterBehaviourClass behaviourClass,
                       const std::vector<ConfigureRule>& rules);
  ConfigureRuleCluster(const ConfigureRuleCluster& other);
  virtual ~ConfigureRuleCluster();

  void SetBehaviourGraph(BehaviourGraph* graph);
  ClusterBehaviourClass GetBehaviourClass() const;
  // Null outside the rules.
  ConfigureRule* GetRule(int index);
};

// The rules that hold a rigid procedural feature to its coordinate system.
class ConfigureRuleClusterRPFCsysRules : public ConfigureRuleCluster {
 public:
  ConfigureRuleClusterRPFCsysRules(ClusterBehaviourClass behaviourClass,
                                   const std::vector<ConfigureRule>& rules, Tag feature);
};

}  // namespace ZELMOUNIT017
