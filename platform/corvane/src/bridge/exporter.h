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
#include <functional>
#include <map>
#include <span>

#include "bridge/occt_geometry.h"
#include "bridge/seams.h"

namespace corvane::bridge {

// Seams can land where Open CASCADE stumbles over them, so an operation that fails is tried again
// with them elsewhere.
inline constexpr int kAttempts = 3;

// Returns what `work(attempt)` does, the first time that it does not fail.
template <typename Work>
decltype(auto) Persevere(Work&& work) {
  for (int attempt = 0;; ++attempt) {
    try {
      return Guarded([&] { return work(attempt); });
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

class Exporter {
 public:
  // Takes all the faces of one operation. Their ids must be other than 0, and tell what they share.
  Exporter(std::span<const TrimmedFace> faces, const Units& units, int attempt = 0);
  // The same, but of `unsound` only the edges go out.
  Exporter(std::span<const TrimmedFace> faces, std::span<const TrimmedFace> unsound,
           const Units& units, int attempt);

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

  Units units_;
  Provenance provenance_;
  std::map<int, TopoDS_Vertex> vertices_;
  std::map<int, std::vector<Piece>> edges_;
  std::map<int, std::vector<TopoDS_Face>> faces_;
};

// The faces of bodies, in order.
std::vector<TrimmedFace> ShapesOfFaces(SLB_tags bodies);
Units UnitsFor(std::span<const TrimmedFace> faces);

}  // namespace corvane::bridge
