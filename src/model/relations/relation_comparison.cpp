/*
 * Puts relations in an order, with zero for two that count as alike, either by id or by content
 * alone. Compare works from cheap to costly: the base class, the plain fields, a result remembered
 * for the pair, and last CompareContents. That sorts the references of both relations and compares
 * them index by index, together with the subtype, sense, end and help data kept for each. Mirror
 * frames leave their two leading lines out of this and have them compared as geometry at the end.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "foundation/line_plane_geometry.h"
#include "io/comparison.h"
#include "kernel/slb_utils.h"
#include "model/relations/relation.h"
#include "model/relations/relation_links.h"

namespace ZELMOUNIT017 {
namespace {

using CompareMode = TaggedEntity::CompareMode;

constexpr int kFrameLineCount = 2;

template <typename Container>
int CompareSizes(const Container& a, const Container& b) {
  return static_cast<int>(std::ssize(a) - std::ssize(b));
}

// No text sorts before any.
int CompareTexts(const char* a, const char* b) {
  // strcmp promises only the sign of its result, so the clamp brings it to -1, 0 or 1. A null text
  // equals an empty one.
  return std::clamp(std::strcmp(a ? a : "", b ? b : ""), -1, 1);
}

// A stable sort, because it stays within bounds even where Compare gives no strict order.
std::vector<ReferenceBase*> SortedReferences(const Relation& relation, int skipped,
                                             CompareMode mode) {
  // The list must hold at least `skipped` references; a mirror frame has its two lines in front.
  std::vector references(relation.GetReferences().begin() + skipped,
                         relation.GetReferences().end());
  std::ranges::stable_sort(references, [mode](ReferenceBase* a, ReferenceBase* b) {
    return CompareObject(a, b, mode) < 0;
  });
  return references;
}

int CompareEnds(const RelationEndData* a, const RelationEndData* b, CompareMode mode) {
  if (!a || !b) return a || b ? -1 : 0;
  if (const int order = CompareObjectLists(AsTaggedEntities(a->bindingObjects),
                                           AsTaggedEntities(b->bindingObjects), mode)) {
    return order;
  }

  const auto behavioursOf = [](const RelationEndData* end) {
    const auto behaviours = std::views::values(end->supportingBehaviours);
    return std::vector<int>(behaviours.begin(), behaviours.end());
  };
  const bool byId = mode == CompareMode::kTypeAndId;
  // By id, the behaviours are compared in their stored order and their references after them. By
  // content, the order is left out of account and the references are not looked at.
  const int order = CompareIntArray(behavioursOf(a), behavioursOf(b), /*inOrder=*/byId);
  if (order != 0 || !byId) return order;
  return CompareObjectLists(AsTaggedEntities(std::views::keys(a->supportingBehaviours)),
                            AsTaggedEntities(std::views::keys(b->supportingBehaviours)), mode);
}

// Zero means alike. A different type or number of values counts as one difference, since the
// values cannot then be paired; otherwise each pair that is LinearTolerance or more apart adds
// one.
int CountDifferences(const HelpData& a, const HelpData& b) {
  if (a.GetType() != b.GetType() || a.GetValues().size() != b.GetValues().size()) return 1;
  int differences = 0;
  for (std::size_t i = 0; i < a.GetValues().size(); ++i) {
    differences += std::abs(a.GetValues()[i] - b.GetValues()[i]) >= LinearTolerance;
  }
  return differences;
}

// One reference of each relation, with all that the relation keeps for it.
int CompareUses(const Relation& first, ReferenceBase* a, const Relation& second, ReferenceBase* b,
                CompareMode mode) {
  if (const int order = CompareObject(a, b, mode)) return order;
  if (const int order = first.GetRelationSubtype(a) - second.GetRelationSubtype(b)) return order;
  if (first.GetReferenceSense(a) != second.GetReferenceSense(b)) return 1;
  if (const int order = CompareEnds(first.GetEndData(a), second.GetEndData(b), mode)) return order;

  HelpData firstHelp;
  HelpData secondHelp;
  first.GetReferenceHelpData(a, firstHelp);
  second.GetReferenceHelpData(b, secondHelp);
  return CountDifferences(firstHelp, secondHelp);
}

