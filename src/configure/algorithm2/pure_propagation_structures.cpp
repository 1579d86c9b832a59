// The steps of pure propagation that follow repeated or assembled geometry: contour-flange columns
// and sheet-metal corners, dependent chamfers, identical equivalence classes, mirror pairs and
// pattern occurrences. Each records its connections in the purity manager's connection array,
// remembers what it has handled, and hands back the entities that its connections tie.

#include <algorithm>
#include <set>
#include <vector>

#include "cache/chamfer_data_unit.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/mirror_manager.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/algorithm2/vertex_pattern_cache.h"
#include "configure/algorithm2/vertex_pattern_finder.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/dependency_connections.h"
#include "configure/framework/dependent_chamfer_connection.h"
#include "configure/framework/single_fact_connections.h"
#include "features/identify_chamfers_options.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/sheet_metal/contour_flange.h"
#include "model/sheet_metal/corner.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {

namespace {

// A flange that configure records no edit for has the edit type 0.
constexpr ContourFlangeEditType kFlangeNotEdited = ContourFlangeEditTypeRow;
// Corner faces are looked up under this label and under its negative, so the two labels in use are
// 1 and -1.
constexpr int kCornerLabel = 1;

// Adds to what `to` already holds, keeping the order and any duplicates of `from`; just the tag
// `except` is left out.
void AppendExcept(const std::vector<Tag>& from, Tag except, std::vector<Tag>& to) {
  std::ranges::copy_if(from, std::back_inserter(to), [except](Tag t) { return t != except; });
}

}  // namespace

// ---- Contour flanges ----

// For the row of the face, every column follows column 0. On the flange's top row the thickness
// faces stand in for the plates, at the row one past the last.
void PurityManager::UpdateContourFlangeData(Tag face, std::vector<Tag>& reached) {
  if (!interaction_->GetSLBUtils().IsFace(face)) return;
  // Faces are marked even when they turn out to have no plate or no flange position, so such a
  // face is searched once.
  if (!processed_.contourFlanges.insert(face).second) return;
  const Tag plate = interaction_->FaceGetPlate(face);
  if (plate == kNullTag) return;
  const std::vector<ContourFlangePosition>* positions =
      configureManager_->GetContourFlangePlatePositions(plate);
  if (!positions) return;
  const int version = interaction_->GetVersion();
  const std::vector<ContourFlangePosition>* topRows =
      configureManager_->GetContourFlangePositionsOfFace(face);

  // A plate may sit in several positions, and each is treated on its own: a `continue` gives up
  // one flange position, not the face. The cell holds the column first and the row second, the
  // same order as in the key below.
  for (const auto& [flange, cell] : *positions) {
    if (configureManager_->GetContourFlangeEditType(flange) != kFlangeNotEdited) continue;
    int row = cell.second;
    const bool lastRow = row == flange->GetNumRows() - 1;
    const bool topRow =
        lastRow && topRows &&
        std::ranges::any_of(*topRows, [flange](const auto& p) { return p.first == flange; });
    // Moves to a row number that no plate has, so the thickness faces get keys of their own. With
    // 3 rows the plates use rows 0 to 2; a face of the top row found at row 2 is then keyed at row
    // 3, and the columns of row 2 stay free for the layer faces.
    if (topRow) ++row;

    // Column 0 supplies the masters. A face that is neither on the top row nor a layer face leaves
    // this list empty, and the position is passed over.
    std::vector<Tag> masters;
    if (topRow) {
      flange->GetTopRowThicknessFaceTagsForColumn(0, masters);
    } else if (interaction_->FaceIsLayerFace(face)) {
      ToolkitPlateAskLayerFaces(version, flange->GetPlate(0, row), masters);
    }
    if (masters.empty()) continue;

    std::set<Tag> gathered;
    for (int column = 1; column < flange->GetColumnCount(); ++column) {
      const ContourFlangeKey key{flange, {column, row}};
      // A column that already has a dependency is left alone and its faces are not gathered again.
      // If that holds for each column, this position reaches nothing.
      if (connections_->GetContourFlangeMasterDependency(key)) continue;
      std::vector<Tag> dependents;
      if (topRow) {
        flange->GetTopRowThicknessFaceTagsForColumn(column, dependents);
      } else {
        // Dependents take in border faces as well, while the masters of a plate row are layer
        // faces alone. Faces that belong to corner data are removed before the dependency is
        // built, so it does not tie them.
        ToolkitPlateAskLayerAndBorderFaces(version, flange->GetPlate(column, row), dependents);
        configureManager_->RemoveCornerDataFaces(dependents);
      }
      connections_->AddContourFlangeMasterDependency(
          new ContourFlangeMasterDependency(interaction_, masters, dependents, key));
      // The same masters come back for each column; the set keeps them from being reached more
      // than once.
      gathered.insert(masters.begin(), masters.end());
      gathered.insert(dependents.begin(), dependents.end());
    }
    gathered.erase(face);
    reached.insert(reached.end(), gathered.begin(), gathered.end());

    // The other faces of the row have nothing left to add from this flange.
    std::vector<std::pair<Tag, Instance*>> rowPairs;
    flange->InsertRowRDPs(row, rowPairs);
    for (const auto& [rowFace, instance] : rowPairs) {
      const Tag rowPlate = interaction_->FaceGetPlate(rowFace);
      const std::vector<ContourFlangePosition>* rowPositions =
          rowPlate ? configureManager_->GetContourFlangePlatePositions(rowPlate) : nullptr;
      // A face whose plate has a single position is finished, since that position is the one just
      // treated. With two or more positions it stays open, because another flange or cell may
      // still need it.
      if (rowPositions && rowPositions->size() == 1) processed_.contourFlanges.insert(rowFace);
    }
  }
}

