// What the configure driver asks the purity manager, object by object: whether an object must be
// handed to the solver or is already carried by a pure connection. Most questions read the verdict
// of the connection that stands for the object; where there is none yet, or it is undecided, they
// first expand from a seed and read it again.

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include "cache/chamfer_data_unit.h"
#include "cache/model_data_cache.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/mirror_manager.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/framework/configure_found_data.h"
#include "features/identify_chamfers_options.h"
#include "kernel/slb_utils.h"
#include "model/datums/coordinate_system.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/structures/mirror.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

bool IsUndecided(const ConfigureConnection* connection) {
  return connection->GetPurity() == ConfigureConnectionPurityStatusUnknown;
}

// A redundant or undecided pair is left to the solver.
bool MirrorPairNeedsSolver(const ConfigureConnection* connection) {
  // A missing connection also needs the solver, and it must be tested first because the later
  // terms dereference the pointer.
  return !connection || connection->IsRedundant() || IsUndecided(connection) ||
         !connection->IsPure();
}

ConfigureConnectionArray::MirrorPairKey KeyOf(const MirrorSymmetry& symmetry) {
  return {symmetry.mirror, {symmetry.first, symmetry.second}};
}

}  // namespace

// True means impure. When the check returns false, the answer is false whatever the flag holds, so
// a false answer alone does not prove that the entity is pure.
bool PurityManager::ExpandPureAndGetResult(Tag entity) {
  bool impure = false;
  return EntityIsImpureIncludingConfigureConnections(entity, impure) && impure;
}

bool PurityManager::CheckListPurity(Tag, const std::vector<Tag>& first,
                                    const std::vector<Tag>& second) {
  constexpr int kFirstLayer = 1;
  constexpr int kSecondLayer = 2;
  // The second list is judged first: a true result for it settles the answer as false, and the
  // first list is then not examined.
  if (CheckEntitiesPurity(second, kSecondLayer)) return false;
  return CheckEntitiesPurity(first, kFirstLayer);
}

// The face must be a reblend and pure before the operations are asked. IsReblend receives the
// radius pointer and collects the unders needed for the last test. Without an operations manager
// purity alone decides.
bool PurityManager::IsPureReblend(Tag face, double* radius) {
  std::vector<Tag> unders;
  if (!configureManager_->IsReblend(face, radius, &unders)) return false;
  if (!IsPureZELMOEntity(face, false, nullptr, true, kNullTag, true, false, true)) return false;
  const OperationsManager* operations = configureManager_->GetOperationsManager();
  if (!operations) return true;
  if (operations->IsSeedOfOperationType10(face)) return false;
  // When an operation changes a relation of the blend, or of its class's head, it must change one
  // of every under too.
  if (!operations->IsEntityInRelationToChange(face)) return true;
  // With two unders of which only one is in a relation to change, the answer is false. An empty
  // list of unders passes.
  return std::ranges::all_of(
      unders, [operations](Tag under) { return operations->IsEntityInRelationToChange(under); });
}

// The face must be a chamfer and pure itself. For an offset chamfer in a profile or sketch, a
// partner entity may be found, which must then be pure too.
bool PurityManager::IsPureChamfer(Tag face) {
  if (!interaction_->EntityIsChamfer(face)) return false;
  const auto pure = [this](Tag entity) {
    return IsPureZELMOEntity(entity, true, nullptr, true, kNullTag, true, true, true);
  };
  if (!pure(face)) return false;
  Tag partner = kNullTag;
  if (interaction_->IsSupportingOffsetChamferConstructions() &&
      interaction_->IsProfileOrSketchEntity(face)) {
    std::vector<std::vector<ChamferDataUnit>> chains;
    interaction_->EntityIdentifyChamfers({face}, ChamferIdentifyTypeWithin,
                                         interaction_->GetDefaultEntityIdentifyChamfersOptions(),
                                         nullptr, &chains);
    const ModelDataCache* cache = interaction_->GetModelDataCache();
    // The partner is only read when the identification gives one chain with one unit and the cache
    // has been populated. Otherwise it stays null and the verdict of the face stands alone.
    if (chains.size() == 1 && chains.front().size() == 1 && cache &&
        cache->GetCachePopulateCount() != 0) {
      ChamferDataUnit::OffsetChamferConfigurationType type{};
      chains.front().front().GetOffsetChamferConfigurationData(type, partner);
    }
  }
  return partner == kNullTag || pure(partner);
}

bool PurityManager::IsEdgeOrVertexImpure(Tag entity) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Laminar edges and entities of profiles or sketches are checked with a different flag than
  // other edges and vertices.
  const bool boundary = (utils.IsEdge(entity) && utils.EdgeIsLaminar(entity)) ||
                        interaction_->IsProfileOrSketchEntity(entity);
  bool impure = false;
  if (!EntityIsImpure(entity, impure, kNullTag, false, boundary, true, true)) return false;
  return impure;
}

