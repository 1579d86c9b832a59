#include "configure/framework/reblend_chain.h"

#include <gmock/gmock.h>

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

std::vector<Tag> FacesOf(const ReblendChain* chain) {
  std::vector<Tag> faces;
  chain->GetBlendFaces(&faces);
  return faces;
}

TEST(ReblendChainArrayTest, AnUnderListsTheDependentChainsThatRestOnItInTheOrderTheyWereAdded) {
  ReblendChainArray array;
  array.AddDependentChain(7, ReblendChain({21, 22}, 0.0));
  array.AddDependentChain(8, ReblendChain({30}, 0.0));
  array.AddDependentChain(7, ReblendChain({23}, 0.0));

  EXPECT_TRUE(array.ContainsTagAsBlendUnder(7));
  EXPECT_FALSE(array.ContainsTagAsBlendUnder(21));  // A dependent blend is no under.

  // The given list is appended to, not replaced.
  ReblendChain earlier({99}, 0.0);
  std::vector<ReblendChain*> chains = {&earlier};
  ASSERT_TRUE(array.ContainsTagAsBlendUnder(7, chains));
  ASSERT_EQ(chains.size(), 3u);
  EXPECT_EQ(chains[0], &earlier);
  EXPECT_THAT(FacesOf(chains[1]), ElementsAre(21, 22));
  EXPECT_THAT(FacesOf(chains[2]), ElementsAre(23));
  EXPECT_EQ(chains[1], array.GetDependentChains()[0]);

  std::vector<ReblendChain*> none;
  EXPECT_FALSE(array.ContainsTagAsBlendUnder(30, none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