// ---- Corners ----

void PurityManager::UpdateCornerData(Tag face, std::vector<Tag>& reached) {
  const CornerDataCache& cache = configureManager_->GetCornerDataCache();
  // Without counted corners there is nothing to look up, and the step ends before it asks anything
  // about the face.
  if (cache.generalCornerLevelCounts.empty()) return;
  // A corner that has no entry counts as 0 rows, which the two branches below treat differently: a
  // thickness face needs a count of exactly 1, a layer face accepts 0 or 1.
  const auto rowCount = [&cache](Corner* corner) {
    const auto found = cache.generalCornerLevelCounts.find(corner);
    return found == cache.generalCornerLevelCounts.end() ? 0 : found->second;
  };
  // Reads row 0 only, and gives null where no pair is recorded, so callers must test the result.
  const auto representatives = [&cache](Corner* corner) -> const std::pair<Tag, Tag>* {
    const auto found = cache.generalCornerRowRepresentatives.find({corner, 0});
    return found == cache.generalCornerRowRepresentatives.end() ? nullptr : &found->second;
  };

  std::vector<Corner*> corners;
  if (!interaction_->FaceIsLayerFace(face)) {
    const auto label = cache.faceCornerLabels.find(face);
    // The label is dereferenced only after the comparison with end(), so the order of these
    // conditions matters.
    if (interaction_->FaceIsThicknessFace(face) && label != cache.faceCornerLabels.end() &&
        rowCount(label->second.first) == 1) {
      corners.push_back(label->second.first);
    }
  } else {
    const auto onPlate = cache.generalCornerPlatePositions.find(interaction_->FaceGetPlate(face));
    if (onPlate != cache.generalCornerPlatePositions.end()) {
      for (const auto& [corner, position] : onPlate->second) {
        const std::pair<Tag, Tag>* pair = representatives(corner);
        // A layer face leads to a corner only if it is one of the two representatives of row 0.
        // Other layer faces on the same plate start nothing.
        if (rowCount(corner) <= 1 && pair && (pair->first == face || pair->second == face)) {
          corners.push_back(corner);
        }
      }
    }
  }

  const auto labelFaces = [&cache](Corner* corner, int label) -> const std::vector<Tag>* {
    const auto found = cache.cornerLabelFaces.find({corner, label});
    return found == cache.cornerLabelFaces.end() ? nullptr : &found->second;
  };
  for (Corner* corner : corners) {
    // Handled sets work by corner here, not by face: several faces can lead to one corner, and the
    // first to arrive does the work.
    if (!processed_.corners.insert(corner).second) continue;
    std::vector<Tag> variational;
    corner->GetVariationalThicknessFaces(variational);
    if (variational.empty()) continue;
    const std::pair<Tag, Tag>* pair = representatives(corner);
    if (!pair) continue;
    // The second representative drives the thickness faces; the first serves only for the angle
    // test below.
    const std::vector<Tag> masters{pair->second};
    const bool overlaps =
        corner->GetCornerType() == CornerTypeFixedGapSizeWithOverlap &&
        Corner::IsSmallCornerAngle(interaction_, pair->first, pair->second, nullptr);
    // Without an overlap, labels 1 and -1 each get their own connection from the master. With one,
    // the loop stops after label 1: the master drives the faces of 1, and those in turn drive the
    // faces of -1.
    for (const int label : {kCornerLabel, -kCornerLabel}) {
      if (overlaps && label != kCornerLabel) break;
      const std::vector<Tag>* faces = labelFaces(corner, label);
      if (!faces || faces->empty()) continue;
      Connections existing;
      // Must be asked before either connection is added, since in the overlap case both carry the
      // same key and the first would make the second look present already.
      if (connections_->GetCornerThicknessFaceConnectionsForLabel({corner, label}, existing) > 0) {
        continue;
      }
      connections_->AddCornerThicknessFaceConnection(
          new CornerThicknessFaceConnection({corner, label}, masters, *faces));
      std::vector<Tag> tied = masters;
      tied.insert(tied.end(), faces->begin(), faces->end());
      if (overlaps) {
        // The faces of the other label follow through a second connection on this one.
        if (const std::vector<Tag>* opposite = labelFaces(corner, -kCornerLabel)) {
          connections_->AddCornerThicknessFaceConnection(
              new CornerThicknessFaceConnection({corner, label}, {}, *faces, opposite));
          tied.insert(tied.end(), opposite->begin(), opposite->end());
        }
      }
      // Only connections made in this round reach faces; a label that was skipped above adds none.
      AppendExcept(tied, face, reached);
    }
  }
}

