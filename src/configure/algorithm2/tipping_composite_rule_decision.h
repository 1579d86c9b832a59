#pragma once

namespace ZELMOUNIT017 {

// Which rule the solver should attempt for a tipping cluster whose own rule may be ambiguous.
class TippingCompositeRuleDecision {
 public:
  enum class CompositeRuleDecisionType {
    kAttemptRuleAtIndex = 0,
    kAttemptOwnRule = 1,
    kAttemptNothing = 2,
  };

  static constexpr int kNoRule = -1;

  explicit TippingCompositeRuleDecision(CompositeRuleDecisionType decision, int index = kNoRule)
      : decision_(decision), index_(index) {}

  CompositeRuleDecisionType GetCompositeRuleDecision() const { return decision_; }
  // The creation order id of the rule to attempt; kNoRule for the other decisions.
  int GetIndex() const { return index_; }

 private:
  CompositeRuleDecisionType decision_;
  int index_;
};

}  // namespace ZELMOUNIT017
