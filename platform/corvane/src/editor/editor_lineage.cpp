// Splits, merges and deletions, and how groups, attributes and callbacks follow them.

#include <algorithm>
#include <set>

#include "corvane/call.h"
#include "editor/editing_steps.h"
#include "store/unique_tags.h"

namespace corvane {
namespace {

using Callbacks = SLB_ATTDEF_callbacks_s;
using CallbackFlags = SLB_ATTDEF_callback_flags_s;

// --- Callbacks ---

Tags DefinitionsOn(std::initializer_list<Tag> entities) {
  // Several attributes of one definition yield it once, so a callback is queued once for each
  // definition and not for each attribute.
  UniqueTags definitions;
  for (Tag entity : entities) {
    for (Tag attribute : AttributesOf(entity)) {
      definitions.Add(TheStore().Get<AttributeRecord>(attribute).definition);
    }
  }
  return definitions.Take();
}

// The two member pointers choose the kind of event, so that copy, split and merge share this code.
// A definition takes part if it has the callback and its flag is set.
void QueuePairCallbacks(Callbacks::Pair Callbacks::*which, bool CallbackFlags::*flag,
                        const Tags& definitions, Tag entity, Tag other) {
  Store& store = TheStore();
  for (Tag tag : definitions) {
    const Definition& definition = store.GetDefinition(tag);
    const Callbacks::Pair callback = definition.callbacks.*which;
    if (!callback || !(definition.flags.*flag)) continue;
    // The tags are looked up now and captured by value. The queued call outlives the locals here,
    // and the attributes may be gone or have another owner when it runs.
    const Tag attribute = FirstAttributeOf(entity, tag);
    const Tag otherAttribute = FirstAttributeOf(other, tag);
    store.log.callbacks.push_back([=] { callback(entity, attribute, otherAttribute, other); });
  }
}

// Has to run before the attributes of the entity are erased, because the definitions are found
// through them.
void QueueDeleteCallbacks(Tag entity) {
  Store& store = TheStore();
  for (Tag tag : DefinitionsOn({entity})) {
    const Definition& definition = store.GetDefinition(tag);
    const auto callback = definition.callbacks.on_delete;
    if (callback && definition.flags.on_delete) {
      store.log.callbacks.push_back([=] { callback(entity); });
    }
  }
}

// --- Groups and attributes ---

auto FindMember(std::vector<GroupMember>& members, Tag entity) {
  return std::ranges::find(members, entity, &GroupMember::entity);
}

void LeaveGroups(Tag entity) {
  for (Tag group : GroupsOf(entity)) {
    TheStore().Update<GroupRecord>(group, [&](GroupRecord& record) {
      // Erasing needs a found member, so this relies on GroupsOf naming groups that do hold the
      // entity.
      record.members.erase(FindMember(record.members, entity));
    });
  }
}

// Refusing an entity that is in the group already keeps members distinct, which RequireMembers
// demands of lists given from outside.
bool MayJoin(Tag entity, GroupRecord& group) {
  return IsA(entity, group.memberClass) && FindMember(group.members, entity) == group.members.end();
}

void RequireMembers(Tag body, SLB_class memberClass, const std::vector<GroupMember>& members) {
  Tags entities;
  for (const GroupMember& member : members) {
    RequireMember(member.entity, memberClass, body);
    // Attributes are refused by a test of their own, since a group for the class of all entities
    // would otherwise admit them.
    Require(ClassOf(member.entity) != SLB_CLASS_attrib, SLB_ERROR_wrong_class_c);
    entities.push_back(member.entity);
  }
  RequireDistinct(entities);
}

bool MayTake(Tag owner, Tag attribute) {
  Store& store = TheStore();
  return MayOwn(ClassOf(owner),
                store.GetDefinition(store.Get<AttributeRecord>(attribute).definition).form);
}

Tag CreateAttribute(AttributeRecord attribute) {
  Store& store = TheStore();
  const Record& owner = store.Get(attribute.owner);
  Require(
      owner.IsRolled() && MayOwn(owner.entityClass, store.GetDefinition(attribute.definition).form),
      SLB_ERROR_wrong_class_c);
  // An attribute lives where its owner does: in the same body, or free in the same partition.
  return owner.body == SLB_null_tag ? store.CreateFree(std::move(attribute), owner.partition)
                                    : store.CreateIn(owner.body, std::move(attribute));
}

// Hands the entity's memberships to the heir, and its attributes other than those that would
// double the heir's own. The rest are deleted.
void Bequeath(Tag entity, Tag heir) {
  Require(entity != heir);
  Require(BodyOf(entity) == BodyOf(heir), SLB_ERROR_wrong_part_c);
  Store& store = TheStore();
  // Queued first, while both entities still have all their attributes for the callback to receive.
  QueuePairCallbacks(&Callbacks::on_merge, &CallbackFlags::on_merge, DefinitionsOn({heir, entity}),
                     heir, entity);
  for (Tag group : GroupsOf(entity)) {
    store.Update<GroupRecord>(group, [&](GroupRecord& record) {
      // Overwriting the entry keeps its place and label. If the heir is in the group already, or
      // is of the wrong class, the entry stays and goes when the entity is discarded: a group of
      // entity and heir ends up with the heir alone.
      if (MayJoin(heir, record)) FindMember(record.members, entity)->entity = heir;
    });
  }
  // Taken before any attribute moves. If the entity has two attributes of a definition that the
  // heir lacks, both go over, because the first does not count against the second.
  const Tags heirDefinitions = DefinitionsOn({heir});
  for (Tag attribute : AttributesOf(entity)) {
    const Tag definition = store.Get<AttributeRecord>(attribute).definition;
    if (std::ranges::count(heirDefinitions, definition) > 0 || !MayTake(heir, attribute)) {
      // Whether erased or moved, no attribute stays on the entity, so its deletion after a merge
      // queues no delete callbacks.
      store.Erase(attribute);
    } else {
      store.Update<AttributeRecord>(attribute,
                                    [&](AttributeRecord& record) { record.owner = heir; });
    }
  }
}

// --- Deleting ---

void DeleteBody(Tag body) {
  Store& store = TheStore();
  const Tags members = store.table.Members(body, SLB_CLASS_entity);
  // All callbacks are queued before anything is erased, since they are found through attributes
  // that are members too.
  for (Tag member : members) QueueDeleteCallbacks(member);
  // Youngest first, which takes each off the end of the lists that it is in.
  std::for_each(members.rbegin(), members.rend(), [&](Tag member) { store.Erase(member); });
}

void DeleteLoop(Tag loop) {
  // Fins belong to the loop and go with it. The edges stay, and it is for the caller to see
  // whether they are still needed.
  for (Tag fin : FinsOf(loop)) Discard(fin);
  Discard(loop);
}

void DeleteWithGeometry(Tag topology) {
  // Read first, because the record is gone after Discard. The geometry is tested last, when this
  // topology is no longer among its users.
  const Tag geometry = GeometryOf(topology);
  Discard(topology);
  DiscardIfUnused(geometry);
}

bool IsTracked(Tag entity) {
  const SLB_class entityClass = ClassOf(entity);
  return entityClass == SLB_CLASS_face || entityClass == SLB_CLASS_edge ||
         entityClass == SLB_CLASS_vertex;
}

bool IsLoneVertex(Tag vertex) { return EdgesOf(vertex).empty() && LoopsOf(vertex).empty(); }

// Deletes an entity with what belongs to it, but fails if other entities still depend on it. It
// records no tracking, which lets MergeInto report a merge without a deletion as well.
void DeleteUntracked(Tag entity) {
  switch (TheStore().Get(entity).entityClass) {
    case SLB_CLASS_body:
      return DeleteBody(entity);
    case SLB_CLASS_face:
      // The edges and vertices of the face remain, possibly without fins. DeleteFaces and
      // JoinFaces clear them up.
      for (Tag loop : LoopsOf(entity)) DeleteLoop(loop);
      return DeleteWithGeometry(entity);
    case SLB_CLASS_loop:
      return DeleteLoop(entity);
    case SLB_CLASS_edge:
      Require(FinsOf(entity).empty(), SLB_ERROR_in_use_c);
      return DeleteWithGeometry(entity);
    case SLB_CLASS_vertex:
      Require(IsLoneVertex(entity), SLB_ERROR_in_use_c);
      return DeleteWithGeometry(entity);
    case SLB_CLASS_group:
    case SLB_CLASS_attrib:
      return Discard(entity);
    default:
      // Geometry, for one, comes here and cannot go while topology uses it.
      Require(UsersOf(entity).empty(), SLB_ERROR_in_use_c);
      return Discard(entity);
  }
}

// Moves attributes to where the stored record of the owner says it is, so the owner has to be
// written first.
void PlaceAttributes(Tag owner) {
  Store& store = TheStore();
  for (Tag attribute : AttributesOf(owner)) {
    Record record = store.Get(attribute);
    record.partition = PartitionOf(owner);
    record.body = BodyOf(owner);
    store.Write(attribute, std::move(record));
  }
}

}  // namespace

// --- Shared steps ---

void QueueCopyCallbacks(Tag original, Tag copy) {
  QueuePairCallbacks(&Callbacks::on_copy, &CallbackFlags::on_copy, DefinitionsOn({original}),
                     original, copy);
}

void CopyAttributes(Editor& editor, Tag from, Tag to) {
  for (Tag attribute : AttributesOf(from)) {
    // Attributes that the class of the new owner may not have are left out. Without this test
    // CreateAttribute would fail on them.
    if (MayTake(to, attribute)) editor.CopyAttribute(attribute, to);
  }
}

void Discard(Tag entity) {
  // The order matters: the callbacks are found through the attributes, which are erased next, and
  // the entity goes last because the attributes and groups are looked up by it.
  QueueDeleteCallbacks(entity);
  LeaveGroups(entity);
  for (Tag attribute : AttributesOf(entity)) TheStore().Erase(attribute);
  TheStore().Erase(entity);
}

void DiscardIfUnused(Tag geometry) {
  if (geometry != SLB_null_tag && UsersOf(geometry).empty()) Discard(geometry);
}

void Rehome(Tag entity, Tag body) {
  Store& store = TheStore();
  Record record = store.Get(entity);
  record.partition = PartitionOf(body);
  record.body = body;
  // Identifiers belong to a body, so the entity cannot bring its old one along.
  record.identifier = store.TakeIdentifier(body);
  store.Write(entity, std::move(record));
  PlaceAttributes(entity);
}

void SetFree(Tag geometry) {
  // The groups belong to the body that the geometry leaves. The partition stays the same, and the
  // identifier is cleared since no body gives it one.
  LeaveGroups(geometry);
  Record record = TheStore().Get(geometry);
  record.body = SLB_null_tag;
  record.identifier = 0;
  TheStore().Write(geometry, std::move(record));
  PlaceAttributes(geometry);
}

// --- What became of what ---

void Editor::NoteSplit(Tag original, Tag piece) {
  Require(original != piece);
  Require(BodyOf(original) == BodyOf(piece), SLB_ERROR_wrong_part_c);
  for (Tag group : GroupsOf(original)) {
    TheStore().Update<GroupRecord>(group, [&](GroupRecord& record) {
      if (!MayJoin(piece, record)) return;
      // The piece gets the label of the original, whose own entry stays. Groups that may not take
      // the piece are passed over without an error.
      record.members.push_back({piece, FindMember(record.members, original)->label});
    });
  }
  CopyAttributes(*this, original, piece);
  // Follows the copying of attributes, so that the callback gets those of the piece too.
  QueuePairCallbacks(&Callbacks::on_split, &CallbackFlags::on_split, DefinitionsOn({original}),
                     original, piece);
  Track(SLB_track_split_c, {&original, 1}, {&piece, 1});
}

void Editor::Delete(Tag entity) {
  // The class is read from the entity, so tracking has to come before the deletion.
  if (IsTracked(entity)) Track(SLB_track_delete_c, {&entity, 1}, {});
  DeleteUntracked(entity);
}

void Editor::MergeInto(Tag entity, Tag heir) {
  // The memberships and attributes must be handed over before the entity goes. Callers first move
  // what else depends on it, such as the fins of an edge, or the deletion fails.
  Bequeath(entity, heir);
  Track(SLB_track_merge_c, std::array{entity, heir}, {&heir, 1});
  DeleteUntracked(entity);
}

void Editor::DeleteFaces(SLB_tags faces) {
  UniqueTags edges;
  UniqueTags vertices;
  for (Tag face : faces) {
    RequireClass(face, SLB_CLASS_face);
    // Gathered before the face is deleted, as its loops lead to them.
    edges.Add(EdgesOf(face));
    vertices.Add(VerticesOf(face));
    Delete(face);
  }
  // Edges that faces outside the list still use have fins and stay. Edges go before vertices,
  // because a vertex is alone only when its edges are gone.
  for (Tag edge : edges.List()) {
    if (FinsOf(edge).empty()) Delete(edge);
  }
  for (Tag vertex : vertices.List()) {
    if (IsLoneVertex(vertex)) Delete(vertex);
  }
}

// --- Groups and attributes ---

Tag Editor::MakeGroup(Tag body, std::vector<GroupMember> members, SLB_class memberClass) {
  RequireClass(body, SLB_CLASS_body);
  Require(IsSubclass(memberClass, SLB_CLASS_entity));
  RequireMembers(body, memberClass, members);
  return TheStore().CreateIn(body, GroupRecord{memberClass, std::move(members)});
}

void Editor::SetGroupMembers(Tag group, std::vector<GroupMember> members) {
  TheStore().Update<GroupRecord>(group, [&](GroupRecord& record) {
    // Checked before the assignment, so a bad list does not replace the old members.
    RequireMembers(BodyOf(group), record.memberClass, members);
    record.members = std::move(members);
  });
}

Tag Editor::MakeAttribute(Tag owner, Tag definition) {
  AttributeRecord attribute{owner, definition};
  // The new attribute has one empty field for each field of the definition, in the same order.
  for (const SLB_ATTDEF_field_s& field : TheStore().GetDefinition(definition).form.fields) {
    attribute.fields.push_back(EmptyField(field.type));
  }
  return CreateAttribute(std::move(attribute));
}

Tag Editor::CopyAttribute(Tag attribute, Tag owner) {
  AttributeRecord copy = TheStore().Get<AttributeRecord>(attribute);
  copy.owner = owner;
  return CreateAttribute(std::move(copy));
}

}  // namespace corvane
