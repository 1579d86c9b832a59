/*
 * Decides which references may share a relation class and takes them in. A candidate for a class
 * that has members passes two gates: the scope rules, worked out from its instance and parent
 * body, and then a comparison of its placed point and direction with those stored from the first
 * member. The subclasses differ mainly in the comparison they hand to the shared test and in how
 * the first member sets the geometry. Adding checks liveness, duplicates and scope again but not
 * the geometry, so CanAddReference has to be asked before AddReference.
 */
#include "finding/relation_class.h"

#include "foundation/assertion.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

bool IsLive(Tag tag) { return SLBUtils().IsEntity(tag); }

// "Full" geometry goes all the way round: an edge, or a face closed in its first parameter.
bool IsFull(Tag entity) {
  const SLBUtils kernel;
  // A face that is not periodic there, such as half a cylinder, is partial; anything that is not a
  // face counts as full without asking for periodicity.
  return !kernel.IsFace(entity) || kernel.FaceIsPeriodic(entity).first;
}

FindGeometryType FullOrPartial(Tag entity, FindGeometryType full, FindGeometryType partial) {
  return IsFull(entity) ? full : partial;
}

FindGeometryType AxialFindGeometryType(Tag entity) {
  switch (SLBUtils().GetGeometryData(entity)) {
    case EntityClass::kCylinder:
      return FullOrPartial(entity, FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial);
    case EntityClass::kCone:
      return FullOrPartial(entity, FindGeometryTypeConeFull, FindGeometryTypeConePartial);
    case EntityClass::kTorus:
      return FullOrPartial(entity, FindGeometryTypeTorusMajorFull,
                           FindGeometryTypeTorusMajorPartial);
    // A circle ends here as well, although IsConcentricGeometryClass accepts it, so a circular
    // edge has no axial type.
    default:
      return FindGeometryTypeMax;
  }
}

}  // namespace

// ---- Making

std::unique_ptr<RelationClass> RelationClass::Create(Interaction* interaction, RelationType type,
                                                     int level) {
  if (type == RelationTypeCoPlanar) {
    return std::make_unique<RelationClassCoplanar>(interaction, level);
  }
  if (type == RelationTypeConcentric) {
    return std::make_unique<RelationClassConcentric>(interaction, level);
  }
  // Coplaxis also gets null here, because it needs the defining plane that the other overload
  // takes.
  return nullptr;
}

std::unique_ptr<RelationClass> RelationClass::Create(Interaction* interaction, RelationType type,
                                                     int level, const RefDefPair& definingPlane) {
  if (type != RelationTypeCoPlaxis) return nullptr;
  return std::make_unique<RelationClassCoplaxis>(interaction, level, definingPlane);
}

RelationClass::RelationClass(Interaction* interaction, RelationType type, int level,
                             const RefDefPair& definingReference)
    : type_(type), definingReference_(definingReference), interaction_(interaction), level_(level) {
  // A defining plane of a body's own makes the class body-scoped from the start.
  if (interaction && definingReference.entity != kNullTag && !definingReference.instance &&
      IsLive(definingReference.entity)) {
    // In all other cases classBody_ stays null, which the scope rules read as instance-scoped once
    // the class has a defining plane or a member.
    classBody_ = interaction->EntityGetParentBody(definingReference.entity);
  }
}

RelationClass::~RelationClass() = default;

RelationClassConcentric::RelationClassConcentric(Interaction* interaction, int level)
    : RelationClass(interaction, RelationTypeConcentric, level) {}

RelationClassCoplanar::RelationClassCoplanar(Interaction* interaction, int level)
    : RelationClass(interaction, RelationTypeCoPlanar, level) {}

RelationClassCoplaxis::RelationClassCoplaxis(Interaction* interaction, int level,
                                             const RefDefPair& definingPlane)
    : RelationClass(interaction, RelationTypeCoPlaxis, level, definingPlane) {}

// ---- Members

int RelationClass::GetReferences(std::vector<RefDefPair>& references) const {
  references.insert(references.end(), references_.begin(), references_.end());
  return GetReferenceCount();
}

bool RelationClass::ContainsReference(const RefDefPair& pair) const {
  return memberSet_.contains(pair);
}

void RelationClass::GetGeometry(Vec& position, Dir& direction) const {
  position = position_;
  direction = direction_;
}

void RelationClass::SetGeometry(const Vec& position, const Dir& direction) {
  position_ = position;
  direction_ = direction;
}

// ---- Scope

