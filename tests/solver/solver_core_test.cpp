// The solver object on the real dimension system: its life, its small bond operations and the
// configure emulator's walk.

#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "configure/framework/configure_found_data.h"
#include "foundation/curve_data.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "solver/core/qzh_emulator.h"
#include "solver/core/temporary_solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/typed_bond.h"
#include "support/engine/session_test.h"
#include "support/scratch.h"
#include "support/solids.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Every solver built in this file takes this one number, so the fixtures cannot drift apart over
// it.
constexpr int kSolverVersion = 530002;

class SolverCoreTest : public KernelTest {
 protected:
  // Nothing here is built by constructions, which are what the extension would ask.
  SolverCoreTest() { dimSys->SetUserExtension(nullptr); }

  // The planes are all parallel and differ only in height, so the distance between two is the
  // difference of their z: Plane(5) and Plane(9) lie 4 apart. Each is already added when a test
  // gets it.
  GPlane* Plane(double z) {
    GPlane* plane = GPlane::Create(dimSys, {0, 0, z}, Dir::ZAxis());
    plane->AddToGaltor();
    return plane;
  }

  // The value matters only to kinds that measure something. Tests pass the distance the planes
  // already have, such as 9.0 between z = 0 and z = 9, while symmetric bonds leave it at zero.
  TypedBond* Join(DimSysDType type, const Bond::Geometries& geometries, double value = 0.0) {
    TypedBond* bond = TypedBond::Create(dimSys, type, geometries, value);
    bond->AddToGaltor();
    return bond;
  }

  // Must stay above dimSys: members are initialised in order of declaration, and dimSys is read
  // out of the finished solver. The constructor body, which uses dimSys, runs after both.
  TemporarySolver solver{nullptr, kSolverVersion};
  DimSys* dimSys = solver.GetDimSys();
};

TEST_F(SolverCoreTest, ANewSolverHasNothingRecorded) {
  EXPECT_FALSE(solver.GetInteraction());
  EXPECT_TRUE(solver.IsTemporarySolver());
  EXPECT_EQ(solver.GetSolverResult(), ResultTypeOk);
  EXPECT_EQ(solver.GetSolvedStatus(), SolvedStatusUnknown);
  EXPECT_FALSE(solver.GetQZHEmulator());
  EXPECT_FALSE(solver.GetReplacementLookup());
  EXPECT_FALSE(solver.IsQZHConfigureStatusAvailable());
  // Aborted is also what a solver reports before any configure has run, so the result alone does
  // not tell that a run was aborted.
  EXPECT_EQ(solver.GetQZHConfigureResult(), DimSysConfigureResultAborted);
  EXPECT_TRUE(dimSys->DebugGetSuppressDebugOutput());
}

// Uses no fixture, because the constructor of SolverCoreTest sets the extension to null and would
// hide what the solver installed.
TEST(SolverTest, ASolverHandsItsDimensionSystemAnExtension) {
  TemporarySolver solver(nullptr, kSolverVersion);
  EXPECT_NE(solver.GetDimSys()->GetUserExtension(), nullptr);
}

// Repeats collapse both within one call (7) and across calls (3). The second call adds to the
// first instead of replacing it, and the entities come back in ascending order.
TEST_F(SolverCoreTest, EntitiesToFixAreASet) {
  solver.AddEntitiesToSet({7, 3, 7});
  solver.AddEntitiesToSet({3, 9});
  EXPECT_THAT(solver.TestGetEntitiesToFix(), ElementsAre(3, 7, 9));
}

