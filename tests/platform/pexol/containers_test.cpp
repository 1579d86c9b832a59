/*
 * Checks that list items keep their addresses while the list grows and are released with it, and
 * that a paged table makes pages on first write and keeps them as it grows.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "numerics/chunked_list.h"
#include "numerics/paged_table.h"

namespace PEXOL160000 {
namespace {

TEST(ChunkedList, ItemsStayWhereTheyAreAsItGrowsAndAreFreedWithIt) {
  const auto counted = std::make_shared<int>(0);
  std::vector<const std::shared_ptr<int>*> places;
  {
    ChunkedList<std::shared_ptr<int>, 4> list;
    for (int i = 0; i < 10; ++i) {
      list.push_back(counted);
      places.push_back(&list[i]);
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(&list[i], places[i]);
    int visited = 0;
    for (const std::shared_ptr<int>& item : list) EXPECT_EQ(&item, places[visited++]);
    EXPECT_EQ(visited, 10);
    // Ten copies in the list and the one held here.
    EXPECT_EQ(counted.use_count(), 11);
  }
  EXPECT_EQ(counted.use_count(), 1);
}

TEST(PagedTable, MakesOnlyThePagesInUse) {
  PagedTable<int, 8> table;
  table[1000] = 7;
  EXPECT_EQ(*table.Find(1000), 7);
  // Pages hold 8 entries, so 1000 to 1007 share one, and 1001 reads as zero though it was not
  // written.
  EXPECT_EQ(*table.Find(1001), 0);
  EXPECT_EQ(table.Find(0), nullptr);
  EXPECT_EQ(table.Find(5000), nullptr);
  table[3] = 2;
  EXPECT_EQ(*table.Find(1000), 7);
  EXPECT_EQ(*table.Find(3), 2);
}

}  // namespace
}  // namespace PEXOL160000
