/*
 * Decides what geometric finding may look for, which entities it covers and which references
 * count. Two default tables, each built once, fix the combinations that exist: a cell marked as
 * not supported, or as kNoSuchRelationGeometry, stays that way through the setters, and the maps
 * of switches do the same by the keys they hold. Sets of geometry types are bit masks, which fill
 * the tables and later question them about a whole entity class. Queries read fields_, and changes
 * go through Modify(), except in CopyTo. The lists of references hold plain pointers, so
 * RemoveReference has to run for a reference that is going away.
 */
#include "options/geometric_find_options.h"

#include <algorithm>
#include <ranges>

#include "foundation/feature_properties.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// A set of geometry types, one bit for each.
using Types = unsigned;

// Needs at least one type, since a fold over | has no value for an empty list. Each type must be
// smaller than the number of bits in unsigned, or the shift is undefined.
template <typename... Type>
constexpr Types Of(Type... types) {
  // Types 2 and 5, for example, give 4 | 32 = 36.
  return ((1u << types) | ...);
}

bool Has(Types types, int type) { return (types & Of(type)) != 0; }

// Lists the exceptions only: a pair that kNotSupported leaves out starts as None and can be
// switched on later. A new geometry type is therefore supported for every relationship until it is
// added to the masks here.
FindLevelTable MakeDefaultFindLevels() {
  constexpr Types plane = Of(GeometricFindGeometryTypePlane);
  constexpr Types cylinderCone =
      Of(GeometricFindGeometryTypeCylinder, GeometricFindGeometryTypeCone);
  constexpr Types torus = Of(GeometricFindGeometryTypeTorus);
  constexpr Types sphere = Of(GeometricFindGeometryTypeSphere);
  constexpr Types line = Of(GeometricFindGeometryTypeLine);
  constexpr Types point = Of(GeometricFindGeometryTypePoint);
  constexpr Types bcurve = Of(GeometricFindGeometryTypeBCurve);
  // The curve masks are nested: splines adds conics to B-curves, and otherCurves adds ellipses to
  // those. Same axis and same centre use the smaller mask, so both stay possible for an ellipse.
  constexpr Types splines = bcurve | Of(GeometricFindGeometryTypeConic);
  constexpr Types otherCurves = splines | Of(GeometricFindGeometryTypeEllipse);
  constexpr std::pair<GeometricFindRelationshipType, Types> kNotSupported[] = {
      {GeometricFindRelationshipTypeSamePlane, cylinderCone | sphere | line | point | otherCurves},
      {GeometricFindRelationshipTypeSameAxis, plane | sphere | point | splines},
      {GeometricFindRelationshipTypeSameCentre, plane | cylinderCone | line | splines},
      {GeometricFindRelationshipTypeSameDirection, sphere | point | otherCurves},
      {GeometricFindRelationshipTypeSameShape, plane | line | point | otherCurves},
      {GeometricFindRelationshipTypePerpendicular, sphere | point | otherCurves},
      {GeometricFindRelationshipTypeLiesOnPlane, otherCurves},
      {GeometricFindRelationshipTypeLiesOnAxis, plane | otherCurves},
      {GeometricFindRelationshipTypeCoplaxis, plane | sphere | point | otherCurves},
      {GeometricFindRelationshipTypeSymmetric, splines},
      {GeometricFindRelationshipTypeTangent, point | otherCurves},
      {GeometricFindRelationshipTypeTangentAtEdge, point},
      {GeometricFindRelationshipTypeOffset, point | otherCurves},
      {GeometricFindRelationshipTypeLiesOnEdge, plane | cylinderCone | torus | sphere | bcurve},
  };

  FindLevelTable table;
  // The array starts with indeterminate values, so every cell has to be filled before the
  // exceptions are marked.
  for (auto& row : table) row.fill(GeometricFindLevelNone);
  for (const auto& [relationship, types] : kNotSupported) {
    for (int type = 0; type < GeometricFindGeometryTypeMax; ++type) {
      if (Has(types, type)) table[relationship][type] = GeometricFindLevelNotSupported;
    }
  }
  return table;
}

