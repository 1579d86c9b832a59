// The interaction's settings as an application reads and changes them.

#include <cmath>
#include <functional>

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// One row for each setting whose getter takes no argument. The value and the code are read by
// separate functions, so a test can look at the value even when the call fails.
struct Reading {
  const char* name;
  std::function<double(Interface&)> get;
  std::function<ResultType(Interface&)> code;
  double initial;
  // What the result carries along with the failure code once the interaction is gone. It can
  // differ from the initial value: GeometricFindAlgorithm starts at 2 but answers 1 here.
  double whenNotFound;
};

// Reads a setting as a number, so that one table holds all kinds.
template <typename Getter>
Reading Read(const char* name, Getter getter, double initial, double whenNotFound) {
  // The getters return different types, so the value is cast to double: a flag becomes 0 or 1 and
  // an enumerator its number. The code is not looked at here, because the value that comes with a
  // failure is wanted too.
  return {name, [getter](Interface& api) { return static_cast<double>((api.*getter)().value); },
          [getter](Interface& api) { return (api.*getter)().code; }, initial, whenNotFound};
}

const std::vector<Reading>& Readings() {
  // Built at the first call and shared by the tests after that. Where both numbers are equal, as
  // for MergeFaces, the value cannot tell a live interaction from a dead one, and only the code
  // does.
  static const std::vector<Reading> readings = {
      Read("ModellingTolerance", &Interface::GetModellingTolerance, 1e-6, 0.0),
      Read("BlendRadiusRatio", &Interface::GetBlendRadiusChangeBehaviourAutomaticRadiusRatio, 8.0,
           0.0),
      Read("GeometricFindAlgorithm", &Interface::GetGeometricFindAlgorithm, 2, 1),
      Read("FindOrthoLockingMode", &Interface::GetFindOrthoLockingMode, 3, 1),
      Read("DiscoveredCPFUpdateBehaviour", &Interface::GetDiscoveredCPFUpdateBehaviour, 2, 1),
      Read("ExactDragging", &Interface::GetExactDragging, 1, 0),
      Read("MergeFaces", &Interface::GetMergeFaces, 1, 1),
      Read("AllowCallbackBendConstructions", &Interface::GetAllowCallbackBendConstructions, 0, 1),
      Read("AllowSelfIntersectingProfileBodies", &Interface::GetAllowSelfIntersectingProfileBodies,
           1, 1),
      Read("ConfigureAlgorithm", &Interface::GetConfigureAlgorithm, 1, 1),
      Read("ConfigureAutoIgnoreSelectedBoundaryBlendsType",
           &Interface::GetConfigureAutoIgnoreSelectedBoundaryBlendsType, 1, 0),
      Read("ConfigureFindFullWidthFlangesMode", &Interface::GetConfigureFindFullWidthFlangesMode, 1,
           1),
      Read("ConfigureFindGeometricBlends", &Interface::GetConfigureFindGeometricBlends, 1, 0),
      Read("ConfigureFindGeometricChamfers", &Interface::GetConfigureFindGeometricChamfers, 0, 0),
      Read("ChamfersMinUnderRatio", &Interface::GetConfigureFindGeometricChamfersMinUnderRatio, 3.0,
           0.0),
      Read("ConfigureIdentifyLabelledChamfers", &Interface::GetConfigureIdentifyLabelledChamfers, 1,
           0),
      Read("ConfigureSolveChecking", &Interface::GetConfigureSolveChecking, 1, 0),
      Read("UnsupportedGeometryChecking", &Interface::GetConfigureUnsupportedGeometryChecking, 1,
           1),
      Read("FindConnectedCoPlaxis", &Interface::GetFindConnectedCoPlaxis, 1, 1),
      Read("FindCreateRelations", &Interface::GetFindCreateRelations, 1, 0),
      Read("FindMinimumOffsetSizeRatio", &Interface::GetFindMinimumOffsetSizeRatio, 5.0, 0.0),
      Read("FindRPFTopols", &Interface::GetFindRPFTopols, 1, 1),
      Read("FindShellLikeMode", &Interface::GetFindShellLikeMode, 1, 1),
      Read("GrowFaceType", &Interface::GetGrowFaceType, 1, 1),
      Read("MultibodyRPFFeaturesSupportFlag", &Interface::GetMultibodyRPFFeaturesSupportFlag, 1, 0),
      Read("ProfileSolverType", &Interface::GetProfileSolverType, 1, 1),
      Read("TrackChanges", &Interface::GetTrackChanges, 1, 0),
      Read("UpdateMethod", &Interface::GetUpdateMethod, 0, 0),
  };
  return readings;
}

