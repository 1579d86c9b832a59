// The two sets of options that every interaction has.

#include <functional>
#include <stdexcept>

#include "configure/framework/configure_options.h"
#include "model/references/reference.h"
#include "options/geometric_find_options.h"
#include "options/snapshot_text.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using testing::HasSubstr;
using testing::Not;

// Takes the find and configure options that a session owns through their setters, snapshot text
// and rollback, and checks what comes back. Read loads text into a Snapshot and runs DoIO on it;
// TextOf runs the same DoIO to write. Results are judged by getters, by the text, or by Compare
// against free-standing options built on nullptr, which keep their values when the session rolls
// back. The setters act on the session's own objects, so a mark must be made before the changes it
// is to undo.
constexpr auto kWithIds = TaggedEntity::CompareMode::kTypeAndId;

// The members are initialised in this order, right after SessionTest's constructor, so session and
// utils must be ready by then and cannot wait for SetUp. The options are references to the
// session's own objects, so a rollback shows through them without fetching them again.
class SessionOptions : public SessionTest {
 protected:
  // False means that the options refused the text. Text that does not load as the named element is
  // reported separately, by the expectation in Snapshot's constructor, which does not stop the
  // test.
  template <typename Options>
  bool Read(Options& options, const std::string& text, const char* element) {
    Snapshot io(block, text, element);
    return options.DoIO(io);
  }

  GeometricFindOptions& find = *session->GetGeometricFindOptions();
  ConfigureOptions& configure = *session->GetConfigureOptions();
  Reference* plane = Ref(utils.PlaneCreate({5, 0, 0}, Dir::XAxis()));
};

TEST_F(SessionOptions, FindOptionsAreUndoneAndReadBack) {
  const Tag mark = session->CreateMark();
  find.SetFindLevel(GeometricFindRelationshipTypeOffset, GeometricFindGeometryTypePlane,
                    GeometricFindLevelAll);
  find.SetRelationGeometryOption(FindRelationTypeParallel, FindGeometryTypePlane,
                                 FindGeometryTypeCylinderFull, 2);
  // The same plane goes in twice, yet one is counted after the text is read.
  find.AddSymmetryPlanes({plane, plane});
  find.SetTagsOfEntitiesToExcludeFromFind({{top, bottom, side}});
  find.SetMinimumOffsetSizeRatio(7);
  find.SetFindGeometricSlotdogsMode(FindGeometricSlotdogsTypeAuto);
  // Built outside the session, so it still holds the filled values after the rollback below.
  GeometricFindOptions filled(nullptr);
  find.CopyTo(&filled);

  const std::string text = TextOf(find, block);
  // The padding is part of the expected text: levels are filled out to one width, so "All" is
  // followed by two spaces and "None" by one.
  EXPECT_THAT(text, HasSubstr(R"(<Offset        Plane="All"  Cylinder="None" Cone=)"));
  EXPECT_THAT(text, HasSubstr(R"(toGeomType="FindGeometryTypeCylinderFull" level="2")"));

  session->RollToMark(mark);
  const GeometricFindOptions fresh(nullptr);
  EXPECT_TRUE(find.Compare(&fresh, kWithIds));
  EXPECT_FALSE(find.Compare(&filled, kWithIds));

  ASSERT_TRUE(Read(find, text, "GeometricFindOptions"));
  EXPECT_TRUE(find.Compare(&filled, kWithIds));
  EXPECT_EQ(find.GetSymmetryPlanes().size(), 1u);
  EXPECT_TRUE(find.IsSymmetryPlane(plane));
  // Three faces were given, but top, the first of them, is not collected.
  std::set<Tag> excluded;
  find.CollectEntitiesToExclude(excluded);
  EXPECT_EQ(excluded, (std::set{bottom, side}));
}

// Each child stands alone in its element, so a false result is owed to it: an id with no entry in
// the snapshot, a relation with no type to relate to, and Max as the relation type.
TEST_F(SessionOptions, FindOptionsThatCannotBeReadFail) {
  for (const std::string child :
       {R"(<SymmetryRef referenceRef="id999"/>)",
        R"(<FindRelationsOption relationType="Parallel" fromGeomType="CylinderFull" level="1"/>)",
        R"(<FindRelationsOption relationType="Max" level="1"/>)"}) {
    EXPECT_FALSE(Read(find, "<GeometricFindOptions>" + child + "</GeometricFindOptions>",
                      "GeometricFindOptions"))
        << child;
  }
}

