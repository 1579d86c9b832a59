/*
 * Checks containers that share their elements between copies. Random edits run on several copies
 * beside plain maps, the number of elements duplicated by a change is measured, and a list is
 * brought back from a saved copy.
 */
#include "foundation/shared_containers.h"

#include <gmock/gmock.h>

#include <random>

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

TEST(SharedMap, EveryCopyKeepsItsContentsWhileTheOthersChange) {
  // The fixed seed makes a failing sequence repeatable.
  std::mt19937 random(1);
  std::vector<std::pair<SharedMap<int, int>, std::map<int, int>>> versions(1);
  for (int step = 0; step < 5000; ++step) {
    // Twenty copies are taken in all, each from a randomly chosen version. The copy must come
    // before the references below are bound, since growing the vector would invalidate them.
    if (step % 250 == 0) versions.push_back(versions[random() % versions.size()]);
    auto& [shared, plain] = versions[random() % versions.size()];
    const int key = random() % 100;
    switch (random() % 4) {
      case 0:
        ASSERT_EQ(shared.erase(key), plain.erase(key) > 0);
        break;
      case 1:
        shared.insert_or_assign(key, step);
        plain.insert_or_assign(key, step);
        break;
      default:
        ASSERT_EQ(shared.insert(key, step), plain.emplace(key, step).second);
    }
  }
  using Entries = std::vector<std::pair<int, int>>;
  for (const auto& [shared, plain] : versions) {
    EXPECT_EQ(shared.size(), plain.size());
    EXPECT_EQ(Entries(shared.begin(), shared.end()), Entries(plain.begin(), plain.end()));
    EXPECT_EQ(Entries(shared.lower_bound(50), shared.end()),
              Entries(plain.lower_bound(50), plain.end()));
  }
}

TEST(SharedMap, AChangeAfterACopyCopiesOnlyAFewElements) {
  // Every copy of an element holds the token, so its count is the number of elements in memory.
  const auto token = std::make_shared<int>();
  SharedMap<int, std::shared_ptr<int>> map;
  for (int key = 0; key < 10000; ++key) map.insert(key, token);
  const long before = token.use_count();

  const auto copy = map;
  map.erase(5000);
  map.insert(10000, token);
  // Copying the whole map would add about 10000 holders of the token.
  EXPECT_LT(token.use_count() - before, 50);
}

TEST(SharedList, KeepsTheOrderOfArrivalAndComesBackFromACopy) {
  SharedList<int> list;
  // The second 10 is ignored and the first keeps its place, whereas erasing 30 and adding it again
  // moves it to the end.
  for (int value : {30, 10, 20, 10}) list.push_back(value);
  const SharedList<int> saved = list;
  list.erase(30);
  list.push_back(30);
  EXPECT_THAT(list.Items(), ElementsAre(10, 20, 30));
  list = saved;
  EXPECT_THAT(list.Items(), ElementsAre(30, 10, 20));
}

}  // namespace
}  // namespace ZELMOUNIT017
