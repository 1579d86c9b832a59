#pragma once

// Turns the chain of symmetries through a seed into a tree of non-persistent mirrors, a level for
// each symmetry plane. The top mirror splits the model about the first plane, its side mirrors
// split each half about the second, and so on; the mirrors of the last level pair, side against
// side, the references of entities that are mirror images of one another. Planes are taken in
// the order z, y, x, one per axis, or in the options' order when none is square to an axis. A
// mirror that an earlier call of the same find made for the same planes is extended instead of
// made again.
//
// Finding mirrors this way must be switched on in the find options, needs mutually square
// symmetry planes there, and works on solids only: whether it is supported is decided once, when
// the finder is made.

#include <map>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class GeometricFinder;
class GeometricFindOptions;
class Interaction;
class Mirror;
class Object;
class Reference;
class StructureObject;
class SymmetryChain;

class MirrorFinder {
 public:
  explicit MirrorFinder(Interaction& interaction);

  bool ObjectBasedMirrorFindingIsSupported() const { return supported_; }
  // Appends the mirrors that it extends and those that it makes; it does neither without `find`,
  // though the chain is still looked for. True when either list is then not empty. `result` is
  // 0 unless a mirror could not be made.
  bool FindObjectBasedGeometricMirrors(const RefDefPair& seed, bool find, ResultType& result,
                                       std::vector<StructureObject*>& updated,
                                       std::vector<StructureObject*>& created);

 private:
  // One sense per ordered plane: -1 or +1, and 0 on the plane.
  using Senses = std::vector<int>;
  // The entity of each region, or an empty pair; the images of one entity under the planes.
  using MirrorGroup = std::vector<RefDefPair>;
  using RegionMap = std::map<Senses, int>;
  using Objects = std::vector<Object*>;

  // The working data of one chain.
  struct Grouping {
    std::vector<RefDefPair> planes;
    RegionMap regions;
    std::vector<MirrorGroup> groups;
    std::map<RefDefPair, int, RefDefPairLessThan> groupOf;
    std::map<RefDefPair, int, RefDefPairLessThan> regionOf;
  };

  bool ComputeObjectBasedMirrorFindingSupport() const;
  void CreateMirrorsForChain(SymmetryChain* chain, Objects& framework, Objects& created,
                             ResultType& result, std::vector<StructureObject*>& updated);
  // At most one plane per coordinate axis, in the order z, y, x; when none is square to an axis,
  // the first three in the order of the options' symmetry planes.
  void OrderSymmetryPlanesByAxis(const std::vector<RefDefPair>& planes,
                                 std::vector<RefDefPair>& ordered) const;
  void GroupSymmetricEntities(SymmetryChain* chain, Grouping& grouping) const;
  // -1 for no group.
  void GetEntityRegionAndGroup(const RefDefPair& entity, Grouping& grouping, int& region,
                               int& group) const;
  // The candidate was made by this find, hangs under no such mirror, and its levels are about
  // the planes, in order.
  bool MatchesExistingMirror(Mirror* candidate, const std::vector<Reference*>& planes) const;
  // Fills the two sides of the level below `prefix`; true when it made or extended a mirror.
  bool BuildMirrorSides(const Senses& prefix, const std::vector<Reference*>& planes,
                        const Grouping& grouping, Objects& side1, Objects& side2,
                        Objects& framework, Objects& created, ResultType& result,
                        std::vector<StructureObject*>& updated);

  Interaction* interaction_;
  GeometricFinder* geometricFinder_;
  GeometricFindOptions* options_;
  bool supported_;
};

}  // namespace ZELMOUNIT017
