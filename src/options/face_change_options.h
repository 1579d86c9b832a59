#pragma once

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/xform.h"
#include "gyx/face_change.h"

namespace ZELMOUNIT017 {

class GeometryChangeForUpdate;

// What goes with one face change besides the changes of the faces: new geometry for edges, new
// positions for vertices, and points that choose between solutions. It lives for that change only.
//
// While the application works on alternate bodies, each edge and vertex is replaced by its
// alternate if it has exactly one.
class FaceChangeOptions {
 public:
  // As the toolkit's, but with a matrix: its kernel transform is made with the record.
  struct EdgeChange {
    GYX_edge_change_s change;
    TransformMatrix transform = kIdentityMatrix;
  };

  FaceChangeOptions() = default;
  FaceChangeOptions(const FaceChangeOptions&) = delete;
  FaceChangeOptions& operator=(const FaceChangeOptions&) = delete;
  ~FaceChangeOptions();

  void SetCheckClash(GYX_check_clash check) { record_.check_clash = check; }

  // ---- One entry at a time. The first for an edge or vertex holds. ----

  // `entity` is a curve, or a face that controls a laminar edge; `transform` may be null.
  void AddFaceChange(Tag edge, Tag entity, double offset, double tolerance, Tag transform,
                     EdgeSenseType sense);
  // Moves the edge's curve. For a change of radius it makes a circle, which stays in the partition.
  void AddEdgeGeometryChange(Tag edge, const GeometryChangeForUpdate& change, double tolerance);
  void AddVertexPosition(Tag vertex, const Vec& position, double tolerance);
  bool HasVertexPosition(Tag vertex) const { return vertices_.contains(vertex); }
  bool HasEdgeChange(Tag edge) const { return edges_.contains(edge); }

  // Appends the entry as it is. Its edges do not count as having one.
  void AddEdgeChangeData(const EdgeChange& entry) { edgeChanges_.push_back(entry); }

  // Takes over the entries none of whose edges, or whose vertex, has one here; and all the help.
  void Merge(const FaceChangeOptions& other);

  // ---- The lists of a replace operation ----
  // An entity without a single alternate is left out, with what goes with it; except by the first.

  void SetUpReplaceEdges(const std::vector<EdgeChange>& entries);
  void SetUpReplaceEdgeChangeData(const std::vector<EdgeChange>& entries);
  void SetUpVertexData(const std::vector<GYX_vertex_change_s>& entries);
  void SetUpEdgeHelp(const std::vector<GYX_help_s>& help);
  void SetUpVertexHelp(const std::vector<GYX_help_s>& help);

  // The toolkit's record, whose transforms live as long as these options. Add nothing afterwards.
  const GYX_FACE_change_o_s& GetGYXOptions();

 private:
  std::vector<EdgeChange> edgeChanges_;
  std::set<Tag> edges_;  // Those that have an entry.
  std::set<Tag> vertices_;
  GYX_FACE_change_o_s record_;  // Without edge changes until it is built.
  bool built_ = false;
};

}  // namespace ZELMOUNIT017
