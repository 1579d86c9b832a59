#pragma once

#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;

// Which procedural features stand on which. A feature's parents own its unders, and its children
// have unders among its members; members that remain variational tie nothing together.
//
// Parents and children come from different questions to the toolkit, so a link need not be known
// from both ends. Every feature that a link names is in the graph.
class FeatureGraph {
 public:
  // Adds everything that is connected to the feature too.
  void AddFeature(Interaction* interaction, Tag feature);
  bool IsFeaturePartOfGraph(Tag feature) const { return nodes_.contains(feature); }

  // Replaces the set by the direct children, and returns their number.
  int GetAllChildren(Tag feature, std::set<Tag>& children) const;
  // Replaces the list by the features without parents, in tag order.
  void GetOrphans(std::vector<Tag>& orphans) const;
  // Cuts the links to the feature's children, and appends those that it leaves without parents.
  void RemovePlacedFeature(Tag feature, std::vector<Tag>& orphans);

 private:
  struct Links {
    std::set<Tag> parents;
    std::set<Tag> children;
  };

  std::map<Tag, Links> nodes_;
};

}  // namespace ZELMOUNIT017
