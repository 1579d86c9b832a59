// The group and attribute that record a reference in the kernel, and what they tell of a change.

#include <algorithm>

#include "corvane/attribute.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "options/reference_track_record.h"
#include "session/interaction.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Names the attribute definition. FillAttDefForm declares it, while the lookups below go by the
// tag that the interaction holds for it.
constexpr char kAttDefName[] = "TOLVIK/ZELMO_REF_DEV";
// FillAttDefForm declares the pointer field under this name and the stamp reads and writes find it
// by the same name, so they must stay in step.
constexpr char kFieldName[] = "ZELMOObject";

// The content of an attribute. Parts are saved, copied and rolled with these pointers in them, so
// neither may be followed until it is known to be alive.
struct Stamp {
  // Slot 0 of the field.
  Reference* reference = nullptr;
  // Slot 1: the interface object of the interaction that wrote the stamp. It tells whose reference
  // slot 0 is, because an address alone does not.
  void* interfaceObject = nullptr;
};

// Null pointers unless the field holds exactly the two.
Stamp ReadStamp(Tag attribute) {
  std::vector<void*> pointers;
  SLBUtils().AttribGetNamedPointers(attribute, kFieldName, pointers);
  // Guards the two index accesses below. A field with no pointers, or with more than two, reads
  // like an empty stamp, so callers need only test for null.
  if (pointers.size() != 2) return {};
  return {static_cast<Reference*>(pointers[0]), pointers[1]};
}

// The order, reference first and interface object second, must match the one in ReadStamp.
bool WriteStamp(Tag attribute, const Stamp& stamp) {
  return SLBUtils().AttribSetNamedPointers(attribute, kFieldName,
                                           {stamp.reference, stamp.interfaceObject});
}

Stamp ReadGroupStamp(Interaction& interaction, Tag group) {
  const Tag definition = interaction.GetReferenceAttDefTag();
  // Looks at the first attribute of this definition only. A healthy record has exactly one, which
  // CheckGroup verifies.
  const Tag attribute = interaction.GetSLBUtils().EntityGetFirstAttrib(group, definition);
  return attribute == kNullTag ? Stamp() : ReadStamp(attribute);
}

void* InterfaceOf(const Interaction* interaction) {
  return interaction ? ZELMO::InterfaceManager::FindInterface(interaction->GetTag()) : nullptr;
}

// Decides by comparing addresses and by asking the interaction whether it knows the reference. The
// stamped pointer is not followed, so a stale stamp can be passed in.
bool IsOwn(const Interaction& interaction, const Stamp& stamp) {
  return stamp.reference && stamp.interfaceObject &&
         stamp.interfaceObject == InterfaceOf(&interaction) &&
         interaction.CheckIsValidObject(stamp.reference);
}

// Tests slot 1 alone, so it holds even when the stamp's reference is null.
bool IsOfAnotherLiveInteraction(const Interaction& interaction, const Stamp& stamp) {
  return stamp.interfaceObject != InterfaceOf(&interaction) &&
         ZELMO::InterfaceManager::IsInterfacePointer(stamp.interfaceObject);
}

// The entity of the group's reference, whichever interaction has it; null for a stale record.
Tag ReferencedEntityOf(Interaction& interaction, Tag group) {
  const Stamp stamp = ReadGroupStamp(interaction, group);
  // The reference is followed only if this interaction knows it, or if the stamp's interface
  // object belongs to another live interaction. Otherwise the pointer may be left over from a
  // saved or rolled part.
  const bool alive = stamp.reference && (interaction.CheckIsValidObject(stamp.reference) ||
                                         IsOfAnotherLiveInteraction(interaction, stamp));
  return alive ? stamp.reference->GetEntityTag() : kNullTag;
}

std::vector<Tag> EntitiesOf(Tag group) {
  std::vector<Tag> entities;
  SLBUtils().GroupGetEntities(group, entities);
  return entities;
}

// Those of the body and of its construction bodies.
std::vector<Tag> AllAttributesOn(Interaction& interaction, const ZELMOBody& body) {
  std::vector<Tag> attributes;
  body.GetAllAttribs(interaction.GetVersion(), interaction.GetReferenceAttDefTag(), attributes);
  return attributes;
}

