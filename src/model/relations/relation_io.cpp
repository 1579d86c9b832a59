// Relations in snapshots. Binding objects must stand before the relations that name them.

#include "foundation/enum_names.h"
#include "io/object_io.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/relation_links.h"

namespace ZELMOUNIT017 {
namespace {

constexpr char kElement[] = "Relation";
constexpr char kReferenceAttribute[] = "referenceRef";
constexpr char kObjectAttribute[] = "objectRef";

// Writes or reads a relation's fields, and touches no other object.
class RelationIO {
 public:
  // The fields are held by reference and changed in place. A caller that must survive a failed
  // read passes a copy, as DoIO does.
  RelationIO(const Interaction* interaction, SnapshotXMLIO& io, int id, RelationFields& fields)
      : interaction_(interaction), io_(io), id_(id), fields_(fields) {}

  bool DoFullForm() {
    // The chain stops at the first step that fails. The type must come before the alignment, which
    // is stored for offsets alone and so depends on the type just read.
    return DoTypeAndValue() && io_.DoIO("valueConstrained", fields_.valueConstrained, true) &&
           DoReferences() && DoEnds() && DoAlignment() && DoHelpData() && DoEdgeMapping();
  }

  bool DoPreFindForm(std::vector<Relation*>& boundRelations) {
    // The short form leaves out the constrained flag, the help data and the edge mapping, and adds
    // the relations that this one is bound to as an object.
    return DoTypeAndValue() && DoReferences() && DoEnds() &&
           DoIOObjectPointers(interaction_, io_, "BoundToObject", kObjectAttribute,
                              boundRelations) &&
           DoAlignment();
  }

 private:
  // A reference that must be there.
  template <typename T>
  bool DoReference(const char* attribute, T*& reference) {
    // A null reference passes when writing but fails a read.
    return DoIOObjectPointer(interaction_, io_, attribute, reference) &&
           (reference || io_.IsWriting());
  }

  // One child element for each entry, which names its reference.
  template <typename Value, typename DoValue>
  bool DoMap(const char* name, TaggedMap<ReferenceBase, Value>& map, DoValue doValue) {
    // The keys of a map cannot be changed in place, so the entries go through a list of pairs
    // whose keys can be read into.
    std::vector<std::pair<ReferenceBase*, Value>> entries(map.begin(), map.end());
    const bool done = DoIOChildren(io_, name, entries, [&](auto& entry) {
      return DoReference(kReferenceAttribute, entry.first) && doValue(entry.second);
    });
    // The map is replaced even when a child failed, so after a failure the fields may be half
    // read.
    if (io_.IsReading()) map = {entries.begin(), entries.end()};
    return done;
  }

  bool DoTypeAndValue() {
    return EnumAttributeIO(io_, "relationType", fields_.type) &&
           io_.DoIO("relationValue", fields_.value);
  }

  bool DoAlignment() {
    // For other types this succeeds without touching the stored alignment.
    return fields_.type != RelationTypeOffset ||
           EnumAttributeIO(io_, "alignmentType", fields_.alignment);
  }

  bool DoReferences() {
    // The subtypes and senses have no elements of their own: each is stored with its reference and
    // put into the maps as that reference is read.
    return DoIOChildren(io_, "RelRef", fields_.references, [this](ReferenceBase*& reference) {
      if (!DoReference(kReferenceAttribute, reference)) {
        io_.SetError(id_, SnapshotXMLErrorCode::kReferenceNotFound);
        return false;
      }
      // A reference without a stored sense counts as true. The lookups here add missing entries to
      // both maps, when writing as well, and a reference listed twice shares one sense and one
      // subtype.
      bool& sense = fields_.senses.try_emplace(reference, true).first->second;
      return EnumAttributeIO(io_, "subType", fields_.subtypes[reference]) &&
             io_.DoIO("referenceSense", sense, true);
    });
  }

