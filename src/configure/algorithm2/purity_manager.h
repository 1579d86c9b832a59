#pragma once

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ConfigureConnection;
class ConfigureConnectionArray;
class ConfigureManager2;
class Interaction;

// Decides which blends, chamfers and other dependent faces are pure: moved only by what they
// depend on.
class PurityManager {
 public:
  // True when the entity is impure. A failed expansion gives false.
  bool ExpandPureAndGetResult(Tag entity);

  Interaction* GetInteraction() const;
  ConfigureManager2* GetConfigureManager() const;
  // The connections that the expansion walks.
  ConfigureConnectionArray& GetConfigureConnectionArray() const;
  // Marks the connections made redundant by the mirror pair's symmetry.
  void SetMirrorPairRedundancies(const ConfigureConnection* mirrorPair);
};

}  // namespace ZELMOUNIT017
