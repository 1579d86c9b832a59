// What may be a member of an equivalence class and what may relate two classes; whether a class is
// valid and satisfied; and how two compare.

#include <algorithm>
#include <initializer_list>

#include "io/comparison.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/member_analyser.h"
#include "model/object_checks.h"
#include "model/references/reference.h"
#include "solver/core/temporary_solver.h"

namespace ZELMOUNIT017 {
namespace {

using CompareMode = TaggedEntity::CompareMode;
using HeadTypes = std::vector<std::optional<EquivalenceClassType>>;
using ClassTypes = std::initializer_list<EquivalenceClassType>;

constexpr auto kIdentical = EquivalenceClassTypeIdentical;
constexpr auto kSamePlane = EquivalenceClassTypeSamePlane;
constexpr auto kSameAxis = EquivalenceClassTypeSameAxis;
constexpr auto kSameCentre = EquivalenceClassTypeSameCentre;
constexpr auto kSameDirection = EquivalenceClassTypeSameDirection;
constexpr auto kSameShape = EquivalenceClassTypeSameShape;

template <typename T>
bool IsOneOf(T value, std::initializer_list<T> values) {
  return std::ranges::find(values, value) != values.end();
}

// Whether each of the first `count` references is no head, or heads a class of an allowed type.
bool HeadsAreAmong(const HeadTypes& types, int count, ClassTypes allowed) {
  // Nothing here checks that types holds count entries, and going past its end would be undefined.
  // The callers below therefore compare the size first and rely on && to stop before this call.
  return std::all_of(types.begin(), types.begin() + count,
                     [&](const auto& type) { return !type || IsOneOf(*type, allowed); });
}

int CompareCounts(std::size_t a, std::size_t b) {
  // The casts come before the subtraction because a difference of two unsigned sizes would wrap: 2
  // against 5 has to give -3, not a huge positive number.
  return static_cast<int>(a) - static_cast<int>(b);
}

int CompareIdentities(Object* a, Object* b) {
  // With a null on either side the order depends on presence alone, and neither pointer is
  // followed.
  if (!a || !b) return CompareBool(a != nullptr, b != nullptr);
  // The qualified name calls the base comparison outright. EquivalenceClass::Compare looks at
  // users in this mode, so entering it from here would lead from a class to its users and on from
  // there.
  return a->TaggedEntity::Compare(b, CompareMode::kTypeAndId);
}

// Declared ahead because CompareUser and this function call each other: a class reference is
// compared by the classes that use it.
int CompareUsingObjects(std::vector<Object*> a, std::vector<Object*> b);

// Looks at a user without going down into its members, among which is the class being compared.
int CompareUser(Object* a, Object* b) {
  // An order of 0 with a null a means that b is null too, so below this line both pointers are
  // set.
  if (const int order = CompareIdentities(a, b); order != 0 || !a) return order;

  if (const auto* first = dynamic_cast<EquivalenceClass*>(a)) {
    // The static_casts of b, here and in the next branch, rest on the identity test above: a and b
    // have compared equal by type and id.
    const auto* second = static_cast<EquivalenceClass*>(b);
    if (const int order = first->GetType() - second->GetType()) return order;
    if (const int order = CompareObject(first->GetHeadReference(), second->GetHeadReference(),
                                        CompareMode::kTypeAndId)) {
      return order;
    }
    if (const int order = first->GetParentCount() - second->GetParentCount()) return order;
    return first->GetMemberCount() - second->GetMemberCount();
  }
  // A class reference is told apart by the classes that hold it, so the walk goes one step further
  // up. It ends there, since the branch for a class does not look at that class's own users.
  if (const auto* placed = dynamic_cast<EquivalenceClassReference*>(a)) {
    const auto first = placed->GetUsers<EquivalenceClass>();
    const auto second = static_cast<EquivalenceClassReference*>(b)->GetUsers<EquivalenceClass>();
    return CompareUsingObjects({first.begin(), first.end()}, {second.begin(), second.end()});
  }
  return 0;
}

// Takes both lists by value because it sorts them: the order in which users were added must not
// count. Users with ids 7, 3 and 3, 7 are both compared as 3, 7.
int CompareUsingObjects(std::vector<Object*> a, std::vector<Object*> b) {
  // Equal sizes are what makes b[i] valid in the loop over a.
  if (const int order = CompareCounts(a.size(), b.size())) return order;
  const auto less = [](Object* x, Object* y) { return CompareIdentities(x, y) < 0; };
  std::ranges::sort(a, less);
  std::ranges::sort(b, less);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (const int order = CompareUser(a[i], b[i])) return order;
  }
  return 0;
}

}  // namespace

