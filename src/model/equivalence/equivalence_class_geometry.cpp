// The geometry that the members of an equivalence class share, and where the class lies.

#include "finding/geometry_data.h"
#include "foundation/curve_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// kNone for the types that share the whole geometry of their members.
EntityClass DefaultGeometryClass(EquivalenceClassType type) {
  switch (type) {
    case EquivalenceClassTypeSamePlane:
      return EntityClass::kPlane;
    case EquivalenceClassTypeSameAxis:
    case EquivalenceClassTypeSameDirection:
      return EntityClass::kLine;
    case EquivalenceClassTypeSameCentre:
      return EntityClass::kPoint;
    default:
      return EntityClass::kNone;
  }
}

// Applies the placement to its own copy of the curve data. A null placement leaves the curve in
// the space of the entity itself.
template <typename Curve>
Curve ReadCurve(const SLBUtils& utils, Tag entity, const Xform* placement) {
  Curve curve(entity, &utils);
  if (placement) curve.Transform(*placement);
  return curve;
}

// Reads one entity from the kernel. The query is const, but its pointers are the outputs, so the
// values land in the caller's variables, and those for curve, body and partition are skipped when
// null. The body is the entity's own even when a placement is given, which is why callers that
// place an entity deal with the body themselves.
EntityClass ReadDefinition(const Reference& reference, const ClassGeometryQuery& query) {
  const Interaction* interaction = reference.GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag entity = reference.GetEntityTag();
  const Xform* placement = query.geometry.transform;

  const EntityClass geometryClass = utils.GetGeometryData(entity, query.geometry);
  // B-curves and conics do not fit the position, axis and radius values, so their data goes into a
  // separate curve object, and it is placed there by ReadCurve.
  if (query.curve && geometryClass == EntityClass::kBCurve) {
    query.curve->SetBcurveData(ReadCurve<BcurveData>(utils, entity, placement));
  } else if (query.curve && geometryClass == EntityClass::kConic) {
    query.curve->SetConicData(ReadCurve<ConicDataUnit>(utils, entity, placement));
  }
  if (query.body) *query.body = interaction->EntityGetParentBody(entity);
  if (query.partition) *query.partition = utils.EntityGetPartition(entity);
  return geometryClass;
}

// Appends without clearing, because it calls itself for nested classes and must keep what was
// gathered so far. An instance that places several members is listed once for each of them.
void AppendMemberInstances(const EquivalenceClass& holder, std::vector<Instance*>& instances) {
  // A class that has a part holds its entities directly, so the walk need not go into it.
  if (!holder.HasNoPart()) return;
  for (const Object* member : holder.GetMembers()) {
    if (const auto* placed = dynamic_cast<const EquivalenceClassReference*>(member)) {
      instances.push_back(placed->GetInstance());
    } else if (const auto* memberClass = dynamic_cast<const EquivalenceClass*>(member)) {
      AppendMemberInstances(*memberClass, instances);
    }
  }
}

}  // namespace

// The head comes first because it describes the class even when the members are classes. The
// result is null for a headless class whose first member is a class or a class reference.
Reference* EquivalenceClass::GetDefiningReference() const {
  return fields_.headReference ? fields_.headReference : dynamic_cast<Reference*>(GetMember(0));
}

EntityClass EquivalenceClass::GetGeometryDefinition(const ClassGeometryQuery& query) const {
  // A head alone is enough to give geometry, so an empty class is turned away only when it has
  // none.
  if (!fields_.headReference && IsEmpty()) return EntityClass::kNone;
  const EntityClass defaultClass = DefaultGeometryClass(GetType());

  if (const Reference* reference = GetDefiningReference()) {
    // For a reference placed by an instance nothing is read and the query stays as it was; only
    // the kind of geometry is answered. MakeHeadReference needs the values as well and reads such
    // a reference itself.
    return reference->GetInstance() ? defaultClass : ReadDefinition(*reference, query);
  }
  // The values are the member's: the centre and normal of a circle serve as those of its plane.
  if (const auto* member = dynamic_cast<const EquivalenceClass*>(GetMember(0))) {
    const EntityClass memberClass = member->GetGeometryDefinition(query);
    // A SamePlane class over an Identical class of circles answers kPlane, while the query holds
    // the circle's centre and normal.
    return GetType() == EquivalenceClassTypeSameShape ? memberClass : defaultClass;
  }
  const auto* placed = dynamic_cast<const EquivalenceClassReference*>(GetMember(0));
  if (!placed || !placed->GetEquivalenceClass() || !placed->GetInstance()) return defaultClass;

  // The copy shares its output pointers with the caller's query, so the values still arrive there,
  // now placed by the instance. The body pointer is taken out, since the entity's body belongs to
  // the placed part and not to the place where the class lies; the caller gets a null body
  // instead.
  ClassGeometryQuery inInstance = query;
  inInstance.geometry.transform = &placed->GetInstance()->GetXform();
  inInstance.body = nullptr;
  if (query.body) query.body->SetNull();
  return placed->GetEquivalenceClass()->GetGeometryDefinition(inInstance);
}

// The empty query asks for no values, so just the kind of geometry is worked out.
DimSysGType EquivalenceClass::GetGLRGType() const { return SolverTypeOf(GetGeometryDefinition()); }

