#include "model/references/curve_point.h"

#include "foundation/curve_data.h"
#include "foundation/entity_tag_compare.h"
#include "io/comparison.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

std::nullptr_t Refuse(ResultType* result, ResultType code) {
  if (result) *result = code;
  return nullptr;
}

bool HasIndex(const std::vector<Vec>& points, int index) {
  return index >= 0 && index < std::ssize(points);
}

std::vector<Vec> ControlVerticesOf(Tag curve) {
  const BcurveData data(curve);
  return data.IsValid() ? data.vertices : std::vector<Vec>();
}

std::vector<Vec> InterpolationPointsOf(Tag curve) {
  const BcurveData data(curve);
  return data.IsValid() ? data.interpolation.points : std::vector<Vec>();
}

template <typename Point>
bool FindPoint(const Interaction& interaction, Tag entity, Point** found) {
  const Reference* reference = interaction.FindInReferenceMap(entity);
  if (!reference) return false;
  const std::vector<Point*> points = reference->GetUsers<Point>();
  if (points.size() != 1 || points[0]->GetPointReference() != reference) return false;
  if (found) *found = points[0];
  return true;
}

}  // namespace

// ---- CurvePoint

Reference* CurvePoint::MakePointReference(Interaction* interaction, const Reference& owner,
                                          const Vec& position, ResultType* result) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag curve = owner.GetEntityTag();
  const Tag point =
      utils.GeomCreate(EntityClass::kPoint, utils.EntityGetPartition(curve),
                       interaction->EntityGetParentBody(curve), {.position = position});
  if (point == kNullTag) return Refuse(result, ResultTypeFailure);

  Reference* reference = Reference::Create(interaction, point, owner.GetInstance(), result);
  if (!reference) utils.EntityDelete(point);
  return reference;
}

void CurvePoint::Register(const CurvePointFields& fields) {
  fields_ = fields;
  NotifyCreated();
  fields_.owner->AddUsingObject(this);
  fields_.point->AddUsingObject(this);
  NotifyAdded();
}

Tag CurvePoint::GetVirtualPointTag() const {
  return fields_.point ? fields_.point->GetEntityTag() : kNullTag;
}

void CurvePoint::RemoveReference(ReferenceBase* reference) {
  if (reference == fields_.owner) {
    reference->RemoveUsingObject(this);
    Modify().owner = nullptr;
  } else if (reference == fields_.point) {
    reference->RemoveUsingObject(this);
    Modify().point = nullptr;
    SLBUtils().EntityDelete(reference->GetEntityTag());
  }
}

void CurvePoint::Destroy() {
  if (fields_.owner) fields_.owner->RemoveUsingObject(this);
  if (fields_.point) {
    fields_.point->RemoveUsingObject(this);
    Reference::DestroyEntityAndReferences(GetInteraction(), GetVirtualPointTag());
  }
  TaggedEntity::Destroy();
}

int CurvePoint::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  const auto* other = dynamic_cast<CurvePoint*>(entity);
  if (!other) return 1;

  if (const int order = fields_.uIndex - other->fields_.uIndex) return order;
  if (const int order = fields_.vIndex - other->fields_.vIndex) return order;
  if (mode == CompareMode::kTypeAndId) {
    return CompareObject(fields_.point, other->fields_.point, mode);
  }
  const EntityTagCompare compare(mode, GetInteraction() == other->GetInteraction());
  return compare(GetVirtualPointTag(), other->GetVirtualPointTag());
}

// A point that has lost a reference can be written, but not read.
bool CurvePoint::DoIOReferences(SnapshotXMLIO& io) {
  const auto doReference = [&](const char* attribute, Reference*& reference) {
    if (!DoIOObjectPointer(GetInteraction(), io, attribute, reference)) return false;
    if (io.IsReading() && reference) reference->AddUsingObject(this);
    return io.IsWriting() || reference;
  };
  return SerializableObject::DoIO(io) && doReference("ownerRef", fields_.owner) &&
         doReference("pointRef", fields_.point);
}

// ---- ControlPoint

ControlPoint* ControlPoint::Create(Interaction* interaction, Reference* owner, int uIndex,
                                   int vIndex, ResultType* result) {
  if (!owner) return Refuse(result, ResultTypeFailure);
  for (ControlPoint* point : owner->GetUsers<ControlPoint>()) {
    if (point->GetUIndex() == uIndex && point->GetVIndex() == vIndex) return point;
  }

  const Tag curve = owner->GetEntityTag();
  const EntityClass curveClass = interaction->GetSLBUtils().GetGeometricClass(curve);
  if (curveClass != EntityClass::kBCurve && curveClass != EntityClass::kConic) {
    return Refuse(result, ResultTypeNotSupported);
  }
  const std::vector<Vec> positions =
      curveClass == EntityClass::kConic ? ConicDataUnit(curve).points : ControlVerticesOf(curve);
  if (!HasIndex(positions, uIndex)) return Refuse(result, ResultTypeFailure);

  Reference* reference = MakePointReference(interaction, *owner, positions[uIndex], result);
  if (!reference) return nullptr;
  auto* point = new ControlPoint(interaction);
  point->Register({owner, reference, uIndex, vIndex});
  return point;
}

bool ControlPoint::FindFromVirtualPoint(Interaction* interaction, Tag entity,
                                        ControlPoint** found) {
  return FindPoint(*interaction, entity, found);
}

bool ControlPoint::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "ControlPoint");
  return element && DoIOReferences(io) && io.DoIO("uIndex", CurvePoint::fields_.uIndex) &&
         io.DoIO("vIndex", CurvePoint::fields_.vIndex);
}

ControlPoint* ControlPoint::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new ControlPoint(interaction), io) : nullptr;
}

// ---- InterpolationPoint

InterpolationPoint* InterpolationPoint::Create(Interaction* interaction, Reference* owner,
                                               int index, ResultType* result) {
  if (!owner) return Refuse(result, ResultTypeFailure);
  for (InterpolationPoint* point : owner->GetUsers<InterpolationPoint>()) {
    if (point->GetIndex() == index) return point;
  }

  const Tag curve = owner->GetEntityTag();
  if (interaction->GetSLBUtils().GetGeometricClass(curve) != EntityClass::kBCurve) {
    return Refuse(result, ResultTypeNotSupported);
  }
  const std::vector<Vec> positions = InterpolationPointsOf(curve);
  if (!HasIndex(positions, index)) return Refuse(result, ResultTypeFailure);

  Reference* reference = MakePointReference(interaction, *owner, positions[index], result);
  if (!reference) return nullptr;
  auto* point = new InterpolationPoint(interaction);
  point->Register({owner, reference, index});
  return point;
}

bool InterpolationPoint::FindFromVirtualPoint(Interaction* interaction, Tag entity,
                                              InterpolationPoint** found) {
  return FindPoint(*interaction, entity, found);
}

bool InterpolationPoint::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "InterpolationPoint");
  return element && DoIOReferences(io) && io.DoIO("index", CurvePoint::fields_.uIndex);
}

InterpolationPoint* InterpolationPoint::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new InterpolationPoint(interaction), io) : nullptr;
}

}  // namespace ZELMOUNIT017