// The text fills two cells of one row. Plane keeps its One, the NotSupported written for Line
// comes out as None, and Point, which the text leaves out, comes out as NotSupported. A stored
// mark is therefore not simply copied into the table.
TEST_F(SessionOptions, AnOldTableOfLevelsIsBroughtUpToDate) {
  ASSERT_TRUE(Read(find, R"(<GeometricFindOptions><GeometricFindData>
      <TangentAtEdge Plane="One" Line="NotSupported"/></GeometricFindData></GeometricFindOptions>)",
                   "GeometricFindOptions"));
  const auto level = [&](GeometricFindGeometryType type) {
    return find.GetFindLevel(GeometricFindRelationshipTypeTangentAtEdge, type);
  };
  EXPECT_EQ(level(GeometricFindGeometryTypePlane), GeometricFindLevelOne);
  EXPECT_EQ(level(GeometricFindGeometryTypeLine), GeometricFindLevelNone);
  EXPECT_EQ(level(GeometricFindGeometryTypePoint), GeometricFindLevelNotSupported);
  EXPECT_FALSE(find.GetCreateRelations());
}

// A level that the finder does not support cannot be set, nor asked for; a relation between types
// that it does not relate takes no level; a mark of that kind is not taken either.
TEST_F(SessionOptions, CellsThatDoNotApplyKeepTheirMark) {
  const auto level = [&](GeometricFindGeometryType type) {
    return find.GetFindLevel(GeometricFindRelationshipTypeSamePlane, type);
  };
  // True does not mean that the level was stored: this cell still reads NotSupported. False comes
  // back when the level passed is itself that mark, as for Plane below.
  EXPECT_TRUE(find.SetFindLevel(GeometricFindRelationshipTypeSamePlane,
                                GeometricFindGeometryTypeCylinder, GeometricFindLevelAll));
  EXPECT_EQ(level(GeometricFindGeometryTypeCylinder), GeometricFindLevelNotSupported);
  EXPECT_FALSE(find.SetFindLevel(GeometricFindRelationshipTypeSamePlane,
                                 GeometricFindGeometryTypePlane, GeometricFindLevelNotSupported));
  EXPECT_EQ(level(GeometricFindGeometryTypePlane), GeometricFindLevelNone);
  EXPECT_FALSE(find.IsRelationshipTypeDesired(GeometricFindRelationshipTypeSamePlane));

  const auto relation = [&](FindGeometryType from, FindGeometryType to) {
    return find.GetRelationGeometryOption(FindRelationTypeParallel, from, to);
  };
  // The order of the types matters: cylinder to plane is refused, while plane to cylinder, just
  // below, takes the level 1.
  EXPECT_EQ(find.SetRelationGeometryOption(FindRelationTypeParallel, FindGeometryTypeCylinderFull,
                                           FindGeometryTypePlane, 1),
            kNoSuchRelationGeometry);
  EXPECT_EQ(relation(FindGeometryTypeCylinderFull, FindGeometryTypePlane), kNoSuchRelationGeometry);
  EXPECT_EQ(find.SetRelationGeometryOption(FindRelationTypeParallel, FindGeometryTypePlane,
                                           FindGeometryTypeCylinderFull, 1),
            1);
  // The returned value says that the mark was refused, not what the cell holds, which is still the
  // 1 set before.
  EXPECT_EQ(find.SetRelationGeometryOption(FindRelationTypeParallel, FindGeometryTypePlane,
                                           FindGeometryTypeCylinderFull, kNoSuchRelationGeometry),
            kNoSuchRelationGeometry);
  EXPECT_EQ(relation(FindGeometryTypePlane, FindGeometryTypeCylinderFull), 1);
  EXPECT_EQ(relation(FindGeometryTypeMax, FindGeometryTypePlane), kNoSuchRelationGeometry);
}