// Appends without clearing, so that the caller can gather from several bodies in turn. The public
// finders clear the list first.
void AppendOwnReferences(Interaction& interaction, const ZELMOBody& body,
                         std::vector<Reference*>& references) {
  for (const Tag attribute : AllAttributesOn(interaction, body)) {
    const Stamp stamp = ReadStamp(attribute);
    if (IsOwn(interaction, stamp)) references.push_back(stamp.reference);
  }
}

void AppendDeletableGroups(const Interaction& interaction, const std::vector<Tag>& attributes,
                           std::vector<Tag>& groups) {
  for (const Tag attribute : attributes) {
    // Groups with stale or empty stamps are kept along with this interaction's own, since no live
    // interaction needs them. Just those of another live interaction are left alone.
    if (IsOfAnotherLiveInteraction(interaction, ReadStamp(attribute))) continue;
    groups.push_back(interaction.GetSLBUtils().AttribGetOwner(attribute));
  }
}

// A reference's group as a kernel change has left it.
struct GroupState {
  Tag entity = kNullTag;  // The one that the reference names.
  // Empty, one or several, depending on whether the entity was deleted, kept, merged or split.
  std::vector<Tag> members;
  // For each member: this group, then those of other references that hold the member too.
  std::vector<std::vector<Tag>> holders;
  std::set<Tag> referencedEntities;  // Those of all the holders' references.

  // A size of 1 means that just this group was counted for the member. With no members the answer
  // is true, so callers must test for an empty group themselves.
  bool SharesNoMember() const {
    return std::ranges::all_of(holders, [](const auto& groups) { return groups.size() == 1; });
  }
  // There is one member, and it is all that each of its holders has.
  bool HasCollapsedToOneMember() const {
    // The count is tested first, because holders[0] does not exist for an empty group.
    return members.size() == 1 &&
           std::ranges::all_of(holders[0], [](Tag group) { return EntitiesOf(group).size() == 1; });
  }
};

using Kind = ReferenceTrackRecord::Kind;

// Adds to the tags that the record already has; it does not clear them.
void Record(ReferenceTrackRecord& record, Kind kind, const std::vector<Tag>& oldTags,
            const std::vector<Tag>& newTags) {
  record.SetKind(kind);
  for (const Tag tag : oldTags) record.AddOldTag(tag);
  for (const Tag tag : newTags) record.AddNewTag(tag);
}

bool TrackSplit(const GroupState& group, ReferenceTrackRecord& record) {
  std::vector<Tag> pieces = group.members;
  // Takes the entity out of the pieces and notes whether it was there. With entity 10 and members
  // 10, 11 and 12, the pieces become 11 and 12, and the record says that 10 split into those two.
  const bool entityRemains = std::erase(pieces, group.entity) > 0;
  // A member shared with another reference's group means that more than a plain split took place,
  // so the later trackers get their turn.
  if (group.members.size() < 2 || !entityRemains || !group.SharesNoMember()) return false;
  Record(record, Kind::kSplit, {group.entity}, pieces);
  return true;
}

// An entity that was replaced counts as merged into its replacement.
bool TrackReplaceOrMerge(const GroupState& group, ReferenceTrackRecord& record) {
  if (!group.HasCollapsedToOneMember()) return false;
  const Tag survivor = group.members[0];
  const std::set<Tag>& merged = group.referencedEntities;
  // If groups for 20 and 21 both hold just 20, the record for entity 20 has old tags 20 and 21 and
  // new tag 20. If entity 20 is gone and its group holds just 30, the old tags are 30 and 20 and
  // the new tag is 30.
  Record(record, Kind::kMerged,
         survivor == group.entity ? std::vector(merged.begin(), merged.end())
                                  : std::vector{survivor, group.entity},
         {survivor});
  return true;
}

// Every member has references of its own, so none can take over: the entity went into one that also
// split, or a piece of it went into another.
bool TrackChangeAmongReferenced(const GroupState& group, ReferenceTrackRecord& record) {
  std::vector<Tag> others = group.members;
  // The entity must come out first: it is itself among the referenced entities and would pass the
  // test below.
  const bool entityRemains = std::erase(others, group.entity) > 0;
  const auto isReferenced = [&](Tag member) { return group.referencedEntities.contains(member); };
  // The test for empty is needed because all_of is true for an empty list, and front() below needs
  // an element.
  if (others.empty() || !std::ranges::all_of(others, isReferenced)) return false;
  if (entityRemains) {
    Record(record, Kind::kSplit, {group.entity}, others);
  } else {
    // The first member stands for the survivor. With entity 40 gone and members 41 and 42 both
    // referenced, the old tags are 41 and 40 and the new tag is 41.
    Record(record, Kind::kMerged, {others.front(), group.entity}, {others.front()});
  }
  return true;
}

