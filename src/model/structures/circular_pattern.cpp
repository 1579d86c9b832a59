/*
 * Builds and edits a pattern whose occurrences are steps of one angle about an axis reference, and
 * computes the motions between them. Those motions rest on GetAxis, which reads the axis geometry
 * and reverses its direction when TurnsAgainst finds that the occurrences step the other way.
 * Axis, spacing and closed flag live in `fields_`, and the methods that change the axis or spacing
 * of a finished pattern clear the completeness cache first. Losing the axis zeroes the spacing and
 * cuts the pattern down to one occurrence.
 */
#include "model/structures/circular_pattern.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/xform.h"
#include "io/comparison.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern_position.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

CircularPattern* CircularPattern::CreateOpen(Interaction* interaction,
                                             const Members& firstOccurrence, int occurrenceCount,
                                             double spacing, Reference* axis) {
  auto* pattern = new CircularPattern(interaction);
  pattern->fields_.spacing = spacing;
  pattern->NotifyCreated();
  pattern->NotifyAdded();
  // A negative count becomes 0. The resize comes before SetFirstOccurrence so that, for a count of
  // 1 or more, occurrence 0 already exists when it is filled.
  pattern->ModifyOccurrences().resize(std::max(occurrenceCount, 0));
  pattern->SetAxisReference(axis);
  pattern->SetFirstOccurrence(firstOccurrence);
  return pattern;
}

CircularPattern* CircularPattern::CreateClosed(Interaction* interaction,
                                               const Members& firstOccurrence, int occurrenceCount,
                                               Reference* axis) {
  // The turn is divided by the count and not by the count less one, because the step from the last
  // occurrence leads back to the first: 6 occurrences give pi/3. A count of 1 or less gives 0,
  // which also avoids dividing by zero.
  const double spacing = occurrenceCount > 1 ? 2 * std::numbers::pi / occurrenceCount : 0.0;
  auto* pattern = CreateOpen(interaction, firstOccurrence, occurrenceCount, spacing, axis);
  pattern->Modify().closed = true;
  return pattern;
}

CircularPattern* CircularPattern::CreateInvalid(Interaction* interaction, Damage damage) {
  // Any other kind of damage yields null, and no pattern is created.
  if (damage != Damage::kMember && damage != Damage::kAxis) return nullptr;
  auto* pattern = new CircularPattern(interaction);
  if (damage == Damage::kAxis) pattern->fields_.axis = pattern->ForeignPointer();
  pattern->MakeInvalid(damage == Damage::kMember);
  return pattern;
}

// ---- Occurrences

bool CircularPattern::SetOccurrence(const Members& members, int occurrence) {
  if (!HasOccurrence(occurrence)) return false;
  ReplaceOccurrence(members, occurrence);
  return true;
}

bool CircularPattern::AreAllOccurrencesComplete() const {
  bool complete = true;
  EvaluateCompleteness(CompletenessKind::kAllComplete, complete);
  return complete;
}

bool CircularPattern::ApplyEditActions(const EditActions& actions, const EditActions& /*unused*/) {
  if (actions.empty()) return true;
  std::vector<int> sources;
  // `sources` lists the old occurrences to keep, in their new order. If the actions cannot be
  // resolved, nothing has been changed yet.
  if (!ResolveEditActions(actions, GetOccurrenceCount(), sources)) return false;
  RearrangeOccurrences(sources);
  // With no sources left the pattern destroys itself and the call still returns true, so success
  // does not mean that the pattern lives on.
  if (sources.empty()) Destroy();
  return true;
}

void CircularPattern::RemoveReference(ReferenceBase* reference) {
  Pattern::RemoveReference(reference);
  if (reference != fields_.axis) return;
  ClearCompletenessCache();
  reference->RemoveUsingObject(this);
  fields_.axis = nullptr;
  fields_.spacing = 0.0;
  // The list {0} keeps the first occurrence alone; a pattern without occurrences has nothing to
  // keep.
  if (HasOccurrence(0)) RearrangeOccurrences({0});
}

// ---- Axis and spacing

void CircularPattern::SetAxisReference(Reference* axis) {
  if (!axis) return;
  ClearCompletenessCache();
  // The new axis is stored before the old one is unlinked, and gets its own link last. Passing the
  // current axis therefore drops the link and restores it.
  Unlink(std::exchange(fields_.axis, axis));
  axis->AddUsingObject(this);
}

bool CircularPattern::GetAxis(Vec& position, Dir& direction) const {
  if (!fields_.axis) return false;
  GetInteraction()->GetSLBUtils().GetGeometryData(fields_.axis->GetEntityTag(),
                                                  {.position = &position, .direction = &direction});
  if (TurnsAgainst(position, direction)) direction = -direction;
  return true;
}

int CircularPattern::GetAxisSense() const {
  if (!fields_.axis) return 1;
  Vec position;
  Dir direction;
  GetInteraction()->GetSLBUtils().GetGeometryData(fields_.axis->GetEntityTag(),
                                                  {.position = &position, .direction = &direction});
  return TurnsAgainst(position, direction) ? -1 : 1;
}

