// Making, reading and combining kernel transforms.

#include <algorithm>

#include "corvane/transform.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/slb_utils_state.h"

using namespace ZELMOUNIT017;
using namespace ZELMOUNIT017::kernel_calls;

bool SLBUtils::MatrixIsIdentity(const TransformMatrix& matrix) {
  return std::ranges::equal(matrix, kIdentityMatrix, IsLinearEqual);
}

// The last element is the reciprocal of the scale.
bool SLBUtils::MatrixHasScale(const TransformMatrix& matrix) {
  return !IsAngularEqual(matrix.back(), 1.0);
}

Tag SLBUtils::TransfCreateFromMatrix(const TransformMatrix& matrix) const {
  return Create(SLB_TRANSF_create, ToKernel(matrix));
}

Tag SLBUtils::TransfCreateFromXform(const Xform& xform) const {
  TransformMatrix matrix;
  xform.GetTransform(matrix);
  return TransfCreateFromMatrix(matrix);
}

Tag SLBUtils::TransfCreateTranslation(const Vec& translation) const {
  return Create(SLB_TRANSF_create_translation, ToKernel(translation));
}

Tag SLBUtils::TransfCreateEqualScale(double factor, const Vec& centre) const {
  Tag transform = kNullTag;
  SLB_TRANSF_create_equal_scale(factor, ToKernel(centre), &transform);
  return transform;
}

Tag SLBUtils::TransfCreateReflection(const Vec& point, const Dir& normal) const {
  Tag transform = kNullTag;
  SLB_TRANSF_create_reflection(ToKernel(point), ToKernel(normal), &transform);
  return transform;
}

Tag SLBUtils::TransfTransform(Tag first, Tag second) const {
  Tag transform = kNullTag;
  SLB_TRANSF_transform(first, second, &transform);
  return transform;
}

Tag SLBUtils::TransfCreateEqualScaleForCurve(Tag curve, double radiusChange) const {
  Vec centre;
  double radius = 0.0;
  GetGeometryData(curve, {.position = &centre, .radius = &radius});
  double newRadius = radius + radiusChange;

  // The scale acts on the kernel's circle, which is never quite of radius zero.
  if (IsLinearZero(radius)) {
    if (!IsZeroRadiusCircle(GetGeometry(curve))) return kNullTag;
    radius = SLBUtilsState::kZeroCircleKernelRadius;
  } else if (IsLinearZero(newRadius)) {
    newRadius = SLBUtilsState::kZeroCircleKernelRadius;
  }
  return newRadius < LinearTolerance ? kNullTag
                                     : TransfCreateEqualScale(newRadius / radius, centre);
}

bool SLBUtils::TransfCreateTranslationForCurve(Tag scale, double factor, Tag curve,
                                               Tag& translation) const {
  Vec displacement;
  if (!IsAngularEqual(factor, 1.0)) {
    TransformMatrix matrix;
    if (!TransfGetMatrix(scale, matrix)) return false;
    const Vec centre = Xform(matrix).translation / (1.0 / factor - 1.0);
    Vec planePoint, foot;
    Dir normal;
    GetGeometryData(curve, {.position = &planePoint, .direction = &normal});
    ProjectPointOnPlane(foot, centre, planePoint, normal);
    displacement = (factor - 1.0) * (foot - centre);
  }
  translation = TransfCreateTranslation(displacement);
  return translation != kNullTag;
}

bool SLBUtils::TransfGetMatrix(Tag transform, TransformMatrix& matrix) const {
  SLB_TRANSF_sf_s form;
  if (!Ok(SLB_TRANSF_ask(transform, &form))) return false;
  matrix = ToMatrix(form);
  return true;
}

bool SLBUtils::TransfHasScale(Tag transform) const {
  TransformMatrix matrix;
  return TransfGetMatrix(transform, matrix) && MatrixHasScale(matrix);
}

bool SLBUtils::TransfGetScale(Tag transform, double& scale) const {
  SLB_TRANSF_classify_r_s classification;
  const bool ok = Ok(SLB_TRANSF_classify(transform, &classification));
  scale = ok ? classification.scale : 0.0;
  return ok;
}

bool SLBUtils::TransfReflected(Tag transform, const Vec& point, const Dir& normal,
                               Tag& reflected) const {
  // A mirror is its own inverse.
  const TemporaryEntity mirror(TransfCreateReflection(point, normal));
  const TemporaryEntity mirrorThenMove(TransfTransform(mirror.GetTag(), transform));
  const Tag result = TransfTransform(mirrorThenMove.GetTag(), mirror.GetTag());
  if (result == kNullTag) return false;
  reflected = result;
  return true;
}

bool SLBUtils::MatrixReflected(const TransformMatrix& matrix, const Vec& point, const Dir& normal,
                               TransformMatrix& reflected) const {
  const TemporaryEntity original(TransfCreateFromMatrix(matrix));
  Tag result = kNullTag;
  return TransfReflected(original.GetTag(), point, normal, result) &&
         TransfGetMatrix(TemporaryEntity(result).GetTag(), reflected);
}

// ---- The members of Xform that need the kernel

Xform::Xform(Tag transform) {
  if (TransformMatrix matrix; SLBUtils().TransfGetMatrix(transform, matrix)) {
    SetFromTransform(matrix);
  }
}

bool Xform::MakeReflection(const Vec& point, const Dir& normal) {
  const TemporaryEntity mirror(SLBUtils().TransfCreateReflection(point, normal));
  if (mirror.GetTag() == kNullTag) return false;
  *this = Xform(mirror.GetTag());
  return true;
}

Xform Xform::Reflected(const Vec& point, const Dir& normal) const {
  Xform mirror;
  mirror.MakeReflection(point, normal);
  return mirror * *this * mirror.Inverse();
}
