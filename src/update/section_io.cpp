// Sections and their options in snapshots, and the comparison of one that was read with its
// original. Tags do not survive a snapshot, so both go by kernel identifiers.

#include <algorithm>
#include <string>

#include "foundation/entity_tag_compare.h"
#include "io/comparison.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "update/section.h"
#include "update/section_options.h"

namespace ZELMOUNIT017 {
namespace {

using Bodies = Section::Bodies;
using CompareMode = TaggedEntity::CompareMode;
using Tags = Section::Tags;

constexpr char kUsageAdd[] = "AddGeometry";
constexpr char kUsageGenerate[] = "GenerateGeometry";

template <typename List>
int CountOf(const List& list) {
  return static_cast<int>(list.size());
}

// Empty for an instance without an entry.
template <typename List>
List EntryOf(const TaggedMap<Instance, List>& entries, Instance* instance) {
  return entries.contains(instance) ? entries.at(instance) : List();
}

// ---- Snapshots

// The null body is written as such; any other must be in the snapshot.
bool DoIOBodyIds(SnapshotXMLIO& io, const char* idName, const char* indexName, ZELMOBody& body) {
  int id = 0;
  int index = 0;
  if (io.IsWriting() && body.IsNotNull() && !io.GetIdsFromTag(body.GetTag(), id, index))
    return false;
  if (!io.DoIOIDReference(idName, id) || !io.DoIO(indexName, index)) return false;
  if (io.IsReading()) body = ZELMOBody(io.GetTagFromIds(id, index));
  return true;
}

// `count` children. The list grows as they are read, so a damaged count does no harm.
template <typename Item, typename DoItem>
bool DoIOEntries(SnapshotXMLIO& io, const char* name, int count, std::vector<Item>& items,
                 DoItem doItem) {
  if (io.IsReading() && !io.HoldsChildren(name, count)) return false;
  for (int i = 0; i < count; ++i) {
    const XmlElement entry(io, name);
    if (!entry || !doItem(io.IsReading() ? items.emplace_back() : items[i])) return false;
  }
  return true;
}

bool DoIOBodyEntries(SnapshotXMLIO& io, int ownerId, int count, Bodies& bodies) {
  return DoIOEntries(io, "BodyEntry", count, bodies, [&](ZELMOBody& body) {
    if (!DoIOBodyIds(io, "bodyId", "bodyIndex", body)) return false;
    if (body.IsNull()) io.SetError(ownerId, SnapshotXMLErrorCode::kBodyNotFound);
    return body.IsNotNull();
  });
}

struct FaceAttributes {
  const char* identifier;
  const char* bodyId;
  const char* bodyIndex;
};
constexpr FaceAttributes kFaceToCut = {"faceEntity", "faceBodyId", "faceBodyIndex"};
constexpr FaceAttributes kSourceFace = {"sourceEntity", "sourceBodyId", "sourceBodyIndex"};

// A dead face is written, and one that is not found is read, as the null tag.
bool DoIOFace(SnapshotXMLIO& io, const FaceAttributes& names, const Instance& cut, Tag& face) {
  int identifier = SLBUtils().EntityGetIdentifier(face);
  ZELMOBody body = GetOwningBody(face);
  if (!io.DoIO(names.identifier, identifier) ||
      !DoIOBodyIds(io, names.bodyId, names.bodyIndex, body)) {
    return false;
  }
  if (io.IsWriting()) return true;

  const Bodies& ofPart = cut.GetZELMOPart().GetParentBodies();
  if (body.IsNull() && ofPart.size() == 1) body = ofPart.front();
  face = body.FindFaceByIdentifier(identifier);
  return true;
}

bool DoIOPair(SnapshotXMLIO& io, const Instance& cut, const Instance& section, TagPair& pair) {
  auto& [source, edge] = pair;
  const SLBUtils utils;
  int identifier = utils.EntityGetIdentifier(edge);
  if (!DoIOFace(io, kSourceFace, cut, source) || !utils.IsEntity(source) ||
      !io.DoIO("sectionEntity", identifier)) {
    return false;
  }
  if (io.IsWriting()) return true;

  const Bodies& wires = section.GetZELMOPart().GetParentBodies();
  if (!wires.empty()) edge = wires.front().FindEntityByIdentifier(EntityClass::kEdge, identifier);
  return edge != kNullTag;
}

std::vector<TagPair> Zip(const SectionPairs& pairs) {
  std::vector<TagPair> zipped;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    zipped.emplace_back(pairs.sources[i], pairs.sections[i]);
  }
  return zipped;
}

// ---- Comparison

// The lists must be equally long. Their order does not count.
int ComparePairs(const SectionPairs& ours, const SectionPairs& theirs,
                 const EntityTagCompare& compare) {
  const auto order = [&](const TagPair& a, const TagPair& b) {
    const int ofSources = compare(a.first, b.first);
    return ofSources != 0 ? ofSources : compare(a.second, b.second);
  };
  std::vector<TagPair> a = Zip(ours), b = Zip(theirs);
  for (std::vector<TagPair>* pairs : {&a, &b}) {
    std::ranges::sort(*pairs, [&](const TagPair& x, const TagPair& y) { return order(x, y) < 0; });
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (const int difference = order(a[i], b[i])) return difference;
  }
  return 0;
}

std::vector<Instance*> SortedCutInstances(const Section& section, CompareMode mode) {
  TaggedSet<Instance> instances;
  section.GetCutInstances(instances);
  std::vector<Instance*> sorted(instances.begin(), instances.end());
  std::ranges::sort(sorted,
                    [mode](Instance* a, Instance* b) { return CompareObject(a, b, mode) < 0; });
  return sorted;
}

}  // namespace