// Goes from cheap to costly and stops at the first impure part: the coordinate system, then the
// topols of the feature, then the edges and vertices of those topols. An initial seed entity
// counts as impure without a purity check.
bool PurityManager::IsFeatureImpure(Tag feature) {
  CoordinateSystem* system = interaction_->FindCoordinateSystem(feature);
  if (system && !IsCoordinateSystemPure(system)) return true;
  std::vector<Tag> topols;
  std::vector<int> labels;
  ToolkitFeatAskTopols(feature, interaction_->GetFeatureMultipleBodyParameters(feature), topols,
                       labels);
  // Auxiliary faces must be added before the checks, so that they and their edges and vertices are
  // judged with the rest.
  if (system) system->AppendAuxiliaryBodyFaces(topols);
  const auto impure = [this](Tag entity) {
    return configureManager_->IsInitialSeedEntity(entity) ||
           !IsPureZELMOEntityObjectCheck(entity, false, nullptr, false, true, 0);
  };
  if (std::ranges::any_of(topols, impure)) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  std::set<Tag> seen;
  for (const Tag topol : topols) {
    std::vector<Tag> edges, vertices;
    utils.FaceGetEdges(topol, edges);
    utils.FaceGetVertices(topol, vertices);
    edges.insert(edges.end(), vertices.begin(), vertices.end());
    for (const Tag part : edges) {
      // Neighbouring faces share edges and vertices; the set lets each be judged once.
      if (seen.insert(part).second && impure(part)) return true;
    }
  }
  return false;
}

bool PurityManager::IsScaledEdgeImpure(Tag entity) const {
  const ConfigureConnection* connection =
      connections_->GetConfigureConnectionRepresentingScaledEdge(entity);
  // An edge that no connection represents is reported as not impure.
  return connection && !connection->IsPure();
}

bool PurityManager::IsOffsetRelationImpure(Relation* relation, const RefDefPair* seed) {
  const ConfigureConnection* connection =
      connections_->GetConfigureConnectionRepresentingOffsetRelation(relation);
  if (!connection) return false;
  // Expansion is tried only for an undecided connection and only when a seed is given. If it fails
  // the answer is false; if it succeeds, the purity is read again from the same connection.
  if (IsUndecided(connection) && seed && !TimedExpandPure(seed->entity)) return false;
  return !connection->IsPure();
}

// Takes the faces on the other side of the first offset, and looks among their dependent blends
// for one that lies on the other side of the second. If either face has no offset faces the answer
// is false.
bool PurityManager::DoOffsetsShareImpureDependentBlend(Tag first, Tag second) {
  const auto otherSides = [this](Tag face, std::set<Tag>& faces) {
    std::vector<Tag> ownSide, otherSide;
    if (!interaction_->FaceGetOffsetFaces(face, ownSide, otherSide)) return false;
    faces.insert(otherSide.begin(), otherSide.end());
    return true;
  };
  std::set<Tag> sideA, sideB;
  if (!otherSides(first, sideA) || !otherSides(second, sideB)) return false;
  for (const Tag face : sideA) {
    std::vector<Tag> blends;
    GetDependentBlendsForPurity(face, blends);
    for (const Tag blend : blends) {
      if (!sideB.contains(blend)) continue;
      bool impure = false;
      // A shared blend for which the check returns false ends the search with false; later blends
      // are not looked at.
      if (!EntityIsImpure(blend, impure, kNullTag, false, true, true, true)) return false;
      if (impure) return true;
    }
  }
  return false;
}

// Reads the verdict of the connection to the master position, expanding once from a seed face if
// it is missing or undecided. If that still gives no verdict, the position goes to the solver.
bool PurityManager::ShouldAddContourFlangePositionToSolver(const ContourFlangeKey& position) {
  ContourFlange* flange = position.first;
  const auto [column, row] = position.second;
  std::vector<Tag> masterThickness;
  flange->GetTopRowThicknessFaceTagsForColumn(0, masterThickness);
  // The row equal to the row count is the top one: with 3 rows, row 3 stands for the thickness
  // faces, and any other row is looked up as a plate.
  const bool topRow = row == flange->GetNumRows();
  // Column 0 supplies the master thickness faces. When it has none, the top row has no master to
  // depend on, so the faces of its own column are judged directly.
  if (topRow && masterThickness.empty()) {
    std::vector<Tag> faces;
    flange->GetTopRowThicknessFaceTagsForColumn(column, faces);
    return std::ranges::any_of(faces, [this](Tag face) {
      bool impure = false;
      return EntityIsImpureIncludingConfigureConnections(face, impure) && impure;
    });
  }
  const ConfigureConnection* dependency = connections_->GetContourFlangeMasterDependency(position);
  if (dependency && !IsUndecided(dependency)) return !dependency->IsPure();
  Tag seed = kNullTag;
  if (topRow) {
    seed = masterThickness.front();
  } else {
    std::vector<Tag> layers;
    ToolkitPlateAskLayerFaces(interaction_->GetVersion(), flange->GetPlate(0, row), layers);
    if (!layers.empty()) seed = layers.front();
  }
  if (seed != kNullTag) TimedExpandPure(seed);
  // The connection is fetched again because the expansion may have created it or decided it.
  dependency = connections_->GetContourFlangeMasterDependency(position);
  return !dependency || IsUndecided(dependency) || !dependency->IsPure();
}