TEST_F(SolverCoreTest, AlreadyHasBondFindsABondOfTheKindBetweenTheTwo) {
  GPlane* a = Plane(0);
  GPlane* b = Plane(5);
  GPlane* c = Plane(9);
  EXPECT_FALSE(solver.AlreadyHasBond(a, b, DimSysDTypeDistance));
  // This bond has the right kind and touches a, but its other end is c, so it must not count as a
  // match for a and b.
  Join(DimSysDTypeDistance, {a, c}, 9.0);
  Join(DimSysDTypeDistance, {b, a}, 5.0);
  EXPECT_TRUE(solver.AlreadyHasBond(a, b, DimSysDTypeDistance));
  EXPECT_TRUE(solver.AlreadyHasBond(b, a, DimSysDTypeDistance));
  // The planes are parallel in space, yet the answer is false: the question is about recorded
  // bonds of that kind, not about the geometry.
  EXPECT_FALSE(solver.AlreadyHasBond(a, b, DimSysDTypeParallel));
}

// A bond of the kind over three geometries, met first, ends the search.
TEST_F(SolverCoreTest, AlreadyHasBondStopsAtABondOfTheKindOverThreeGeometries) {
  GPlane* a = Plane(-5);
  GPlane* b = Plane(5);
  GPlane* mirror = Plane(0);
  Join(DimSysDTypeSymmetric, {a, b, mirror});
  // This bond alone would be a match for a and b. It has to be joined after the bond with the
  // mirror, since the test depends on the wider one being met first.
  Join(DimSysDTypeSymmetric, {a, b});
  EXPECT_FALSE(solver.AlreadyHasBond(a, b, DimSysDTypeSymmetric));
}

TEST_F(SolverCoreTest, ARelationshipBreaksAddSupportsWhenItTouchesProcessedGeometry) {
  GPlane* plain = Plane(0);
  GPlane* processed = Plane(1);
  GPlane* later = Plane(2);
  processed->SetSupportsProcessed();
  later->SetSupportsProcessed();
  // The first entry touches nothing processed, the second does, and the third would too. Only the
  // geometry of the second is reported, so the search ends at the first relationship that breaks
  // the supports.
  const std::vector<ZOBRelationship> relationships = {
      {ZOBRelationshipTypeCoplanar, {plain}},
      {ZOBRelationshipTypeCoplanar, {plain, processed}},
      {ZOBRelationshipTypeCoplanar, {later}},
  };
  std::vector<GeometryBase*> touched;
  EXPECT_TRUE(solver.AddingRelationshipBreaksAddSupports(relationships, &touched));
  EXPECT_THAT(touched, ElementsAre(processed));
  // The overload for a single relationship is given no list to fill, so null has to be accepted
  // there.
  EXPECT_FALSE(solver.AddingRelationshipBreaksAddSupports(relationships.front(), nullptr));
}

TEST_F(SolverCoreTest, ABondBreaksAddSupportsWhenOneOfItsGeometriesWasProcessed) {
  GPlane* a = Plane(0);
  GPlane* b = Plane(1);
  TypedBond* bond = Join(DimSysDTypeDistance, {a, b}, 1.0);
  std::vector<GeometryBase*> touched;
  EXPECT_FALSE(solver.AddingBondBreaksAddSupports(bond, &touched));
  // The flag on b is the only thing that changes between the two calls, so it alone turns the
  // answer. Afterwards the list holds b and not a, though both belong to the bond.
  b->SetSupportsProcessed();
  EXPECT_TRUE(solver.AddingBondBreaksAddSupports(bond, &touched));
  EXPECT_THAT(touched, ElementsAre(b));
}

TEST_F(SolverCoreTest, TheListsOfTheDimensionSystemAreTyped) {
  GPlane* a = Plane(0);
  GPlane* b = Plane(4);
  TypedBond* bond = Join(DimSysDTypeDistance, {a, b}, 4.0);
  EXPECT_THAT(solver.GetBondsFromGLR(), ElementsAre(bond));
  // The nodes come back in the order in which they were added.
  EXPECT_THAT(solver.GetGNodesFromGLR(), ElementsAre(a, b));
  EXPECT_THAT(solver.GetRulesFromGLR(), IsEmpty());
}

