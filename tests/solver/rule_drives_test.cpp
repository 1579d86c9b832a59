// Each kind of rule from the application, in a real drive on real solids: where the drive leaves
// room, the solver grants the rule and the model keeps what the rule names; where keeping it
// would block the drive, the rule gives way and the drive is met all the same.

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "configure/framework/configure_rule.h"
#include "foundation/geometry_change_bits.h"
#include "solver/core/solver.h"
#include "solver/graph/dim_sys.h"
#include "solver/graph/geometry.h"
#include "solver/graph/set.h"
#include "solver/graph/typed_bond.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

// Runs a table of cases, each pairing one configure rule with one drive on a freshly built model.
// A Rig makes the solids and the solver, Prepare sets up the driving bond, and the case then adds
// its ties or fixes and hands back the rule. The solver assesses the rule before Step changes the
// driving value once and solves. The outcome is judged three ways: the status given to the rule,
// whether the drive was met, and the case's own look at how the faces moved. The order counts,
// since the rule is weighed against the bonds and fixes present when it is added.
constexpr int kSolverVersion = 530002;
constexpr double kLift = 3.0;
constexpr double kTurn = 0.1;
constexpr double kGrowth = 0.5;
constexpr double kRightAngle = std::numbers::pi / 2.0;

// What moves the model.
enum class Drive {
  kLift,         // The left land rises by kLift; the floor is held 4 below it.
  kTurn,         // The groove's left wall leans by kTurn from the fixed bottom.
  kGrow,         // A size bond on the case's round solid grows by kGrowth.
  kSlideAlong,   // The cone is dragged by kLift along its axis.
  kSlideAcross,  // The cone is dragged by kLift across its axis.
};

// A bar with a groove along its top (lands at z = 10, floor at z = 6, walls at x = 10 and 20,
// bottom at z = 0), and round solids beside it. One solver per case.
class Rig {
 public:
  struct Motion {
    int bits = 0;
    Xform transform;
    double sizeChange = 0.0;  // Of the radius, the major radius or the half angle.
    double minorRadiusChange = 0.0;
  };

  explicit Rig(Interaction* interaction) : session(interaction) {}

  GeometryBase* Node(Tag face) {
    // The same face is asked for many times in a case, so this finds the existing node or makes
    // one, and AddToGaltor has to succeed for a node that is already in. Throwing ends the test at
    // the broken setup instead of letting it appear as a wrong rule status.
    Geometry* node = solver.GetOrMakeGeometry({face, nullptr}, true, false);
    if (!node || !node->AddToGaltor()) throw std::runtime_error("The solver refused a face.");
    return node;
  }
  GeometryBase* Node(const RefDefPair& pair) { return Node(pair.entity); }

  void Join(DimSysDType type, const Bond::Geometries& geometries, double value = 0.0) {
    TypedBond* bond = TypedBond::Create(solver.GetDimSys(), type, geometries, value);
    if (!bond || !solver.AddBondToGLR(bond)) throw std::runtime_error("The solver refused a bond.");
  }

  // Reads what the last solve did to a face. The call goes through Node, so asking about a face
  // that is not yet in the graph also adds it.
  Motion MotionOf(Tag face) {
    Motion motion;
    TransformMatrix matrix;
    motion.bits = solver.GetDimSys()->Transform(Node(face), matrix, motion.sizeChange,
                                                motion.minorRadiusChange);
    motion.transform = Xform(matrix);
    return motion;
  }
  // The translation part says where the origin is carried. It equals the travel of the face itself
  // only when the face has not turned, which is why some cases check KeepsTurn beside it.
  Vec ShiftOf(Tag face) { return MotionOf(face).transform.translation; }
  // The caller supplies the direction before the step, usually a plain axis, so the sense of the
  // face's real normal plays no part. Only the rotation is applied.
  Dir NormalAfter(Tag face, const Dir& before) {
    return MotionOf(face).transform.rotation * before;
  }