TEST_F(ApiTest, ANewInteractionHasTheInitialSettings) {
  for (const Reading& reading : Readings()) {
    EXPECT_EQ(reading.code(api), ResultTypeOk) << reading.name;
    EXPECT_DOUBLE_EQ(reading.get(api), reading.initial) << reading.name;
  }
  // These getters take an argument, which Read does not pass, so they are checked outside the
  // table. A null list asks for the flag alone.
  EXPECT_TRUE(Ok(api.GetConfigureRuleBehaviour(ConfigureRuleBehaviourTypeDirectedDistance)));
  EXPECT_FALSE(Ok(api.GetConfigureRuleBehaviour(ConfigureRuleBehaviourTypePlateConnector)));
  EXPECT_TRUE(Ok(api.GetFindVirtualGeoms(nullptr)));
}

TEST_F(ApiTest, AnInteractionThatIsGoneAnswersEachSettingsNeutralValue) {
  Ok(api.Destroy());
  for (const Reading& reading : Readings()) {
    EXPECT_EQ(reading.code(api), ResultTypeFailure) << reading.name;
    EXPECT_DOUBLE_EQ(reading.get(api), reading.whenNotFound) << reading.name;
  }
  // A setter fails in the same way as the getters when its value is one that could be stored.
  EXPECT_EQ(api.SetExactDragging(false).code, ResultTypeFailure);
  // Some values are refused before the interaction is looked for.
  EXPECT_EQ(api.SetUpdateMethod(UpdateMethodMultiple).code, ResultTypeUpdateMethodNotSupported);
  EXPECT_EQ(api.GetConfigureGeometryStretchMode(GeometryType(6)).code, ResultTypeNotSupported);
}

