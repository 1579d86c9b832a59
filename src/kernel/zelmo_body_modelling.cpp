// The kernel's modelling operations on whole bodies, and the making of small ones.

#include "corvane/primitive.h"
#include "corvane/section.h"
#include "corvane/sheet.h"
#include "corvane/wire.h"
#include "kernel/kernel_calls.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

using namespace kernel_calls;

bool ZELMOBody::Transform(Tag transform, double tolerance, const SLB_BODY_transform_o_s* options,
                          SLB_TOPOL_track_r_s* tracking, SLB_TOPOL_local_r_s* local) const {
  return SLBUtils().BodyTransform(tag_, transform, tolerance, options, tracking, local);
}

// The path is direction times distance, so the direction's own length counts: (0, 0, 2) with
// distance 3 sweeps by (0, 0, 6). Pass a unit vector if `distance` is to be the real length.
bool ZELMOBody::Sweep(const Vec& direction, double distance, std::vector<TagPair>& laterals) const {
  Owned<Tag> made, bases;
  if (!Ok(SLB_BODY_sweep(tag_, ToKernel(direction * distance), &made.count, &made.data, &bases.data,
                         nullptr))) {
    return false;
  }
  // The two arrays run in parallel, and only `made` carries the count, so it bounds the reading of
  // both.
  for (int i = 0; i < made.count; ++i) laterals.emplace_back(bases[i], made[i]);
  return true;
}

bool ZELMOBody::Thicken(double front, double back, double tolerance, SLB_TOPOL_track_r_s* tracking,
                        SLB_TOPOL_local_r_s* local, const SLB_BODY_thicken_o_s* options) const {
  return Ok(SLB_BODY_thicken_3(tag_, front, back, tolerance,
                               options ? *options : SLB_BODY_thicken_o_s(), tracking, local));
}

bool ZELMOBody::ImprintPlane(Tag plane) const {
  return Ok(SLB_BODY_imprint_plane_2(tag_, plane, nullptr));
}

ZELMOBody MakeMinimumBodyAtPoint(Tag point) {
  // The kernel creates in the current partition, so the point's own is made current until the body
  // exists.
  const CurrentPartitionGuard guard(SLBUtils().EntityGetPartition(point));
  return ZELMOBody(Ask(SLB_POINT_make_minimum_body, point));
}

ZELMOBody MakeMinimumBodyWithGeoms(const std::vector<Tag>& geoms) {
  // The partition is taken from the first geometry, so an empty list must leave here.
  if (geoms.empty()) return {};
  const SLBUtils utils;
  const CurrentPartitionGuard guard(utils.EntityGetPartition(geoms.front()));
  // The body is held as temporary until the geometry has been added. If AddGeoms fails, it is not
  // released and goes with the holder, and the caller gets a null handle.
  TemporaryEntity body(MakeMinimumBodyAtPoint(utils.PointCreate(Vec::Origin())).GetTag());
  return ZELMOBody(ZELMOBody(body.GetTag()).AddGeoms(geoms) ? body.Release() : kNullTag);
}

ZELMOBody MakeMinimumBodyWithGeom(Tag geom) { return MakeMinimumBodyWithGeoms({geom}); }

ZELMOBody CreateSolidCylinderBody(const Vec& location, const Dir& axis,
                                  const Dir& referenceDirection, double radius, double height) {
  // Starts null because the status of the call is not examined: the returned handle is all that
  // the caller can test.
  Tag body = kNullTag;
  SLB_BODY_create_solid_cyl(radius, height, ToBasis(location, axis, referenceDirection), &body);
  return ZELMOBody(body);
}

bool FaceMakeSheetBodies(const std::vector<Tag>& faces,
                         const SLB_FACE_make_sheet_bodies_o_s& options,
                         SLB_TOPOL_track_r_s* tracking, std::vector<Tag>& bodies) {
  Owned<Tag> made;
  // An empty list counts as failure and never reaches the kernel. On either failure `bodies` is
  // left as it was.
  if (faces.empty() ||
      !Ok(SLB_FACE_make_sheet_bodies(faces, options, &made.count, &made.data, tracking))) {
    return false;
  }
  Append(&bodies, made);
  return true;
}

ZELMOBody FaceMakeSheetBody(Tag face) {
  Tag body = kNullTag;
  SLB_FACE_make_sheet_body(One(face), &body);
  return ZELMOBody(body);
}

bool CombineBodiesIntoRegion(int /*version*/, ZELMOBody body, Tag other) {
  // The first region of the body serves as its outside region.
  return Ok(SLB_REGION_combine_bodies(body.GetFirstRegion(), other));
}

}  // namespace ZELMOUNIT017