bool RelationClass::IsInstanceScoped(Interaction* interaction, const RefDefPair& pair,
                                     ZELMOBody* body) {
  // Cleared first, so that a tag that is not live leaves no stale body with the caller.
  if (body) body->SetNull();
  if (!IsLive(pair.entity)) {
    ZELMO_ASSERT(!"a relation class candidate is not a live entity");
    return false;
  }
  const ZELMOBody parent =
      interaction ? interaction->EntityGetParentBody(pair.entity) : ZELMOBody();
  if (body) *body = parent;
  // The instance decides before the body does: a face on body B seen through an instance is
  // instance-scoped, yet `body` still receives B. A body that is not null therefore does not prove
  // body scope.
  return pair.instance != nullptr || parent.IsNull();
}

bool RelationClass::CanAddReference(const RefDefPair& pair, bool instanceScoped,
                                    const ZELMOBody& body, ReferenceBehaviour behaviour) const {
  return CanAddReferenceByScope(pair, instanceScoped, body, behaviour);
}

bool RelationClass::CanAddReferenceByScope(const RefDefPair& pair, bool instanceScoped,
                                           const ZELMOBody& body,
                                           ReferenceBehaviour behaviour) const {
  if (references_.empty() && definingReference_.entity == kNullTag) return true;
  if (memberSet_.contains(pair)) return false;
  // A null classBody_ marks an instance-scoped class. An instanced pair offered to a class with a
  // body compares true with false, so the kinds differ and it is refused.
  if (instanceScoped != classBody_.IsNull()) return false;
  if (!instanceScoped) {
    // Only modelling references of the class's own body may join it.
    return body == classBody_ && behaviour == ReferenceBehaviourModelling;
  }
  if (!pair.instance) return !tagsWithoutScope_.contains(pair.entity);
  if (definingReference_.entity == kNullTag) return true;
  // Within the defining plane's own instance, a class keeps one member.
  ZELMOBody definingBody;
  if (IsLive(definingReference_.entity) && interaction_) {
    definingBody = interaction_->EntityGetParentBody(definingReference_.entity);
  } else {
    ZELMO_ASSERT(!"the defining plane of a relation class is not a live entity");
  }
  if (definingBody.IsNotNull() && definingReference_.instance == pair.instance) {
    return !memberInstances_.contains(pair.instance);
  }
  return true;
}

// Checks the scope and records it in one step. It must run before references_ grows, since an
// empty list is how it knows the first member, whose kind fixes the scope of a class without a
// defining plane.
bool RelationClass::EnterScope(const RefDefPair& pair) {
  ZELMOBody body;
  const bool instanceScoped = IsInstanceScoped(interaction_, pair, &body);
  if (references_.empty() && definingReference_.entity == kNullTag) {
    if (!instanceScoped) {
      classBody_ = body;
      return true;
    }
  } else if (instanceScoped != classBody_.IsNull() || (!instanceScoped && body != classBody_)) {
    ZELMO_ASSERT(!"a relation class member does not suit the class's scope");
    return false;
  } else if (!instanceScoped) {
    return true;
  }
  if (pair.instance) {
    memberInstances_.insert(pair.instance);
  } else {
    tagsWithoutScope_.insert(pair.entity);
  }
  return true;
}

void RelationClass::AddReference(const RefDefPair& pair) { AddMember(pair); }

void RelationClass::AddMember(const RefDefPair& pair) {
  if (!IsLive(pair.entity)) {
    ZELMO_ASSERT(!"a relation class member is not a live entity");
    return;
  }
  // The duplicate test comes first, so a repeated pair returns quietly and never reaches the scope
  // assertion. A mismatch leaves both the list and the set untouched; the two must keep the same
  // members.
  if (memberSet_.contains(pair) || !EnterScope(pair)) return;
  references_.push_back(pair);
  memberSet_.insert(pair);
}

// ---- Geometry

bool RelationClass::IsConcentricGeometryClass(EntityClass geometryClass) {
  return geometryClass == EntityClass::kCylinder || geometryClass == EntityClass::kCone ||
         geometryClass == EntityClass::kTorus || geometryClass == EntityClass::kCircle;
}

bool RelationClass::IsCoplanarGeometryClass(EntityClass geometryClass) {
  return geometryClass == EntityClass::kPlane || geometryClass == EntityClass::kTorus;
}

