#pragma once

#include <deque>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"
#include "zelmo/array.h"

namespace ZELMOUNIT017 {

class BendConstruction;
class ContourFlange;
class CoordinateSystem;
class EquivalenceClass;
class Interaction;
class Mirror;
class MirrorManager;
class Object;
class Pattern;
class PlateConstruction;
class Relation;

// Tells configure which entities escape ortho-locking when it locks relative to relationships:
// everything that a chain of contacts, features, plates, sections or model objects ties to the
// seeds, the seeds included. Entities that nothing ties to the seeds stay locked.
//
// The excluded set is built on the first question, breadth first from the seeds, and kept until a
// rebuild is asked for. Some caches outlive a rebuild: see RequestRebuildAndClearExcludedList.
class OrtholockFaceExcluder {
 public:
  explicit OrtholockFaceExcluder(Interaction* interaction) : interaction_(interaction) {}

  // Replaces the seeds; what was excluded stays until a rebuild.
  void SetInitialSeeds(const std::vector<RefDefPair>& seeds);
  // Builds first when needed. The pair is compared exactly, instance included.
  bool IsExcluded(const RefDefPair& pair, Interaction* interaction);
  // Forgets the answer and what the build visited. The neighbours, the coordinate systems, the
  // rigid patterns, the feature face partners, the construction tags, the corner tables, the
  // mirror manager and the seeds are kept.
  void RequestRebuildAndClearExcludedList();
  std::size_t GetExcludedCount() const { return excluded_.size(); }
  // Perpendicular relations made by these constructions are not followed.
  void AddCPFConstructionTags(const ZELMO::Array<int>& tags);
  void SetGeneralCornerData(const GeneralCornerPositions& rowsByPlate,
                            const GeneralCornerLevelPairs& rowPlates);
  void SetMirrorManager(MirrorManager* mirrorManager) { mirrorManager_ = mirrorManager; }
  // The general-corner step for one pair; appends what it reaches.
  void TestHandleGeneralCorners(const RefDefPair& pair, std::vector<RefDefPair>& reached);

 private:
  using PairSet = std::set<RefDefPair, RefDefPairLessThan>;

  // A coordinate system whose stored attribute names a body as its carrier.
  static constexpr int kBodyCarriedSystem = 3;
  // Only the flanges of this edit type tie their columns together.
  static constexpr ContourFlangeEditType kEditedContourFlange = ContourFlangeEditTypeColumn;

  void Build(Interaction* interaction, int version);
  // Each appends what it reaches.
  void CollectNeighbours(const RefDefPair& pair, Interaction* interaction, int version,
                         std::vector<RefDefPair>& neighbours);
  // Coincident faces, features and sheet metal; the part that the neighbour cache keeps.
  void CollectGeometricNeighbours(const RefDefPair& pair, Interaction* interaction, int version,
                                  std::vector<RefDefPair>& neighbours);
  void HandleGeneralCorners(const RefDefPair& pair, Interaction* interaction, int version,
                            std::vector<RefDefPair>& neighbours);
  void CollectSlotdogsAndSymmetries(const RefDefPair& pair, Interaction* interaction,
                                    std::vector<RefDefPair>& neighbours);
  void CollectReferenceUsers(const RefDefPair& pair, Interaction* interaction, int version,
                             std::vector<RefDefPair>& neighbours);
  void AddObject(Object* object, const RefDefPair& pair, Interaction* interaction, int version,
                 std::vector<RefDefPair>& neighbours);
  void AddRelation(Relation* relation, const RefDefPair& pair, Interaction* interaction,
                   std::vector<RefDefPair>& neighbours);
  void AddPatternHierarchy(Pattern* pattern, const RefDefPair& pair,
                           std::vector<RefDefPair>& neighbours);
  void AddPattern(Pattern* pattern, const RefDefPair& pair, std::vector<RefDefPair>& neighbours);
  void AddCoordinateSystem(CoordinateSystem* system, Interaction* interaction, int version,
                           std::vector<RefDefPair>& neighbours);
  void AddEquivalenceClass(EquivalenceClass* equivalenceClass, std::vector<RefDefPair>& neighbours);
  void AddBendConstruction(BendConstruction* construction, Interaction* interaction, int version,
                           std::vector<RefDefPair>& neighbours);
  void AddPlateConstruction(PlateConstruction* construction, const RefDefPair& pair,
                            Interaction* interaction, std::vector<RefDefPair>& neighbours);
  void AddContourFlange(ContourFlange* flange, const RefDefPair& pair, Interaction* interaction,
                        std::vector<RefDefPair>& neighbours);
  void AddMirror(Mirror* mirror, const RefDefPair& pair, Interaction* interaction,
                 std::vector<RefDefPair>& neighbours);

  Interaction* interaction_ = nullptr;
  std::set<Tag> cpfConstructionTags_;
  PairSet excluded_;
  std::set<Object*> visitedObjects_;
  std::map<Pattern*, std::set<Tag>> patternFaceGroups_;
  std::set<std::pair<PlateConstruction*, RefDefPair>> visitedHealPlanes_;
  std::set<std::pair<ContourFlange*, RefDefPair>> visitedContourFlangeFaces_;
  std::map<RefDefPair, PairSet, RefDefPairLessThan> neighbourCache_;
  std::deque<RefDefPair> initialSeeds_;
  bool built_ = false;
  TaggedMap<CoordinateSystem, std::vector<RefDefPair>> coordinateSystemCache_;
  TaggedMap<EquivalenceClass, std::vector<RefDefPair>> equivalenceClassCache_;
  TaggedMap<Pattern, std::vector<RefDefPair>> patternCache_;
  std::map<Tag, std::multimap<Tag, Tag>> featureFacePartners_;
  GeneralCornerPositions generalCornerRowsByPlate_;
  GeneralCornerLevelPairs generalCornerRowPlates_;
  MirrorManager* mirrorManager_ = nullptr;
};

}  // namespace ZELMOUNIT017
