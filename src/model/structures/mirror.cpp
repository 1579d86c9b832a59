/*
 * Keeps a mirror's two sides and its plane, and the links back to it from its references and child
 * mirrors. Members enter a side through AppendToSide, which stores and links them, whether they
 * come from Create, AddMirrorObjects or a snapshot. A place on side 1 pairs with the same place on
 * side 2, so RemoveReference leaves nulls rather than shifting the later pairs. The lookups turn
 * an object into a place, and a place into a partner.
 */
#include "model/structures/mirror.h"

#include <algorithm>
#include <ranges>

#include "finding/geometry_data.h"
#include "foundation/text.h"
#include "io/comparison.h"
#include "io/object_io.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// A mirror of plain references counts 1, and a mirror that holds such a mirror counts 2. Missing
// members add a null leaf. The recursion ends only if no mirror contains itself, directly or
// through a child.
int AppendLeavesAndCountLevels(const Mirror& mirror, std::vector<Reference*>& leaves) {
  int levelsBelow = 0;
  for (Object* member : mirror.GetOccurrences() | std::views::join) {
    if (const Mirror* child = AsMirror(member)) {
      levelsBelow = std::max(levelsBelow, AppendLeavesAndCountLevels(*child, leaves));
    } else if (!member || AsReference(member)) {
      leaves.push_back(AsReference(member));
    }
  }
  return levelsBelow + 1;
}

// Projects a point of the plane onto its normal. Without the sign, the way the normal points does
// not matter: position (0, 0, 5) gives 5 with direction (0, 0, 1) and with (0, 0, -1).
double DistanceFromOrigin(const Reference& plane) {
  const GeometryData data(plane.GetRefDefPair());
  return std::abs(data.direction.Dot(data.position));
}

int ComparePlanes(const Reference* a, const Reference* b, TaggedEntity::CompareMode mode) {
  // A missing plane sorts before a present one: null against a plane gives 0 - 1 = -1, and two
  // nulls give 0.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  if (mode == TaggedEntity::CompareMode::kTypeAndId && a->GetId() != b->GetId()) {
    return a->GetId() - b->GetId();
  }
  return CompareDouble(DistanceFromOrigin(*a), DistanceFromOrigin(*b));
}

}  // namespace

Mirror::Mirror(Interaction* interaction) : Undoable(interaction, ObjectTypeMirror) {
  // Both sides must exist from the start, since GetSide1Objects, GetSide2Objects and AppendToSide
  // index them without a check.
  StructureObject::fields_.occurrences.resize(2);
  SetMemberObjectType(MemberObjectType::kMirrorSideMember);
}

Mirror* Mirror::Create(Interaction* interaction, Reference* plane, const Members& side1,
                       const Members& side2, ResultType* result) {
  auto* mirror = new Mirror(interaction);
  mirror->fields_.plane = plane;
  mirror->NotifyCreated();
  mirror->NotifyAdded();
  mirror->LinkSideObject(plane);
  mirror->AppendToSide(kSide1, side1);
  mirror->AppendToSide(kSide2, side2);
  if (result) *result = ResultTypeOk;
  return mirror;
}

void Mirror::LinkSideObject(Object* member) {
  if (Reference* reference = AsReference(member)) {
    // A face may arrive twice, once for each side, yet gets one link. RemoveReference relies on
    // this: it takes the link away once and clears all the places.
    if (std::ranges::count(reference->GetUsers<Mirror>(), this) == 0) {
      reference->AddUsingObject(this);
    }
  } else if (Mirror* child = AsMirror(member)) {
    if (std::ranges::count(child->GetStructureObjectParents(), this) == 0) {
      child->AddStructureObjectParent(this);
    }
  }
}

void Mirror::AppendToSide(std::size_t side, const Members& members) {
  for (Object* member : members) {
    ModifyOccurrences()[side].push_back(member);
    LinkSideObject(member);
  }
}

