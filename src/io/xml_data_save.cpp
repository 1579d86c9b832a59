// Writing an interaction as a snapshot.

#include <algorithm>
#include <optional>
#include <tuple>

#include "foundation/tag_manager.h"
#include "io/kernel_session_info.h"
#include "io/xml_data.h"
#include "io/xml_part_record.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/relations/relation.h"
#include "model/structures/mirror.h"
#include "model/structures/static_structure_analyser.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// The type under which an object sorts, and its place among those that share it.
std::pair<ObjectType, int> SortingPlace(ObjectType type) {
  // The pair compares by type first, then by place, and `SnapshotObjectLessThan` adds the id last.
  // An equivalence class with id 50 becomes {ObjectTypeFoundData, -2} and so goes ahead of found
  // data with id 3, which becomes {ObjectTypeFoundData, 0}.
  switch (type) {
    case ObjectTypeCircularPattern:  // Patterns nest, so the two kinds keep their order of making.
      return {ObjectTypeRectangularPattern, 0};
    case ObjectTypeEquivalenceClass:  // Found data refers to these two.
      return {ObjectTypeFoundData, -2};
    case ObjectTypeEquivalenceClassReference:
      return {ObjectTypeFoundData, -1};
    default:
      return {type, 0};
  }
}

bool WriteAttributes(Interaction& interaction, SnapshotXMLIO& io) {
  int lastEntityId = interaction.GetLastEntityId();
  Tag partition = interaction.GetZELMOPartition();
  // The count stays 0 outside a journal and a 0 is not written. This matches the load, where
  // `Counters` asks for markCount in a journal alone.
  int markCount = io.IsJournal() ? interaction.GetMarkCount() : 0;
  return io.DoIO("lastEntityId", lastEntityId) && io.DoIO("ZELMOPartitionTag", partition) &&
         (markCount == 0 || io.DoIO("markCount", markCount));
}

// Those that references name, then those that the application made here; each once.
std::vector<Tag> FreeGeometriesOf(const Interaction& interaction) {
  std::vector<Tag> inBodies, geometries;
  interaction.GetReferencedFreeEntities(inBodies, geometries);
  const std::set<Tag> referenced(geometries.begin(), geometries.end());
  for (const Tag geometry : interaction.GetCreatedGeometries()) {
    // IsEntity stands first so that a tag whose geometry has since gone is dropped before its
    // owner is looked up. Geometry with an owning body is left out, as it is saved by reference to
    // that body.
    if (interaction.GetSLBUtils().IsEntity(geometry) && GetOwningBodyTag(geometry) == kNullTag &&
        !referenced.contains(geometry)) {
      geometries.push_back(geometry);
    }
  }
  return geometries;
}

bool WritePart(Version version, SnapshotXMLIO& io, Tag item, bool isFreeGeometry) {
  XMLPartRecord record(isFreeGeometry);
  record.bodies = {item};
  int index = 0;
  // An item that the document already knows keeps its record id; otherwise a new one is drawn.
  // `index` is there because the call fills it, and is not used.
  if (!io.GetIdsFromTag(item, record.id, index)) record.id = SnapshotXMLIO::UseNextBodyId();
  return record.DoIO(version, io);
}

bool WriteParts(Interaction& interaction, SnapshotXMLIO& io) {
  for (const Tag geometry : FreeGeometriesOf(interaction)) {
    if (!WritePart(interaction.GetVersion(), io, geometry, /*isFreeGeometry=*/true)) return false;
  }
  std::vector<ZELMOBody> bodies;
  interaction.GetSeenBodies(bodies, {.includeBodiesOfParts = true});
  return std::ranges::all_of(bodies, [&](const ZELMOBody& body) {
    return WritePart(interaction.GetVersion(), io, body.GetTag(), /*isFreeGeometry=*/false);
  });
}

