#include "draft/clash_repair.h"

#include "corvane/cells.h"
#include "corvane/geom/body_shape.h"
#include "stored/upkeep.h"

namespace gyx {

void RepairClashes(Editor& editor, Tag body, bool mergeFaces) {
  Require(BodyTypeOf(body) == SLB_BODY_type_solid_c, GYX_ERROR_face_clash_c);
  std::vector<TrimmedFace> faces;
  for (Tag face : FacesOf(body)) faces.push_back(ShapeOfFace(face));
  const std::optional<Brep> solid = KeepPositiveCells(faces, {.mergeFaces = mergeFaces});
  Require(solid.has_value(), GYX_ERROR_face_clash_c);
  Require(!solid->faces.empty(), GYX_ERROR_body_negated_c);

  for (const Brep::Face& face : solid->faces) {
    for (Tag other : face.origin.ids) {
      if (other != face.origin.ids.front()) NoteFaceMerge(editor, face.origin.ids.front(), other);
    }
  }
  ApplyBrep(editor, body, *solid);
  Require(CheckBody(body, {.max_faults = 1}).empty(), GYX_ERROR_face_clash_c);
  DeleteLapsedItems(editor, body);
}

}  // namespace gyx
