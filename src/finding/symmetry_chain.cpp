/*
 * Hands its own address to each relationship during construction, so a chain must stay where it
 * was built; a linear search keeps the planes distinct.
 */
#include "finding/symmetry_chain.h"

#include <algorithm>

#include "finding/found_relationship.h"

namespace ZELMOUNIT017 {

SymmetryChain::SymmetryChain(const std::vector<FoundRelationship*>& symmetries)
    : symmetries_(symmetries) {
  for (FoundRelationship* symmetry : symmetries_) {
    symmetry->SetSymmetryChain(this);
    const RefDefPair plane = symmetry->GetAuxiliarRefDefPair(0);
    if (std::ranges::find(planes_, plane) == planes_.end()) planes_.push_back(plane);
  }
}

}  // namespace ZELMOUNIT017
