// One step of pure propagation: from the kind of an entity, the connection kinds that apply, each
// run as its own timed step in a fixed order. This file holds the dispatcher, the small steps
// (scaled edges, blends, dependent blends, laminar edge controls, control and interpolation
// points) and the offset and offset-relation steps, which carry purity across walls.

#include <algorithm>
#include <set>
#include <vector>

#include "cache/offset_data_units.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/algorithm2/purity_timing.h"
#include "configure/framework/configure_found_data.h"
#include "configure/framework/single_fact_connections.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/found_data.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "toolkit/offsets.h"

namespace ZELMOUNIT017 {

// Runs the steps that fit the entity's kind and appends what they tie to `next`, which is not
// cleared here, so one vector can gather the results of several calls. The result is false only
// when the offset-relation step fails; the later steps still run then, so `next` and the
// connections may grow even on failure. `redundanciesNeeded` is handed on to the mirror step,
// which can raise it but does not lower it.
bool PurityManager::ExpandPurePropagation(Tag entity, std::vector<Tag>& next, bool firstPass,
                                          bool& redundanciesNeeded) {
  InfoCollector& collector = interaction_->GetInfoCollector();
  const bool inSupports = InSupports();
  // Passes the step's own return value through, which is how the offset-relation step reports
  // success. A bare `return` inside a step leaves that step alone, and the dispatcher goes on with
  // the next one.
  const auto timed = [&](ExpandTimeCounter counter, auto&& step) {
    return TimeExpandStep(collector, counter, inSupports, step);
  };
  bool ok = true;

  // Runs ahead of the flags and of the steps that read relations and equivalence classes, so what
  // this search finds is in place before they look.
  timed(&InfoCollector::IncrementExpandPurePropagationGeometricFindTime,
        [&] { configureManager_->FindEquivalenceClassesAndRelations({RefDefPair{entity}}, true); });
  const EntityPurityFlags kind(interaction_, entity);
  const bool edge = kind.isProfileEdge || kind.isSketchEdge;

  if (edge) {
    timed(&InfoCollector::IncrementExpandPureOperationScaledEdgeTime, [&] {
      // The edge is remembered before the seed test, so an edge that is not a seed is also tested
      // just once.
      if (!processed_.scaledEdges.insert(entity).second) return;
      if (!configureManager_->IsSeedRefDefPair(RefDefPair{entity})) return;
      connections_->AddConfigureConnectionScaledEdge(new ConfigureConnectionScaledEdge(entity));
    });
  }
  if (kind.isFace) {
    timed(&InfoCollector::IncrementExpandPureOffsetTime, [&] { UpdateOffsetData(entity, next); });
  }
  if (kind.isFace || edge || kind.isEquivalenceClassHead) {
    // Class heads take part beside faces and edges because a relation may end on one:
    // IsOffsetRelationPure accepts a head even where it is not topology.
    ok = timed(&InfoCollector::IncrementExpandPureOffsetRelationTime,
               [&] { return UpdateOffsetRelationData(entity, next); });
  }
  const bool faceOrProfileEdge = kind.isFace || kind.isProfileEdge;
  // The pass decides between the two blend steps: the first pass follows reblend chains, later
  // passes follow dependent blends. Each step keeps its own handled set, so an entity seen in the
  // first pass can still go through the other step later.
  if (firstPass && faceOrProfileEdge) {
    timed(&InfoCollector::IncrementExpandPureBlendTime, [&] { UpdateBlendData(entity, next); });
  }
  if (!firstPass && faceOrProfileEdge) {
    timed(&InfoCollector::IncrementExpandPureDependentBlendTime, [&] {
      if (!processed_.dependentBlends.insert(entity).second) return;
      std::vector<Tag> blends;
      GetDependentBlendsForPurity(entity, blends);
      if (blends.empty()) return;
      next.insert(next.end(), blends.begin(), blends.end());
      // The dependent blends hang on the expanded entity, and their chain gets the radius 0.0
      // rather than one read from the model, unlike the chain in UpdateBlendData.
      connections_->AddDependentReblendChain(entity, ReblendChain(blends, 0.0));
    });
  }
  if (!firstPass && (kind.isFace || edge)) {
    timed(&InfoCollector::IncrementExpandPureDependentChamferTime,
          [&] { UpdateDependentChamferData(entity, next); });
  }
  if (kind.isFace) {
    timed(&InfoCollector::IncrementExpandPureDependentLaminarEdgeTime, [&] {
      if (!processed_.laminarEdges.insert(entity).second) return;
      std::vector<LaminarEdgeControlDataUnit> controls;
      if (!interaction_->EntityGetLaminarEdgeControls(entity, controls)) return;
      // Controls are only collected here. No tag goes to `next`, so this step does not widen the
      // propagation.
      for (const LaminarEdgeControlDataUnit& control : controls) laminarEdgeControls_->Add(control);
    });
    timed(&InfoCollector::IncrementExpandPureContourFlangeTime,
          [&] { UpdateContourFlangeData(entity, next); });
  }
  if (kind.isFace || edge || kind.isEquivalenceClassHead) {
    timed(&InfoCollector::IncrementExpandPureIdenticalECTime,
          [&] { UpdateIdenticalEquivalenceClassData(entity, next); });
  }
  if (kind.isFace || kind.isEquivalenceClassHead) {
    timed(&InfoCollector::IncrementExpandPureMirrorTime,
          [&] { UpdateMirrorData(entity, next, redundanciesNeeded); });
  }
  if (kind.isFace || kind.isProfileEdge || kind.isProfileOrSketchVertex || kind.isInPattern) {
    timed(&InfoCollector::IncrementExpandPurePatternTime, [&] { UpdatePatternData(entity, next); });
  }
  if (kind.isFace) {
    timed(&InfoCollector::IncrementExpandPureCornerTime, [&] { UpdateCornerData(entity, next); });
  }
  // A profile edge takes both point steps. Their handled sets are separate, so the first step does
  // not shut the edge out of the second.
  if (kind.isControlPoint || kind.isProfileEdge) UpdateControlPointData(entity, next);
  if (kind.isInterpolationPoint || kind.isProfileEdge) UpdateInterpolationPointData(entity, next);
  return ok;
}

void PurityManager::UpdateBlendData(Tag entity, std::vector<Tag>& reached) {
  if (!processed_.blends.insert(entity).second) return;
  double radius = 0.0;
  // IsReblend answers the question and also fills in the radius that the chain is given. An entity
  // that is no reblend stops here, already marked as handled.
  if (!configureManager_->IsReblend(entity, &radius)) return;
  std::vector<Tag> chain;
  interaction_->EntityGetBlendExcChain(entity, chain);
  // Takes the entity out in case its own chain lists it: ReblendChain receives it separately, and
  // `reached` is meant for the other blends.
  std::erase(chain, entity);
  connections_->AddReblendChain(ReblendChain(entity, chain, radius));
  reached.insert(reached.end(), chain.begin(), chain.end());
}

// The point connections: from the owner of control or interpolation points to their virtual
// points. When the entity is itself such a point, not an owner, nothing is made.
template <typename Point, typename Connection>
void PurityManager::UpdatePointData(Tag entity, std::set<Tag>& processed,
                                    std::vector<Tag>& reached) {
  if (!processed.insert(entity).second) return;
  Reference* reference = interaction_->FindInReferenceMap(entity);
  if (!reference) return;
  const std::vector<Point*> points = reference->GetUsers<Point>();
  // The first point answers for the whole list: if its owner is another reference, no point gets a
  // connection. The empty test must come first, because front() on an empty vector is undefined.
  if (points.empty() || points.front()->GetOwnerEntityReference() != reference) return;
  for (Point* point : points) {
    reached.push_back(point->GetVirtualPointTag());
    connections_->AddNewConfigureConnection(new Connection(point));
  }
}

void PurityManager::UpdateControlPointData(Tag entity, std::vector<Tag>& reached) {
  UpdatePointData<ControlPoint, ConfigureConnectionControlPoint>(entity, processed_.controlPoints,
                                                                 reached);
}

void PurityManager::UpdateInterpolationPointData(Tag entity, std::vector<Tag>& reached) {
  UpdatePointData<InterpolationPoint, ConfigureConnectionInterpolationPoint>(
      entity, processed_.interpolationPoints, reached);
}

// ---- Offsets ----

void PurityManager::UpdateOffsetData(Tag face, std::vector<Tag>& reached) {
  // Tested here but inserted only at the end. Inserted at once, the face would make wasHandled
  // reject each record that lists it on its own side. For example, face 10 with a record of {10}
  // against {20} adds the offset and reaches 20; when 20 is expanded, its record touches the
  // handled 10 and is skipped, so the wall gets one connection.
  if (processed_.offsets.contains(face)) return;
  std::vector<ZELMOOffsetData> records;
  interaction_->FaceGetOffsetData(face, records);
  // A record that touches a face handled before was made from that face. The face itself joins
  // the handled faces only after its records, so the set stands still while they are read.
  const std::set<Tag>& handled = processed_.offsets;
  const auto wasHandled = [&handled](const std::vector<Tag>& faces) {
    return std::ranges::any_of(faces, [&handled](Tag f) { return handled.contains(f); });
  };
  for (const ZELMOOffsetData& record : records) {
    std::vector<Tag> ownSide, otherSide;
    record.GetFaces(face, ownSide, otherSide);
    const OffsetData offset(ownSide, otherSide, record.GetThickness(),
                            ToToolkitOffsetType(record.GetAllignmentType()));
    if (wasHandled(ownSide) || wasHandled(otherSide)) continue;
    if (interaction_->FaceIsLayerFace(face)) continue;
    const ConfigureFoundData data(ConfigureFoundDataTypeOffset, offset, false, 0, true);
    // A record that is refused gives neither a connection nor reached faces, which keeps both in
    // step with the found data.
    if (!configureManager_->AddFoundData(data)) continue;
    std::ranges::copy_if(ownSide, std::back_inserter(reached), [face](Tag f) { return f != face; });
    reached.insert(reached.end(), otherSide.begin(), otherSide.end());
    connections_->AddOffsetData(offset);
  }
  processed_.offsets.insert(face);
}

namespace {

// The two ends of a relation lie in different partitions, or in one with different instances.
bool EndsAreApart(const SLBUtils& utils, const ReferenceBase* first, const ReferenceBase* second) {
  // Different partitions settle the question at once; instances are compared only for ends that
  // share a partition.
  if (utils.EntityGetPartition(first->GetEntityTag()) !=
      utils.EntityGetPartition(second->GetEntityTag())) {
    return true;
  }
  return first->GetInstance() != second->GetInstance();
}

}  // namespace

// Returns false in one case: a two-ended offset relation whose ends are apart and which has
// non-analytic references. The result type is set first, and the remaining relations are left
// unread. An entity handled earlier, or one without relations, counts as success.
bool PurityManager::UpdateOffsetRelationData(Tag entity, std::vector<Tag>& reached) {
  if (!processed_.offsetRelationEntities.insert(entity).second) return true;
  std::vector<Relation*> relations;
  interaction_->GetRelationsOfTypeForEntity(entity, RelationTypeOffset, &relations);
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (Relation* relation : relations) {
    // Marked before it is judged, so a relation met again from its other end is neither tested nor
    // connected twice.
    if (!processed_.offsetRelations.insert(relation->GetTag()).second) continue;
    const std::vector<ReferenceBase*>& references = relation->GetReferences();
    // The count is checked before the two indices are used. A relation with ends apart but no
    // non-analytic references gets past this test and is then turned down by IsOffsetRelationPure,
    // without failing the whole step.
    if (relation->GetType() == RelationTypeOffset && references.size() == 2 &&
        EndsAreApart(utils, references[0], references[1]) &&
        relation->ContainsNonAnalyticReferences()) {
      configureManager_->SetConfigureResult(ResultTypeNonAnalyticRelation);
      return false;
    }
    if (!IsOffsetRelationPure(relation)) continue;
    if (configureManager_->GetFoundData().FindObjectData(relation->GetTag())) continue;
    const ConfigureFoundData data(
        relation, false, 0, configureManager_->ShouldAddRelationAsRigidGroups(relation), kNullTag);
    if (!configureManager_->AddFoundData(data)) continue;
    connections_->AddConfigureConnectionOffsetRelation(
        new ConfigureConnectionOffsetRelation(relation));
    for (const ReferenceBase* reference : references) {
      const Tag other = reference->GetEntityTag();
      if (other != entity) reached.push_back(other);
    }
  }
  return true;
}

// Refuses on the first condition that does not hold. Both references must be checked for null
// before EndsAreApart, which dereferences them.
bool PurityManager::IsOffsetRelationPure(Relation* relation) {
  if (relation->GetType() != RelationTypeOffset) return false;
  if (relation->GetIsDangling() || !relation->IsReferenceCombinationValid() ||
      relation->IsConnectedToIdenticalClass()) {
    return false;
  }
  if (configureManager_->IsRelationRelaxed(relation)) return false;
  const ReferenceBase* first = relation->GetReference(0);
  const ReferenceBase* second = relation->GetReference(1);
  if (!first || !second) return false;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (EndsAreApart(utils, first, second)) return false;
  const Tag a = first->GetEntityTag();
  const Tag b = second->GetEntityTag();
  for (const Tag end : {a, b}) {
    if (!utils.IsTopol(end) && !interaction_->IsEntityReferencedAsEquivalenceClassHead(end)) {
      return false;
    }
  }
  for (const Tag end : {a, b}) {
    // One coordinate system of either sort, at either end, is enough to refuse the relation.
    if (configureManager_->GetAuxiliaryBodyCoordinateSystemOfEntity(end) ||
        configureManager_->GetBodyCoordinateSystemOfEntity(end)) {
      return false;
    }
  }
  const ZELMOBody bodyA = GetOwningBody(a);
  const ZELMOBody bodyB = GetOwningBody(b);
  // Types are compared only when both ends have an owning body, so an end without one does not
  // count against the relation here.
  if (bodyA.GetTag() != kNullTag && bodyB.GetTag() != kNullTag &&
      bodyA.GetType() != bodyB.GetType()) {
    return false;
  }
  if (configureManager_->ShouldFixProfileRelation(relation)) return false;
  return !interaction_->GetNonPersistentObjectManager().IsCreatedObject(relation);
}

}  // namespace ZELMOUNIT017
