// The exported test members of the second configure algorithm that do more than forward: they read
// the connection array, the behaviour graph, the purity manager and the tipping priorities, or run
// a step with a prepared state.

#include <limits>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/tipping_rule_priority.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/equivalence/found_data_manager.h"
#include "session/interaction.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

// ---- The purity manager's ----

bool ConfigureManager2::TestIsPureDependentFacePatternPosition(const PatternPosition& position) {
  // The purity manager answers the opposite question, whether the position has to go to the
  // solver, so the result is negated: a position it keeps out of the solver is a pure one.
  return !purity_->ShouldAddPatternPositionToSolver(position);
}

bool ConfigureManager2::TestIsThicknessFacePureEnoughToBeRigidToPlate(Tag face, Tag plate) {
  // The decision starts as not decided, and the final comparison accepts Rigid alone. A face for
  // which the purity manager reaches no decision therefore reports false, the same as one found
  // not to be rigid.
  ThicknessFacesRigidity decision = ThicknessFacesRigidityNotDecided;
  purity_->DetermineThicknessFacesRigidity({face}, plate, decision);
  return decision == ThicknessFacesRigidityRigid;
}

// ---- Readers ----

const std::map<ConfigureConnectionArray::ContourFlangeKey, ConfigureConnection*,
               ConfigureConnectionArray::KeyLessThan>&
ConfigureManager2::TestGetContourFlangeConfigureConnections() {
  return TestGetConfigureConnectionArray()->TestGetContourFlangeConfigureConnections();
}

const std::vector<ConfigureRuleCluster*>& ConfigureManager2::TestGetDefinedRuleClusters() const {
  return GetBehaviourGraph()->TestGetDefinedRuleClusters();
}

std::set<Tag> ConfigureManager2::TestGetEffectivelySelectedEntities() const {
  std::set<Tag> entities;
  // The instance of each pair is dropped. Two pairs that name one entity in different instances
  // come back as a single tag.
  for (const RefDefPair& pair : additionallySelectedPairs_) entities.insert(pair.entity);
  return entities;
}

// Returns the rule's index, or -1 when the array does not hold it, whatever the failed lookup may
// have written to position.
int ConfigureManager2::TestGetRulePosition(const ConfigureRule& rule) const {
  int position = -1;
  return rules_.rules.GetRulePosition(rule, position) ? position : -1;
}

std::vector<Tag> ConfigureManager2::TestGetDefiningEndsForProfileEdge(Tag edge) const {
  const auto found = profiles_.definingEndsForProfileEdge.find(edge);
  // An edge without an entry gives an empty vector. The result is returned by value, so a caller
  // keeps it unchanged when the map is edited later.
  return found == profiles_.definingEndsForProfileEdge.end() ? std::vector<Tag>() : found->second;
}

// Every face of the offset connections that are impure.
std::set<Tag> ConfigureManager2::TestGetConnectingShellFaces() {
  ConfigureConnectionArray& connections = *TestGetConfigureConnectionArray();
  std::vector<Tag> faces;
  connections.GetAllFaces(faces);
  std::set<Tag> shellFaces;
  for (const Tag face : faces) {
    ConfigureConnectionArray::Connections offsets;
    connections.GetDependentObjectsOfType(face, ConfigureConnectionTypeOffset, &offsets);
    for (const ConfigureConnection* connection : offsets) {
      if (connection->GetPurity() != ConfigureConnectionPurityStatusImpure) continue;
      std::vector<Tag> offsetFaces;
      // The cast carries no check of its own. It relies on the query above having asked for offset
      // connections; another type passed there would make it invalid.
      static_cast<const OffsetData*>(connection)->GetAllFaces(offsetFaces);
      // One offset is reached from several of its faces, and the set folds those repeats together.
      shellFaces.insert(offsetFaces.begin(), offsetFaces.end());
    }
  }
  return shellFaces;
}

// Each face with the blends that rest on it impurely, and each such blend with itself.
void ConfigureManager2::TestGetConnectingUnderBlendMap(std::map<Tag, std::set<Tag>>& map) {
  map.clear();
  ConfigureConnectionArray& connections = *TestGetConfigureConnectionArray();
  std::vector<Tag> faces;
  connections.GetAllFaces(faces);
  for (const Tag face : faces) {
    ConfigureConnectionArray::Connections blends;
    connections.GetDependentObjectsOfType(face, ConfigureConnectionTypeDependentBlend, &blends);
    for (const ConfigureConnection* connection : blends) {
      if (connection->GetPurity() != ConfigureConnectionPurityStatusImpure) continue;
      // As with the offsets above, the cast holds because the query was restricted to dependent
      // blends.
      const Tag blend = static_cast<const ReblendFace*>(connection)->GetFace();
      map[face].insert(blend);
      // If blend 9 rests impurely on faces 3 and 4, the map ends as 3 -> {9}, 4 -> {9}, 9 -> {9}.
      // The entry of the blend itself is written once per face, which the set absorbs.
      map[blend].insert(blend);
    }
  }
}

std::vector<double> ConfigureManager2::TestGetDualConditionTippingRuleWeights(
    const RefDefPair& pair) {
  // The rule is rebuilt here merely to be looked up. It has to match the registered one, so its
  // type, empty vector, last argument and external visibility are part of the key and must follow
  // any change in how such rules are made.
  ConfigureRule rule(pair, RuleTypeDoNotMove, Vec(), -1);
  rule.SetExternallyVisible(true);
  int position = -1;
  double weight = 0.0;
  // The order of the two tests matters: the weight is looked up by position, which is meaningful
  // only after the rule has been found. Either failure gives an empty vector, so an absent weight
  // can be told from a weight of 0.0.
  if (!GetRules().GetRulePosition(rule, position) ||
      !GetTippingRulePriority()->GetWeightForDualConditionTipping(position, weight)) {
    return {};
  }
  return {weight};
}