  // Sets the drive up; the round solid is what a growth changes.
  void Prepare(Drive drive, Tag round, DimSysDType size, double start) {
    switch (drive) {
      case Drive::kLift: {
        Set* set = Set::Create(solver.GetDimSys(), /*addNow=*/true);
        // The driven land and the round solid share one set, so a single drag carries both. Most
        // lift cases name no round solid and leave the set with the land alone.
        solver.UnionGeometryWithSet(set, Node(left));
        if (round) solver.UnionGeometryWithSet(set, Node(round));
        // The value equals the present gap, 10 - 6 = 4, so the bond starts satisfied. When the
        // land goes from 10 to 13, the floor has to go from 6 to 9.
        Join(DimSysDTypeDistance, {Node(left), Node(floor)}, 4.0);
        Drag(set, {0, 0, 1}, kLift);
        return;
      }
      case Drive::kTurn:
        // With the bottom fixed, a change of the angle can only show as a turn of the wall.
        Node(bottom)->Fix(true);
        // The wall and the bottom start square, so the bond starts at pi / 2, about 1.5708, and
        // the step takes it to about 1.4708.
        driver_ = Driver(DimSysDTypeAngle, {Node(bottom), Node(wall)}, kRightAngle);
        step_ = -kTurn;
        return;
      case Drive::kGrow:
        // The start must be the present size, because Step adds to the bond's value and IsMet
        // compares the change with kGrowth. A ball of radius 2.0 is driven to 2.5.
        driver_ = Driver(size, {Node(round)}, start);
        step_ = kGrowth;
        return;
      case Drive::kSlideAlong:
      case Drive::kSlideAcross: {
        Set* set = Set::Create(solver.GetDimSys(), /*addNow=*/true);
        solver.UnionGeometryWithSet(set, Node(coneSide));
        // The cone stands with its axis along z, so z is the direction along it and x is one
        // across it.
        Drag(set, drive == Drive::kSlideAlong ? Vec(0, 0, 1) : Vec(1, 0, 0), kLift);
        return;
      }
    }
  }

  // Steps the drive once; false when the solve fails.
  bool Step() {
    // Steps from the value the driver holds now, so each kind of drive needs only its increment.
    // Prepare must have run first, as driver_ is null until then.
    double value = 0.0;
    driver_->GetValue(value);
    driver_->SetValue(value + step_);
    return solver.SolveSystem(/*isOperationStep=*/true) == SolvedStatusSolved;
  }

