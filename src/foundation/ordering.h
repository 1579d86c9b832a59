#pragma once

// Orders for the keys of sets and maps. They compare tags, ids and identifiers, never addresses,
// so that containers iterate alike on every run; a null pointer sorts first. The most common two
// stand beside their keys: TaggedEntityPtrLessThan and RefDefPairLessThan.

#include <array>
#include <utility>

#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "foundation/vec.h"
#include "zelmo/callbacks.h"

namespace ZELMOUNIT017 {

// ---- Objects and pairs ----

// Solver nodes, by creation id.
struct NodePtrLessThan {
  using is_transparent = void;

  template <typename NodeA, typename NodeB>
  bool operator()(const NodeA* a, const NodeB* b) const {
    return b && (!a || a->GetCreationId() < b->GetCreationId());
  }
};

// A ref-def pair and a subtype, in that order.
struct RefDefSubtypePairLessThan {
  template <typename Subtype>
  bool operator()(const std::pair<RefDefPair, Subtype>& a,
                  const std::pair<RefDefPair, Subtype>& b) const {
    return a.first == b.first ? a.second < b.second : a.first < b.first;
  }
};
using RefDefGeomSubtypePairLessThan = RefDefSubtypePairLessThan;
using RefDefRelSubtypePairLessThan = RefDefSubtypePairLessThan;

// A symmetry plane and the instance in which it applies.
struct SymmetryPlaneDefPairLessThan {
  bool operator()(const std::pair<RefDefPair, Instance*>& a,
                  const std::pair<RefDefPair, Instance*>& b) const {
    if (a.first < b.first) return true;
    return !(b.first < a.first) && InstanceSortsBefore(a.second, b.second);
  }
};

// An equivalence class or a loop, and the instance that places it.
struct ECRefDefPairLessThan {
  template <typename T>
  bool operator()(const std::pair<T*, Instance*>& a, const std::pair<T*, Instance*>& b) const {
    const TaggedEntityPtrLessThan less;
    if (less(a.first, b.first)) return true;
    return !less(b.first, a.first) && InstanceSortsBefore(a.second, b.second);
  }
};

// A tuple or an array of three objects, by the first place at which they differ.
struct EntityPtrTripleLessThan {
  template <typename Triple>
  bool operator()(const Triple& a, const Triple& b) const {
    const auto& [a1, a2, a3] = a;
    const auto& [b1, b2, b3] = b;
    const TaggedEntityPtrLessThan less;
    return a1 != b1 ? less(a1, b1) : a2 != b2 ? less(a2, b2) : less(a3, b3);
  }
};

// A pattern and the index of one of its occurrences.
struct PatternOccurrenceLessThan {
  template <typename T>
  bool operator()(const std::pair<T*, int>& a, const std::pair<T*, int>& b) const {
    const TaggedEntityPtrLessThan less;
    if (less(a.first, b.first)) return true;
    return !less(b.first, a.first) && a.second < b.second;
  }
};

// ---- Kernel entities and features ----

// By kernel identifier alone, so entities of different bodies may be equivalent.
struct EntityLessThanById {
  bool operator()(Tag a, Tag b) const;
};

// By the toolkit's feature identifier, then by tag.
struct FeatureLessThanById {
  bool operator()(Tag a, Tag b) const;
};

// The order in which procedural features are recreated: as the application's priority callback
// says, and by feature identifier where it has no preference or there is none.
class RecreateFeaturePriorityLessThan {
 public:
  explicit RecreateFeaturePriorityLessThan(const Interaction* interaction);
  bool operator()(Tag a, Tag b) const;

 private:
  Tag interactionTag_;
  ZELMO::ComplexFeaturePriorityCallback callback_;
};

// ---- Values. Those within the linear tolerance of each other are equivalent. ----

struct DoubleLessThan {
  bool operator()(double a, double b) const { return !IsLinearEqual(a, b) && a < b; }
};

// Of two equal values, the one whose flag is set comes first.
struct DoubleBoolPairLessThan {
  bool operator()(const std::pair<double, bool>& a, const std::pair<double, bool>& b) const {
    return IsLinearEqual(a.first, b.first) ? a.second && !b.second : a.first < b.first;
  }
};

// By x, then y, then z.
struct DirLessThan {
  bool operator()(const Dir& a, const Dir& b) const {
    const int axis = !IsLinearEqual(a.x, b.x) ? 0 : !IsLinearEqual(a.y, b.y) ? 1 : 2;
    return DoubleLessThan()(a[axis], b[axis]);
  }
};

// As EntityTagCompare::ComparePoints.
struct VecLessThan {
  bool operator()(const Vec& a, const Vec& b) const;
};

// Element by element, with no tolerance.
struct TransformMatrixLessThan {
  bool operator()(const std::array<double, 16>& a, const std::array<double, 16>& b) const {
    return a < b;
  }
};

}  // namespace ZELMOUNIT017
