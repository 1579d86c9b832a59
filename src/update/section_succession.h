#pragma once

#include <map>
#include <set>
#include <vector>

#include "update/section.h"

namespace ZELMOUNIT017 {

class TrackingData;

// Decides which edges and vertices of a new cut take over from those of the last one, and hands on
// what the application has hung on them. Edges are matched through the faces that they were cut
// from, which are followed through the merges and splits in the running call's tracking data.
// The entities of both cuts must be alive.
class SectionSuccession {
 public:
  using Tags = std::vector<Tag>;

  SectionSuccession(Interaction& interaction, const SectionPairs& before,
                    const SectionPairs& after);

  // Copies attributes where a face gave one edge before or gives one now, unless it split or
  // merged.
  void TransferSectionEntityAttributes() const;

  // Moves the references that are in the section instance, or in none, and destroys those whose
  // entity has no successor. References that stand on a null source are left where they are.
  void FixUpSectionReferences(Instance* section);

 private:
  using EdgesOfFace = std::map<Tag, Tags>;

  void FixUpSectionVertexReferences(Instance* section);
  std::vector<Reference*> FindReferences(Tag entity, Instance* section) const;
  void MoveReferences(const std::vector<Reference*>& references, Tag successor) const;

  Tag FindNewSectionEntity(Tag source, std::set<Tag>& used, std::set<Tag>* further = nullptr) const;
  Tag FindEdgeOfSuccessorFace(Tag source) const;
  Tag FindVertexOfCounterparts(Tag vertex, const Tags& edges) const;
  Tag FindVertexBetweenSources(const Tags& sources) const;

  Interaction& interaction_;
  SectionPairs before_;
  EdgesOfFace oldEdges_;
  EdgesOfFace newEdges_;
  // Where a face gives as many edges as it did, they correspond in their order.
  std::map<Tag, Tag> counterparts_;
  std::map<Tag, std::vector<TrackingData*>> mergesAndSplits_;  // Under each of their old tags.
};

}  // namespace ZELMOUNIT017
