/*
 * Answers who uses a reference and what part it plays for them, all from one list, fields_.users.
 * The typed queries filter that list by dynamic cast through GetUsers, so they keep its order and
 * hold no second copy that could go stale. The role tests then ask whether a user names this
 * reference back in a given place. Setters change the fields through Modify, while the constructor
 * and the snapshot reading write fields_ directly. Destroy walks the same list so that the users
 * let go before the base class finishes.
 */
#include "model/references/reference_base.h"

#include <algorithm>

#include "foundation/enum_names.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/object_checks.h"
#include "model/references/curve_point.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "model/sheet_metal/bend_construction.h"
#include "model/sheet_metal/plate_construction.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

// Counted from 0, so the plane is the third reference of the relation.
constexpr int kPlaneIndex = 2;  // Of a planar angle and of a symmetry.

template <typename T>
void AppendUsers(const ReferenceBase& reference, std::vector<T*>& list) {
  // GetUsers returns a temporary, which lives until the copy is done; the iterators that the copy
  // returns are not used.
  std::ranges::copy(reference.GetUsers<T>(), std::back_inserter(list));
}

template <typename T>
int CountUsers(const ReferenceBase& reference) {
  return static_cast<int>(reference.GetUsers<T>().size());
}

template <typename Point>
void AppendCurvePoints(const ReferenceBase& reference, std::vector<Point*>& points,
                       std::vector<Reference*>* pointReferences) {
  AppendUsers(reference, points);
  if (!pointReferences) return;
  // Runs over the whole list, not just the points added above. If `points` came in with 2 elements
  // and 1 was added, 3 references are appended, so the two lists match by index only if both came
  // in empty.
  for (const Point* point : points) pointReferences->push_back(point->GetPointReference());
}

// Whether exactly one T uses the reference, and the reference is the one that stands for it.
template <typename T, typename GetOwnReference>
bool StandsForSoleUser(const ReferenceBase& reference, GetOwnReference getOwnReference, T** user) {
  // A user that was added twice gives two entries here, and so fails the test for a sole user. The
  // size is checked before users[0] is read.
  const std::vector<T*> users = reference.GetUsers<T>();
  const bool stands = users.size() == 1 && std::invoke(getOwnReference, users[0]) == &reference;
  if (user) *user = stands ? users[0] : nullptr;
  return stands;
}

// The index starts at -1 so that a lookup that leaves it alone counts as not found. Both results
// must be 0 or more before the face type is asked for.
bool IsFaceToIgnore(const Pattern& pattern, Tag entity) {
  if (!pattern.HasPatternFacesToIgnore()) return false;
  int faceIndex = -1;
  const int occurrence = pattern.FindOccurrenceFromTag(entity, &faceIndex, /*includeIgnored=*/true);
  return occurrence >= 0 && faceIndex >= 0 &&
         pattern.GetPatternFaceType(faceIndex) == PatternFaceType::kIgnored;
}

}  // namespace

// The instance is only stored. Entering the reference with it is a separate step, which Reference
// does itself when it is read from a snapshot with an interaction.
ReferenceBase::ReferenceBase(Interaction* interaction, ObjectType objectType, Instance* instance)
    : UndoableBase(interaction, objectType) {
  fields_.instance = instance;
}

// ---- Users

void ReferenceBase::AddUsingObject(Object* user) { Modify().users.push_back(user); }

// Undoes one AddUsingObject: with users A, B, A, removing A leaves B, A. The search runs on
// fields_, so Modify is called only when there is something to erase. The iterator is then used on
// what Modify returns, which must therefore be the same vector, not a copy.
void ReferenceBase::RemoveUsingObject(Object* user) {
  const auto entry = std::ranges::find(fields_.users, user);
  if (entry != fields_.users.end()) Modify().users.erase(entry);
}

void ReferenceBase::GetObjects(std::vector<Object*>& objects) const { AppendUsers(*this, objects); }

// Counts entries, not distinct objects: an object added twice counts as 2. Null entries are left
// out, because the cast in GetUsers drops them.
int ReferenceBase::GetObjectCount() const { return CountUsers<Object>(*this); }

void ReferenceBase::GetBendConstructions(std::vector<BendConstruction*>& constructions) const {
  AppendUsers(*this, constructions);
}

void ReferenceBase::GetCoordinateSystems(std::vector<CoordinateSystem*>& systems) const {
  AppendUsers(*this, systems);
}

void ReferenceBase::GetCoplaxisPlanes(std::vector<CoplaxisPlane*>& planes) const {
  AppendUsers(*this, planes);
}

void ReferenceBase::GetEquivalenceClasses(std::vector<EquivalenceClass*>& classes) const {
  AppendUsers(*this, classes);
}

void ReferenceBase::GetLoops(std::vector<Loop*>& loops) const { AppendUsers(*this, loops); }

void ReferenceBase::GetPlateConstructions(std::vector<PlateConstruction*>& constructions) const {
  AppendUsers(*this, constructions);
}