  bool DoEnds() {
    const auto doSupport = [this](std::pair<ReferenceBase*, RelationEndBehaviourType>& support) {
      return DoReference(kReferenceAttribute, support.first) &&
             EnumAttributeIO(io_, "behaviour", support.second);
    };
    return DoMap("EndData", fields_.ends, [&](RelationEndData& end) {
      return DoIOObjectPointers(interaction_, io_, "BindingObject", kObjectAttribute,
                                end.bindingObjects) &&
             DoIOChildren(io_, "SupportingBehaviour", end.supportingBehaviours, doSupport);
    });
  }

  bool DoHelpData() {
    return DoMap("ReferenceHelpData", fields_.helpData, [this](HelpData& help) {
      // The help data is reached through getters and setters, so its parts are copied out, passed
      // through the stream and put back. When writing, this puts back the same values.
      ReferenceHelpDataType type = help.GetType();
      std::vector<double> values = help.GetValues();
      Reference* point = help.GetPointReference();
      const bool done = EnumAttributeIO(io_, "ReferenceHelpDataType", type) &&
                        DoIODoubleArray(io_, "ReferenceHelpDataValueArray",
                                        "ReferenceHelpDataValue", "element", values) &&
                        DoIOObjectPointer(interaction_, io_, "HelpPointReference", point);
      help.SetType(type);
      help.SetValues(std::move(values));
      help.SetPointReference(point);
      return done;
    });
  }

  // An entry that has lost edges is written with "null" in their places, and read back as short.
  bool DoEdgeMapping() {
    const auto doEntry = [this](std::vector<Reference*>& entry) {
      std::vector<Reference*> edges = entry;
      // Three places are made whatever the entry holds. An entry of two edges gets a null third,
      // which is left out when writing; an entry of one edge has a null second, which is written.
      edges.resize(3);
      const bool done = DoIOObjectPointer(interaction_, io_, "ref1", edges[0]) &&
                        DoIOObjectPointer(interaction_, io_, "ref2", edges[1]) &&
                        ((io_.IsWriting() && !edges[2]) ||
                         DoIOObjectPointer(interaction_, io_, "ref3", edges[2]));
      // The empty places go again, so an entry read with two edges has length two and code that
      // walks it meets no null.
      std::erase(edges, nullptr);
      if (io_.IsReading()) entry = std::move(edges);
      return done;
    };
    return DoIOChildren(io_, "ReferencePair", fields_.loopEdgeMapping, doEntry);
  }

  const Interaction* interaction_;
  SnapshotXMLIO& io_;
  int id_;
  RelationFields& fields_;
};

}  // namespace

bool Relation::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  if (!element || !SerializableObject::DoIO(io)) return false;

  // Reading works on a copy. If any step fails, the relation keeps its old fields and no reference
  // or binding object hears of the attempt.
  RelationFields fields = fields_;
  if (!RelationIO(GetInteraction(), io, GetId(), fields).DoFullForm()) return false;
  // The temporary change lives to the end of this statement: it notes the old links, the fields
  // are replaced, and then its destructor updates the objects on both sides.
  if (io.IsReading()) *LinkedChange(*this) = std::move(fields);
  return true;
}

Relation* Relation::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  // When writing there is nothing to create, so the result is null.
  return io.IsReading() ? ReadAndRegister(new Relation(interaction), io) : nullptr;
}

bool Relation::DoIOPreFind(Interaction* interaction, SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  // The bound relations belong to the bindable part of this object and not to the relation's
  // fields, so they are passed on their own.
  std::vector<Relation*>& boundRelations = RelationBindableObject::fields_.boundRelations;
  const bool done = element && SerializableObject::DoIO(io) &&
                    RelationIO(interaction, io, GetId(), fields_).DoPreFindForm(boundRelations);
  std::erase(boundRelations, nullptr);
  return done;
}

Relation* Relation::CreatePreFindFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  if (!io.IsReading()) return nullptr;
  // Made without an interaction, the relation stays detached: a later LinkedChange on it finds no
  // interaction and tells no one.
  return ReadDetached(new Relation(nullptr), &Relation::DoIOPreFind, interaction, io);
}

}  // namespace ZELMOUNIT017
