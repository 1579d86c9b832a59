#pragma once

#include <map>
#include <set>
#include <vector>

#include "cache/chamfer_data_unit.h"

namespace ZELMOUNIT017 {

class Interaction;

// The chamfers of one face change or one configure, each once, found by chamfer or by under.
// Whatever chain it came in, each chamfer is held as a chain of its own.
class ChamferChainArray {
 public:
  using Chain = std::vector<ChamferDataUnit>;

  static constexpr int kNoChain = -1;

  ChamferChainArray() = default;
  explicit ChamferChainArray(const std::vector<Chain>& chains) { AddChains(chains); }

  // Passes over the chamfers that it holds already. Returns the index of the chain that holds the
  // last one.
  int AddChain(const Chain& chain);
  void AddChains(const std::vector<Chain>& chains);
  // Adds the chamfers that stand on the faces. Stops at the first failure, and keeps what it has.
  bool FindAndAddChamferChainData(Interaction* interaction, const std::set<Tag>& faces,
                                  ResultType& result);
  void Clear() { *this = {}; }

  int GetSize() const { return static_cast<int>(chains_.size()); }
  const Chain& operator[](int chain) const { return chains_[chain]; }
  const ChamferDataUnit& GetChamferData(int chain, int index) const {
    return chains_[chain][index];
  }
  const std::vector<Chain>& GetAllChamferData() const { return chains_; }

  bool ContainsChamferEntity(Tag entity) const { return chainOfChamfer_.contains(entity); }
  // Replaces the list, and returns its length.
  int GetAllChamferEntities(std::vector<Tag>* entities) const;
  // The indices of the chains that stand on the entity, in the order they were added.
  std::vector<int> GetChainsOfUnder(Tag under) const;

 private:
  int Add(const ChamferDataUnit& chamfer);

  std::vector<Chain> chains_;
  std::map<Tag, int> chainOfChamfer_;
  std::map<Tag, std::vector<int>> chainsOfUnder_;
};

}  // namespace ZELMOUNIT017