// The last resort, for changes that the three trackers above refuse. It sets every referenced
// entity against every member.
void TrackGeneralChange(const GroupState& group, ReferenceTrackRecord& record) {
  const std::set<Tag>& before = group.referencedEntities;
  Record(record, Kind::kReplaced, std::vector(before.begin(), before.end()), group.members);
  record.RemoveCommonTags();
  // The entity can be both referenced and a member, so the step above may have taken it out as
  // common. It is added again so that the record still names it, and Normalise has to come after
  // that.
  record.AddOldTag(group.entity);
  record.Normalise();
}

}  // namespace

const char* Reference::GetAttDefName() { return kAttDefName; }

void Reference::FillAttDefForm(SLB_ATTDEF_sf_s& form) {
  form = {.name = kAttDefName,
          .attrib_class = SLB_ATTRIB_class_link_c,
          .owner_classes = {SLB_CLASS_group},
          .fields = {{SLB_field_pointer_c, kFieldName}}};
}

// ---- Writing

void Reference::WriteCorvaneData() {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  Tag& attribute = Modify().attribute;
  // Cleared first so that the field stays null if no attribute can be made. An earlier record is
  // not deleted here, which is why MoveRecord calls RemoveCorvaneData beforehand.
  attribute = kNullTag;
  const Tag entity = fields_.entity;
  const Tag group = utils.GroupCreateFromEntities(GetOwningBodyTag(entity), {entity});
  // The new tag goes straight into the reference's field. SetZELMOPointers works on that field and
  // does nothing while it is null, so it must come second.
  if (utils.AttribCreateEmpty(group, interaction->GetReferenceAttDefTag(), attribute)) {
    SetZELMOPointers(InterfaceOf(interaction));
  }
}

void Reference::RemoveCorvaneData() {
  const SLBUtils utils;
  // The attribute may have gone already with its part or body. The field is cleared below in
  // either case.
  if (utils.IsEntity(fields_.attribute)) {
    if (const Tag group = utils.AttribGetOwner(fields_.attribute)) utils.EntityDelete(group);
  }
  Modify().attribute = kNullTag;
}

// Empties the group and puts the entity back alone, which is the state that CheckGroup demands
// after a change has been tracked. Group and attribute are kept, so the attribute must be alive.
void Reference::UpdateCorvaneData() {
  const SLBUtils utils;
  const Tag group = utils.AttribGetOwner(fields_.attribute);
  utils.GroupRemoveAllEntities(group);
  utils.GroupAddEntities(group, {fields_.entity});
}

// A group cannot leave its part, so for an entity of another body the record is made anew.
void Reference::MoveRecord(Tag oldEntity) {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  const ZELMOBody body = GetOwningBody(fields_.entity);
  if (body != GetOwningBody(fields_.attribute)) {
    RemoveCorvaneData();
    // An entity without a body gets no new record and the attribute stays null.
    if (body.IsNotNull()) WriteCorvaneData();
  } else if (body.IsNotNull()) {
    const Tag group = utils.AttribGetOwner(fields_.attribute);
    // The old entity may have been deleted by the change, in which case it cannot be removed from
    // the group.
    if (utils.IsEntity(oldEntity)) utils.GroupRemoveEntities(group, {oldEntity});
    utils.GroupMergeEntities(group, {fields_.entity});
  }
}

// A reference without a record has nothing to stamp, and that counts as success. False means that
// the write failed.
bool Reference::SetZELMOPointers(void* interfaceObject) {
  return fields_.attribute == kNullTag || WriteStamp(fields_.attribute, {this, interfaceObject});
}

// ---- Reading

bool Reference::ReadZELMOPointers(std::vector<void*>& pointers) const {
  // The pointers are appended to what the caller has, so success is measured by growth: from 3
  // entries to 5 is success, from 3 to 4 is not.
  const std::size_t before = pointers.size();
  SLBUtils().AttribGetNamedPointers(fields_.attribute, kFieldName, pointers);
  return pointers.size() == before + 2;
}

