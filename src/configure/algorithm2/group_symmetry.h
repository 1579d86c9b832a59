#pragma once

#include <utility>
#include <vector>

namespace ZELMOUNIT017 {

class Mirror;
class Reference;

// A mirror, with a group of references and, element by element, their images in it.
using GroupSymmetry =
    std::pair<Mirror*, std::pair<std::vector<Reference*>, std::vector<Reference*>>>;

// By mirror, then by the group, then by the images. Objects go by their tags, and a list comes
// before any longer one that it begins.
struct ConnectedMirrorDataLessThan {
  bool operator()(const GroupSymmetry& a, const GroupSymmetry& b) const;
};

}  // namespace ZELMOUNIT017
