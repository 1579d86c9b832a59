#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "configure/framework/configure_connection_base.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ConfigureConnectionArray;
class ConfigureManagerBase;
class ConfigureRule;
class Interaction;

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
  // Blends and chamfers among the faces must be all or none, on two consistent sides.
  bool AreFacesValidForConfigure(Interaction* interaction);
  // A rule of the same type already made for any face of the set.
  bool FindExistingRule(ConfigureManagerBase* manager, const ConfigureRule& rule,
                        ConfigureRule& found);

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
  bool ConfigureConnectionIsConfigured(Solver*) const override { return false; }
  bool IsRelaxed(Interaction*) const override { return false; }
  bool IsRedundancySearchConnection() const override { return false; }

 private:
  std::vector<Tag> faces_;
  Interaction* interaction_ = nullptr;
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
