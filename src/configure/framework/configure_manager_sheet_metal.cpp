// The questions that both algorithms ask about contour flanges, corners and complex procedural
// features, answered from the caches built with the manager; the construction callback of a
// complex procedural feature; and the ties that rigid procedural features make between faces.

#include <algorithm>

#include "configure/framework/configure_manager_base.h"
#include "foundation/assertion.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/sheet_metal/contour_flange.h"
#include "session/interaction.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"
#include "zelmo/interface_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

namespace {

// The sizes of a body's topology, to tell whether a callback changed it.
struct TopologyCounts {
  int faces = 0;
  int edges = 0;
  int vertices = 0;

  // All three counts must agree, so a change in just one of them makes two values unequal.
  bool operator==(const TopologyCounts&) const = default;
};

TopologyCounts CountTopology(const ZELMOBody& body, int version) {
  return {body.GetFaces(version, nullptr), body.GetEdges(version, nullptr),
          body.GetVertices(version, nullptr)};
}

// The other flange that shares the plate at (column, 0), with its column at that plate.
void FindFlangeSharingPlate(const ContourFlangePositions& platePositions, ContourFlange* flange,
                            int column, std::pair<ContourFlange*, int>& out) {
  // A plate with a single cached position has no second flange. With positions (F, column 0) and
  // (G, column 3) on the plate, asking for F gives G and 3, and asking for G gives F and 0. When
  // nothing matches, out stays as the caller set it.
  const auto found = platePositions.find(flange->GetPlate(column, 0));
  if (found == platePositions.end() || found->second.size() <= 1) return;
  const std::vector<ContourFlangePosition>& positions = found->second;
  if (positions[0].first == flange) {
    out = {positions[1].first, positions[1].second.first};
  } else if (positions[1].first == flange) {
    out = {positions[0].first, positions[0].second.first};
  }
}

}  // namespace

// ---- Contour flanges ----

ContourFlangeEditType ConfigureManagerBase::GetContourFlangeEditType(ContourFlange* flange) {
  // A flange without an entry gets one holding the value-initialised type, so this lookup can add
  // to the map and is not const.
  return contourFlangeEditTypes_.try_emplace(flange, ContourFlangeEditType{}).first->second;
}

// The result points into the cache and is null for a face without an entry; it is valid only while
// that entry stays.
const std::vector<ContourFlangePosition>*
ConfigureManagerBase::GetContourFlangePositionsOfFace(Tag face) const {
  const auto found = contourFlangeData_.thicknessFacePositions.find(face);
  return found == contourFlangeData_.thicknessFacePositions.end() ? nullptr : &found->second;
}

const std::vector<ContourFlangePosition>* ConfigureManagerBase::GetContourFlangePlatePositions(
    Tag face) const {
  const auto found = contourFlangeData_.platePositions.find(face);
  return found == contourFlangeData_.platePositions.end() ? nullptr : &found->second;
}

// The return value alone tells whether the face is a cached bend, so positions may be null. On
// false, *positions is left as it was.
bool ConfigureManagerBase::GetContourFlangeBendPositions(
    Tag face, const std::vector<ContourFlangePosition>** positions) const {
  const auto found = contourFlangeData_.bendPositions.find(face);
  if (found == contourFlangeData_.bendPositions.end()) return false;
  if (positions) *positions = &found->second;
  return true;
}

void ConfigureManagerBase::GetIntersectingContourFlanges(ContourFlange* flange,
                                                         std::pair<ContourFlange*, int>& atStart,
                                                         std::pair<ContourFlange*, int>& atEnd) {
  // Only the pointers are cleared, so the column of each pair has a meaning only when its pointer
  // is not null afterwards.
  atStart.first = nullptr;
  atEnd.first = nullptr;
  if (!flange) return;
  FindFlangeSharingPlate(contourFlangeData_.platePositions, flange, 0, atStart);
  FindFlangeSharingPlate(contourFlangeData_.platePositions, flange, flange->GetColumnCount() - 1,
                         atEnd);
}

// Goes from the face to its plate, then to the flanges with a position on that plate, and compares
// the edit type of each. A layer face counts as soon as one flange matches; another face must also
// have a thickness position of its own on that same flange.
bool ConfigureManagerBase::IsContourFlangeFaceUndergoingEditOfType(Tag face,
                                                                   ContourFlangeEditType type) {
  if (interaction_->GetContourFlanges().empty() || !interaction_->GetSLBUtils().IsFace(face)) {
    return false;
  }
  const Tag plate = interaction_->FaceGetPlate(face);
  if (plate == kNullTag) return false;
  const std::vector<ContourFlangePosition>* positions = GetContourFlangePlatePositions(plate);
  if (!positions) return false;
  const auto* facePositions = GetContourFlangePositionsOfFace(face);
  for (const ContourFlangePosition& position : *positions) {
    if (GetContourFlangeEditType(position.first) != type) continue;
    if (interaction_->FaceIsLayerFace(face)) return true;
    if (facePositions && std::ranges::any_of(*facePositions, [&](const auto& entry) {
          return entry.first == position.first;
        })) {
      return true;
    }
  }
  return false;
}