TEST_F(SessionOptions, WhatIsWantedFollowsTheTableAndTheSwitches) {
  EXPECT_FALSE(find.IsGeometryTypeWanted(EntityClass::kTorus));
  find.SetRelationGeometryOption(FindRelationTypeSimilar, FindGeometryTypeTorusMajorFull,
                                 FindGeometryTypeTorusMajorPartial, 1);
  // The result is not checked, but the cone stays unwanted afterwards, so asking for a level is
  // not enough by itself.
  find.SetRelationGeometryOption(FindRelationTypeParallel, FindGeometryTypePlane,
                                 FindGeometryTypeConeFull, 1);
  EXPECT_TRUE(find.IsGeometryTypeWanted(EntityClass::kTorus));
  EXPECT_FALSE(find.IsGeometryTypeWanted(EntityClass::kCone));

  EXPECT_FALSE(find.SetFindZELMORelationType(RelationTypeDirectedDistance, true));
  EXPECT_TRUE(find.SetFindZELMORelationType(RelationTypeDistance, true));
  EXPECT_TRUE(find.IsFindZELMORelationTypeOn(RelationTypeDistance));

  // Under this algorithm the relations are left out of the text, although the torus pair was given
  // a level above.
  find.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
  EXPECT_THAT(TextOf(find, block), Not(HasSubstr("FindRelationsOption")));
  find.ResetAllRelationGeometryOptions();
  EXPECT_FALSE(find.IsGeometryTypeWanted(EntityClass::kTorus));
  EXPECT_FALSE(find.IsFindZELMORelationTypeOn(RelationTypeDistance));
}

TEST_F(SessionOptions, ConfigureOptionsAreUndoneAndReadBack) {
  // Whole texts are compared below because Compare skips the relaxable objects, and this test
  // changes the mode of one.
  const std::string fresh = TextOf(configure, block);
  const Tag mark = session->CreateMark();
  configure.SetConfigureAlgorithm(ConfigureAlgorithm2);
  configure.SetLockConeHalfAngle(true);
  configure.SetPrinciplePlanes({plane});
  configure.SetRuleBehaviour(ConfigureRuleBehaviourTypeDirectedDistance, false);
  // Position 3 is reached by a cast, and is written as an attribute called just "behaviour", with
  // no type added.
  configure.SetRuleBehaviour(static_cast<ConfigureRuleBehaviourType>(3), true);
  configure.SetFindFullWidthFlangesMode(FindFullWidthFlangesNone);
  configure.SetRelaxableObjectMode(RelaxableObjectTypeApplicationConstraint,
                                   RelaxableObjectModeAll);
  const std::string text = TextOf(configure, block);
  EXPECT_THAT(text, HasSubstr(R"(behaviourDirectedDistance="false")"));
  // The leading space pins the start of the name, so a longer name that ends in "behaviour" cannot
  // match.
  EXPECT_THAT(text, HasSubstr(R"( behaviour="true")"));
  EXPECT_THAT(text,
              HasSubstr(R"(RelaxableObjectTypeApplicationConstraint="RelaxableObjectModeAll")"));

  session->RollToMark(mark);
  EXPECT_EQ(TextOf(configure, block), fresh);
  ASSERT_TRUE(Read(configure, text, "ConfigureOptions"));
  EXPECT_EQ(TextOf(configure, block), text);
  EXPECT_TRUE(configure.IsPrinciplePlane(plane));
  const ConfigureOptions defaults(nullptr);
  EXPECT_FALSE(configure.Compare(&defaults, kWithIds));
}

// The axis locking, the boundary-blend ignoring and the relaxable objects take no part in a
// comparison; every other option does.
TEST_F(SessionOptions, ConfigureOptionsCompareWithoutThreeOfTheirSettings) {
  const ConfigureOptions defaults(nullptr);
  struct Case {
    const char* option;
    std::function<void(ConfigureOptions&)> change;
    bool equal;
  };
  // Each change moves one setting off its default, such as axis locking from Off to On, since
  // setting the default again would compare equal whether or not Compare looks at it. The last
  // three are a sample of the settings that count.
  const Case cases[] = {
      {"axis locking", [](ConfigureOptions& o) { o.SetAxisLockingMode(AxisLockingModeOn); }, true},
      {"boundary blends",
       [](ConfigureOptions& o) {
         o.SetAutoIgnoreSelectedBoundaryBlendsType(AutoIgnoreSelectedBoundaryBlendsTypeOff);
       },
       true},
      {"relaxable objects",
       [](ConfigureOptions& o) {
         o.SetRelaxableObjectMode(RelaxableObjectTypeApplicationDrivingDimension,
                                  RelaxableObjectModeAll);
       },
       true},
      {"blend tipping",
       [](ConfigureOptions& o) { o.SetBlendTippingPositionType(BlendTippingPositionTypeAxis); },
       false},
      {"auto-relax",
       [](ConfigureOptions& o) { o.SetConfigureAutoRelaxMode(AutoRelaxModeFoundOnly); }, false},
      {"stretch",
       [](ConfigureOptions& o) {
         o.SetGeometryStretchMode(GeometryTypeCylinder, GeometryStretchModeHeightLocked);
       },
       false},
  };
  // A new object for each case keeps the changes apart, and comparing both ways round shows that
  // the answer does not depend on which side was changed.
  for (const Case& each : cases) {
    ConfigureOptions changed(nullptr);
    each.change(changed);
    EXPECT_EQ(changed.Compare(&defaults, kWithIds), each.equal) << each.option;
    EXPECT_EQ(defaults.Compare(&changed, kWithIds), each.equal) << each.option;
  }
  EXPECT_FALSE(defaults.Compare(nullptr, kWithIds));
}

