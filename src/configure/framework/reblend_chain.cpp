#include "configure/framework/reblend_chain.h"

#include "foundation/assertion.h"

namespace ZELMOUNIT017 {

// ---- Chains ----

ReblendFace::~ReblendFace() = default;

ReblendChain::~ReblendChain() { Clear(); }

ReblendChain::ReblendChain(const std::vector<Tag>& blends, double radius) : ReblendChain() {
  SetFaceArray(blends);
  radius_ = radius;
}

ReblendChain::ReblendChain(Tag face, const std::vector<Tag>& additional, double radius)
    : ReblendChain() {
  AddFace(face);
  radius_ = radius;
  additional_ = additional;
}

ReblendChain::ReblendChain(const ReblendChain& other) : ReblendConnection(other) {
  *this = other;
}

ReblendChain& ReblendChain::operator=(const ReblendChain& other) {
  if (this == &other) return *this;
  Clear();
  for (const ReblendFace* face : other.faces_) faces_.push_back(new ReblendFace(*face));
  radius_ = other.radius_;
  additional_ = other.additional_;
  return *this;
}

void ReblendChain::SetFaceArray(const std::vector<Tag>& faces) {
  for (const Tag face : faces) AddFace(face);
}

void ReblendChain::Clear() {
  for (ReblendFace* face : faces_) delete face;
  faces_.clear();
  radius_ = 0.0;
  additional_.clear();
}

std::uint64_t ReblendChain::GetBlendFaces(std::vector<Tag>* faces) const {
  if (faces) {
    for (const ReblendFace* face : faces_) faces->push_back(face->GetFace());
  }
  return faces_.size();
}

Tag ReblendChain::GetFace(std::size_t index) const {
  ZELMO_ASSERT(index < faces_.size());
  return index < faces_.size() ? faces_[index]->GetFace() : kNullTag;
}

std::uint64_t ReblendChain::GetAdditionalReblendFaces(std::vector<Tag>& faces) const {
  faces = additional_;
  return additional_.size();
}

// ---- The array ----

ReblendChainArray& ReblendChainArray::operator=(const ReblendChainArray& other) {
  if (this == &other) return *this;
  Clear();
  for (const ReblendChain* chain : other.chains_) chains_.push_back(new ReblendChain(*chain));
  for (const ReblendChain* chain : other.dependentChains_) {
    dependentChains_.push_back(new ReblendChain(*chain));
  }
  blendIndex_ = other.blendIndex_;
  dependentsByUnder_ = other.dependentsByUnder_;
  dependentsByBlend_ = other.dependentsByBlend_;
  undersByDependentChain_ = other.undersByDependentChain_;
  return *this;
}

void ReblendChainArray::Clear() {
  for (ReblendChain* chain : chains_) delete chain;
  for (ReblendChain* chain : dependentChains_) delete chain;
  chains_.clear();
  dependentChains_.clear();
  blendIndex_.clear();
  dependentsByUnder_.clear();
  dependentsByBlend_.clear();
  undersByDependentChain_.clear();
}

bool ReblendChainArray::ContainsTagAsBlend(Tag face, ReblendChain* chain) const {
  const auto found = blendIndex_.find(face);
  if (found == blendIndex_.end()) return false;
  if (chain) *chain = *chains_[found->second];
  return true;
}

bool ReblendChainArray::AddDependentChain(Tag under, const ReblendChain& chain) {
  const int position = static_cast<int>(dependentChains_.size());
  dependentChains_.push_back(new ReblendChain(chain));
  dependentsByUnder_[under].push_back(position);
  undersByDependentChain_[position].push_back(under);
  for (const ReblendFace* record : chain.GetFaceRecords()) {
    dependentsByBlend_[record->GetFace()].push_back(position);
  }
  return true;
}

bool ReblendChainArray::ContainsTagAsBlendUnder(Tag face,
                                                std::vector<ReblendChain*>& chains) const {
  const auto found = dependentsByUnder_.find(face);
  if (found == dependentsByUnder_.end()) return false;
  for (const int position : found->second) chains.push_back(dependentChains_[position]);
  return true;
}

std::uint64_t ReblendChainArray::GetTotalFaceCount() const {
  std::uint64_t count = 0;
  for (const ReblendChain* chain : chains_) count += chain->GetBlendFaces();
  for (const ReblendChain* chain : dependentChains_) count += chain->GetBlendFaces();
  return count;
}

}  // namespace ZELMOUNIT017