// An under is exceptional when it is a planar thickness face that neither the corner cache nor the
// flange cache knows. Without corners the answer is no before the toolkit is asked.
bool ConfigureManagerBase::DoesContourFlangeRowBendHaveExceptionalUnder(Tag bend) {
  if (interaction_->GetCorners().empty()) return false;
  const int version = interaction_->GetInterfaceVersion();
  std::vector<Tag> unders;
  ToolkitFeatAskUndersCallback(version, bend, interaction_->GetFeatureMultipleBodyParameters(bend),
                               unders);
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  return std::ranges::any_of(unders, [&](Tag under) {
    return interaction_->FaceIsThicknessFace(under) &&
           kernel.GetGeometricClass(under) == EntityClass::kPlane &&
           !cornerData_.faceCornerLabels.contains(under) &&
           !contourFlangeData_.thicknessFacePositions.contains(under);
  });
}

// ---- Complex procedural features ----

bool ConfigureManagerBase::DoesCPFConnectorHaveWrapCut(Tag cpf) {
  const Tag connector = interaction_->DetermineConnectorForCPF(cpf);
  if (connector == kNullTag) return false;
  std::vector<WrapCut*> wrapCuts;
  return interaction_->ConnectorGetWrapCuts(connector, wrapCuts);
}

bool ConfigureManagerBase::IsCPFConstructionCallbackAllowed(Tag cpf) {
  // A feature whose owning body is a key of this map is refused before the flange rules are looked
  // at.
  if (!bodyToBodySystems_.empty() &&
      bodyToBodySystems_.contains(GetOwningParentBody(interaction_->GetInterfaceVersion(), cpf))) {
    return false;
  }
  const std::vector<ContourFlangePosition>* positions = nullptr;
  if (!GetContourFlangeBendPositions(cpf, &positions)) return true;
  // Only the end bends of a flange, and bends whose change reaches beyond the flange, may be
  // rebuilt by the application.
  for (const ContourFlangePosition& position : *positions) {
    // In an open flange of 5 columns, columns 0 and 4 pass. In a closed one column 4 is no end,
    // and passes only through the last two tests, which depend on the feature and not on the
    // position.
    const int column = position.second.first;
    if (column == 0) return true;
    if (position.first->GetIsOpen() && column == position.first->GetColumnCount() - 1) return true;
    if (DoesContourFlangeRowBendHaveExceptionalUnder(cpf)) return true;
    if (DoesCPFConnectorHaveWrapCut(cpf)) return true;
  }
  return false;
}

// Lets the application fill objects and equations for the feature. Without a callback this
// succeeds and leaves both arrays untouched. After a failure they keep whatever the callback
// wrote, so the result must be checked before they are used.
ResultType ConfigureManagerBase::CPFConstructionCallback(
    Tag cpf, ZELMO::Array<int>& objects,
    ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations) {
  const ZELMO::ComplexFeatureConstructionCallback callback =
      interaction_->GetComplexFeatureConstructionCallback();
  if (!callback) return ResultTypeOk;
  bool abort = false;
  ZELMO::StaticData::SetAbortableCodePositionReached(CodePositionBeforeConstructionCallback, abort);
  if (abort) return ResultTypeAborted;

  const int version = interaction_ ? interaction_->GetInterfaceVersion()
                                   : ZELMO::InterfaceManager::GetCurrentVersion();
  const ZELMOBody body = GetOwningParentBody(version, cpf);
  // Counted before the call, because the check afterwards needs the old numbers: a body that goes
  // from 6 faces to 7 fails the feature even if the callback reported success.
  const TopologyCounts before = CountTopology(body, version);
  const int identifier = ToolkitFeatAskIdentifier(cpf);

  FeatureProcedureCallbackStatus status{};
  cpfCallbackRunning_ = true;
  {
    // The inner scope stops the timer right after the callback, so the topology check is not
    // counted as callback time.
    const ScopedTimer timer(interaction_->GetInfoCollector(),
                            InfoCollectorType::kCPFConstructionCallbacks);
    status = callback(interaction_->GetTag(), cpf, body.GetTag(), identifier, objects, equations);
  }
  cpfCallbackRunning_ = false;

  // The callback describes the feature; it must not change the body.
  if (status != FeatureProcedureCallbackStatus{} || CountTopology(body, version) != before) {
    return ResultTypeFeatureCallbackFailed;
  }
  return ResultTypeOk;
}

