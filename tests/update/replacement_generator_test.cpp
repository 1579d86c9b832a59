/*
 * Checks how ReplacementGenerator copies faces to a sheet body on which a taper can be tried, and
 * how it translates the taper's input to that copy. The copy map ties the two together: creating
 * the sheet fills it, and the later steps look up originals in it. When the trial cannot be made,
 * no sheet may stay behind in the session.
 */
#include "update/replacement_generator.h"

#include <numbers>

#include "options/taper_options.h"
#include "update/model_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

class ReplacementGeneratorTest : public ModelTest {
 protected:
  // A sheet left behind would show as one more part in the session.
  int CountParts() const {
    Tags parts;
    return GetSessionParts(session->GetVersion(), parts);
  }

  const ReplacementGenerator generator{session};
  const Tag plate = MakePlateWithHoles(2, 1);
  const Tag face = FaceAt(plate, {1, 1, kPlateThickness});
  const Tag rim = EdgeAt(plate, {5 + kPlateHoleRadius, 5, kPlateThickness});
  ReplacementGenerator::CopyMap copies;
};

TEST_F(ReplacementGeneratorTest, TheSheetKeepsOnlyTheHolesThatTheTaperRefersTo) {
  const ZELMOBody sheet = generator.CreateSheetBodyAndMapping({face}, copies);
  const Tag datum = utils.PlaneCreate({}, Dir(1, 0, 0));
  ASSERT_TRUE(generator.RemoveRelationsFromSheetBody(sheet));
  ASSERT_TRUE(generator.RemoveInnerLoopsFromSheetBodyForTaper(sheet, {{rim, datum}}, copies));
  double area = 0;
  utils.FaceGetArea(copies.at(face), area);
  // The 20 by 10 face has two holes of radius 2. Only the loop of the rim stays, which takes away
  // 4 pi; keeping both would take 8 pi.
  EXPECT_NEAR(area, 200 - 4 * std::numbers::pi, 1e-9);

  Tags faces;
  ReplacementGenerator::TagLists references;
  ASSERT_TRUE(
      generator.MapTaperFaceInputToSheetBody({face}, {{rim, datum}}, copies, faces, references));
  // The rim is replaced by its copy, while the datum plane is no part of the plate and passes
  // through unchanged.
  EXPECT_THAT(references, ElementsAre(Tags{copies.at(rim), datum}));
  EXPECT_FALSE(generator.MapTaperFaceInputToSheetBody({face}, {{top}}, copies, faces, references));
  EXPECT_FALSE(generator.RemoveInnerLoopsFromSheetBody(block, {}));
}

TEST_F(ReplacementGeneratorTest, ATaperThatCannotBeRehearsedLeavesNoSheet) {
  const int before = CountParts();
  auto* options = new TaperOptions(session);
  options->SetNormalEdges({rim});
  // All its references are edges that get step faces; then, its reference is not on the sheet.
  for (const Tag reference : {rim, top}) {
    Tags faces;
    EXPECT_TRUE(
        generator.CreateTaperFacesSheetBody({face}, {{reference}}, {0.1}, {1, 0, 0}, options, faces)
            .IsNull());
    // The result still has one entry for the one input face, and that entry is null.
    EXPECT_THAT(faces, ElementsAre(kNullTag));
    EXPECT_EQ(CountParts(), before);
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
