// Finds the places where two tangent shapes meet at a vertex or along an edge.
//
// "On both shapes" is a double root there: to first order the vertex seems free to slide along
// them, and Newton's method finds it only to half the digits. So each such place gets the
// equation that the three constraints imply together, which is regular: the shapes touch *there*.

#pragma once

#include <map>

#include "numerics/paged_table.h"
#include "solving/system.h"

namespace PEXOL160000 {

class Junctions {
 public:
  explicit Junctions(System& system) : system_(system) {}

  // Takes note of a constraint of the system, and adds an equation for each junction it completes.
  void Notice(int constraint);

 private:
  void Complete(int rider, int a, int b);

  System& system_;

  // Constraints by element, and then by the element at their other end.
  using Links = PagedTable<std::map<int, int>>;
  Links carriers_, riders_, tangents_;
};

}  // namespace PEXOL160000
