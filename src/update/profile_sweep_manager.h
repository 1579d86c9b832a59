#pragma once

// Sweeps the wire bodies of profiles into sheets for the length of an update, so that the face
// change can move their edges as faces, and turns the sheets back into wire bodies afterwards.
//
// Each swept wire edge becomes one lateral face and each wire vertex one lateral edge, a short
// fixed distance along the profile's plane normal. The maps between the two are kept while the
// sweep is in effect. A sweep made with marks can be reused by a later step that sweeps the same
// entities: the kernel is rolled to the marks taken right after it and the maps come back from a
// copy, which saves sweeping the same profiles again at every drag step.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class EntityChangesForUpdate;
class Interaction;

// While a sweep is in effect: profile edges to the faces swept from them and back, and profile
// vertices to the swept edges and back. An entry whose value is the null tag counts as absent.
class ProfileMappingData {
 public:
  using Pairs = std::vector<std::pair<Tag, Tag>>;

  // No sweep is in effect: neither wire edges nor wire vertices are held.
  bool IsEmpty() const;
  void Clear();

  const std::map<Tag, Tag>& GetEdgeToFace() const { return edgeToFace_; }
  const std::map<Tag, Tag>& GetFaceToEdge() const { return faceToEdge_; }
  const std::map<Tag, Tag>& GetVertexToEdge() const { return vertexToEdge_; }
  const std::map<Tag, Tag>& GetEdgeToVertex() const { return edgeToVertex_; }
  // From a profile edge to the edge across the sweep from it.
  const std::map<Tag, Tag>& GetEdgeToOppositeEdge() const { return edgeToOpposite_; }
  // From a profile vertex to the far end of the edge swept from it.
  const std::map<Tag, Tag>& GetVertexToOppositeVertex() const { return vertexToOpposite_; }
  // From a far edge or far vertex back to the profile edge or vertex it was swept from.
  const std::map<Tag, Tag>& GetOppositeToProfileEntity() const { return oppositeToProfile_; }
  const std::set<Tag>& GetWireEdges() const { return wireEdges_; }
  const std::set<Tag>& GetWireVertices() const { return wireVertices_; }
  // By profile wire body, the (vertex, vertex split off it) pairs to knit together on revert.
  const std::map<ZELMOBody, Pairs>& GetSweptBodies() const { return sweptBodies_; }

  // Records the sweep of one body from the (base, lateral) pairs that the sweep reported: wire
  // edges with their faces, wire vertices with their edges.
  void AddSweptBody(Interaction* interaction, const ZELMOBody& body, const Pairs& knitPairs,
                    const Pairs& sweepPairs);

 private:
  std::map<Tag, Tag> edgeToFace_;
  std::map<Tag, Tag> faceToEdge_;
  std::map<Tag, Tag> vertexToEdge_;
  std::map<Tag, Tag> edgeToVertex_;
  std::map<Tag, Tag> edgeToOpposite_;
  std::map<Tag, Tag> vertexToOpposite_;
  std::map<Tag, Tag> oppositeToProfile_;
  std::set<Tag> wireEdges_;
  std::set<Tag> wireVertices_;
  std::map<ZELMOBody, Pairs> sweptBodies_;
};

class ProfileSweepManager {
 public:
  using Pairs = ProfileMappingData::Pairs;

  // How a circular edge used its circle before the sweep, so that a circle the sweep and revert
  // turned about can be put back. Only the orientation is put back: where the circle now lies and
  // its radius are what the update made of it.
  struct CircularEdgeOrientation {
    Tag edge = kNullTag;
    int sense = 1;  // +1 when the edge runs with its circle, -1 against it.
    Dir axis;
  };

  explicit ProfileSweepManager(Interaction* interaction);
  ProfileSweepManager(const ProfileSweepManager&) = delete;
  ProfileSweepManager& operator=(const ProfileSweepManager&) = delete;
  ~ProfileSweepManager();  // Clears.