// ---- Dependent chamfers ----

void PurityManager::UpdateDependentChamferData(Tag entity, std::vector<Tag>& reached) {
  // Finds the chamfers that depend on the entity and splits them by record. A labelled chamfer is
  // connected from its record as it stands. Any other must first pass IsChamferDataPure, enter the
  // found data and receive temporary label data. In both cases the chamfer entity is reached.
  if (!processed_.dependentChamfers.insert(entity).second) return;
  std::vector<std::vector<ChamferDataUnit>> chains;
  interaction_->EntityIdentifyChamfers({entity}, ChamferIdentifyTypeDependent,
                                       interaction_->GetDefaultEntityIdentifyChamfersOptions(),
                                       nullptr, &chains);
  for (const std::vector<ChamferDataUnit>& chain : chains) {
    for (const ChamferDataUnit& record : chain) {
      const Tag chamfer = record.GetChamferEntity();
      if (record.GetChamferEntityType() == ChamferDataUnit::ChamferEntityType::kLabelled) {
        bool impure = false;
        // A chamfer with a complex feature is passed over before the purity question is put, and
        // is not reached.
        if (interaction_->TopolHasComplexFeature(chamfer)) continue;
        EntityIsImpure(chamfer, impure, kNullTag, true, true, true, true);
        if (impure) continue;
        // Guards against a second connection for one chamfer, as when two entities lead to it. The
        // chamfer is still reached, so propagation goes on from it either way.
        if (!connections_->GetDependentChamferConnectionOfChamferEntity(chamfer)) {
          connections_->AddDependentChamferConnection(new DependentChamferConnection(record));
        }
        reached.push_back(chamfer);
        continue;
      }
      if (!IsChamferDataPure(record)) continue;
      if (configureManager_->GetFoundData().FindChamferChainData(chamfer)) continue;
      const ConfigureFoundData data(ConfigureFoundDataTypeChamferChain, {record}, false, 0, true,
                                    false);
      if (!configureManager_->AddFoundData(data)) continue;
      if (!connections_->GetDependentChamferConnectionOfChamferEntity(chamfer)) {
        // The record is read through a const reference, so the temporary label data is created on
        // a copy, and the connection is built from that copy.
        ChamferDataUnit copy = record;
        copy.CreateTemporaryChamferLabelData(interaction_);
        connections_->AddDependentChamferConnection(new DependentChamferConnection(copy));
      }
      reached.push_back(chamfer);
    }
  }
}

