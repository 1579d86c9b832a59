#include "model/datums/csys_attrib_data.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvane/attribute.h"
#include "foundation/line_plane_geometry.h"
#include "gyx/types.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "session/interaction.h"
#include "solver/constructions/rigid_feature_csys.h"

namespace ZELMOUNIT017 {
namespace {

using Access = CSysAttribData::Access;

constexpr int kOldestVersion = 1;
constexpr int kCurrentVersion = 2;

enum Field { kVersionField, kIntegersField, kDoublesField, kStringsField };
constexpr const char* kFieldNames[] = {"version", "integers", "doubles", "strings"};

bool CanAccess(Tag attribute, int formatVersion) {
  return attribute != kNullTag && formatVersion >= kOldestVersion &&
         formatVersion <= kCurrentVersion;
}

bool IsOnSurface(const Vec& point, Tag face) {
  const SLBUtils utils;
  const EntityClass surfaceClass = utils.GetGeometricClass(face);
  if (RigidFeatureCSys::IsGeneralSurfaceUnderType(surfaceClass)) {
    double u = 0.0;
    double v = 0.0;
    return utils.SurfParameteriseVector(utils.GetGeometry(face), point, &u, &v);
  }

  Vec position;
  Dir direction;
  double radius = 0.0;
  utils.GetGeometryData(face, {.position = &position, .direction = &direction, .radius = &radius});
  if (surfaceClass == EntityClass::kPlane) return IsPointOnPlane(point, position, direction);
  return surfaceClass == EntityClass::kCylinder &&
         IsLinearEqual(DistancePointToLine(point, position, direction), radius);
}

template <typename AreEqual>
bool Agree(const CSysAttribData& a, const CSysAttribData& b, bool compareVersions,
           bool compareAbsentAxes, AreEqual areEqual) {
  const auto axesAgree = [&](const CSysAttribData::Axis& one, const CSysAttribData::Axis& other) {
    return one.present == other.present &&
           (!(one.present || compareAbsentAxes) || areEqual(one.direction, other.direction));
  };
  return (!compareVersions || a.version == b.version) && areEqual(a.origin, b.origin) &&
         std::ranges::equal(a.axes, b.axes, axesAgree) &&
         a.constrainingType == b.constrainingType && a.objectTag == b.objectTag && a.text.empty() &&
         b.text.empty();
}

}  // namespace

// ---- The definition

int CoordinateSystem::GetCurrentAttribVersion() { return kCurrentVersion; }

const char* CoordinateSystem::GetAttDefName() { return "TOLVIK/ZELMO_CSYS"; }

void CoordinateSystem::FillAttDefForm(SLB_ATTDEF_sf_s& form) {
  form = {.name = GetAttDefName(),
          .attrib_class = SLB_ATTRIB_class_data_c,
          .owner_classes = {GYX_CLASS_plate, GYX_CLASS_joint, GYX_CLASS_feat, SLB_CLASS_body,
                            SLB_CLASS_region, SLB_CLASS_shell, SLB_CLASS_face, SLB_CLASS_loop,
                            SLB_CLASS_edge, SLB_CLASS_vertex, SLB_CLASS_group},
          .fields = {{SLB_field_integer_c, kFieldNames[kVersionField]},
                     {SLB_field_integer_c, kFieldNames[kIntegersField]},
                     {SLB_field_double_c, kFieldNames[kDoublesField]},
                     {SLB_field_string_c, kFieldNames[kStringsField]}}};
}

// ---- Making a record

CSysAttribData::CSysAttribData(Tag candidate, Interaction* interaction) {
  const Tag definition = SLBUtils().AttribGetAttDef(candidate);
  if (definition != kNullTag && definition == interaction->GetCoordinateSystemAttDefTag()) {
    attribute = candidate;
  }
}

CSysAttribData::CSysAttribData(const CoordinateSystem* system) {
  if (!system) return;
  attribute = CSysAttribData(system->GetAttrib(), system->GetInteraction()).attribute;
  if (attribute == kNullTag) return;

  version = kCurrentVersion;
  system->GetOriginVec(origin);
  constexpr std::array kGetters = {&CoordinateSystem::GetXAxisDir, &CoordinateSystem::GetYAxisDir,
                                   &CoordinateSystem::GetZAxisDir};
  for (std::size_t i = 0; i < axes.size(); ++i) {
    if (Dir direction; (system->*kGetters[i])(direction)) axes[i] = {1, direction};
  }
  constrainingType = system->GetConstrainingType();
  objectTag = system->GetTag();
}

void CSysAttribData::Clear() {
  const Tag kept = attribute;
  *this = CSysAttribData();
  attribute = kept;
}

// ---- Reading and writing

bool CSysAttribData::ReadAttributeData() {
  Clear();
  return ReadWriteAttributeVersion(Access::kRead) &&
         ReadWriteAttributeIntegers(version, Access::kRead) &&
         ReadWriteAttributeDoubles(version, Access::kRead) &&
         ReadWriteAttributeString(version, Access::kRead);
}

bool CSysAttribData::WriteAttributeData(int newVersion) {
  if (newVersion < kOldestVersion) return false;
  version = newVersion;
  return ReadWriteAttributeVersion(Access::kWrite) &&
         ReadWriteAttributeIntegers(version, Access::kWrite) &&
         ReadWriteAttributeDoubles(version, Access::kWrite) &&
         ReadWriteAttributeString(version, Access::kWrite);
}

bool CSysAttribData::ReadWriteAttributeVersion(Access access) {
  if (attribute == kNullTag) return false;
  const SLBUtils utils;
  if (access == Access::kWrite) {
    return version >= kOldestVersion && utils.AttribSetInts(attribute, kVersionField, {version});
  }
  std::vector<int> values;
  if (!utils.AttribGetNamedInts(attribute, kFieldNames[kVersionField], values) ||
      values.size() != 1 || values.front() < kOldestVersion) {
    return false;
  }
  version = values.front();
  return true;
}

bool CSysAttribData::ReadWriteAttributeIntegers(int formatVersion, Access access) {
  if (!CanAccess(attribute, formatVersion)) return false;
  const std::array fields = {&axes[0].present, &axes[1].present, &axes[2].present,
                             &constrainingType, &objectTag};
  const SLBUtils utils;
  std::vector<int> values;
  if (access == Access::kWrite) {
    for (const int* field : fields) values.push_back(*field);
    return utils.AttribSetInts(attribute, kIntegersField, values);
  }
  if (!utils.AttribGetNamedInts(attribute, kFieldNames[kIntegersField], values)) return false;
  // Another count is no failure: the record keeps what it has.
  if (values.size() == fields.size()) {
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = values[i];
  }
  return true;
}

bool CSysAttribData::ReadWriteAttributeDoubles(int formatVersion, Access access) {
  if (!CanAccess(attribute, formatVersion)) return false;
  std::vector<Vec*> vectors = {&origin};
  for (Axis& axis : axes) {
    if (axis.present) vectors.push_back(&axis.direction);
  }
  const SLBUtils utils;
  std::vector<double> values;
  if (access == Access::kWrite) {
    for (const Vec* vector : vectors)
      values.insert(values.end(), {vector->x, vector->y, vector->z});
    return utils.AttribSetDoubles(attribute, kDoublesField, values);
  }
  if (!utils.AttribGetNamedDoubles(attribute, kFieldNames[kDoublesField], values) ||
      values.size() != 3 * vectors.size()) {
    return false;
  }
  for (std::size_t i = 0; i < vectors.size(); ++i) {
    *vectors[i] = {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
  }
  return true;
}

bool CSysAttribData::ReadWriteAttributeString(int formatVersion, Access access) {
  if (!CanAccess(attribute, formatVersion)) return false;
  const SLBUtils utils;
  if (access == Access::kWrite) {
    return utils.AttribSetNamedString(attribute, kFieldNames[kStringsField], text);
  }
  text = utils.AttribGetNamedString(attribute, kFieldNames[kStringsField]);
  return text.empty();
}

// ---- Checks

bool CSysAttribData::ValidateData(Tag face) const {
  if (!SLBUtils().IsEntity(face) || !IsOnSurface(origin, face)) return false;

  std::vector<Dir> earlier;
  for (const Axis& axis : axes) {
    if (!axis.present) continue;
    const Dir direction(axis.direction);
    const auto isSquare = [&](const Dir& other) { return direction.IsPerpendicular(other); };
    if (!axis.direction.IsUnitLength() || !std::ranges::all_of(earlier, isSquare)) return false;
    earlier.push_back(direction);
  }
  return constrainingType >= CoordinateSystemConstrainingTypeFree &&
         constrainingType <= CoordinateSystemConstrainingTypeRigidToNCS;
}

bool CSysAttribData::CompareReadWriteData(const CSysAttribData& other, double tolerance,
                                          bool compareVersions, bool compareAbsentAxes) const {
  return Agree(*this, other, compareVersions, compareAbsentAxes, [&](const Vec& a, const Vec& b) {
    return std::abs(a.x - b.x) < tolerance && std::abs(a.y - b.y) < tolerance &&
           std::abs(a.z - b.z) < tolerance;
  });
}

bool CSysAttribData::CompareReadWriteData(const CSysAttribData& other, bool compareVersions) const {
  return Agree(*this, other, compareVersions, /*compareAbsentAxes=*/false,
               [](const Vec& a, const Vec& b) { return (a - b).IsZero(); });
}

}  // namespace ZELMOUNIT017