  // Whether the step did what the drive asked.
  bool IsMet(Drive drive, Tag round, DimSysDType size) {
    switch (drive) {
      case Drive::kLift:
        return ShiftOf(left).IsCoincident({0, 0, kLift});
      // The turned normal ends 0.1 above or below square to z, at about 1.4708 or 1.6708. The
      // inner absolute value makes both come out as 0.1, which is then compared with kTurn.
      case Drive::kTurn:
        // Which way it leans depends on the sense of the wall's normal.
        return std::abs(
                   std::abs(NormalAfter(wall, Dir::XAxis()).AngleTo(Dir::ZAxis()) - kRightAngle) -
                   kTurn) < 1e-8;
      case Drive::kGrow: {
        const Motion motion = MotionOf(round);
        // The minor radius has a field of its own; the ball's radius and the cone's half angle
        // both arrive in sizeChange.
        const double change =
            size == DimSysDTypeMinorRadius ? motion.minorRadiusChange : motion.sizeChange;
        return std::abs(change - kGrowth) < 1e-8;
      }
      case Drive::kSlideAlong:
        return ShiftOf(coneSide).IsCoincident({0, 0, kLift});
      case Drive::kSlideAcross:
        return ShiftOf(coneSide).IsCoincident({kLift, 0, 0});
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    return false;
  }

  // Members are initialised in the order of declaration: the solver reads session, and the faces
  // are looked up on bar. Moving one of them above what it reads would use it before it is set.
  Interaction* const session;
  Solver solver{session, nullptr, /*noJournal=*/true, kSolverVersion};
  const Tag bar = MakeProfiledBar(
      {{0, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 6}, {10, 6}, {10, 10}, {0, 10}}, 8);
  // Faces are picked by a point lying on them. The bar is 8 deep, so y = 4 keeps each point in the
  // middle and clear of the edges.
  const Tag left = FaceAt(bar, {5, 4, 10});
  const Tag right = FaceAt(bar, {25, 4, 10});
  const Tag floor = FaceAt(bar, {15, 4, 6});
  const Tag bottom = FaceAt(bar, {15, 4, 0});
  const Tag wall = FaceAt(bar, {10, 4, 8});
  const Tag farWall = FaceAt(bar, {20, 4, 8});
  // A sphere has a single face, so the first one is the whole ball.
  const Tag ball = BodyFaces(MakeSphere(2, {50, 4, 20})).front();
  // The point is the outermost of the ring: centre 70 plus major radius 5 plus minor radius 1
  // gives x = 76.
  const Tag ring = FaceAt(MakeTorus(5, 1, {70, 4, 20}), {76, 4, 20});
  // The radius falls from 3 to 1 over a height of 4, so at z = 2 it is 2 and the point lies at x =
  // 92. The half angle is atan((3 - 1) / 4) = atan(0.5), the start that the half angle's growth
  // case uses.
  const Tag coneSide = FaceAt(MakeCone(3, 1, 4, {90, 4, 0}), {92, 4, 2});

 private:
  // Asks for a translation of the whole set. The solver may answer with several bonds, of which
  // the last becomes the driver that Step advances by the given distance.
  void Drag(Set* set, const Vec& direction, double by) {
    DimSys::Bonds drivers;
    if (!solver.GetDimSys()->AddDesiredTranslation(set, direction, drivers) || drivers.empty()) {
      throw std::runtime_error("The drag has no driver.");
    }
    driver_ = drivers.back();
    step_ = by;
  }

  Bond* Driver(DimSysDType type, const Bond::Geometries& geometries, double value) {
    TypedBond* bond = TypedBond::Create(solver.GetDimSys(), type, geometries, value);
    if (!bond) throw std::runtime_error("The solver refused a driver.");
    // The bond is made non-rigid before it goes to the solver, which sets a driver apart from the
    // ties made by Join.
    bond->SetRigid(false);
    solver.AddBondToGLR(bond);
    return bond;
  }

  // Set by Prepare together with step_. The Rig holds only the pointer and does not delete the
  // bond.
  Bond* driver_ = nullptr;
  double step_ = 0.0;
};

// One row of the table. The rule function runs after Prepare and before the solver assesses the
// rule; the keeps function runs after the step. The round solid is given as a pointer to member
// because the table is built before there is a Rig.
struct Case {
  const char* name;
  Drive drive;
  bool givesWay;
  // Ties and fixes beyond the drive, and the rule.
  std::function<ConfigureRule(Rig&)> rule;
  // Whether, after the step, the model keeps what the rule names.
  std::function<bool(Rig&)> keeps;
  // The round solid that the drive carries or grows, with its size bond.
  const Tag Rig::*round = nullptr;
  // Read only when the drive is kGrow, as is start: Prepare makes the driving bond of this type,
  // and IsMet uses it to choose which change to measure.
  DimSysDType size = DimSysDTypeRadius;
  double start = 0.0;
};

// GoogleTest finds this by argument lookup and uses it in failure messages; without it, a case
// would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name << (c.givesWay ? " giving way" : " holding");
}

// The direction stays zero for the rules that need none. Only tags go into the rule, so it can be
// built before its faces have nodes.
ConfigureRule On(Tag face, RuleType type, const Vec& direction = {}) {
  return ConfigureRule(RefDefPair{face, nullptr}, type, direction, 0);
}

ConfigureRule Between(Tag first, Tag second, RuleType type) {
  return ConfigureRule(std::vector<RefDefPair>{{first, nullptr}, {second, nullptr}}, type, Vec(),
                       0);
}

bool Stays(Rig& rig, Tag face) {
  const Rig::Motion motion = rig.MotionOf(face);
  // Stricter than a test of the transform, since a change of size sets a bit as well.
  return motion.bits == 0;
}

// Looks at the radius bit alone, so the face may still move or turn.
bool KeepsSize(Rig& rig, Tag face) { return !(rig.MotionOf(face).bits & kChangeRadius); }

bool KeepsTurn(Rig& rig, Tag face) { return rig.MotionOf(face).transform.rotation.IsIdentity(); }

// The right land is held parallel to the left, so it may follow a lift or stay.
ConfigureRule WithRightParallel(Rig& rig, ConfigureRule rule) {
  // The rule passed in is already built when this runs, as it is an argument. That does no harm,
  // because the tie only has to reach the solver before the rule is assessed.
  rig.Join(DimSysDTypeParallel, {rig.Node(rig.left), rig.Node(rig.right)});
  return rule;
}

