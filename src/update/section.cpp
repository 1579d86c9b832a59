// What a section holds, and the questions that it answers.

#include "update/section.h"

#include <algorithm>
#include <optional>

#include "foundation/line_plane_geometry.h"
#include "foundation/ordering.h"
#include "kernel/slb_utils.h"
#include "model/datums/virtual_vertex.h"
#include "model/object_checks.h"
#include "model/references/instance.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = Section::Tags;

// The edges round a vertex; any other entity itself.
Tags EdgesFor(Tag entity) {
  const SLBUtils utils;
  Tags edges = {entity};
  if (utils.IsVertex(entity)) utils.VertexGetOrientedEdges(entity, edges);
  return edges;
}

Tag FirstEdgeFor(Tag entity) {
  const Tags edges = EdgesFor(entity);
  return edges.empty() ? kNullTag : edges.front();
}

void AppendEntry(const std::map<Tag, std::set<Tag>>& index, Tag key, Tags& list) {
  const auto entry = index.find(key);
  if (entry != index.end()) list.insert(list.end(), entry->second.begin(), entry->second.end());
}

// An entity's centre or axis, and the section plane.
struct AxisAndPlane {
  Vec position;
  Dir axis;
  Vec origin;
  Dir normal;
};

std::optional<AxisAndPlane> ReadAxisAndPlane(Tag entity, const Xform& placement,
                                             const Reference* plane) {
  if (!plane) return std::nullopt;
  const SLBUtils utils;
  const Tag surface = utils.GetGeometry(plane->GetEntityTag());
  AxisAndPlane read{.origin = utils.PlaneGetOrigin(surface),
                    .normal = utils.PlaneGetNormal(surface)};
  utils.GetGeometryData(
      entity, {.transform = &placement, .position = &read.position, .direction = &read.axis});
  return read;
}

}  // namespace

std::vector<Tag> SectionPairs::GetSourcesOf(Tag sectionEntity) const {
  std::vector<Tag> found;
  std::size_t i = std::ranges::find(sections, sectionEntity) - sections.begin();
  for (; i < size() && sections[i] == sectionEntity; ++i) found.push_back(sources[i]);
  return found;
}

bool SectionInstancePairLessThan::operator()(const std::pair<Section*, Instance*>& a,
                                             const std::pair<Section*, Instance*>& b) const {
  return ECRefDefPairLessThan()(a, b);
}

// ---- Life

Section* Section::Create(Interaction* interaction, Reference* plane) {
  auto* section = new Section(interaction);
  section->fields_.plane = plane;
  section->NotifyCreated();
  if (plane) plane->AddUsingObject(section);
  section->NotifyAdded();
  return section;
}

void Section::Destroy() {
  if (fields_.plane) fields_.plane->RemoveUsingObject(this);
  Undoable::Destroy();
}

void Section::RemoveReference(ReferenceBase* reference) {
  if (!reference || reference != fields_.plane) return;
  Modify().plane = nullptr;
  reference->RemoveUsingObject(this);
}

void Section::RemoveInstance(Instance* instance) {
  if (Instance* cut = IsInstanceCut(instance) ? instance : GetCutInstance(instance)) {
    Modify().mappings.erase(cut);
  }
  if (fields_.facesToCut.contains(instance)) Modify().facesToCut.erase(instance);
  if (fields_.bodiesToCut.contains(instance)) Modify().bodiesToCut.erase(instance);
}

bool Section::CheckValidity(std::vector<TaggedEntity*>& objects,
                            std::vector<InvalidityType>& reasons) {
  const auto check = [&](bool holds, InvalidityType reason) {
    if (!holds) ReportInvalid(reason, objects, reasons);
    return holds;
  };
  const auto checkInstance = [&](const Instance* instance) {
    return check(IsHeldAs<Instance>(GetInteraction(), instance), InvalidityTypeBadLink);
  };

  check(GetObjectType() == ObjectTypeSection, InvalidityTypeBadObject);
  for (const auto& [cut, mapping] : fields_.mappings) {
    checkInstance(cut);
    checkInstance(mapping.sectionInstance);
  }
  check(IsHeldAs<Reference>(GetInteraction(), fields_.plane), InvalidityTypeBadLink);
  for (const auto& [cut, faces] : fields_.facesToCut) checkInstance(cut);
  for (const auto& [cut, bodies] : fields_.bodiesToCut) {
    if (!checkInstance(cut)) continue;
    for (const ZELMOBody& body : bodies) check(body.IsBody(), InvalidityTypeDeadEntity);
  }
  return objects.empty();
}

