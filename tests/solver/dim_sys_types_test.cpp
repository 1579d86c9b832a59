// The vocabulary of the dimension system: how its values cross to the solver library and back,
// their texts, and the plain records that carry them.

#include "foundation/curve_data.h"
#include "solver/graph/dim_sys_3d_utils.h"
#include "solver/graph/dim_sys_utils.h"
#include "solver/graph_test.h"

namespace ZELMOUNIT017 {
namespace {

using namespace DimSys3DUtils;
using Utils = DimSysUtils;

// Both enumerations are erased to int here, so conversions over unrelated types share the one
// signature int(int) and can sit in a single table of function pointers. The template argument
// picks the overload of DimSysTypeFromPEXOLType.
template <typename Library>
int FromLibrary(int number) {
  return static_cast<int>(DimSysTypeFromPEXOLType(static_cast<Library>(number)));
}

// The opposite direction: the argument names the engine's enumeration, and the overload it selects
// decides which library enumeration comes back before that too is reduced to its number.
template <typename System>
int ToLibrary(int number) {
  return static_cast<int>(DimSysTypeToPEXOLType(static_cast<System>(number)));
}

// Each number from 0 to `last` keeps its value on the way; every other one becomes `fallback`.
struct SameNumbers {
  // Printed with the number on a failure, since a bare pair of integers would not tell which
  // conversion went wrong.
  const char* name;
  int (*convert)(int);
  // Inclusive upper end of the range that passes through unchanged.
  int last;
  // May itself lie inside the range. With last 6 and fallback 4, an unknown 7 becomes 4 and cannot
  // be told from a real 4; with last 8 and fallback 9, an unknown number stays recognisable.
  int fallback;
};

// Enumerations whose two sides share their numbering are checked by range alone. A conversion that
// gains a value needs its `last` raised here, otherwise the new number is still expected to fall
// back.
TEST(DimSysTypesTest, EnumerationsKeepTheirNumbersWithinTheirRangesAndFallBackOutside) {
  // The two directions of one enumeration have separate rows because they may fall back
  // differently: an unknown rigidity becomes 2 when read from the library but 0 when sent to it,
  // and an unknown spline status 2 and 0.
  const SameNumbers cases[] = {
      {"relation from", FromLibrary<PEXOL_ZOB_relation_type>, 8, 0},
      {"relation to", ToLibrary<ZOBRelationshipType>, 8, 9},
      {"abort code from", FromLibrary<PEXOL_GLR3_abort_code>, 6, 4},
      {"abort response to", ToLibrary<DimSysAbortResponse>, 1, 1},
      {"autodefine from", FromLibrary<PEXOL_QZH_autodefine_result>, 3, 0},
      {"excitation from", FromLibrary<PEXOL_QZH_freedom_excitation_status>, 3, 0},
      {"rule status from", FromLibrary<PEXOL_QZH_rule_status>, 3, 0},
      {"periodicity from", FromLibrary<PEXOL_GLR3_bs_periodicity>, 1, 0},
      {"rationality from", FromLibrary<PEXOL_GLR3_bs_rationality>, 1, 0},
      {"drag result from", FromLibrary<PEXOL_GLR3_drag_result>, 1, 0},
      {"solve type from", FromLibrary<PEXOL_GLR3_solve_type>, 1, 0},
      {"periodicity to", ToLibrary<DimSysBsPeriodicity>, 1, 0},
      {"rationality to", ToLibrary<DimSysBsRationality>, 1, 0},
      {"drag option to", ToLibrary<DimSysDragOption>, 1, 0},
      {"undo mode to", ToLibrary<DimSysUndoMode>, 1, 0},
      {"rigidity from", FromLibrary<PEXOL_GLR3_bs_rigidity>, 2, 2},
      {"rigidity to", ToLibrary<DimSysBsRigidity>, 2, 0},
      {"half-space to", ToLibrary<DimSysHalfSpace>, 2, 0},
      {"evaluate mode to", ToLibrary<DimSysEvaluateMode>, 2, 0},
      {"half-space from", FromLibrary<PEXOL_GLR3_half_space>, 2, 0},
      {"regions from", FromLibrary<PEXOL_GLR3_overdefined_regions_return>, 2, 0},
      {"spline status from", FromLibrary<PEXOL_GLR3_bs_status>, 4, 2},
      {"spline status to", ToLibrary<DimSysBsStatus>, 4, 0},
      {"configure from", FromLibrary<PEXOL_QZH_configure_result>, 13, 0},
      {"d status from", FromLibrary<PEXOL_GLR3_d_node_status>, 10, 0},
      {"g status from", FromLibrary<PEXOL_GLR3_g_node_status>, 10, 0},
      {"dimension-to from", FromLibrary<PEXOL_GLR3_dimension_to>, 6, 0},
      {"dimension-to to", ToLibrary<DimSysDimensionTo>, 6, 0},
      {"node kind from", FromLibrary<PEXOL_QZH_all_node_types>, 6, 0},
      {"geometry type from", FromLibrary<PEXOL_GLR3_g_type>, 15, 0},
      {"geometry type to", ToLibrary<DimSysGType>, 15, 0},
      {"region type from", FromLibrary<PEXOL_GLR3_overdefined_region_type>, 3, 2},
      {"satisfied from", FromLibrary<PEXOL_GLR3_satisfied_status>, 4, 4},
      {"pattern type to", ToLibrary<DimSysPatternType>, 1, 1},
      {"drag mode to", ToLibrary<DimSysDragMode>, 3, 1},
      {"find relation to", ToLibrary<FindRelationType>, 9, 9},
      {"find geometry to", ToLibrary<FindGeometryType>, 13, 13},
  };
  for (const auto& [name, convert, last, fallback] : cases) {
    // One number below the range and two above it are tried. The second one above matters for
    // "relation to", where last is 8 and the fallback 9: there 9 gives 9 whether it is passed
    // through or replaced, and 10 is what shows the fallback at work.
    for (int number = -1; number <= last + 2; ++number) {
      const int expected = 0 <= number && number <= last ? number : fallback;
      EXPECT_EQ(convert(number), expected) << name << " " << number;
    }
  }
}

// Here the numbers differ between the sides or have gaps, so the pairs are written out. Some
// mappings join several values into one and therefore cannot be undone.
TEST(DimSysTypesTest, EnumerationsThatAreNumberedApartAreMappedByTable) {
  // Library number, the engine's, and how many geometries a reported bond of the type joins.
  const std::tuple<int, DimSysDType, int> dimensions[] = {
      {0, DimSysDTypeDistance, 2},
      {1, DimSysDTypeAngle, 2},
      {2, DimSysDTypeConcentric, 2},
      {3, DimSysDTypeRadius, 1},
      {4, DimSysDTypeParallel, 2},
      {5, DimSysDTypePerpendicular, 2},
      {6, DimSysDTypeCoincident, 2},
      {7, DimSysDTypeTangent, 2},
      {10, DimSysDTypeMajorRadius, 1},
      {11, DimSysDTypeMinorRadius, 1},
      {12, DimSysDTypeEqualRadius, 2},
      {14, DimSysDTypeMidpoint, 3},
      {15, DimSysDTypeDependence, 2},
      {17, DimSysDTypeEqualParameter, 2},
      {19, DimSysDTypeEqualDirection, 2},
      {20, DimSysDTypeEqualCurvature, 2},
      {21, DimSysDTypeEqualFirstDerivative, 2},
      {22, DimSysDTypeEqualSecondDerivative, 2},
      {25, DimSysDTypeCurveLength, 1},
      {50, DimSysDTypeSymmetric, 3},
      {51, DimSysDTypeHalfAngle, 1},
      {52, DimSysDTypeCoincidentAroundSpine, 2},
      {53, DimSysDTypeCoincidentWithSpine, 2},
      {56, DimSysDTypeEqualHalfAngle, 2},
      {59, DimSysDTypeEqualCurvatureVector, 0},
      {60, DimSysDTypeAnglePlanar, 0},
  };
  // A row is checked in both directions, so a type added to one conversion and forgotten in the
  // other fails. The last two rows map both ways and still report 0 geometries, so a count of 0
  // does not by itself mean an unknown type.
  for (const auto& [library, engine, geometries] : dimensions) {
    const auto type = static_cast<PEXOL_GLR3_d_type>(library);
    EXPECT_EQ(DimSysTypeFromPEXOLType(type), engine) << library;
    EXPECT_EQ(DimSysTypeToPEXOLType(engine), type) << library;
    EXPECT_EQ(SolverDTypeGeometryCount(type), geometries) << library;
  }
  // Library numbers without a partner are read as a distance, which is also the proper answer for
  // library number 0. The geometry count separates the two: 0 for these, 2 for a real distance.
  for (int library : {8, 9, 13, 61}) {
    const auto type = static_cast<PEXOL_GLR3_d_type>(library);
    EXPECT_EQ(DimSysTypeFromPEXOLType(type), DimSysDTypeDistance) << library;
    EXPECT_EQ(SolverDTypeGeometryCount(type), 0) << library;
  }
  // These engine types have no library counterpart, and the conversion says so with an answer that
  // tests false instead of choosing a fallback. The loop goes by number and ends one past the last
  // named type, so a type placed in between is covered too.
  for (int engine = DimSysDTypeIdentical; engine <= DimSysDTypeLockDirection + 1; ++engine)
    EXPECT_FALSE(DimSysTypeToPEXOLType(static_cast<DimSysDType>(engine))) << engine;

  // Engine number first, library number second, the reverse of the table above. From 5 to 7 the
  // library's number is one lower, while 4, 8 and 9 share the answer 2 with the engine's own 2.
  const std::pair<int, int> transformations[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 2},
                                                 {5, 4}, {6, 5}, {7, 6}, {8, 2}, {9, 2}};
  for (const auto& [engine, library] : transformations)
    EXPECT_EQ(ToLibrary<DimSysDragTransformation>(engine), library) << engine;
  // Rules up to Composite keep their number. KeepAngle is sent as RelativeAngle, so the library
  // cannot hand it back as a KeepAngle, and the unnamed 15 ends as DoNotMove.
  for (int rule = 0; rule <= DimSysRuleTypeComposite; ++rule)
    EXPECT_EQ(ToLibrary<DimSysRuleType>(rule), rule);
  EXPECT_EQ(ToLibrary<DimSysRuleType>(DimSysRuleTypeKeepAngle), DimSysRuleTypeRelativeAngle);
  EXPECT_EQ(ToLibrary<DimSysRuleType>(15), DimSysRuleTypeDoNotMove);

