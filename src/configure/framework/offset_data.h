#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "configure/framework/configure_connection_base.h"
#include "configure/framework/configure_rule.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "gyx/types.h"

namespace ZELMOUNIT017 {

class ConfigureConnectionArray;
class ConfigureManagerBase;
class ConfigureRule;
class Interaction;
class SnapshotXMLIO;

// Two sides of faces that stay a fixed distance apart, such as those of a wall. A copy starts as
// a new connection: of the base state it keeps only the kind. In a snapshot it is the payload of
// an offset's found data.
class OffsetData : public OldConfigureConnection {
 public:
  OffsetData() : OldConfigureConnection(ConfigureConnectionTypeOffset) {}
  OffsetData(std::vector<Tag> side1, std::vector<Tag> side2, double thickness,
             GYX_offset_type alignment)
      : OldConfigureConnection(ConfigureConnectionTypeOffset),
        side1_(std::move(side1)),
        side2_(std::move(side2)),
        thickness_(thickness),
        alignment_(alignment) {}
  OffsetData(const OffsetData& other);
  explicit OffsetData(const OffsetData* other) : OffsetData(*other) {}
  // Takes the sides, thickness, alignment and fix flag, and the kind and purity.
  OffsetData& operator=(const OffsetData& other);
  ~OffsetData() override;

  const std::vector<Tag>& GetSide1Faces() const { return side1_; }
  const std::vector<Tag>& GetSide2Faces() const { return side2_; }
  void GetAllFaces(std::vector<Tag>& faces) const;  // Appends side 1, then side 2.
  double GetThickness() const { return thickness_; }
  GYX_offset_type GetAlignment() const { return alignment_; }
  // Exchanges the two sides; the alignment stays.
  void SwapSides();
  // Whether the dominant side is held while the other follows; true until cleared.
  bool GetFixDominantSide() const { return fixDominantSide_; }
  void ClearFixDominantSide() const { fixDominantSide_ = false; }

  // The same offset, whichever side is first and in whatever order the faces come.
  static bool IsEquivalent(const OffsetData& a, const OffsetData& b);

  // Reads or writes the element "OffsetData"; reads an older "ShellClusterData" in its place.
  bool DoIO(SnapshotXMLIO& io);

  // Whether the rule, moved onto each face of the offset in turn (side 1 first), is stored in the
  // manager or has a persistent rule; `out` receives that rule. A rule found is cached by type.
  bool FindExistingRule(ConfigureManagerBase* manager, const ConfigureRule& rule,
                        ConfigureRule& out);
  // The first rule cached for the type.
  bool CheckClusterCacheForRuleOfType(RuleType type, ConfigureRule& rule) const;
  // Keeps the first rule stored for a type.
  void AddExistingRuleOfTypeToCache(RuleType type, const ConfigureRule& rule) const;

  // ---- As a connection ----

  void GetConnectionEntities(std::vector<Tag>& entities) const override { GetAllFaces(entities); }
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  bool IsRelaxed(Interaction* interaction) const override;
  bool IsSupportedForPathEvaluation() const override { return true; }
  bool IsFullyDefiningConnection() const override { return true; }
  bool IsOperationConnection(Interaction* interaction) const override;
  bool IsRedundancySearchConnection() const override { return false; }

 private:
  std::vector<Tag> side1_;
  std::vector<Tag> side2_;
  double thickness_ = 0.0;
  GYX_offset_type alignment_ = GYX_offset_opposed_c;
  mutable bool fixDominantSide_ = true;
  mutable std::map<RuleType, ConfigureRule> ruleCache_;  // Not copied.
};

// The offsets along which a change of one face carries over to its partners; it owns them. Each
// face names at most one offset per alignment: the last one added.
class OffsetDataArray {
 public:
  OffsetDataArray() { offsets_.reserve(kReserved); }
  OffsetDataArray(const OffsetDataArray& other) : OffsetDataArray() { *this = other; }
  OffsetDataArray& operator=(const OffsetDataArray& other);
  ~OffsetDataArray() { Clear(); }

  void Clear();
  // Keeps a copy, and registers it with the connections when they are given.
  void AddOffsetData(const OffsetData& data, ConfigureConnectionArray* connections = nullptr);
  std::size_t Size() const { return offsets_.size(); }
  int Count() const { return static_cast<int>(offsets_.size()); }
  OffsetData* operator[](std::size_t index) const { return offsets_[index]; }
  OffsetData* GetAt(int index) const;  // Null outside the range.
  // The number of offsets; the list, when given, is replaced by them.
  std::uint64_t GetOffsetDataArray(std::vector<OffsetData*>* offsets = nullptr) const;
  // Whether the face is in an offset: the opposed one first, then the aligned one. The list, when
  // given, is replaced.
  bool GetOffsetDataConst(Tag face, std::vector<const OffsetData*>* offsets = nullptr) const;
  bool GetOffsetDataPointers(Tag face, std::vector<OffsetData*>* offsets = nullptr) const;
  // The offset of the face under the alignment, or null.
  OffsetData* GetOffsetDataOfType(Tag face, GYX_offset_type alignment) const;
  // Replaces the list by the faces of every offset that holds the face, ascending, once each.
  bool GetOffsetsFaces(Tag face, std::vector<Tag>& faces) const;
  // Replaces the list by the faces of all offsets, ascending, once each.
  void GetAllOffsetFaces(std::vector<Tag>& faces) const;
  // Replaces the set by the faces of the offsets that are not pure.
  void GetFacesOfImpureOffsets(std::set<Tag>& faces) const;
  // The faces indexed under each alignment, summed: a face under both counts twice.
  std::uint64_t GetTotalFaceCount() const;
  // Adds the offsets of the faces that are not known yet, except those between two of the given
  // faces; answers how many.
  int FindAndAddOffsetData(Interaction* interaction, const std::vector<Tag>& faces);

 private:
  static constexpr std::size_t kReserved = 50;

  std::vector<OffsetData*> offsets_;
  std::map<Tag, int> alignedIndex_;  // Offsets of any alignment but opposed.
  std::map<Tag, int> opposedIndex_;
};

}  // namespace ZELMOUNIT017
