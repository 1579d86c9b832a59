/*
 * Groups parent bodies, profiles and sketches into a part and keeps its links with other objects
 * in step. Profiles and sketches point back at the part; the pointer is set on creation and
 * reading, and cleared on destruction. When the part loses a profile or sketch or swaps a body,
 * its fields change first and the instances that name it then get a new handle. Those instances
 * are searched for in the interaction, because the part's own list need not hold them all.
 */
#include "model/parts/part.h"

#include <algorithm>
#include <set>

#include "io/comparison.h"
#include "io/object_io.h"
#include "model/datums/coordinate_system.h"
#include "model/object_checks.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/instance.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

template <typename T>
bool Contains(const std::vector<T>& list, const T& item) {
  return std::ranges::find(list, item) != list.end();
}

template <typename T>
int CompareSizes(const std::vector<T>& a, const std::vector<T>& b) {
  // The sign gives the order: sizes 2 and 5 give -3. Signed sizes keep the subtraction from
  // wrapping round.
  return static_cast<int>(std::ssize(a) - std::ssize(b));
}

template <typename T>
int CountBadLinks(const Interaction* interaction, const std::vector<T*>& objects) {
  // A null entry, one that the interaction no longer holds and one of the wrong type all count as
  // bad.
  return static_cast<int>(std::ranges::count_if(
      objects, [&](const T* object) { return !IsHeldAs<T>(interaction, object); }));
}

}  // namespace

Part* Part::Create(Interaction* interaction, const std::vector<ZELMOBody>& bodies,
                   const std::vector<Profile*>& profiles,
                   const std::vector<ThreeDSketch*>& sketches) {
  // Bodies under the same parent collapse into one entry, and the set supplies the order that the
  // field promises.
  std::set<ZELMOBody> parents;
  for (const ZELMOBody& body : bodies) parents.insert(interaction->GetParentBody(body));
  // Taken out before the emptiness test, so that a null parent does not count as content.
  parents.erase(ZELMOBody());
  if (parents.empty() && profiles.empty() && sketches.empty()) return nullptr;

  auto* part = new Part(interaction);
  part->fields_ = {
      .parentBodies = {parents.begin(), parents.end()}, .profiles = profiles, .sketches = sketches};
  // The fields are filled before this notice, and the wireframes point back before NotifyAdded.
  // Keep this order, so that whatever the notices set off meets a part that is filled in.
  part->NotifyCreated();
  part->SetPartOfWireframes(part);
  part->NotifyAdded();
  return part;
}

void Part::SetPartOfWireframes(Part* part) {
  for (Profile* profile : fields_.profiles) {
    if (profile) profile->SetPart(part);
  }
  for (ThreeDSketch* sketch : fields_.sketches) {
    if (sketch) sketch->SetPart(part);
  }
}

// Duplicates are not checked for: an instance added twice is listed twice, and RemoveInstance
// erases both entries.
void Part::AddInstance(Instance* instance) { Modify().instances.push_back(instance); }

void Part::RemoveInstance(Instance* instance) {
  // An instance that is not listed reports no change, as happens during Destroy, which empties the
  // list beforehand.
  if (Contains(fields_.instances, instance)) std::erase(Modify().instances, instance);
}

void Part::RemoveProfile(Profile* profile) {
  if (!Contains(fields_.profiles, profile)) return;
  std::erase(Modify().profiles, profile);
  RefreshInstances();
}

void Part::RemoveSketch(ThreeDSketch* sketch) {
  if (!Contains(fields_.sketches, sketch)) return;
  std::erase(Modify().sketches, sketch);
  RefreshInstances();
}

std::vector<Instance*> Part::FindInstancesThatNameThis() const {
  // This is a copy of the interaction's list, so callers can change the instances while they walk
  // the result.
  std::vector<Instance*> instances = GetInteraction()->GetInstances();
  std::erase_if(instances, [this](const Instance* instance) {
    return instance->GetZELMOPart().GetPart() != this;
  });
  return instances;
}

void Part::RefreshInstances() {
  for (Instance* instance : FindInstancesThatNameThis()) instance->SetZELMOPart(ZELMOPart(this));
}