// Works the other way round from the find levels: every cell starts as nonexistent, and allow
// opens combinations at level 0, which means possible but not looked for.
RelationGeometryTable MakeDefaultRelationGeometryLevels() {
  // Has bits beyond the last geometry type too; they do no harm, because allow tests only types
  // below FindGeometryTypeMax.
  constexpr Types any = ~0u;
  constexpr Types plane = Of(FindGeometryTypePlane);
  constexpr Types cylinder = Of(FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial);
  constexpr Types cone = Of(FindGeometryTypeConeFull, FindGeometryTypeConePartial);
  constexpr Types major = Of(FindGeometryTypeTorusMajorFull, FindGeometryTypeTorusMajorPartial);
  constexpr Types minor = Of(FindGeometryTypeTorusMinorFull, FindGeometryTypeTorusMinorPartial);
  constexpr Types sphere = Of(FindGeometryTypeSphereFull, FindGeometryTypeSpherePartial);
  constexpr Types line = Of(FindGeometryTypeLinearEdge);
  constexpr Types circle = Of(FindGeometryTypeCircularEdge);
  constexpr Types revolved = cylinder | cone | major;
  constexpr Types axial = revolved | line | circle;

  RelationGeometryTable table;
  for (auto& relation : table) {
    for (auto& row : relation) row.fill(kNoSuchRelationGeometry);
  }
  // Only ever opens cells, so several calls for one relation add up and their order does not
  // matter. The direction counts: parallel from a plane to a line is opened below, but from a line
  // to a plane it stays nonexistent.
  const auto allow = [&table](FindRelationType relation, Types fromTypes, Types toTypes) {
    for (int from = 0; from < FindGeometryTypeMax; ++from) {
      for (int to = 0; to < FindGeometryTypeMax; ++to) {
        if (Has(fromTypes, from) && Has(toTypes, to)) table[relation][from][to] = 0;
      }
    }
  };
  allow(FindRelationTypeCoPlanar, plane | minor, any);
  allow(FindRelationTypeConcentric, axial, axial);
  allow(FindRelationTypeParallel, plane, plane | axial);
  allow(FindRelationTypePerpendicular, plane, plane | axial);
  allow(FindRelationTypeCoPlaxis, axial, any);
  allow(FindRelationTypeTangent, plane | revolved | sphere, ~minor);
  // Two calls, because one product of masks would also open pairs without a revolved side. Plane
  // to plane, plane to sphere and sphere to sphere stay out.
  allow(FindRelationTypeTangentAtEdge, plane | sphere, revolved);
  allow(FindRelationTypeTangentAtEdge, revolved, plane | revolved | sphere);
  // One call for each kind keeps the kinds apart: a full cylinder pairs with a partial one, but
  // not with a cone.
  for (Types types : {plane, cylinder, cone, major, line, circle, sphere}) {
    allow(FindRelationTypeSymmetric, types, types);
  }
  for (Types types : {cylinder, cone, major, sphere}) allow(FindRelationTypeSimilar, types, types);
  return table;
}

// The keys given here are the only switches there will be, as the setters refuse a key that the
// map lacks.
template <typename Key>
std::map<Key, bool> AllOff(std::initializer_list<Key> keys) {
  std::map<Key, bool> switches;
  for (Key key : keys) switches[key] = false;
  return switches;
}

// Leaves on untouched when there is no switch, so a caller that ignores the result must set it
// first.
template <typename Key>
bool GetSwitch(const std::map<Key, bool>& switches, Key key, bool& on) {
  const auto found = switches.find(key);
  if (found == switches.end()) return false;
  on = found->second;
  return true;
}

// A torus stands for both its major and its minor types. A class without a find geometry type
// gives the empty set, which matches nothing.
Types FindGeometryTypesOf(EntityClass geometryClass) {
  switch (geometryClass) {
    case EntityClass::kPlane:
      return Of(FindGeometryTypePlane);
    case EntityClass::kCylinder:
      return Of(FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial);
    case EntityClass::kCone:
      return Of(FindGeometryTypeConeFull, FindGeometryTypeConePartial);
    case EntityClass::kSphere:
      return Of(FindGeometryTypeSphereFull, FindGeometryTypeSpherePartial);
    case EntityClass::kTorus:
      return Of(FindGeometryTypeTorusMajorFull, FindGeometryTypeTorusMajorPartial,
                FindGeometryTypeTorusMinorFull, FindGeometryTypeTorusMinorPartial);
    case EntityClass::kLine:
      return Of(FindGeometryTypeLinearEdge);
    case EntityClass::kCircle:
      return Of(FindGeometryTypeCircularEdge);
    default:
      return 0;
  }
}

bool IsOfClass(const Reference& reference, EntityClass entityClass) {
  return SLBUtils().IsEntityOfClass(reference.GetEntityTag(), entityClass);
}

// Compares pointers, so two references to the same entity count as different.
bool Contains(const std::vector<Reference*>& list, const Reference* reference) {
  return std::ranges::find(list, reference) != list.end();
}

bool IsBelow(int index, int end) { return 0 <= index && index < end; }

}  // namespace

// The table is built on the first call and then shared, so it can be used while other static
// objects are still being initialised.
const FindLevelTable& DefaultFindLevels() {
  static const FindLevelTable table = MakeDefaultFindLevels();
  return table;
}

