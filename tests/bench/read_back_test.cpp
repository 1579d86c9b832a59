#include <gtest/gtest.h>

#include <string>

#include "corvane/boolean.h"
#include "corvane/model.h"
#include "engine/edit_outcomes.h"
#include "support/changing_solid.h"
#include "support/solids.h"

namespace {

using namespace corvane;

class ReadBackTest : public KernelTest {};

constexpr double kSide = 0.01;

// Two blocks united while apart are one body in two pieces: a sound solid to our check and to Open
// CASCADE's opinion of it in memory, but its file holds two solids where the part had one.
TEST_F(ReadBackTest, TheFileOfABodyInTwoPiecesReadsBackAsTwoSolids) {
  const Tag block = MakeBlock(kSide, kSide, kSide);
  ChangingSolid solid(block);
  ASSERT_EQ(solid.FaultOf(), "");
  EXPECT_EQ(ChangingSolid::FaultOfReading(solid.ReadBack(), solid.Volume()), "");

  const Tag apart = MakeBlock(kSide, kSide, kSide, {3 * kSide, 0, 0});
  MustSucceed(SLB_BODY_unite(block, {&apart, 1}));
  ASSERT_EQ(solid.FaultOf(), "");
  const ChangingSolid::Reading reading = solid.ReadBack();
  EXPECT_EQ(reading.file.solids, 2);
  EXPECT_NEAR(reading.file.volume / (2 * kSide * kSide * kSide), 1, 1e-9);
  const std::string inFile = ChangingSolid::FaultOfReading(reading, solid.Volume());
  EXPECT_EQ(inFile, "file-solids-2");
  EXPECT_EQ(JudgedWithFile("", inFile, "").outcome, Outcome::kInvalidInFile);
}

// One valid solid at our volume, to the second opinion's tolerance, or why not.
TEST(ReadingTest, IsOneValidSolidAtOurVolume) {
  constexpr double kVolume = 2e-6;
  constexpr double kOff = ChangingSolid::kSecondOpinionTolerance;
  const auto read = [](int solids, bool valid, double volume) {
    ChangingSolid::Reading reading{.written = true};
    reading.file.solids = solids;
    reading.file.valid = valid;
    reading.file.volume = volume;
    return reading;
  };
  const struct {
    ChangingSolid::Reading reading;
    const char* fault;
  } cases[] = {
      {read(1, true, kVolume), ""},
      {read(1, true, kVolume * (1 + kOff / 2)), ""},
      {read(1, true, kVolume * (1 - 2 * kOff)), "file-volume"},
      {read(1, false, kVolume), "file-invalid"},
      {read(0, false, 0), "file-solids-0"},
      {read(2, true, kVolume), "file-solids-2"},
      {{.written = false}, "unwritten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(ChangingSolid::FaultOfReading(c.reading, kVolume), c.fault);
  }
}

}  // namespace