TEST_F(ApiTest, SomeSettingsAreRefusedWhileAnOperationIsSet) {
  // The functions take no interaction, as they capture the fixture and work on its own one. A
  // setter gives back its code, so that one row can expect a refusal first and success later.
  struct Row {
    const char* name;
    std::function<ResultType()> set;
    std::function<double()> get;
  };
  // Every value set here has to differ from the one in force, because the last loop expects a
  // change. The tolerance goes from 1e-6 to 1e-5, for example, and the ratio from 8 to 0.5.
  const std::vector<Row> rows = {
      {"ExactDragging", [&] { return api.SetExactDragging(false).code; },
       [&] { return Ok(api.GetExactDragging()); }},
      {"ModellingTolerance", [&] { return api.SetModellingTolerance(1e-5).code; },
       [&] { return Ok(api.GetModellingTolerance()); }},
      {"GrowFaceType", [&] { return api.SetGrowFaceType(GrowFaceTypeFixed).code; },
       [&] { return Ok(api.GetGrowFaceType()); }},
      {"GeometricFindAlgorithm",
       [&] { return api.SetGeometricFindAlgorithm(GeometricFindAlgorithmNone).code; },
       [&] { return Ok(api.GetGeometricFindAlgorithm()); }},
      {"BlendRadiusRatio",
       [&] { return api.SetBlendRadiusChangeBehaviourAutomaticRadiusRatio(0.5).code; },
       [&] { return Ok(api.GetBlendRadiusChangeBehaviourAutomaticRadiusRatio()); }},
      {"RuleBehaviour",
       [&] {
         return api.SetConfigureRuleBehaviour(ConfigureRuleBehaviourTypePlateConnector, true).code;
       },
       [&] { return Ok(api.GetConfigureRuleBehaviour(ConfigureRuleBehaviourTypePlateConnector)); }},
  };
  // Sets up a drag of the lid along z without taking a step. That is enough to lock the settings
  // in the table.
  Ok(api.OperationSetDragLinear({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  for (const Row& row : rows) {
    const double before = row.get();
    EXPECT_EQ(row.set(), ResultTypeOperationInProgress) << row.name;
    EXPECT_EQ(row.get(), before) << row.name;
  }
  // Not started yet: these may still change.
  Ok(api.SetSmallChangeReportingFlag(true));
  Ok(api.SetUpdateSteppingMode(UpdateSteppingModeIncremental));
  // Ends the operation, so the same calls with the same values now have to pass.
  Ok(api.OperationClear());
  for (const Row& row : rows) {
    const double before = row.get();
    EXPECT_EQ(row.set(), ResultTypeOk) << row.name;
    // The code alone would not show that the value was stored, so it is read again and compared
    // with the one from before.
    EXPECT_NE(row.get(), before) << row.name;
  }
}

TEST_F(ApiTest, SettingsRefuseTheValuesTheyCannotHold) {
  EXPECT_EQ(api.SetBlendRadiusChangeBehaviourAutomaticRadiusRatio(0.0).code, ResultTypeBadInput);
  // NaN needs a case of its own: it compares false with every number, so a test for "not above
  // zero" and one for "zero or below" answer differently for it.
  EXPECT_EQ(api.SetBlendRadiusChangeBehaviourAutomaticRadiusRatio(NAN).code, ResultTypeBadInput);
  // Still the initial ratio, so neither refused call stored anything.
  EXPECT_EQ(Ok(api.GetBlendRadiusChangeBehaviourAutomaticRadiusRatio()), 8.0);

  // The enumerator exists but is refused with a code of its own, and the method in force stays.
  EXPECT_EQ(api.SetUpdateMethod(UpdateMethodMultiple).code, ResultTypeUpdateMethodNotSupported);
  EXPECT_EQ(Ok(api.GetUpdateMethod()), UpdateMethodFaceChange);
  Ok(api.SetUpdateMethod(UpdateMethodAutomatic));
  EXPECT_EQ(Ok(api.GetUpdateMethod()), UpdateMethodAutomatic);

  const Result<GeometryStretchMode> cone = api.GetConfigureGeometryStretchMode(GeometryType(6));
  EXPECT_EQ(cone.code, ResultTypeNotSupported);
  // A refusal still carries a value, here the mode that stands for no stretching.
  EXPECT_EQ(cone.value, GeometryStretchModeOff);
  Ok(api.SetConfigureGeometryStretchMode(GeometryTypeCylinder, GeometryStretchModeScaled));
  EXPECT_EQ(Ok(api.GetConfigureGeometryStretchMode(GeometryTypeCylinder)),
            GeometryStretchModeScaled);

  // Outside the table, and the value that would take a combination out of it.
  const Result<int> outside = api.GetFindRelationGeometryOption(
      FindRelationTypeMax, FindGeometryTypePlane, FindGeometryTypePlane);
  // The table ends before FindRelationTypeMax. The getter answers -1 there, which is also the
  // value that the setter below refuses to store.
  EXPECT_EQ(outside.code, ResultTypeNotSupported);
  EXPECT_EQ(outside.value, -1);
  // Reads one combination afresh each time, so that the checks below see what is stored now.
  const auto planes = [&] {
    return api.GetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                             FindGeometryTypePlane);
  };
  const int initial = Ok(planes());
  EXPECT_EQ(api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                              FindGeometryTypePlane, -1)
                .code,
            ResultTypeNotSupported);
  EXPECT_EQ(Ok(planes()), initial);
  // Counted from the value that was read, so the test holds whatever the initial option is, and
  // the reset has a change to take back.
  Ok(api.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                       FindGeometryTypePlane, initial + 1));
  EXPECT_EQ(Ok(planes()), initial + 1);
  Ok(api.ResetAllRelationGeometryOptions());
  EXPECT_EQ(Ok(planes()), initial);

  // Only the equivalence-class find algorithm knows these.
  EXPECT_EQ(api.SetConfigureFindGeometricMirrorsMode(FindGeometricMirrorsModeObjectBased).code,
            ResultTypeNotSupported);
  EXPECT_EQ(api.SetFindSelfSymmetricBehaviour(SelfSymmetricBehaviourTypeMergeIntoPositiveSide).code,
            ResultTypeNotSupported);
  // The order matters: the mirrors mode was refused a moment ago, and the same call passes once
  // this algorithm is chosen.
  Ok(api.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased));
  Ok(api.SetConfigureFindGeometricMirrorsMode(FindGeometricMirrorsModeObjectBased));
  EXPECT_EQ(Ok(api.GetConfigureFindGeometricMirrorsMode()), FindGeometricMirrorsModeObjectBased);

  // The flags are held for four types only.
  EXPECT_EQ(api.SetConfigureRuleBehaviour(ConfigureRuleBehaviourType(4), true).code,
            ResultTypeBadInput);
  // Relaxable objects and auto relax belong to the 2D profile solver.
  EXPECT_EQ(api.SetConfigureRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint,
                                                RelaxableObjectModeAll)
                .code,
            ResultTypeNotSupported);
  // No solver has been chosen in this test, so the interaction still has its initial one, which
  // does not support auto relax.
  EXPECT_EQ(api.SetConfigureAutoRelaxMode(AutoRelaxModeFoundOnly).code, ResultTypeNotSupported);
}