void ReferenceBase::GetRelations(std::vector<Relation*>& relations) const {
  AppendUsers(*this, relations);
}

void ReferenceBase::GetRules(std::vector<Rule*>& rules) const { AppendUsers(*this, rules); }

void ReferenceBase::GetSections(std::vector<Section*>& sections) const {
  AppendUsers(*this, sections);
}

void ReferenceBase::GetVirtualVertices(std::vector<VirtualVertex*>& vertices) const {
  AppendUsers(*this, vertices);
}

int ReferenceBase::GetBendConstructionCount() const { return CountUsers<BendConstruction>(*this); }
int ReferenceBase::GetCoplaxisPlaneCount() const { return CountUsers<CoplaxisPlane>(*this); }
int ReferenceBase::GetPatternCount() const { return CountUsers<Pattern>(*this); }
int ReferenceBase::GetRelationCount() const { return CountUsers<Relation>(*this); }
int ReferenceBase::GetRuleCount() const { return CountUsers<Rule>(*this); }

// The index counts equivalence classes only. With users relation, class A, class B, index 0 gives
// A, index 1 gives B and index 2 gives null.
EquivalenceClass* ReferenceBase::GetEquivalenceClass(int index) const {
  const std::vector<EquivalenceClass*> classes = GetUsers<EquivalenceClass>();
  return index >= 0 && index < std::ssize(classes) ? classes[index] : nullptr;
}

void ReferenceBase::GetControlPoints(std::vector<ControlPoint*>& points,
                                     std::vector<Reference*>* pointReferences) const {
  AppendCurvePoints(*this, points, pointReferences);
}

void ReferenceBase::GetInterpolationPoints(std::vector<InterpolationPoint*>& points,
                                           std::vector<Reference*>* pointReferences) const {
  AppendCurvePoints(*this, points, pointReferences);
}

void ReferenceBase::GetUnfilteredFacePatterns(std::vector<Pattern*>& patterns) const {
  AppendUsers(*this, patterns);
}

void ReferenceBase::GetFilteredFacePatterns(std::vector<Pattern*>& patterns) const {
  for (Pattern* pattern : GetUsers<Pattern>()) {
    // The pattern is asked about the entity, not about this reference, so another reference to the
    // same face gets the same answer from it.
    if (!IsFaceToIgnore(*pattern, GetEntityTag())) patterns.push_back(pattern);
  }
}

void ReferenceBase::GetPersistentMirrors(std::vector<Mirror*>& mirrors) const {
  for (Mirror* mirror : GetUsers<Mirror>()) {
    if (mirror->IsPersistent()) mirrors.push_back(mirror);
  }
}

void ReferenceBase::GetNonPersistentMirrors(std::vector<Mirror*>& mirrors) const {
  for (Mirror* mirror : GetUsers<Mirror>()) {
    if (!mirror->IsPersistent()) mirrors.push_back(mirror);
  }
}

int ReferenceBase::GetRelationsOfType(RelationType type, std::vector<Relation*>& relations) const {
  relations.clear();
  return AddRelationsOfType(type, relations);
}

// Returns the number added, not the size of the list: 3 relations on entry and 2 matches give 5 in
// the list and a result of 2. GetRelationsOfType clears first, so there the two numbers agree.
int ReferenceBase::AddRelationsOfType(RelationType type, std::vector<Relation*>& relations) const {
  const std::size_t before = relations.size();
  for (Relation* relation : GetUsers<Relation>()) {
    if (relation->GetType() == type) relations.push_back(relation);
  }
  return static_cast<int>(relations.size() - before);
}

// ---- Roles

bool ReferenceBase::IsEquivalenceClassHeadReference(EquivalenceClass** equivalenceClass) const {
  return StandsForSoleUser(*this, &EquivalenceClass::GetHeadReference, equivalenceClass);
}

bool ReferenceBase::IsCoplaxisPlaneReference(CoplaxisPlane** plane) const {
  return StandsForSoleUser(*this, &CoplaxisPlane::GetPlaneReference, plane);
}

bool ReferenceBase::IsVirtualVertexPointReference(std::vector<VirtualVertex*>& vertices) const {
  GetVirtualVertices(vertices);
  // The front is a user of this reference only if the list came in empty, so pass an empty one.
  // Unlike the two roles above, further users of the same class do not make the answer false.
  return !vertices.empty() && vertices.front()->GetPointReference() == this;
}

// One matching relation is enough. The reference may hold another place in other relations of the
// same type.
bool ReferenceBase::IsPlaneOfRelation(RelationType type) const {
  return std::ranges::any_of(GetUsers<Relation>(), [&](const Relation* relation) {
    return relation->GetType() == type && relation->GetReference(kPlaneIndex) == this;
  });
}

bool ReferenceBase::IsPlanarAngleRelationPlaneReference() const {
  return IsPlaneOfRelation(RelationTypePlanarAngle);
}

