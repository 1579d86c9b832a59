#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "configure/framework/configure_connection_base.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// What the reblend connections share: whether the unders of a blend lie in one rigid collection.
class ReblendConnection : public OldConfigureConnection {
 public:
  bool HasRigidUnders() const { return rigidUnders_; }
  void SetRigidUnders(bool rigid) const { rigidUnders_ = rigid; }

 protected:
  explicit ReblendConnection(ConfigureConnectionType type) : OldConfigureConnection(type) {}
  ReblendConnection(const ReblendConnection&) = default;

  mutable bool rigidUnders_ = false;
};

// A blend that rests on another blend and is rebuilt when that one changes.
class ReblendFace : public ReblendConnection {
 public:
  explicit ReblendFace(Tag face)
      : ReblendConnection(ConfigureConnectionTypeDependentBlend), face_(face) {}
  ReblendFace(const ReblendFace&) = default;
  ~ReblendFace() override;

  Tag GetFace() const { return face_; }

  void GetConnectionEntities(std::vector<Tag>& entities) const override {
    entities.push_back(face_);
  }
  // It reports no master: the array files it under its under.
  void GetAllMasterFaces(std::vector<Tag>&) const override {}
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
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  bool IsRelaxed(Interaction* interaction) const override;
  bool IsRedundancySearchConnection() const override { return true; }

 private:
  Tag face_ = kNullTag;
};

// Blends of one radius that are remade together; it owns one record per face.
class ReblendChain : public ReblendConnection {
 public:
  ReblendChain() : ReblendConnection(ConfigureConnectionTypeBlendChain) {
    faces_.reserve(kReserved);
  }
  ReblendChain(const std::vector<Tag>& blends, double radius);
  ReblendChain(Tag face, const std::vector<Tag>& additional, double radius);
  ReblendChain(const ReblendChain& other);
  // The face records, radius and additional faces; the chain's own state stays.
  ReblendChain& operator=(const ReblendChain& other);
  ~ReblendChain() override;

  void AddFace(Tag face) { faces_.push_back(new ReblendFace(face)); }
  void SetFaceArray(const std::vector<Tag>& faces);
  void Clear();
  // Appends when given; answers the number of faces.
  std::uint64_t GetBlendFaces(std::vector<Tag>* faces = nullptr) const;
  Tag GetFace(std::size_t index) const;  // 0 past the end.
  const std::vector<ReblendFace*>& GetFaceRecords() const { return faces_; }
  // Replaces the list; answers its length.
  std::uint64_t GetAdditionalReblendFaces(std::vector<Tag>& faces) const;
  double GetRadius() const { return radius_; }
  void SetRadius(double radius) { radius_ = radius; }

  void GetConnectionEntities(std::vector<Tag>& entities) const override { GetBlendFaces(&entities); }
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
  bool ConfigureConnectionGetNextSteps(Tag entity, std::vector<Tag>& nextEntities,
                                       ConfigureManager2* manager) const override;
  bool ConfigureConnectionIsConfigured(Solver* solver) const override;
  bool IsRelaxed(Interaction* interaction) const override;
  bool IsRedundancySearchConnection() const override { return true; }

 private:
  static constexpr std::size_t kReserved = 50;

  std::vector<ReblendFace*> faces_;
  double radius_ = 0.0;
  std::vector<Tag> additional_;
};

// The chains of blends that are remade when their unders change, and the dependent chains of the
// blends that rest on other blends. It owns both.
class ReblendChainArray {
 public:
  ReblendChainArray() { chains_.reserve(kReserved); }
  ReblendChainArray(const ReblendChainArray& other) : ReblendChainArray() { *this = other; }
  ReblendChainArray& operator=(const ReblendChainArray& other);
  ~ReblendChainArray() { Clear(); }

  void Clear();
  bool AddChain(const ReblendChain& chain, std::vector<Tag>& added,
                ConfigureConnectionArray* connections);
  bool AddDependentChain(Tag under, const ReblendChain& chain);
  bool ContainsChain(ReblendChain& chain);
  bool ContainsTagAsBlend(Tag face, ReblendChain* chain = nullptr) const;
  bool ContainsTagAsBlendUnder(Tag face) const { return dependentsByUnder_.contains(face); }
  // Appends the dependent chains that rest on the face, in the order they were filed for it.
  bool ContainsTagAsBlendUnder(Tag face, std::vector<ReblendChain*>& chains) const;
  bool ContainsTagAsDependentBlend(Tag face, std::vector<Tag>* supports = nullptr) const;
  // Makes the dependent chains of the faces one chain.
  void MergeDependentChains(const std::vector<Tag>& faces);
  void UpdateBlendRadius(Tag face, double radius);
  std::uint64_t GetTotalFaceCount() const;
  const std::vector<ReblendChain*>& GetChains() const { return chains_; }
  const std::vector<ReblendChain*>& GetDependentChains() const { return dependentChains_; }
  const std::map<Tag, std::vector<int>>& GetDependentChainsByUnder() const {
    return dependentsByUnder_;
  }
  // Adds a chain of its own for each face that is in none yet; returns how many.
  int FindAndAddReblendChainData(Version version, const std::vector<Tag>& faces);

 private:
  static constexpr std::size_t kReserved = 50;

  std::vector<ReblendChain*> chains_;
  std::vector<ReblendChain*> dependentChains_;
  std::map<Tag, int> blendIndex_;
  std::map<Tag, std::vector<int>> dependentsByUnder_;
  std::map<Tag, std::vector<int>> dependentsByBlend_;
  std::map<int, std::vector<Tag>> undersByDependentChain_;
};

}  // namespace ZELMOUNIT017
