// References in a body star: a node in the part's frame and one in each instance, tied through the
// instances' RT nodes, with the construction geometry of each subtype asked for alike.

#include <vector>

#include "model/references/instance.h"
#include "solver/constructions/body_star.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {

// True means that the reference belongs to this star, not that its nodes or construction geometry
// could be made.
bool BodyStar::AddReference(const RefDefPair& pair, ReferenceBehaviour behaviour,
                            GeometrySubtype subtype) {
  const Tag tag = pair.entity;
  if (tag == kNullTag) return false;
  if (!(ZELMOPart(solver_->GetInteraction(), tag) == part_)) return false;
  if (pair.instance && !(pair.instance->GetZELMOPart() == part_)) return false;
  // The instance's element must have been made beforehand. The null instance passes, because the
  // constructor makes the centre.
  if (!elements_.contains(pair.instance)) return false;

  const std::pair<Tag, GeometrySubtype> key = {tag, subtype};
  if (!addedReferences_.contains(tag)) {
    // Recorded before the nodes are made, so a tag whose part node cannot be had is not tried
    // again.
    addedReferences_.emplace(tag, behaviour);
    Geometry* partNode = solver_->GetOrMakeGeometry({tag, nullptr}, true, false);
    if (partNode) {
      partNode->AddToGaltor();
      // Free-form geometry stays in the part's frame alone.
      if (!Geometry::HasSupportedSurfaceClass(partNode->GetGeomTag())) {
        // Covers the elements present at this moment, whichever instance was asked for. The centre
        // is among them and gets its node without a counterpart to tie it to.
        for (auto& [instance, element] : elements_) {
          Geometry* node = solver_->GetOrMakeGeometry({tag, instance}, true, false);
          if (!node) continue;
          node->AddToGaltor();
          element->AddGeometry(node, behaviour, instance ? partNode : nullptr);
        }
      }
    }
  } else if (addedSubtypes_.contains(key)) {
    return true;
  }

  // The key goes in first, so the construction is attempted once per entity and subtype, whatever
  // its outcome. The part nodes are not repeated for a second subtype.
  if (addedSubtypes_.insert(key).second) AddSubtypeConstructionGeometry(pair, behaviour, subtype);
  return true;
}

bool BodyStar::AddSubtypeConstructionGeometry(const RefDefPair& pair,
                                              ReferenceBehaviour behaviour,
                                              GeometrySubtype subtype) {
  std::vector<GeometryBase*> own;
  // Both this list and the centre's must be available before any element is touched.
  if (!solver_->GetOrMakeConstructionGeometry(subtype, pair, own)) return false;
  std::vector<GeometryBase*> centre;
  if (!solver_->GetOrMakeConstructionGeometry(subtype, {pair.entity, nullptr}, centre)) {
    return false;
  }
  for (auto& [instance, element] : elements_) {
    std::vector<GeometryBase*> list;
    if (!solver_->GetOrMakeConstructionGeometry(subtype, {pair.entity, instance}, list)) {
      return false;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Items are matched by position: with three in the instance and two in the centre, the third
      // is added without a counterpart.
      GeometryBase* centreGeometry = instance && i < centre.size() ? centre[i] : nullptr;
      element->AddGeometry(list[i], behaviour, centreGeometry);
    }
  }
  return true;
}

GeometryBase* BodyStar::AddTemporaryConstructionForSectionPlane(const RefDefPair& sectionPlane,
                                                                Instance* cutInstance) {
  Geometry* plane = solver_->GetOrMakeGeometry(sectionPlane, true, false);
  if (!plane) return nullptr;
  plane->AddToGaltor();
  GeometryBase* construction =
      solver_->CreateSectionPlaneConstructionGeometry(sectionPlane, cutInstance);
  if (!construction) return nullptr;
  construction->AddToGaltor();

  BodyStar* cutStar =
      cutInstance ? solver_->GetBodyStar(&const_cast<ZELMOPart&>(cutInstance->GetZELMOPart()))
                  : nullptr;
  StarElement* element = cutStar ? cutStar->GetStarElement(cutInstance) : nullptr;
  // Without a cut instance, or a star element for it, the construction is returned untied.
  if (!element) return construction;
  // A failed constraint gives null, though the plane and the construction are already in the
  // Galtor.
  return element->ConstrainSectionPlaneConstruction(construction, plane) ? construction : nullptr;
}

}  // namespace ZELMOUNIT017
