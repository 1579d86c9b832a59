// The body stars of an operation: one star for each part, and in it one element with a rigid
// transform for each instance. A section instance does not move by itself: it shares the
// transform of the instance that it was cut from.

#include <set>

#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "session/interaction.h"
#include "solver/constructions/body_star.h"
#include "solver/core/solver.h"
#include "update/section.h"

namespace ZELMOUNIT017 {

namespace {

BodyStar* StarOf(const std::map<ZELMOBody, BodyStar*>& stars, const ZELMOBody& body) {
  const auto at = stars.find(body);
  return at == stars.end() ? nullptr : at->second;
}

}  // namespace

void Solver::CreateBodyStars(const std::vector<Instance*>& instances) {
  // Several bodies of one part lead to one star, which goes once.
  std::set<BodyStar*> old;
  for (const auto& [body, star] : bodyStars_) old.insert(star);
  for (BodyStar* star : old) delete star;
  bodyStars_.clear();

  for (Instance* instance : instances) {
    if (!instance || IsSectionInstance(instance)) continue;
    const ZELMOPart& part = instance->GetZELMOPart();
    const std::vector<ZELMOBody>& bodies = part.GetParentBodies();
    BodyStar* star = nullptr;
    for (const ZELMOBody& body : bodies) {
      if ((star = StarOf(bodyStars_, body))) break;
    }
    if (!star) {
      star = new BodyStar(this, part);
      for (const ZELMOBody& body : bodies) bodyStars_[body] = star;
    }
    star->GetOrMakeRTNode(instance, /*shared=*/nullptr);
  }

  for (Instance* instance : instances) {
    if (!instance || !IsSectionInstance(instance)) continue;
    Instance* cut = GetCutInstanceForInstance(instance);
    BodyStar* cutStar = cut ? GetBodyStar(&const_cast<ZELMOPart&>(cut->GetZELMOPart())) : nullptr;
    RTNode* shared = cutStar ? cutStar->GetOrMakeRTNode(cut, nullptr) : nullptr;

    const ZELMOPart& part = instance->GetZELMOPart();
    BodyStar* star = GetBodyStar(&const_cast<ZELMOPart&>(part));
    if (!star && !part.GetParentBodies().empty()) {
      star = new BodyStar(this, part);
      bodyStars_[part.GetParentBodies().front()] = star;
    }
    if (star) star->GetOrMakeRTNode(instance, shared);
  }
}

BodyStar* Solver::GetBodyStar(const ZELMOBody& body) const { return StarOf(bodyStars_, body); }

BodyStar* Solver::GetBodyStar(ZELMOPart* part) const {
  if (!part || part->GetParentBodies().empty()) return nullptr;
  return GetBodyStar(part->GetParentBodies().front());
}

bool Solver::IsSectionInstance(Instance* instance) const {
  if (!interaction_) return false;
  for (const Section* section : interaction_->GetSections()) {
    if (section->IsASectionInstance(instance)) return true;
  }
  return false;
}

Instance* Solver::GetCutInstanceForInstance(Instance* instance) const {
  if (!interaction_) return nullptr;
  for (const Section* section : interaction_->GetSections()) {
    if (Instance* cut = section->GetCutInstance(instance)) return cut;
  }
  return nullptr;
}

Reference* Solver::GetSectionPlaneForInstance(Instance* instance) const {
  if (!interaction_) return nullptr;
  for (const Section* section : interaction_->GetSections()) {
    if (section->GetCutInstance(instance)) return section->GetSectionPlane();
  }
  return nullptr;
}

}  // namespace ZELMOUNIT017
