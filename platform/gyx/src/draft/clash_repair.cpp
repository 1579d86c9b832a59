#include "draft/clash_repair.h"

#include "corvane/cells.h"
#include "corvane/geom/body_shape.h"
#include "draft/bystanders.h"
#include "draft/check.h"
#include "graft/attempts.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

void Write(Editor& editor, Tag body, const Brep& solid, const Bystanders& bystanders) {
  for (const Brep::Face& face : solid.faces) {
    for (Tag other : face.origin.ids) {
      if (other != face.origin.ids.front()) NoteFaceMerge(editor, face.origin.ids.front(), other);
    }
  }
  Tags faces = ApplyBrep(editor, body, solid);
  std::erase_if(faces, [&](Tag face) { return bystanders.Has(face); });
  Require(CheckFaces(faces, {.max_faults = 1}).empty(), GYX_ERROR_face_clash_c);
  RequireSoundShells(body);
}

void Repair(Editor& editor, Tag body, const Bystanders& bystanders, const CellOptions& options) {
  std::optional<Brep> solid = KeepPositiveCells(bystanders.Rest(body), options);
  Require(solid && bystanders.PutBack(*solid), GYX_ERROR_face_clash_c);
  Require(!solid->faces.empty(), GYX_ERROR_body_negated_c);
  Write(editor, body, *solid, bystanders);
}

}  // namespace

void RepairClashes(Editor& editor, Tag body, bool mergeFaces) {
  Require(BodyTypeOf(body) == SLB_BODY_type_solid_c, GYX_ERROR_face_clash_c);
  const CellOptions options{.mergeFaces = mergeFaces};
  const Bystanders bystanders(body);
  std::vector<Attempt> attempts{[&](Editor& nested) { Repair(nested, body, bystanders, options); }};
  if (!bystanders.IsEmpty()) {
    attempts.push_back([&](Editor& nested) { Repair(nested, body, {}, options); });
  }
  FirstThatWorks(attempts);
  DeleteLapsedItems(editor, body);
}

}  // namespace gyx
