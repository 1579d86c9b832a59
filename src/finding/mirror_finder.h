#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class GeometricFinder;
class GeometricFindOptions;
class Interaction;
class StructureObject;

// Turns the symmetries through a seed into a tree of non-persistent mirrors, a level for each
// plane.
class MirrorFinder {
 public:
  explicit MirrorFinder(Interaction& interaction);

  bool ObjectBasedMirrorFindingIsSupported() const { return supported_; }
  // Appends the mirrors that it extends and those that it makes; it does neither without `find`.
  // True when either list is then not empty.
  bool FindObjectBasedGeometricMirrors(const RefDefPair& seed, bool find, ResultType& result,
                                       std::vector<StructureObject*>& updated,
                                       std::vector<StructureObject*>& created);

 private:
  Interaction* interaction_;
  GeometricFinder* geometricFinder_;
  GeometricFindOptions* options_;
  bool supported_;
};

}  // namespace ZELMOUNIT017
