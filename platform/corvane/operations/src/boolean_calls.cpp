// Uniting, subtracting and intersecting solids.
//
// Open CASCADE now and then loses a piece without a word, and what is left may well be a valid
// solid. So the result is also tried at points of the faces that went in.

#include <BRepAlgoAPI_BooleanOperation.hxx>

#include "bridge/importer.h"
#include "bridge/operations.h"
#include "corvane/boolean.h"
#include "corvane/call.h"
#include "corvane/geom/body_shape.h"

using namespace corvane;
using namespace corvane::bridge;

namespace {

// Throughout, `bodies` are the target and then the tools.

struct Probe {
  Vec3 point;
  bool staysOnBoundary = false;
};

std::vector<Vec3> PointsOn(const TrimmedFace& face) {
  constexpr double kShares[] = {0.11, 0.37, 0.62, 0.87};
  const UVBox box = face.ParameterBox();
  std::vector<Vec3> points;
  for (double u : kShares) {
    for (double v : kShares) {
      const Vec3 point = face.GetSurface().Position({box.u.At(u), box.v.At(v)});
      if (face.Locate(point).kind == FaceLocation::kInside) points.push_back(point);
    }
  }
  return points;
}

// None where the point is on another of the bodies too.
std::optional<Probe> ProbeAt(const Vec3& point, Tag owner, BOPAlgo_Operation kind,
                             const Tags& bodies) {
  bool inTarget = false, inTool = false;
  for (Tag body : bodies) {
    if (body == owner) continue;
    const Containment where = Classify(point, body);
    if (where == Containment::kOn) return std::nullopt;
    (body == bodies[0] ? inTarget : inTool) |= where == Containment::kInside;
  }
  if (owner == bodies[0]) return Probe{point, inTool == (kind == BOPAlgo_COMMON)};
  return Probe{point, !inTool && inTarget == (kind != BOPAlgo_FUSE)};
}

// On the tools, and on the faces of the target that come near them.
std::vector<Probe> ProbesFor(BOPAlgo_Operation kind, const Tags& bodies) {
  Box3 reach;
  for (Tag tool : std::span(bodies).subspan(1)) reach.Add(BoundsOfTopology(tool));
  std::vector<Probe> probes;
  for (Tag body : bodies) {
    for (Tag face : FacesNear(body, reach)) {
      for (const Vec3& point : PointsOn(ShapeOfFace(face))) {
        if (const auto probe = ProbeAt(point, body, kind, bodies)) probes.push_back(*probe);
      }
    }
  }
  return probes;
}

bool Passes(const Probe& probe, Tag result) {
  const Tags near = FacesNear(result, Box3::Around(probe.point));
  return probe.staysOnBoundary == std::ranges::any_of(near, [&](Tag face) {
           return static_cast<bool>(ShapeOfFace(face).Locate(probe.point, 2 * kLinearTolerance));
         });
}

Brep Combine(BOPAlgo_Operation kind, const Tags& bodies, const SLB_BODY_boolean_o_s& options,
             int attempt) {
  const std::vector<TrimmedFace> faces = ShapesOfFaces(bodies);
  const Units units = UnitsFor(faces);
  Exporter exporter(faces, units, attempt);
  TopTools_ListOfShape targets, tools;
  for (Tag body : bodies) (body == bodies[0] ? targets : tools).Append(exporter.ShapeOf(body));

  BRepAlgoAPI_BooleanOperation operation;
  operation.SetOperation(kind);
  operation.SetArguments(targets);
  operation.SetTools(tools);
  operation.SetFuzzyValue(units.scale * kLinearTolerance);
  operation.SetCheckInverted(false);
  operation.Build();
  Require(!operation.HasErrors(), SLB_ERROR_operation_failed_c);

  Provenance& provenance = exporter.GetProvenance();
  provenance.Follow([&](const TopoDS_Shape& shape) -> auto& { return operation.Modified(shape); });
  return Import(operation.Shape(), units, provenance, {.mergeFaces = options.merge_faces});
}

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
    // Open CASCADE would leave walls between what the target has in common with each tool.
    if (kind == BOPAlgo_COMMON && tools.size() > 1) {
      ThrowIfError(SLB_BODY_unite(tools[0], tools.subspan(1), options));
      tools = tools.first(1);
      bodies.resize(2);
    }
    const std::vector<Probe> probes = ProbesFor(kind, bodies);
    Persevere([&](int attempt) {
      const Brep result = Combine(kind, bodies, options, attempt);
      Editor editor;
      for (Tag tool : tools) editor.AbsorbBody(target, tool);
      ApplyAsSolid(editor, target, result);
      for (const Probe& probe : probes)
        Require(Passes(probe, target), SLB_ERROR_operation_failed_c);
      editor.Commit();
    });
    HandOut(outer.TrackRecords(), tracking);
  };
  return Edit(work, call);
}

}  // namespace

// Each edit is noted under the name of the call that the host made.
SLB_error corvane::operations::Unite(SLB_tag target, SLB_tags tools,
                                     const SLB_BODY_boolean_o_s& options,
                                     SLB_TOPOL_track_r_s* tracking) {
  return Boolean(BOPAlgo_FUSE, target, tools, options, tracking, "SLB_BODY_unite");
}

SLB_error corvane::operations::Subtract(SLB_tag target, SLB_tags tools,
                                        const SLB_BODY_boolean_o_s& options,
                                        SLB_TOPOL_track_r_s* tracking) {
  return Boolean(BOPAlgo_CUT, target, tools, options, tracking, "SLB_BODY_subtract");
}

SLB_error corvane::operations::Intersect(SLB_tag target, SLB_tags tools,
                                         const SLB_BODY_boolean_o_s& options,
                                         SLB_TOPOL_track_r_s* tracking) {
  return Boolean(BOPAlgo_COMMON, target, tools, options, tracking, "SLB_BODY_intersect");
}