// Writes an object once, and a relation after all that is bound to its ends.
bool WriteObject(SerializableObject* object, SnapshotXMLIO& io,
                 TaggedSet<SerializableObject>& written) {
  // Marking the object before following its ends keeps relations that lead back to each other from
  // recursing without end. If relation R on A and B is reached first, the order is A, B, R, and
  // when the loop in `WriteObjects` comes to A it gets true from here at once.
  if (!written.insert(object).second) return true;
  if (const auto* relation = dynamic_cast<Relation*>(object)) {
    TaggedSet<RelationBindableObject> bound;
    relation->GetBindingObjects(bound);
    for (RelationBindableObject* each : bound) {
      if (!WriteObject(each, io, written)) return false;
    }
  }
  return object->DoIO(io);
}

bool WriteMirrors(Interaction& interaction, const std::vector<Object*>& mirrors,
                  SnapshotXMLIO& io) {
  if (mirrors.empty()) return true;
  std::vector<StaticStructureAnalyser> structures;
  StaticStructureAnalyser::AnalyseAllStructures(interaction, mirrors, structures);
  // A structure that holds the plane of another takes that one in too, so they can overlap.
  TaggedSet<StructureObject> written;
  for (StaticStructureAnalyser& structure : structures) {
    std::vector<StructureObject*> members;
    structure.GetStructureObjectsInDepthOrder(members);
    for (StructureObject* member : members) {
      // The insert is tested first, so a member that two structures share is passed over at the
      // second without counting as a failure.
      if (written.insert(member).second && !member->DoIO(io)) return false;
    }
  }
  return true;
}

bool WriteObjects(Interaction& interaction, SnapshotXMLIO& io) {
  std::vector<TaggedEntity*> entities = interaction.GetTagManager()->GetTaggedEntities();
  std::ranges::stable_sort(entities, SnapshotObjectLessThan);

  TaggedSet<SerializableObject> written;
  std::vector<Object*> mirrors;
  for (TaggedEntity* entity : entities) {
    auto* object = dynamic_cast<SerializableObject*>(entity);
    if (!object) continue;
    // Mirrors are held back from this loop because `WriteMirrors` analyses their structures from
    // the whole list at once.
    if (object->GetObjectType() == ObjectTypeMirror) {
      mirrors.push_back(object);
    } else if (!WriteObject(object, io, written)) {
      return false;
    }
  }
  return WriteMirrors(interaction, mirrors, io);
}

}  // namespace

// Circular pattern 7 between rectangular patterns 5 and 9 gives the order 5, 7, 9, since the three
// share a type and a place and the id decides.
bool SnapshotObjectLessThan(const TaggedEntity* a, const TaggedEntity* b) {
  return std::tuple(SortingPlace(a->GetObjectType()), a->GetId()) <
         std::tuple(SortingPlace(b->GetObjectType()), b->GetId());
}

bool XMLData::SaveToFile(Interaction* interaction, const std::string& path) {
  SnapshotXMLIO io;
  return SaveToXML(interaction, io) && io.SaveToFile(path.c_str());
}

bool XMLData::SaveToXML(Interaction* interaction, SnapshotXMLIO& io) {
  if (!interaction) return false;
  std::optional<XmlElement> element;
  // In a journal the content goes into whatever element is current. Otherwise the optional keeps
  // the Interaction element open until the function returns, so that the writes below land inside
  // it.
  if (!io.IsJournal()) element.emplace(io, "Interaction");
  if (!WriteAttributes(*interaction, io)) return false;

  XMLCorvaneSessionInfo().DoIO(io);
  // Parts must precede the session data, because created geometries are written by the record ids
  // of their parts. The load takes another order, with objects before session data, since there
  // the references in the session data need objects to point at.
  const bool done = DoIOOptions(*interaction, io) && WriteParts(*interaction, io) &&
                    DoIOSessionData(*interaction, io) && WriteObjects(*interaction, io);
  errors_ = io.GetErrors();
  return done;
}

}  // namespace ZELMOUNIT017
