#pragma once

// A B-curve edge of a profile whose shape the solver does not change. The solver sees only
// construction geometry at the edge's ends (an end point per end vertex, the line through both,
// and on request a tangent line per end); the update refits the curve from where its ends went.
// After the solve the construction reports the translation and the tangent of each end.

#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/ordering.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class GeometryChangeForUpdate;

class SolverHeightLockedBcurve final : public SolverConstruction {
 public:
  using ConstructionGeometries = std::set<GeometryBase*, NodePtrLessThan>;

  // Makes the end point of each vertex that is not 0. The last two arguments are not used.
  static SolverHeightLockedBcurve* Create(Solver* solver, Tag edge, Tag firstVertex,
                                          Tag secondVertex, int, int);
  ~SolverHeightLockedBcurve() override;

  // For its own geometry, those of the edge; true for any other node.
  bool AddSupports(GNode* node) override;
  bool AddDirectConditions(GNode* node) override;

  // The edge's vertex that coincides with a vertex, or the entity unchanged.
  Tag GetEdgeVertex(Tag entity, int* endIndex = nullptr) const;
  // The tangent points into the edge at both ends. False only when the vertex is at no end.
  bool FindTangentAtVertexPosition(Tag vertex, Dir& tangent, Tag& edgeVertex,
                                   int* endIndex = nullptr) const;
  int TestFindTangentAtVertexPosition(Tag vertex, Dir& tangent) const;

  // The end point of the edge's vertex that coincides with the vertex, made once per end.
  GeometryBase* GetOrMakeVertexControlPointGeom(Tag vertex);
  // Null when the vertex is at no end of the edge, or the edge lies in no profile.
  GeometryBase* GetOrMakeTangentGeomAtVertexPosition(Tag vertex);
  // In vertex-tag order.
  void GetTangentGeoms(std::vector<GeometryBase*>& tangents) const;

  // Both always answer.
  bool IsAbleToMove(bool& able) const;
  bool IsConfigured(bool& configured) const;
  bool ComputeSolveStatus(SolveStatus& status) const;
  // The translation and the tangent of each end; whether anything moved.
  bool SetupGeometryChangeForGYX(GeometryChangeForUpdate& change) const;
  std::string ToString() const { return {}; }

  Tag GetEdge() const { return edge_; }
  const std::list<Bond*>& TestGetBonds() const { return bonds_; }
  const ConstructionGeometries& TestGetConstructionGeometries() const { return constructionGeoms_; }
  const std::map<Tag, GeometryBase*>& TestGetVertexGeometries() const { return vertexGeoms_; }
  const std::map<Tag, GeometryBase*>& TestGetTangentGeometries() const { return tangentGeoms_; }

 private:
  SolverHeightLockedBcurve(Solver* solver, Tag edge) : SolverConstruction(solver), edge_(edge) {}

  void MakeConstructionLine();
  void EnterConstructionGeometry(GeometryBase* geometry);
  // A coincidence that adds itself to the solver, listed; null when it cannot be made.
  Bond* AddCoincidence(GeometryBase* first, GeometryBase* second, const std::string& label);

  Tag edge_;
  std::list<Bond*> bonds_;
  ConstructionGeometries constructionGeoms_;
  std::map<Tag, GeometryBase*> vertexGeoms_;
  std::map<Tag, GeometryBase*> tangentGeoms_;
  GeometryBase* constructionLine_ = nullptr;
};

}  // namespace ZELMOUNIT017