// ---- Rigid procedural features ----

void ConfigureManagerBase::RemoveRPFFaces(Tag face, std::vector<Tag>& faces,
                                          std::vector<std::pair<Tag, Tag>>& pairs,
                                          std::vector<Tag>& rigidFeatures) {
  // Faces of the same rigid feature leave the list together, while a face that the feature only
  // depends on stays and is noted in pairs. With F1 and F2 in feature R, and R dependent on F3,
  // the list F1, F2, F3 becomes F3, with the pair (F3, R).
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  if (!kernel.IsFace(face)) return;
  std::erase(faces, face);
  const Tag feature = interaction_->TopolGetRigidFeature(face);
  if (feature == kNullTag) return;
  rigidFeatures.push_back(feature);
  // The predicate also records pairs, which works because erase_if applies it exactly once to each
  // element.
  std::erase_if(faces, [&](Tag other) {
    if (!kernel.IsFace(other)) return false;
    if (interaction_->TopolGetRigidFeature(other) == feature) return true;
    std::vector<Tag> dependents;
    interaction_->EntityGetDependentRigidFeatures(other, dependents);
    if (std::ranges::find(dependents, feature) != dependents.end())
      pairs.emplace_back(other, feature);
    return false;
  });
}

void ConfigureManagerBase::CollectDependentFeatures(Tag entity, std::set<Tag>& entities) {
  // The visited set ends the recursion when features lead back to each other. It is a member and
  // is not cleared here, so a later walk skips what an earlier one reached unless it is emptied in
  // between.
  if (!visitedFeatures_.insert(entity).second) return;
  std::vector<Tag> features;
  interaction_->EntityGetDependentFeatures(entity, features);
  const int version = interaction_->GetInterfaceVersion();
  for (const Tag feature : features) {
    std::vector<Tag> tags;
    ToolkitPlateGroupQuery(version, feature, entity,
                           interaction_->GetFeatureMultipleBodyParameters(feature), tags);
    // Becomes true when a tag is followed, even one visited before. An entity whose tags are all
    // skipped, or that has none, is not added to entities.
    bool walked = false;
    for (const Tag tag : tags) {
      if (interaction_->TopolHasAssociatedNonVariationalComplexFeature(tag)) continue;
      CollectDependentFeatures(tag, entities);
      walked = true;
    }
    if (walked) entities.insert(entity);
  }
}

void ConfigureManagerBase::GetSymmetricLayerFacesOfPlate(Tag plate,
                                                         std::map<Tag, std::vector<Tag>>& faces) {
  // Only the second side is asked for. Results are appended under the plate of the opposite face,
  // not under the given plate, and what the map already holds stays.
  std::vector<Tag> secondLayer;
  ToolkitPlateAskLayerFacesBySide(interaction_->GetInterfaceVersion(), plate, nullptr,
                                  &secondLayer);
  for (const Tag face : secondLayer) {
    std::vector<RefDefPair> pairs;
    ExpandEntityToRefDefPairs({face, nullptr}, pairs, true);
    for (const RefDefPair& pair : pairs) {
      std::vector<Reference*> references;
      interaction_->FindInReferenceMap(pair.entity, pair.instance, references);
      if (references.size() != 1) continue;
      std::vector<Relation*> relations;
      references.front()->GetRelations(relations);
      for (Relation* relation : relations) {
        if (relation->GetType() != RelationTypeSymmetric || IsRelationRelaxed(relation)) continue;
        const std::vector<ReferenceBase*>& ends = relation->GetReferences();
        if (ends.size() < 2 || !ends[0] || !ends[1]) continue;
        // The pair may be either end. If the first end is another entity, it is the opposite face;
        // if it is this entity in the same instance, the second end is. This entity in another
        // instance is a different occurrence, so the relation is skipped.
        RefDefPair other = ends[0]->GetRefDefPair();
        if (other.entity == pair.entity) {
          if (other.instance != pair.instance) continue;
          other = ends[1]->GetRefDefPair();
        }
        if (other.instance == pair.instance && interaction_->FaceIsLayerFace(other.entity)) {
          faces[interaction_->FaceGetPlate(other.entity)].push_back(other.entity);
        }
      }
    }
  }
}

// ---- Test entries ----

ResultType ConfigureManagerBase::TestCPFConstructionCallback(
    Tag cpf, ZELMO::Array<int>& objects,
    ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations) {
  // Runs the callback directly, without asking IsCPFConstructionCallbackAllowed first.
  return CPFConstructionCallback(cpf, objects, equations);
}

}  // namespace ZELMOUNIT017