void Part::SwapToAlternate(const std::map<ZELMOBody, ZELMOBody>& alternates) {
  std::set<ZELMOBody> bodies;
  bool swapped = false;
  // With bodies 1 and 2, and an alternate 7 for body 1 whose parent is 9, the part ends up with 2
  // and 9. If no alternate leads to a parent, swapped stays false and the part keeps its bodies.
  for (const ZELMOBody& body : fields_.parentBodies) {
    const auto alternate = alternates.find(body);
    if (alternate == alternates.end()) {
      bodies.insert(body);
    } else if (const ZELMOBody parent = GetInteraction()->GetParentBody(alternate->second);
               parent.IsNotNull()) {
      bodies.insert(parent);
      swapped = true;
    }
  }
  if (!swapped) return;

  Modify().parentBodies.assign(bodies.begin(), bodies.end());
  for (const ZELMOBody& body : bodies) GetInteraction()->BodyProcessInput(body);
  RefreshInstances();
}

void Part::Destroy() {
  // The list is emptied before the walk, since an instance that is destroyed calls RemoveInstance,
  // which would otherwise erase from the vector being walked.
  for (Instance* instance : std::exchange(Modify().instances, {})) instance->Destroy();
  // Instances that still name the part were not in its list. They survive and lose only the part
  // from their handle.
  for (Instance* instance : FindInstancesThatNameThis()) {
    instance->SetZELMOPart(instance->GetZELMOPart().WithoutPart());
  }
  // Walks a copy, so that the interaction's own list may change during the loop.
  for (CoordinateSystem* system : std::vector(GetInteraction()->GetCoordinateSystems())) {
    if (Contains(fields_.parentBodies, system->GetBody())) system->SetAuxiliaryBody(kNullTag);
  }
  SetPartOfWireframes(nullptr);
  // Goes last, as the steps above still need the fields and the interaction.
  TaggedEntity::Destroy();
}

bool Part::CheckValidity(std::vector<TaggedEntity*>& objects,
                         std::vector<InvalidityType>& reasons) {
  Object::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypePart) ReportInvalid(InvalidityTypeBadObject, objects, reasons);

  if (fields_.parentBodies.empty() && fields_.profiles.empty() && fields_.sketches.empty()) {
    ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  } else if (!AreLiveBodies(fields_.parentBodies)) {
    ReportInvalid(InvalidityTypeDeadEntity, objects, reasons);
  }

  const int badLinks = CountBadLinks(GetInteraction(), fields_.instances) +
                       CountBadLinks(GetInteraction(), fields_.profiles) +
                       CountBadLinks(GetInteraction(), fields_.sketches);
  // Each bad link gets its own report: two stale profiles and one stale instance give three.
  for (int i = 0; i < badLinks; ++i) ReportInvalid(InvalidityTypeBadLink, objects, reasons);
  // The result covers whatever the list already held, so pass in an empty one.
  return objects.empty();
}

int Part::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<Part*>(entity);
  if (!other) return 1;

  const PartFields& a = fields_;
  const PartFields& b = other->fields_;
  // Sizes decide before any contents are looked at: 2 instances against 3 give -1 at once. For
  // instances the count is all that is compared.
  for (const int order :
       {CompareSizes(a.instances, b.instances), CompareSizes(a.parentBodies, b.parentBodies),
        CompareSizes(a.profiles, b.profiles), CompareSizes(a.sketches, b.sketches)}) {
    if (order != 0) return order;
  }
  const auto agree = [mode](const auto& first, const auto& second) {
    return CompareObjectListsWithReport(AsTaggedEntities(first), AsTaggedEntities(second), mode);
  };
  // All three lists are compared whatever the first says, so that every difference is reported.
  const bool bodiesAgree =
      CompareBodyLists(GetInteraction(), a.parentBodies, other->GetInteraction(), b.parentBodies,
                       /*sort=*/true, mode) == 0;
  const bool profilesAgree = agree(a.profiles, b.profiles);
  const bool sketchesAgree = agree(a.sketches, b.sketches);
  return bodiesAgree && profilesAgree && sketchesAgree ? 0 : GetTag() - other->GetTag();
}

bool Part::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "InteractionPart");
  const bool done =
      element && SerializableObject::DoIO(io) &&
      DoIOParentBodies(*this, io, "InteractionPartBody", fields_.parentBodies) &&
      DoIOObjectPointers(GetInteraction(), io, "Profile", "id", fields_.profiles) &&
      DoIOObjectPointers(GetInteraction(), io, "ThreeDSketch", "id", fields_.sketches);
  // The pointers from profiles and sketches back to the part are not in this element, so they are
  // set once the lists have been read.
  if (done && io.IsReading()) SetPartOfWireframes(this);
  return done;
}

Part* Part::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  // A stream that is being written creates nothing and gives null.
  return io.IsReading() ? ReadAndRegister(new Part(interaction), io) : nullptr;
}

}  // namespace ZELMOUNIT017