TEST_F(ApiTest, TheProfileSolverIsChosenBeforeAnythingIsMade) {
  // Has to come first. The relaxable object modes are refused without the 2D solver, and the
  // solver itself can no longer change once a reference exists.
  Ok(api.SetProfileSolverType(ProfileSolverType2D));
  Ok(api.SetConfigureRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint,
                                         RelaxableObjectModeAll));
  EXPECT_EQ(Ok(api.GetConfigureRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint)),
            RelaxableObjectModeAll);
  // Each type has a mode of its own: setting the one for constraints leaves this one at its
  // initial value.
  EXPECT_EQ(Ok(api.GetConfigureRelaxableObjectMode(RelaxableObjectTypeApplicationDrivingDimension)),
            RelaxableObjectModeNone);
  // A type or mode that names nothing is refused and stores nothing, as the getter refuses it.
  EXPECT_EQ(api.SetConfigureRelaxableObjectMode(RelaxableObjectType(3), RelaxableObjectModeAll).code,
            ResultTypeBadInput);
  EXPECT_EQ(api.GetConfigureRelaxableObjectMode(RelaxableObjectType(3)).code, ResultTypeBadInput);
  // Here the type is good and only the mode is out of range, so the two arguments are seen to be
  // checked separately.
  EXPECT_EQ(api.SetConfigureRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint,
                                                RelaxableObjectMode(2))
                .code,
            ResultTypeBadInput);
  EXPECT_EQ(Ok(api.GetConfigureRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint)),
            RelaxableObjectModeAll);
  // One reference is enough to fix the solver for this interaction, and the refused change below
  // leaves it at 2D.
  Ref(top);
  EXPECT_EQ(api.SetProfileSolverType(ProfileSolverType3D).code, ResultTypeNotSupported);
  EXPECT_EQ(Ok(api.GetProfileSolverType()), ProfileSolverType2D);
}

TEST_F(ApiTest, ARollToAMarkRestoresSettingsButNotTheTrackingSwitch) {
  // The four settings below change after this mark, and each gets a value other than its initial
  // one, so a setting that is not rolled back shows.
  const int mark = Ok(api.CreateMark());
  Ok(api.SetExactDragging(false));
  Ok(api.SetConfigureLockCylinderRadius(true));
  Ok(api.SetFindPreferSymmetry(true));
  Ok(api.SetTrackChanges(false));
  Ok(api.RollToMark(mark));
  EXPECT_TRUE(Ok(api.GetExactDragging()));
  EXPECT_FALSE(Ok(api.GetConfigureLockCylinderRadius()));
  EXPECT_FALSE(Ok(api.GetFindPreferSymmetry()));
  // Tracking starts switched on and stays off after the roll, unlike the three settings above.
  // Whoever wants it back has to switch it on again.
  EXPECT_FALSE(Ok(api.GetTrackChanges()));
}

