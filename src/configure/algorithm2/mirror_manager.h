#pragma once

// What the mirrors of a model, and the structures around them, imply for one ref-def pair while a
// configure runs: the rigid groups that hold it, its partners, its mirror symmetries, and the data
// that keeps relation finding from reporting what a rigid group already says.
//
// Stored mirrors are analysed one structure at a time, by a static analyser made when a reference
// of the structure first asks and shared by all of them. The mirrors that the configure finds are
// analysed by one dynamic analyser for the whole run. The model does not change while a configure
// runs, so every answer that does not depend on the dynamic finding is cached until destruction;
// the symmetry queries ask the analysers each time.

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "configure/algorithm2/group_symmetry.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "model/structures/dynamic_structure_analyser.h"
#include "model/structures/rc_data_for_structure_object.h"
#include "model/structures/static_structure_analyser.h"

namespace ZELMOUNIT017 {

class Interaction;
class Mirror;
class Reference;
class StructureObject;

class MirrorManager {
 public:
  // References that the structures hold rigid together, sorted by the references' own order so that
  // two groups with the same members compare equal.
  using RigidGroup = std::vector<Reference*>;
  using RigidGroups = std::vector<RigidGroup>;
  using MirrorSymmetries = std::vector<MirrorSymmetry>;
  using GroupSymmetries = std::vector<GroupSymmetry>;

  explicit MirrorManager(Interaction& interaction);
  ~MirrorManager();
  MirrorManager(const MirrorManager&) = delete;
  MirrorManager& operator=(const MirrorManager&) = delete;

  // ---- Rigidity that structures imply

  // Appends the pairs of the other members of every implied group that holds the pair, once per
  // group.
  void AddMirrorRigidity(const RefDefPair& pair, std::vector<RefDefPair>& pairs);
  // Whether an implied rigid group holds the pair. The answer is kept.
  bool RDPIsInRigidGroupImpliedByStructures(const RefDefPair& pair);
  // Replaces the list by the static groups of the pair's structure and then the dynamic groups;
  // they are merged only when both kinds exist.
  void GetImpliedRigidGroups(const RefDefPair& pair, RigidGroups& groups);

  // ---- Relation-finding data

  // Replaces the list by one record for the first implied group that holds the pair, when it has
  // more than one member. A group yields its record once, to whichever member asks first.
  void GetNewRCDataToPreventFindingBetweenImpliedRigidGroups(
      const RefDefPair& pair, std::vector<RCDataForStructureObject>& data);
  // Replaces both lists: what the pair's static structure says for objects not yet in `covered`
  // (which grows), then what the dynamic structure says.
  void GetRCDataForStructures(const RefDefPair& pair,
                              std::vector<RCDataForStructureObject>& structureData,
                              std::vector<RCDataForStructureObject>& dynamicData,
                              TaggedSet<StructureObject>& covered);

  // ---- Partners

  // Appends the entity tags of the partners of (entity, no instance).
  void GetStructurePartnerTags(Tag entity, std::vector<Tag>& partners);
  // Replaces the list by the references that stand where the pair's does in the other places of its
  // structures. Every member of a partner group is answered from the cache afterwards.
  void GetStructurePartnerReferences(const RefDefPair& pair, std::vector<Reference*>& partners);

  // ---- Symmetries. Lists are replaced.

  void FindMirrorSymmetries(const RefDefPair& pair, MirrorSymmetries& symmetries);
  void FindMirrorSymmetriesForBehaviourGraph(const RefDefPair& pair, MirrorSymmetries& symmetries);
  // Whether each member of side A has its partner on side B; one record for each pair is appended.
  bool CheckSymmetrySidesMatch(const GroupSymmetry& symmetry, MirrorSymmetries& matches);
  // Whether the two entities, without instance, lie on one side of the mirrors in the plane. False
  // when either has no reference.
  bool DoReferencesLieOnSameSideOfMirror(Reference* plane, Tag a, Tag b);

  // ---- Symmetries between rigid groups. Every list is replaced.

  // The group symmetries and the groups, not sides of one, that contain the seed.
  void FindRigidGroupsAndSymmetriesForSolver(const RefDefPair& seed, GroupSymmetries& symmetries,
                                             RigidGroups& groups);
  // The same for the behaviour graph, where a static group that is no side stands as the mirrors
  // that it amounts to.
  void FindRigidMirrorsAndRigidGroupSymmetriesForBehaviourGraph(const RefDefPair& seed,
                                                                GroupSymmetries& symmetries,
                                                                std::vector<Mirror*>& mirrors,
                                                                RigidGroups& groups);

