/*
 * Orders two references, with 0 for equal, so that models can be compared even when their kernel
 * tags differ. Compare settles the cheap differences first and hands the rest to CompareEntities,
 * whose result it stores for pairs within one interaction. When comparing by content,
 * CompareEntities first looks for the objects that made the entities and falls back on the tags if
 * there are none. Across interactions, entities made by the same features count as equal in the
 * end.
 */
#include <algorithm>
#include <optional>

#include "foundation/entity_tag_compare.h"
#include "io/comparison.h"
#include "kernel/slb_utils.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

// The only mode in which makers are looked at. It is also passed on, so that the makers themselves
// are compared by content.
constexpr auto kByContent = TaggedEntity::CompareMode::kTypeOnly;

// The object that made a reference's entity as its construction geometry. Such entities are
// compared through their makers, because the geometry itself is only a by-product.
struct Makers {
  VirtualVertex* virtualVertex = nullptr;
  CoplaxisPlane* coplaxisPlane = nullptr;
  EquivalenceClass* equivalenceClass = nullptr;
  Relation* mirrorFrame = nullptr;
  // Which line of the frame, 0 or 1. It means something only when mirrorFrame is set, and stays 0
  // otherwise.
  int frameLine = 0;

  // Relies on the role tests to leave null where the role does not apply. The local list starts
  // empty, so its front is a user of this reference.
  explicit Makers(const Reference& reference) {
    std::vector<VirtualVertex*> vertices;
    if (reference.IsVirtualVertexPointReference(vertices)) virtualVertex = vertices.front();
    reference.IsCoplaxisPlaneReference(&coplaxisPlane);
    reference.IsEquivalenceClassHeadReference(&equivalenceClass);
    reference.IsRigidMirrorLineReference(&mirrorFrame, &frameLine);
  }
};

// Nothing when neither entity has a maker.
std::optional<int> CompareMakers(const Makers& a, const Makers& b) {
  const std::pair<TaggedEntity*, TaggedEntity*> kinds[] = {
      {a.virtualVertex, b.virtualVertex},
      {a.coplaxisPlane, b.coplaxisPlane},
      {a.equivalenceClass, b.equivalenceClass}};
  // The first kind that either side has decides. If a has a virtual vertex and b a coplaxis plane,
  // the vertex is compared with null and the planes are not reached.
  for (const auto& [first, second] : kinds) {
    if (first || second) return CompareObject(first, second, kByContent);
  }
  if (!a.mirrorFrame && !b.mirrorFrame) return std::nullopt;
  const int order = CompareObject(a.mirrorFrame, b.mirrorFrame, kByContent);
  return order != 0 ? order : a.frameLine - b.frameLine;
}

// The makers use the references without instance.
std::optional<int> CompareAsConstructionGeometry(const Reference& a, const Reference& b) {
  // Testing a alone is enough, since Compare has already returned if the instances differ.
  if (!a.GetInstance()) return CompareMakers(Makers(a), Makers(b));
  if (!a.GetInteraction() || !b.GetInteraction() || !a.GetEntityTag() || !b.GetEntityTag()) {
    return std::nullopt;
  }
  // The instanced references have no makers of their own, so the lookup goes by entity to the
  // reference registered for it.
  const Reference* first = a.GetInteraction()->FindInReferenceMap(a.GetEntityTag());
  const Reference* second = b.GetInteraction()->FindInReferenceMap(b.GetEntityTag());
  if (first && second) return CompareMakers(Makers(*first), Makers(*second));
  if (first || second) return first ? 1 : -1;
  return std::nullopt;
}

std::vector<int> FeatureIdentifiersOf(Interaction& interaction, Tag entity) {
  std::vector<Tag> features;
  ToolkitTopolAskFeats(interaction.GetVersion(), entity,
                       interaction.GetFeatureMultipleBodyParameters(entity), features);
  std::vector<int> identifiers;
  std::ranges::transform(features, std::back_inserter(identifiers), ToolkitFeatAskIdentifier);
  return identifiers;
}

// A recreated feature has new entities, which still count as the same.
bool AreOfTheSameFeatures(Interaction& interaction, Tag a, Tag b) {
  const std::vector<int> identifiers = FeatureIdentifiersOf(interaction, a);
  // Without the test for empty, two entities that belong to no feature would count as the same.
  // The lists must also agree in order.
  return !identifiers.empty() && identifiers == FeatureIdentifiersOf(interaction, b);
}

}  // namespace

int Reference::Compare(TaggedEntity* entity, CompareMode mode) {
  if (entity == this) return 0;
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  auto* other = dynamic_cast<Reference*>(entity);
  if (!other) return 1;

  if (const int order = GetBehaviour() - other->GetBehaviour()) return order;
  if (GetUsingFeaturesGYXIdentifiers() != other->GetUsingFeaturesGYXIdentifiers()) return 1;
  if (const int order = CompareObject(GetInstance(), other->GetInstance(), mode)) return order;

  const SLBUtils utils;
  const EntityClass ownClass = utils.GetEntityClass(GetEntityTag());
  const EntityClass otherClass = utils.GetEntityClass(other->GetEntityTag());
  if (ownClass != otherClass) return ownClass < otherClass ? -1 : 1;

  // Two references without an interaction do not count as sharing one, so their result is never
  // stored.
  const bool sameInteraction = GetInteraction() && GetInteraction() == other->GetInteraction();
  int order = 0;
  if (sameInteraction && GetCompareResult(other, order)) return order;
  order = CompareEntities(*other, mode, sameInteraction);
  if (sameInteraction) SetCompareResult(other, order);
  return order;
}

int Reference::CompareEntities(Reference& other, CompareMode mode, bool sameInteraction) {
  if (mode == kByContent) {
    if (const auto order = CompareAsConstructionGeometry(*this, other)) return *order;
  }
  const Tag own = GetEntityTag();
  const int order = EntityTagCompare(mode, sameInteraction)(own, other.GetEntityTag());
  // Within one interaction a difference in tags is final. Otherwise the feature test can only turn
  // a difference into 0; it does not change the sign of an order.
  if (order == 0 || sameInteraction || !GetInteraction()) return order;
  return AreOfTheSameFeatures(*GetInteraction(), own, other.GetEntityTag()) ? 0 : order;
}

}  // namespace ZELMOUNIT017
