// A table by index that makes room only for the pages of the indices that are in use.
//
// Items with neighbouring indices lie together. A table for a few nodes of a large model costs
// little, and one for all of them needs few blocks of memory.

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace PEXOL160000 {

template <class T, size_t kPage = 64>
class PagedTable {
 public:
  // Makes the item, with those of its page, if it is not there.
  T& operator[](size_t index) {
    const size_t page = index / kPage;
    if (page >= pages_.size()) pages_.resize(page + 1);
    if (!pages_[page]) pages_[page] = std::make_unique<T[]>(kPage);
    return pages_[page][index % kPage];
  }

  // Null if the item's page has not been made.
  const T* Find(size_t index) const {
    const size_t page = index / kPage;
    return page < pages_.size() && pages_[page] ? &pages_[page][index % kPage] : nullptr;
  }

 private:
  std::vector<std::unique_ptr<T[]>> pages_;
};

}  // namespace PEXOL160000
