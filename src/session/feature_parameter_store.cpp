/*
 * Keeps feature parameters by part and rebuilds a record when it is missing, out of date or asked
 * for without the promise of a steady model. Outdate only raises a counter, so the cost of
 * rebuilding falls on the next Get for each part.
 */
#include "session/feature_parameter_store.h"

#include <algorithm>

#include "model/datums/coordinate_system.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// The auxiliary body of a coordinate system may lie in a part, but carries none of its features.
std::vector<Tag> FeatureBodiesOf(const ZELMOPart& part, const Interaction& interaction) {
  std::vector<Tag> bodies;
  for (const ZELMOBody& body : part.GetParentBodies()) bodies.push_back(body.GetTag());
  for (CoordinateSystem* system : interaction.GetCoordinateSystems()) {
    std::erase(bodies, system->GetAuxiliaryBody().GetTag());
  }
  return bodies;
}

}  // namespace

FeatureMultipleBodyParameters& FeatureParameterStore::Get(const ZELMOBody& body,
                                                          bool modelIsSteady) {
  const ZELMOPart part(&interaction_, body);
  const bool multipleBodies =
      interaction_.GetRPFFeaturesMultibodySupportFlag() && interaction_.GetPart(body);

  auto entry = records_.find(part);
  // A record built at generation 4 is reused until Outdate raises the counter to 5; the next Get
  // then rebuilds it.
  if (entry == records_.end() || !modelIsSteady || entry->second.generation != generation_) {
    FeatureMultipleBodyParameters fresh(FeatureBodiesOf(part, interaction_),
                                        interaction_.GetVersion(),
                                        interaction_.GetFeaturePropertiesAttDefTag(),
                                        multipleBodies, /*collectAllIdentifiers=*/modelIsSteady);
    // An existing entry is assigned in place, which keeps its address. Erasing and inserting it
    // again would leave callers with a dangling reference.
    entry = records_.insert_or_assign(part, Record{std::move(fresh), generation_}).first;
  }
  // Set on reused records too, since the flag or the part may have changed without an Outdate.
  entry->second.parameters.SetMultipleBodies(multipleBodies);
  return entry->second.parameters;
}

void FeatureParameterStore::DropRecordsOfDeadBodies() {
  std::erase_if(records_, [](const auto& entry) {
    const std::vector<Tag>& bodies = entry.second.parameters.GetBodies();
    // One living body is enough to keep a record, and a record that lists no bodies is kept as
    // well.
    return !bodies.empty() &&
           std::ranges::none_of(bodies, [](Tag body) { return ZELMOBody(body).IsBody(); });
  });
}

}  // namespace ZELMOUNIT017
