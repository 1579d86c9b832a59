/*
 * Keeps the settings that steer configure in one plain struct, whose initial values are the
 * defaults, and wraps it in a class derived from RollableValue. Getters read fields_ directly,
 * while setters go through Modify or Change of the base, which is the path any new setter should
 * take too. A few settings have rules beyond their value: rule behaviours are bits of one set,
 * stretching exists only for cylinders, and relaxable objects are held per type. Snapshots and
 * comparison work on the same struct by pointers to its members.
 */
#pragma once

#include <bitset>
#include <map>
#include <numbers>
#include <vector>

#include "foundation/rollable_value.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class SnapshotXMLIO;

// For the flags, the initial values here are repeated as AsFlag arguments in the setting tables of
// the source file, so a changed default has to be changed in both places.
struct ConfigureFields {
  ConfigureAlgorithm algorithm = ConfigureAlgorithm1;

  // Each makes configure keep that value on every geometry of its kind.
  bool lockCylinderRadius = false;
  bool lockSphereRadius = false;
  bool lockTorusRadius = false;
  bool lockTorusMinorRadius = false;
  bool lockConeHalfAngle = false;
  bool lockCircleRadius = false;
  bool lockEllipseRadius = false;
  bool lockEllipseMinorRadius = false;

  OrthoLockingMode orthoLockingMode = OrthoLockingModePrinciplePlanes;
  // These are bare pointers that the options do not own. A reference must be taken out through
  // RemovePrinciplePlane before it is destroyed, or the list keeps a dangling pointer. Their order
  // does not matter when options are compared.
  std::vector<Reference*> principlePlanes;
  // Saved in snapshots, but a difference here does not make two sets of options unequal.
  AxisLockingMode axisLockingMode = AxisLockingModeOff;

  bool unsupportedGeometryChecking = true;
  // The value of an enumerator is the number of its bit, and only the one for directed distance
  // starts on. An enumerator of value 2, for example, would have the mask 1 << 2 = 4. A fifth
  // behaviour needs a wider set, since numbers from 4 on are refused.
  std::bitset<4> ruleBehaviours{1u << ConfigureRuleBehaviourTypeDirectedDistance};
  BlendTippingPositionType blendTippingPosition = BlendTippingPositionTypeAutomatic;
  PatternBehaviourType patternBehaviour = PatternBehaviourTypeExplicit;
  AutoIgnoreSelectedBoundaryBlendsType ignoreBoundaryBlends =
      AutoIgnoreSelectedBoundaryBlendsTypeAll;
  bool identifyLabelledChamfers = true;
  // Reached only by passing GeometryTypeCylinder to the stretch mode getter and setter.
  GeometryStretchMode cylinderStretchMode = GeometryStretchModeOff;
  FindFullWidthFlangesMode fullWidthFlangesMode = FindFullWidthFlangesAll;

  AutoRelaxMode autoRelaxMode = AutoRelaxModeOff;
  // Which of the application's objects configure may relax; none of a type that is not listed.
  std::map<RelaxableObjectType, RelaxableObjectMode> relaxableObjectModes;
};

// How configure decides what may move. A change takes effect at the next configure.
class ConfigureOptions final : public RollableValue<ConfigureOptions, ConfigureFields> {
 public:
  using Fields = ConfigureFields;

  explicit ConfigureOptions(Interaction* interaction) : RollableValue(interaction) {}

  ConfigureAlgorithm GetConfigureAlgorithm() const { return fields_.algorithm; }
  // Calls Modify even when the new value equals the stored one, as do the locking setters below.
  void SetConfigureAlgorithm(ConfigureAlgorithm value) { Modify().algorithm = value; }

  // ---- Locking ----

