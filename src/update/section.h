#pragma once

// A section cuts instances with a plane. For each cut instance it keeps a wire body of the cut,
// placed alike by an instance of its own, and knows which face each edge was cut from.
//
// The wire body and its instance last: regenerating joins new edges into the body, moves references
// and attributes over to them, and deletes the old edges.

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/undoable.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"
#include "model/references/instance.h"

namespace ZELMOUNIT017 {

// sections[i] was cut from sources[i]. A face that is cut into several edges stands at several
// positions, and an edge between two faces at two that follow each other.
struct SectionPairs {
  std::size_t size() const { return std::min(sources.size(), sections.size()); }
  // The sources at the run of positions where the entity first stands.
  std::vector<Tag> GetSourcesOf(Tag sectionEntity) const;

  std::vector<Tag> sources;
  std::vector<Tag> sections;
};

struct SectionMapping {
  Instance* sectionInstance = nullptr;
  SectionPairs pairs;
};

struct SectionFields {
  Reference* plane = nullptr;
  TaggedMap<Instance, SectionMapping> mappings;  // By cut instance.
  // An instance has one of these, or neither: then all the bodies of its part are cut.
  TaggedMap<Instance, std::vector<Tag>> facesToCut;
  TaggedMap<Instance, std::vector<ZELMOBody>> bodiesToCut;

  // Of the latest cut. Adding geometry replaces the two maps, but only adds to the two sets.
  std::set<Tag> sourceEntities;
  std::set<Tag> sectionEntities;
  std::map<Tag, std::set<Tag>> sectionsOfSource;
  std::map<Tag, std::set<Tag>> sourcesOfSection;
};

class Section final : public Undoable<Section, SectionFields> {
 public:
  using Tags = std::vector<Tag>;
  using Bodies = std::vector<ZELMOBody>;

  // The plane is not checked.
  static Section* Create(Interaction* interaction, Reference* plane);

  Reference* GetSectionPlane() const { return fields_.plane; }  // Null once it is destroyed.
  bool IsASectionPlane(const RefDefPair& pair) const;           // Whatever the instance.

  // ==== What to cut. False for a null instance; an empty list only removes the entry of its kind.

  bool SetFacesToCutForInstance(Instance* cut, const Tags& faces);
  bool SetBodiesToCutForInstance(Instance* cut, const Bodies& bodies);
  // Returns their number. The list is replaced only when there are some.
  int GetFaceSetFromInstanceToFacesTagMap(Instance* cut, Tags& faces) const;

  // ==== Making the geometry (section_generation.cpp)

  // Safe at any time. It changes nothing without a plane, when what is to be cut does not lie in
  // the instance's part and in one partition, or when the instance is about to be swapped to
  // alternate bodies. A first cut that misses leaves no mapping; a later one, an empty mapping.
  // Always true.
  bool GenerateSectionGeometry(Instance* cut);
  // Records a cut that was made elsewhere. Nothing is checked. Always true.
  bool AddSectionGeometry(Instance* cut, Instance* section, const Tags& sources,
                          const Tags& sections);
  // Moves the cut instances onto their alternate bodies, and cuts those.
  void SwapToAlternate() override;

  // ==== Instances

  bool IsInstanceCut(Instance* instance) const { return fields_.mappings.contains(instance); }
  bool IsASectionInstance(Instance* instance) const;
  // These three answer null when there is none.
  Instance* GetSectionInstance(Instance* cut) const;
  Instance* GetCutInstance(Instance* section) const;
  Instance* GetCutInstance(Tag sectionEntity) const;
  // Both replace their output.
  void GetCutInstances(TaggedSet<Instance>& instances) const;
  void GetSectionInstances(std::vector<Instance*>& instances) const;

  // ==== Entities. A vertex is judged by its edges. Lists of entities are appended to.

