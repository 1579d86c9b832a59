// The numbers in an application's arguments: directions of unit length, positions in the model
// space and rigid placements. A call given anything else is refused and changes nothing.

#include <cmath>
#include <functional>
#include <limits>

#include "corvane/types.h"
#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// Checks that numeric arguments which are not finite, not of unit length, outside the model space
// or not rigid are refused with an error code and leave the model as it was. The tests share
// boundary constants and a fixture that starts with one reference selected. Each one feeds bad
// values to a validator or to the calls themselves, looks at volumes, placements, object counts or
// read-back settings for side effects, and then shows that good values pass. Several tests also
// switch argument checking off, either to get a baseline answer or to show that a refusal does not
// depend on the switch.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Just inside and just outside the model space, on either side of it.
constexpr double kInside = SLB_size_box / 2 * (1 - 1e-9);
// The relative margin of 1e-9 is far above the rounding of a double, about 1e-16, so both
// constants stay clearly on their own side of the bound.
constexpr double kOutside = SLB_size_box / 2 * (1 + 1e-9);

class ArgumentValuesTest : public ApiTest {
 protected:
  // The operation calls in the table below name no faces of their own to drag, so the selection
  // made here supplies one.
  ArgumentValuesTest() { Ok(api.AddSelectedReference(Ref(top))); }

  // Every call that takes a direction, given this one.
  std::vector<std::pair<const char*, std::function<ResultType()>>> CallsWith(Direction d) {
    // Nothing is called while the list is built. Each closure holds a copy of the direction, so a
    // test can run the same call twice with different settings and clear up in between. Just the
    // result codes are kept, which lets calls with different return types share one list.
    return {
        {"OperationSetDragLinear",
         [=, this] { return api.OperationSetDragLinear({}, d, {}).code; }},
        {"OperationSetDragPlanar",
         [=, this] { return api.OperationSetDragPlanar({}, d, {}).code; }},
        {"OperationSetDragRotate", [=, this] { return api.OperationSetDragRotate({}, d).code; }},
        {"OperationSetTaper",
         [=, this] { return api.OperationSetTaper({side}, {}, {0.1}, d, 0).code; }},
        {"DragLinearStart", [=, this] { return api.DragLinearStart({}, d, {}).code; }},
        {"DragPlanarStart", [=, this] { return api.DragPlanarStart({}, d, {}).code; }},
        {"Taper",
         [=, this] {
           // The options are created anew inside the closure, so repeated calls do not share an
           // option object.
           Array<int> faces{side};
           return api.Taper(faces, d, 0.1, {}, Ok(api.CreateTaperOptions())).code;
         }},
    };
  }

  // Ends whatever a call that was let through has begun.
  void Clear() {
    // The results are ignored on purpose: after a refused call there is no drag to end, and that
    // must not fail the test.
    api.DragLinearEnd();
    api.DragPlanarEnd();
    api.OperationClear();
  }
};

