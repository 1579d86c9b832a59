// Writes the journal of one manager.

#pragma once

#include <sstream>
#include <type_traits>

#include "model/graph.h"
#include "pexol/journal.h"

namespace PEXOL160000 {

class Journal {
 public:
  // Starts, changes or ends journalling. False for a file that cannot be written to.
  bool Direct(const PEXOL_file* file, int options, int digits, const char* manager);

  bool Wants(PEXOL_journal_option topic) const { return options_ & topic; }

  // One line of the items, with blanks between them. A node shows as its kind and number.
  template <class... Items>
  void Note(PEXOL_journal_option topic, const char* call, const Items&... items) const {
    if (!Wants(topic)) return;
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line.precision(digits_);
    line << call;
    (Append(line, items), ...);
    Write(line.str());
  }

 private:
  template <class Item>
  static void Append(std::ostream& line, const Item& item) {
    if constexpr (std::is_convertible_v<Item, const Node*>) {
      line << ' ' << NameOf(item);
    } else if constexpr (std::is_enum_v<Item>) {
      line << ' ' << static_cast<int>(item);
    } else if constexpr (std::is_same_v<Item, Vec3>) {
      line << " (" << item.x << ' ' << item.y << ' ' << item.z << ')';
    } else if constexpr (std::is_base_of_v<Frame, Item>) {
      for (const Vec3& v : {item.origin, item.x, item.y, item.z}) Append(line, v);
    } else if constexpr (std::is_same_v<Item, std::vector<GNode*>>) {
      for (const GNode* node : item) Append(line, node);
    } else {
      line << ' ' << item;
    }
  }

  static std::string NameOf(const Node* node);
  void Write(std::string line) const;

  PEXOL_file file_;
  int options_ = kJournalOff;
  int digits_ = 0;
};

}  // namespace PEXOL160000