bool Mirror::AddMirrorObjects(const Members& side1, const Members& side2) {
  // Both lists are tested before either is appended, so a refusal leaves the mirror as it was, and
  // a new face may stand in both lists as its own image. Nulls pass.
  const auto isHeld = [this](const Object* member) { return member && ContainsObject(member); };
  if (side1.size() != side2.size() || std::ranges::any_of(side1, isHeld) ||
      std::ranges::any_of(side2, isHeld)) {
    return false;
  }
  AppendToSide(kSide1, side1);
  AppendToSide(kSide2, side2);
  return true;
}

void Mirror::RemoveReference(ReferenceBase* reference) {
  // The plane is held outside the occurrences, so it needs its own test here and its own reset
  // below.
  if (reference != fields_.plane && !ContainsObject(reference)) return;
  reference->RemoveUsingObject(this);
  for (Object*& member : ModifyOccurrences() | std::views::join) {
    if (member == reference) member = nullptr;
  }
  if (reference == fields_.plane) fields_.plane = nullptr;
}

bool Mirror::IsPersistent() const {
  const Interaction* interaction = GetInteraction();
  return interaction && !interaction->GetNonPersistentObjectManager().IsCreatedObject(this);
}

// ---- Plane and sides

int Mirror::GetMirrorPairCount() const {
  const std::size_t length = GetSide1Objects().size();
  return length == GetSide2Objects().size() ? static_cast<int>(length) : 0;
}

Object* Mirror::GetSideXObjectAt(std::size_t side, int place) const {
  const Occurrences& sides = GetOccurrences();
  // kNoPlace is negative and so yields null, which lets GetMirrorSymmetryOfObject pass on a failed
  // lookup unchecked.
  const bool inRange = side < sides.size() && place >= 0 && place < std::ssize(sides[side]);
  return inRange ? sides[side][place] : nullptr;
}

Reference* Mirror::GetSideXReferenceAt(std::size_t side, int place) const {
  return AsReference(GetSideXObjectAt(side, place));
}

Mirror* Mirror::GetSideXMirrorAt(std::size_t side, int place) const {
  return AsMirror(GetSideXObjectAt(side, place));
}

int Mirror::GetMirrorSideArrayIndexFromObject(const Object* object) const {
  // Missing members are stored as null, so a search for null could otherwise return the place of
  // one.
  if (!object) return kNoPlace;
  // With sides {A, B} and {C, D}, both B and D give 1: the place does not tell the side.
  for (const Members& side : GetOccurrences()) {
    const auto entry = std::ranges::find(side, object);
    if (entry != side.end()) return static_cast<int>(entry - side.begin());
  }
  return kNoPlace;
}

bool Mirror::ContainsReferenceToEntity(Tag entity) const {
  // Direct members are searched, but neither the members of child mirrors nor the plane.
  return std::ranges::any_of(GetOccurrences() | std::views::join, [entity](Object* member) {
    return AsReference(member) && AsReference(member)->GetEntityTag() == entity;
  });
}

void Mirror::GetAllObjects(std::vector<Object*>& objects, bool includeMirrorPlane) const {
  objects = GetSide2Objects();
  objects.insert(objects.end(), GetSide1Objects().begin(), GetSide1Objects().end());
  if (includeMirrorPlane) objects.push_back(fields_.plane);
  std::erase(objects, nullptr);
}

void Mirror::AppendAllLeafReferences(std::vector<Reference*>& references,
                                     bool includeMirrorPlanes) const {
  StructureObject::AppendAllLeafReferences(references, includeMirrorPlanes);
  if (includeMirrorPlanes && fields_.plane) references.push_back(fields_.plane);
}

int Mirror::GetLeafReferencesAndDepth(std::vector<Reference*>& references) const {
  references.clear();
  return AppendLeavesAndCountLevels(*this, references);
}

// ---- Symmetries