TEST_F(SolverCoreTest, BcurveDataWithoutInterpolationOrConditionsIsNotLookedAt) {
  BcurveData data;
  data.degree = 1;
  data.vertices = {{0, 0, 0}, {1, 0, 0}};
  // Starts as a failure so that the Ok checked below must have been written by the call. The node
  // count is taken beforehand to show that validating leaves no node behind.
  ResultType result = ResultTypeFailure;
  const size_t nodes = solver.GetGNodesFromGLR().size();
  EXPECT_TRUE(solver.ValidateBcurveData(data, result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(solver.GetGNodesFromGLR().size(), nodes);
}

TEST_F(SolverCoreTest, WithoutAnEmulatorNoNodeIsRecorded) {
  // The plane is an ordinary node already in the system, so the refusal comes from the missing
  // emulator and not from the node.
  EXPECT_FALSE(solver.AddToQZHEmulator(Plane(0)));
}

// Null stands for the object that is neither. The result starts as Ok, so the reason for the
// failure has to be written by the call.
TEST_F(SolverCoreTest, CheckingAnObjectThatIsNeitherRelationNorClassFails) {
  bool satisfied = true;
  ResultType result = ResultTypeOk;
  EXPECT_FALSE(solver.CheckSatisfied(nullptr, satisfied, &result));
  EXPECT_EQ(result, ResultTypeNotSupported);
}

// ---- The shared journal

// While solver journalling is on, solvers given no journal of their own write to one shared file.
// It stays open for as long as any of them writes to it, whichever of them opened it; a solver
// with its own file, or with none by choice, leaves it alone.
class SharedJournalTest : public SessionTest {
 protected:
  // The members are ready before this body runs, so the folder's path is known. The folder must
  // exist before a solver opens a file in it, and the index is static state, reset so that the
  // first shared file is number 0000.
  SharedJournalTest() {
    std::filesystem::create_directory(folder.Path());
    ZELMO::StaticData::Settings().galtorJournalling = true;
    ZELMO::StaticData::SetGaltorJournalIndex(0);
    session->CreateUpdateManager();
  }

  // With a null file the solver falls back on the shared journal; with a file it writes there
  // instead.
  std::unique_ptr<Solver> Journalled(FILE* own = nullptr) {
    return std::make_unique<Solver>(session, own, /*noJournal=*/false, kSolverVersion);
  }
  // Leaves a recognisable text in whatever journal the solver writes to. The plane only serves to
  // carry the label.
  void Label(Solver& solver, const char* label) {
    GPlane* plane = GPlane::Create(solver.GetDimSys(), {0, 0, 0}, Dir::ZAxis());
    plane->AddToGaltor();
    solver.GetDimSys()->SetLabel(plane, label);
  }

  // Must be declared before temporary, whose initialiser reads its path.
  const ScratchFile folder{"solver_journals"};
  const ScratchVariable temporary{"ZELMO_TEMP", folder.Path()};
  const ScratchFile shared{"solver_journals/Galtor_0000.jou"};
};

TEST_F(SharedJournalTest, TheSharedJournalOutlivesTheSolverThatOpenedIt) {
  std::unique_ptr<Solver> opener = Journalled();
  ASSERT_TRUE(shared.Exists());
  std::unique_ptr<Solver> sharer = Journalled();
  TemporarySolver quiet(session, kSolverVersion);
  Label(*opener, "from the opener");
  opener.reset();
  Label(*sharer, "after the opener went");
  Label(quiet, "never journalled");
  // Both journalled solvers have to be gone before the file is read, so that it is closed and
  // buffered text has reached it.
  sharer.reset();

  const std::string text = shared.Read();
  EXPECT_THAT(text, testing::HasSubstr("from the opener"));
  EXPECT_THAT(text, testing::HasSubstr("after the opener went"));
  EXPECT_THAT(text, testing::Not(testing::HasSubstr("never journalled")));
  // The index moves when a file is opened, not when a solver is made: two solvers took it from 0
  // to 1.
  EXPECT_EQ(ZELMO::StaticData::GetGaltorJournalIndex(), 1) << "one file for both";

  // Once the last sharer has gone, the next journalled solver opens a file of its own.
  Journalled().reset();
  EXPECT_EQ(ZELMO::StaticData::GetGaltorJournalIndex(), 2);
}

TEST_F(SharedJournalTest, ASolverWithItsOwnJournalLeavesTheSharedOneAlone) {
  // The test owns this file and closes it at the end. The solver must leave it open, because its
  // position is still read after the solver has gone.
  const std::unique_ptr<FILE, int (*)(FILE*)> own(std::tmpfile(), std::fclose);
  std::unique_ptr<Solver> solver = Journalled(own.get());
  Label(*solver, "in its own file");
  solver.reset();
  EXPECT_FALSE(shared.Exists());
  EXPECT_EQ(ZELMO::StaticData::GetGaltorJournalIndex(), 0);
  EXPECT_GT(std::ftell(own.get()), 0);
}

// ---- Found data

TEST_F(SolverCoreTest, FoundDataWithNothingToBuildIsMarkedAdded) {
  // The null tag leaves nothing to build, which counts as success: the record is marked added and
  // the result changes from BadInput to Ok.
  ConfigureFoundData data(ConfigureFoundDataTypeCoplaxisPlane, kNullTag, false, 0);
  ResultType result = ResultTypeBadInput;
  EXPECT_TRUE(solver.AddFoundData(&data, &result));
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_TRUE(data.WasAddedToSolver());
}

// The next test shows that this type is refused when it is looked at, so success here can only
// come from returning early. The untouched BadInput confirms it, and a pure record is passed over
// without being marked added.
TEST_F(SolverCoreTest, FoundDataAlreadyAddedOrPureIsNotLookedAtAgain) {
  ConfigureFoundData added(ConfigureFoundDataTypeChamferChain, kNullTag, true, 0);
  ConfigureFoundData pure(ConfigureFoundDataTypeChamferChain, kNullTag, false, 0);
  pure.SetIsPure(true);
  ResultType result = ResultTypeBadInput;
  EXPECT_TRUE(solver.AddFoundData(&added, &result));
  EXPECT_TRUE(solver.AddFoundData(&pure, &result));
  EXPECT_EQ(result, ResultTypeBadInput);
  EXPECT_FALSE(pure.WasAddedToSolver());
}

TEST_F(SolverCoreTest, FoundDataOfATypeThatNoBuilderTakesIsRefused) {
  ConfigureFoundData chamfers(ConfigureFoundDataTypeChamferChain, kNullTag, false, 0);
  ResultType result = ResultTypeBadInput;
  EXPECT_FALSE(solver.AddFoundData(&chamfers, &result));
  // The code stays Ok although the record is refused, so a caller has to go by the returned value.
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_FALSE(chamfers.WasAddedToSolver());
}

// A record of a reference, or of an entity, asks only that its geometry be in the solver.
class FoundDataOnABlockTest : public SessionTest {
 protected:
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
};

TEST_F(FoundDataOnABlockTest, AReferenceOrAnEntityRecordPutsItsGeometryInTheSolver) {
  Instance* placed = Instance::Create(session, block);
  ConfigureFoundData ofReference(ConfigureFoundDataTypeReferenceGeometry, Ref(top, placed), false,
                                 0);
  ConfigureFoundData ofEntity(ConfigureFoundDataTypeEntityGeometry, side, false, 0);
  ResultType code = ResultTypeFailure;
  EXPECT_TRUE(solver.AddFoundData(&ofReference, &code));
  EXPECT_EQ(code, ResultTypeOk);
  EXPECT_TRUE(solver.AddFoundData(&ofEntity, &code));
  for (const RefDefPair& pair : {RefDefPair{top, placed}, RefDefPair{side}}) {
    // The test never makes these geometries itself, so finding them shows that adding the records
    // did.
    const Geometry* geometry = solver.FindGeometry(pair);
    ASSERT_NE(geometry, nullptr);
    EXPECT_TRUE(geometry->DoesGaltorNodeExist());
  }
  EXPECT_TRUE(ofReference.WasAddedToSolver() && ofEntity.WasAddedToSolver());

  // Unlike the coplaxis plane record above, a reference record with a null tag is refused, since
  // it has no geometry to bring in.
  ConfigureFoundData ofNothing(ConfigureFoundDataTypeReferenceGeometry, kNullTag, false, 0);
  EXPECT_FALSE(solver.AddFoundData(&ofNothing, &code));
  EXPECT_FALSE(ofNothing.WasAddedToSolver());
}

// ---- The configure emulator

// A node whose supports are whatever the test says.
class ProbeNode final : public GNode {
 public:
  ProbeNode(DimSys* dimSys, std::function<bool()> supports)
      : GNode(dimSys), supports_(std::move(supports)) {}

  bool AddToGaltor() override { return true; }
  bool GetGType(DimSysGType&) const override { return false; }
  // Counts before answering, so a refusal is counted as well.
  bool AddSupports() override {
    ++asked;
    return supports_();
  }

  int asked = 0;

 private:
  std::function<bool()> supports_;
};

class QZHEmulatorTest : public SolverCoreTest {
 protected:
  ProbeNode* Probe(std::function<bool()> supports = [] { return true; }) {
    return new ProbeNode(dimSys, std::move(supports));  // The dimension system owns it.
  }

  // Stands apart from the solver, which is not told of it. As a member of the derived class it is
  // destroyed before the solver and the nodes it lists.
  QZHEmulator emulator;
};

TEST_F(QZHEmulatorTest, AnEmptyListSucceedsAtOnce) {
  EXPECT_EQ(emulator.Configure(1), DimSysConfigureResultSucceeded);
}

TEST_F(QZHEmulatorTest, NodesAddedDuringAPassAreAskedInTheNext) {
  // Made first because the callback of the next probe captures it. That callback adds to the list
  // while the list is being walked. The first pass asks first once and twice two times, as repeats
  // are kept; the next asks only late. Nodes already asked stay in the list.
  ProbeNode* late = Probe();
  ProbeNode* first = Probe([&] {
    emulator.AddGNode(late);
    return true;
  });
  ProbeNode* twice = Probe();
  emulator.AddGNode(first);
  emulator.AddGNode(twice);
  emulator.AddGNode(twice);
  EXPECT_EQ(emulator.Configure(1), DimSysConfigureResultSucceeded);
  EXPECT_EQ(first->asked, 1);
  EXPECT_EQ(twice->asked, 2);
  EXPECT_EQ(late->asked, 1);
  EXPECT_THAT(emulator.GetGNodes(), ElementsAre(first, twice, twice, late));
}

TEST_F(QZHEmulatorTest, AFixedNodeIsNotAskedForItsSupports) {
  // A plane keeps no count as the probes do, so only the overall result is checked.
  GPlane* fixed = Plane(0);
  fixed->Fix(true);
  emulator.AddGNode(fixed);
  EXPECT_EQ(emulator.Configure(1), DimSysConfigureResultSucceeded);
}

// Nodes are asked in list order, so the one behind the refusal is never reached.
TEST_F(QZHEmulatorTest, ARefusalEndsTheWalk) {
  ProbeNode* refuses = Probe([] { return false; });
  ProbeNode* after = Probe();
  emulator.AddGNode(refuses);
  emulator.AddGNode(after);
  EXPECT_EQ(emulator.Configure(1), DimSysConfigureResultFailedAddSupports);
  EXPECT_EQ(after->asked, 0);
}

}  // namespace
}  // namespace ZELMOUNIT017