// ---- Section

Section* Section::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new Section(interaction), io) : nullptr;
}

bool Section::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "Section");
  int count = CountOf(fields_.mappings);
  if (!element || !SerializableObject::DoIO(io) || !io.DoIO("mappingCount", count) ||
      (io.IsReading() && !io.HoldsChildren("Mapping", count))) {
    return false;
  }

  // The cuts are worth having even without their plane.
  Reference* plane = fields_.plane;
  DoIOObjectPointer(GetInteraction(), io, "planeReference", plane);
  if (io.IsWriting()) {
    return std::ranges::all_of(fields_.mappings,
                               [&](const auto& entry) { return DoIOMapping(io, entry.first); });
  }

  Modify().plane = plane;
  if (plane) plane->AddUsingObject(this);
  for (int i = 0; i < count; ++i) {
    if (!DoIOMapping(io, nullptr)) return false;
  }
  return plane || count > 0;
}

// A reader gives no instance.
bool Section::DoIOMapping(SnapshotXMLIO& io, Instance* cut) {
  const SectionMapping mapping = cut ? *FindMapping(cut) : SectionMapping();
  Instance* section = mapping.sectionInstance;
  std::vector<TagPair> pairs = Zip(mapping.pairs);
  Tags faces = EntryOf(fields_.facesToCut, cut);
  Bodies bodies = EntryOf(fields_.bodiesToCut, cut);
  int pairCount = CountOf(pairs), faceCount = CountOf(faces), bodyCount = CountOf(bodies);

  const XmlElement element(io, "Mapping");
  const bool hasHeader = element && DoIOObjectPointer(GetInteraction(), io, "cutInstance", cut) &&
                         DoIOObjectPointer(GetInteraction(), io, "sectionInstance", section) &&
                         io.DoIO("entryCount", pairCount) && io.DoIO("faceCount", faceCount) &&
                         io.DoIO("BodyCount", bodyCount);
  if (!hasHeader || !cut || !section) return false;

  const auto doFace = [&](Tag& face) { return DoIOFace(io, kFaceToCut, *cut, face); };
  const auto doPair = [&](TagPair& pair) { return DoIOPair(io, *cut, *section, pair); };
  if (!DoIOEntries(io, "FaceEntry", faceCount, faces, doFace) ||
      !DoIOEntries(io, "MapEntry", pairCount, pairs, doPair) ||
      !DoIOBodyEntries(io, GetId(), bodyCount, bodies)) {
    return false;
  }
  if (io.IsWriting()) return true;

  SetFacesToCutForInstance(cut, faces);
  if (!bodies.empty()) fields_.bodiesToCut[cut] = bodies;
  Tags sources, edges;
  for (const auto& [source, edge] : pairs) {
    sources.push_back(source);
    edges.push_back(edge);
  }
  return AddSectionGeometry(cut, section, sources, edges);
}

