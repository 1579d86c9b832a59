// Sweeping along a straight path: the body gains a moved copy of itself, and walls in between.

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/sheet.h"
#include "modelling/bodies.h"
#include "modelling/walls.h"
#include "modelling/wire_building.h"

using namespace corvane;

namespace {

// Entry i of one list goes with entry i of the other. A face is null where its base has no curve,
// so that the two stay the same length.
struct Laterals {
  Tags bases;
  Tags faces;
};

bool HasCurve(Tag edge) { return GeometryOf(edge) != SLB_null_tag; }

CopyMap CopyAlong(Editor& editor, SLB_tags topologies, Tag body, const Vec3& path) {
  const CopyMap copies = editor.CopyToBody(topologies, body, CopyWith::kShapeOnly);
  for (const auto& [original, copy] : copies) {
    if (IsA(copy, SLB_CLASS_geom)) editor.TransformGeometry(copy, Transform::Translation(path));
  }
  return copies;
}

Laterals RaiseAll(Walls& walls, const std::vector<EdgeUse>& uses, const Vec3& path) {
  Laterals laterals;
  for (const EdgeUse& use : uses) {
    Tag face = SLB_null_tag;
    if (HasCurve(use.edge)) {
      const std::optional<OrientedSurface> swept = Sweep(CurveOf(use.edge), path);
      Require(swept.has_value(), SLB_ERROR_bad_geometry_c);
      face = walls.Raise(use, swept->surface, path);
    }
    laterals.bases.push_back(use.edge);
    laterals.faces.push_back(face);
  }
  return laterals;
}

Laterals SweepWire(Editor& editor, Tag body, const Vec3& path) {
  // Everything that is to be swept is listed before the copying, which adds edges and vertices to
  // the same body.
  const std::vector<EdgeUse> uses = AlignChains(EdgesOf(body));
  Tags topologies = EdgesOf(body);
  std::erase_if(topologies, std::not_fn(HasCurve));
  Tags lone = VerticesOf(body);
  std::erase_if(lone, [](Tag vertex) { return !EdgesOf(vertex).empty(); });
  topologies.insert(topologies.end(), lone.begin(), lone.end());

  const CopyMap copies = CopyAlong(editor, topologies, body, path);
  Walls walls(editor, copies);
  for (Tag vertex : lone) walls.PostAt(vertex);
  return RaiseAll(walls, uses, path);
}

// Whether the sheet's faces look along the path. They must all agree.
bool LooksAlong(const Tags& faces, const Vec3& path) {
  std::optional<bool> verdict;
  for (Tag face : faces) {
    const TrimmedFace shape = ShapeOfFace(face);
    const std::optional<SurfaceFoot> sample = shape.InteriorPoint();
    Require(sample.has_value(), SLB_ERROR_bad_geometry_c);
    const Vec3 normal = shape.Normal(sample->position);
    const bool along = Dot(normal, path) > 0;
    // The first face is compared with its own answer, so only later ones can disagree. A face that
    // is edge-on to the path at its sample looks neither way and fails.
    Require(!ArePerpendicular(normal, Unit(path)) && verdict.value_or(along) == along,
            SLB_ERROR_bad_geometry_c);
    verdict = along;
  }
  return *verdict;
}

Laterals SweepSheet(Editor& editor, Tag body, const Vec3& path) {
  const Tags faces = FacesOf(body);
  const Tags edges = EdgesOf(body);
  const bool looksAlong = LooksAlong(faces, path);
  const CopyMap copies = CopyAlong(editor, faces, body, path);
  // A solid's faces look outwards. A sheet facing +z and swept by (0, 0, 5) is the bottom, so the
  // original is turned to -z and the copy at 5 keeps +z. Swept by (0, 0, -5), the copy is the
  // bottom and is turned instead.
  for (Tag face : faces) editor.ReverseFace(looksAlong ? face : copies.at(face));
  editor.SetBodyType(body, SLB_BODY_type_solid_c);
  Walls walls(editor, copies);
  // The uses are asked for after the faces have been turned, so they match the finished solid.
  // Only the original edges are passed, so the copy's edges raise no walls.
  return RaiseAll(walls, OpenUses(edges), path);
}

}  // namespace

SLB_error SLB_BODY_sweep(SLB_tag body, const SLB_vector_s& path, int* count, SLB_tag** laterals,
                         SLB_tag** bases, SLB_local_status* status) {
  // This is set first so that it stands if any step of the edit fails. Only the last step replaces
  // it.
  Answer(status, SLB_local_status_failed_c);
  return Edit([&](Editor& editor) {
    const Vec3 step = ReadVector(path);
    Require(Length(step) > kLinearTolerance);
    const bool isSheet = BodyTypeOf(body) == SLB_BODY_type_sheet_c;
    // A body that is not a sheet is swept as a wire, so it must have no faces.
    Require(isSheet || FacesOf(body).empty(), SLB_ERROR_wrong_body_type_c);
    const Laterals made = isSheet ? SweepSheet(editor, body, step) : SweepWire(editor, body, step);
    Settle(editor, body);
    HandOut(made.faces, count, laterals);
    HandOut(made.bases, count, bases);
    Answer(status, SLB_local_status_unchecked_c);
  });
}
