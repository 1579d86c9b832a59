#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

struct GYX_blend_data_s;

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

// One blend face, with the faces that it rolls on. A plain value.
class BlendDataUnit {
 public:
  Tag GetBlendFace() const { return face_; }
  void SetBlendFace(Tag face) { face_ = face; }

  // One list for each side. A notch blend's first side holds its consumed under, or the null tag.
  const std::vector<std::vector<Tag>>& GetBlendUnders() const { return unders_; }
  void SetBlendUnders(const std::vector<std::vector<Tag>>& unders) { unders_ = unders; }

  // The null tag for any other blend.
  Tag GetNotchBlendVirtualUnder() const;

  bool PopulateGYXBlendStruct(GYX_blend_data_s& data) const;
  // Within an element that the caller has entered.
  bool DoIO(SnapshotXMLIO& io);

  bool operator==(const BlendDataUnit&) const = default;

 private:
  Tag face_ = kNullTag;
  std::vector<std::vector<Tag>> unders_;
};

// Chains of blends.
class BlendChainDataUnit {
 public:
  const std::vector<std::vector<BlendDataUnit>>& GetBlendChains() const;
  void SetBlendUnderNull(Tag blend, Tag under);
};

}  // namespace ZELMOUNIT017