const RelationGeometryTable& DefaultRelationGeometryLevels() {
  static const RelationGeometryTable table = MakeDefaultRelationGeometryLevels();
  return table;
}

const std::map<RelationType, bool>& DefaultRelationTypeSwitches() {
  static const auto switches =
      AllOff({RelationTypeDistance, RelationTypeAngle, RelationTypeHalfAngle, RelationTypeRadius,
              RelationTypeMinorRadius, RelationTypeEqualRadius, RelationTypeParallel,
              RelationTypePerpendicular, RelationTypeCoincident, RelationTypeConcentric,
              RelationTypeTangent, RelationTypeFixed});
  return switches;
}

// Ellipse and point have a switch here but no find geometry type, so IsGeometryTypeWanted answers
// false for them whatever their switch says.
const std::map<EntityClass, bool>& DefaultGeometryTypeSwitches() {
  using enum EntityClass;
  static const auto switches =
      AllOff({kPlane, kCylinder, kCone, kSphere, kTorus, kLine, kCircle, kEllipse, kPoint});
  return switches;
}

// A null target is ignored. The lists are copied as pointers, so both objects then name the same
// references.
void GeometricFindOptions::CopyTo(GeometricFindOptions* target) const {
  if (target) target->fields_ = fields_;
}

bool GeometricFindOptions::SetFindLevel(GeometricFindRelationshipType relationship,
                                        GeometricFindGeometryType geometry,
                                        GeometricFindLevel level) {
  // Comes first, so an unsupported combination answers true for any level although nothing is
  // stored. Neither index is checked, so both must lie within the table.
  if (GetFindLevel(relationship, geometry) == GeometricFindLevelNotSupported) return true;
  if (level == GeometricFindLevelNotSupported) return false;
  Modify().findLevels[relationship][geometry] = level;
  return true;
}

// Looks along the relationship's whole row; one geometry type with a real level is enough.
bool GeometricFindOptions::IsRelationshipTypeDesired(
    GeometricFindRelationshipType relationship) const {
  return std::ranges::any_of(fields_.findLevels[relationship], [](GeometricFindLevel level) {
    return level != GeometricFindLevelNone && level != GeometricFindLevelNotSupported;
  });
}

int GeometricFindOptions::GetRelationGeometryOption(FindRelationType relation,
                                                    FindGeometryType from,
                                                    FindGeometryType to) const {
  // The range is tested before indexing, so an enum value outside the table reads as a combination
  // that does not exist.
  const bool inTable = IsBelow(relation, FindRelationTypeMax) &&
                       IsBelow(from, FindGeometryTypeMax) && IsBelow(to, FindGeometryTypeMax);
  return inTable ? fields_.relationGeometryLevels[relation][from][to] : kNoSuchRelationGeometry;
}

int GeometricFindOptions::SetRelationGeometryOption(FindRelationType relation,
                                                    FindGeometryType from, FindGeometryType to,
                                                    int level) {
  // Storing that value would take the combination out of the table for good.
  if (level == kNoSuchRelationGeometry ||
      GetRelationGeometryOption(relation, from, to) == kNoSuchRelationGeometry) {
    return kNoSuchRelationGeometry;
  }
  return Modify().relationGeometryLevels[relation][from][to] = level;
}

// Both ends must belong to the class. If the only positive level is for parallel from a plane to a
// line, neither planes nor lines are wanted.
bool GeometricFindOptions::IsGeometryTypeWanted(EntityClass geometryClass) const {
  const Types types = FindGeometryTypesOf(geometryClass);
  for (int from = 0; from < FindGeometryTypeMax; ++from) {
    if (!Has(types, from)) continue;
    for (int to = 0; to < FindGeometryTypeMax; ++to) {
      const auto isLookedFor = [&](const auto& relation) { return relation[from][to] > 0; };
      if (Has(types, to) && std::ranges::any_of(fields_.relationGeometryLevels, isLookedFor)) {
        return true;
      }
    }
  }
  return false;
}

// The find levels by relationship and the single settings keep their values.
void GeometricFindOptions::ResetAllRelationGeometryOptions() {
  Fields& fields = Modify();
  fields.relationGeometryLevels = DefaultRelationGeometryLevels();
  fields.relationTypeSwitches = DefaultRelationTypeSwitches();
  fields.geometryTypeSwitches = DefaultGeometryTypeSwitches();
}

bool GeometricFindOptions::GetFindZELMORelationType(RelationType type, bool& on) const {
  return GetSwitch(fields_.relationTypeSwitches, type, on);
}

bool GeometricFindOptions::SetFindZELMORelationType(RelationType type, bool on) {
  if (!fields_.relationTypeSwitches.contains(type)) return false;
  Modify().relationTypeSwitches[type] = on;
  return true;
}