ConfigureRule WithFixed(Rig& rig, Tag face, ConfigureRule rule) {
  // The fix takes away the freedom that the rule would need, while the drive can still be met
  // without this face.
  rig.Node(face)->Fix(true);
  return rule;
}

// The rows go in pairs for each rule type: one where the drive leaves room and one where it does
// not. A name may appear once with each value of givesWay, because the two together form the
// test's name, which has to be unique. In a row that gives way, the keeps check must come out
// false, so it has to test something that the drive really breaks.
const Case kCases[] = {
    {"DoNotMove", Drive::kLift, false,
     [](Rig& r) { return WithRightParallel(r, On(r.right, RuleTypeDoNotMove)); },
     [](Rig& r) { return Stays(r, r.right); }},
    {"DoNotMove", Drive::kLift, true, [](Rig& r) { return On(r.floor, RuleTypeDoNotMove); },
     [](Rig& r) { return Stays(r, r.floor); }},
    {"DoNotRotate", Drive::kLift, false, [](Rig& r) { return On(r.floor, RuleTypeDoNotRotate); },
     [](Rig& r) { return KeepsTurn(r, r.floor); }},
    {"DoNotRotate", Drive::kTurn, true, [](Rig& r) { return On(r.wall, RuleTypeDoNotRotate); },
     [](Rig& r) { return KeepsTurn(r, r.wall); }},
    {"RelativeAngle", Drive::kLift, false,
     [](Rig& r) {
       // The floor's normal is square to x, and a pure lift leaves it so.
       return On(r.floor, RuleTypeRelativeAngle, {1, 0, 0});
     },
     [](Rig& r) { return r.NormalAfter(r.floor, Dir::ZAxis()).IsPerpendicular(Dir::XAxis()); }},
    {"RelativeAngle", Drive::kTurn, true,
     [](Rig& r) {
       // The wall's normal lies along x at the start, and leaning by 0.1 has to break that.
       return On(r.wall, RuleTypeRelativeAngle, {1, 0, 0});
     },
     [](Rig& r) { return r.NormalAfter(r.wall, Dir::XAxis()).IsParallel(Dir::XAxis()); }},
    {"TranslateInDir", Drive::kLift, false,
     [](Rig& r) {
       return On(r.floor, RuleTypeTranslateInDir, {0, 0, 1});
     },
     [](Rig& r) {
       return KeepsTurn(r, r.floor) && r.ShiftOf(r.floor).IsParallelTo({0, 0, 1});
     }},
    {"TranslateInDir", Drive::kLift, true,
     [](Rig& r) {
       // The floor must rise by (0, 0, 3), which is not parallel to x, so the rule cannot be kept.
       return On(r.floor, RuleTypeTranslateInDir, {1, 0, 0});
     },
     [](Rig& r) {
       return KeepsTurn(r, r.floor) && r.ShiftOf(r.floor).IsParallelTo({1, 0, 0});
     }},
    {"MinimiseTranslation", Drive::kLift, false,
     [](Rig& r) { return WithRightParallel(r, On(r.right, RuleTypeMinimiseTranslation)); },
     [](Rig& r) { return r.ShiftOf(r.right).IsZero(); }},
    {"MinimiseTranslation", Drive::kLift, true,
     [](Rig& r) { return On(r.floor, RuleTypeMinimiseTranslation); },
     [](Rig& r) { return r.ShiftOf(r.floor).IsZero(); }},
    {"KeepRadius", Drive::kLift, false, [](Rig& r) { return On(r.ball, RuleTypeKeepRadius); },
     [](Rig& r) {
       // Checks the move as well as the size, so that a ball left behind by the lift would not
       // pass as having kept its radius.
       return KeepsSize(r, r.ball) && r.ShiftOf(r.ball).IsCoincident({0, 0, kLift});
     },
     &Rig::ball},
    {"KeepRadius", Drive::kGrow, true, [](Rig& r) { return On(r.ball, RuleTypeKeepRadius); },
     [](Rig& r) { return KeepsSize(r, r.ball); }, &Rig::ball, DimSysDTypeRadius, 2.0},
    {"KeepMinorRadius", Drive::kLift, false,
     [](Rig& r) { return On(r.ring, RuleTypeKeepMinorRadius); },
     [](Rig& r) { return r.MotionOf(r.ring).bits == kChangeTransform; }, &Rig::ring},
    {"KeepMinorRadius", Drive::kGrow, true,
     [](Rig& r) { return On(r.ring, RuleTypeKeepMinorRadius); },
     [](Rig& r) { return !(r.MotionOf(r.ring).bits & kChangeMinorRadius); }, &Rig::ring,
     DimSysDTypeMinorRadius, 1.0},
    {"KeepHalfAngle", Drive::kLift, false,
     [](Rig& r) { return On(r.coneSide, RuleTypeKeepHalfAngle); },
     [](Rig& r) { return r.MotionOf(r.coneSide).bits == kChangeTransform; }, &Rig::coneSide},
    {"KeepHalfAngle", Drive::kGrow, true,
     [](Rig& r) { return On(r.coneSide, RuleTypeKeepHalfAngle); },
     [](Rig& r) { return !(r.MotionOf(r.coneSide).bits & kChangeHalfAngle); }, &Rig::coneSide,
     DimSysDTypeHalfAngle, std::atan(0.5)},
    // Only the rule takes the right land up with the left.
    {"KeepCoincident", Drive::kLift, false,
     [](Rig& r) { return WithRightParallel(r, Between(r.right, r.left, RuleTypeKeepCoincident)); },
     [](Rig& r) {
       return r.ShiftOf(r.right).IsCoincident({0, 0, kLift});
     }},
    {"KeepCoincident", Drive::kLift, true,
     [](Rig& r) {
       // Coincidence would need the fixed land at z = 10 to meet the left one at 13.
       return WithFixed(r, r.right,
                        WithRightParallel(r, Between(r.right, r.left, RuleTypeKeepCoincident)));
     },
     [](Rig& r) {
       // The fixed land has a shift of zero, so this is false, as a row that gives way requires.
       return r.ShiftOf(r.right).IsCoincident({0, 0, kLift});
     }},
    {"KeepParallel", Drive::kTurn, false,
     [](Rig& r) { return Between(r.farWall, r.wall, RuleTypeKeepParallel); },
     [](Rig& r) {
       return r.NormalAfter(r.farWall, Dir::XAxis())
           .IsParallel(r.NormalAfter(r.wall, Dir::XAxis()));
     }},
    {"KeepParallel", Drive::kTurn, true,
     [](Rig& r) {
       // With the far wall fixed, it cannot follow the other wall's lean of 0.1.
       return WithFixed(r, r.farWall, Between(r.farWall, r.wall, RuleTypeKeepParallel));
     },
     [](Rig& r) {
       return r.NormalAfter(r.farWall, Dir::XAxis())
           .IsParallel(r.NormalAfter(r.wall, Dir::XAxis()));
     }},
    {"KeepPlanarAngle", Drive::kTurn, false,
     [](Rig& r) { return Between(r.wall, r.right, RuleTypeKeepPlanarAngle); },
     [](Rig& r) {
       // The two faces start square, so the land has to tilt by the same 0.1 as the wall to keep
       // the angle.
       return r.NormalAfter(r.right, Dir::ZAxis())
           .IsPerpendicular(r.NormalAfter(r.wall, Dir::XAxis()));
     }},
    {"KeepPlanarAngle", Drive::kTurn, true,
     [](Rig& r) { return Between(r.wall, r.bottom, RuleTypeKeepPlanarAngle); },
     [](Rig& r) { return r.NormalAfter(r.wall, Dir::XAxis()).IsPerpendicular(Dir::ZAxis()); }},
    // Only the rule takes the right land up with the floor.
    {"KeepDistance", Drive::kLift, false,
     [](Rig& r) { return WithRightParallel(r, Between(r.floor, r.right, RuleTypeKeepDistance)); },
     [](Rig& r) {
       return r.ShiftOf(r.right).IsCoincident({0, 0, kLift});
     }},
    {"KeepDistance", Drive::kLift, true,
     [](Rig& r) {
       // The bottom stays at 0 while the floor rises from 6 to 9, so the distance of 6 cannot
       // last.
       return WithFixed(r, r.bottom, Between(r.floor, r.bottom, RuleTypeKeepDistance));
     },
     [](Rig& r) { return r.ShiftOf(r.floor).IsZero(); }},
    {"KeepRigid", Drive::kLift, false,
     [](Rig& r) { return WithRightParallel(r, Between(r.left, r.right, RuleTypeKeepRigid)); },
     [](Rig& r) {
       return r.ShiftOf(r.right).IsCoincident({0, 0, kLift});
     }},
    {"KeepRigid", Drive::kLift, true,
     [](Rig& r) {
       return WithFixed(r, r.right,
                        WithRightParallel(r, Between(r.left, r.right, RuleTypeKeepRigid)));
     },
     [](Rig& r) {
       return r.ShiftOf(r.right).IsCoincident({0, 0, kLift});
     }},
    // The right land stays square to the leaning wall only by turning with it.
    {"KeepPerpendicular", Drive::kTurn, false,
     [](Rig& r) { return Between(r.right, r.wall, RuleTypeKeepPerpendicular); },
     [](Rig& r) {
       return r.NormalAfter(r.right, Dir::ZAxis())
           .IsPerpendicular(r.NormalAfter(r.wall, Dir::XAxis()));
     }},
    {"KeepPerpendicular", Drive::kTurn, true,
     [](Rig& r) { return Between(r.bottom, r.wall, RuleTypeKeepPerpendicular); },
     [](Rig& r) { return r.NormalAfter(r.wall, Dir::XAxis()).IsPerpendicular(Dir::ZAxis()); }},
    {"DoNotSlide", Drive::kSlideAcross, false,
     [](Rig& r) { return On(r.coneSide, RuleTypeDoNotSlide); },
     [](Rig& r) { return std::abs(r.ShiftOf(r.coneSide).z) < 1e-9; }},
    {"DoNotSlide", Drive::kSlideAlong, true,
     [](Rig& r) { return On(r.coneSide, RuleTypeDoNotSlide); },
     [](Rig& r) { return std::abs(r.ShiftOf(r.coneSide).z) < 1e-9; }},
};

