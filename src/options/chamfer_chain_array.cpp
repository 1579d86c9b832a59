/*
 * Collects chamfers without duplicates and indexes them by their own entity and by the faces they
 * stand on. Everything goes in through Add, which keeps the list and both maps in step. Chains are
 * only appended, so an index stays valid until Clear.
 */
#include "options/chamfer_chain_array.h"

#include <ranges>

#include "features/identify_chamfers_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

int ChamferChainArray::AddChain(const Chain& chain) {
  // An empty chain returns kNoChain.
  int index = kNoChain;
  for (const ChamferDataUnit& chamfer : chain) index = Add(chamfer);
  return index;
}

void ChamferChainArray::AddChains(const std::vector<Chain>& chains) {
  for (const Chain& chain : chains) AddChain(chain);
}

int ChamferChainArray::Add(const ChamferDataUnit& chamfer) {
  // GetSize is read before the chain is appended, so it is the new chain's index: with two chains
  // held, a new chamfer gets 2. A known chamfer keeps its old index.
  const auto [entry, isNew] = chainOfChamfer_.try_emplace(chamfer.GetChamferEntity(), GetSize());
  if (isNew) {
    chains_.push_back({chamfer});
    for (const Tag under : chamfer.GetUnders() | std::views::join) {
      chainsOfUnder_[under].push_back(entry->second);
    }
  }
  return entry->second;
}

bool ChamferChainArray::FindAndAddChamferChainData(Interaction* interaction,
                                                   const std::set<Tag>& faces, ResultType& result) {
  result = ResultTypeOk;
  for (const Tag face : faces) {
    std::vector<Chain> found;
    interaction->EntityIdentifyChamfers({face}, ChamferIdentifyTypeDependent,
                                        interaction->GetDefaultEntityIdentifyChamfersOptions(),
                                        nullptr, &found, &result);
    // Added before the result is tested, so whatever a failed call did find is kept.
    AddChains(found);
    if (result) return false;
  }
  return true;
}

int ChamferChainArray::GetAllChamferEntities(std::vector<Tag>* entities) const {
  if (entities) {
    entities->clear();
    ChamferDataUnit::CollectChamferEntities(chains_, *entities);
  }
  return static_cast<int>(chainOfChamfer_.size());
}

std::vector<int> ChamferChainArray::GetChainsOfUnder(Tag under) const {
  const auto found = chainsOfUnder_.find(under);
  return found == chainsOfUnder_.end() ? std::vector<int>() : found->second;
}

}  // namespace ZELMOUNIT017
