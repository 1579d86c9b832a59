/*
 * Runs a collector through the life of a main function: start, add times and counts, stop with the
 * total seconds, build the XML and read it back. That order matters, because times added before a
 * start are refused and the XML is built from a stopped collection. The tests look at the figures
 * themselves, at the nesting of the XML elements, and at the file that an export appends to. Each
 * test has a collector of its own, since the fixture is built anew for it.
 */
#include "io/info_collector.h"

#include <gmock/gmock.h>

#include "io/xml_dom.h"
#include "support/scratch.h"

namespace ZELMOUNIT017 {
namespace {

using testing::HasSubstr;
using enum InfocollectorMainFunctions;

class InfoCollectorTest : public testing::Test {
 protected:
  // The function must be the one that was started, or the stop is refused and the expectation here
  // fails.
  std::string FinishAndDescribe(InfocollectorMainFunctions function, double seconds) {
    EXPECT_TRUE(collector.StopInfoCollectionForFunction(function, seconds));
    collector.GenerateZELMODiagnosticsXML(nullptr);
    std::string text;
    collector.GetZELMODiagnosticsXML(text);
    return text;
  }

  InfoCollector collector;
};

// The paths that the nesting of a document's elements spells.
void CollectPaths(const XmlDomNode& node, const std::string& prefix, std::set<std::string>& paths) {
  // The node passed in adds nothing to the paths itself. A child A that holds B gives "A" and
  // "A::B", and the set counts a repeated path once.
  for (int i = 0; i < node.GetChildCount(); ++i) {
    const std::string path = prefix + node.GetChildNode(i).GetAttribute("function");
    paths.insert(path);
    CollectPaths(node.GetChildNode(i), path + "::", paths);
  }
}

TEST_F(InfoCollectorTest, TimesARecursiveScopeOnce) {
  const InfoCollectorType scope = InfoCollectorType::kFaceChange;
  // Both calls are entered before either is timed, as in a recursion. The inner call's 1.0 lies
  // within the outer call's 3.0, so the time is 3.0 and not 4.0, while both calls are counted.
  collector.IncrementNestedCallCount(scope);
  collector.IncrementNestedCallCount(scope);
  collector.AddOrUpdateGenericTimer(scope, 1.0);
  collector.AddOrUpdateGenericTimer(scope, 3.0);
  double seconds = 0.0;
  int count = 0;
  collector.GetGenericTimer(scope, seconds, count);
  EXPECT_EQ(seconds, 3.0);
  EXPECT_EQ(count, 2);
}

TEST_F(InfoCollectorTest, ANestedMainFunctionLeavesTheCollectionAlone) {
  EXPECT_FALSE(collector.IncrementSolveTime(1.0));
  EXPECT_TRUE(collector.StartInfoCollectionForFunction(kOperationUpdate));
  EXPECT_TRUE(collector.IncrementSolveTime(2.0));
  // While one main function is running, starting or stopping another returns false, and the 2.0
  // gathered so far stays.
  EXPECT_FALSE(collector.StartInfoCollectionForFunction(kFindGeometricChamfers));
  EXPECT_FALSE(collector.StopInfoCollectionForFunction(kFindGeometricChamfers, 1.0));
  EXPECT_EQ(collector.GetSolveTime(), 2.0);
  // A total of 0.0 seconds gives an empty text here.
  EXPECT_EQ(FinishAndDescribe(kOperationUpdate, 0.0), "");
}

// The 2.5 for QZH is never set directly but derived, and 2.5 of 10 gives 25 percent. The expand
// time passed with true stays out of ExpandInitialSeeds, which shows 2 and not 3, whereas the
// sheet metal time passed with true appears under both names. A scope without time has percentage
// -1.
TEST_F(InfoCollectorTest, ReportsAConfigureWithItsDerivedTimes) {
  collector.StartInfoCollectionForFunction(kOperationConfigure);
  collector.SetConfigureModelTime(4.0);
  collector.IncrementAddSupportsTime(1.0);
  collector.IncrementBehaviourGraphTime(0.5);
  collector.IncrementExpandDataTime(2.0, false);
  collector.IncrementExpandDataTime(1.0, true);
  collector.IncrementExpandAddSheetMetalTime(0.5, true);
  const std::string text = FinishAndDescribe(kOperationConfigure, 10.0);
  for (const char* part :
       {R"(function="OperationConfigure" totalTime="10" buildType="RELEASE")",
        R"("QZH" time="2.5" percentage="25"/>)", R"("ExpandInitialSeeds" time="2" )",
        R"("AddSupports" time="1" percentage="10" count="1">)", R"("ExpandAddSM" time="0.5")",
        R"("ASExpandAddSM" time="0.5")", R"(SiblingFeatures*" time="0" percentage="-1"/>)"}) {
    EXPECT_THAT(text, HasSubstr(part));
  }
}

TEST_F(InfoCollectorTest, NestsEachFunctionsScopesAsTheirPathsSay) {
  const struct {
    InfocollectorMainFunctions function;
    // The number of different paths, not of elements.
    std::size_t scopes;
    const char* sample;
  } cases[] = {
      {kOperationConfigure, 288, "Configure::MirrorManager::DynamicAnalysis::GetRCData"},
      {kOperationUpdate, 85, "PostUpdateModelRepair::CPFRemoveCallbacks"},
      {kOperationPropagate, 286, "ECBasedGeometricFind::PreFilterCompleteSeed"},
      {kFindGeometricHoleFeatures, 7, "FindGeometricHoleFeatures::PopulateAPIData"},
  };
  for (const auto& c : cases) {
    // One collector serves all the rows, so each start must begin with nothing left from the
    // function before.
    collector.StartInfoCollectionForFunction(c.function);
    XmlParseResult result;
    const std::string text = FinishAndDescribe(c.function, 1.0);
    std::set<std::string> paths;
    CollectPaths(XmlDomNode::ParseString(text.c_str(), "ZELMODiagnostics", result), "", paths);
    EXPECT_EQ(paths.size(), c.scopes);
    EXPECT_TRUE(paths.contains(c.sample)) << c.sample;
  }
}

TEST_F(InfoCollectorTest, AppendsToTheDiagnosticsFileOnlyWhenSwitchedOn) {
  const ScratchFile file("diagnostics.xml");
  // The value "11" does not count as on; "1" does.
  ScratchVariable path("ZELMO_DIAGNOSTICS_FILE", file.Path()), on("ZELMO_DIAGNOSTICS", "11");
  const auto run = [&] {
    collector.StartInfoCollectionForFunction(kFindGeometricFeaturePatterns);
    collector.StopInfoCollectionForFunction(kFindGeometricFeaturePatterns, 1.0);
    collector.ExportZELMODiagnostics();
  };
  run();
  EXPECT_FALSE(file.Exists());
  on.Set("1");
  run();
  // The second export gives the join between two documents that is looked for below.
  run();
  EXPECT_THAT(file.Read(), HasSubstr("</ZELMODiagnostics>\n\n<ZELMODiagnostics function="));
}

}  // namespace
}  // namespace ZELMOUNIT017