int Section::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<Section*>(entity);
  if (!other) return 1;
  if (const int order = CompareObject(fields_.plane, other->fields_.plane, mode)) return order;

  const std::vector<Instance*> ours = SortedCutInstances(*this, mode);
  const std::vector<Instance*> theirs = SortedCutInstances(*other, mode);
  if (const int order = CountOf(ours) - CountOf(theirs)) return order;
  for (std::size_t i = 0; i < ours.size(); ++i) {
    if (const int order = CompareCuts(ours[i], *other, theirs[i], mode)) return order;
  }
  return 0;
}

int Section::CompareCuts(Instance* cut, const Section& other, Instance* otherCut,
                         CompareMode mode) const {
  const SectionFields& theirs = other.fields_;
  if (const int order = CompareObject(cut, otherCut, mode)) return order;
  if (const int order = CompareEntityArray(EntryOf(fields_.facesToCut, cut),
                                           EntryOf(theirs.facesToCut, otherCut), false)) {
    return order;
  }
  if (const int order =
          CompareBool(fields_.bodiesToCut.contains(cut), theirs.bodiesToCut.contains(otherCut))) {
    return order;
  }
  if (const int order = CountOf(EntryOf(fields_.bodiesToCut, cut)) -
                        CountOf(EntryOf(theirs.bodiesToCut, otherCut))) {
    return order;
  }

  const SectionMapping& a = *FindMapping(cut);
  const SectionMapping& b = *other.FindMapping(otherCut);
  if (const int order = CompareObject(a.sectionInstance, b.sectionInstance, mode)) return order;
  if (const int order = CountOf(a.pairs.sources) - CountOf(b.pairs.sources)) return order;
  if (const int order = CountOf(a.pairs.sections) - CountOf(b.pairs.sections)) return order;
  const bool sameInteraction = GetInteraction() == other.GetInteraction();
  return ComparePairs(a.pairs, b.pairs,
                      EntityTagCompare(sameInteraction ? CompareMode::kTypeAndId : mode, false));
}

// ---- SectionGenerateGeometryOptions

SectionGenerateGeometryOptions* SectionGenerateGeometryOptions::CreateFromXML(
    Interaction* interaction, SnapshotXMLIO& io) {
  auto* options = new SectionGenerateGeometryOptions(interaction);
  if (options->DoIO(io)) return options;
  options->Destroy();
  return nullptr;
}

bool SectionGenerateGeometryOptions::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "SectionGenerateGeometryOptions");
  if (!element || !SerializableObject::DoIO(io)) return false;
  if (io.IsReading()) Modify() = {};

  const bool forAdding = GetObjectType() == ObjectTypeSectionAddGeometryOptions;
  std::string usage = forAdding ? kUsageAdd : kUsageGenerate;
  io.DoIO("usage", usage);
  if (usage == kUsageAdd) SetObjectType(ObjectTypeSectionAddGeometryOptions);

  int faceCount = CountOf(fields_.faces);
  int bodyCount = CountOf(fields_.partBodies);
  return io.DoIO("faceCount", faceCount) && io.DoIO("bodyCount", bodyCount) &&
         DoIOEntityTagArray(io, "FaceEntry", fields_.faces, /*keepNull=*/true) &&
         DoIOBodyEntries(io, GetId(), bodyCount, fields_.partBodies);
}

int SectionGenerateGeometryOptions::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<SectionGenerateGeometryOptions*>(entity);
  if (!other) return 1;
  if (const int order = CompareEntityArray(fields_.faces, other->fields_.faces, false))
    return order;
  return CountOf(fields_.partBodies) - CountOf(other->fields_.partBodies);
}

}  // namespace ZELMOUNIT017