// Tries up to three times for a verdict: from the connections as they are, after expanding from
// the seed face, and after expanding from a face of the label. One impure connection is enough to
// add the label.
bool PurityManager::ShouldAddCornerLabelToSolver(const CornerLabelKey& label, Tag seedFace) {
  const auto anyImpure = [](const Connections& connections) {
    return std::ranges::any_of(connections, [](const ConfigureConnection* c) {
      return c->GetPurity() == ConfigureConnectionPurityStatusImpure;
    });
  };
  const auto anyUndecided = [](const Connections& connections) {
    return std::ranges::any_of(connections, IsUndecided);
  };
  Connections connections;
  connections_->GetCornerThicknessFaceConnectionsForLabel(label, connections);
  // An empty list is no verdict at this point, so it leads to expansion. After the expansion an
  // empty list means that the label is not added.
  if (!connections.empty() && !anyUndecided(connections)) return anyImpure(connections);
  TimedExpandPure(seedFace);
  connections_->GetCornerThicknessFaceConnectionsForLabel(label, connections);
  if (!anyUndecided(connections)) return anyImpure(connections);
  // Still undecided: expand from the label's own faces, and judge the same connections again.
  const CornerLabelFaces& faces = configureManager_->GetCornerLabelFaces();
  // The faces are stored without regard to sign, so labels with second values 2 and -2 find the
  // same entry.
  const auto found = faces.find({label.first, std::abs(label.second)});
  if (found == faces.end() || found->second.empty()) return true;
  TimedExpandPure(found->second.front());
  // The list holds pointers, so verdicts changed by the expansion show here without fetching the
  // connections again.
  return anyUndecided(connections) || anyImpure(connections);
}

// A star master occurrence or an exempt axis position goes to the solver without a look at
// connections. For the others, no dependency even after expansion means not added, whereas an
// undecided one is added.
bool PurityManager::ShouldAddPatternPositionToSolver(const PatternPosition& position) {
  if (position.occurrence == configureManager_->GetPatternStarMasterOccurrence(position)) {
    return true;
  }
  if (IsPatternAxisPositionExempt(position)) return true;
  const ConfigureConnection* dependency = FindPatternPositionDependency(position);
  if (!dependency) return false;
  return IsUndecided(dependency) || !dependency->IsPure();
}

// Returns a decided dependency at once. Otherwise it expands from the first entity of the master
// position and looks again, so the result can still be null or undecided, and callers must handle
// both.
const ConfigureConnection* PurityManager::FindPatternPositionDependency(
    const PatternPosition& position) {
  const ConfigureConnection* dependency = connections_->GetPatternPositionDependency(position);
  if (dependency && !IsUndecided(dependency)) return dependency;
  PatternPosition master = position;
  position.GetMasterPosition(master);
  std::vector<Tag> entities;
  PatternPosition::GetEntitiesOfPosition(master, entities, false);
  if (!entities.empty() && entities.front() != kNullTag) {
    TimedExpandPure(entities.front());
    dependency = connections_->GetPatternPositionDependency(position);
  }
  return dependency;
}

// Judges the pair by its present connection and never expands, so a pair that is undecided now
// goes to the solver.
bool PurityManager::ShouldAddMirrorSymmetryToSolver(const MirrorSymmetry& symmetry) const {
  return MirrorPairNeedsSolver(
      connections_->GetConfigureConnectionRepresentingSymmetryPair(KeyOf(symmetry)));
}

// One pair that needs the solver brings in the whole group. Without a mirror manager, or when the
// sides do not match, the answer is false.
bool PurityManager::ShouldAddMirrorGroupSymmetryToSolver(const GroupSymmetry& symmetry) const {
  MirrorManager* mirrors = configureManager_->GetMirrorManager();
  MirrorManager::MirrorSymmetries pairs;
  if (!mirrors || !mirrors->CheckSymmetrySidesMatch(symmetry, pairs)) return false;
  return std::ranges::any_of(
      pairs, [this](const MirrorSymmetry& pair) { return ShouldAddMirrorSymmetryToSolver(pair); });
}

bool PurityManager::ShouldAddFoundDataToSolver(const ConfigureFoundData* data,
                                               bool& connected) const {
  // Starts as true, so the data is added unless the status call clears the flag.
  bool add = true;
  connections_->GetFoundDataConnectionStatus(*data, add, connected);
  return add;
}

}  // namespace ZELMOUNIT017
