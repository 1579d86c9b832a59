#pragma once

// A whole boundary as a plain value, each part of which remembers what it came from: the form in
// which a boolean, a blend or a file hands its result to a body.

#include <vector>

#include "corvane/editor.h"
#include "corvane/geom/trimmed_face.h"

namespace corvane {

// Vertices, edges and faces name each other by their places in the lists. There are no seams.
struct Brep {
  static constexpr int kNoVertex = -1;

  // Ids are those of the faces and trims that went in: tags, for a body.
  struct Origin {
    std::vector<int> ids;  // What it is, or is a piece of. Several have merged; none if it is new.
    int madeFrom = 0;      // What a new one grew from, of any class.
  };

  struct Vertex {
    Vec3 position;
    double tolerance = 0;  // 0 when exact.
    Origin origin;
  };

  struct Edge {
    Arc arc;
    bool sense = true;      // Whether it runs the way the curve does.
    int start = kNoVertex;  // Neither, for a ring.
    int end = kNoVertex;
    double tolerance = 0;  // 0 when exact.
    Origin origin;
  };

  struct Use {
    int edge = 0;
    bool positive = true;
  };

  // Edges in order with the face on their left, or else one vertex.
  struct Loop {
    std::vector<Use> uses;
    int vertex = kNoVertex;
  };

  struct Face {
    Surface surface;
    bool sense = true;  // Whether its normal is the surface's.
    std::vector<Loop> loops;
    Origin origin;
  };

  std::vector<Vertex> vertices;
  std::vector<Edge> edges;
  std::vector<Face> faces;

  int StartOf(const Use& use) const {
    return use.positive ? edges[use.edge].start : edges[use.edge].end;
  }
  int EndOf(const Use& use) const { return StartOf({use.edge, !use.positive}); }

  // Gives the face the loops that these uses form, in whatever order they come. Fails unless they
  // close up.
  void AddLoops(int face, const std::vector<Use>& uses);

  // Its ids are places in the lists, plus one.
  TrimmedFace Shape(int face) const;
};

// Whether the surface comes to a point there, so that a face round it needs a vertex loop.
bool IsApex(const Surface& surface, const Vec3& point, double tolerance = kLinearTolerance);

// Makes `brep` all the topology of the body, and rebuilds its shells. Its origins must be tags of
// that body. The largest image of an entity keeps its tag, the other images are splits of it,
// entities with one image between them merge, and those with none are deleted. What has not changed
// is not written. Returns the tags of the faces. The result is not checked.
Tags ApplyBrep(Editor& editor, Tag body, const Brep& brep);

}  // namespace corvane
