#pragma once

// Lets faces keep their tags, groups and attributes while they are taken out and made anew.
//
// A parked face waits in a body of its own. A stand-in takes its place and can be deleted like any
// face. Once a successor has been made, the parked face comes back in that one's shape.

#include <functional>
#include <map>

#include "stored/items.h"

namespace gyx {

// A value: an attempt that may be undone works on a copy.
class ParkedFaces {
 public:
  explicit ParkedFaces(Tag body) : body_(body) {}

  // Answers the stand-ins, in order.
  Tags Park(Editor& editor, SLB_tags faces);
  bool Holds(Tag face) const { return memberships_.contains(face); }

  // The face takes the surface and the loops of the successor, which is merged into it. The body
  // then needs RebuildShells.
  void Restore(Editor& editor, Tag face, Tag successor);

  // For a face that has no successor of its own but is taken in by a face of the body: the heir
  // takes the face's place in its groups, except in labels, which tell the face's own shape, and
  // the face is merged into it. So whatever followed the face follows the heir.
  void MergeInto(Editor& editor, Tag face, Tag heir);

  // The faces of each chain of blends that are still parked go into the first face of their chain
  // that is not, if it is live: a blend that was not made again only ran on from that one.
  void MergeIntoChains(Editor& editor, const std::vector<Tags>& chains);

  // Deletes the faces that are still parked, and stores again the labels and relations of the
  // others that had lapsed meanwhile.
  void Finish(Editor& editor);

 private:
  struct Membership {
    Tag group = SLB_null_tag;
    int label = 0;
  };

  // Puts the face back into those of its groups that are still live and wanted, and lets it go.
  void Rejoin(Editor& editor, Tag face, const std::function<bool(Tag group)>& wanted);

  Tag body_;
  Tag park_ = SLB_null_tag;
  std::map<Tag, std::vector<Membership>> memberships_;
  std::map<Tag, Item> items_;
};

}  // namespace gyx