// Another kind of attribute gives null. The pointer comes back as stamped, without a test that it
// is alive, so compare it or have the interaction check it before following it.
Reference* Reference::GetReferenceFromAttribute(Interaction* interaction, Tag attribute) {
  const Tag definition = interaction->GetSLBUtils().AttribGetAttDef(attribute);
  return definition == interaction->GetReferenceAttDefTag() ? ReadStamp(attribute).reference
                                                            : nullptr;
}

Reference* Reference::GetReferenceFromGroup(Interaction* interaction, Tag group) {
  return ReadGroupStamp(*interaction, group).reference;
}

// The definition allows groups as owners, so this answers for a group and not for an entity that
// is a member of one.
bool Reference::HasReferenceAttribute(Interaction* interaction, Tag entity) {
  const Tag definition = interaction->GetReferenceAttDefTag();
  return interaction->GetSLBUtils().EntityGetFirstAttrib(entity, definition) != kNullTag;
}

void Reference::FindInteractionReferences(Interaction* interaction, Tag entity,
                                          std::vector<Reference*>& references, bool firstOnly) {
  references.clear();
  const SLBUtils& utils = interaction->GetSLBUtils();
  if (!utils.IsEntity(entity)) return;

  std::vector<Tag> groups;
  utils.EntityGetOwningGroups(entity, groups);
  // Geometry without a body has no group to carry a record, so the interaction's own map is asked
  // instead. The firstOnly flag has no effect on this path.
  if (groups.empty() && utils.IsGeom(entity)) {
    interaction->FindInReferenceMap(entity, nullptr, references);
  }
  for (const Tag group : groups) {
    const Stamp stamp = ReadGroupStamp(*interaction, group);
    if (!IsOwn(*interaction, stamp)) continue;
    references.push_back(stamp.reference);
    if (firstOnly) return;
  }
}

void Reference::FindInteractionReferencesForBody(Interaction* interaction, const ZELMOBody& body,
                                                 std::vector<Reference*>& references) {
  references.clear();
  AppendOwnReferences(*interaction, body, references);
}

void Reference::FindInteractionReferencesForConstructionBodiesOnly(
    Interaction* interaction, const ZELMOBody& body, std::vector<Reference*>& references) {
  references.clear();
  std::vector<ZELMOBody> constructionBodies;
  body.GetConstructionBodies(interaction->GetVersion(), &constructionBodies);
  for (const ZELMOBody& constructionBody : constructionBodies) {
    AppendOwnReferences(*interaction, constructionBody, references);
  }
}

// Appends to the groups without clearing them, unlike the finders of references above.
void Reference::FindInteractionReferencesGroupsForBody(Interaction* interaction,
                                                       const ZELMOBody& body,
                                                       std::vector<Tag>& groups) {
  AppendDeletableGroups(*interaction, AllAttributesOn(*interaction, body), groups);
}

void Reference::FindInteractionReferencesGroupsForParentBodyOnly(Interaction* interaction,
                                                                 const ZELMOBody& body,
                                                                 std::vector<Tag>& groups) {
  std::vector<Tag> attributes;
  // Asks for the attributes of the part itself, which leaves the construction bodies out.
  body.GetPartAttribs(interaction->GetReferenceAttDefTag(), attributes);
  AppendDeletableGroups(*interaction, attributes, groups);
}

void Reference::FindReferenceAttributesOnBody(const Reference* reference, const ZELMOBody& body,
                                              std::vector<Tag>& attributes) {
  for (const Tag attribute : AllAttributesOn(*reference->GetInteraction(), body)) {
    // Compares addresses without following the stamp, so stale attributes do no harm here. The
    // reference passed in is followed for its interaction and must be alive.
    if (ReadStamp(attribute).reference == reference) attributes.push_back(attribute);
  }
}

void Reference::CollectGroupsOfEntity(Tag group, Tag entity, std::set<Tag>& referenced,
                                      std::vector<Tag>& groups) const {
  std::vector<Tag> holders;
  GetInteraction()->GetSLBUtils().EntityGetOwningGroups(entity, holders);

  groups.push_back(group);
  // Starting with the own entity skips this group, already pushed above, and other groups that
  // name the same entity. Say group 100 is for entity 5, and the holders are 100 and 101 for 5 and
  // 102 for 7: the groups become 100 and 102, the entities 5 and 7.
  std::set<Tag> met = {fields_.entity};
  for (const Tag holder : holders) {
    const Tag other = ReferencedEntityOf(*GetInteraction(), holder);
    if (other != kNullTag && met.insert(other).second) groups.push_back(holder);
  }
  // Adds to the set, so the caller can collect over several members.
  referenced.merge(met);
}