EntityClass RelationClass::GetPlacedGeometry(const RefDefPair& pair, Vec& position,
                                             Dir& direction) {
  GeometryQuery query;
  query.transform = pair.instance ? &pair.instance->GetXform() : nullptr;
  query.position = &position;
  query.direction = &direction;
  return SLBUtils().GetGeometryData(pair.entity, query);
}

FindGeometryType RelationClass::GetFindGeometryType(Tag) const { return FindGeometryTypeMax; }

FindGeometryType RelationClassConcentric::GetFindGeometryType(Tag entity) const {
  return AxialFindGeometryType(entity);
}

FindGeometryType RelationClassCoplaxis::GetFindGeometryType(Tag entity) const {
  return AxialFindGeometryType(entity);
}

FindGeometryType RelationClassCoplanar::GetFindGeometryType(Tag entity) const {
  switch (SLBUtils().GetGeometryData(entity)) {
    case EntityClass::kPlane:
      return FindGeometryTypePlane;
    case EntityClass::kTorus:
      // The axial classes report the same torus with the major types, so the type depends on the
      // class that is asked.
      return FullOrPartial(entity, FindGeometryTypeTorusMinorFull,
                           FindGeometryTypeTorusMinorPartial);
    default:
      return FindGeometryTypeMax;
  }
}

// ---- The subclasses' tests

bool RelationClass::CanAddOnGeometry(const RefDefPair& pair, bool instanceScoped,
                                     const ZELMOBody& body, ReferenceBehaviour behaviour,
                                     GeometryTest test) const {
  // Until the first member is in, position_ and direction_ describe nothing that a pair could be
  // tested against.
  if (IsEmpty()) return true;
  if (!CanAddReferenceByScope(pair, instanceScoped, body, behaviour)) return false;
  Vec position;
  Dir direction;
  GetPlacedGeometry(pair, position, direction);
  // The class geometry goes first and the member's second. The order matters for coplaxis, where
  // the first two arguments are a plane and the last two an axis.
  return test(position_, direction_, position, direction);
}

void RelationClass::AddOnOwnGeometry(const RefDefPair& pair) {
  // The geometry has to be read before AddMember, after which the class is no longer empty. If
  // AddMember refuses the pair, the class stays empty and the next pair overwrites this geometry.
  if (IsEmpty()) GetPlacedGeometry(pair, position_, direction_);
  AddMember(pair);
}

bool RelationClassConcentric::CanAddReference(const RefDefPair& pair, bool instanceScoped,
                                              const ZELMOBody& body,
                                              ReferenceBehaviour behaviour) const {
  return CanAddOnGeometry(pair, instanceScoped, body, behaviour, AreLinesCoincident);
}

bool RelationClassCoplanar::CanAddReference(const RefDefPair& pair, bool instanceScoped,
                                            const ZELMOBody& body,
                                            ReferenceBehaviour behaviour) const {
  return CanAddOnGeometry(pair, instanceScoped, body, behaviour, ArePlanesCoincident);
}

bool RelationClassCoplaxis::CanAddReference(const RefDefPair& pair, bool instanceScoped,
                                            const ZELMOBody& body,
                                            ReferenceBehaviour behaviour) const {
  // The lambda must stay free of captures, because GeometryTest is a plain function pointer.
  return CanAddOnGeometry(
      pair, instanceScoped, body, behaviour,
      [](const Vec& planePoint, const Dir& normal, const Vec& point, const Dir& axis) {
        return IsLineInPlane(point, axis, planePoint, normal);
      });
}

void RelationClassConcentric::AddReference(const RefDefPair& pair) { AddOnOwnGeometry(pair); }

void RelationClassCoplanar::AddReference(const RefDefPair& pair) { AddOnOwnGeometry(pair); }

void RelationClassCoplaxis::AddReference(const RefDefPair& pair) {
  if (IsEmpty()) {
    Vec point, planePoint;
    Dir axis, normal;
    GetPlacedGeometry(pair, point, axis);
    GetPlacedGeometry(GetDefiningReference(), planePoint, normal);
    // An axis along the normal lies in every plane square to the defining plane.
    if (axis.IsParallel(normal)) return;
    // The stored direction is the normal of the shared plane, not the member's axis. With axis (1,
    // 0, 0) and defining normal (0, 0, 1) the product lies along y, giving a plane through the
    // point that contains the axis and stands square to the defining plane. Later members skip
    // this and keep that plane.
    SetGeometry(point, Dir::Cross(axis, normal));
  }
  AddMember(pair);
}

}  // namespace ZELMOUNIT017
