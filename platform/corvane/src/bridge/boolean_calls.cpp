// Uniting, subtracting and intersecting solids.

#include <BRepAlgoAPI_BooleanOperation.hxx>

#include "bridge/importer.h"
#include "corvane/boolean.h"
#include "corvane/call.h"

using namespace corvane;
using namespace corvane::bridge;

namespace {

// `bodies` are the target and then the tools.
Brep Combine(BOPAlgo_Operation kind, const Tags& bodies, const SLB_BODY_boolean_o_s& options,
             int attempt) {
  const std::vector<TrimmedFace> faces = ShapesOfFaces(bodies);
  const Units units = UnitsFor(faces);
  // Every attempt exports afresh, as `attempt` is an input to the export.
  Exporter exporter(faces, units, attempt);
  TopTools_ListOfShape targets, tools;
  // The target is told from the tools by its tag alone, so `bodies` must begin with it and hold no
  // duplicates. Boolean sees to both.
  for (Tag body : bodies) (body == bodies[0] ? targets : tools).Append(exporter.ShapeOf(body));

  BRepAlgoAPI_BooleanOperation operation;
  operation.SetOperation(kind);
  operation.SetArguments(targets);
  operation.SetTools(tools);
  // The shapes went out scaled, so the tolerance is scaled to match.
  operation.SetFuzzyValue(units.scale * kLinearTolerance);
  // Open CASCADE then skips its test for solids that are turned inside out.
  operation.SetCheckInverted(false);
  operation.Build();
  Require(!operation.HasErrors(), SLB_ERROR_operation_failed_c);

  Provenance& provenance = exporter.GetProvenance();
  // Import takes the provenance, so it has to know first what the operation turned each shape
  // into.
  provenance.Follow([&](const TopoDS_Shape& shape) -> auto& { return operation.Modified(shape); });
  return Import(operation.Shape(), units, provenance, {.mergeFaces = options.merge_faces});
}

// The default of `call` is evaluated where Boolean is called, so Edit receives the name of the
// public function, such as SLB_BODY_unite. A wrapper in between would change that name.
SLB_error Boolean(BOPAlgo_Operation kind, Tag target, SLB_tags tools,
                  const SLB_BODY_boolean_o_s& options, SLB_TOPOL_track_r_s* tracking,
                  const char* call = __builtin_FUNCTION()) {
  const auto work = [&](Editor& outer) {
    Tags bodies{target};
    bodies.insert(bodies.end(), tools.begin(), tools.end());
    Require(!tools.empty());
    RequireDistinct(bodies);
    for (Tag body : bodies) {
      Require(BodyTypeOf(body) == SLB_BODY_type_solid_c, SLB_ERROR_wrong_body_type_c);
      Require(PartitionOf(body) == PartitionOf(target), SLB_ERROR_wrong_partition_c);
    }
    // The result is computed while the tools are still separate bodies. Commit comes last, so an
    // attempt that throws earlier never gets to it.
    Persevere([&](int attempt) {
      const Brep result = Combine(kind, bodies, options, attempt);
      Editor editor;
      for (Tag tool : tools) editor.AbsorbBody(target, tool);
      ApplyAsSolid(editor, target, result);
      editor.Commit();
    });
    // Runs only after an attempt has succeeded, and reads the records from the outer editor, not
    // from that of an attempt.
    HandOut(outer.TrackRecords(), tracking);
  };
  return Edit(work, call);
}

}  // namespace

SLB_error SLB_BODY_unite(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                         SLB_TOPOL_track_r_s* tracking) {
  return Boolean(BOPAlgo_FUSE, target, tools, options, tracking);
}

SLB_error SLB_BODY_subtract(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                            SLB_TOPOL_track_r_s* tracking) {
  return Boolean(BOPAlgo_CUT, target, tools, options, tracking);
}

SLB_error SLB_BODY_intersect(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                             SLB_TOPOL_track_r_s* tracking) {
  return Boolean(BOPAlgo_COMMON, target, tools, options, tracking);
}
