// Our faces as Open CASCADE's, with a record of which is which.
//
// The shapes are made for one operation and then thrown away. They gain the seams, the vertices on
// rings and the edges at poles that Open CASCADE needs; "bridge/importer.h" takes those off again.
#pragma once

#include <NCollection_IndexedDataMap.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <unordered_map>

#include "bridge/occt_geometry.h"
#include "bridge/refit.h"
#include "bridge/seams.h"

namespace corvane::bridge {

// Seams can land where Open CASCADE stumbles over them, so an operation that fails is tried again
// with them elsewhere.
inline constexpr int kAttempts = 3;

// Returns what `work(attempt)` does, the first time that it does not fail. A failure that the seams
// did not make is not tried again.
template <typename Work>
decltype(auto) Persevere(Work&& work) {
  for (int attempt = 0;; ++attempt) {
    try {
      return Guarded([&] { return work(attempt); });
    } catch (const FailureOfWhatWentOut&) {
      Fail(SLB_ERROR_operation_failed_c);
    } catch (const Failure& failure) {
      if (failure.code == SLB_ERROR_unsupported_c) throw;
      if (attempt + 1 == kAttempts) Fail(SLB_ERROR_operation_failed_c);
    }
  }
}

// What went out, by id, and which of Open CASCADE's shapes stand for it.
class Provenance {
 public:
  struct Vertex {
    Vec3 position;
    double tolerance = 0;  // 0 when exact.
    int edgeEnds = 0;
  };

  struct Edge {
    Trim trim;  // As its first face uses it.
    std::vector<int> faces;
  };

  std::map<int, Vertex> vertices;
  std::map<int, Edge> edges;
  std::map<int, TrimmedFace> faces;

  void Name(const TopoDS_Shape& shape, int id);
  // In the order of naming; none for a shape that is new or was only added for Open CASCADE.
  const std::vector<int>& IdsOf(const TopoDS_Shape& shape) const;

  // Passes the ids of every shape on to the shapes that an operation made of it.
  void Follow(const std::function<const TopTools_ListOfShape&(const TopoDS_Shape&)>& imagesOf);

 private:
  NCollection_IndexedDataMap<TopoDS_Shape, std::vector<int>, TopTools_ShapeMapHasher> ids_;
};

// What exports that came before fitted: the curves that Open CASCADE has no kind for, and the
// curves of edges in the parameters of the faces they bound. Fitting them is most of the cost of
// an export. Each is found again by exactly the numbers that it was made from, and what is found
// is a copy, so an export that takes them makes the same shapes as one that fits them anew. For a
// caller that exports much the same faces again and again; what no export has asked for in a
// few is let go.
class ExportMemo {
 public:
  ExportMemo();
  ~ExportMemo();
  ExportMemo(const ExportMemo&) = delete;
  ExportMemo& operator=(const ExportMemo&) = delete;

  // A curve that went out, fitted if need be.
  struct FittedCurve {
    Arc arc;
    double scale = 1;
    OcctCurve made;
    std::uint64_t used = 0;  // The last export that took it.
  };

  // A stretch of an edge in the parameters of a face cut open to `window`, with points of it at
  // the steps that the fit took, and how far it strays from the edge's curve.
  struct LaidEdge {
    Surface surface;
    UVBox window;
    Arc arc;
    double scale = 1;
    std::vector<Vec3> path;
    Handle(Geom2d_Curve) flat;
    double gap = 0;
    std::uint64_t used = 0;
  };

 private:
  friend class Exporter;

  // Starts an export, letting go of what the last few did not use.
  void Begin();
  const OcctCurve* FindCurve(const Arc& arc, double scale);
  void KeepCurve(const Arc& arc, double scale, const OcctCurve& made);
  const LaidEdge* FindLaid(const Surface& surface, const UVBox& window, const Arc& arc,
                           double scale);
  void KeepLaid(LaidEdge laid);

  std::uint64_t export_ = 0;
  // By a sum of the plain numbers of each; the curves and surfaces are compared in full.
  std::unordered_map<std::size_t, std::vector<FittedCurve>> curves_;
  std::unordered_map<std::size_t, std::vector<LaidEdge>> laid_;
};

class Exporter {
 public:
  // Takes all the faces of one operation. Their ids must be other than 0, and tell what they share.
  // A memo, if given, lends what other exports fitted, and keeps what this one fits.
  Exporter(std::span<const TrimmedFace> faces, const Units& units, int attempt = 0,
           ExportMemo* memo = nullptr);
  // The same, but of `unsound` only the edges go out.
  Exporter(std::span<const TrimmedFace> faces, std::span<const TrimmedFace> unsound,
           const Units& units, int attempt, ExportMemo* memo = nullptr);

  // Several when seams cut it apart.
  const std::vector<TopoDS_Face>& FacesOf(int face) const { return faces_.at(face); }
  // The pieces, each running the way the curve does.
  std::vector<TopoDS_Edge> EdgesOf(int edge) const;

  // A body all of whose faces went out: its solids, or the shells of a sheet. A compound if
  // several.
  TopoDS_Shape ShapeOf(Tag body) const;

  const Units& GetUnits() const { return units_; }
  Provenance& GetProvenance() { return provenance_; }

 private:
  class FaceMaker;

  struct Piece {
    TopoDS_Edge edge;
    TopoDS_Vertex start;
    TopoDS_Vertex end;
    Interval range;  // In our parameter.
    OcctCurve curve;
  };

  void Record(const TrimmedFace& face);
  void MakeEdge(const Trim& trim, const std::vector<double>& cuts);
  OcctCurve ExportedCurve(const Arc& arc) const;

  Units units_;
  ExportMemo* memo_ = nullptr;
  Provenance provenance_;
  std::map<int, TopoDS_Vertex> vertices_;
  std::map<int, std::vector<Piece>> edges_;
  std::map<int, std::vector<TopoDS_Face>> faces_;
};

// The faces of bodies, in order.
std::vector<TrimmedFace> ShapesOfFaces(SLB_tags bodies);
Units UnitsFor(std::span<const TrimmedFace> faces);

}  // namespace corvane::bridge