TEST_F(ArgumentValuesTest, DirectionsOfAnyLengthButOneAreRefused) {
  // Three such components square to 1 only up to rounding, so this direction shows that the length
  // check leaves room for rounding error.
  const double third = 1 / std::sqrt(3.0);
  // The near misses bound the tolerance from above. For {0.6, 0.8, 1e-5} the squares add up to 1 +
  // 1e-10, a length of about 1 + 5e-11, and it must still be refused. The square of 1e-300
  // underflows to zero, so that vector looks like the zero vector once it is squared.
  for (const Direction bad : std::initializer_list<Direction>{{0, 0, 0},
                                                              {0, 0, 1e-300},
                                                              {0, 0, 2},
                                                              {0, 0, 1 + 1e-9},
                                                              {0.6, 0.8, 1e-5},
                                                              {kNaN, 0, 1},
                                                              {0, kInfinity, 0},
                                                              {-kInfinity, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << bad.x << " " << bad.y << " " << bad.z);
    EXPECT_EQ(api.ValidateDirection(bad).code, ResultTypeBadInput);
    for (const auto& [name, call] : CallsWith(bad)) {
      EXPECT_EQ(call(), ResultTypeBadInput) << name;
      // Clearing after each call keeps one that was wrongly let through from disturbing the calls
      // after it.
      Clear();
    }
    // The position is a good one, so the answer must be that no drag is running rather than bad
    // input.
    EXPECT_EQ(api.DragLinearStep({5, 3, 6}).code, ResultTypeNoImmediateDrag);
    EXPECT_TRUE(IsValidSolid(block, 240));
  }
  // A unit direction gets the answer that the call gives unchecked.
  for (const Direction good :
       std::initializer_list<Direction>{{0, 0, 1}, {0.6, -0.8, 0}, {third, third, third}}) {
    EXPECT_EQ(api.ValidateDirection(good).code, ResultTypeOk);
    for (const auto& [name, call] : CallsWith(good)) {
      // The baseline is taken with checking off, because some of these calls may fail for reasons
      // other than the direction. Comparing the two codes shows that checking adds no refusal of
      // its own.
      api.SetCheckArguments(false);
      const ResultType unchecked = call();
      // The second call has to start from the same state as the first, or the two answers could
      // differ for that reason alone.
      Clear();
      api.SetCheckArguments(true);
      EXPECT_EQ(call(), unchecked) << name;
      Clear();
    }
  }
}

TEST_F(ArgumentValuesTest, PositionsOutsideTheModelSpaceAreRefusedOnBothSides) {
  for (const double far : {kOutside, -kOutside, 1e300, -1e300, kNaN, kInfinity, -kInfinity}) {
    SCOPED_TRACE(far);
    // The first and the last coordinate are tried in turn with the others at zero, so a check that
    // looks at one axis alone would be caught.
    for (const Position bad : std::initializer_list<Position>{{far, 0, 0}, {0, 0, far}}) {
      EXPECT_EQ(api.ValidatePosition(bad).code, ResultTypeBadInput);
      EXPECT_EQ(api.CreatePoint(bad).code, ResultTypeBadInput);
    }
  }
  for (const double near : {kInside, -kInside}) {
    // All three coordinates sit near the bound at once: the limit holds for each axis, not for the
    // distance from the origin, which is about 1.7 times as long here.
    EXPECT_EQ(api.ValidatePosition({near, near, near}).code, ResultTypeOk);
    EXPECT_NE(Ok(api.CreatePoint({near, 0, 0})), 0);
  }

  // A drag keeps the step it took last when one goes beyond the model space.
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  // The steps below mean nothing without a configured operation, so the test stops here if that
  // fails.
  ASSERT_TRUE(Ok(api.OperationConfigure()));
  Ok(api.OperationStart());
  // The drag starts at z = 4, so this step moves the face by 2. The volume grows from 240 to 360,
  // which is 120 more, or an area of 60 times 2.
  Ok(api.OperationStepDragLinear({5, 3, 6}));
  EXPECT_EQ(Ok(api.OperationUpdate()), UpdateStatusUpdated);
  for (const double z : {1e300, -1e300, kOutside, kNaN}) {
    EXPECT_EQ(api.OperationStepDragLinear({5, 3, z}).code, ResultTypeBadInput) << z;
    // A volume of 360 shows that the refused step neither moved the face further nor took it back
    // to where the drag began.
    EXPECT_TRUE(IsValidSolid(block, 360)) << z;
  }
  Ok(api.OperationEnd());
  Ok(api.OperationClear());
  // The immediate drag is held to the same rule: its refused step must leave the volume at 360.
  Ok(api.DragLinearStart({5, 3, 4}, {0, 0, 1}, {5, 3, 6}));
  EXPECT_EQ(api.DragLinearStep({5, 3, 1e300}).code, ResultTypeBadInput);
  EXPECT_TRUE(IsValidSolid(block, 360));
}

TEST_F(ArgumentValuesTest, PlacementsMustBeRigid) {
  // Starts from a default transform and applies one change to it. The default has to be rigid
  // itself, or the cases below would be refused for more than the change they name.
  const auto with = [](std::function<void(Double4x4&)> change) {
    Double4x4 transform;
    change(transform);
    return transform;
  };
  // The cases break different conditions: finite entries, columns of unit length, columns at right
  // angles, right-handedness and a shift within the model space. The mirrored one has unit columns
  // at right angles, so only its handedness gives it away. The shift is in the last column.
  const struct {
    const char* name;
    Double4x4 transform;
  } bad[] = {
      {"NaN", with([](Double4x4& t) { t.matrix[1][2] = kNaN; })},
      {"infinite shift", with([](Double4x4& t) { t.matrix[0][3] = kInfinity; })},
      {"all zero", with([](Double4x4& t) { t = {{}}; })},
      {"scaled",
       with([](Double4x4& t) { t.matrix[0][0] = t.matrix[1][1] = t.matrix[2][2] = 1e300; })},
      {"slightly scaled", with([](Double4x4& t) { t.matrix[2][2] = 1 + 1e-9; })},
      {"turned, with seven digits", with([](Double4x4& t) {
         // The square of 0.8660254 falls about 6.6e-9 short of 0.75, so with 0.5 the column has a
         // length of about 1 - 3.3e-9. Cosines written with seven digits are therefore not
         // accurate enough.
         t.matrix[0][0] = t.matrix[1][1] = 0.8660254;
         t.matrix[0][1] = -0.5;
         t.matrix[1][0] = 0.5;
       })},
      {"sheared", with([](Double4x4& t) { t.matrix[0][1] = 0.5; })},
      {"mirrored", with([](Double4x4& t) { t.matrix[2][2] = -1; })},
      {"moved out of the model space", with([](Double4x4& t) { t.matrix[2][3] = -kOutside; })},
  };
  const int instance = Ok(api.CreateInstance(block, {}));
  // The placement is read back from the engine rather than assumed, and serves as the reference
  // after each refused change.
  const Double4x4 placed = Ok(api.InstanceGetTransform(instance));
  for (const auto& [name, transform] : bad) {
    EXPECT_EQ(api.ValidateRigidTransform(transform).code, ResultTypeBadInput) << name;
    // A fresh block is used each time, so the refusal can't come from a part that already has an
    // instance.
    EXPECT_EQ(api.CreateInstance(MakeBlock(1, 1, 1), transform).code, ResultTypeBadInput) << name;
    EXPECT_EQ(api.InstanceSetTransform(instance, transform).code, ResultTypeBadInput) << name;
    EXPECT_EQ(Ok(api.InstanceGetTransform(instance)), placed) << name;
  }

  // The bottom row is not read.
  const Double4x4 turned = with([](Double4x4& t) {
    // Computed to full precision, the column's squares are 0.75 and 0.25 and add up to 1 within
    // rounding, unlike the seven-digit turn above.
    t.matrix[0][0] = t.matrix[1][1] = std::sqrt(3.0) / 2;
    t.matrix[0][1] = -0.5;
    t.matrix[1][0] = 0.5;
    t.matrix[2][3] = kInside;
    // A 7 in the bottom row would spoil any check that took in the whole matrix.
    t.matrix[3][0] = 7;
  });
  EXPECT_EQ(api.ValidateRigidTransform(turned).code, ResultTypeOk);
  Ok(api.InstanceSetTransform(instance, turned));
  EXPECT_NE(Ok(api.CreateInstance(MakeBlock(1, 1, 1), turned)), 0);
}

// A profile's normal and x direction, and a coplaxis plane's normal, may be of any length but none;
// the engine takes their directions. One whose direction is lost in working it out (too short,
// too long, or no number) is refused, where it was read as +z or as no direction.
TEST_F(ArgumentValuesTest, PlaneVectorsMustHaveADirection) {
  const int wire = MakeRectangleWire(4, 3);
  const Vector up = {0, 0, 1};
  const Vector across = {1, 0, 0};
  // Squaring 1e-300 underflows to zero and squaring 1e300 overflows to infinity, so a length
  // worked out from the squares is useless for either, although both are finite numbers.
  const Vector lost[] = {{1e-300, 0, 0}, {0, 1e-300, 1e-300}, {1e300, 0, 0},
                         {kNaN, 0, 0},   {0, kInfinity, 0},   {0, 0, -kInfinity}};
  for (const Vector& bad : lost) {
    SCOPED_TRACE(testing::Message() << bad.x << " " << bad.y << " " << bad.z);
    // The bad vector is tried as the normal and then as the x direction, with a good partner each
    // time, so that each argument is shown to be checked by itself.
    EXPECT_EQ(api.CreateProfile({wire}, {}, bad, across).code, ResultTypeBadProfilePlane);
    EXPECT_EQ(api.CreateProfile({wire}, {}, up, bad).code, ResultTypeBadProfilePlane);
  }
  for (const Position far : std::initializer_list<Position>{{kOutside, 0, 0}, {0, 0, kNaN}}) {
    // A bad position has a different code from a bad vector: bad input, not a bad profile plane.
    EXPECT_EQ(api.CreateProfile({wire}, far, up, across).code, ResultTypeBadInput);
  }
  // Any other length is the profile's own reading.
  EXPECT_NE(Ok(api.CreateProfile({wire}, {}, {0, 0, 2}, {1e-3, 0, 0})), 0);

  PlaneData upright;
  // The second plane is given a normal along x, so that the two references are not parallel.
  upright.SetNormal({1, 0, 0});
  const int floor = Ref(Ok(api.CreatePlane(PlaneData{})));
  const int wall = Ref(Ok(api.CreatePlane(upright)));
  // Counted once both planes exist, so that the comparison further down shows whether a refused
  // call left an object behind.
  const int objects = Ok(api.GetAllObjects(nullptr));
  // The lost directions must be refused with argument checking off as well, so the refusal can't
  // rest on that switch alone.
  for (const bool checked : {true, false}) {
    api.SetCheckArguments(checked);
    for (const Vector& bad : lost) {
      SCOPED_TRACE(testing::Message() << bad.x << " " << bad.y << " " << bad.z);
      EXPECT_EQ(api.CreateCoplaxisPlane({floor, wall}, {5, 3, 2}, bad).code, ResultTypeBadInput);
    }
  }
  // Checking is back on before the position outside the model space is tried, since the loop ends
  // with it off.
  api.SetCheckArguments(true);
  EXPECT_EQ(api.CreateCoplaxisPlane({floor, wall}, {kOutside, 3, 2}, {0, 1, 0}).code,
            ResultTypeBadInput);
  EXPECT_EQ(Ok(api.GetAllObjects(nullptr)), objects);
  // A normal of length 7 is accepted, because the direction alone counts.
  EXPECT_NE(Ok(api.CreateCoplaxisPlane({floor, wall}, {5, 3, 2}, {0, 7, 0})), 0);
}

// A real-valued setting of an option object, read back as one number.
struct OptionNumber {
  const char* name;
  // Set after the bad values and expected back exactly, with no tolerance.
  double good;
  int (*create)(Interface&);
  // The face is used by the shell settings, which hold an offset per face. The other setters
  // ignore it.
  ResultType (*set)(Interface&, int options, int face, double value);
  double (*get)(Interface&, int options);  // null where nothing reads the setting back
};

// One end of a range that the chamfer finder's options take as a pair; the other end is fixed.
template <auto set, auto get, bool isMaximum>
OptionNumber ChamferLimit(const char* name) {
  // The setter and getter are template arguments, not parameters, so the lambdas need no captures
  // and can convert to the plain function pointers of the struct.
  return {name, -1, [](Interface& api) { return api.CreateFindGeometricChamfersOptions().value; },
          [](Interface& api, int o, int, double v) {
            // The fixed ends are 0.5 for the minimum and 2 for the maximum. With the good value of
            // -1 the maximum case sets the pair (0.5, -1), which is accepted although it runs
            // backwards: the setter checks for numbers, not for order or sign.
            return (isMaximum ? (api.*set)(o, 0.5, v) : (api.*set)(o, v, 2)).code;
          },
          [](Interface& api, int o) {
            double minimum = 0, maximum = 0;
            (api.*get)(o, minimum, maximum);
            // Returns the end under test, so the caller sees a pair setting as a single number.
            return isMaximum ? maximum : minimum;
          }};
}

const OptionNumber kOptionNumbers[] = {
    ChamferLimit<&Interface::FindGeometricChamfersOptionsSetOffsetRange,
                 &Interface::FindGeometricChamfersOptionsGetOffsetRange, false>(
        "chamfer offset minimum"),
    ChamferLimit<&Interface::FindGeometricChamfersOptionsSetOffsetRange,
                 &Interface::FindGeometricChamfersOptionsGetOffsetRange, true>(
        "chamfer offset maximum"),
    ChamferLimit<&Interface::FindGeometricChamfersOptionsSetUnderAngleRange,
                 &Interface::FindGeometricChamfersOptionsGetUnderAngleRange, false>(
        "chamfer under angle minimum"),
    ChamferLimit<&Interface::FindGeometricChamfersOptionsSetUnderAngleRange,
                 &Interface::FindGeometricChamfersOptionsGetUnderAngleRange, true>(
        "chamfer under angle maximum"),
    {"chamfer minimum under ratio", -1,
     [](Interface& api) { return api.CreateFindGeometricChamfersOptions().value; },
     [](Interface& api, int o, int, double v) {
       return api.FindGeometricChamfersOptionsSetMinUnderRatio(o, v).code;
     },
     [](Interface& api, int o) {
       double ratio = 0;
       api.FindGeometricChamfersOptionsGetMinUnderRatio(o, ratio);
       return ratio;
     }},
    {"hole tolerance", 1e-6,
     [](Interface& api) { return api.CreateFindGeometricHoleFeaturesOptions().value; },
     [](Interface& api, int o, int, double v) {
       return api.FindGeometricHoleFeaturesOptionsSetTolerance(o, v).code;
     },
     [](Interface& api, int o) {
       return api.FindGeometricHoleFeaturesOptionsGetTolerance(o).value;
     }},
    {"hole angular tolerance", 1e-9,
     [](Interface& api) { return api.CreateFindGeometricHoleFeaturesOptions().value; },
     [](Interface& api, int o, int, double v) {
       return api.FindGeometricHoleFeaturesOptionsSetAngularTolerance(o, v).code;
     },
     [](Interface& api, int o) {
       return api.FindGeometricHoleFeaturesOptionsGetAngularTolerance(o).value;
     }},
    {"offset maximum deviation", 1e-4,
     [](Interface& api) { return api.CreateMakeOffsetOptions().value; },
     [](Interface& api, int o, int, double v) {
       return api.MakeOffsetOptionsSetMaxDeviation(o, v).code;
     },
     [](Interface& api, int o) { return api.MakeOffsetOptionsGetMaxDeviation(o).value; }},
    {"connector axis offset", 3, [](Interface& api) { return api.CreateConnectorOptions().value; },
     [](Interface& api, int o, int, double v) {
       return api.ConnectorOptionsSetAxisOffset(o, v).code;
     },
     [](Interface& api, int o) { return api.ConnectorOptionsGetAxisOffset(o).value; }},
    {"taper face angle", 0.1, [](Interface& api) { return api.CreateTaperOptions().value; },
     [](Interface& api, int o, int, double v) {
       // The value under test is second, behind a good 0.2, so a check that stopped at the first
       // angle would let a bad one through.
       return api.TaperOptionsSetTaperAngles(o, {0.2, v}).code;
     },
     [](Interface& api, int o) {
       Array<double> angles;
       api.TaperOptionsGetTaperAngles(o, &angles);
       // Any count other than two reads as 0, which does not match the good value of 0.1 and so
       // fails the comparison.
       return angles.GetSize() == 2 ? angles[1] : 0.0;
     }},
    {"shell offset inwards", 0.5, [](Interface& api) { return api.CreateShellOptions().value; },
     [](Interface& api, int o, int face, double v) {
       // One face with one offset, so the lists match in length and the value is the only thing
       // that can be refused.
       return api.ShellOptionsSetOffsetInFaces(o, {face}, {v}).code;
     },
     nullptr},
    {"shell offset outwards", 0.5, [](Interface& api) { return api.CreateShellOptions().value; },
     [](Interface& api, int o, int face, double v) {
       return api.ShellOptionsSetOffsetOutFaces(o, {face}, {v}).code;
     },
     nullptr},
};

// The option objects' own settings take numbers only: the engine gives them no narrower range.
TEST_F(ArgumentValuesTest, OptionSettingsRefuseValuesThatAreNoNumbers) {
  // Both passes expect the same answers, so these refusals must hold with argument checking off
  // too.
  for (const bool checked : {true, false}) {
    api.SetCheckArguments(checked);
    for (const OptionNumber& setting : kOptionNumbers) {
      SCOPED_TRACE(setting.name);
      // Each setting gets new options in each pass, so no value carries over from an earlier row.
      const int options = setting.create(api);
      ASSERT_NE(options, 0);
      // The default is read from the engine, not written down here. Where there is no getter the
      // zero is a filler that is never compared.
      const double before = setting.get ? setting.get(api, options) : 0.0;
      for (const double bad : {kNaN, kInfinity, -kInfinity}) {
        EXPECT_EQ(setting.set(api, options, side, bad), ResultTypeBadInput) << bad;
        if (setting.get) {
          // A refusal must also leave the stored value alone. For a pair this covers the end under
          // test.
          EXPECT_EQ(setting.get(api, options), before) << bad;
        }
      }
      // Setting a good value after three refusals shows that the options object can still be used.
      EXPECT_EQ(setting.set(api, options, side, setting.good), ResultTypeOk);
      if (setting.get) {
        EXPECT_EQ(setting.get(api, options), setting.good);
      }
    }
  }
}

}  // namespace
}  // namespace ZELMO
