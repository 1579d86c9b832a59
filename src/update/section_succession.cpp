#include "update/section_succession.h"

#include <algorithm>

#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "update/tracking_manager.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = SectionSuccession::Tags;

std::map<Tag, Tags> GroupBySource(const SectionPairs& pairs) {
  std::map<Tag, Tags> edges;
  for (std::size_t i = 0; i < pairs.size(); ++i)
    edges[pairs.sources[i]].push_back(pairs.sections[i]);
  return edges;
}

const Tags& EdgesOf(const std::map<Tag, Tags>& edges, Tag face) {
  static const Tags none;
  const auto entry = edges.find(face);
  return entry == edges.end() ? none : entry->second;
}

Tags EndsOf(Tag edge) {
  Tags ends;
  SLBUtils().GetEdgeVertices(edge, ends);
  return ends;
}

void CopyAttributes(Tag from, Tag to) {
  const SLBUtils utils;
  Tags attributes;
  utils.EntityGetAttribs(from, kNullTag, attributes);
  for (const Tag attribute : attributes) utils.AttribCopy(attribute, to);
}

}  // namespace

SectionSuccession::SectionSuccession(Interaction& interaction, const SectionPairs& before,
                                     const SectionPairs& after)
    : interaction_(interaction),
      before_(before),
      oldEdges_(GroupBySource(before)),
      newEdges_(GroupBySource(after)) {
  for (const auto& [face, edges] : oldEdges_) {
    const Tags& successors = EdgesOf(newEdges_, face);
    if (successors.size() != edges.size()) continue;
    for (std::size_t i = 0; i < edges.size(); ++i) counterparts_.emplace(edges[i], successors[i]);
  }
  for (TrackingData* data : interaction.TrackingGetCorvaneMapData()) {
    const TrackingDataType type = data->GetType();
    if (type != TrackingDataTypeMerged && type != TrackingDataTypeSplit) continue;
    for (const Tag tag : data->GetOldTags()) mergesAndSplits_[tag].push_back(data);
  }
}

void SectionSuccession::TransferSectionEntityAttributes() const {
  for (const auto& [face, edges] : oldEdges_) {
    const Tags& successors = EdgesOf(newEdges_, face);
    if (mergesAndSplits_.contains(face) || (edges.size() > 1 && successors.size() > 1)) continue;
    for (const Tag successor : successors) {
      for (const Tag edge : edges) CopyAttributes(edge, successor);
    }
  }
}

// ---- References

std::vector<Reference*> SectionSuccession::FindReferences(Tag entity, Instance* section) const {
  std::vector<Reference*> references;
  interaction_.FindInReferenceMap(entity, section, references);
  interaction_.FindInReferenceMap(entity, nullptr, references);
  return references;
}

// An entity has at most one reference in an instance, so of two that meet the second goes.
void SectionSuccession::MoveReferences(const std::vector<Reference*>& references,
                                       Tag successor) const {
  for (Reference* reference : references) {
    if (successor == kNullTag ||
        interaction_.FindInReferenceMap(successor, reference->GetInstance())) {
      reference->Destroy();
    } else {
      reference->ReplaceEntityTag(successor);
    }
  }
}

void SectionSuccession::FixUpSectionReferences(Instance* section) {
  std::set<Tag> used;
  for (std::size_t i = 0; i < before_.size(); ++i) {
    const Tag edge = before_.sections[i];
    const Tag source = before_.sources[i];
    const std::vector<Reference*> references = FindReferences(edge, section);
    if (references.empty() || source == kNullTag) continue;
    MoveReferences(references, counterparts_.contains(edge) ? counterparts_.at(edge)
                                                            : FindNewSectionEntity(source, used));
  }
  FixUpSectionVertexReferences(section);
}

void SectionSuccession::FixUpSectionVertexReferences(Instance* section) {
  std::set<Tag> vertices;
  for (const Tag edge : before_.sections) {
    for (const Tag end : EndsOf(edge)) vertices.insert(end);
  }

  for (const Tag vertex : vertices) {
    const std::vector<Reference*> references = FindReferences(vertex, section);
    if (references.empty()) continue;
    Tags edges, sources;
    SLBUtils().VertexGetOrientedEdges(vertex, edges);
    for (const Tag edge : edges) {
      for (const Tag source : before_.GetSourcesOf(edge)) sources.push_back(source);
    }
    if (std::ranges::count(sources, kNullTag) > 0) continue;

    const Tag counterpart = FindVertexOfCounterparts(vertex, edges);
    MoveReferences(references, counterpart ? counterpart : FindVertexBetweenSources(sources));
  }
}

// ---- Successors

// The first new edge of the face that is not used yet. `further` gains the other unused ones.
Tag SectionSuccession::FindNewSectionEntity(Tag source, std::set<Tag>& used,
                                            std::set<Tag>* further) const {
  Tags unused = EdgesOf(newEdges_, source);
  std::erase_if(unused, [&](Tag edge) { return used.contains(edge); });
  if (further && !unused.empty()) further->insert(unused.begin() + 1, unused.end());

  const Tag found = unused.empty() ? FindEdgeOfSuccessorFace(source) : unused.front();
  if (found != kNullTag) used.insert(found);
  return found;
}

// Of the face that this one was merged into, or of a piece that split off it. The latest counts.
Tag SectionSuccession::FindEdgeOfSuccessorFace(Tag source) const {
  const auto records = mergesAndSplits_.find(source);
  if (records == mergesAndSplits_.end()) return kNullTag;

  Tag found = kNullTag;
  for (TrackingData* data : records->second) {
    const Tags& faces = data->GetNewTags();
    const auto cut =
        std::ranges::find_if(faces, [&](Tag face) { return newEdges_.contains(face); });
    if (cut != faces.end()) found = newEdges_.at(*cut).front();
  }
  return found;
}

// Where the counterparts of the edges meet with the same ends as the edges did.
Tag SectionSuccession::FindVertexOfCounterparts(Tag vertex, const Tags& edges) const {
  std::set<Tag> candidates;
  for (const Tag edge : edges) {
    if (!counterparts_.contains(edge)) return kNullTag;
    const Tags ends = EndsOf(counterparts_.at(edge));
    if (ends.empty()) return kNullTag;
    candidates.insert(EndsOf(edge).front() == vertex ? ends.front() : ends.back());
  }
  return edges.size() > 1 && candidates.size() == 1 ? *candidates.begin() : kNullTag;
}

// The first vertex at which two new edges of these faces meet. A face that lay on both sides of the
// old vertex says nothing about where it was.
Tag SectionSuccession::FindVertexBetweenSources(const Tags& sources) const {
  Tags candidates;
  std::set<Tag> used;
  for (const Tag source : sources) {
    if (std::ranges::count(sources, source) > 1) continue;
    std::set<Tag> further;
    if (const Tag edge = FindNewSectionEntity(source, used, &further)) candidates.push_back(edge);
    candidates.insert(candidates.end(), further.begin(), further.end());
  }

  const SLBUtils utils;
  for (const Tag first : candidates) {
    for (const Tag second : candidates) {
      if (first == second) continue;
      if (const Tag shared = utils.EdgesGetSharedVertex(first, second)) return shared;
    }
  }
  return kNullTag;
}

}  // namespace ZELMOUNIT017