// ---- Rules

bool EquivalenceClass::IsCompatibleEntityClass(EquivalenceClassType type, EntityClass entityClass) {
  using enum EntityClass;
  // These lists say which entities a class may hold or share geometry through. A circle is in each
  // of them, while an ellipse is taken for identity, axis and centre but not for plane, direction
  // or shape.
  switch (type) {
    case kIdentical:
      return IsAnalyticSurfaceClass(entityClass) ||
             IsOneOf(entityClass, {kLine, kCircle, kEllipse, kBCurve, kPoint, kConic});
    case kSamePlane:
      return IsOneOf(entityClass, {kPlane, kTorus, kCircle});
    case kSameAxis:
      return IsOneOf(entityClass, {kCylinder, kCone, kTorus, kLine, kCircle, kEllipse});
    case kSameCentre:
      return IsOneOf(entityClass, {kSphere, kTorus, kCircle, kEllipse, kPoint});
    case kSameDirection:
      return IsOneOf(entityClass, {kPlane, kCylinder, kCone, kTorus, kLine, kCircle});
    case kSameShape:
      return IsOneOf(entityClass, {kCylinder, kCone, kSphere, kTorus, kCircle});
  }
  return false;
}

bool EquivalenceClass::IsCompatibleMemberClass(EquivalenceClassType type,
                                               EquivalenceClassType memberType,
                                               EntityClass memberGeometry) {
  // A SameDirection class takes classes of planes or axes whatever their geometry, but no
  // Identical class.
  if (type == kSameDirection) return memberType == kSamePlane || memberType == kSameAxis;
  // The other types take Identical classes whose geometry could itself be a member. An Identical
  // class of spheres may go into a SameCentre class but not into a SameAxis one. An Identical
  // class takes no class at all.
  return type != kIdentical && memberType == kIdentical &&
         IsCompatibleEntityClass(type, memberGeometry);
}

bool EquivalenceClass::IsRelationTypeAllowed(RelationType type, const HeadTypes& types,
                                             const std::vector<EntityClass>& geometries) {
  const auto heads = std::ranges::count_if(types, [](const auto& one) { return one.has_value(); });
  // Without a head among the ends these rules have nothing to say. Types numbered above
  // RelationTypeOffset also pass unexamined, so the numeric order of the enumerators matters here.
  if (heads == 0 || type > RelationTypeOffset) return true;

  const std::size_t count = types.size();
  // A shared direction or shape does not settle where a thing lies, so those two types are
  // missing. The list does not own its elements; they live as long as this variable, which is
  // enough for the calls below.
  const ClassTypes withPosition = {kIdentical, kSamePlane, kSameAxis, kSameCentre};
  switch (type) {
    case RelationTypeDistance:
      return count == 2 && HeadsAreAmong(types, 2, withPosition);
    case RelationTypeDirectedDistance:
      // The third entry gives the direction and may not be a head.
      return count == 3 && HeadsAreAmong(types, 2, withPosition) && !types[2];
    case RelationTypeHalfAngle:
    case RelationTypeRadius:
    case RelationTypeMinorRadius:
      return count == 1 && types[0] == kIdentical;
    case RelationTypeEqualRadius:
    case RelationTypeTangent:
      return count == 2 && HeadsAreAmong(types, 2, {kIdentical});
    // Two parallel classes would be members of one SameDirection class.
    case RelationTypeParallel:
      // The type of the one head does not matter, nor does the number of ends.
      return heads == 1;
    case RelationTypePerpendicular:
      return count == 2 &&
             HeadsAreAmong(types, 2, {kIdentical, kSamePlane, kSameAxis, kSameDirection});
    // Likewise, two coincident classes of one kind would be one class.
    case RelationTypeCoincident:
      // An end that is no head has an empty type, which differs from any head's type, so a head
      // against a plain entity passes. Two SamePlane heads pass if one has plane geometry and the
      // other circle geometry, and fail if both are planes.
      return count == 2 && HeadsAreAmong(types, 2, withPosition) &&
             (types[0] != types[1] || geometries[0] != geometries[1]);
    case RelationTypeSymmetric:
      // The third entry is left unrestricted: it may be a plain entity or a head of whatever type.
      return count == 3 && HeadsAreAmong(types, 2, {kIdentical});
    case RelationTypeFixed:
    case RelationTypeRigid:
      return true;
    case RelationTypeMidPoint:
      return count == 3 && HeadsAreAmong(types, 3, {kIdentical, kSameCentre});
    case RelationTypeOffset:
      return count == 2 && HeadsAreAmong(types, 2, {kIdentical, kSamePlane});
    default:
      return false;
  }
}

