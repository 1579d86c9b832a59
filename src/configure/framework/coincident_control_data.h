#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "configure/framework/configure_connection_base.h"
#include "configure/framework/configure_rule.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ConfigureConnectionArray;
class ConfigureManagerBase;
class Interaction;

// The rule that an equivalent rule on any of the faces stands for: one already in the manager's
// rules, or one that has a persistent rule. Rules found are cached by type, the first kept. A rule
// of several references whose first is placed by an instance on a face is never shared.
bool FindExistingRuleOnFaces(ConfigureManagerBase* manager, const ConfigureRule& rule,
                             const std::vector<Tag>& faces,
                             std::map<RuleType, ConfigureRule>& cache, ConfigureRule& found);

// Faces that the toolkit holds on one surface, so that a change of one is a change of all. A copy
// keeps the kind and the faces and starts afresh otherwise.
class CoincidentControlData : public OldConfigureConnection {
 public:
  CoincidentControlData() : OldConfigureConnection(ConfigureConnectionTypeCoincidentControl) {}
  explicit CoincidentControlData(const std::vector<Tag>& faces)
      : OldConfigureConnection(ConfigureConnectionTypeCoincidentControl), faces_(faces) {}
  CoincidentControlData(const CoincidentControlData& other)
      : OldConfigureConnection(other.GetConfigureConnectionType()), faces_(other.faces_) {}
  // The faces only.
  CoincidentControlData& operator=(const CoincidentControlData& other) {
    faces_ = other.faces_;
    return *this;
  }
  ~CoincidentControlData() override;
  bool operator==(const CoincidentControlData& other) const { return faces_ == other.faces_; }

  const std::vector<Tag>& GetCoincidentFaces() const { return faces_; }
  // Blends and chamfers among the faces must be all or none, on two consistent sides. Keeps the
  // interaction for the checks.
  bool AreFacesValidForConfigure(Interaction* interaction);
  // A rule of the same type already made for any face of the set, so that the set shares one rule.
  // A rule found is cached by type.
  bool FindExistingRule(ConfigureManagerBase* manager, const ConfigureRule& rule,
                        ConfigureRule& found);
  // A copy of the operation for every other face of the set that may take one; the set is
  // recorded as one group of equivalent faces.
  void GYXPropagationGeneric(FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
                             std::vector<Tag>& newFaces,
                             std::vector<GYXFaceChangeOperationData*>& newOperations,
                             ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
                             FaceGroups& dependentFaces) const;

  // ---- As a connection ----

  void GetConnectionEntities(std::vector<Tag>& entities) const override {
    entities.insert(entities.end(), faces_.begin(), faces_.end());
  }
  void ConfigureConnectionGYXPropagationWithoutDependentOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  void ConfigureConnectionGYXPropagationWithoutChainOperations(
      FaceChanger& changer, Tag face, GYXFaceChangeOperationData* operation,
      std::vector<Tag>& newFaces, std::vector<GYXFaceChangeOperationData*>& newOperations,
      ConfigureConnectionArray& connections, FaceGroups& equivalentFaces,
      FaceGroups& dependentFaces) const override;
  bool ConfigureConnectionGetNextSteps(Tag, std::vector<Tag>&, ConfigureManager2*) const override {
    return false;
  }
  bool IsSupportedForPathEvaluation() const override { return false; }
  bool ConfigureConnectionIsConfigured(Solver*) const override { return false; }
  bool IsRelaxed(Interaction*) const override { return false; }
  bool IsRedundancySearchConnection() const override { return false; }

 private:
  friend class CoincidentControlDataTester;

  bool AreChamfersValid(std::uint64_t& chamferCount);
  bool AreBlendsValid(std::uint64_t& blendCount);
  bool AreChamferUndersValid(const std::vector<Tag>& chamfers);
  bool AreBlendUndersValid(const std::vector<Tag>& blends);
  void DivideUndersOfChamfersIntoSets(Tag face, std::set<Tag>& side1, std::set<Tag>& side2);
  void DivideUndersOfBlendIntoSets(Tag face, std::set<Tag>& side1, std::set<Tag>& side2);
  // Both lists stay empty unless the unders come back as exactly two groups.
  void GetFacesetsOfChamfer(Tag face, std::vector<Tag>& unders1, std::vector<Tag>& unders2);
  void GetFacesetsOfBlend(Tag face, std::vector<Tag>& unders1, std::vector<Tag>& unders2);
  // Adds the coincident-control faces of the faces.
  void AddCoiFacesToSideSet(const std::vector<Tag>& faces, std::set<Tag>& side);
  // Each side is its group of unders with their coincident-control faces.
  void DivideUndersIntoSets(const std::vector<Tag>& unders1, const std::vector<Tag>& unders2,
                            std::set<Tag>& side1, std::set<Tag>& side2);
  // The list shares a face with the side.
  bool IsFacesetRepresentedBySideSet(const std::vector<Tag>& faces, const std::set<Tag>& side);
  std::uint64_t FindBlendFaces(std::vector<Tag>& blends);
  std::uint64_t FindChamferFaces(std::vector<Tag>& chamfers);
  bool CheckClusterCacheForRuleOfType(RuleType type, ConfigureRule& rule) const;
  // Keeps the first rule stored for a type.
  void AddExistingRuleOfTypeToCache(RuleType type, const ConfigureRule& rule);
  // Checks a further blend or chamfer against the two sides of the first.
  bool AreUndersOnSides(const std::vector<Tag>& unders1, const std::vector<Tag>& unders2,
                        const std::set<Tag>& side1, const std::set<Tag>& side2);