TEST_F(SessionOptions, NewConfigureOptionsTakeTheirDefaults) {
  const ConfigureOptions fresh(nullptr);
  EXPECT_EQ(fresh.GetConfigureAlgorithm(), ConfigureAlgorithm1);
  EXPECT_EQ(fresh.GetOrthoLockingMode(), OrthoLockingModePrinciplePlanes);
  EXPECT_EQ(fresh.GetAxisLockingMode(), AxisLockingModeOff);
  EXPECT_TRUE(fresh.GetUnsupportedGeometryChecking());
  EXPECT_TRUE(fresh.GetIdentifyLabelledChamfers());
  EXPECT_EQ(fresh.GetAutoIgnoreSelectedBoundaryBlendsType(),
            AutoIgnoreSelectedBoundaryBlendsTypeAll);
  EXPECT_EQ(fresh.GetFindFullWidthFlangesMode(), FindFullWidthFlangesAll);
  EXPECT_EQ(fresh.GetBlendTippingPositionType(), BlendTippingPositionTypeAutomatic);
  EXPECT_EQ(fresh.GetPatternBehaviourType(), PatternBehaviourTypeExplicit);
  EXPECT_EQ(fresh.GetConfigureAutoRelaxMode(), AutoRelaxModeOff);
  EXPECT_EQ(fresh.GetGeometryStretchMode(GeometryTypeCylinder), GeometryStretchModeOff);
  EXPECT_FALSE(fresh.GetLockCylinderRadius() || fresh.GetLockSphereRadius() ||
               fresh.GetLockTorusRadius() || fresh.GetLockTorusMinorRadius() ||
               fresh.GetLockConeHalfAngle() || fresh.GetLockCircleRadius() ||
               fresh.GetLockEllipseRadius() || fresh.GetLockEllipseMinorRadius());
  EXPECT_TRUE(fresh.GetPrinciplePlanes().empty());
  // Of positions 0 to 3, only 0 starts on.
  for (int bit = 0; bit < 4; ++bit) {
    EXPECT_EQ(fresh.GetRuleBehaviour(static_cast<ConfigureRuleBehaviourType>(bit)), bit == 0);
  }
  EXPECT_EQ(fresh.GetRelaxableObjectMode(RelaxableObjectTypeApplicationDrivingDimension),
            RelaxableObjectModeNone);
  EXPECT_FALSE(fresh.HasRelaxableObjectMode());
  EXPECT_DOUBLE_EQ(fresh.GetAngleThresholdForCylinderStretching(), 6.108652381980153);

  // Only the cylinder has a stretch mode.
  configure.SetGeometryStretchMode(GeometryTypeCylinder, GeometryStretchModeScaled);
  const auto other = static_cast<GeometryType>(GeometryTypeCylinder + 1);
  configure.SetGeometryStretchMode(other, GeometryStretchModeHeightLocked);
  // The call for the other type was ignored without an error: the cylinder keeps Scaled instead of
  // taking HeightLocked.
  EXPECT_EQ(configure.GetGeometryStretchMode(GeometryTypeCylinder), GeometryStretchModeScaled);
  EXPECT_EQ(configure.GetGeometryStretchMode(other), GeometryStretchModeOff);
}

TEST_F(SessionOptions, ARuleBehaviourOutsideTheFourBitsIsRefusedUnchanged) {
  const ConfigureOptions defaults(nullptr);
  for (const int position : {4, -1}) {
    const auto type = static_cast<ConfigureRuleBehaviourType>(position);
    // Caught by hand because the message is checked too; ADD_FAILURE covers the case where nothing
    // is thrown.
    try {
      configure.SetRuleBehaviour(type, true);
      ADD_FAILURE() << "position " << position << " was taken";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "invalid bitset<N> position");
    }
    EXPECT_THROW(configure.GetRuleBehaviour(type), std::out_of_range);
  }
  EXPECT_TRUE(configure.Compare(&defaults, kWithIds));
}

