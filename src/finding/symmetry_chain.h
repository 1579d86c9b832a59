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

  const std::vector<FoundRelationship*>& GetMemberSymmetricRelationships() const;
  // In order of first appearance.
  const std::vector<RefDefPair>& GetSymmetryPlanes() const;
  void SetFrameworkObjects(const std::vector<Object*>& objects);
  // Forgets the objects without touching them; the mark stays.
  void ClearFrameworkObjects();
  // Set once the mirror finder has made the chain's mirrors.
  bool AreMirrorsMade() const;
  void SetMirrorsMade(bool made);
};

}  // namespace ZELMOUNIT017