  // Two library enumerations of abort codes feed the engine's single one. In this one 0 and 1 have
  // engine codes of their own and 2 becomes Other; in the GLR3 one 9 lies past the range kept
  // above and becomes Other as well.
  EXPECT_EQ(FromLibrary<PEXOL_QZH_abort_code>(0), DimSysAbortCodeQZHAutodefineEvalStart);
  EXPECT_EQ(FromLibrary<PEXOL_QZH_abort_code>(1), DimSysAbortCodeQZHConfigure);
  EXPECT_EQ(FromLibrary<PEXOL_QZH_abort_code>(2), DimSysAbortCodeOther);
  EXPECT_EQ(FromLibrary<PEXOL_GLR3_abort_code>(9), DimSysAbortCodeOther);

  // Piece types have gaps, so the naming function serves as the list of valid numbers: one without
  // a name must convert to 0. Number 7, for instance, is named "?" and so has to become 0. A piece
  // type added to the conversion but not to the names, or the other way round, fails here.
  for (int piece = -1; piece <= 84; ++piece) {
    const bool named = Utils::DimSysTypeToString(static_cast<DimSysPieceType>(piece), true) != "?";
    EXPECT_EQ(FromLibrary<PEXOL_GLR3_piece_type>(piece), named ? piece : 0) << piece;
  }
}

// With the flag set the text is the enumerator letter for letter, so renaming an enumerator means
// changing its text as well. Without it the enumeration's prefix is cut off.
TEST(DimSysTypesTest, NamesTheValuesWithAndWithoutTheirPrefix) {
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysDTypeDistance, true), "DimSysDTypeDistance");
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysDTypeDistance, false), "Distance");
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysConfigureResultFailedCoundNotBeExcited, true),
            "DimSysConfigureResultFailedCoundNotBeExcited");
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysAutodefineOutcomeInitialModelFailed, false),
            "InitialModelFailed");
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysOverdefinedRegionOrphaned, false), "Orphaned");
  // Just the enumeration's own prefix goes; the QZH that follows belongs to the value and stays.
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysAbortCodeQZHConfigure, false), "QZHConfigure");
  EXPECT_EQ(Utils::DimSysTypeToString(DimSysPieceTypeClassPlanar, false), "ClassPlanar");
  EXPECT_EQ(Utils::DimSysTypeToString(ZOBRelationshipTypeTangentAtEdge, false), "TangentAtEdge");
  // A value without a text gives "?" whichever way the flag is set. That covers numbers that are
  // merely cast to the type and also DimSysGTypeLoop, a real enumerator that has no name.
  for (const std::string& text :
       {Utils::DimSysTypeToString(static_cast<DimSysDragTransformation>(4), true),
        Utils::DimSysTypeToString(static_cast<DimSysDragTransformation>(4), false),
        Utils::DimSysTypeToString(DimSysGTypeLoop, true),
        Utils::DimSysTypeToString(static_cast<DimSysRuleType>(15), false),
        Utils::DimSysTypeToString(static_cast<DimSysPieceType>(7), true)}) {
    EXPECT_EQ(text, "?");
  }
}