  // Sweeps the profiles whose entities are among those to consider, or rolls back to the last
  // marked sweep when it swept the same. Without marks every call sweeps. True on success; result
  // 4 in detach mode without self-intersecting profile bodies allowed, 5 when a body cannot be
  // swept.
  bool PrepareProfilesForUpdate(const std::set<Tag>& entities,
                                const EntityChangesForUpdate& changes, bool sweepWithoutMarks,
                                ResultType& result);
  // Moves the changes of the swept profile edges and vertices onto their faces and edges.
  void AddSweptEntityChanges(EntityChangesForUpdate& changes) const;
  // The edges at a split vertex, and both vertices of a pair that the sweep split apart, take the
  // same change.
  void ShareChangesOfSplitVerticesAndKnitPairs(EntityChangesForUpdate& changes);
  // Turns the swept sheets back into wire bodies. The current maps are cleared in any case; the
  // marks and their copy stay for the next step. True on success.
  bool RevertSweptProfiles();
  // Drops both maps, the sets and the marks. The split-vertex maps stay.
  void Clear();
  bool IsEmpty() const { return sweptPMarks_.empty(); }  // No marked sweep is held.

  const ProfileMappingData& GetProfileMappingData() const { return mapping_; }
  // The profile entities of the last sweep that were left unswept.
  const std::set<Tag>& GetHeldEntities() const { return heldEntities_; }
  // Filled by configure: the edges that belong with each vertex that a profile splits.
  void SetSplittingVertexToAssociatedEdgesMap(const std::map<Tag, std::vector<Tag>>& map) {
    splittingVertexEdges_ = map;
  }

  // ---- Test entry points

  const ProfileMappingData& TestGetBackupProfileMappingData() const { return backup_; }
  const std::map<Tag, std::vector<Tag>>& TestGetSplittingVertexToAssociatedEdgesMap() const {
    return splittingVertexEdges_;
  }
  const std::map<Tag, Tag>& TestGetSplitVertexToNewVertexMap() const { return splitVertices_; }
  bool TestCheckPMarks() const;
  int TestGetCircularEdgeOrientationDataArraySize() const {
    return static_cast<int>(circularEdges_.size());
  }
  std::vector<Tag> TestGetSweptPMarks() const { return sweptPMarks_; }
  bool TestSplitWireBodyAtNonManifoldVertices(int version, const ZELMOBody& body, Pairs& pairs) {
    return SplitWireBodyAtNonManifoldVertices(version, body, pairs);
  }
  bool TestSweepWirebodyEdges(const ZELMOBody& body, const std::vector<Tag>& edges);

 private:
  bool SweepProfiles(const std::set<Tag>& entities, const std::set<Tag>& held, bool createMarks,
                     ResultType& result);
  bool ProfilesNeedSweeping(const std::set<Tag>& entities, const std::set<Tag>& held) const;
  std::set<Tag> CollectEntitiesToSweep(bool allowSelfIntersecting, const std::set<Tag>& entities,
                                       const std::set<Tag>& held);
  std::set<Tag> CollectEntitiesToSweepForDetach(const std::set<Tag>& entities) const;
  // Both walk breadth first from the operations' seeds, the set and the entities, over the edges
  // of profile bodies: through offset and symmetric relations and equivalence classes, and
  // through offset-curve groups and bases.
  void AddRelatedProfileEdges(const std::set<Tag>& entities, std::set<Tag>& sweep) const;
  void AddOffsetGroupProfileEdges(const std::set<Tag>& entities, std::set<Tag>& sweep) const;
  void RecordCircularEdgeOrientations(const std::set<Tag>& sweep);
  bool SweepWirebodyEdges(const ZELMOBody& body, const std::vector<Tag>& edges, Pairs& knitPairs,
                          Pairs& sweepPairs, ResultType& result);
  bool ResplitSplittingVertices(int version, const ZELMOBody& body);
  bool SplitWireBodyAtNonManifoldVertices(int version, const ZELMOBody& body, Pairs& knitPairs);
  bool SplitVertexFromEdges(Tag vertex, const std::vector<Tag>& edges, const ZELMOBody& body,
                            bool knit, std::vector<Tag>& newVertices);
  bool RevertSweptBody(const ZELMOBody& wire, const Pairs& pairs);
  bool RestoreCircularEdgeOrientations();
  bool RecordSplitVertexTracking();

  std::vector<CircularEdgeOrientation> circularEdges_;
  Interaction* interaction_;
  ProfileMappingData mapping_;
  std::set<Tag> lastEntities_;
  std::set<Tag> heldEntities_;
  std::vector<Tag> sweptPMarks_;
  ProfileMappingData backup_;
  std::map<Tag, std::vector<Tag>> splittingVertexEdges_;
  std::map<Tag, Tag> splitVertices_;
  std::map<Tag, std::vector<Tag>> nonManifoldSplits_;
};

}  // namespace ZELMOUNIT017