// A name is read without regard to case, with the type's name put in front when the table's names
// begin with it; anything else reads as the table's fallback.
TEST_F(SessionOptions, ConfigureOptionNamesAreReadLikeThis) {
  struct Case {
    const char* attributes;
    OrthoLockingMode ortho;
    FindFullWidthFlangesMode flanges;
    ConfigureAlgorithm algorithm;
  };
  // LocalXYZ becomes OrthoLockingModeLocalXYZ once the type's name is in front, and Bogus gives
  // the fallback, ConfigureAlgorithm1. "None" for the flanges falls back to All, because that
  // table's names begin with FindFullWidthFlanges and not with the type's name,
  // FindFullWidthFlangesMode; there the full name is needed. An attribute that is absent gives the
  // fallback for the ortho mode and the flanges, but leaves the algorithm at 2.
  const Case cases[] = {
      {R"(orthoLockingMode="LocalXYZ")", OrthoLockingModeLocalXYZ, FindFullWidthFlangesAll,
       ConfigureAlgorithm2},
      {R"(orthoLockingMode="orthoLockingModeOff" configureAlgorithm="ConfigureAlgorithm1")",
       OrthoLockingModeOff, FindFullWidthFlangesAll, ConfigureAlgorithm1},
      {R"(orthoLockingMode="" configureAlgorithm="Bogus")", OrthoLockingModePrinciplePlanes,
       FindFullWidthFlangesAll, ConfigureAlgorithm1},
      {R"(findFullWidthFlangesMode="None")", OrthoLockingModePrinciplePlanes,
       FindFullWidthFlangesAll, ConfigureAlgorithm2},
      {R"(findFullWidthFlangesMode="FindFullWidthFlangesNone")", OrthoLockingModePrinciplePlanes,
       FindFullWidthFlangesNone, ConfigureAlgorithm2},
  };
  for (const Case& each : cases) {
    // These start values differ from the fallbacks, so a setting that was kept can be told from
    // one that was reset. They are set again for each case because every read changes the same
    // object.
    configure.SetConfigureAlgorithm(ConfigureAlgorithm2);
    configure.SetOrthoLockingMode(OrthoLockingModeOff);
    configure.SetFindFullWidthFlangesMode(FindFullWidthFlangesNone);
    const std::string text = std::string("<ConfigureOptions ") + each.attributes + "/>";
    ASSERT_TRUE(Read(configure, text, "ConfigureOptions")) << text;
    EXPECT_EQ(configure.GetOrthoLockingMode(), each.ortho) << text;
    EXPECT_EQ(configure.GetFindFullWidthFlangesMode(), each.flanges) << text;
    EXPECT_EQ(configure.GetConfigureAlgorithm(), each.algorithm) << text;
  }
}

TEST_F(SessionOptions, SomeMissingConfigureOptionsKeepTheirValues) {
  configure.SetConfigureAlgorithm(ConfigureAlgorithm2);
  configure.SetOrthoLockingMode(OrthoLockingModeOff);
  // An empty element is still a good read, but not a full reset: the algorithm stays, while the
  // ortho mode goes back to its fallback.
  ASSERT_TRUE(Read(configure, "<ConfigureOptions/>", "ConfigureOptions"));
  EXPECT_EQ(configure.GetConfigureAlgorithm(), ConfigureAlgorithm2);
  EXPECT_EQ(configure.GetOrthoLockingMode(), OrthoLockingModePrinciplePlanes);

  // With no ConfigureOptions element, the auto-relax mode is read from the attributes of the
  // enclosing Interaction. The algorithm is not: had "1" been read there, as a name or through the
  // fallback, the result would be ConfigureAlgorithm1 and not the 2 set above.
  Snapshot io(block, R"(<Interaction autoRelaxMode="FoundOnly" configureAlgorithm="1"/>)",
              "Interaction");
  const XmlElement enclosing(io, "Interaction");
  ASSERT_TRUE(configure.DoIO(io));
  EXPECT_EQ(configure.GetConfigureAutoRelaxMode(), AutoRelaxModeFoundOnly);
  EXPECT_EQ(configure.GetConfigureAlgorithm(), ConfigureAlgorithm2);
}

TEST_F(SessionOptions, ADestroyedReferenceLeavesEveryList) {
  find.SetCoplaxisReferences({plane});
  // The plane is listed twice here, so taking out a single entry might not empty the list.
  configure.SetPrinciplePlanes({plane, plane});
  plane->Destroy();
  EXPECT_TRUE(find.GetCoplaxisReferences().empty());
  EXPECT_TRUE(configure.GetPrinciplePlanes().empty());
}

}  // namespace
}  // namespace ZELMOUNIT017
