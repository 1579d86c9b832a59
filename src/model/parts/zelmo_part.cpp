#include "model/parts/zelmo_part.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "session/interaction.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kAnyIdentifier = 0;

bool SortsBefore(const std::vector<ZELMOBody>& a, const std::vector<ZELMOBody>& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

template <typename Wireframes>
void AppendWireBodies(const Wireframes& wireframes, std::vector<ZELMOBody>& bodies) {
  for (const Wireframe* wireframe : wireframes) {
    if (wireframe) std::ranges::copy(wireframe->GetWireBodies(), std::back_inserter(bodies));
  }
}

}  // namespace

const ZELMOPart ZELMOPart::ZELMOPartNull;

ZELMOPart::ZELMOPart(Interaction* interaction, const ZELMOBody& body, bool bodyIsParent)
    : interaction_(interaction) {
  InitFromBody(body, bodyIsParent);
}

ZELMOPart::ZELMOPart(Interaction* interaction, Tag entity)
    : ZELMOPart(interaction, interaction->EntityGetParentBody(entity), true) {}

ZELMOPart::ZELMOPart(Part* part) : interaction_(part->GetInteraction()) {
  part_.Set(part);
  CollectBodies();
}

ZELMOPart ZELMOPart::EntityGetZELMOPart(Interaction* interaction, Tag entity) {
  return {interaction, entity};
}

ZELMOPart ZELMOPart::FeatureGetZELMOPart(Interaction* interaction, Tag feature) {
  return {interaction, feature};
}

void ZELMOPart::InitFromBody(const ZELMOBody& body, bool bodyIsParent) {
  if (body.IsNull()) return;
  const ZELMOBody parent = bodyIsParent ? body : interaction_->GetParentBody(body);

  if (Profile* profile = interaction_->GetProfile(parent, true)) {
    profile_.Set(profile);
    part_.Set(profile->GetPart());
  } else if (ThreeDSketch* sketch = interaction_->GetSketch(parent, true)) {
    sketch_.Set(sketch);
    part_.Set(sketch->GetPart());
  } else {
    part_.Set(interaction_->GetPart(parent, true));
    if (parent.IsNotNull()) bodies_ = {parent};
  }
  CollectBodies();
}

void ZELMOPart::CollectBodies() {
  if (const Part* part = GetPart()) {
    bodies_ = part->GetParentBodies();
    AppendWireBodies(part->GetProfiles(), bodies_);
    AppendWireBodies(part->GetSketches(), bodies_);
  } else if (GetProfile()) {
    bodies_ = GetProfile()->GetWireBodies();
  } else if (GetSketch()) {
    bodies_ = GetSketch()->GetWireBodies();
  }
}

std::vector<Tag> ZELMOPart::GetPartitions() const {
  std::vector<Tag> partitions;
  std::set<Tag> met;
  for (const ZELMOBody& body : bodies_) {
    const Tag partition = body.GetPartition();
    if (met.insert(partition).second) partitions.push_back(partition);
  }
  return partitions;
}

int ZELMOPart::GetFeatures(std::vector<Tag>& features) const {
  if (bodies_.empty()) return 0;
  auto& parameters = interaction_->GetFeatureMultipleBodyParameters(bodies_.front());
  std::set<Tag> distinct;
  for (const ZELMOBody& body : bodies_) {
    std::vector<Tag> found;
    body.FindFeatures(kAnyIdentifier, parameters, found);
    distinct.insert(found.begin(), found.end());
  }
  features.insert(features.end(), distinct.begin(), distinct.end());
  return static_cast<int>(distinct.size());
}

bool ZELMOPart::IsNull() const {
  return !GetPart() && !GetProfile() && !GetSketch() && bodies_.empty();
}

ZELMOPart ZELMOPart::WithoutPart() const {
  ZELMOPart handle = *this;
  handle.part_ = {};
  return handle;
}

bool ZELMOPart::operator==(const ZELMOPart& other) const {
  if (GetPart() != other.GetPart()) return false;
  const bool sameWireframe = GetProfile() == other.GetProfile() || GetSketch() == other.GetSketch();
  return (GetPart() || sameWireframe) && bodies_ == other.bodies_;
}

bool ZELMOPart::operator<(const ZELMOPart& other) const {
  const auto own = std::tie(part_.tag, profile_.tag, sketch_.tag);
  const auto others = std::tie(other.part_.tag, other.profile_.tag, other.sketch_.tag);
  return own != others ? own < others : SortsBefore(bodies_, other.bodies_);
}

bool ZELMOPart::FeatureGetBodies(Interaction* interaction, Tag feature, std::vector<Tag>& bodies) {
  if (!interaction) return false;
  auto& parameters = interaction->GetFeatureMultipleBodyParameters(feature);
  std::ranges::copy(ToolkitFeatAskBodies(parameters, feature), std::back_inserter(bodies));
  return true;
}

bool ZELMOPart::FeatureGetBodiesInSameZELMOPart(Interaction* interaction, Tag feature,
                                                std::vector<ZELMOBody>& bodies) {
  if (!interaction) return true;
  const ZELMOPart part(interaction, feature);
  if (part.IsNull()) return false;
  bodies = part.GetParentBodies();
  return true;
}

void ZELMOPart::TestSetInvalidPartTag(Part* part) {
  part_.Set(part);
  CollectBodies();
}

bool ZELMOPartLessThan::operator()(const ZELMOPart& a, const ZELMOPart& b) const {
  const auto first = std::tie(a.part_.tag, a.profile_.tag);
  const auto second = std::tie(b.part_.tag, b.profile_.tag);
  return first != second ? first < second : SortsBefore(a.bodies_, b.bodies_);
}

}  // namespace ZELMOUNIT017
