#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "configure/framework/configure_connection_base.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;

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
  // Replaces the list when given; answers the number of additional faces.
  std::uint64_t GetAdditionalReblendFaces(std::vector<Tag>* faces = nullptr) const;
  double GetRadius() const { return radius_; }
  void SetRadius(double radius) { radius_ = radius; }

  void GetConnectionEntities(std::vector<Tag>& entities) const override {
    GetBlendFaces(&entities);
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
// blends that rest on other blends. It owns both; positions never shift until Clear.
class ReblendChainArray {
 public:
  ReblendChainArray() { chains_.reserve(kReserved); }
  ReblendChainArray(const ReblendChainArray& other) : ReblendChainArray() { *this = other; }
  ReblendChainArray& operator=(const ReblendChainArray& other);
  ~ReblendChainArray() { Clear(); }

  void Clear();
  // A chain that shares a face with a known chain adds its new faces to that chain; otherwise a
  // copy is kept and, with the connections, registered. `added` gains the faces newly indexed.
  // Always true.
  bool AddChain(const ReblendChain& chain, std::vector<Tag>& added,
                ConfigureConnectionArray* connections);
  // Keeps a copy as a dependent chain of the under. Always true.
  bool AddDependentChain(Tag under, const ReblendChain& chain);
  // Same faces in the same order, and exactly the same radius.
  bool ContainsChain(ReblendChain& chain);
  // When a chain is given, it is assigned from the chain that holds the face.
  bool ContainsTagAsBlend(Tag face, ReblendChain* chain = nullptr) const;
  bool ContainsTagAsBlendUnder(Tag face) const { return dependentsByUnder_.contains(face); }
  // Appends the dependent chains that rest on the face, in the order they were filed for it.
  bool ContainsTagAsBlendUnder(Tag face, std::vector<ReblendChain*>& chains) const;
  // The unders list is replaced by the unders of every dependent chain that holds the face.
  bool ContainsTagAsDependentBlend(Tag face, std::vector<Tag>& unders,
                                   std::vector<ReblendChain*>* chains = nullptr) const;
  // A single-face chain for each face that is in none yet; returns how many were added.
  int FindAndAddReblendChainData(Version version, const std::vector<Tag>& faces);
  // The faces of all chains, repeats kept; the list, when given, is replaced.
  int GetAllBlendFaces(std::vector<Tag>* faces = nullptr) const;
  int GetAllDependentBlendFaces(std::vector<Tag>* faces = nullptr) const;
  // Left as it is unless the chain is one of the dependent chains.
  void GetDependentChainUnders(const ReblendChain* chain, std::vector<Tag>& unders) const;
  // Blend faces indexed, plus the number of dependent chains.
  int GetTotalFaceCount() const;
  // A dependent chain for each blend of the set on which other blends depend.
  void AddDependentChainsOfBlends(Interaction* interaction, const std::set<Tag>& blends,
                                  bool skipComplex);
  // Makes the dependent blends of unders that change together one group, so that each under
  // drives all of them. False for fewer than two unders or when none has dependent chains.
  bool MergeDependentChains(const std::vector<Tag>& unders, ConfigureConnectionArray* connections);
  // Each chain takes the blend radius of its first face.
  void UpdateBlendRadius(Interaction* interaction);

  const std::vector<ReblendChain*>& GetReblendChainVector() const { return chains_; }
  const std::vector<ReblendChain*>& GetDependentReblendChainVector() const {
    return dependentChains_;
  }
  const std::vector<ReblendChain*>& TestGetDependentChains() const { return dependentChains_; }
  const std::vector<ReblendChain*>& GetChains() const { return chains_; }
  const std::vector<ReblendChain*>& GetDependentChains() const { return dependentChains_; }
  const std::map<Tag, std::vector<int>>& GetDependentChainsByUnder() const {
    return dependentsByUnder_;
  }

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
