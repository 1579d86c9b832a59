#pragma once

// The edges of profiles and 3D sketches have no faces to change, so their solved changes go to the
// guarded edge change instead of the face change. The records are built as a face changer builds
// them for faces: one for each changed edge, with what the pending solver operations and the
// propagation to related wire edges add, and the rigid transform of each changed vertex beside
// them.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class ConfigureConnectionArray;
class EntityChangesForUpdate;
class FaceChanger;
class GeometryChangeForUpdate;
class GYXFaceChangeOperationData;
class Interaction;
class OperationsManager;
class SolutionChangeData;
class UpdateManager;

// Made for one pass over the wire bodies of an update round, set up once and used once.
class WireframeEdgeChanger {
 public:
  using GeometryChanges = std::map<Tag, GeometryChangeForUpdate>;

  // `recordChanges` also puts the matrix of each edge's transform into its record. The connections
  // are copied.
  WireframeEdgeChanger(Interaction* interaction, bool recordChanges,
                       SolutionChangeData* solutionChanges,
                       const ConfigureConnectionArray& connections);
  WireframeEdgeChanger(const WireframeEdgeChanger&) = delete;
  WireframeEdgeChanger& operator=(const WireframeEdgeChanger&) = delete;
  ~WireframeEdgeChanger();

  // Builds the records of the wire bodies' changes. `wireChanges` gains the changes of edges that
  // relations tie to changed ones. False when a solver operation could not describe its changes.
  bool Setup(EntityChangesForUpdate& changes, OperationsManager* operations, UpdateManager* update,
             GeometryChanges* wireChanges);
  // Filters the records and changes the edges; in the preview that only shows, changes nothing.
  bool CallEdgeChange(ResultType& result);

  // ---- The steps of set-up; each is always true

  bool CreateFaceChanger(const std::vector<std::set<ZELMOBody>>& bodySets, UpdateManager* update);
  bool AddEdgeTransformOperations(std::vector<GeometryChanges>& changeMaps);
  bool CollectVertexTransforms(std::vector<GeometryChanges>& changeMaps);

  // ---- For tests

  const std::vector<Tag>& TestGetEdgesToChange() const;  // Needs a face changer.
  int TestGetEdgeOperations(Tag edge, std::vector<GYXFaceChangeOperationData*>& records) const;
  bool TestGetVertexTransform(Tag vertex, Xform& transform) const;

 private:
  Interaction* interaction_;
  std::unique_ptr<ConfigureConnectionArray> connections_;
  bool recordChanges_;
  SolutionChangeData* solutionChanges_;  // Not owned.
  std::unique_ptr<FaceChanger> faceChanger_;
  std::map<Tag, Xform> vertexTransforms_;
};

}  // namespace ZELMOUNIT017