bool PurityManager::IsChamferDataPure(const ChamferDataUnit& chamfer) {
  const auto pure = [this](Tag entity) {
    bool impure = false;
    EntityIsImpure(entity, impure, kNullTag, true, true, true, true);
    return !impure;
  };
  const Tag entity = chamfer.GetChamferEntity();
  // Where offset constructions are not supported, the configuration is not read and the chamfer
  // entity alone decides.
  if (!interaction_->IsSupportingOffsetChamferConstructions()) return pure(entity);
  using Configuration = ChamferDataUnit::OffsetChamferConfigurationType;
  Configuration type = Configuration::kNone;
  Tag partner = kNullTag;
  chamfer.GetOffsetChamferConfigurationData(type, partner);
  switch (type) {
    case Configuration::kNone:
      return pure(entity);
    // A record in the partner role is refused outright. In the dependent role both entities are
    // tested, so a single impure one is enough to refuse the record.
    case Configuration::kPartner:
      return false;
    case Configuration::kDependent:
      return pure(entity) && pure(partner);
  }
  return true;
}

// ---- Identical equivalence classes ----

void PurityManager::UpdateIdenticalEquivalenceClassData(Tag entity, std::vector<Tag>& reached) {
  Reference* reference = interaction_->FindInReferenceMap(entity);
  if (!reference) return;
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  FoundDataManager& found = interaction_->GetFoundDataManager();
  // One relaxed answer for the reference stops the step for all its classes, before any class is
  // marked as handled.
  if (found.IsEquivalenceClassMemberRelaxed(reference)) return;
  for (EquivalenceClass* equivalenceClass : classes) {
    // Classes are marked, not entities, so when another member of the same class is expanded it
    // finds the class done.
    if (!processed_.equivalenceClasses.insert(equivalenceClass->GetTag()).second) continue;
    if (!IsIdenticalEquivalenceClassPure(equivalenceClass)) continue;
    if (configureManager_->GetFoundData().FindObjectData(equivalenceClass->GetTag())) continue;
    for (const Reference* member : equivalenceClass->GetMemberReferences()) {
      // A member whose membership is relaxed is not reached, so propagation does not pass to it
      // through this class. The head, if there is one, is added separately below.
      if (!found.IsMembershipRelaxed(member, equivalenceClass)) {
        reached.push_back(member->GetEntityTag());
      }
    }
    if (const Reference* head = equivalenceClass->GetHeadReference()) {
      reached.push_back(head->GetEntityTag());
    }
    const ConfigureFoundData data(ConfigureFoundDataTypeEquivalenceClass, equivalenceClass, false,
                                  false, 0);
    if (!configureManager_->AddFoundData(data)) continue;
    connections_->AddConfigureConnectionIdenticalEquivalenceClass(
        new ConfigureConnectionIdenticalEC(equivalenceClass));
  }
}

// ---- Mirrors ----

