#pragma once

#include "model/structures/structure_analyser.h"

namespace ZELMOUNIT017 {

// Which mirrors an analyser sees.
enum class StructureAnalysisType { kPersistent = 0, kNonPersistent = 1, kAll = 2 };

// The structure that one reference or mirror belongs to: all that is reached from it through the
// sides of stored mirrors. It looks at no geometry.
class StaticStructureAnalyser final : public StructureAnalyser {
 public:
  StaticStructureAnalyser(Object& object, StructureAnalysisType type, Interaction& interaction);
  StaticStructureAnalyser(const StaticStructureAnalyser&) = default;

  // Replaces the list by one analyser for each structure, in order of the objects' ids.
  static void AnalyseAllStructures(Interaction& interaction, const std::vector<Object*>& objects,
                                   std::vector<StaticStructureAnalyser>& analysers);

  void Reset() override;

  // ---- The structure

  // It stands for the structure wherever data is kept for one. Null when there is no mirror.
  StructureObject* GetTopLevelParentOfStructureWithLowestID() const;
  // Both replace the list. In depth order a mirror comes after those that it holds.
  void GetTopLevelParentsOfObject(Object& object, std::vector<StructureObject*>& parents) const;
  void GetStructureObjectsInDepthOrder(std::vector<StructureObject*>& objects) const;

  void GetStructureObjectsUsingReference(const Reference* reference,
                                         std::vector<StructureObject*>& users) const override;
  // The persistent ones, whatever the type of analysis.
  void GetParentMirrors(const Mirror* mirror, std::vector<Mirror*>& parents) const override;

  // ---- Symmetries

  // A seed that is a mirror's plane gets all that mirror's symmetries.
  void FindMirrorSymmetries(const RefDefPair& seed, Symmetries& symmetries) override;
  void GetSymmetryPairsBetweenGroups(const MirrorSymmetry& symmetry, const Groups& groups,
                                     RigidSymmetryPair& pair) const override;

  // ---- Rigid groups

  // A mirror becomes rigid as a whole, plane and all, when the group holds it, its plane or both
  // its sides, or when it is one of several that lead from one member of the group to another.
  void CompleteRigidGroup(Group& group) const override;
  void FindImagesOfGroup(const Group& group, Groups& images) const override;  // Mirror by mirror.

  // Replaces the list by what follows from the groups stored for the structure, from the rigid
  // group of the pending operations, and from the bodies that move with a coordinate system.
  void FindRigidGroups(ReferenceGroups& groups) const;
  // Appends the data of each mirror whose sides hold the seed and that is not yet in `covered`,
  // which gains the mirror and all others for which the data speaks.
  void GetStructureGroupsForSeed(Reference* seed, std::vector<RCDataForStructureObject>& data,
                                 TaggedSet<StructureObject>& covered);
  // Appends the outermost mirrors that the objects cover.
  void GetMirrorsContainingObjects(const Group& objects,
                                   std::vector<StructureObject*>& mirrors) const;

  // ---- Standardisation

  // Nests each mirror into those that list its references flatly. Appends the parents that were
  // changed, perhaps repeatedly, and replaces `created`. On failure the caller must roll back.
  bool StandardiseStructure(std::vector<StructureObject*>& standardised,
                            std::vector<StructureObject*>& created);
  static void SortStructureObjectsByLeafCount(std::vector<StructureObject*>& objects);

 private:
  // A child and a parent to nest it into.
  using Nesting = std::pair<StructureObject*, StructureObject*>;

  std::vector<Nesting> BuildStructureHierarchy() const;
  void AddImpliedStructures(Group& group) const;
  void AddStructureChains(Group& group) const;
  Groups FindCoordinateSystemGroups() const;

  StructureAnalysisType type_;
  bool allCovered_ = false;  // GetStructureGroupsForSeed has nothing more to give.
};

}  // namespace ZELMOUNIT017