  bool GetLockCylinderRadius() const { return fields_.lockCylinderRadius; }
  void SetLockCylinderRadius(bool value) { Modify().lockCylinderRadius = value; }
  bool GetLockSphereRadius() const { return fields_.lockSphereRadius; }
  void SetLockSphereRadius(bool value) { Modify().lockSphereRadius = value; }
  bool GetLockTorusRadius() const { return fields_.lockTorusRadius; }
  void SetLockTorusRadius(bool value) { Modify().lockTorusRadius = value; }
  bool GetLockTorusMinorRadius() const { return fields_.lockTorusMinorRadius; }
  void SetLockTorusMinorRadius(bool value) { Modify().lockTorusMinorRadius = value; }
  bool GetLockConeHalfAngle() const { return fields_.lockConeHalfAngle; }
  void SetLockConeHalfAngle(bool value) { Modify().lockConeHalfAngle = value; }
  bool GetLockCircleRadius() const { return fields_.lockCircleRadius; }
  void SetLockCircleRadius(bool value) { Modify().lockCircleRadius = value; }
  bool GetLockEllipseRadius() const { return fields_.lockEllipseRadius; }
  void SetLockEllipseRadius(bool value) { Modify().lockEllipseRadius = value; }
  bool GetLockEllipseMinorRadius() const { return fields_.lockEllipseMinorRadius; }
  void SetLockEllipseMinorRadius(bool value) { Modify().lockEllipseMinorRadius = value; }
  OrthoLockingMode GetOrthoLockingMode() const { return fields_.orthoLockingMode; }
  void SetOrthoLockingMode(OrthoLockingMode value) { Modify().orthoLockingMode = value; }
  AxisLockingMode GetAxisLockingMode() const { return fields_.axisLockingMode; }
  void SetAxisLockingMode(AxisLockingMode value) { Modify().axisLockingMode = value; }
  const std::vector<Reference*>& GetPrinciplePlanes() const { return fields_.principlePlanes; }
  void SetPrinciplePlanes(const std::vector<Reference*>& value) {
    // Replaces the whole list and does not check that the entities are planes. IsPrinciplePlane
    // makes that check each time it is asked, so a listed reference can still get the answer no.
    Modify().principlePlanes = value;
  }
  // The reference is listed, and its entity is a plane.
  bool IsPrinciplePlane(Reference* reference) const;
  // Wherever it is listed, since it is about to be destroyed.
  void RemovePrinciplePlane(Reference* reference);

  // ---- Behaviour ----

  bool GetUnsupportedGeometryChecking() const { return fields_.unsupportedGeometryChecking; }
  void SetUnsupportedGeometryChecking(bool value) {
    Change(&Fields::unsupportedGeometryChecking, value);
  }
  BlendTippingPositionType GetBlendTippingPositionType() const {
    return fields_.blendTippingPosition;
  }
  void SetBlendTippingPositionType(BlendTippingPositionType value) {
    Change(&Fields::blendTippingPosition, value);
  }
  PatternBehaviourType GetPatternBehaviourType() const { return fields_.patternBehaviour; }
  void SetPatternBehaviourType(PatternBehaviourType value) {
    Change(&Fields::patternBehaviour, value);
  }
  AutoIgnoreSelectedBoundaryBlendsType GetAutoIgnoreSelectedBoundaryBlendsType() const {
    return fields_.ignoreBoundaryBlends;
  }
  void SetAutoIgnoreSelectedBoundaryBlendsType(AutoIgnoreSelectedBoundaryBlendsType value) {
    Change(&Fields::ignoreBoundaryBlends, value);
  }
  bool GetIdentifyLabelledChamfers() const { return fields_.identifyLabelledChamfers; }
  void SetIdentifyLabelledChamfers(bool value) { Change(&Fields::identifyLabelledChamfers, value); }
  FindFullWidthFlangesMode GetFindFullWidthFlangesMode() const {
    return fields_.fullWidthFlangesMode;
  }
  void SetFindFullWidthFlangesMode(FindFullWidthFlangesMode value) {
    Change(&Fields::fullWidthFlangesMode, value);
  }

  // Both throw std::out_of_range for a type outside the four bits.
  bool GetRuleBehaviour(ConfigureRuleBehaviourType type) const;
  void SetRuleBehaviour(ConfigureRuleBehaviourType type, bool on);

  // Only cylinders can be stretched.
  GeometryStretchMode GetGeometryStretchMode(GeometryType type) const;
  // Does nothing for any type but a cylinder, for which the getter then goes on answering
  // GeometryStretchModeOff.
  void SetGeometryStretchMode(GeometryType type, GeometryStretchMode mode);
  // In radians: 350 degrees is about 6.109, which is 10 degrees short of a full turn.
  double GetAngleThresholdForCylinderStretching() const { return 350.0 * std::numbers::pi / 180.0; }

  // ---- Relaxing ----

  AutoRelaxMode GetConfigureAutoRelaxMode() const { return fields_.autoRelaxMode; }
  void SetConfigureAutoRelaxMode(AutoRelaxMode value) { Modify().autoRelaxMode = value; }
  // Gives the live map, in which a type may be listed with RelaxableObjectModeNone.
  // HasRelaxableObjectMode tells whether anything may really be relaxed.
  const auto& GetRelaxableObjectModes() const { return fields_.relaxableObjectModes; }
  RelaxableObjectMode GetRelaxableObjectMode(RelaxableObjectType type) const;
  void SetRelaxableObjectMode(RelaxableObjectType type, RelaxableObjectMode mode);
  bool HasRelaxableObjectMode() const;

  // ---- Comparison and snapshots ----

  // True for equal. Axis locking, the boundary blends and the relaxable objects do not count.
  bool Compare(const ConfigureOptions* other, TaggedEntity::CompareMode mode) const;
  // Opens the options' own element first, and accepts its absence when reading. DoIOContent
  // expects the caller to have the right element open already.
  bool DoIO(SnapshotXMLIO& io);
  bool DoIOContent(SnapshotXMLIO& io);  // The same, on the current element.
};

}  // namespace ZELMOUNIT017