// Carrying a value and the kind of node are independent answers: a coincidence and a tangency are
// both D nodes, but just the tangency has a value. The bare numbers 41 and -1 show the answer for
// something that is no dimension type: no value, and a G node.
TEST(DimSysTypesTest, ClassifiesDimensionAndGeometryTypes) {
  // Type, whether it carries a value, and the kind of node that it is.
  const std::tuple<int, bool, DimSysNodeType> dimensions[] = {
      {DimSysDTypeCurveLength, true, DimSysNodeTypeRNode},
      {DimSysDTypeMajorRadius, true, DimSysNodeTypeRNode},
      {DimSysDTypeCoincident, false, DimSysNodeTypeDNode},
      {DimSysDTypeTangent, true, DimSysNodeTypeDNode},
      {DimSysDTypeHalfAngle, true, DimSysNodeTypeDNode},
      {DimSysDTypeArcLength, true, DimSysNodeTypeDNode},
      {DimSysDTypeLockDirection, false, DimSysNodeTypeDNode},
      {41, false, DimSysNodeTypeGNode},
      {-1, false, DimSysNodeTypeGNode},
  };
  for (const auto& [type, hasValue, kind] : dimensions) {
    // Starts as no valid kind, so a call that forgets to write its answer cannot pass by luck.
    auto answer = static_cast<DimSysNodeType>(-1);
    EXPECT_EQ(Utils::DimSysDTypeIsValueType(static_cast<DimSysDType>(type), &answer), hasValue);
    EXPECT_EQ(answer, kind) << type;
    // The second argument is optional, and leaving it out must not change the returned answer.
    EXPECT_EQ(Utils::DimSysDTypeIsValueType(static_cast<DimSysDType>(type), nullptr), hasValue);
  }

  // The matching numbers are gathered into a text, so one comparison proves both who belongs and
  // who does not, and a failure prints the whole list. In neither list are 0, 10, 17, 18, 21 and
  // 22, so "not a curve" must not be taken to mean "a surface".
  std::string curves, surfaces;
  for (int type = 0; type <= 22; ++type) {
    if (Utils::IsCurveType(static_cast<DimSysGType>(type))) curves += std::to_string(type) + " ";
    if (Utils::IsSurfaceType(static_cast<DimSysGType>(type)))
      surfaces += std::to_string(type) + " ";
  }
  EXPECT_EQ(curves, "1 2 8 9 13 16 19 20 ");
  EXPECT_EQ(surfaces, "3 4 5 6 7 11 12 14 15 ");
}