  // These two leave their outputs alone for an instance that is not cut.
  bool GetSectionMapping(Instance* cut, Instance*& section, Tags& sources, Tags& sections) const;
  void GetSrcSectionEntityMap(Instance* cut, SectionPairs& pairs) const;

  // Whether the section made the pair's instance or, when it has none, its entity.
  bool DoesReferToSections(const RefDefPair& pair) const;
  void GetSourceEntities(Instance* cut, Tag sectionEntity, Tags& sources) const;

  // These four know ONLY the instance that was cut last, and answer in tag order.
  bool IsASectionEntity(Tag entity) const;
  bool IsASourceEntityForSection(Tag entity) const;
  void GetSectionEntities(Tag source, Tags& entities) const;
  void GetSourceEntities(Tag sectionEntity, Tags& sources) const;

  // In these three each edge is followed by its vertices, and by the points of its virtual ones.
  // The instances are written only when something is found.
  void GetSectionEntitiesIncludingVertices(Tag source, Tags& entities) const;
  void GetSectionEntitiesOfCutInstance(Instance* cut, Instance*& section, Tags& entities) const;
  // From the first cut of the source: in its instance or, when it has none, in any.
  void CollectSectionEntities(const RefDefPair& source, Instance*& cut, Instance*& section,
                              Tags& entities) const;

  // ==== How a placed entity lies against the plane. All are false without one.

  bool IsCentreOnSectionPlane(Tag entity, const Xform& placement) const;
  bool IsTheAxisOnSectionPlane(Tag entity, const Xform& placement) const;
  // Parallel to the plane's NORMAL.
  bool IsTheAxisParallelToSectionPlane(Tag entity, const Xform& placement) const;
  bool IsTorusSpinePlaneCoincidentToSectionPlane(Tag entity, const Xform& placement) const;

  // ==== Life, checks and snapshots (the last two in section_io.cpp)

  // The wire bodies and their instances stay.
  void Destroy() override;
  void RemoveReference(ReferenceBase* reference) override;
  // Forgets the cut of an instance that is being destroyed, or the cut that it places.
  void RemoveInstance(Instance* instance);
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;

  int Compare(TaggedEntity* other, CompareMode mode) override;
  // The plane and the instances must have been read before.
  bool DoIO(SnapshotXMLIO& io) override;
  static Section* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // Stores the list as it is, even beside faces to cut.
  void TestSetBodiesForInstance(Instance* cut, const Bodies& bodies);

 private:
  friend Undoable;

  // Takes the references of the old edges and vertices to the new ones, while both exist.
  using ReferenceMover =
      std::function<void(Instance* section, const SectionPairs& before, const SectionPairs& after)>;

  explicit Section(Interaction* interaction) : Undoable(interaction, ObjectTypeSection) {}

  const SectionMapping* FindMapping(Instance* cut) const;
  void IndexPairs(const SectionPairs& pairs);
  void AddSectionEntityVertices(Tag entity, Tags& entities) const;
  bool AppendEntitiesOfSource(const SectionPairs& pairs, Tag source, Tags& entities) const;

  void Regenerate(Instance* cut, const ReferenceMover& moveReferences);
  bool GetEntitiesToSection(Instance* cut, Tags& faces, Bodies& bodies) const;
  SectionPairs RecordSectionEntities(const SLB_TOPOL_track_r_s& tracking, Tag tool);
  std::map<ZELMOBody, ZELMOBody> FindAlternateBodies(Instance* cut) const;
  void SwapCutToAlternates(Instance* cut, const std::map<ZELMOBody, ZELMOBody>& alternates);

  int CompareCuts(Instance* cut, const Section& other, Instance* otherCut, CompareMode mode) const;
  bool DoIOMapping(SnapshotXMLIO& io, Instance* cut);
};

// The order in which an update regenerates its sections.
struct SectionInstancePairLessThan {
  bool operator()(const std::pair<Section*, Instance*>& a,
                  const std::pair<Section*, Instance*>& b) const;
};

}  // namespace ZELMOUNIT017
