#pragma once

// Finds the slotdogs that hold a face. From the face it walks across straight smooth edges,
// collecting closed bands of four faces; each band that proves to be a slotdog is merged into the
// record of an earlier band with the same two axial ends, or becomes a record of its own. Every
// record, every answer per face and the kernel answers the walk needs are kept for the finder's
// lifetime, so the finder answers for the model as it was when each face was first asked about.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "features/slotdog.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/entity_class.h"

namespace ZELMOUNIT017 {

class Interaction;

// Plane connectors of bands with the same two ends that were found to lie in one plane, in
// groups, with each face's tangent edges with the two ends. After groups merge, a group's set may
// still hold faces that now belong to another; only the face's own entry says which.
class SlotdogConnectorGroups {
 public:
  using Group = std::set<Tag>;

  // Puts the two faces in one group, merging their groups when both have one.
  void AddCoplanarPair(Tag first, Tag second, const std::vector<Tag>& firstEdges,
                       const std::vector<Tag>& secondEdges);
  // Nothing happens for an index out of range.
  void AddFaceToGroup(std::size_t group, Tag face, const std::vector<Tag>& edges);
  // Points every face of the group at it.
  void RenumberGroup(std::size_t group);
  const Group* GetGroupOfFace(Tag face) const;
  const std::vector<Tag>* GetFaceEdges(Tag face) const;

 private:
  std::vector<Group> groups_;
  std::map<Tag, std::size_t> groupOfFace_;
  std::map<Tag, std::vector<Tag>> edgesOfFace_;
};

class SlotdogFinder {
 public:
  // Kernel identifiers of two axial ends, smaller first.
  using AxialEndKey = std::pair<int, int>;

  SlotdogFinder() = default;
  ~SlotdogFinder();
  SlotdogFinder(const SlotdogFinder&) = delete;
  SlotdogFinder& operator=(const SlotdogFinder&) = delete;

  // Replaces the list by copies of the slotdogs that hold the face, and returns their number. A
  // tag that is no face gives none and is not remembered.
  std::size_t FindSlotdogs(Interaction* interaction, Tag face, std::vector<Slotdog>& slotdogs);
  // Whether an answer is kept for the face; if so, replaces the list by its identifiers.
  bool TestGetCachedResultForFace(Tag face, std::vector<int>& ids) const;

  // ---- For the walk (slotdog_finder.cpp) ----

  EntityClass GetSurfaceClass(Tag face);
  Dir GetAxisDirection(Tag face);
  // Straight and smooth, so that a band may run across it.
  bool IsCrossableEdge(Tag edge);

  // ---- Deciding on one band (slotdog_rings.cpp) ----

  // Whether the band of four faces is a slotdog. Turns it so that its ends stand at positions 0
  // and 2, and appends its tangent edges with a point and outward direction at each. A band whose
  // two planes lie in one plane is refused, and its planes are remembered as coplanar.
  bool ValidateRing(Interaction* interaction, std::vector<Tag>& ring,
                    std::vector<Tag>& tangentEdges, std::vector<Vec>& edgePoints,
                    std::vector<Dir>& edgeDirections);
  static AxialEndKey MakeAxialEndKey(Tag first, Tag second);
  // Two ends: cylinders on parallel axes, or cones opening the same way with equal half angles,
  // not on one axis. Their sizes may differ.
  static bool AreCylindricalEnds(Tag first, Tag second);
  static bool AreConicalEnds(Tag first, Tag second);

 private:
  std::size_t GetSlotdogIdsForFace(Interaction* interaction, Tag face, std::vector<int>& ids);
  static std::vector<std::vector<Tag>> RemoveDuplicateRings(
      const std::vector<std::vector<Tag>>& rings);
  void MakeSlotdogs(Interaction* interaction, std::vector<std::vector<Tag>>& rings,
                    std::vector<int>& ids);
  void RegisterRingFaces(const std::vector<Tag>& ring, std::size_t index);

  bool CheckConnectorPlanes(const std::vector<Tag>& ring);
  static bool CheckSlotdogShape(Interaction* interaction, const std::vector<Tag>& ring,
                                std::vector<Tag>& tangentEdges, std::vector<Vec>& edgePoints,
                                std::vector<Dir>& edgeDirections);
  static bool AreEdgesFacingApart(const Vec& p0, const Dir& d0, const Vec& p1, const Dir& d1);
  static bool IsFaceWithinEdges(Tag face, const Vec& p0, const Dir& d0, const Vec& p1,
                                const Dir& d1);

  std::map<Tag, std::set<std::size_t>> slotdogsOfFace_;
  std::map<Tag, std::vector<int>> results_;
  std::vector<Slotdog> store_;
  std::map<int, std::size_t> indexOfId_;
  std::map<Tag, EntityClass> surfaceClasses_;
  std::map<Tag, bool> crossableEdges_;
  std::map<Tag, Dir> axisDirections_;
  std::map<AxialEndKey, SlotdogConnectorGroups> coplanarGroups_;
};

}  // namespace ZELMOUNIT017
