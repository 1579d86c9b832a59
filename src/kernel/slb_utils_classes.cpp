// What kind of thing an entity is.

#include <algorithm>
#include <array>

#include "corvane/entity.h"
#include "corvane/geometry.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

namespace {

// The kernel's token for each EntityClass, in order. Classes that neither side names are numbers.
// clang-format off
constexpr auto kClassTokens = std::to_array<int>({
    SLB_CLASS_null, 501, SLB_CLASS_entity,
    502, 503, 504, 505, SLB_CLASS_mark, SLB_CLASS_pmark, SLB_CLASS_partition, 509, 510, 511, 512,
    513, 514, 515, 516, SLB_CLASS_report, 518, SLB_CLASS_appitem, 520, 521, 522,
    SLB_CLASS_attrib, SLB_CLASS_attdef, SLB_CLASS_group, SLB_CLASS_transf, SLB_CLASS_ki_list,
    SLB_CLASS_topol, SLB_CLASS_part, SLB_CLASS_assembly, SLB_CLASS_body, SLB_CLASS_instance,
    SLB_CLASS_region, SLB_CLASS_shell, SLB_CLASS_face, SLB_CLASS_loop, SLB_CLASS_edge,
    SLB_CLASS_fin, SLB_CLASS_vertex,
    SLB_CLASS_geom,
    SLB_CLASS_surf, SLB_CLASS_plane, SLB_CLASS_cyl, SLB_CLASS_cone, SLB_CLASS_sphere,
    SLB_CLASS_torus, SLB_CLASS_bsurf, SLB_CLASS_offset, SLB_CLASS_fsurf, SLB_CLASS_swept,
    SLB_CLASS_spun, SLB_CLASS_blendsf,
    SLB_CLASS_curve, SLB_CLASS_line, SLB_CLASS_circle, SLB_CLASS_ellipse, SLB_CLASS_bcurve,
    SLB_CLASS_icurve, SLB_CLASS_fcurve, SLB_CLASS_spcurve, SLB_CLASS_trcurve, SLB_CLASS_cpcurve,
    SLB_CLASS_point, 2005, 523, 524,
    SLB_CLASS_mtopol, SLB_CLASS_mfacet, SLB_CLASS_mfin, SLB_CLASS_mvertex, SLB_CLASS_mesh,
    SLB_CLASS_pline});
// clang-format on
static_assert(kClassTokens.size() == static_cast<int>(EntityClass::kPolyline) + 1);

// Classifying is the engine's commonest enquiry, so the usual tokens are looked up by index.
constexpr int kIndexedTokenLimit = SLB_CLASS_group + 1;
// Turns the token table round at compile time: the token becomes the index and its position the
// value. If SLB_CLASS_entity, at position 2, is below the limit, its slot holds 2. The array
// starts as zeros, so an unclaimed token reads as position 0, that of SLB_CLASS_null. The
// positions must fit an unsigned char.
constexpr auto kClassOfToken = [] {
  std::array<unsigned char, kIndexedTokenLimit> classes{};
  for (std::size_t i = 0; i < kClassTokens.size(); ++i) {
    if (kClassTokens[i] < kIndexedTokenLimit) classes[kClassTokens[i]] = i;
  }
  return classes;
}();

}  // namespace

EntityClass SLBUtils::ClassTokenToEntityClass(int token) {
  // The range test guards the array index. Negative tokens and those at or above the limit go to
  // the linear search, where an unknown one ends as kNone.
  if (token >= 0 && token < kIndexedTokenLimit) return EntityClass{kClassOfToken[token]};
  const auto found = std::ranges::find(kClassTokens, token);
  return found == kClassTokens.end() ? EntityClass::kNone
                                     : static_cast<EntityClass>(found - kClassTokens.begin());
}

SLB_class SLBUtils::EntityClassToClassToken(EntityClass entityClass) {
  // The class is used directly as an index into the table, so values outside the enum's range must
  // be turned away first.
  if (entityClass < EntityClass::kNone || entityClass > EntityClass::kPolyline) {
    return SLB_CLASS_null;
  }
  return SLB_class{kClassTokens[static_cast<int>(entityClass)]};
}

bool SLBUtils::IsAnalyticClass(EntityClass entityClass) {
  using enum EntityClass;
  // The offset base curves are included, so a B-curve, a conic or an offset curve counts as
  // analytic here as well as a line or a circle.
  return IsAnalyticSurfaceClass(entityClass) || IsOffsetBaseCurveClass(entityClass) ||
         entityClass == kLine || entityClass == kCircle || entityClass == kPoint;
}

bool SLBUtils::IsOffsetBaseCurveClass(EntityClass entityClass) {
  using enum EntityClass;
  return entityClass == kEllipse || entityClass == kBCurve || entityClass == kConic ||
         entityClass == kOffsetCurve;
}

bool SLBUtils::IsOffsetBaseCurve(Tag entity) {
  // The class is taken from the underlying geometry, so an edge is judged by its curve. Being
  // static, the method makes a helper of its own.
  return IsOffsetBaseCurveClass(SLBUtils().GetGeometricClass(entity));
}

SLB_class SLBUtils::GetClassToken(Tag entity) const {
  // Asking about a dead tag would be logged as a failed call.
  return IsEntity(entity) ? Ask(SLB_ENTITY_ask_class, entity, SLB_CLASS_null) : SLB_CLASS_null;
}

SLB_class SLBUtils::GetGeometryClassToken(Tag entity) const {
  // For topology this is the token of the geometry beneath it, where GetClassToken would give that
  // of the face or edge itself.
  return GetClassToken(GetGeometry(entity));
}