DimSysGType EquivalenceClass::SolverTypeOf(EntityClass geometryClass) {
  // Kinds without a solver type of their own, such as ellipses, B-curves and kNone, become
  // DimSysGTypeSet. GetRepresentativeRefDef takes that value as a sign that the geometry cannot be
  // used.
  switch (geometryClass) {
    case EntityClass::kPlane:
      return DimSysGTypePlane;
    case EntityClass::kCylinder:
      return DimSysGTypeCylinder;
    case EntityClass::kCone:
      return DimSysGTypeCone;
    case EntityClass::kSphere:
      return DimSysGTypeSphere;
    case EntityClass::kTorus:
      return DimSysGTypeTorus;
    case EntityClass::kLine:
      return DimSysGTypeLine;
    case EntityClass::kCircle:
      return DimSysGTypeCircle;
    case EntityClass::kPoint:
      return DimSysGTypePoint;
    default:
      return DimSysGTypeSet;
  }
}

GeometrySubtype EquivalenceClass::GetGeometrySubtype(EquivalenceClassType type,
                                                     DimSysGType geometryType) {
  // A circle or torus takes part in a SamePlane class through its plane alone, whereas a plane is
  // used whole.
  if (type == EquivalenceClassTypeSamePlane &&
      (geometryType == DimSysGTypeCircle || geometryType == DimSysGTypeTorus)) {
    return GeometrySubtype::kPlane;
  }
  // Points and spheres are given whole here, while a circle in a SameCentre class counts by its
  // centre.
  if (type == EquivalenceClassTypeSameCentre && geometryType != DimSysGTypePoint &&
      geometryType != DimSysGTypeSphere) {
    return GeometrySubtype::kCentre;
  }
  return GeometrySubtype::kWhole;
}

bool EquivalenceClass::IsCurveDataClass(EntityClass entityClass) {
  return entityClass == EntityClass::kBCurve || entityClass == EntityClass::kConic;
}

// ---- The head reference

Reference* EquivalenceClass::GetOrMakeHeadReference(bool make) {
  // Making the head can fail, so the result may be null even when make is true.
  if (make) MakeHeadReference();
  return fields_.headReference;
}

// Builds new geometry from the values of the defining member, in the same partition, and wraps it
// in a Reference. An existing head is kept, and each failure on the way leaves the class without a
// head.
void EquivalenceClass::MakeHeadReference() {
  if (fields_.headReference) return;

  GeometryValues values;
  CurveDataUnit curve;
  ZELMOBody body;
  Tag partition = kNullTag;
  // Each emplace gives the optional a value and yields the address where the query will write it.
  // All six are therefore set afterwards, including those that the geometry read has no use for,
  // and their being set proves nothing.
  ClassGeometryQuery query{.geometry = {.position = &values.position.emplace(),
                                        .direction = &values.axis.emplace(),
                                        .radius = &values.radius.emplace(),
                                        .halfAngle = &values.halfAngle.emplace(),
                                        .minorRadius = &values.minorRadius.emplace(),
                                        .referenceDirection = &values.referenceDirection.emplace()},
                           .curve = &curve,
                           .body = &body,
                           .partition = &partition};
  // A class that holds an entity where an instance places it has its head where the entity is
  // placed, outside any body, as a class of placed classes does.
  const Reference* defining = GetDefiningReference();
  EntityClass geometryClass;
  if (defining && defining->GetInstance()) {
    query.geometry.transform = &defining->GetInstance()->GetXform();
    // Read directly because GetGeometryDefinition would return for a placed reference without
    // filling the values. ReadDefinition also stores the entity's own body, so body is reset after
    // the call and not before.
    geometryClass = ReadDefinition(*defining, query);
    body.SetNull();
  } else {
    geometryClass = GetGeometryDefinition(query);
  }
  // Without a partition no entity was read, and the values mean nothing.
  if (geometryClass == EntityClass::kNone || partition == kNullTag) return;

  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  // The curve kinds are built from the curve data gathered by the query, the rest from the plain
  // values.
  const Tag geometry = IsCurveDataClass(geometryClass)
                           ? curve.CreateCurve(body, partition, &utils)
                           : utils.GeomCreate(geometryClass, partition, body, values);
  if (geometry == kNullTag) return;
  if (Reference* head = Reference::Create(GetInteraction(), geometry)) {
    SetHeadReference(head);
  } else {
    // No Reference owns the new geometry at this point, so it has to be deleted here or it would
    // stay behind in the partition.
    utils.EntityDelete(geometry);
  }
}

int EquivalenceClass::GetHeadReferenceRelations(std::vector<Relation*>& relations,
                                                std::optional<RelationType> type) const {
  const Reference* head = fields_.headReference;
  // Without a head the caller's list is left as it is.
  if (!head) return 0;
  if (type) return head->AddRelationsOfType(*type, relations);
  head->GetRelations(relations);
  return head->GetRelationCount();
}

// ---- Part and instances

ZELMOPart EquivalenceClass::GetPart() const {
  // The part is found through the head or the first member, going down through nested classes. A
  // class reference in first place ends the search with an empty part, since its entities lie
  // behind an instance.
  if (const Reference* reference = GetDefiningReference()) {
    return ZELMOPart(reference->GetInteraction(), reference->GetEntityTag());
  }
  const auto* member = dynamic_cast<const EquivalenceClass*>(GetMember(0));
  return member ? member->GetPart() : ZELMOPart();
}

bool EquivalenceClass::HasNoPart() const { return GetPart().IsNull(); }

// Clears the list once, here and not in the recursive helper, so earlier contents are lost.
int EquivalenceClass::GetMemberInstances(std::vector<Instance*>& instances) const {
  instances.clear();
  AppendMemberInstances(*this, instances);
  return static_cast<int>(instances.size());
}

}  // namespace ZELMOUNIT017
