#pragma once

// Symmetric found relationships that form one chain of symmetries, the distinct planes they are
// about, and the framework objects made for the chain. The geometric finder's cache owns it.

#include <vector>

#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class FoundRelationship;
class Object;

class SymmetryChain {
 public:
  // Records itself in each relationship and gathers their planes, each once.
  explicit SymmetryChain(const std::vector<FoundRelationship*>& symmetries);

  const std::vector<FoundRelationship*>& GetMemberSymmetricRelationships() const {
    return symmetries_;
  }
  // In order of first appearance.
  const std::vector<RefDefPair>& GetSymmetryPlanes() const { return planes_; }
  const std::vector<Object*>& GetFrameworkObjects() const { return objects_; }
  void SetFrameworkObjects(const std::vector<Object*>& objects) { objects_ = objects; }
  // Forgets the objects without touching them; the mark stays.
  void ClearFrameworkObjects() { objects_.clear(); }
  // Set once the mirror finder has made the chain's mirrors.
  bool AreMirrorsMade() const { return mirrorsMade_; }
  void SetMirrorsMade(bool made) { mirrorsMade_ = made; }

 private:
  std::vector<FoundRelationship*> symmetries_;  // Owned by the cache.
  std::vector<RefDefPair> planes_;
  std::vector<Object*> objects_;  // Owned by the interaction.
  bool mirrorsMade_ = false;
};

}  // namespace ZELMOUNIT017