class RuleDriveTest : public SessionTest, public testing::WithParamInterface<Case> {};

TEST_P(RuleDriveTest, ARuleHoldsWhatItNamesOrGivesWayToTheDrive) {
  const Case& c = GetParam();
  Rig rig(session);
  // Turns the pointer to member into a face of this Rig; the null tag means that the drive
  // involves no round solid.
  const Tag round = c.round ? rig.*c.round : kNullTag;
  rig.Prepare(c.drive, round, c.size, c.start);
  const ConfigureRule rule = c.rule(rig);
  ConfigureRuleArray rules;
  int position = 0;
  rules.AddRule(rule, position);
  // This both adds the rule and assesses it, so the drive's bonds and the case's ties must be in
  // place by now, and the status can be read only afterwards.
  ASSERT_TRUE(rig.solver.AddArrayOfRulesAndAttemptAutoDefineC1(rules));
  const DimSysRuleStatus status = rig.solver.GetRuleImposedStatus(rules.GetRuleVector()[0]);
  if (c.givesWay) {
    EXPECT_EQ(status, DimSysRuleStatusNotImposedOverDefining);
  } else {
    // A rule that the bonds already imply may be reported as redundant instead of imposed. The
    // model keeps what it names either way.
    EXPECT_THAT(status,
                testing::AnyOf(DimSysRuleStatusImposed, DimSysRuleStatusNotImposedRedundant));
  }
  // Without a solved step, the motions read below would mean nothing, so the test stops here on
  // failure.
  ASSERT_TRUE(rig.Step());
  EXPECT_TRUE(rig.IsMet(c.drive, round, c.size));
  // An equality, so a row that gives way also fails if the model turns out to keep the rule after
  // all.
  EXPECT_EQ(c.keeps(rig), !c.givesWay);
}

INSTANTIATE_TEST_SUITE_P(EachRuleType, RuleDriveTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // Gives names such as KeepRadiusHolds. GoogleTest accepts only letters,
                           // digits and underscores here, so the name printed by PrintTo, with its
                           // spaces, would not do.
                           return std::string(info.param.name) +
                                  (info.param.givesWay ? "GivesWay" : "Holds");
                         });

}  // namespace
}  // namespace ZELMOUNIT017