TEST_F(ApiTest, ReferenceListsTakeReferencesOnly) {
  const int plane = Ref(top);
  const int other = Ref(side);
  Ok(api.SetFindSymmetryPlanes({plane, other}));
  // With a null list the getter gives only the count.
  EXPECT_EQ(Ok(api.GetFindSymmetryPlanes(nullptr)), 2);
  // The entry put in beforehand has to be gone afterwards: the getter replaces the content of the
  // list and does not append to it.
  Array<int> tags{99};
  EXPECT_EQ(Ok(api.GetFindSymmetryPlanes(&tags)), 2);
  EXPECT_EQ(tags, (Array<int>{plane, other}));

  // A tag of something else changes nothing.
  EXPECT_EQ(api.SetFindSymmetryPlanes({plane, block}).code, ResultTypeFailure);
  EXPECT_EQ(Ok(api.GetFindSymmetryPlanes(nullptr)), 2);
  // An empty list is valid and clears the setting.
  Ok(api.SetFindSymmetryPlanes({}));
  EXPECT_EQ(Ok(api.GetFindSymmetryPlanes(nullptr)), 0);

  // Geometry of a body is placed by the body, so it is listed first.
  const Array<int> named{other};
  // The flag and the list are set together but kept apart: the getter returns the flag and writes
  // the tags to its argument.
  Ok(api.SetFindVirtualGeoms(false, &named));
  Array<int> virtuals;
  EXPECT_FALSE(Ok(api.GetFindVirtualGeoms(&virtuals)));
  EXPECT_EQ(virtuals, (Array<int>{other}));
  // A null list means that the tags stay as they are, which is not the same as an empty list. Only
  // the flag changes.
  Ok(api.SetFindVirtualGeoms(true, nullptr));
  EXPECT_TRUE(Ok(api.GetFindVirtualGeoms(&virtuals)));
  EXPECT_EQ(virtuals, (Array<int>{other}));
}

TEST_F(ApiTest, FindLevelsStopAtTheFirstThatIsRefused) {
  GeometricFindData data;
  // Starts from the levels in force, so that the edited copy differs from them in two entries at
  // most. The untouched data serves for comparison at the end.
  Ok(api.GetGeometricFindData(data));
  GeometricFindData changed = data;
  // Find every relationship of the first kind on the first geometry, and then make an ordinary
  // combination unsupported, which no setting may.
  GeometricFindRelationshipType first = GeometricFindRelationshipType(0);
  GeometricFindGeometryType plane = GeometricFindGeometryType(0);
  changed.SetFindLevel(first, plane, GeometricFindLevelAll);
  int refusedAt = -1;
  // Looks for the first other geometry whose combination is supported, as only there is the change
  // to unsupported a forbidden one. The loop ends as soon as refusedAt is set, so just one such
  // entry is edited.
  for (int geometry = 1; geometry < GeometricFindGeometryTypeMax && refusedAt < 0; ++geometry) {
    if (data.GetFindLevel(first, GeometricFindGeometryType(geometry)) !=
        GeometricFindLevelNotSupported) {
      refusedAt = geometry;
      changed.SetFindLevel(first, GeometricFindGeometryType(geometry),
                           GeometricFindLevelNotSupported);
    }
  }
  // Without a supported combination there would be nothing to refuse, and the checks below would
  // prove nothing.
  ASSERT_GT(refusedAt, 0);
  EXPECT_EQ(api.SetGeometricFindData(changed).code, ResultTypeFailure);
  GeometricFindData after;
  Ok(api.GetGeometricFindData(after));
  // The call failed, but the level that comes before the refused one has been stored and is not
  // taken back. If the combination was unsupported from the start, it stays so.
  EXPECT_EQ(after.GetFindLevel(first, plane),
            data.GetFindLevel(first, plane) == GeometricFindLevelNotSupported
                ? GeometricFindLevelNotSupported
                : GeometricFindLevelAll);
  EXPECT_EQ(after.GetFindLevel(first, GeometricFindGeometryType(refusedAt)),
            data.GetFindLevel(first, GeometricFindGeometryType(refusedAt)));
}