// One solve status is built up from the statuses of many dimensions, one call for each, with the
// running result passed by reference.
TEST(DimSysTypesTest, FoldsStatusesAndMapsAbortCodes) {
  const auto fold = [](std::initializer_list<DimSysDNodeStatus> statuses) {
    // The fold has to begin at Undecided; from there a first BetweenFixed can lead to
    // RigidOrFixed.
    SolveStatus folded = SolveStatusUndecided;
    for (DimSysDNodeStatus status : statuses) Utils::UpdateSolveStatusFromDStatus(status, folded);
    return folded;
  };
  EXPECT_EQ(fold({DimSysDNodeStatusBetweenFixed, DimSysDNodeStatusBetweenFixed}),
            SolveStatusRigidOrFixed);
  // One dimension that is not between fixed geometries settles the result as Solved, and a later
  // BetweenFixed does not bring RigidOrFixed back.
  EXPECT_EQ(fold({DimSysDNodeStatusBetweenFixed, DimSysDNodeStatusNotConsistent,
                  DimSysDNodeStatusBetweenFixed}),
            SolveStatusSolved);
  EXPECT_EQ(fold({DimSysDNodeStatusUnknown, DimSysDNodeStatusSolved}), SolveStatusUndecided);
  SolveStatus status = SolveStatusRigidOrFixed;
  // The returned flag is not a sign of change. Unknown gives false and Solved gives true, yet the
  // status comes out of both calls as it went in.
  EXPECT_FALSE(Utils::UpdateSolveStatusFromDStatus(DimSysDNodeStatusUnknown, status));
  EXPECT_TRUE(Utils::UpdateSolveStatusFromDStatus(DimSysDNodeStatusSolved, status));
  EXPECT_EQ(status, SolveStatusRigidOrFixed);

  // Codes from the numeric stage and from the managing stage lead to different positions. Numbers
  // on neither list, such as -1 and 9, have no position.
  const std::pair<int, CodePosition> positions[] = {
      {-1, CodePositionNone},
      {DimSysAbortCodeStartingNumericalSolving, CodePositionNumericSolver},
      {DimSysAbortCodeStatusCalcSize, CodePositionNumericSolver},
      {DimSysAbortCodeQZHAutodefineEvalStart, CodePositionSolverManager},
      {DimSysAbortCodeQZHConfigure, CodePositionSolverManager},
      {9, CodePositionNone},
  };
  for (const auto& [code, position] : positions)
    EXPECT_EQ(Utils::DimSysAbortCodeToCodePosition(static_cast<DimSysAbortCode>(code)), position);
}

