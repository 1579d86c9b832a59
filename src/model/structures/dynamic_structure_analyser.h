#pragma once

#include <memory>

#include "model/structures/structure_analyser.h"

namespace ZELMOUNIT017 {

class MirrorFinder;

// The structure of the mirrors that are found in the geometry while one configure runs. Whatever
// takes a seed first has its mirrors found, unless it is in the structure already, and the
// structure is laid out afresh whenever that brings new ones.
//
// All the found mirrors in one plane count as one: the finder makes a tree for each seed.
class DynamicStructureAnalyser final : public StructureAnalyser {
 public:
  explicit DynamicStructureAnalyser(Interaction& interaction);
  ~DynamicStructureAnalyser() override;

  void Reset() override;

  // ---- Finding

  void FindMirrorsForSeed(const RefDefPair& seed);
  bool FindMirrorsForOperationRigidGroups();  // Whether any were found.
  void RebuildDynamicStructure();
  // Makes GetRCData report the planes of these mirrors again.
  void MarkMirrorPlanesChanged(const std::vector<StructureObject*>& mirrors);

  // ---- The structure

  void GetStructureObjectsUsingReference(const Reference* reference,
                                         std::vector<StructureObject*>& users) const override;
  void GetParentMirrors(const Mirror* mirror, std::vector<Mirror*>& parents) const override;
  void GetStructurePartners(const RefDefPair& seed, References& partners) override;
  void KeepReferencesWithDynamicMirrors(References& references) const;

  // ---- Symmetries

  // A seed that is only a plane has none.
  void FindMirrorSymmetries(const RefDefPair& seed, Symmetries& symmetries) override;
  void GetMirrorSymmetriesFromSeedPair(const RefDefPair& seed, Symmetries& symmetries);
  void GetSymmetryPairsBetweenGroups(const MirrorSymmetry& symmetry, const Groups& groups,
                                     RigidSymmetryPair& pair) const override;

  // ---- Rigid groups

  // A group that has members on both sides of a mirror gains their counterparts, and no more.
  void CompleteRigidGroup(Group& group) const override;
  // One for each symmetry plane of the find options.
  void FindImagesOfGroup(const Group& group, Groups& images) const override;
  // Replaces the list by what follows from the rigid group of the pending operations. A null in a
  // group stands for a mirror.
  void FindImpliedRigidObjectGroups(ReferenceGroups& groups);
  // Adds to each group the planes of the mirrors that it spans, and sorts it.
  void AddSymmetryPlanesToRigidGroups(ReferenceGroups& groups) const;

  // ---- Data for redundant conditions

  // One record for each plane whose mirrors hold the seed: appended to `newData` the first time,
  // and put in `changedData`, which is emptied first, when mirrors have been found on it since.
  void GetRCData(const RefDefPair& seed, std::vector<RCDataForStructureObject>& newData,
                 std::vector<RCDataForStructureObject>& changedData);

 private:
  using Records = std::vector<const StructureRecord*>;

  bool FindMirrors(const std::vector<RefDefPair>& seeds);
  Records RecordsWithPlane(const Reference* plane) const;
  int KeepMasterSide(const RCDataForStructureObject& stored, const Reference* seed,
                     const Records& records, const Groups& sides) const;

  std::unique_ptr<MirrorFinder> finder_;  // Made on first use.
  // The records of each plane, in the order of the mirrors' tags.
  TaggedMap<Reference, Records> recordsByPlane_;
  TaggedSet<Reference> changedPlanes_;
  TaggedMap<Reference, RCDataForStructureObject> rcDataByPlane_;
};

}  // namespace ZELMOUNIT017
