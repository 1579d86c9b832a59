#pragma once

// For calls that are made of several modelling steps: trying one way after another, and telling
// the caller only the outcome.

#include <functional>

#include "call.h"

namespace gyx {

using Attempt = std::function<void(Editor&)>;

// Runs the attempts in turn, undoing each that fails, until one comes to its end. If none does, the
// failure is that of the last. An attempt must leave no trace outside the model before it fails.
void FirstThatWorks(const std::vector<Attempt>& attempts);

// What the entity has become over the records: itself, its pieces and its heirs, as far as alive.
Tags DescendantsOf(Tag entity, std::span<const TrackRecord> records);

// The records without the entities that both came and went. What came from one of those is said to
// come from where that did.
std::vector<TrackRecord> NetRecords(std::span<const TrackRecord> records);

}  // namespace gyx