void PurityManager::UpdateMirrorData(Tag entity, std::vector<Tag>& reached,
                                     bool& redundanciesNeeded) {
  MirrorManager* mirrors = configureManager_->GetMirrorManager();
  if (!mirrors) return;
  MirrorManager::MirrorSymmetries symmetries;
  mirrors->FindMirrorSymmetries(RefDefPair{entity}, symmetries);
  for (const MirrorSymmetry& symmetry : symmetries) {
    const ConfigureConnectionArray::MirrorPairKey key{symmetry.mirror,
                                                      {symmetry.first, symmetry.second}};
    // The key joins the mirror with both references in the order given, so one face can take part
    // in several pairs, and each pair is judged once.
    if (!processed_.mirrorSymmetries.insert(key).second) continue;
    if (!IsMirrorSymmetryPairPure(symmetry)) continue;
    connections_->AddConfigureConnectionMirrorSymmetryPair(
        new ConfigureConnectionMirrorSymmetryPair(key));
    for (const Reference* side : {symmetry.first, symmetry.second}) {
      if (side && side->GetEntityTag() != entity) reached.push_back(side->GetEntityTag());
    }
    // Raised only when a pair was connected. It is not reset otherwise, so a value set by an
    // earlier call survives.
    redundanciesNeeded = true;
  }
}

// Accepts a pair only if both sides are faces that can follow each other through the mirror. Tests
// on null come first, as the rest dereferences all three pointers.
bool PurityManager::IsMirrorSymmetryPairPure(const MirrorSymmetry& symmetry) {
  if (!symmetry.mirror || !symmetry.first || !symmetry.second) return false;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag a = symmetry.first->GetEntityTag();
  const Tag b = symmetry.second->GetEntityTag();
  if (!utils.IsFace(a) || !utils.IsFace(b)) return false;
  const Reference* plane = symmetry.mirror->GetMirrorPlaneReference();
  // When the mirror plane is itself an initial seed, its pairs are not pure. A mirror without a
  // plane reference passes this test.
  if (plane && configureManager_->IsInitialSeedEntity(plane->GetEntityTag())) return false;
  const bool reblendA = configureManager_->IsReblend(a);
  const bool reblendB = configureManager_->IsReblend(b);
  const OperationsManager* operations = configureManager_->GetOperationsManager();
  const bool inRigidGroup = operations && (operations->IsInOperationRigidGroup(a) ||
                                           operations->IsInOperationRigidGroup(b));
  // A blend that is a reblend on one side only is refused, unless either face is in an operation's
  // rigid group. For example, with a true, b false and no group the pair is impure; with b in a
  // group the test is skipped.
  if (!inRigidGroup && reblendA != reblendB) return false;
  const auto onBodyWithSystems = [this](Tag face) {
    return configureManager_->GetBodyCoordinateSystemOfEntity(face);
  };
  if (reblendA && reblendB) {
    // Both blends keep their radius only where all of both chains and their unders are mirrored.
    std::vector<Tag> chain;
    interaction_->EntityGetBlendExcChain(a, chain);
    std::vector<Tag> other;
    interaction_->EntityGetBlendExcChain(b, other);
    chain.insert(chain.end(), other.begin(), other.end());
    for (const Tag blend : chain) {
      std::vector<Tag> unders;
      // A chain entry for which no unders are found is skipped, and its own presence in the mirror
      // is not checked either. For the rest, one blend or under outside the mirror refuses the
      // pair.
      if (!interaction_->EntityGetBlendUnders(blend, unders)) continue;
      if (!symmetry.mirror->ContainsReferenceToEntity(blend)) return false;
      for (const Tag under : unders) {
        if (!symmetry.mirror->ContainsReferenceToEntity(under)) return false;
      }
    }
  }
  return !onBodyWithSystems(a) && !onBodyWithSystems(b);
}

// ---- Patterns ----

