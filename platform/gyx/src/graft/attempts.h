#pragma once

// For calls that are made of several modelling steps: trying one way after another, and telling
// the caller only the outcome.

#include <functional>
#include <map>

#include "call.h"

namespace gyx {

using Attempt = std::function<void(Editor&)>;

// Runs the attempts in turn, undoing each that fails, until one comes to its end. If none does, the
// failure is that of the last. An attempt must leave no trace outside the model before it fails.
void FirstThatWorks(const std::vector<Attempt>& attempts);

// The splits and merges that an editor has seen so far.
class Descent {
 public:
  explicit Descent(const Editor& editor);

  // What the entity has become: itself, its pieces and its heirs, as far as they are alive.
  Tags Of(Tag entity) const;

 private:
  std::map<Tag, Tags> successors_;
};

// The records without the entities that both came and went. What came from one of those is said to
// come from where that did.
std::vector<TrackRecord> NetRecords(std::span<const TrackRecord> records);

}  // namespace gyx
