// Blending and chamfering edges.
//
// Open CASCADE finds the topology, but it only approximates most blends. Each new face is therefore
// put on the exact envelope of the ball, whose centre runs where the offsets of the edge's faces
// meet.

#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "bridge/importer.h"
#include "bridge/operations.h"
#include "bridge/rehearsal.h"
#include "corvane/boolean.h"
#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/geom/construct.h"
#include "corvane/geom/intersect.h"
#include "geom/numerics.h"
#include "modelling/bodies.h"

using namespace corvane;
using namespace corvane::bridge;

namespace {

// How far Open CASCADE's blend may be from the exact one: as a share of the radius, and in angle.
constexpr double kRoughness = 0.03;

// As a share of the size of a blend or chamfer. Open CASCADE leaves wider gaps than this where it
// has run off the end of a face without noticing.
constexpr double kWidestGap = 1e-3;

// Processor time for one attempt. Blends that Open CASCADE can make take a small part of it.
constexpr std::chrono::seconds kTimeAllowed{10};
constexpr std::chrono::seconds kTimeAllowedPerChain{1};

// Finds the exact surfaces of the blends of one radius.
class BallRoller {
 public:
  explicit BallRoller(double radius) : radius_(radius) {}

  // `source` is the edge or vertex that is blended, and `point` is on the `rough` surface. No
  // surface when that is no rolling-ball blend of the source's faces.
  Surface Explain(Tag source, const Surface& rough, const Vec3& point) {
    for (const Surface& known : pipes_[source]) {
      if (Matches(known, rough, point)) return known;
    }
    const Vec3 normal = rough.Project(point).normal;
    for (double side : {-1.0, 1.0}) {
      const Vec3 centre = point + side * radius_ * normal;
      const std::vector<Surface> paths = PathsOfCentre(source, centre);
      const std::optional<Vec3> solved =
          paths.size() < 2 ? std::nullopt : SolvePoint(paths, centre);
      if (!solved || !AreCoincident(*solved, centre, kRoughness * radius_)) continue;
      if (const Sphere* ball = rough.As<Sphere>()) {
        return Sphere{{*solved, ball->frame.axis, ball->frame.reference}, radius_};
      }
      if (ClassOf(source) != SLB_CLASS_edge) continue;
      if (const Curve spine = SpineThrough(paths, *solved, source)) {
        return pipes_[source].emplace_back(Pipe(spine, radius_));
      }
    }
    return {};
  }

 private:
  bool Matches(const Surface& exact, const Surface& rough, const Vec3& point) const {
    const SurfaceFoot foot = exact.Project(point);
    return AreCoincident(foot.position, point, kRoughness * radius_) &&
           AreParallel(foot.normal, rough.Project(point).normal, kRoughness);
  }

  // The offsets of the source's faces, on the side of `centre`.
  std::vector<Surface> PathsOfCentre(Tag source, const Vec3& centre) const {
    std::vector<Surface> paths;
    for (Tag face : FacesOf(source)) {
      const Surface& under = SurfaceOf(face);
      const auto path = under.Offset(std::copysign(radius_, under.SignedDistance(centre)));
      if (!path) return {};
      paths.push_back(*path);
    }
    return paths;
  }

  Curve SpineThrough(const std::vector<Surface>& paths, const Vec3& centre, Tag edge) const {
    constexpr double kOnSpine = 100 * kLinearTolerance;
    const Box3 region = ArcOfEdge(edge).Bounds().Inflated(4 * radius_);
    for (const IntersectionBranch& branch : Intersect(paths[0], paths[1], region).branches) {
      if (branch.arc.Project(centre).distance <= kOnSpine) return branch.arc.curve;
    }
    return {};
  }