TEST_F(ApiTest, ASnapshotKeepsTheSettings) {
  // The values differ from the initial ones, as with 1e-5 for a tolerance that starts at 1e-6. A
  // setting that the snapshot lost would come back with its initial value and be noticed.
  Ok(api.SetExactDragging(false));
  Ok(api.SetModellingTolerance(1e-5));
  Ok(api.SetUpdateMethod(UpdateMethodAutomatic));
  Ok(api.SetFindPreferSymmetry(true));
  Ok(api.SetConfigureLockCylinderRadius(true));
  Ok(api.SetFindOrthoLockingMode(OrthoLockingModeLocalXYZ));
  Ok(api.SetConfigureRuleBehaviour(ConfigureRuleBehaviourTypePlateConnector, true));
  SnapshotRepresentation snapshot;
  ASSERT_TRUE(Ok(api.GetSnapshot(snapshot)));
  // The copy is a second interaction beside the one of the fixture, so the test has to end it
  // itself.
  Interface& copy = *Ok(CreateInteractionFromSnapshot(snapshot));
  EXPECT_FALSE(Ok(copy.GetExactDragging()));
  EXPECT_EQ(Ok(copy.GetModellingTolerance()), 1e-5);
  EXPECT_EQ(Ok(copy.GetUpdateMethod()), UpdateMethodAutomatic);
  EXPECT_TRUE(Ok(copy.GetFindPreferSymmetry()));
  EXPECT_TRUE(Ok(copy.GetConfigureLockCylinderRadius()));
  EXPECT_EQ(Ok(copy.GetFindOrthoLockingMode()), OrthoLockingModeLocalXYZ);
  EXPECT_TRUE(Ok(copy.GetConfigureRuleBehaviour(ConfigureRuleBehaviourTypePlateConnector)));
  Ok(copy.Destroy());
}

// The interaction's real-valued settings, with a value that each takes.
struct RealSetting {
  const char* name;
  // The name of the attribute in the text of a snapshot. It is not always the name used by the
  // functions: FindMinimumOffsetSizeRatio is saved as minimalOffsetSizeRatio.
  const char* snapshotKey;
  // Has to lie in the range of the setting and differ from its initial value, as 7 does from 5.
  // Otherwise a setter or a snapshot that does nothing would go unnoticed.
  double good;
  std::function<ResultType(Interface&, double)> set;
  std::function<double(Interface&)> get;
};

// Wraps a pair of member functions so that settings can stand in one array. The setter is reduced
// to its code and the getter to its value, so a failed read does not show in the result.
template <typename Setter, typename Getter>
RealSetting Real(const char* name, const char* key, double good, Setter set, Getter get) {
  return {name, key, good, [set](Interface& api, double value) { return (api.*set)(value).code; },
          [get](Interface& api) { return (api.*get)().value; }};
}

// Both tests below run over this array, so a row added here is checked through the setter and
// through a snapshot.
const RealSetting kRealSettings[] = {
    Real("ModellingTolerance", "modellingTolerance", 1e-5, &Interface::SetModellingTolerance,
         &Interface::GetModellingTolerance),
    Real("FindMinimumOffsetSizeRatio", "minimalOffsetSizeRatio", 7,
         &Interface::SetFindMinimumOffsetSizeRatio, &Interface::GetFindMinimumOffsetSizeRatio),
    Real("ConfigureFindGeometricChamfersMinUnderRatio", "findGeometricChamfersMinUnderRatio", 4,
         &Interface::SetConfigureFindGeometricChamfersMinUnderRatio,
         &Interface::GetConfigureFindGeometricChamfersMinUnderRatio),
    Real("BlendRadiusChangeBehaviourAutomaticRadiusRatio", "blendRadiusChangeAutomaticRadiusRatio",
         0.5, &Interface::SetBlendRadiusChangeBehaviourAutomaticRadiusRatio,
         &Interface::GetBlendRadiusChangeBehaviourAutomaticRadiusRatio),
};