// Conditions in the solver's copy of a curve are marked as given by the kernel or as added for the
// solver. On the way back that mark, together with what the target already holds, decides which of
// them are written.
TEST(DimSysTypesTest, ACurveKeepsItsOwnConditionsAndThoseAddedForTheSolverOnlyWhenAsked) {
  BcurveData kernel;
  kernel.degree = 1;
  kernel.vertices = {{0, 0, 0}, {1, 0, 0}};
  kernel.knots = {0, 0, 2, 2};
  kernel.rational = true;
  kernel.weights = {1, 1};
  // Three kinds of condition with one entry each, so the checks below can tell which kind was kept
  // or dropped.
  kernel.interpolation.firstDerivativeDirections = {{0, Dir::XAxis()}};
  kernel.interpolation.firstDerivativeMagnitudes = {{1, 3.0}};
  kernel.interpolation.secondDerivatives = {{1, Vec(0, 1, 0)}};

  DimSysBcurveData solver(kernel);
  EXPECT_EQ(solver.rationality, DimSysBsRationalityRational);
  // What comes from the kernel is marked as given; the entries written next carry false instead.
  EXPECT_TRUE(solver.tangentMagnitudes.at(1).given);
  EXPECT_TRUE(solver.controlPointNodes.empty());
  solver.tangentMagnitudes[0] = {5.0, false};
  solver.tangentMagnitudes[1] = {4.0, false};  // Over one that the kernel has.

  // An empty target receives the given direction and second derivative. Both magnitudes are now
  // marked as not given and the target has none at their keys, so its map of magnitudes stays
  // empty.
  BcurveData fresh;
  ASSERT_TRUE(solver.ToSLBBcurveData(fresh));
  EXPECT_TRUE(fresh.rational && !fresh.periodic);
  // No interval was set on the kernel data above; 0 and 2 are the first and last knots.
  EXPECT_EQ(fresh.interval, (std::array<double, 2>{0, 2}));
  EXPECT_EQ(fresh.interpolation.firstDerivativeDirections.size(), 1u);
  EXPECT_EQ(fresh.interpolation.secondDerivatives.size(), 1u);
  EXPECT_TRUE(fresh.interpolation.firstDerivativeMagnitudes.empty());

  // This target already has a magnitude at key 1, so the solver's value replaces it and 3 becomes
  // 4. At key 0 it has none, and the added 5 is left out.
  BcurveData back = kernel;
  ASSERT_TRUE(solver.ToSLBBcurveData(back));
  EXPECT_EQ(back.interpolation.firstDerivativeMagnitudes, (std::map<int, double>{{1, 4.0}}));
  // Asking for all conditions lifts that rule, and the target that was left without magnitudes now
  // gets both.
  ASSERT_TRUE(solver.ToSLBBcurveData(fresh, /*allConditions=*/true));
  EXPECT_EQ(fresh.interpolation.firstDerivativeMagnitudes,
            (std::map<int, double>{{0, 5.0}, {1, 4.0}}));

  // Without knots there is no curve to write. The conversion returns false and must leave the
  // target as it was, which the interval shows, being set to values that the knots could not have
  // produced.
  solver.knots.clear();
  back.interval = {-1, 1};
  EXPECT_FALSE(solver.ToSLBBcurveData(back));
  EXPECT_EQ(back.interval, (std::array<double, 2>{-1, 1}));
}

