#pragma once

// Sweeps the wire bodies of profiles into sheets for the length of an update, so that the face
// change can move their edges as faces, and turns the sheets back into wire bodies afterwards.

#include <map>
#include <set>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class EntityChangesForUpdate;
class Interaction;

// While a sweep is in effect: profile edges to the faces swept from them and back, and profile
// vertices to the swept edges and back. An entry whose value is the null tag counts as absent.
class ProfileMappingData {
 public:
  bool IsEmpty() const;
  const std::map<Tag, Tag>& GetEdgeToFace() const;
  const std::map<Tag, Tag>& GetFaceToEdge() const;
  const std::map<Tag, Tag>& GetVertexToEdge() const;
  const std::map<Tag, Tag>& GetEdgeToVertex() const;
  // From a profile edge to the edge across the sweep from it.
  const std::map<Tag, Tag>& GetEdgeToOppositeEdge() const;
  // From a profile vertex to the far end of the edge swept from it.
  const std::map<Tag, Tag>& GetVertexToOppositeVertex() const;
  // From a far edge or far vertex back to the profile edge or vertex it was swept from.
  const std::map<Tag, Tag>& GetOppositeToProfileEntity() const;
  const std::set<Tag>& GetWireEdges() const;
};

class ProfileSweepManager {
 public:
  explicit ProfileSweepManager(Interaction* interaction);
  ~ProfileSweepManager();  // Clears.

  // Sweeps the profiles whose entities are among those to consider. True on success.
  bool PrepareProfilesForUpdate(const std::set<Tag>& entities,
                                const EntityChangesForUpdate& changes, bool sweepWithoutMarks,
                                ResultType& result);
  // Adds the changes of the swept entities.
  void AddSweptEntityChanges(EntityChangesForUpdate& changes) const;
  void ShareChangesOfSplitVerticesAndKnitPairs(EntityChangesForUpdate& changes);
  // Turns the swept sheets back into wire bodies. True on success.
  bool RevertSweptProfiles();
  void Clear();
  bool IsEmpty() const;  // No swept profiles are held.

  const ProfileMappingData& GetProfileMappingData() const;
  // The profile entities of the last sweep that were left unswept.
  const std::set<Tag>& GetHeldEntities() const;
};

}  // namespace ZELMOUNIT017