// False means either switched off or no such switch; GetFindZELMORelationType tells the two apart.
bool GeometricFindOptions::IsFindZELMORelationTypeOn(RelationType type) const {
  bool on = false;
  return GetFindZELMORelationType(type, on) && on;
}

bool GeometricFindOptions::GetFindZELMOGeometryType(EntityClass type, bool& on) const {
  return GetSwitch(fields_.geometryTypeSwitches, type, on);
}

bool GeometricFindOptions::SetFindZELMOGeometryType(EntityClass type, bool on) {
  if (!fields_.geometryTypeSwitches.contains(type)) return false;
  Modify().geometryTypeSwitches[type] = on;
  return true;
}

bool GeometricFindOptions::IsFindZELMOGeometryTypeOn(EntityClass type) const {
  bool on = false;
  return GetFindZELMOGeometryType(type, on) && on;
}

bool GeometricFindOptions::ShouldFindIncludeRPFTopol(Tag topol) const {
  Interaction* interaction = GetInteraction();
  const Tag feature = interaction ? interaction->TopolGetRigidFeature(topol) : kNullTag;
  // Also covers a missing interaction, which leaves the feature null; below this line the
  // interaction can be used without a test.
  if (feature == kNullTag) return fields_.findRPFTopols;

  const FeaturePropertiesAttribData properties(interaction->GetFeaturePropertiesAttDefTag(),
                                               interaction->GetVersion(), feature);
  switch (properties.GetFindInclusion()) {
    case FeatureFindInclusion::kInclude:
      return true;
    case FeatureFindInclusion::kExclude:
      return false;
    default:
      return fields_.findRPFTopols;
  }
}

// Adds to what the set already holds. Lists {5, 6, 7} and {8} add 6 and 7, and an empty list adds
// nothing.
void GeometricFindOptions::CollectEntitiesToExclude(std::set<Tag>& entities) const {
  for (const std::vector<Tag>& list : fields_.entitiesToExclude) {
    for (const Tag entity : list | std::views::drop(1)) entities.insert(entity);
  }
}

void GeometricFindOptions::AddSymmetryPlanes(const References& planes) {
  AddReferences(&Fields::symmetryPlanes, planes);
}

void GeometricFindOptions::AddCoplaxisReferences(const References& references) {
  AddReferences(&Fields::coplaxisReferences, references);
}

void GeometricFindOptions::AddReferences(References Fields::*list, const References& references) {
  for (Reference* reference : references) {
    // Tested anew for each reference, so one that is passed twice is added once. Modify() is not
    // called when all are already listed.
    if (!Contains(fields_.*list, reference)) (Modify().*list).push_back(reference);
  }
}

// The class is asked for here because adding a reference does not check it. The null and list
// tests come first and spare the kernel query.
bool GeometricFindOptions::IsSymmetryPlane(const Reference* reference) const {
  return reference && Contains(fields_.symmetryPlanes, reference) &&
         IsOfClass(*reference, EntityClass::kPlane);
}

bool GeometricFindOptions::IsCoplaxisReference(const Reference* reference) const {
  return reference && Contains(fields_.coplaxisReferences, reference) &&
         (IsOfClass(*reference, EntityClass::kPlane) || IsOfClass(*reference, EntityClass::kLine));
}

// The tests run from the general to the particular, and the lists matter only for geometry for
// which no topology was found. An interaction is needed once useAllVirtualGeoms is off.
bool GeometricFindOptions::IsVirtualGeometryWanted(Tag entity, Instance* instance) const {
  if (fields_.useAllVirtualGeoms) return true;
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  if (!kernel.IsGeom(entity)) return true;
  std::vector<Tag> topology;
  if (kernel.GeomGetTopology(entity, &topology) && !topology.empty()) return true;
  // The instance must match exactly: a null instance finds only references that have none. The
  // listed pointers must not be null.
  const auto isIt = [&](const Reference* reference) {
    return reference->GetEntityTag() == entity && reference->GetInstance() == instance;
  };
  return std::ranges::any_of(fields_.globalVirtualGeoms, isIt) ||
         std::ranges::any_of(fields_.localVirtualGeoms, isIt);
}

// A new list of references in the fields must be added here too, or it would keep a dangling
// pointer.
void GeometricFindOptions::RemoveReference(Reference* reference) {
  for (auto list : {&Fields::symmetryPlanes, &Fields::coplaxisReferences,
                    &Fields::localVirtualGeoms, &Fields::globalVirtualGeoms}) {
    // The test avoids calling Modify() for a list that would not change. All occurrences go, since
    // the plain setters may have stored duplicates.
    if (Contains(fields_.*list, reference)) std::erase(Modify().*list, reference);
  }
}

}  // namespace ZELMOUNIT017