// Covers what is not finite, what is not positive and what is finite but far too large. The two
// tests below refuse these kinds of value for every setting in the array.
constexpr double kBadSettingValues[] = {NAN, INFINITY, -INFINITY, -1, 0, 1e300, -1e300};

TEST_F(ApiTest, RealSettingsRefuseValuesOutsideTheirRange) {
  for (const RealSetting& setting : kRealSettings) {
    const double before = setting.get(api);
    for (const double bad : kBadSettingValues) {
      EXPECT_EQ(setting.set(api, bad), ResultTypeBadInput) << setting.name << " " << bad;
      // Compared exactly and after each bad value, so a setter that stores first and checks later
      // is caught at once.
      EXPECT_EQ(setting.get(api), before) << setting.name << " " << bad;
    }
    ASSERT_EQ(setting.set(api, setting.good), ResultTypeOk);
    EXPECT_EQ(setting.get(api), setting.good) << setting.name;
  }
  // With every setting at its new value, the block still drags.
  Ok(api.AddSelectedReference(Ref(top)));
  Ok(api.DragLinearStart({5, 3, 4}, {0, 0, 1}, {5, 3, 4}));
  // The lid goes from z = 4 to z = 6, which makes the block 10 by 6 by 6, and that is the volume
  // of 360 checked below.
  EXPECT_EQ(Ok(api.DragLinearStep({5, 3, 6})), UpdateStatusUpdated);
  EXPECT_TRUE(IsValidSolid(block, 360));
}

TEST_F(ApiTest, ASnapshotWithASettingOutOfRangeIsNotLoaded) {
  for (const RealSetting& setting : kRealSettings) {
    // Good values go in first, so that the saved text holds values other than the initial ones and
    // the copy below can be told from a new interaction.
    ASSERT_EQ(setting.set(api, setting.good), ResultTypeOk);
  }
  SnapshotRepresentation saved;
  ASSERT_TRUE(Ok(api.GetSnapshot(saved)));
  Interface& copy = *Ok(CreateInteractionFromSnapshot(saved));
  // The unedited snapshot loads and gives every value back. The refusals further down are
  // therefore due to the edited value and not to the snapshot as such.
  for (const RealSetting& setting : kRealSettings) {
    EXPECT_EQ(setting.get(copy), setting.good) << setting.name;
  }
  Ok(copy.Destroy());

  for (const RealSetting& setting : kRealSettings) {
    // The equals sign and the opening quote belong to the search text, so the position just after
    // a match is the first character of the value.
    const std::string key = std::string(setting.snapshotKey) + "=\"";
    const std::string& text = saved.GetCharRep();
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << key;
    const std::size_t value = at + key.size();
    for (const char* bad : {"nan", "inf", "-1", "0", "1e300", "-1e300"}) {
      // Each edit starts from a fresh copy. The saved text stays as it was, so the position found
      // above holds for every bad value and only one setting is wrong at a time.
      SnapshotRepresentation edited = saved;
      // Keeps all up to the opening quote, puts in the bad value and goes on from the closing
      // quote: minimalOffsetSizeRatio="7" becomes minimalOffsetSizeRatio="nan".
      edited.SetCharRep(text.substr(0, value) + bad + text.substr(text.find('"', value)));
      // The refusals are expected, so what they may write to the error stream is caught and
      // dropped to keep it out of the test output.
      testing::internal::CaptureStderr();
      // Any code but success will do, as the test only asks that such a snapshot is not loaded.
      EXPECT_NE(CreateInteractionFromSnapshot(edited).code, ResultTypeOk)
          << setting.snapshotKey << " " << bad;
      testing::internal::GetCapturedStderr();
    }
  }
}

}  // namespace
}  // namespace ZELMO
