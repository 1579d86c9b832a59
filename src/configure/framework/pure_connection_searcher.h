#pragma once

// The depth-first walk of the purity expansion through the connections of a configure, and the
// two rules that judge the path walked so far. A path is impure when two operations would fight
// over it, when it loops back through an operation, or when it reaches a mirror pair past an
// ordinary connection; a path that meets something impure may still be one of the allowed pure
// configurations: a loop of fully defining connections, offsets around a blend or chamfer,
// repeated pattern occurrences, or stacked contour-flange rows.
//
// The connection path and the entity path hold what the walk has entered; a path is a cycle when
// its last entity is the start entity. The owner resets both before each walk.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ConfigureConnection;
class ConfigureManager2;
class Interaction;
class PurityManager;

class PureConnectionSearcher {
 public:
  static constexpr std::uint64_t kDefaultMaxSearchDepth = 20;

  // The mirror pairs that may still be found redundant while one pair is handled, indexed by
  // their faces so that a look-up costs what the pairs at a face cost.
  struct MirrorPairCandidates {
    std::set<ConfigureConnection*> remaining;
    std::multimap<Tag, ConfigureConnection*> byFace;
  };

  explicit PureConnectionSearcher(PurityManager* purityManager);

  // ---- The purity search ----

  // Walks depth first from the entity, at most the maximum depth of connections deep. Meeting an
  // impure entity or connection makes the whole path impure, unless the path is one of the
  // accepted shapes; undecided connections explored without meeting impurity become pure.
  // `impureFound` tells whether some path was made impure. False only when an entity test failed,
  // which ends the walk.
  bool Search(Tag entity, bool& impureFound);
  // The entity test of the walk. A face of a contour-flange plate that no edit touches, above the
  // flange's first column, is judged for its plate.
  bool EntityIsImpure(Tag entity, Tag plate, bool& impure);

  // ---- The redundancy walk ----

  // Marks redundant the mirror pairs reachable from the seed that other connections already
  // imply. Runs only when some mirror has two undecided parallel pairs.
  void SetConnectionRedundancies(Tag seed);
  bool SettingRedundanciesIsNecessary();
  // The redundancy walk from the entity; true when it stopped at the maximum depth. `seen` keeps
  // each connection from being entered twice in one pass.
  bool RedundanciesStep(Tag entity, std::set<const ConfigureConnection*>& seen);
  // Marks redundant the other pairs of the mirror whose faces are tied, kind by kind, to the two
  // faces of `pair`. The pair itself stays.
  void SetRedundancies(const ConfigureConnection* pair);
  // Marks redundant, and takes out of `candidates`, each pair with one face in each list.
  void SetRedundantMirrorPairsBetween(const std::vector<Tag>& first, const std::vector<Tag>& second,
                                      MirrorPairCandidates& candidates);
  // The faces of the two pairs, matched side by side, are directly connected.
  bool AreMirrorPairsParallel(const ConfigureConnection* first, const ConfigureConnection* second);

  bool PathIsPure() const;
  bool PathIsImpure() const;

  // Every entity of the connection has an offset or offset-relation connection.
  bool AllEntitiesHaveOffsetConnections(const ConfigureConnection* connection) const;
  // The path has reached both sides of the offset; always for an offset relation.
  bool OffsetSidesOnPath(const ConfigureConnection* connection) const;
  bool EntitiesAreDirectlyConnected(Tag from, Tag to) const;

  void TestSetMaxSearchDepth(std::uint64_t depth) { maxSearchDepth_ = depth; }

  // ---- The state of a walk, for the purity expansion ----

  void ResetPaths(Tag startEntity);
  std::vector<const ConfigureConnection*>& GetConnectionPath() { return connectionPath_; }
  std::vector<Tag>& GetEntityPath() { return entityPath_; }
  bool GetImpureFound() const { return impureFound_; }
  void SetImpureFound(bool found) { impureFound_ = found; }
  std::uint64_t GetMaxSearchDepth() const { return maxSearchDepth_; }
  Tag GetStartEntity() const { return startEntity_; }
  std::map<const ConfigureConnection*, std::set<Tag>>& GetRedundancyBookkeeping() {
    return redundancyBookkeeping_;
  }

 private:
  bool IsCycle() const;
  std::vector<ConfigureConnection*> ConnectionsOf(Tag entity) const;
  bool SearchFromEntity(Tag entity, bool isStart);
  // Sets every connection of the path impure, and notes that impurity was found.
  void MarkPathImpure();

  PurityManager* purityManager_ = nullptr;
  ConfigureManager2* configureManager_ = nullptr;
  Interaction* interaction_ = nullptr;
  std::vector<const ConfigureConnection*> connectionPath_;
  std::vector<Tag> entityPath_;
  bool impureFound_ = false;
  std::uint64_t maxSearchDepth_ = kDefaultMaxSearchDepth;
  Tag startEntity_ = kNullTag;
  std::map<const ConfigureConnection*, std::set<Tag>> redundancyBookkeeping_;
};

}  // namespace ZELMOUNIT017
