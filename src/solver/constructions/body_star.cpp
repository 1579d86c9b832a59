// The elements of a body star: the centre in the part's frame, and one element for each instance
// of the part, placed by the instance's transform.

#include "solver/constructions/body_star.h"

#include "model/references/instance.h"
#include "model/references/reference.h"
#include "solver/core/solver.h"

namespace ZELMOUNIT017 {

BodyStar::BodyStar(Solver* solver, const ZELMOPart& part) : Star(solver), part_(part) {
  GetOrMakeStarElement(nullptr, nullptr);
}

BodyStar::~BodyStar() {
  for (auto& [instance, element] : elements_) delete element;
}

StarElement* BodyStar::GetStarCentre() const { return GetStarElement(nullptr); }

void BodyStar::GetOrMakeStarElement(Instance* instance, RTNode* rtNode) {
  if (instance && !(instance->GetZELMOPart() == part_)) return;
  const auto at = elements_.find(instance);
  // The centre is never remade: its lines name it as their user for as long as they live.
  if (at != elements_.end() && (at->second->GetRTNode() || !instance)) return;

  const Xform* transform = instance ? &instance->GetXform() : nullptr;
  auto* element = new StarElement(this, transform, rtNode, /*mainSet=*/nullptr, instance,
                                  /*pattern=*/nullptr, /*occurrence=*/-1);
  if (at != elements_.end()) {
    delete at->second;
    at->second = element;
  } else {
    elements_.emplace(instance, element);
  }

  if (!instance || !solver_->IsSectionInstance(instance)) return;
  // A section instance carries the plane that made it, tied to the instance it was cut from.
  const Reference* plane = solver_->GetSectionPlaneForInstance(instance);
  if (!plane) return;
  AddTemporaryConstructionForSectionPlane({plane->GetEntityTag(), plane->GetInstance()},
                                          solver_->GetCutInstanceForInstance(instance));
}

StarElement* BodyStar::GetStarElement(Instance* instance) const {
  const auto at = elements_.find(instance);
  return at == elements_.end() ? nullptr : at->second;
}

RTNode* BodyStar::GetRTNode(Instance* instance) const {
  const StarElement* element = GetStarElement(instance);
  return element ? element->GetRTNode() : nullptr;
}

RTNode* BodyStar::GetOrMakeRTNode(Instance* instance, RTNode* shared) {
  if (RTNode* existing = GetRTNode(instance)) return existing;
  GetOrMakeStarElement(instance, shared);
  return GetRTNode(instance);
}

Set* BodyStar::GetMainSet(Instance* instance) const {
  const StarElement* element = GetStarElement(instance);
  return element ? element->GetMainSet() : nullptr;
}

void BodyStar::MakePositioning(Instance* instance) {
  if (!instance) return;
  if (StarElement* element = GetStarElement(instance)) element->MakePositioning();
}

}  // namespace ZELMOUNIT017
