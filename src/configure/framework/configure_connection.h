#pragma once

#include <set>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;
class Relation;

// Ties faces that must move together. A pure one is left to the toolkit rather than the solver.
class ConfigureConnection {
 public:
  bool IsPure() const;
  bool IsConnectedToAConfiguredEntity() const;
};

// The connections of one configure.
class ConfigureConnectionArray {
 public:
  std::set<Tag> GetAllPureEntities() const;  // Those that are in no impure connection.
  // Both answer null when there is none.
  ConfigureConnection* GetConfigureConnectionRepresentingOffsetRelation(Relation* relation) const;
  ConfigureConnection* GetConfigureConnectionRepresentingIdenticalEquivalentClass(
      EquivalenceClass* equivalenceClass) const;
};

}  // namespace ZELMOUNIT017
