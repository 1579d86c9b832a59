/*
 * Reads, writes and compares the configure options through two tables, whose rows each tie a
 * snapshot key to a field, a form of input and output, and a comparison. One table covers the
 * settings that live only in the options' own element, the other those that may also stand in the
 * enclosing element. Compare and both snapshot methods walk the two tables, so a new setting needs
 * a row in one of them to be saved and compared. The remaining methods guard single fields: they
 * change them through Modify or Change and give a default answer where nothing is stored.
 */
#include "configure/framework/configure_options.h"

#include <algorithm>
#include <stdexcept>

#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "options/setting_forms.h"

namespace ZELMOUNIT017 {
namespace {

using Fields = ConfigureFields;
using RuleBehaviours = decltype(Fields::ruleBehaviours);

// One flag for each bit, named after it. An absent one leaves its bit as it is.
bool AsRuleBehaviours(SnapshotXMLIO& io, const char* key, RuleBehaviours& behaviours) {
  // The key is the row's key followed by the short name of the bit, so renaming an enumerator's
  // short name changes the snapshot format. A failure stops the loop, and the bits read before it
  // keep their new values.
  for (std::size_t bit = 0; bit < behaviours.size(); ++bit) {
    const auto name = key + std::string(ShortNameOf(static_cast<ConfigureRuleBehaviourType>(bit)));
    bool on = behaviours[bit];
    if (!io.DoIO(name.c_str(), on, /*defaultValue=*/on)) return false;
    behaviours[bit] = on;
  }
  return true;
}

int CompareRuleBehaviours(const RuleBehaviours& a, const RuleBehaviours& b) {
  return Exactly(a.to_ulong(), b.to_ulong());
}

// Each type is the key of its own mode.
bool AsRelaxableModes(SnapshotXMLIO& io, const char*,
                      std::map<RelaxableObjectType, RelaxableObjectMode>& modes) {
  // The row's own key is ignored, which is why its table entry has a null one. Writing skips types
  // that are not in the map. Reading stores a mode only for an attribute that is present, so an
  // entry already in the map survives a missing attribute.
  for (const auto& [number, name] : EnumNames<RelaxableObjectType>::GetTable().GetRows()) {
    const auto type = static_cast<RelaxableObjectType>(number);
    if (io.IsWriting() && !modes.contains(type)) continue;
    RelaxableObjectMode mode = io.IsWriting() ? modes[type] : RelaxableObjectModeNone;
    bool missing = false;
    EnumAttributeIO(io, name.c_str(), mode, &missing);
    if (!missing) modes[type] = mode;
  }
  return true;
}

const SettingTable<Fields>& SettingsOfOwnElement() {
  static const SettingTable<Fields> table = {
      {"configureLockCylinderRadius", &Fields::lockCylinderRadius, AsFlag(false), Exactly},
      {"configureLockSphereRadius", &Fields::lockSphereRadius, AsFlag(false), Exactly},
      {"configureLockTorusRadius", &Fields::lockTorusRadius, AsFlag(false), Exactly},
      {"configureLockTorusMinorRadius", &Fields::lockTorusMinorRadius, AsFlag(false), Exactly},
      {"configureLockConeHalfAngle", &Fields::lockConeHalfAngle, AsFlag(false), Exactly},
      {"configureLockCircleRadius", &Fields::lockCircleRadius, AsFlag(false), Exactly},
      {"configureLockEllipseRadius", &Fields::lockEllipseRadius, AsFlag(false), Exactly},
      {"configureLockEllipseMinorRadius", &Fields::lockEllipseMinorRadius, AsFlag(false), Exactly},
      {"orthoLockingMode", &Fields::orthoLockingMode, AsName, Exactly},
      {"PrincipleRef", &Fields::principlePlanes, AsReferences, ObjectsInAnyOrder},
      {"configureAlgorithm", &Fields::algorithm, AsOptionalName, Exactly},
      {"unsupportedGeometryChecking", &Fields::unsupportedGeometryChecking, AsFlag(true), Exactly},
      {"behaviour", &Fields::ruleBehaviours, AsRuleBehaviours, CompareRuleBehaviours},
      {"AxisLockingMode", &Fields::axisLockingMode, AsName, NotCompared},
      {"blendTippingPositionType", &Fields::blendTippingPosition, AsName, Exactly},
      {"patternBehaviour", &Fields::patternBehaviour, AsName, Exactly},
      {"autoIgnoreSelectedBoundaryBlendsType", &Fields::ignoreBoundaryBlends, AsOptionalName,
       NotCompared},
  };
  return table;
}

// In a snapshot without the options' element, these are read from the enclosing one.
const SettingTable<Fields>& SettingsOfAnyElement() {
  static const SettingTable<Fields> table = {
      {"m_identifyLabeledChamfers", &Fields::identifyLabelledChamfers, AsFlag(true), Exactly},
      {"cylinderStretchMode", &Fields::cylinderStretchMode, AsOptionalName, Exactly},
      {"findFullWidthFlangesMode", &Fields::fullWidthFlangesMode, AsName, Exactly},
      {"autoRelaxMode", &Fields::autoRelaxMode, AsName, Exactly},
      {nullptr, &Fields::relaxableObjectModes, AsRelaxableModes, NotCompared},
  };
  return table;
}

}  // namespace

bool ConfigureOptions::IsPrinciplePlane(Reference* reference) const {
  // The list is searched first, so a reference that is not in it is never dereferenced.
  return std::ranges::count(fields_.principlePlanes, reference) > 0 &&
         SLBUtils().IsEntityOfClass(reference->GetEntityTag(), EntityClass::kPlane);
}

void ConfigureOptions::RemovePrinciplePlane(Reference* reference) {
  if (std::ranges::count(fields_.principlePlanes, reference) > 0) {
    std::erase(Modify().principlePlanes, reference);
  }
}

bool ConfigureOptions::GetRuleBehaviour(ConfigureRuleBehaviourType type) const {
  // Checked here so that a negative type is refused with the same words as one past the end.
  if (type < 0 || static_cast<std::size_t>(type) >= fields_.ruleBehaviours.size()) {
    throw std::out_of_range("invalid bitset<N> position");
  }
  return fields_.ruleBehaviours.test(type);
}

void ConfigureOptions::SetRuleBehaviour(ConfigureRuleBehaviourType type, bool on) {
  // The getter runs first, so an invalid type throws before anything is modified, and setting a
  // bit to the value it has does not reach Modify.
  if (GetRuleBehaviour(type) != on) Modify().ruleBehaviours.set(type, on);
}

GeometryStretchMode ConfigureOptions::GetGeometryStretchMode(GeometryType type) const {
  return type == GeometryTypeCylinder ? fields_.cylinderStretchMode : GeometryStretchModeOff;
}

void ConfigureOptions::SetGeometryStretchMode(GeometryType type, GeometryStretchMode mode) {
  if (type == GeometryTypeCylinder) Change(&Fields::cylinderStretchMode, mode);
}

RelaxableObjectMode ConfigureOptions::GetRelaxableObjectMode(RelaxableObjectType type) const {
  const auto entry = fields_.relaxableObjectModes.find(type);
  return entry == fields_.relaxableObjectModes.end() ? RelaxableObjectModeNone : entry->second;
}

void ConfigureOptions::SetRelaxableObjectMode(RelaxableObjectType type, RelaxableObjectMode mode) {
  // Setting RelaxableObjectModeNone stores an entry instead of removing one. The getter answers
  // the same either way, but a stored None is still written to a snapshot.
  Modify().relaxableObjectModes[type] = mode;
}

bool ConfigureOptions::HasRelaxableObjectMode() const {
  // Tests the values and not whether the map is empty, because a listed type can hold
  // RelaxableObjectModeNone.
  return std::ranges::any_of(fields_.relaxableObjectModes, [](const auto& entry) {
    return entry.second != RelaxableObjectModeNone;
  });
}

bool ConfigureOptions::Compare(const ConfigureOptions* other,
                               TaggedEntity::CompareMode mode) const {
  return other && SettingsOfOwnElement().Compare(fields_, other->fields_, mode) == 0 &&
         SettingsOfAnyElement().Compare(fields_, other->fields_, mode) == 0;
}

bool ConfigureOptions::DoIOContent(SnapshotXMLIO& io) {
  // The tables read straight into fields_, bypassing Modify, so the change has to be announced
  // here, before the first field is overwritten.
  if (io.IsReading()) NotifyModified();
  return SettingsOfOwnElement().DoIO(io, fields_, GetInteraction()) &&
         SettingsOfAnyElement().DoIO(io, fields_, GetInteraction());
}

bool ConfigureOptions::DoIO(SnapshotXMLIO& io) {
  if (io.IsReading()) NotifyModified();
  const XmlElement element(io, "ConfigureOptions");
  // A missing element is accepted when reading: the settings of the first table keep their values,
  // and the second table is read from the enclosing element. When writing, it is a failure. If the
  // element is there, it stays in scope to the end, so the second table is handled inside it.
  const bool done =
      element ? SettingsOfOwnElement().DoIO(io, fields_, GetInteraction()) : io.IsReading();
  return done && SettingsOfAnyElement().DoIO(io, fields_, GetInteraction());
}

}  // namespace ZELMOUNIT017
