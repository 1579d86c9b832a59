#pragma once

// The faces that join edges to displaced copies of themselves, for sweeping and thickening.

#include <map>

#include "corvane/editor.h"

namespace corvane {

class Walls {
 public:
  // `copies` leads from each edge and vertex to its displaced copy, which runs the same way.
  Walls(Editor& editor, const CopyMap& copies) : editor_(editor), copies_(copies) {}

  // The straight edge from a vertex to its copy, made on first need.
  Tag PostAt(Tag vertex);

  // A face on `surface` that has the given use of the edge, and so looks to the right of one who
  // walks along that use with the copy overhead. `up` says where that is, half way along.
  Tag Raise(const EdgeUse& base, const Surface& surface, const Vec3& up);

 private:
  Editor& editor_;
  const CopyMap& copies_;
  std::map<Tag, Tag> posts_;
};

// The uses of a sheet's laminar edges that faces beyond them would have.
std::vector<EdgeUse> OpenUses(SLB_tags edges);

}  // namespace corvane
