#pragma once

#include <set>
#include <vector>

#include "foundation/api_enums.h"

namespace ZELMOUNIT017 {

class Interaction;
class Reference;
class ReferenceBase;

// Judges a list of references before they are combined into one relation, rule or selection.
class ReferenceAnalyser {
 public:
  ReferenceAnalyser(Interaction* interaction, const std::vector<Reference*>& references);
  ReferenceAnalyser(Interaction* interaction, const std::vector<ReferenceBase*>& references);

  // `partTest` demands that the references lie in one part, or else in no uninstanced body.
  bool WouldReferenceCombinationBeValid(RelationType type, bool partTest, ResultType* result) const;
  bool WouldRuleReferenceCombinationBeValid(RuleType type, ReferenceSubtype subtype) const;

  // The places in the list of the references that lie in profiles, and in 3D sketches.
  std::set<int> profileIndices;
  std::set<int> sketchIndices;
};

}  // namespace ZELMOUNIT017