// The first neighbours with shared place centres decide, and later ones are not consulted. If no
// pair has them, the answer is false and the axis geometry's direction stands.
bool CircularPattern::TurnsAgainst(const Vec& position, const Dir& direction) const {
  for (int from = 0; from + 1 < GetOccurrenceCount(); ++from) {
    Vec start;
    Vec end;
    if (!GetSharedPlaceCentres(from, from + 1, start, end)) continue;
    // Only where the turned axis carries one onto the next: members placed by neither keep the
    // axis geometry's own direction.
    const auto across = [&](const Vec& point) {
      const Vec offset = point - position;
      return offset - Vec(direction) * offset.Dot(direction);
    };
    const Vec a = across(start);
    const Vec b = across(end);
    // The signed angle from `a` to `b` about `direction`. With the axis along z through the
    // origin, a = (1,0,0) and b = (0,-1,0) give atan2(-1, 0) = -pi/2.
    const double turn = std::atan2(a.Cross(b).Dot(direction), a.Dot(b));
    // Turning against the axis makes `turn` the negative of the spacing, up to whole turns: -pi/2
    // with a spacing of pi/2 sums to 0. The remainder handles larger steps, as a spacing of 3pi/2
    // shows up as a turn of pi/2 and sums to 2pi. A zero spacing has no sense to measure.
    return !IsAngularZero(fields_.spacing) &&
           std::abs(std::remainder(turn + fields_.spacing, 2 * std::numbers::pi)) <
               kPatternSenseTolerance;
  }
  return false;
}

void CircularPattern::AppendDirectionReferences(std::vector<Reference*>& references) const {
  if (fields_.axis) references.push_back(fields_.axis);
}

bool CircularPattern::SetSpacing(double spacing) {
  if (!fields_.axis) return false;
  ClearCompletenessCache();
  fields_.spacing = spacing;
  return true;
}

// ---- Placing

bool CircularPattern::GetTransformBetweenOccurrences(int from, int to, Xform& transform) const {
  if (!HasOccurrence(from) || !HasOccurrence(to)) return false;
  Vec position;
  Dir direction;
  GetAxis(position, direction);
  transform.rotation.SetAxisAngle(direction, (to - from) * fields_.spacing);
  // Keeps points on the axis fixed. For a quarter turn about z through (1,0,0), the rotation takes
  // that point to (0,1,0), and the translation (1,-1,0) brings it back.
  transform.translation = position - transform.rotation * position;
  return true;
}

bool CircularPattern::GetTransformBetweenOccurrencePaths(const std::vector<int>& from,
                                                         const std::vector<int>& to,
                                                         Xform& transform) const {
  Xform own;
  // The sizes are tested before any element is read. They also guarantee that `to[1]` exists
  // whenever `from[1]` does.
  if (from.empty() || to.size() < from.size() ||
      !GetTransformBetweenOccurrences(from[0], to[0], own)) {
    return false;
  }
  transform = own * transform;
  if (from.size() == 1) return true;

  // The child at the target occurrence is this one's copy turned there, so the step from the
  // child occurrence the path starts at is the same in it.
  Xform inChild;
  const Pattern* child = AsPattern(GetMemberAt(to[0], 0));
  if (!child || !child->GetTransformBetweenOccurrences(from[1], to[1], inChild)) return false;
  // Goes on the left because the child at `to[0]` already lies in its turned place, so its step
  // follows the outer one. When the child's step fails, the outer one is already in `transform`,
  // which is thus usable only after true.
  transform = inChild * transform;
  return true;
}

bool CircularPattern::IsEndPosition(const PatternPosition& position) const {
  return position.occurrence == 0 || position.occurrence == GetOccurrenceCount() - 1;
}

// ---- For configure

void CircularPattern::SelectReferenceOccurrences(const OccurrenceGroups& groups,
                                                 int maxLiveFaceCount,
                                                 std::vector<int>& occurrences) const {
  const std::vector<int>* full = FindFullOccurrences(groups, maxLiveFaceCount);
  // The list must hold at least two entries, since both are read by index. Without a full group
  // nothing is appended.
  if (full) occurrences.insert(occurrences.end(), {(*full)[0], (*full)[1]});
}

bool CircularPattern::IsSupportedForSparseSolving(bool firstOccurrenceOnly,
                                                  bool /*spacingEdited*/) const {
  return IsCompleteEnoughForSparseSolving(firstOccurrenceOnly, CompletenessKind::kFirstPresent);
}

// ---- Checks

bool CircularPattern::CheckValidity(std::vector<TaggedEntity*>& objects,
                                    std::vector<InvalidityType>& reasons) {
  return CheckPatternValidity(ObjectTypeCircularPattern, objects, reasons);
}

int CircularPattern::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<CircularPattern*>(entity);
  if (!other) return 1;
  // Only the sign and zero matter: 3 occurrences against 5 give -2. Each later test runs only when
  // the earlier ones are equal, with the occurrences last.
  if (const int order = GetOccurrenceCount() - other->GetOccurrenceCount()) return order;
  if (const int order = CompareAngle(GetSpacing(), other->GetSpacing())) return order;
  if (const int order = IsClosed() - other->IsClosed()) return order;
  if (const int order = CompareObject(fields_.axis, other->fields_.axis, mode)) return order;
  return CompareOccurrences(*other, mode);
}

}  // namespace ZELMOUNIT017