bool Mirror::GetMirrorSymmetryOfObject(const Object* object, MirrorSymmetry& symmetry,
                                       Reference** partner) {
  const int place = GetMirrorSideArrayIndexFromObject(object);
  Reference* onSide1 = GetSide1ReferenceAt(place);
  Reference* onSide2 = GetSide2ReferenceAt(place);
  if (!MakeMirrorSymmetry(onSide1, onSide2, symmetry)) return false;
  // MakeMirrorSymmetry swaps its own copies of the pointers, so these two still tell the sides
  // apart.
  if (partner) *partner = object == onSide1 ? onSide2 : onSide1;
  return true;
}

bool Mirror::MakeMirrorSymmetry(Reference* a, Reference* b, MirrorSymmetry& symmetry) {
  if (!a || !b) return false;
  // The fixed order makes (A, B) and (B, A) compare equal as symmetries: ids 12 and 7 are stored
  // as 7, 12 either way.
  if (b->GetId() < a->GetId()) std::swap(a, b);
  symmetry = {this, a, b};
  return true;
}

// ---- Parents

void Mirror::GetParentMirrors(std::vector<Mirror*>& parents) const {
  parents.clear();
  for (StructureObject* parent : GetStructureObjectParents()) {
    if (Mirror* mirror = AsMirror(parent)) parents.push_back(mirror);
  }
}

void Mirror::GetPersistentParentMirrors(std::vector<Mirror*>& parents) const {
  GetParentMirrors(parents);
  std::erase_if(parents, [](const Mirror* parent) { return !parent->IsPersistent(); });
}

void Mirror::GetNonPersistentParentMirrors(std::vector<Mirror*>& parents) const {
  GetParentMirrors(parents);
  std::erase_if(parents, [](const Mirror* parent) { return parent->IsPersistent(); });
}

// ---- Life and snapshots

void Mirror::Destroy() {
  Unlink(fields_.plane);
  StructureObject::Destroy();
}

int Mirror::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<Mirror*>(entity);
  if (!other) return 1;
  const int length = static_cast<int>(GetSide1Objects().size());
  if (const int order = length - static_cast<int>(other->GetSide1Objects().size())) return order;

  for (int place = 0; place < length; ++place) {
    for (const std::size_t side : {kSide1, kSide2}) {
      Object* a = GetSideXObjectAt(side, place);
      Object* b = other->GetSideXObjectAt(side, place);
      // A missing member sorts last on the first side, and first on the second.
      const int presence = (a != nullptr) - (b != nullptr);
      if (presence != 0) return side == kSide1 ? -presence : presence;
      // Here a and b are both null or both present, so testing a is enough.
      if (const int order = a ? a->Compare(b, mode) : 0) return order;
    }
  }
  return ComparePlanes(fields_.plane, other->fields_.plane, mode);
}

std::string Mirror::ToString() const {
  return FormatString("Mirror: tag = %d, id = %d", GetTag(), GetId());
}

bool Mirror::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "Mirror");
  if (!element || !SerializableObject::DoIO(io) ||
      !DoIOObjectPointer(GetInteraction(), io, "mirrorPlaneRef", fields_.plane)) {
    return false;
  }
  if (io.IsReading()) {
    if (!fields_.plane) return false;
    // The pointer was read straight into the field, so the link back to this mirror is made here.
    LinkSideObject(fields_.plane);
  }
  return DoIOSide(io, "side1References", kSide1) && DoIOSide(io, "side2References", kSide2);
}

bool Mirror::DoIOSide(SnapshotXMLIO& io, const char* element, std::size_t side) {
  // A copy is used so that members that are read reach the side through AppendToSide, which also
  // links them.
  Members members = GetOccurrences()[side];
  if (!DoIOObjectPointers(GetInteraction(), io, element, "referenceRef", members)) return false;
  if (io.IsWriting()) return true;
  // A mirror on its own side would send AppendLeavesAndCountLevels into endless recursion.
  if (std::ranges::count(members, this) > 0) return false;
  AppendToSide(side, members);
  return true;
}

Mirror* Mirror::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new Mirror(interaction), io) : nullptr;
}

}  // namespace ZELMOUNIT017
