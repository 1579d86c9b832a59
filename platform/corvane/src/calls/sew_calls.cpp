// Sewing sheets together.
//
// Vertices on the borders are merged first, and border edges are split at those that lie on them.
// Edges that coincide then have the same ends. Last, the faces are made to agree on their outside.

#include <map>
#include <set>

#include "corvane/call.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/sheet.h"
#include "geom/numerics.h"
#include "store/unique_tags.h"

using namespace corvane;

namespace {

bool IsLaminar(Tag edge) { return IsLive(edge) && FinsOf(edge).size() == 1; }

Tags BorderOf(Tag body) {
  Tags edges = EdgesOf(body);
  std::erase_if(edges, std::not_fn(IsLaminar));
  return edges;
}

Tags VerticesOn(const Tags& edges) {
  UniqueTags unique;
  for (Tag edge : edges) unique.Add(VerticesOf(edge));
  Tags vertices = unique.Take();
  SortByIdentifier(vertices);
  return vertices;
}

// How far the one arc gets from the other.
double GapBetween(const Arc& arc, const Arc& other) {
  constexpr int kSteps = 16;
  double gap = 0;
  for (double t : EvenSteps(arc.range, kSteps)) {
    gap = std::max(gap, other.Project(arc.curve.Position(t)).distance);
  }
  return gap;
}

class Sewer {
 public:
  Sewer(Editor& editor, Tag body, double tolerance)
      : editor_(editor), body_(body), tolerance_(tolerance) {}

  void MergeVertices() {
    const Tags vertices = VerticesOn(BorderOf(body_));
    for (const auto& [i, j] : TreeOver(vertices).OverlappingPairs()) {
      if (IsLive(vertices[i]) && IsLive(vertices[j])) MergeIfNear(vertices[i], vertices[j]);
    }
  }

  void SplitEdgesAtVertices() {
    const Tags border = BorderOf(body_), vertices = VerticesOn(border);
    const BoxTree tree = TreeOver(vertices);
    for (Tag edge : border) {
      Tags pieces{edge};
      for (int near : tree.Overlapping(BoundsOfTopology(edge))) SplitAt(vertices[near], pieces);
    }
  }

  void MergeEdges() {
    const Tags border = BorderOf(body_);
    for (const auto& [i, j] : TreeOver(border).OverlappingPairs()) {
      if (IsLaminar(border[i]) && IsLaminar(border[j])) MergeIfAlike(border[i], border[j]);
    }
  }

  // The oldest face of each piece sets the side, unless the piece is closed and must look out.
  void OrientFaces() {
    std::set<Tag> done;
    for (Tag seed : FacesOf(body_)) {
      if (!done.insert(seed).second) continue;
      Tags piece{seed};
      for (size_t i = 0; i < piece.size(); ++i) OrientNeighbours(piece[i], done, piece);
      if (IsInsideOut(piece)) {
        for (Tag face : piece) editor_.ReverseFace(face);
      }
    }
  }

 private:
  BoxTree TreeOver(const Tags& topologies) const {
    std::vector<Box3> boxes;
    for (Tag tag : topologies) boxes.push_back(BoundsOfTopology(tag).Inflated(tolerance_));
    return BoxTree(boxes);
  }

  // Makes `keeper` tolerant enough to stand for `other`, which is `gap` away.
  void Bridge(Tag keeper, Tag other, double gap) {
    const auto own = [](Tag tag) {
      return ClassOf(tag) == SLB_CLASS_edge ? GetEdge(tag).tolerance : GetVertex(tag).tolerance;
    };
    const double needed = 2 * gap + own(other);
    if (needed > kLinearTolerance) editor_.SetTolerance(keeper, std::max(own(keeper), needed));
  }

  void MergeIfNear(Tag keeper, Tag other) {
    const double gap = Distance(PositionOf(keeper), PositionOf(other));
    if (gap > tolerance_) return;
    Bridge(keeper, other, gap);
    editor_.MergeVertices(keeper, other);
  }

  void SplitAt(Tag vertex, Tags& pieces) {
    const auto endsThere = [&](Tag piece) {
      return std::ranges::count(VerticesOf(piece), vertex) > 0;
    };
    if (std::ranges::any_of(pieces, endsThere)) return;
    for (Tag piece : pieces) {
      const CurveFoot foot = ArcOfEdge(piece).Project(PositionOf(vertex));
      if (foot.distance > tolerance_) continue;
      const Editor::EdgeSplit split = editor_.SplitEdge(piece, foot.position);
      MergeIfNear(vertex, split.vertex);
      if (split.edge != SLB_null_tag) pieces.push_back(split.edge);
      return;
    }
  }

  void MergeIfAlike(Tag keeper, Tag other) {
    if (!std::ranges::is_permutation(VerticesOf(keeper), VerticesOf(other))) return;
    const Arc a = ArcOfEdge(keeper), b = ArcOfEdge(other);
    const double gap = std::max(GapBetween(a, b), GapBetween(b, a));
    if (gap > tolerance_) return;
    const Vec3 along = b.curve.Tangent(b.Project(a.At(0.5)).parameter);
    const bool curvesAgree = Dot(a.curve.Tangent(a.range.Middle()), along) > 0;
    Bridge(keeper, other, gap);
    editor_.MergeEdges(keeper, other,
                       curvesAgree == (GetEdge(keeper).sense == GetEdge(other).sense));
  }

  void OrientNeighbours(Tag face, std::set<Tag>& done, Tags& piece) {
    for (Tag fin : FinsOf(face)) {
      const Tag mate = MateOf(fin);
      if (mate == SLB_null_tag || !done.insert(FaceOfFin(mate)).second) continue;
      piece.push_back(FaceOfFin(mate));
      if (GetFin(mate).positive == GetFin(fin).positive) editor_.ReverseFace(piece.back());
    }
  }

  static bool IsInsideOut(const Tags& piece) {
    std::vector<TrimmedFace> shapes;
    for (Tag face : piece) {
      if (std::ranges::any_of(EdgesOf(face), IsLaminar)) return false;
      shapes.push_back(ShapeOfFace(face));
    }
    return VolumeOf(shapes).amount < 0;
  }

  Editor& editor_;
  Tag body_;
  double tolerance_;
};

}  // namespace

SLB_error SLB_BODY_sew(SLB_tags sheets, double tolerance, SLB_TOPOL_track_r_s* tracking) {
  return Edit([&](Editor& editor) {
    Require(!sheets.empty() && ReadNumber(tolerance) >= 0);
    RequireDistinct(sheets);
    const Tag body = sheets.front();
    for (Tag sheet : sheets) {
      Require(BodyTypeOf(sheet) == SLB_BODY_type_sheet_c, SLB_ERROR_wrong_body_type_c);
      Require(PartitionOf(sheet) == PartitionOf(body), SLB_ERROR_wrong_partition_c);
      if (sheet != body) editor.AbsorbBody(body, sheet);
    }

    Sewer sewer(editor, body, std::max(tolerance, kLinearTolerance));
    sewer.MergeVertices();
    sewer.SplitEdgesAtVertices();
    sewer.MergeEdges();
    sewer.OrientFaces();
    editor.SetBodyType(body, NaturalBodyType(body));
    editor.RebuildShells(body);
    Require(CheckBody(body, {.max_faults = 1}).empty(), SLB_ERROR_operation_failed_c);
    HandOut(editor.TrackRecords(), tracking);
  });
}
