#include "numerics/elimination.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace PEXOL160000 {
namespace {

TEST(Elimination, ALookCloseByNeverContradictsAWalkFromTheDrive) {
  constexpr int kUnknowns = 150;
  std::map<std::optional<bool>, int> answers;
  for (unsigned seed = 0; seed < 6; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    Elimination elimination;
    elimination.AddUnknowns(kUnknowns);
    const int drive = elimination.AddDrive();
    for (int row = 0; row < kUnknowns; ++row) {
      std::vector<Term> terms;
      for (int i = random() % 4; i >= 0; --i) {
        terms.push_back({static_cast<int>(random() % kUnknowns), 1.0 + random() % 3});
      }
      if (row % 40 == 20) terms.push_back({drive, 1});
      elimination.Add(terms);

      std::vector<char> marks(kUnknowns + 1);
      marks[drive] = true;
      elimination.Spread({drive}, marks);
      for (int column = row % 5; column < kUnknowns; column += 5) {
        const std::optional<bool> near = elimination.IsNearDrive(column, 1);
        ASSERT_EQ(near.value_or(marks[column]), static_cast<bool>(marks[column]));
        ++answers[near];
      }
    }
  }
  EXPECT_EQ(answers.size(), 3u) << "yes, no and undecided should all have come up";
}

}  // namespace
}  // namespace PEXOL160000