  Interaction& TestGetInteraction() const { return *interaction_; }

 private:
  // A solver entry: the group symmetries, and the groups that are sides of none.
  struct SolverResults {
    GroupSymmetries symmetries;
    RigidGroups groups;
  };
  // A behaviour-graph entry. A static analyser's has no groups, the dynamic one's no mirrors.
  struct BehaviourGraphResults {
    GroupSymmetries symmetries;
    std::vector<Mirror*> mirrors;
    RigidGroups groups;
  };
  // Both kinds of analyser are keyed by address; entries are only ever looked up one by one.
  using AnalyserKey = const StructureAnalyser*;

  // ---- Analysers

  // Null when the pair has no reference or the reference is in no stored mirror.
  StaticStructureAnalyser* FindOrCreateStaticAnalyser(const RefDefPair& pair);
  // Both append, and answer whether there is any group.
  bool StaticAnalysis(const RefDefPair& pair, RigidGroups& groups);
  bool DynamicAnalysis(RigidGroups& groups);
  void CacheStructureRigidGroups(AnalyserKey analyser, const RigidGroups& groups);
  void CacheSymmetricStructurePartners(const RefDefPair& pair,
                                       const std::vector<Reference*>& partners);

  // ---- Symmetries between rigid groups

  // Appends each group symmetry not yet known; the groups that are sides of none go to `remaining`.
  void BuildGroupSymmetriesForSolver(StructureAnalyser& analyser, const RigidGroups& groups,
                                     GroupSymmetries& symmetries, RigidGroups& remaining);
  // Replaces the three lists by the group symmetries that the groups' mirror symmetries give and
  // their sides. The mirror list stays empty.
  void FindRigidGroupSymmetries(RigidGroups& sides, GroupSymmetries& symmetries,
                                std::vector<Mirror*>& mirrors, const RigidGroups& groups,
                                StructureAnalyser& analyser);
  // Replaces `remaining` only when some group is a side of none.
  void FindSymmetriesOfDynamicRigidGroups(DynamicStructureAnalyser& analyser,
                                          const RigidGroups& groups, GroupSymmetries& symmetries,
                                          std::vector<Mirror*>& mirrors, RigidGroups& remaining);
  void GetGroupSymmetriesAndRigidMirrors(StaticStructureAnalyser& analyser,
                                         const RigidGroups& groups, GroupSymmetries& symmetries,
                                         std::vector<Mirror*>& mirrors);
  void GetAllRigidSymmetriesAndMirrorsThatContainSeed(
      const Reference* seed, const GroupSymmetries& allSymmetries,
      const std::vector<Mirror*>& allMirrors, const RigidGroups& allGroups,
      GroupSymmetries& symmetries, std::vector<Mirror*>& mirrors, RigidGroups& groups);
  // Turns a symmetry of one reference into one of the groups that hold its ends, once; false when
  // it lies inside a group or the group symmetry is known already.
  bool AddGroupSymmetry(StructureAnalyser& analyser, const MirrorSymmetry& symmetry,
                        const RigidGroups& groups, const StructureAnalyser::Groups& objectGroups,
                        GroupSymmetries& symmetries, RigidGroups& sides);
  void CacheSolverResults(AnalyserKey analyser, const GroupSymmetries& symmetries,
                          const RigidGroups& groups);
  void CacheBehaviourGraphResults(AnalyserKey analyser, const GroupSymmetries& symmetries,
                                  const std::vector<Mirror*>& mirrors, const RigidGroups& groups);

  Reference* FindReference(const RefDefPair& pair) const;  // Never creates one.

  Interaction* interaction_;
  std::map<RefDefPair, std::vector<Reference*>, RefDefPairLessThan> structurePartners_;
  // A null value records that the reference is in no stored mirror.
  std::unordered_map<const Reference*, StaticStructureAnalyser*> analyserIndex_;
  std::vector<std::unique_ptr<StaticStructureAnalyser>> staticAnalysers_;
  DynamicStructureAnalyser dynamicAnalyser_;
  std::unordered_map<AnalyserKey, SolverResults> solverResults_;
  std::unordered_map<AnalyserKey, BehaviourGraphResults> behaviourGraphResults_;
  std::unordered_map<AnalyserKey, RigidGroups> rigidGroups_;
  // False once the pair was analysed and is in no group; true once it is in a cached group.
  std::map<RefDefPair, bool, RefDefPairLessThan> impliedRigid_;
  std::set<RefDefPair, RefDefPairLessThan> rcDataCoveredPairs_;
};

}  // namespace ZELMOUNIT017