  std::vector<Tag> faces_;
  std::map<RuleType, ConfigureRule> ruleCache_;  // Not copied.
  Interaction* interaction_ = nullptr;
};

// The internal checks of a coincident-control connection, for tests.
class CoincidentControlDataTester {
 public:
  static void SetCoincidentFaces(CoincidentControlData& data, const std::vector<Tag>& faces) {
    data.faces_ = faces;
  }
  // A null interaction raises the assertion and changes nothing.
  static void SetConvenienceMembers(CoincidentControlData& data, Interaction* interaction);
  static bool AreChamfersValid(CoincidentControlData& data, std::uint64_t& count) {
    return data.AreChamfersValid(count);
  }
  static bool AreBlendsValid(CoincidentControlData& data, std::uint64_t& count) {
    return data.AreBlendsValid(count);
  }
  static bool AreChamferUndersValid(CoincidentControlData& data, const std::vector<Tag>& chamfers) {
    return data.AreChamferUndersValid(chamfers);
  }
  static bool AreBlendUndersValid(CoincidentControlData& data, const std::vector<Tag>& blends) {
    return data.AreBlendUndersValid(blends);
  }
  static void DivideUndersOfChamfersIntoSets(CoincidentControlData& data, Tag face,
                                             std::set<Tag>& side1, std::set<Tag>& side2) {
    data.DivideUndersOfChamfersIntoSets(face, side1, side2);
  }
  static void DivideUndersOfBlendIntoSets(CoincidentControlData& data, Tag face,
                                          std::set<Tag>& side1, std::set<Tag>& side2) {
    data.DivideUndersOfBlendIntoSets(face, side1, side2);
  }
  static void GetFacesetsOfChamfer(CoincidentControlData& data, Tag face, std::vector<Tag>& unders1,
                                   std::vector<Tag>& unders2) {
    data.GetFacesetsOfChamfer(face, unders1, unders2);
  }
  static void GetFacesetsOfBlend(CoincidentControlData& data, Tag face, std::vector<Tag>& unders1,
                                 std::vector<Tag>& unders2) {
    data.GetFacesetsOfBlend(face, unders1, unders2);
  }
  static void AddCoiFacesToSideSet(CoincidentControlData& data, const std::vector<Tag>& faces,
                                   std::set<Tag>& side) {
    data.AddCoiFacesToSideSet(faces, side);
  }
  static bool IsFacesetRepresentedBySideSet(CoincidentControlData& data,
                                            const std::vector<Tag>& faces,
                                            const std::set<Tag>& side) {
    return data.IsFacesetRepresentedBySideSet(faces, side);
  }
  static std::uint64_t FindBlendFaces(CoincidentControlData& data, std::vector<Tag>& blends) {
    return data.FindBlendFaces(blends);
  }
  static bool CheckClusterCacheForRuleOfType(CoincidentControlData& data, RuleType type,
                                             ConfigureRule& rule) {
    return data.CheckClusterCacheForRuleOfType(type, rule);
  }
  static void AddExistingRuleOfTypeToCache(CoincidentControlData& data, RuleType type,
                                           const ConfigureRule& rule) {
    data.AddExistingRuleOfTypeToCache(type, rule);
  }
};

// The coincident-control connections of one configure, which it owns, and the entry of each face.
class CoincidentControlDataArray {
 public:
  CoincidentControlDataArray() { entries_.reserve(kReserved); }
  CoincidentControlDataArray(const CoincidentControlDataArray& other)
      : CoincidentControlDataArray() {
    *this = other;
  }
  CoincidentControlDataArray& operator=(const CoincidentControlDataArray& other);
  ~CoincidentControlDataArray() { Clear(); }
  // The same face index and entries with the same faces, in order.
  bool operator==(const CoincidentControlDataArray& other) const;
  bool operator!=(const CoincidentControlDataArray& other) const { return !(*this == other); }

  void Clear();
  // Keeps a copy, registered with the connections when they are given. A face already indexed
  // now names the new entry.
  void AddCoincidentControlData(const CoincidentControlData& data,
                                ConfigureConnectionArray* connections = nullptr);
  // Copies the faces of the face's entry.
  bool ContainsFace(Tag face, CoincidentControlData& data) const;
  CoincidentControlData* GetCoincidentControlDataOfFace(Tag face) const;
  std::size_t Size() const { return entries_.size(); }
  CoincidentControlData* operator[](std::size_t index) const { return entries_[index]; }
  const std::vector<CoincidentControlData*>& GetAllCoincidentControlData() const {
    return entries_;
  }

 private:
  static constexpr std::size_t kReserved = 50;

  std::vector<CoincidentControlData*> entries_;
  std::map<Tag, std::size_t> faceIndex_;
};

}  // namespace ZELMOUNIT017