// Supplies a placed torus to set against other faces. Its members are initialised after the
// GraphTest base is constructed and before SetUp runs, so making the ring relies on the kernel
// being ready by then.
class DimSysRecordsTest : public GraphTest {
 protected:
  // The half-spaces that a tangency along an edge gives its two ends.
  std::pair<DimSysHalfSpace, DimSysHalfSpace> HalfSpacesOf(Tag a, Tag b) {
    // The relationship is converted to the library's record and its two half-spaces are read back
    // as engine values, in the order of the arguments.
    const std::optional<PEXOL_ZOB_dnode_data_s> data = DimSysTypeToPEXOLType(ZOBRelationship{
        ZOBRelationshipTypeTangentAtEdge, {NodeOf(a, &placement), NodeOf(b, &placement)}});
    // A fatal gtest assertion needs a function that returns void, so a failed conversion is
    // thrown; gtest reports that as a failure of the running test.
    if (!data) throw std::runtime_error("A relationship between two added nodes did not convert.");
    return {DimSysTypeFromPEXOLType(data->ends[0].half_space),
            DimSysTypeFromPEXOLType(data->ends[1].half_space)};
  }

  // Enough for the tori and spheres it is used on, which have a single face; other bodies go
  // through FaceAt with a point.
  static Tag Face(Tag body) { return BodyFaces(body).front(); }

  // All alike, so that only a frame mixed up between the two geometries can change an answer.
  const Xform placement = TurnedAndRaised();
  const Tag ring = Face(MakeTorus(5, 2));
};

