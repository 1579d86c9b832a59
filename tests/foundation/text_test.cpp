/*
 * Checks the text helpers: comparison, formatting, splitting, and the writing of numbers,
 * positions and directions.
 */
#include "foundation/text.h"

#include <gmock/gmock.h>

#include "foundation/xform.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

TEST(Text, NullEqualsNothingAndCaseCanBeIgnored) {
  EXPECT_FALSE(IsEqual(nullptr, nullptr));
  EXPECT_FALSE(IsEqualNoCase(nullptr, ""));
  EXPECT_FALSE(IsEqual("Abc", "aBC"));
  EXPECT_TRUE(IsEqualNoCase("Abc", "aBC"));
  EXPECT_TRUE(IsEqualNoCaseN("abcX", "ABCy", 3));
}

TEST(Text, FormattingCutsALongResult) {
  std::string out = "old";
  EXPECT_EQ(FormatString(out, "%s", std::string(3000, 'x').c_str()), std::string(2047, 'x'));
  // No character beyond ASCII can be encoded in the C locale, so the formatting fails.
  FormatString(out, "ab%lsc", L"\u00e9");
  // After a failure the exact content is left open; it may hold at most the two characters before
  // the bad one, and no stray terminator.
  EXPECT_EQ(out.find('\0'), std::string::npos);
  EXPECT_LE(out.size(), 2u);
}

TEST(Text, SplitsPaths) {
  const struct {
    const char *path, *folder, *name, *extension;
  } cases[] = {{"C:\\dir\\file.ext", "C:\\dir\\", "file", ".ext"},
               {"C:\\dir.old\\file", "C:\\dir.old\\", "file", ""},
               {"/a/b\\c.d.e", "/a/", "b\\c.d", ".e"},
               {"file.ext", "", "", ""}};
  for (const auto& c : cases) {
    // The placeholders prove that an output is overwritten even when its part is empty.
    std::string folder = "?", name = "?", extension = "?";
    SplitPath(c.path, &folder, &name, &extension);
    EXPECT_THAT((std::array{folder, name, extension}), ElementsAre(c.folder, c.name, c.extension));
  }
}

TEST(Text, SplittingAppendsPieces) {
  std::vector<std::string> pieces;
  EXPECT_EQ(SplitString("a::::b", "::", pieces), 2);
  // The result is the size of the whole vector: empty text adds nothing, so the two earlier pieces
  // are counted again.
  EXPECT_EQ(SplitString("", ",", pieces, true), 2);
  SplitString("c,,d,", ",", pieces, true);
  EXPECT_THAT(pieces, ElementsAre("a", "b", "c", "", "d", ""));
}

TEST(Text, WritesListsAndGeometry) {
  std::string out;
  JoinInts(out, {1, -2, 3}, "<>", ',');
  EXPECT_EQ(out, "<1, -2, 3>");
  JoinInts(out, {}, "<>", ',');
  EXPECT_EQ(out, "<>");

  const Xform quarterTurn(Rot{{0, -1, 0, 1, 0, 0, 0, 0, 1}}, {5, 6, 7});
  XformToString(quarterTurn, out);
  // The matrix is written column by column, with the translation last.
  EXPECT_EQ(out, "0 1 0 0  -1 0 0 0  0 0 1 0  5 6 7 1  ");
  out = "at ";
  // The turn takes (1, 0, 0) to (0, 1, 0), and the shift makes it (5, 7, 7). A direction ignores
  // the shift.
  EXPECT_EQ(FormatPositionText(out, {1, 0, 0}, &quarterTurn), "at 5    7     7");
  out.clear();
  EXPECT_EQ(FormatDirectionText(out, Dir::XAxis(), &quarterTurn), "0    1    0");
}

}  // namespace
}  // namespace ZELMOUNIT017