void PurityManager::UpdatePatternData(Tag entity, std::vector<Tag>& reached) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction_, entity, references);
  const bool vertex = interaction_->EntityIsProfileOrSketchVertex(entity);
  // A vertex may go on without any reference, because its positions are worked out through its
  // edges; other entities need at least one.
  if (references.empty() && !vertex) return;
  std::set<PatternPosition, PatternPositionLessThan> positions;
  std::vector<Pattern*> wholePatterns;
  if (!vertex) {
    configureManager_->GetPatternPositionsOfFace(entity, positions, wholePatterns, true);
  } else {
    // A vertex takes its patterns from its edges. Each edge position names a candidate pattern,
    // and the vertex gets a position only in those that the cache reports as satisfied for it.
    // Edges that share a pattern collapse to one position in the set.
    VertexPatternFinder finder(configureManager_, entity, nullptr);
    std::vector<Tag> copies;
    if (finder.FindVertexPattern(copies)) {
      std::vector<Tag> edges;
      interaction_->GetSLBUtils().VertexGetOrientedEdges(entity, edges);
      std::set<PatternPosition, PatternPositionLessThan> edgePositions;
      for (const Tag edge : edges) {
        configureManager_->GetPatternPositionsOfFace(edge, edgePositions, wholePatterns, true);
      }
      VertexPatternCache& cache = configureManager_->GetVertexPatternCache();
      for (const PatternPosition& position : edgePositions) {
        if (cache.FindSatisfiedVertexPattern(position.pattern, entity, nullptr)) {
          positions.insert(PatternPosition(position.pattern, entity));
        }
      }
    }
  }
  for (const PatternPosition& position : positions) UpdatePatternPositionData(position, reached);
}

void PurityManager::UpdatePatternPositionData(const PatternPosition& position,
                                              std::vector<Tag>& reached) {
  if (processed_.patternPositions.contains(position) || IsPatternAxisPositionExempt(position)) {
    return;
  }
  PatternPosition first = position;
  // Work starts from occurrence 0 whichever occurrence was met. Meeting occurrence 3 of 5 gives
  // the first position 0 and the dependents 1 to 4, so one call covers the whole row.
  first.occurrence = 0;
  processed_.patternPositions.insert(first);
  std::vector<Tag> firstEntities;
  PatternPosition::GetEntitiesOfPosition(first, firstEntities, false);
  std::set<Tag> tied(firstEntities.begin(), firstEntities.end());

  Pattern* pattern = position.pattern;
  int occurrences = pattern->GetOccurrenceCount();
  const auto [behaviour, level] = pattern->GetStructureObjectBehaviour();
  // Here the child occurrences are counted through as well: 4 parent occurrences with 3 child
  // occurrences each give 12, so the dependents run from 1 to 11.
  if (behaviour == StructureObjectBehaviourTypeChangeLeafShape && pattern->IsParentPattern()) {
    occurrences *= position.GetChildPatternOccurrenceCount();
  }
  std::set<PatternPosition, PatternPositionLessThan> dependents;
  for (int occurrence = 1; occurrence < occurrences; ++occurrence) {
    PatternPosition dependent = first;
    dependent.occurrence = occurrence;
    dependents.insert(dependent);
  }
  // Only a position that stands for a whole occurrence adds direction positions; one with its own
  // face index keeps the plain list.
  if (first.faceIndex == PatternPosition::kWholeOccurrence) first.AddDirectionPositions(dependents);

  const int version = interaction_->GetVersion();
  for (const PatternPosition& dependent : dependents) {
    PatternPosition master = dependent;
    // Without a master position the dependent is used for both roles. The assignment is repeated
    // because the failed call was given `master` to write to.
    if (!dependent.GetMasterPosition(master)) master = dependent;
    if (processed_.patternPositions.contains(dependent)) continue;
    PatternPositionConfigureConnection* connection =
        PatternPositionConfigureConnection::Create(version, master, dependent);
    // A dependent for which no connection could be created stays unmarked and its entities are not
    // tied, so a later call can try it again.
    if (!connection) continue;
    processed_.patternPositions.insert(dependent);
    connections_->AddPatternPositionConfigureConnection(connection);
    std::vector<Tag> entities;
    PatternPosition::GetEntitiesOfPosition(dependent, entities, false);
    tied.insert(entities.begin(), entities.end());
  }
  // Positions may yield null tags, which must not be propagated. The set also removes entities
  // shared by several positions, while those of the first occurrence are handed back even if no
  // connection was made.
  tied.erase(kNullTag);
  reached.insert(reached.end(), tied.begin(), tied.end());
}

}  // namespace ZELMOUNIT017