// ---- Checks

bool EquivalenceClass::CheckValidity(std::vector<TaggedEntity*>& objects,
                                     std::vector<InvalidityType>& reasons) {
  // The result of the base check is not used, because what it finds lands in objects and the final
  // return looks there. For the same reason objects has to be empty on entry if the result is to
  // speak of this class alone.
  Object::CheckValidity(objects, reasons);
  EquivalenceClassMemberAnalyser analyser(GetType());
  analyser.SetIgnoreSameTypeParent(true);
  for (Object* member : fields_.members) {
    // The analyser gathers the members one after another, so each is judged together with those
    // before it. The order of the two tests keeps a member that IsHeldAs rejects away from the
    // analyser, and the first bad member ends the check with a single report.
    if (IsHeldAs<Object>(GetInteraction(), member) && analyser.AddMember(member)) continue;
    ReportInvalid(InvalidityTypeClassBadMember, objects, reasons);
    return false;
  }
  return objects.empty();
}

bool EquivalenceClass::IsValidAndSatisfied(std::vector<Tag>* tags,
                                           std::vector<InvalidityType>* faults) {
  std::vector<TaggedEntity*> objects;
  std::vector<InvalidityType> reasons;
  // The solver is asked only about a class that has passed the validity check.
  if (CheckValidity(objects, reasons)) {
    bool satisfied = false;
    // The return value tells whether there was an answer, and satisfied holds that answer. A
    // failed evaluation is thus reported differently from a class that is evaluated and found not
    // satisfied.
    if (!IsSatisfied(satisfied)) {
      ReportInvalid(InvalidityTypeClassNotEvaluated, objects, reasons);
    } else if (!satisfied) {
      ReportInvalid(InvalidityTypeClassNotSatisfied, objects, reasons);
    }
  }
  AppendFaults(objects, reasons, tags, faults);
  return objects.empty();
}

bool EquivalenceClass::IsSatisfied(bool& satisfied) {
  return TemporarySolver(GetInteraction()).CheckSatisfied(this, satisfied);
}

int EquivalenceClass::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<EquivalenceClass*>(entity);
  if (!other) return 1;
  if (const int order = GetType() - other->GetType()) return order;

  // By content a head compares as its class does, so it can say nothing here.
  if (mode == CompareMode::kTypeAndId) {
    if (const int order = CompareObject(GetHeadReference(), other->GetHeadReference(), mode)) {
      return order;
    }
    // Users are compared through CompareUser, which looks upwards and does not come back to this
    // method.
    if (const int order = CompareUsingObjects(fields_.users, other->fields_.users)) return order;
  } else if (const int order = GetParentCount() - other->GetParentCount()) {
    return order;
  }

  if (const int order = CompareObjectLists(AsTaggedEntities(fields_.members),
                                           AsTaggedEntities(other->fields_.members), mode)) {
    return order;
  }
  // DoIO clears this flag when it could not read a map of groups. Unknown groups are no evidence
  // of a difference, so the two classes then count as equal on this point.
  if (!redundantGroupsKnown_ || !other->redundantGroupsKnown_) return 0;
  return CompareObjectMaps(fields_.redundantGroups, other->fields_.redundantGroups, mode);
}

}  // namespace ZELMOUNIT017
