#pragma once

// The configure behind a propagation request: the expansion of configure algorithm 2 from the
// seeds, with no rules made, so that the application learns which entities a change would reach.
// It answers the solver's callbacks as its base does; only the questions below differ.

#include <set>
#include <vector>

#include "configure/algorithm2/configure_manager2.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class ConfigureExhaustivePropagationManager final : public ConfigureManager2 {
 public:
  // Copies the propagation pairs, and keeps the set of their entities.
  ConfigureExhaustivePropagationManager(Interaction* interaction, UpdateManager* updateManager,
                                        OperationsManager* operations,
                                        const std::vector<RefDefPair>& seeds,
                                        ConfigureConnectionArray* connections);
  ~ConfigureExhaustivePropagationManager() override;

  // False: profile vertex symmetry is never ignored here.
  bool ShouldIgnoreProfileVertexSymmetry() override;
  // Configured and impure as the solver has the record; a record not in the solver asks the
  // purity manager. Always true.
  bool ShouldAddToSolver(ConfigureFoundData* data, bool& add, bool& second) override;
  // The operations' seeds, or else the propagation pairs. Both present: result 62 and the
  // operations' seeds stay; neither: result 29.
  void GetInitialSeeds(std::vector<RefDefPair>& seeds) override;
  // The pre-configure step, the seeds' geometry, then the solver's emulated configure with this
  // manager answering it. The result is the configure result.
  bool Configure() override;
  // The propagation declines the redundant conditions of the identical, lies-on-plane,
  // lies-on-axis and tangent kinds, and of kind 21.
  bool IsHandledByExhaustivePropagation(RedundantConditionType type) override;
  // The entities of the propagation pairs.
  void GetActiveEntities(std::set<Tag>& entities) override;
  // `solved` when checked, a solver exists and the rule's solver status is applied or imposed.
  bool ShouldConsiderRuleStatus(const ConfigureRule& rule, bool configured, bool& solved) override;
  // False.
  bool HasRuleBeenSolved(const ConfigureRule& rule, bool check) override;
  // True.
  bool IsRuleConfigured(const ConfigureRule& rule) override;
  // False: a propagation makes no rules.
  bool GenerateRulesDuringExpansion() override;
  // True: what the graph reaches is the answer, so pure classes and the find's own classes and
  // relations, which carry the seeds' change as much as any other, are in it too.
  bool IsReachReported() override;

 private:
  std::vector<RefDefPair> propagationPairs_;
  std::set<Tag> propagationEntities_;
};

}  // namespace ZELMOUNIT017