// A construction line of a mirror frame, read from the kernel. `index` must be 0 or 1, the places
// that the lines have in the frame's references.
struct FrameLine {
  EntityClass entityClass = EntityClass::kNone;
  Vec position;
  Dir direction;

  FrameLine(const Relation& frame, int index) {
    entityClass = SLBUtils().GetGeometryData(frame.GetReference(index)->GetEntityTag(),
                                             {.position = &position, .direction = &direction});
  }
  std::array<double, 6> Numbers() const {
    return {position.x, position.y, position.z, direction.x, direction.y, direction.z};
  }
};

int CompareFrameLines(const Relation& first, const Relation& second) {
  for (int index = 0; index < kFrameLineCount; ++index) {
    const FrameLine a(first, index);
    const FrameLine b(second, index);
    if (a.entityClass != b.entityClass) return a.entityClass < b.entityClass ? -1 : 1;
    // The points may differ along the line: (0,0,0) and (5,0,0), both with direction (1,0,0),
    // describe the same one. Comparing the numbers directly would tell them apart.
    if (AreLinesCoincident(a.position, a.direction, b.position, b.direction)) continue;
    // Ids order the frames only within one interaction. Across two, the six numbers decide,
    // position before direction, by the first that differs.
    if (first.GetInteraction() == second.GetInteraction()) return first.GetId() - second.GetId();
    return a.Numbers() < b.Numbers() ? -1 : 1;
  }
  return 0;
}

}  // namespace

int Relation::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = RelationBindableObject::Compare(entity, mode)) return order;
  auto* other = dynamic_cast<Relation*>(entity);
  if (!other) return 1;

  const bool byId = mode == CompareMode::kTypeAndId;
  const RelationFields& a = fields_;
  const RelationFields& b = other->fields_;
  // All five results are worked out before the loop starts, and the first that is not zero
  // decides. With equal texts and types, for example, a difference in value settles the order
  // whatever the alignments are.
  for (const int order :
       {byId ? CompareTexts(GetApplicationString(), other->GetApplicationString()) : 0,
        a.type - b.type, CompareDouble(a.value, b.value), CompareSizes(a.ends, b.ends),
        a.alignment - b.alignment}) {
    if (order != 0) return order;
  }

  // Results are remembered only for two relations of the same, non-null interaction.
  const bool sameInteraction = GetInteraction() && GetInteraction() == other->GetInteraction();
  int order = 0;
  if (sameInteraction && GetCompareResult(other, order)) return order;
  order = CompareContents(*other, mode);
  if (sameInteraction) SetCompareResult(other, order);
  return order;
}

// The lines of a mirror frame are compared by their geometry. As references they would be compared
// through their frames, which would never end.
int Relation::CompareContents(Relation& other, CompareMode mode) {
  const bool byContent = mode == CompareMode::kTypeOnly;
  const bool isFrame = byContent && IsRigidRelationForGeometricMirror();
  // A frame sorts after a relation that is none. Past this line both are frames or neither is, so
  // one `skipped` serves for both.
  if (isFrame != (byContent && other.IsRigidRelationForGeometricMirror())) return isFrame ? 1 : -1;
  // Equal sizes keep `others[i]` within bounds in the loop below.
  if (const int order = CompareSizes(GetReferences(), other.GetReferences())) return order;

  const int skipped = isFrame ? kFrameLineCount : 0;
  // Sorting both sides alike makes the result independent of the order in which each relation
  // lists its references.
  const std::vector<ReferenceBase*> own = SortedReferences(*this, skipped, mode);
  const std::vector<ReferenceBase*> others = SortedReferences(other, skipped, mode);
  for (std::size_t i = 0; i < own.size(); ++i) {
    if (const int order = CompareUses(*this, own[i], other, others[i], mode)) return order;
  }
  return isFrame ? CompareFrameLines(*this, other) : 0;
}

}  // namespace ZELMOUNIT017
