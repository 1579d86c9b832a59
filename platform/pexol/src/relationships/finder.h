// Finds geometric relationships between kernel entities.
//
// What it finds holds in the sense of the bond that would be made for it, so that adding the
// bond moves nothing.

#pragma once

#include <bitset>
#include <span>

#include "pexol/frustum.h"
#include "solving/system.h"

namespace PEXOL160000 {

class FindSwitches {
 public:
  using Relation = PEXOL_ZOB_option_relation_type;
  using Type = PEXOL_ZOB_option_geom_type;

  // False for a value out of range.
  bool Set(Relation relation, Type a, Type b, bool on);

  // In either order.
  bool IsOn(Relation relation, Type a, Type b) const;
  bool IsAnyOn(Relation relation) const { return on_[static_cast<int>(relation)].any(); }
  bool IsAnyOn(Type type) const;
  bool IsAnyOn(Relation relation, Type type) const;

 private:
  static constexpr int kRelationCount = static_cast<int>(Relation::kMax);
  static constexpr int kTypeCount = static_cast<int>(Type::kMax);
  static int Bit(Type a, Type b) { return static_cast<int>(a) * kTypeCount + static_cast<int>(b); }

  std::array<std::bitset<kTypeCount * kTypeCount>, kRelationCount> on_;
};

struct FindRequest {
  using List = std::span<const PEXOL_ZOB_pointer_s>;

  Tolerance tolerance;
  PEXOL_ZOB_fr_option_s options;
  List seeds, partners, excluded;
};

struct FindCounts {
  int seeds = 0, partners = 0, found = 0;
};

// Reports to `table.relationship_found`, seed by seed.
FindCounts FindRelationships(const FindRequest& request, const FindSwitches& switches,
                             const PEXOL_ZOB_frustum_functions& table);

}  // namespace PEXOL160000
