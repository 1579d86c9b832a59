/*
 * Answers geometric questions about entities of placed bodies, with results in the common frame.
 * Bodies and transforms are two parallel lists copied at construction, and the second member of an
 * entity pair picks the transform. A query first asks the kernel about the bare tag, in the body's
 * own coordinates, and then applies that transform to the result. GetEdgeReferencePoint rests on
 * the two queries above it and chooses between them by the class of the curve.
 */
#include "features/clones/body_instance_manager.h"

#include "foundation/aligned_box.h"
#include "foundation/assertion.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

BodyInstanceManager::BodyInstanceManager(const std::vector<Tag>& bodies,
                                         const std::vector<Xform>& transforms)
    : bodies_(bodies), transforms_(transforms) {}

BodyInstanceManager::BodyInstanceManager(Tag body) : bodies_{body}, transforms_{Xform()} {}

Tag BodyInstanceManager::GetBody(int index) const {
  const bool inRange = index >= 0 && index < GetNumBodies();
  ZELMO_ASSERT(inRange);
  return inRange ? bodies_[index] : kNullTag;
}

void BodyInstanceManager::GetAllBodyIndices(std::vector<int>& indices) const {
  indices.clear();
  for (int i = 0; i < GetNumBodies(); ++i) indices.push_back(i);
}

// The range here is that of the transforms, not of the bodies. The pointer leads into this
// object's own list, so it must not outlive the manager.
const Xform* BodyInstanceManager::GetInstanceTransform(int index) const {
  const bool inRange = index >= 0 && index < static_cast<int>(transforms_.size());
  ZELMO_ASSERT(inRange);
  return inRange ? &transforms_[index] : nullptr;
}

const Xform* BodyInstanceManager::GetTransform(const CloneEntityPair& entity) const {
  return GetInstanceTransform(entity.second);
}

EntityClass BodyInstanceManager::GetGlobalGeometryData(const CloneEntityPair& entity,
                                                       const GeometryQuery& query) const {
  const Xform* transform = GetTransform(entity);
  const SLBUtils utils;
  // The copy still holds the caller's output pointers, so the kernel writes straight into them.
  // Clearing its transform leaves the placement to be applied once, at the end.
  GeometryQuery local = query;
  local.transform = nullptr;
  EntityClass geometryClass = utils.GetGeometryData(entity.first, local);
  if (geometryClass == EntityClass::kNone) {
    // Swept and spun surfaces have no reader of their own: take their direction or axis.
    geometryClass = utils.GetGeometryClassOfTopol(entity.first);
    if (geometryClass == EntityClass::kSweptSurface && query.direction) {
      // A geometry tag that the query has already brought back is used again; otherwise it is
      // looked up.
      const Tag swept =
          query.geometry && *query.geometry ? *query.geometry : utils.GetGeometryTag(entity.first);
      Tag profile = kNullTag;
      utils.SweptGetDirection(swept, *query.direction, profile);
    } else if (geometryClass == EntityClass::kSpunSurface) {
      // Locals take both results, since the caller may have asked for one of the two.
      Vec point;
      Dir axis;
      utils.SpunGetAxis(utils.GetGeometryTag(entity.first), point, axis);
      if (query.position) *query.position = point;
      if (query.direction) *query.direction = axis;
    }
  }
  if (transform == nullptr) return geometryClass;
  // A position takes the whole transform, a direction the rotation alone: moving a body does not
  // turn its axes.
  if (query.position) transform->TransformPoint(*query.position);
  if (query.direction) *query.direction = transform->rotation * *query.direction;
  return geometryClass;
}

bool BodyInstanceManager::GetEntityBoxCentre(const CloneEntityPair& entity, Vec& position,
                                             bool& isCentre, EntityClass& geometryClass) const {
  const SLBUtils utils;
  AlignedBox box;
  // On failure the three outputs keep their old values.
  if (!utils.TopolFindBox(entity.first, box)) return false;
  position = box.GetCentre();
  // The box is taken in body coordinates and its centre then moved, so two placements of one body
  // get corresponding points however they are turned.
  if (const Xform* transform = GetTransform(entity)) transform->TransformPoint(position);
  isCentre = false;
  geometryClass = utils.GetGeometricClass(entity.first);
  return true;
}

bool BodyInstanceManager::GetEdgeReferencePoint(const CloneEntityPair& edge, Vec& position,
                                                bool& isCentre, EntityClass& geometryClass) const {
  const SLBUtils utils;
  if (!utils.IsEdge(edge.first)) return false;
  using enum EntityClass;
  switch (utils.GetGeometricClass(edge.first)) {
    case kLine:
    case kBCurve:
    case kIntersectionCurve:
      return GetEntityBoxCentre(edge, position, isCentre, geometryClass);
    case kCircle:
    case kEllipse:
      // The centre does not depend on how much of the curve the edge covers: a quarter arc of
      // radius 10 about the origin gives the origin, where the centre of its tight box would be
      // (5, 5).
      geometryClass = GetGlobalGeometryData(edge, {.position = &position});
      isCentre = true;
      return true;
    // These curve classes are expected but have no reference point, so they fail quietly; a class
    // not listed at all also raises the assertion.
    case kForeignCurve:
    case kSurfaceParameterCurve:
    case kPolyline:
      return false;
    default:
      ZELMO_ASSERT(false);
      return false;
  }
}

}  // namespace ZELMOUNIT017
