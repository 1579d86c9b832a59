#pragma once

namespace ZELMOUNIT017 {

class GeometricFinder;

// Works out which found relationships follow from others.
class RedundantDataManager {
 public:
  void Clear();
  // Works from what this finder finds; `clear` empties the manager first.
  void Initialise(GeometricFinder* finder, bool clear);
};

}  // namespace ZELMOUNIT017