// ---- Tracking

void Reference::FillTrackingRecord(ReferenceTrackRecord& record) const {
  // Without an attribute there is no group to judge by, and the record is left as it came.
  if (fields_.attribute == kNullTag) return;

  const Tag owner = SLBUtils().AttribGetOwner(fields_.attribute);
  GroupState group{.entity = fields_.entity, .members = EntitiesOf(owner)};
  for (const Tag member : group.members) {
    // Adds one list for each member, so holders[i] belongs to members[i], while the referenced
    // entities of all members go into one set.
    CollectGroupsOfEntity(owner, member, group.referencedEntities, group.holders.emplace_back());
  }

  if (group.members == std::vector{group.entity} && group.SharesNoMember()) {
    record.SetKind(Kind::kNone);
  } else if (group.members.empty()) {
    Record(record, Kind::kDeleted, {group.entity}, {});
  } else if (!TrackSplit(group, record) && !TrackReplaceOrMerge(group, record) &&
             !TrackChangeAmongReferenced(group, record)) {
    TrackGeneralChange(group, record);
  }
}

// ---- Checks

bool Reference::NeedsNoRecord() const {
  return !GetInstance() && SLBUtils().IsUnusedGeom(fields_.entity, true) &&
         GetOwningBody(fields_.entity).IsNull();
}

bool Reference::CheckAttribute() const {
  if (NeedsNoRecord()) return fields_.attribute == kNullTag;
  // The class is tested first, so the stamp is read only from a live attribute. The stamped
  // pointer is merely compared with this one.
  return SLBUtils().IsEntityOfClass(fields_.attribute, EntityClass::kAttribute) &&
         GetReferenceFromAttribute(GetInteraction(), fields_.attribute) == this;
}

bool Reference::CheckGroup() const {
  if (NeedsNoRecord()) return fields_.attribute == kNullTag;
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  const Tag group = utils.AttribGetOwner(fields_.attribute);
  if (group == kNullTag || EntitiesOf(group) != std::vector{fields_.entity}) return false;

  std::set<Tag> referenced;
  std::vector<Tag> holders;
  CollectGroupsOfEntity(group, fields_.entity, referenced, holders);
  std::vector<Tag> attributes;
  utils.EntityGetAttribs(group, GetInteraction()->GetReferenceAttDefTag(), attributes);
  // One holder means that no reference to a different entity has this entity in its group. Further
  // references to the same entity are not counted, so they are allowed.
  return holders.size() == 1 && attributes.size() == 1;
}

Reference* Reference::TestCreateInvalid(Damage damage, Interaction* interaction, Tag entity,
                                        Tag secondTag, Instance* instance) {
  auto* reference = new Reference(interaction, entity, instance);
  reference->NotifyCreated();
  // A sound record is written first, so that each case below spoils one thing and leaves the rest
  // in order.
  reference->WriteCorvaneData();

  const SLBUtils utils;
  const Tag group = utils.AttribGetOwner(reference->GetAttTag());
  switch (damage) {
    case Damage::kObjectType:
      reference->SetObjectType(ObjectTypeUnknown);
      break;
    case Damage::kDeadEntity:
    case Damage::kOtherEntity:
      // Written straight to the field, so the group still holds the original entity and no longer
      // agrees with the reference.
      reference->fields_.entity = secondTag;
      break;
    case Damage::kNullUser:
      reference->AddUsingObject(nullptr);
      break;
    case Damage::kUserNotAnObject:
      reference->AddUsingObject(reinterpret_cast<Object*>(interaction));
      break;
    case Damage::kNullPointers:
      WriteStamp(reference->GetAttTag(), {});
      break;
    case Damage::kEmptyGroup:
      utils.GroupRemoveAllEntities(group);
      break;
    case Damage::kSecondGroupMember:
      utils.GroupAddEntities(group, {secondTag});
      break;
    case Damage::kIdAboveCounter:
      reference->SetId(interaction->GetLastEntityId() + 1);
      break;
    case Damage::kNone:
      break;
  }
  return reference;
}

}  // namespace ZELMOUNIT017
