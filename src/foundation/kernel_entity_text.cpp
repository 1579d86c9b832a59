#include "foundation/kernel_entity_text.h"

#include <map>

#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {
namespace {

using enum EntityClass;

const char* GeometryName(EntityClass geometryClass) {
  static const std::map<EntityClass, const char*> names = {
      {kPlane, "plane"},
      {kCylinder, "cyl"},
      {kCone, "cone"},
      {kSphere, "sphere"},
      {kTorus, "torus"},
      {kBSurface, "bsurf"},
      {kOffsetSurface, "offset"},
      {kSweptSurface, "swept"},
      {kSpunSurface, "spun"},
      {kBlendSurface, "blendsf"},
      {kLine, "line"},
      {kCircle, "circle"},
      {kEllipse, "ellipse"},
      {kBCurve, "bcurve"},
      {kIntersectionCurve, "icurve"},
      {kSurfaceParameterCurve, "spcurve"},
      {kTrimmedCurve, "trcurve"},
      {kPoint, "point"},
      {kMesh, "mesh"},
      {kPolyline, "pline"},
      {kConic, "conic"},
      {kOffsetCurve, "offsetcurve"},
  };
  const auto name = names.find(geometryClass);
  return name == names.end() ? "unknown" : name->second;
}

std::pair<const char*, Tag> LetterAndGeometry(const SLBUtils& utils, Tag entity) {
  switch (const EntityClass entityClass = utils.GetEntityClass(entity)) {
    case kFace:
      return {"F", utils.GetGeometryTag(entity)};
    case kEdge:
      return {"E", utils.GetGeometryTag(entity)};
    case kVertex:
      return {"V", utils.GetGeometryTag(entity)};
    case kShell:
      return {"S", kNullTag};
    case kBody:
      return {"B", kNullTag};
    default:
      if (SLBUtils::IsAnalyticClass(entityClass)) return {"C", entity};
      if (utils.IsSurf(entity)) return {"G", entity};
      return {"?", kNullTag};
  }
}

}  // namespace

KernelEntityDescription DescribeKernelEntity(Tag entity) {
  if (entity == kNullTag) return {};
  const SLBUtils utils;
  if (!utils.IsEntity(entity)) return {.letter = "entity failed EntityIs test"};

  const auto [letter, geometry] = LetterAndGeometry(utils, entity);
  return {
      .letter = letter,
      .identifier = utils.EntityGetIdentifier(entity),
      .geometryName = geometry == kNullTag ? "null" : GeometryName(utils.GetEntityClass(geometry)),
      .geometry = geometry};
}

std::string KernelEntityToString(Tag entity) {
  if (entity == kNullTag || !SLBUtils().IsEntity(entity)) return "Null";
  const KernelEntityDescription parts = DescribeKernelEntity(entity);
  return parts.letter + "(" + std::to_string(entity) + ")[" + std::to_string(parts.identifier) +
         "]" + parts.geometryName + "(" + std::to_string(parts.geometry) + ")";
}

}  // namespace ZELMOUNIT017