EntityClass SLBUtils::GetEntityClass(Tag entity) const {
  // Some classes exist only on the engine's side and are told by an attribute on a kernel curve: a
  // circle with ellipse data is an ellipse, and a B-curve may be a conic or an offset curve. Other
  // tokens need no attribute search.
  const SLB_class token = GetClassToken(entity);
  if (token == SLB_CLASS_circle && GetState().GetEllipseDataAttrib(entity)) {
    return EntityClass::kEllipse;
  }
  if (token == SLB_CLASS_bcurve) {
    // Conic data is looked for first, so it decides if a curve carries both kinds. With neither,
    // the curve falls through as a plain B-curve.
    if (GetState().GetConicDataAttrib(entity)) return EntityClass::kConic;
    if (GetState().GetOffsetCurveDataAttrib(entity)) return EntityClass::kOffsetCurve;
  }
  return ClassTokenToEntityClass(token);
}

EntityClass SLBUtils::GetGeometricClass(Tag entity) const {
  return GetEntityClass(GetGeometry(entity));
}

EntityClass SLBUtils::GetGeometryClassOfTopol(Tag topology) const {
  return GetEntityClass(GetGeometryTag(topology));
}

bool SLBUtils::IsEntity(Tag tag) const { return Ask(SLB_ENTITY_is, tag); }
bool SLBUtils::IsTopol(Tag tag) const { return Ask(SLB_ENTITY_is_topol, tag); }
bool SLBUtils::IsGeom(Tag tag) const { return Ask(SLB_ENTITY_is_geom, tag); }
bool SLBUtils::IsCurve(Tag tag) const { return Ask(SLB_ENTITY_is_curve, tag); }
bool SLBUtils::IsSurf(Tag tag) const { return Ask(SLB_ENTITY_is_surf, tag); }

bool SLBUtils::IsEntityOfClass(Tag tag, EntityClass entityClass) const {
  // Compares the engine's class, not the kernel's token: a circle with ellipse data matches
  // kEllipse and not kCircle.
  return GetEntityClass(tag) == entityClass;
}

// These tests go through GetClassToken, so a null or dead tag simply gives false.
bool SLBUtils::IsBody(Tag tag) const { return GetClassToken(tag) == SLB_CLASS_body; }
bool SLBUtils::IsFace(Tag tag) const { return GetClassToken(tag) == SLB_CLASS_face; }
bool SLBUtils::IsEdge(Tag tag) const { return GetClassToken(tag) == SLB_CLASS_edge; }
bool SLBUtils::IsVertex(Tag tag) const { return GetClassToken(tag) == SLB_CLASS_vertex; }

bool SLBUtils::IsFaceEdgeOrVertex(Tag tag) const {
  const SLB_class token = GetClassToken(tag);
  return token == SLB_CLASS_face || token == SLB_CLASS_edge || token == SLB_CLASS_vertex;
}

bool SLBUtils::IsPlanarFace(Tag tag) const {
  return GetGeometryClassOfTopol(tag) == EntityClass::kPlane;
}

bool SLBUtils::IsCylindricalFace(Tag tag) const {
  return GetGeometryClassOfTopol(tag) == EntityClass::kCylinder;
}

// The face test comes first, so the owning body is sought only for a face.
bool SLBUtils::IsSheetFace(Tag tag) const { return IsFace(tag) && GetOwningBody(tag).IsSheet(); }

bool SLBUtils::IsWireBody(Tag tag) const { return IsBody(tag) && ZELMOBody(tag).IsWire(); }

bool SLBUtils::HasKnownClass(Tag tag) const {
  const EntityClass entityClass = GetEntityClass(tag);
  // The general surface class counts as unknown, since it does not say which kind of surface it
  // is.
  return entityClass != EntityClass::kNone && entityClass != EntityClass::kSurface;
}

bool SLBUtils::IsAnalyticGeom(Tag geometry) const {
  // Covers surfaces only, so it is narrower than IsAnalyticClass, which also accepts lines,
  // circles and points.
  return IsAnalyticSurfaceClass(GetEntityClass(geometry));
}

bool SLBUtils::HasAnalyticSurface(Tag entity) const { return IsAnalyticGeom(GetGeometry(entity)); }

bool SLBUtils::IsUnusedGeom(Tag tag, bool mustBeUnused) const {
  // The topology is looked up only when mustBeUnused is set; without it, analytic geometry passes
  // even while some topology uses it.
  return IsAnalyticClass(GetEntityClass(tag)) && !(mustBeUnused && GeomGetTopology(tag, nullptr));
}

bool SLBUtils::BodyHasGeomCategory(Tag body) const {
  return IsBody(body) && EntityHasGeomCategory(body);
}

bool SLBUtils::EntityHasGeomCategory(Tag entity) const {
  // Topology and geometry have separate enquiries, so the kind of entity decides which one is
  // asked.
  const auto enquiry = IsTopol(entity) ? SLB_TOPOL_categorise_geom : SLB_GEOM_ask_geom_category;
  // Only the faceted category gives true. A failed enquiry falls back to none and so gives false.
  return Ask(enquiry, entity, SLB_GEOM_category_none_c) == SLB_GEOM_category_faceted_c;
}

bool SLBUtils::TopolCategoriseGeom(Tag topology, SLB_GEOM_category* category) const {
  // The result says only that the enquiry worked; the category itself has to be read from the
  // output.
  return Ok(SLB_TOPOL_categorise_geom(topology, category));
}