// ---- What to cut

bool Section::SetFacesToCutForInstance(Instance* cut, const Tags& faces) {
  if (!cut) return false;
  Modify().facesToCut.erase(cut);
  if (!faces.empty()) {
    fields_.facesToCut[cut] = faces;
    fields_.bodiesToCut.erase(cut);
  }
  return true;
}

bool Section::SetBodiesToCutForInstance(Instance* cut, const Bodies& bodies) {
  if (!cut) return false;
  Modify().bodiesToCut.erase(cut);
  if (!bodies.empty()) {
    fields_.bodiesToCut[cut] = bodies;
    fields_.facesToCut.erase(cut);
  }
  return true;
}

void Section::TestSetBodiesForInstance(Instance* cut, const Bodies& bodies) {
  Modify().bodiesToCut[cut] = bodies;
}

int Section::GetFaceSetFromInstanceToFacesTagMap(Instance* cut, Tags& faces) const {
  const auto entry = fields_.facesToCut.find(cut);
  if (entry == fields_.facesToCut.end()) return 0;
  faces = entry->second;
  return static_cast<int>(faces.size());
}

// ---- Mappings

bool Section::AddSectionGeometry(Instance* cut, Instance* section, const Tags& sources,
                                 const Tags& sections) {
  const SectionMapping& mapping = Modify().mappings[cut] = {section, {sources, sections}};
  IndexPairs(mapping.pairs);
  return true;
}

void Section::IndexPairs(const SectionPairs& pairs) {
  fields_.sectionsOfSource.clear();
  fields_.sourcesOfSection.clear();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const Tag source = pairs.sources[i];
    const Tag entity = pairs.sections[i];
    fields_.sourceEntities.insert(source);
    fields_.sectionEntities.insert(entity);
    fields_.sectionsOfSource[source].insert(entity);
    fields_.sourcesOfSection[entity].insert(source);
  }
}

const SectionMapping* Section::FindMapping(Instance* cut) const {
  const auto entry = fields_.mappings.find(cut);
  return entry == fields_.mappings.end() ? nullptr : &entry->second;
}

bool Section::GetSectionMapping(Instance* cut, Instance*& section, Tags& sources,
                                Tags& sections) const {
  const SectionMapping* mapping = FindMapping(cut);
  if (!mapping) return false;
  section = mapping->sectionInstance;
  sources = mapping->pairs.sources;
  sections = mapping->pairs.sections;
  return true;
}

void Section::GetSrcSectionEntityMap(Instance* cut, SectionPairs& pairs) const {
  if (const SectionMapping* mapping = FindMapping(cut)) pairs = mapping->pairs;
}

// ---- Instances

bool Section::IsASectionInstance(Instance* instance) const {
  return std::ranges::any_of(fields_.mappings, [instance](const auto& entry) {
    return entry.second.sectionInstance == instance;
  });
}

Instance* Section::GetSectionInstance(Instance* cut) const {
  const SectionMapping* mapping = FindMapping(cut);
  return mapping ? mapping->sectionInstance : nullptr;
}

Instance* Section::GetCutInstance(Instance* section) const {
  for (const auto& [cut, mapping] : fields_.mappings) {
    if (mapping.sectionInstance == section) return cut;
  }
  return nullptr;
}

Instance* Section::GetCutInstance(Tag sectionEntity) const {
  const Tag edge = FirstEdgeFor(sectionEntity);
  for (const auto& [cut, mapping] : fields_.mappings) {
    if (std::ranges::count(mapping.pairs.sections, edge) > 0) return cut;
  }
  return nullptr;
}

void Section::GetCutInstances(TaggedSet<Instance>& instances) const {
  instances.clear();
  for (const auto& [cut, mapping] : fields_.mappings) instances.insert(cut);
}

void Section::GetSectionInstances(std::vector<Instance*>& instances) const {
  instances.clear();
  for (const auto& [cut, mapping] : fields_.mappings) instances.push_back(mapping.sectionInstance);
}

// ---- Entities

bool Section::IsASectionPlane(const RefDefPair& pair) const {
  return fields_.plane && fields_.plane->GetEntityTag() == pair.entity;
}