bool ReferenceBase::IsSymmetricRelationPlaneReference() const {
  return IsPlaneOfRelation(RelationTypeSymmetric);
}

bool ReferenceBase::IsRigidMirrorLineReference(Relation** frame, int* index) const {
  // Cleared before the first return, so that a caller never sees an old frame. `index` is not
  // touched unless the answer is true, so the caller must give it a starting value.
  if (frame) *frame = nullptr;
  if (!SLBUtils().IsEntityOfClass(GetEntityTag(), EntityClass::kLine)) return false;

  for (Relation* relation : GetUsers<Relation>()) {
    if (!relation->IsRigidRelationForGeometricMirror()) continue;
    const bool isFirst = relation->GetReference(0) == this;
    if (!isFirst && relation->GetReference(1) != this) return false;
    if (frame) *frame = relation;
    if (index) *index = isFirst ? 0 : 1;
    return true;
  }
  return false;
}

// ---- Links

void ReferenceBase::SetFoundDataMember(FoundDataMember* member) {
  if (member != fields_.foundDataMember) Modify().foundDataMember = member;
}

void ReferenceBase::SetUsingFeaturesGYXIdentifiers(const std::vector<int>& identifiers) {
  // Compared as a sequence, so {1, 2} and {2, 1} count as a change. An equal list returns without
  // calling Modify.
  if (identifiers != fields_.usingFeatureIdentifiers) {
    Modify().usingFeatureIdentifiers = identifiers;
  }
}

// ---- Life, checks and snapshots

void ReferenceBase::Destroy() {
  // Loops over a copy, because a user that lets go may call RemoveUsingObject and so change the
  // list during the loop.
  for (Object* user : std::vector(fields_.users)) {
    // A user that has left the list, as it may when an earlier one is told, may be gone altogether.
    const bool stillListed = std::ranges::find(fields_.users, user) != fields_.users.end();
    // The search above compares pointers without following them, so it must come before this call.
    // A user listed twice is told again only if an entry of it is left.
    if (user && stillListed) user->RemoveReference(this);
  }
  // The links are read from fields_, so the base class Destroy has to come last.
  if (fields_.instance) fields_.instance->RemoveReference(this);
  if (fields_.foundDataMember) fields_.foundDataMember->ClearMemberObject();
  TaggedEntity::Destroy();
}

// Having no instance is valid. A stored instance must still be held by the interaction as an
// Instance.
void ReferenceBase::CheckInstance(std::vector<TaggedEntity*>& objects,
                                  std::vector<InvalidityType>& reasons) {
  if (fields_.instance && !IsHeldAs<Instance>(GetInteraction(), fields_.instance)) {
    ReportInvalid(InvalidityTypeBadLink, objects, reasons);
  }
}

void ReferenceBase::CheckUsingObjects(std::vector<TaggedEntity*>& objects,
                                      std::vector<InvalidityType>& reasons) {
  // Reports once for each bad entry, so two stale users give two reports.
  for (const Object* user : fields_.users) {
    if (!IsHeldAs<Object>(GetInteraction(), user)) {
      ReportInvalid(InvalidityTypeBadLink, objects, reasons);
    }
  }
}

bool ReferenceBase::DoIOInstance(Interaction* interaction, SnapshotXMLIO& io,
                                 const char* attribute) {
  // Only writing may skip the attribute. Reading has to go on to the next line, since the instance
  // is not yet known.
  if (io.IsWriting() && !fields_.instance) return true;
  if (DoIOObjectPointer(interaction, io, attribute, fields_.instance)) return true;
  io.SetError(GetId(), SnapshotXMLErrorCode::kInstanceNotFound);
  return false;
}

bool ReferenceBase::DoIOUsingObjects(Interaction* interaction, SnapshotXMLIO& io) {
  const XmlElement element(io, "UsingObjects");
  std::vector<Object*> users = fields_.users;
  // Done on the copy, so the list of the reference keeps its null entries. When writing, each user
  // below is therefore non-null and has a real id.
  std::erase(users, nullptr);
  const bool done = element && DoIOChildren(io, "Object", users, [&](Object*& user) {
                      int id = user ? user->GetId() : 0;
                      ObjectType type = user ? user->GetObjectType() : ObjectTypeUnknown;
                      if (!io.DoIO("objId", id) || !EnumAttributeIO(io, "objType", type))
                        return false;
                      // The object is looked up by id alone; the type is read but not compared. An
                      // id that names no Object leaves a null entry, which GetUsers and Destroy
                      // pass over.
                      if (io.IsReading())
                        user = dynamic_cast<Object*>(FindObjectById(interaction, id));
                      return true;
                    });
  // The list is replaced only after every child was read, so a failed read leaves the old users in
  // place.
  if (done && io.IsReading()) fields_.users = std::move(users);
  return done;
}

}  // namespace ZELMOUNIT017
