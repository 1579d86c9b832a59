#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// Blends of one radius that are remade together.
class ReblendChain {
 public:
  ReblendChain();
  ReblendChain(const std::vector<Tag>& blends, double radius);

  double GetRadius() const;
  // Appends the blends beyond the chain that are remade with it.
  void GetAdditionalReblendFaces(std::vector<Tag>& faces) const;
  // Replaces the list when one is given; answers the number of blends.
  int GetBlendFaces(std::vector<Tag>* faces) const;
  Tag GetFace(int index) const;
};

// The chains of blends that are remade when their unders change.
class ReblendChainArray {
 public:
  ReblendChainArray();
  ~ReblendChainArray();

  bool AddDependentChain(Tag under, const ReblendChain& chain);
  // Adds a chain of its own for each face that is in none yet; returns how many.
  int FindAndAddReblendChainData(Version version, const std::vector<Tag>& faces);
};

}  // namespace ZELMOUNIT017