bool Section::DoesReferToSections(const RefDefPair& pair) const {
  return pair.instance ? IsASectionInstance(pair.instance) : GetCutInstance(pair.entity) != nullptr;
}

bool Section::IsASectionEntity(Tag entity) const {
  return fields_.sectionEntities.contains(FirstEdgeFor(entity));
}

bool Section::IsASourceEntityForSection(Tag entity) const {
  return fields_.sourceEntities.contains(entity);
}

void Section::GetSectionEntities(Tag source, Tags& entities) const {
  AppendEntry(fields_.sectionsOfSource, source, entities);
}

void Section::GetSourceEntities(Tag sectionEntity, Tags& sources) const {
  for (const Tag edge : EdgesFor(sectionEntity))
    AppendEntry(fields_.sourcesOfSection, edge, sources);
}

void Section::GetSourceEntities(Instance* cut, Tag sectionEntity, Tags& sources) const {
  const SectionMapping* mapping = FindMapping(cut);
  if (!mapping) return;
  for (const Tag edge : EdgesFor(sectionEntity)) {
    if (!SLBUtils().IsEdge(edge)) continue;
    for (const Tag source : mapping->pairs.GetSourcesOf(edge)) sources.push_back(source);
  }
}

void Section::AddSectionEntityVertices(Tag entity, Tags& entities) const {
  Tags ends;
  if (SLBUtils().IsEdge(entity)) SLBUtils().GetEdgeVertices(entity, ends);
  entities.insert(entities.end(), ends.begin(), ends.end());

  const Reference* reference = GetInteraction()->FindInReferenceMap(entity, nullptr);
  if (!reference) return;
  for (const VirtualVertex* vertex : reference->GetUsers<VirtualVertex>()) {
    entities.push_back(vertex->GetVirtualPointEntityTag());
  }
}

bool Section::AppendEntitiesOfSource(const SectionPairs& pairs, Tag source, Tags& entities) const {
  bool found = false;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs.sources[i] != source) continue;
    found = true;
    entities.push_back(pairs.sections[i]);
    AddSectionEntityVertices(pairs.sections[i], entities);
  }
  return found;
}

void Section::GetSectionEntitiesIncludingVertices(Tag source, Tags& entities) const {
  for (const auto& [cut, mapping] : fields_.mappings) {
    AppendEntitiesOfSource(mapping.pairs, source, entities);
  }
}

void Section::GetSectionEntitiesOfCutInstance(Instance* cut, Instance*& section,
                                              Tags& entities) const {
  const SectionMapping* mapping = FindMapping(cut);
  if (!mapping) return;
  section = mapping->sectionInstance;
  for (const Tag entity : mapping->pairs.sections) {
    entities.push_back(entity);
    AddSectionEntityVertices(entity, entities);
  }
}

void Section::CollectSectionEntities(const RefDefPair& source, Instance*& cut, Instance*& section,
                                     Tags& entities) const {
  for (const auto& [instance, mapping] : fields_.mappings) {
    if (source.instance && source.instance != instance) continue;
    if (!AppendEntitiesOfSource(mapping.pairs, source.entity, entities)) continue;
    cut = instance;
    section = mapping.sectionInstance;
    return;
  }
}

// ---- Against the plane

bool Section::IsCentreOnSectionPlane(Tag entity, const Xform& placement) const {
  const auto read = ReadAxisAndPlane(entity, placement, fields_.plane);
  return read && IsPointOnPlane(read->position, read->origin, read->normal);
}

bool Section::IsTheAxisOnSectionPlane(Tag entity, const Xform& placement) const {
  const auto read = ReadAxisAndPlane(entity, placement, fields_.plane);
  return read && read->axis.IsPerpendicular(read->normal) &&
         IsPointOnPlane(read->position, read->origin, read->normal);
}

bool Section::IsTheAxisParallelToSectionPlane(Tag entity, const Xform& placement) const {
  const auto read = ReadAxisAndPlane(entity, placement, fields_.plane);
  return read && read->axis.IsParallel(read->normal);
}

bool Section::IsTorusSpinePlaneCoincidentToSectionPlane(Tag entity, const Xform& placement) const {
  const auto read = ReadAxisAndPlane(entity, placement, fields_.plane);
  return read && ArePlanesCoincident(read->position, read->axis, read->origin, read->normal);
}

}  // namespace ZELMOUNIT017
