/*
 * Keeps a pattern whose occurrences each have a transform of their own. Two lists run in parallel,
 * the occurrences in the base class and `fields_.transforms`, and index i must mean the same
 * occurrence in both, so adding and removing change them together. Create puts the identity at
 * entry 0, and the other transforms are measured from that occurrence. Removal, replacement and
 * the transform between two occurrences all use GetOccurrenceXform as their range check.
 */
#include "model/structures/user_defined_pattern.h"

#include <algorithm>
#include <cstring>

#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// Wants no shift along z, no mixing of z with x or y, and zz near 0 or 1. A half turn about the x
// axis maps the plane onto itself, yet has zz = -1 and is refused.
bool KeepsXYPlane(const Xform& transform) {
  const auto isZero = [](double value) { return std::abs(value) <= AngularTolerance; };
  const auto& [xx, xy, xz, yx, yy, yz, zx, zy, zz] = transform.rotation.m;
  return std::abs(transform.translation.z) <= LinearTolerance &&
         std::ranges::all_of(std::array{xz, yz, zx, zy}, isZero) && (isZero(zz) || isZero(zz - 1));
}

}  // namespace

UserDefinedPattern* UserDefinedPattern::Create(Interaction* interaction,
                                               const Members& firstOccurrence) {
  auto* pattern = new UserDefinedPattern(interaction);
  pattern->NotifyCreated();
  pattern->NotifyAdded();
  pattern->AddOccurrence(firstOccurrence, Xform::Identity());
  return pattern;
}

// Skips both notifications and AddOccurrence, so none of the checks made there apply to this
// pattern.
UserDefinedPattern* UserDefinedPattern::CreateInvalid(Interaction* interaction) {
  auto* pattern = new UserDefinedPattern(interaction);
  pattern->MakeInvalid(/*withForeignMember=*/true);
  return pattern;
}

// ---- Occurrences

bool UserDefinedPattern::AddOccurrence(const Members& members, const Xform& transform) {
  // All the checks come before the first change, so a refused occurrence leaves both lists as they
  // were. Without an interaction the plane is not checked.
  const Interaction* interaction = GetInteraction();
  const bool isFlat = interaction && interaction->GetProfileSolverType() == ProfileSolverType2D;
  if (isFlat && !KeepsXYPlane(transform)) return false;
  if (GetOccurrences().size() != fields_.transforms.size()) return false;
  if (HasOccurrence(0) && members.size() != GetOccurrences().front().size()) return false;

  const Members& added = ModifyOccurrences().emplace_back(members);
  fields_.transforms.push_back(transform);
  TakeFaceTypesFrom(added);
  for (Object* member : added) {
    if (Reference* reference = AsReference(member)) reference->AddUsingObject(this);
  }
  return true;
}

ResultType UserDefinedPattern::RemoveOccurrence(int occurrence) {
  if (!GetOccurrenceXform(occurrence)) return ResultTypeFailure;
  // The qualified call matters: this class's own ClearOccurrence leads back here and would recurse
  // without end.
  Pattern::ClearOccurrence(occurrence);
  Occurrences& occurrences = ModifyOccurrences();
  occurrences.erase(occurrences.begin() + occurrence);

  std::vector<Xform>& transforms = fields_.transforms;
  transforms.erase(transforms.begin() + occurrence);
  if (occurrence == 0 && !transforms.empty()) {
    // Taken by value before the loop, which overwrites the front entry. With shifts along x of 0,
    // 10 and 25, removing the first leaves 10 and 25, which become 0 and 15. The front is then set
    // to an exact identity, free of rounding.
    const Xform backToOldFirst = transforms.front().Inverse();
    for (Xform& transform : transforms) transform = transform * backToOldFirst;
    transforms.front() = Xform::Identity();
  }
  return ResultTypeOk;
}

bool UserDefinedPattern::ClearOccurrence(int occurrence) {
  return RemoveOccurrence(occurrence) == ResultTypeOk;
}

// ---- Placing

const Xform* UserDefinedPattern::GetOccurrenceXform(int occurrence) const {
  const bool inRange = occurrence >= 0 && occurrence < std::ssize(fields_.transforms);
  // Points into the vector, so adding or removing an occurrence can leave it dangling.
  return inRange ? &fields_.transforms[occurrence] : nullptr;
}

void UserDefinedPattern::SetOccurrenceXform(int occurrence, const Xform& transform) {
  if (!GetOccurrenceXform(occurrence)) return;
  ClearCompletenessCache();
  fields_.transforms[occurrence] = transform;
}

bool UserDefinedPattern::GetTransformBetweenOccurrences(int from, int to, Xform& transform) const {
  const Xform* source = GetOccurrenceXform(from);
  const Xform* target = GetOccurrenceXform(to);
  if (!source || !target) return false;
  // Goes back from the source to the first occurrence, then out to the target: shifts of 10 and 25
  // along x give 15.
  transform = *target * source->Inverse();
  return true;
}

// ---- Checks

bool UserDefinedPattern::CheckValidity(std::vector<TaggedEntity*>& objects,
                                       std::vector<InvalidityType>& reasons) {
  return CheckPatternValidity(ObjectTypeUserDefinedPattern, objects, reasons);
}

int UserDefinedPattern::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<UserDefinedPattern*>(entity);
  if (!other) return 1;
  if (const int order = CompareOccurrences(*other, mode)) return order;

  const std::vector<Xform>& a = fields_.transforms;
  const std::vector<Xform>& b = other->fields_.transforms;
  if (a.size() != b.size()) return static_cast<int>(std::ssize(a) - std::ssize(b));
  // Transforms have no natural order, so their bytes give one.
  for (auto i = std::ssize(a) - 1; i >= 0; --i) {
    // Entries that IsEqual accepts never get as far as their bytes.
    if (!a[i].IsEqual(b[i])) return std::memcmp(&a[i], &b[i], sizeof(Xform));
  }
  return 0;
}

}  // namespace ZELMOUNIT017
