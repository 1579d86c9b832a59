// Moving and copying between bodies and partitions.

#include <algorithm>
#include <set>

#include "editor/editing_steps.h"
#include "store/unique_tags.h"

namespace corvane {
namespace {

// The topologies with all that bounds them, and the geometry of all that, in identifier order.
Tags WithBoundaries(SLB_tags topologies) {
  UniqueTags all;
  all.Add(topologies);
  for (Tag entity : topologies) {
    // Of topology, only a face, edge or vertex will do.
    if (!IsA(entity, SLB_CLASS_geom)) GeometryOf(entity);
  }
  // The list grows during the walk, so it is read by index and its size is asked for each time.
  // What is added gets its own turn, which takes a face on to its loops, their fins, and the edges
  // and vertices of those.
  for (std::size_t i = 0; i < all.List().size(); ++i) {
    const Tag entity = all.List()[i];
    // Loops name their face and not the other way round, so following the references of a face
    // would miss them.
    if (ClassOf(entity) == SLB_CLASS_face) all.Add(LoopsOf(entity));
    ForEachReference(TheStore().Get(entity), [&](Tag target, const ReferenceRule& rule) {
      // Going on to a shell would draw in topology that does not bound what was asked for.
      if (rule.target != SLB_CLASS_shell) all.Add(target);
    });
  }
  Tags entities = all.Take();
  SortByIdentifier(entities);
  return entities;
}

// Shells do not travel with the faces, so a reference to one would lead back into the body that
// was left.
void ForgetShells(Record& record) {
  ForEachReference(record, [](Tag& target, const ReferenceRule& rule) {
    if (rule.target == SLB_CLASS_shell) target = SLB_null_tag;
  });
}

// --- Moving ---

// Fails when topology that stays touches topology that goes. Faces that stay get a surface of
// their own where they share one with a face that goes.
void Isolate(Editor& editor, const Tags& going) {
  UniqueTags goes;
  goes.Add(going);
  const auto staying = [&](Tags tags) {
    std::erase_if(tags, [&](Tag tag) { return goes.Contains(tag); });
    return tags;
  };
  for (Tag entity : going) {
    if (ClassOf(entity) == SLB_CLASS_edge) {
      // An edge can go only if all its fins go, and so all the loops that use it.
      Require(staying(FinsOf(entity)).empty(), SLB_ERROR_in_use_c);
    } else if (ClassOf(entity) == SLB_CLASS_vertex) {
      Require(staying(EdgesOf(entity)).empty() && staying(LoopsOf(entity)).empty(),
              SLB_ERROR_in_use_c);
    } else if (IsA(entity, SLB_CLASS_surf)) {
      const Tags faces = staying(UsersOf(entity));
      if (faces.empty()) continue;
      // The first staying face gets a surface of its own, and the others then share that one, each
      // with its own sense. Three staying faces thus end with one new surface between them and not
      // three.
      editor.Attach(faces.front(), editor.Detach(faces.front()));
      for (Tag face : faces) editor.ShareSurface(face, faces.front(), GetFace(face).sense);
    }
  }
}

void MoveAll(const Tags& entities, Tag body) {
  Store& store = TheStore();
  for (Tag entity : entities) {
    Record record = store.Get(entity);
    ForgetShells(record);
    store.Write(entity, std::move(record));
    Rehome(entity, body);
  }
}

// The groups of entities that have just moved go after them, or else leave a clone with them.
void BringGroups(Editor& editor, const Tags& moved, Tag body) {
  Store& store = TheStore();
  // The identifier comes first in the pair, so groups are handled in identifier order, and the tag
  // only settles ties between groups of different bodies.
  std::set<std::pair<int, Tag>> waiting;
  const auto await = [&](Tag entity) {
    for (Tag group : GroupsOf(entity)) {
      if (BodyOf(group) != body) waiting.emplace(IdentifierOf(group), group);
    }
  };
  std::ranges::for_each(moved, await);
  const auto hasMoved = [&](const GroupMember& member) { return BodyOf(member.entity) == body; };

  while (!waiting.empty()) {
    // Each group taken out either moves or loses its moved members. It can wait again only when
    // another group inside it moves, so the loop ends.
    const Tag group = waiting.extract(waiting.begin()).value().second;
    GroupRecord clone = store.Get<GroupRecord>(group);
    if (std::ranges::all_of(clone.members, hasMoved)) {
      Rehome(group, body);
      // Groups can be members of groups, so the move of this one may bring those that hold it into
      // play.
      await(group);
      continue;
    }
    // If a and c of the group a, b, c have moved, the clone in the new body holds a and c, and the
    // original stays behind with b.
    std::erase_if(clone.members, std::not_fn(hasMoved));
    store.Update<GroupRecord>(group,
                              [&](GroupRecord& rest) { std::erase_if(rest.members, hasMoved); });
    CopyAttributes(editor, group, store.CreateIn(body, std::move(clone)));
  }
}

// --- Copying ---

// Writes a copy of each entity that names the other copies. `place` says where it goes.
template <typename Place>
CopyMap CopyRecords(const Tags& entities, Place&& place) {
  Store& store = TheStore();
  CopyMap copies;
  // All tags are made before any record is written, so that a reference can name a copy that is
  // written later.
  for (Tag entity : entities) copies[entity] = Store::NewTag();
  for (Tag entity : entities) {
    Record record = store.Get(entity);
    if (auto* group = record.As<GroupRecord>()) {
      // Members that are not copied are removed rather than set to null, which would leave empty
      // places in the group.
      std::erase_if(group->members,
                    [&](const GroupMember& member) { return !copies.contains(member.entity); });
    }
    // Any other reference to something not copied becomes null, as those to shells do in
    // CopyToBody. The definition of an attribute is not among these references, so the copy keeps
    // the same one.
    ForEachReference(record, [&](Tag& target, const ReferenceRule&) {
      const auto copy = copies.find(target);
      target = copy == copies.end() ? SLB_null_tag : copy->second;
    });
    place(record, copies);
    store.Write(copies.at(entity), std::move(record));
  }
  // Runs after all the writes, since the attributes of a copy are found only once their own
  // records are in the store.
  for (Tag entity : entities) {
    if (!AttributesOf(copies.at(entity)).empty()) QueueCopyCallbacks(entity, copies.at(entity));
  }
  return copies;
}

void AddGroupsAndAttributes(Tags& entities) {
  UniqueTags groups;
  for (Tag entity : entities) groups.Add(GroupsOf(entity));
  // Goes on to the groups that hold groups, at any depth. The list grows as it is read, and a
  // group already in it is not added again.
  for (std::size_t i = 0; i < groups.List().size(); ++i) groups.Add(GroupsOf(groups.List()[i]));
  entities.insert(entities.end(), groups.List().begin(), groups.List().end());
  // Sorted before the attributes are added, since attributes have no identifiers to sort by. They
  // follow in tag order.
  SortByIdentifier(entities);

  Tags attributes;
  for (Tag entity : entities)
    std::ranges::copy(AttributesOf(entity), std::back_inserter(attributes));
  std::ranges::sort(attributes);
  entities.insert(entities.end(), attributes.begin(), attributes.end());
}

}  // namespace

void Editor::MoveToBody(SLB_tags topologies, Tag body) {
  RequireClass(body, SLB_CLASS_body);
  Tags going = WithBoundaries(topologies);
  // What is already in the body stays as it is, and Isolate then treats it as staying.
  std::erase_if(going, [&](Tag entity) { return BodyOf(entity) == body; });
  Isolate(*this, going);
  MoveAll(going, body);
  // Must follow MoveAll, because BringGroups tells what has moved by asking for its body.
  BringGroups(*this, going, body);
}

void Editor::AbsorbBody(Tag body, Tag other) {
  RequireClass(body, SLB_CLASS_body);
  // A body absorbed into itself would be deleted at the end.
  Require(body != other);
  Tags going;
  for (Tag member : MembersOf(other, SLB_CLASS_entity)) {
    const SLB_class memberClass = ClassOf(member);
    if (memberClass == SLB_CLASS_attrib) continue;
    // Regions and shells stay behind, and MoveAll clears the faces' references to them. No call of
    // Isolate is needed, as all the other topology goes together.
    if (memberClass != SLB_CLASS_region && memberClass != SLB_CLASS_shell) going.push_back(member);
  }
  MoveAll(going, body);
  // What stays behind dies with its body, and must be out of the groups that have gone.
  for (Tag entity : going) {
    if (ClassOf(entity) != SLB_CLASS_group) continue;
    TheStore().Update<GroupRecord>(entity, [&](GroupRecord& group) {
      std::erase_if(group.members,
                    [&](const GroupMember& member) { return BodyOf(member.entity) != body; });
    });
  }
  Delete(other);
}

CopyMap Editor::CopyToBody(SLB_tags topologies, Tag body, CopyWith with) {
  RequireClass(body, SLB_CLASS_body);
  Tags entities = WithBoundaries(topologies);
  if (with == CopyWith::kGroupsAndAttributes) AddGroupsAndAttributes(entities);
  const CopyMap copies = CopyRecords(entities, [&](Record& record, const CopyMap&) {
    record.partition = PartitionOf(body);
    record.body = body;
    // The entities come in identifier order, so the copies take their new identifiers in the same
    // order as the originals.
    if (record.NeedsIdentifier()) record.identifier = TheStore().TakeIdentifier(body);
  });
  // Gives one record for each copy, first all faces, then edges, then vertices.
  for (SLB_class tracked : {SLB_CLASS_face, SLB_CLASS_edge, SLB_CLASS_vertex}) {
    for (const Tag& entity : entities) {
      if (ClassOf(entity) == tracked) {
        Track(SLB_track_create_c, {&entity, 1}, {&copies.at(entity), 1});
      }
    }
  }
  return copies;
}

CopyMap Editor::CopyBody(Tag body, Tag partition) {
  RequireClass(body, SLB_CLASS_body);
  if (partition == SLB_null_tag) partition = CurrentPartition();
  RequireClass(partition, SLB_CLASS_partition);
  // The list must include the body itself, or copies.at(body) would find nothing. Identifiers are
  // carried over unchanged, since the copy is a body of its own.
  return CopyRecords(TheStore().table.Members(body, SLB_CLASS_entity),
                     [&](Record& record, const CopyMap& copies) {
                       record.partition = partition;
                       record.body = copies.at(body);
                     });
}

void Editor::MoveToPartition(Tag body, Tag partition) {
  RequireClass(body, SLB_CLASS_body);
  RequireClass(partition, SLB_CLASS_partition);
  Store& store = TheStore();
  // Every record holds its partition, so changing the body's alone would leave its members in the
  // old one.
  for (Tag member : store.table.Members(body, SLB_CLASS_entity)) {
    Record record = store.Get(member);
    record.partition = partition;
    store.Write(member, std::move(record));
  }
}

}  // namespace corvane