  double radius_;
  std::map<Tag, std::vector<Surface>> pipes_;  // By edge.
};

using Explain = std::function<Surface(Tag source, const Surface& rough, const Vec3& point)>;

Tag SolidOf(SLB_tags edges) {
  const Tag body = CommonBody(edges, SLB_CLASS_edge);
  Require(BodyTypeOf(body) == SLB_BODY_type_solid_c, SLB_ERROR_wrong_body_type_c);
  return body;
}

double ReadSize(double size) {
  Require(ReadNumber(size) > kLinearTolerance);
  return size;
}

// Names each new face by the edge or vertex that it replaces.
Provenance GeneratedFaces(BRepFilletAPI_LocalOperation& operation, const TopoDS_Shape& solid,
                          const Provenance& provenance) {
  Provenance generated;
  for (TopAbs_ShapeEnum type : {TopAbs_EDGE, TopAbs_VERTEX}) {
    for (TopExp_Explorer it(solid, type); it.More(); it.Next()) {
      for (const TopoDS_Shape& face : operation.Generated(it.Current())) {
        for (int id : provenance.IdsOf(it.Current())) generated.Name(face, id);
      }
    }
  }
  return generated;
}

void RequireTight(const Brep& result, Tag body, double size) {
  double widest = kWidestGap * size;
  for (Tag edge : EdgesOf(body)) widest = std::max(widest, 2 * ToleranceOf(edge));
  const auto isTight = [&](const auto& item) { return item.tolerance <= widest; };
  Require(
      std::ranges::all_of(result.edges, isTight) && std::ranges::all_of(result.vertices, isTight),
      SLB_ERROR_operation_failed_c);
}

// Where a blend runs off its faces, Open CASCADE may follow a null pointer or search for minutes.
// It cannot be interrupted, and the input does not tell when this will happen.
void BuildSafely(BRepFilletAPI_LocalOperation& operation) {
  const auto allowance = kTimeAllowed + operation.NbContours() * kTimeAllowedPerChain;
  Require(SurvivesRehearsal([&] { operation.Build(); }, allowance), SLB_ERROR_operation_failed_c);
  operation.Build();
  Require(operation.IsDone(), SLB_ERROR_operation_failed_c);
}

// `add(operation, exporter, edge, piece)` hands one piece of an edge to the operation.
template <typename Operation, typename Add>
void ReplaceEdges(SLB_tags edges, double size, Add&& add, const Explain& explain) {
  const Tag body = SolidOf(edges);
  const std::vector<TrimmedFace> faces = ShapesOfFaces({&body, 1});
  Persevere([&](int attempt) {
    Exporter exporter(faces, UnitsFor(faces), attempt);
    const TopoDS_Shape solid = exporter.ShapeOf(body);
    Operation operation(solid);
    for (Tag edge : edges) {
      for (const TopoDS_Edge& piece : exporter.EdgesOf(edge)) {
        if (operation.Contour(piece) == 0) add(operation, exporter, edge, piece);
        Require(operation.Contour(piece) != 0, SLB_ERROR_operation_failed_c);
      }
    }
    BuildSafely(operation);

    Provenance& provenance = exporter.GetProvenance();
    const Provenance generated = GeneratedFaces(operation, solid, provenance);
    const TopTools_ListOfShape none;
    provenance.Follow([&](const TopoDS_Shape& shape) -> auto& {
      return shape.ShapeType() == TopAbs_FACE ? operation.Modified(shape) : none;
    });
    const auto explainFace = [&](const TopoDS_Face& face, const Surface& rough, const Vec3& point) {
      const std::vector<int>& sources = generated.IdsOf(face);
      if (sources.empty()) return NewFace{};
      const Surface exact = explain ? explain(sources[0], rough, point) : Surface();
      return NewFace{sources[0], exact, exact && !rough.IsAnalytic() ? kRoughness * size : 0};
    };
    const Brep result =
        Import(operation.Shape(), exporter.GetUnits(), provenance, {.explain = explainFace});
    RequireTight(result, body, size);
    Editor editor;
    ApplyAsSolid(editor, body, result);
    editor.Commit();
  });
}

TopoDS_Face FaceWith(const TopoDS_Edge& edge, const std::vector<TopoDS_Face>& faces) {
  for (const TopoDS_Face& face : faces) {
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
      if (it.Current().IsSame(edge)) return face;
    }
  }
  Fail(SLB_ERROR_bad_topology_c);
}

}  // namespace

// Each edit is noted under the name of the call that the host made.
SLB_error corvane::operations::MakeBlends(SLB_tags edges, double radius,
                                          SLB_TOPOL_track_r_s* tracking) {
  return Edit(
      [&](Editor& editor) {
        BallRoller roller(ReadSize(radius));
        ReplaceEdges<BRepFilletAPI_MakeFillet>(
            edges, radius,
            [&](auto& blend, const Exporter& exporter, Tag, const TopoDS_Edge& piece) {
              blend.Add(exporter.GetUnits().scale * radius, piece);
            },
            std::bind_front(&BallRoller::Explain, &roller));
        HandOut(editor.TrackRecords(), tracking);
      },
      "SLB_EDGE_make_blends");
}

SLB_error corvane::operations::MakeChamfers(SLB_tags edges, double left_distance,
                                            double right_distance, SLB_TOPOL_track_r_s* tracking) {
  return Edit(
      [&](Editor& editor) {
        const double left = ReadSize(left_distance), right = ReadSize(right_distance);
        ReplaceEdges<BRepFilletAPI_MakeChamfer>(
            edges, std::max(left, right),
            [&](auto& chamfer, const Exporter& exporter, Tag edge, const TopoDS_Edge& piece) {
              const double scale = exporter.GetUnits().scale;
              chamfer.Add(scale * left, scale * right, piece,
                          FaceWith(piece, exporter.FacesOf(FacesOf(edge).front())));
            },
            {});
        HandOut(editor.TrackRecords(), tracking);
      },
      "SLB_EDGE_make_chamfers");
}