// The ring has its spine at radius 5 and a tube of radius 2 around z. In these rows its side is
// positive where the other shape sits on its axis or stands in its hole, negative where that shape
// is centred on the spine, and none for a plane or a ball elsewhere.
TEST_F(DimSysRecordsTest, ATangencyAtATorusSaysWhichWayItTouches) {
  const Tag block = MakeBlock(20, 20, 2, {-10, -10, 7});
  // Some contacts by numbers: the block runs from z = 7 to 9, so the plane is its top; the coaxial
  // cylinder of radius 3 meets the ring's inner radius, 5 - 2. The other shape gets a half-space
  // of its own just where it is a torus.
  const std::tuple<const char*, Tag, DimSysHalfSpace, DimSysHalfSpace> cases[] = {
      {"coaxial torus", Face(MakeTorus(8, 1, {0, 0, 3})), DimSysHalfSpacePositive,
       DimSysHalfSpacePositive},
      {"torus across the spine", Face(MakeTorus(1, 0.5, {4, 0, 0}, {0, 1, 0})),
       DimSysHalfSpaceNegative, DimSysHalfSpaceNegative},
      {"plane", FaceAt(block, {0, 0, 9}), DimSysHalfSpaceNone, DimSysHalfSpaceNone},
      {"coaxial cylinder", FaceAt(MakeCylinder(3, 4, {0, 0, -2}), {3, 0, 0}),
       DimSysHalfSpacePositive, DimSysHalfSpaceNone},
      {"cylinder inside", FaceAt(MakeCylinder(1, 4, {1, 0, -2}), {2, 0, 0}),
       DimSysHalfSpacePositive, DimSysHalfSpaceNone},
      {"cylinder through the spine", FaceAt(MakeCylinder(1, 4, {5, 0, -2}), {6, 0, 0}),
       DimSysHalfSpaceNegative, DimSysHalfSpaceNone},
      {"ball on the axis", Face(MakeSphere(1, {0, 0, 4})), DimSysHalfSpacePositive,
       DimSysHalfSpaceNone},
      {"ball on the spine", Face(MakeSphere(2, {5, 0, 0})), DimSysHalfSpaceNegative,
       DimSysHalfSpaceNone},
      {"ball elsewhere", Face(MakeSphere(1, {10, 0, 0})), DimSysHalfSpaceNone, DimSysHalfSpaceNone},
  };
  for (const auto& [name, other, torusSide, otherSide] : cases) {
    // Both orders are tried because a half-space must follow its geometry, not its place in the
    // relationship. The cylinder and ball rows with a signed side would show a swap.
    EXPECT_EQ(HalfSpacesOf(ring, other), std::pair(torusSide, otherSide)) << name;
    EXPECT_EQ(HalfSpacesOf(other, ring), std::pair(otherSide, torusSide)) << name;
  }
}

// A seed that belongs to a set is represented by the set, since its members move together; a loose
// seed stands for itself.
TEST_F(DimSysRecordsTest, AnOperationNamesTheSetOfItsSeedAndTheKindOfItsMotion) {
  GPoint* seed = Added(GPoint::Create(dimSys, {1, 0, 0}));
  GPoint* loose = Added(GPoint::Create(dimSys, {2, 0, 0}));
  Set* set = SetOf({seed});
  EXPECT_EQ(DimSysOp(DimSysOpTypeRotate, seed, {seed}, {}, Dir()).GetSeedGNode(), set);
  EXPECT_EQ(DimSysOp(DimSysOpTypeRotate, loose, {loose}, {}, Dir()).GetSeedGNode(), loose);

  // Four operations share three transformations: moving freely and moving within a plane are both
  // translations, so the operation cannot be recovered from its transformation.
  const std::pair<DimSysOpType, DimSysDragTransformation> kinds[] = {
      {DimSysOpTypeTranslate, DimSysDragTransformationTranslation},
      {DimSysOpTypeRotate, DimSysDragTransformationAxialRotation},
      {DimSysOpTypePlanarTranslate, DimSysDragTransformationTranslation},
      {DimSysOpTypeGeneral, DimSysDragTransformationGeneral},
  };
  for (const auto& [type, kind] : kinds)
    EXPECT_EQ(DimSysOp(type, seed, {}, {}, Dir()).GetTransformationType(), kind) << type;

  // A default record must read as "nothing found", with tag -1 and an empty third pair, before a
  // search fills it in.
  const ZOBFoundRelationship found;
  EXPECT_EQ(found.tag, -1);
  EXPECT_EQ(found.third, DimSysEntityPointerPair{});
}

}  // namespace
}  // namespace ZELMOUNIT017