bool ConfigureManager2::TestIsClusterPreventedTippingBehaviour(ConfigureRuleCluster* cluster) {
  // A cluster of another class answers false before the priorities are asked. For a tipping
  // cluster, the creation order ID is used as the rule position that IsPreventedRule expects.
  if (cluster->GetBehaviourClass() != ClusterBehaviourClassTipping) return false;
  return GetTippingRulePriority()->IsPreventedRule(cluster->GetRuleCreationOrderID());
}

bool ConfigureManager2::TestIsRulePositionInPreventedForTippingSet(int position) {
  return GetTippingRulePriority()->IsPreventedRule(position);
}

// ---- Steps with a prepared state ----

bool ConfigureManager2::TestAddConnectedSheetMetalData(const RefDefPair& pair, bool rigidOnly,
                                                       std::vector<RefDefPair>* next) {
  // The prepared state is this mark: the entity already counts as a processed complex procedural
  // feature when the real step starts. The mark stays in place after the call.
  features_.processedComplexProceduralFeatures.insert(pair.entity);
  return AddConnectedSheetMetalData(pair, rigidOnly, next);
}

void ConfigureManager2::TestAddDependentChain(Tag blend, const std::vector<Tag>& faces) {
  TestGetConfigureConnectionArray()->AddDependentReblendChain(blend, ReblendChain(faces, 0.0));
}

void ConfigureManager2::TestClearPlateWidthCaches() {
  // The four containers are emptied together, because a processed mark that outlived the cached
  // faces or configurations would describe results that are gone.
  sheetMetal_.plateWidthThicknessFaces.clear();
  sheetMetal_.processedCPFsForPlateWidth.clear();
  sheetMetal_.plateWidthConfigurations.clear();
  sheetMetal_.processedBendEndCapsForPlateWidth.clear();
}

bool ConfigureManager2::TestCollectAndValidateDetachModeData(
    const std::vector<Tag>& vertices, const std::vector<Relation*>& relations,
    const std::set<Tag>& edges, const std::map<Tag, std::set<Tag>>& detachEdges,
    const std::set<Tag>& curveEdges) {
  // The data is collected into fresh containers and compared with the expected values. Vertices
  // and relations are vectors, so their order counts: {1, 2} does not match {2, 1}. The edge
  // containers are ordered sets and maps and compare by content.
  std::vector<Tag> gotVertices;
  std::vector<Relation*> gotRelations;
  std::set<Tag> gotEdges;
  std::map<Tag, std::set<Tag>> gotDetachEdges;
  std::set<Tag> gotCurveEdges;
  std::set<Tag> offsetBaseEdges;
  std::vector<Tag> offsetLinkedEdges;
  if (!CollectAndValidateDetachModeData(gotVertices, gotRelations, gotEdges, gotDetachEdges,
                                        gotCurveEdges, offsetBaseEdges, offsetLinkedEdges)) {
    return false;
  }
  return gotVertices == vertices && gotRelations == relations && gotEdges == edges &&
         gotDetachEdges == detachEdges && gotCurveEdges == curveEdges;
}

void ConfigureManager2::TestDefineRuleClusterAndAddRules(ConfigureRuleCluster* cluster) {
  // The cluster may be destroyed by its definition: take its rule first.
  const ConfigureRule* first = cluster->GetRule(0);
  // A cluster without a first rule is just defined; there is nothing to add to the rules or the
  // solver afterwards.
  if (!first) {
    DefineRuleCluster(cluster);
    return;
  }
  const ConfigureRule rule = *first;
  DefineRuleCluster(cluster);
  // If AddRule leaves this at -1, the cast below turns it into the largest std::size_t, which at()
  // rejects by throwing.
  int position = -1;
  AddRule(rule, &position);
  // A position outside the rules ends the call with the container's out-of-range error.
  AddRuleToSolver(ConfigureRule(GetRules().GetRuleVector().at(static_cast<std::size_t>(position))));
}

bool ConfigureManager2::TestFindRotationPointsForAngleRelationEnds(
    Relation* relation, std::map<ReferenceBase*, std::vector<PivotVertexData>>& points) {
  Vec point;
  Dir direction;
  // Without an intersection axis there is nothing to rotate about, and the method returns before
  // the points map is touched.
  if (!GetIntersectionAxisForPlanarAngleRelation(relation, point, direction)) return false;
  return FindRotationPointsForAngleRelationEnds(relation, points, point, direction);
}

bool ConfigureManager2::TestIsCPFAbleToMove(Tag entity) {
  // Preset to false, so an entity for which the call writes no answer counts as unable to move.
  bool ableToMove = false;
  IsCPFAbleToMove(entity, ableToMove);
  return ableToMove;
}

void ConfigureManager2::TestMapExistingFoundDataAndRules() {
  // The found data is reset before the user-defined rules are mapped. In the other order the reset
  // would follow the mapping and could discard what it had just set up.
  GetInteraction()->GetFoundDataManager().ReInitialise();
  MapUserDefinedRules();
}

DimSysConfigureResult ConfigureManager2::TestQZHConfigure(ConfigureCallbackHandler* handler) {
  // The manager serves as the callback handler itself when the caller passes none.
  return GetSolver()->TestQZHConfigure(handler ? *handler : *this);
}

}  // namespace ZELMOUNIT017
