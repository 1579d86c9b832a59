#pragma once

// The settings of an option class are the members of one struct, which gives their defaults and
// their undo copy. A table with one row for each gives the rest:
//
//   {"offsetMin", &Fields::offsetMin, AsNumber(kUnset), AsLengths},
//    key          member              form in snapshots  comparison
//
// Rows are stored and compared in the order of the table. The usual forms and comparisons are in
// options/setting_forms.h, and any function of the same shape will do:
//
//   bool Form(SnapshotXMLIO& io, const char* key, T& value [, Interaction* interaction]);
//   int Comparison(const T& a, const T& b [, TaggedEntity::CompareMode mode]);

#include <functional>
#include <initializer_list>
#include <vector>

#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

// Stands for the member in a row that needs several at once.
inline constexpr std::identity kAllFields;

template <typename Fields>
class SettingTable {
 public:
  using CompareMode = TaggedEntity::CompareMode;

  struct Row {
    template <typename Member, typename Form, typename Comparison>
    Row(const char* key, Member member, Form form, Comparison comparison)
        : doIO([=](SnapshotXMLIO& io, Fields& fields, Interaction* interaction) {
            return CallWithOptional(interaction, form, io, key, std::invoke(member, fields));
          }),
          compare([=](const Fields& a, const Fields& b, CompareMode mode) {
            return CallWithOptional(mode, comparison, std::invoke(member, a),
                                    std::invoke(member, b));
          }) {}

    std::function<bool(SnapshotXMLIO&, Fields&, Interaction*)> doIO;
    std::function<int(const Fields&, const Fields&, CompareMode)> compare;
  };

  SettingTable(std::initializer_list<Row> rows) : rows_(rows) {}

  // Within the current element. Stops at the first failure.
  bool DoIO(SnapshotXMLIO& io, Fields& fields, Interaction* interaction) const {
    for (const Row& row : rows_) {
      if (!row.doIO(io, fields, interaction)) return false;
    }
    return true;
  }

  // Negative, zero or positive, by the first row that differs.
  int Compare(const Fields& a, const Fields& b, CompareMode mode) const {
    for (const Row& row : rows_) {
      if (const int order = row.compare(a, b, mode)) return order;
    }
    return 0;
  }

 private:
  template <typename Last, typename Function, typename... Arguments>
  static auto CallWithOptional(Last last, const Function& function, Arguments&... arguments) {
    if constexpr (std::is_invocable_v<Function, Arguments&..., Last>) {
      return function(arguments..., last);
    } else {
      return function(arguments...);
    }
  }

  std::vector<Row> rows_;
};

}  // namespace ZELMOUNIT017
