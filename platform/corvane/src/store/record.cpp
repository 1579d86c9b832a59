/*
 * Works out the class of what a record holds, climbs the tree of classes, and judges values and
 * attribute definitions. Position tables turn a variant index or a shape's kind into a class,
 * while `ParentClass` gives one step up the tree and `IsSubclass` repeats it until it meets the
 * parent or runs out. The store asks for the class when it creates an entity and for the model
 * space test when it writes one. No function here reads or changes session state, so they may be
 * called in any order.
 */
#include "store/record.h"

#include <algorithm>
#include <cmath>

namespace corvane {
namespace {

// In the order of CurveKind and SurfaceKind.
constexpr SLB_class kCurveClasses[] = {SLB_CLASS_line,   SLB_CLASS_circle, SLB_CLASS_ellipse,
                                       SLB_CLASS_bcurve, SLB_CLASS_icurve, SLB_CLASS_icurve};
constexpr SLB_class kSurfaceClasses[] = {
    SLB_CLASS_plane, SLB_CLASS_cyl,   SLB_CLASS_cone, SLB_CLASS_sphere, SLB_CLASS_torus,
    SLB_CLASS_bsurf, SLB_CLASS_swept, SLB_CLASS_spun, SLB_CLASS_offset, SLB_CLASS_blendsf};
// These checks compare only the counts. Two entries in the wrong order would still compile and
// give shapes the wrong class, so a new kind must go to the same position in both places.
static_assert(std::size(kCurveClasses) == std::variant_size_v<CurveShape>);
static_assert(std::size(kSurfaceClasses) == std::variant_size_v<SurfaceShape>);

// In the order of Contents.
constexpr SLB_class kContentsClasses[] = {
    SLB_CLASS_null,  SLB_CLASS_body, SLB_CLASS_region, SLB_CLASS_shell,  SLB_CLASS_face,
    SLB_CLASS_loop,  SLB_CLASS_fin,  SLB_CLASS_edge,   SLB_CLASS_vertex, SLB_CLASS_point,
    SLB_CLASS_curve, SLB_CLASS_surf, SLB_CLASS_group,  SLB_CLASS_attrib, SLB_CLASS_appitem};
static_assert(std::size(kContentsClasses) == std::variant_size_v<Contents>);

// One step up the tree: a line leads to curve, then geom, then entity, then null. The first two
// tests depend on the numeric order of the class codes. A class without a case ends its chain, so
// mtopol and what lies below it never reach entity.
SLB_class ParentClass(SLB_class entityClass) {
  if (entityClass >= SLB_CLASS_line && entityClass <= SLB_CLASS_trcurve) return SLB_CLASS_curve;
  if (entityClass >= SLB_CLASS_plane && entityClass <= SLB_CLASS_fsurf) return SLB_CLASS_surf;
  switch (entityClass) {
    case SLB_CLASS_pline:
      return SLB_CLASS_curve;
    case SLB_CLASS_mesh:
      return SLB_CLASS_surf;
    case SLB_CLASS_point:
    case SLB_CLASS_curve:
    case SLB_CLASS_surf:
      return SLB_CLASS_geom;
    case SLB_CLASS_body:
    case SLB_CLASS_assembly:
      return SLB_CLASS_part;
    case SLB_CLASS_vertex:
    case SLB_CLASS_edge:
    case SLB_CLASS_fin:
    case SLB_CLASS_loop:
    case SLB_CLASS_face:
    case SLB_CLASS_shell:
    case SLB_CLASS_region:
    case SLB_CLASS_instance:
    case SLB_CLASS_part:
      return SLB_CLASS_topol;
    case SLB_CLASS_mfacet:
    case SLB_CLASS_mfin:
    case SLB_CLASS_mvertex:
      return SLB_CLASS_mtopol;
    case SLB_CLASS_geom:
    case SLB_CLASS_topol:
    case SLB_CLASS_attrib:
    case SLB_CLASS_attdef:
    case SLB_CLASS_group:
    case SLB_CLASS_transf:
    case SLB_CLASS_ki_list:
      return SLB_CLASS_entity;
    default:
      return SLB_CLASS_null;
  }
}

bool IsFiniteValue(double value) { return std::isfinite(value); }
bool IsFiniteValue(const SLB_vector_s& vector) {
  return IsFinite(Vec3{vector.x, vector.y, vector.z});
}
bool IsFiniteValue(const SLB_axis_s& axis) {
  return IsFiniteValue(axis.location) && IsFiniteValue(axis.direction);
}

// A field that holds another type passes, as does an empty list. That lets `IsFinite` try each
// floating type in turn, though at most one can match.
template <typename T>
bool AllFinite(const FieldValue& field) {
  const auto* values = std::get_if<std::vector<T>>(&field);
  return !values || std::ranges::all_of(*values, [](const T& x) { return IsFiniteValue(x); });
}

}  // namespace

bool IsSubclass(SLB_class entityClass, SLB_class parent) {
  while (entityClass != parent && entityClass != SLB_CLASS_null) {
    entityClass = ParentClass(entityClass);
    // Without this return, a climb that ran out would compare equal to a null `parent` and count
    // as a subclass of it.
    if (entityClass == SLB_CLASS_null) return false;
  }
  return entityClass == parent;
}

// An empty curve has no kind to look up, so it is given the null class.
SLB_class ClassOf(const Curve& curve) {
  return curve ? kCurveClasses[static_cast<int>(curve.Kind())] : SLB_CLASS_null;
}

SLB_class ClassOf(const Surface& surface) {
  return surface ? kSurfaceClasses[static_cast<int>(surface.Kind())] : SLB_CLASS_null;
}

// Shapes get their exact class, such as SLB_CLASS_line. The curve and surf entries of the table
// are therefore not read here, but they hold the places that keep the later indexes right.
SLB_class ClassOfContents(const Contents& contents) {
  if (const auto* curve = std::get_if<Curve>(&contents)) return ClassOf(*curve);
  if (const auto* surface = std::get_if<Surface>(&contents)) return ClassOf(*surface);
  return kContentsClasses[contents.index()];
}

bool ContentsLieInModelSpace(const Contents& contents) {
  if (const auto* point = std::get_if<Vec3>(&contents)) return LiesInModelSpace(*point);
  if (const auto* curve = std::get_if<Curve>(&contents)) return LiesInModelSpace(*curve);
  if (const auto* surface = std::get_if<Surface>(&contents)) return LiesInModelSpace(*surface);
  return true;
}

// Vectors, positions and directions share one alternative, so the value alone does not tell which
// of the three the field is.
FieldValue EmptyField(SLB_field_type type) {
  switch (type) {
    case SLB_field_integer_c:
      return std::vector<int>();
    case SLB_field_double_c:
      return std::vector<double>();
    case SLB_field_string_c:
      return std::string();
    case SLB_field_vector_c:
    case SLB_field_position_c:
    case SLB_field_direction_c:
      return std::vector<SLB_vector_s>();
    case SLB_field_axis_c:
      return std::vector<SLB_axis_s>();
    case SLB_field_pointer_c:
      return std::vector<void*>();
    case SLB_field_ustring_c:
      return std::u16string();
  }
  // Reached by a type without a case; `Fail` throws, so control does not run off the end.
  Fail(SLB_ERROR_bad_value_c);
}

bool IsFinite(const FieldValue& value) {
  return AllFinite<double>(value) && AllFinite<SLB_vector_s>(value) && AllFinite<SLB_axis_s>(value);
}

// A definition with no fields is valid, since `all_of` holds for an empty list, but one without a
// name or an owner class is not.
bool IsValid(const SLB_ATTDEF_sf_s& definition) {
  const auto isKnown = [](const SLB_ATTDEF_field_s& field) {
    return (field.type >= SLB_field_integer_c && field.type <= SLB_field_axis_c) ||
           field.type == SLB_field_pointer_c || field.type == SLB_field_ustring_c;
  };
  return !definition.name.empty() && !definition.owner_classes.empty() &&
         (definition.attrib_class == SLB_ATTRIB_class_data_c ||
          definition.attrib_class == SLB_ATTRIB_class_link_c) &&
         std::ranges::all_of(definition.fields, isKnown);
}

// Attributes are ruled out first, because attrib lies below entity and a definition open to entity
// would otherwise let them own one another. A definition for topol admits a face.
bool MayOwn(SLB_class ownerClass, const SLB_ATTDEF_sf_s& definition) {
  return ownerClass != SLB_CLASS_attrib &&
         std::ranges::any_of(definition.owner_classes,
                             [&](SLB_class allowed) { return IsSubclass(ownerClass, allowed); });
}

}  // namespace corvane
