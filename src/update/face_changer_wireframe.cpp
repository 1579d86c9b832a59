// Carrying the changes of profile and sketch edges to the edges that relations and equivalence
// classes tie to them, so that the faces swept from those follow too.

#include <algorithm>
#include <set>

#include "configure/framework/configure_connection.h"
#include "foundation/object.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/operations/operations_manager.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;

// The state shared by one walk over the wire edges. It lives on the stack of
// PropagateWireframeChanges and only borrows what its pointers name, so it must not outlive that
// call.
struct FaceChanger::WireframePropagation {
  Interaction* interaction = nullptr;
  UpdateManager* update = nullptr;
  FaceChanger* faceChanger = nullptr;
  std::set<RefDefPair, RefDefPairLessThan> processedPairs;  // Used as seeds, or reached.
  // A class is entered here when its change is carried to its members, so that later seeds from
  // the same class do not carry it again.
  TaggedSet<EquivalenceClass> processedClasses;
  GeometryChanges* changes = nullptr;  // Read and extended.
  // The relations and classes of pending evaluations, which carry nothing.
  TaggedSet<Object> excluded;
  const GeometryChanges* wireChanges = nullptr;  // Only read; may be null.
};

// Does nothing when the session has neither profiles nor sketches. The changes map is both the
// source and the result of the walk, while the wire changes serve only to tell whether a symmetry
// plane stays still.
void FaceChanger::PropagateWireframeChanges(GeometryChanges& changes, UpdateManager* update,
                                            const GeometryChanges* wireChanges) {
  if (interaction_->GetProfiles().empty() && interaction_->GetSketches().empty()) return;
  WireframePropagation context{.interaction = interaction_,
                               .update = update,
                               .faceChanger = this,
                               .changes = &changes,
                               .wireChanges = wireChanges};
  PropagateWireframeChangesFromSeeds(context);
}

namespace {

using PairSet = std::set<RefDefPair, RefDefPairLessThan>;

// The partner of `seed` in a pair, or the null tag when the pair does not hold the seed.
Tag PartnerIn(const RefDefPair& first, const RefDefPair& second, Tag seed) {
  if (first.entity == seed) return second.entity;
  if (second.entity == seed) return first.entity;
  return kNullTag;
}

}  // namespace

// Walks outward in rounds: the pairs reached from one round of seeds are the seeds of the next. It
// ends because pairs already used are not reached again and each restart needs an entity not yet
// used.
void FaceChanger::PropagateWireframeChangesFromSeeds(WireframePropagation& context) {
  std::vector<RefDefPair> seeds;
  std::set<Tag> changedWireEntities;
  std::map<Tag, std::vector<int>> transformsByFace;
  CollectWireframeSeeds(context, seeds, changedWireEntities, transformsByFace);
  context.processedPairs.clear();
  context.processedClasses.clear();

  while (!seeds.empty()) {
    // The whole round is marked before any of its seeds is followed. If A and B are both seeds and
    // are tied to each other, neither then overwrites the change of the other.
    context.processedPairs.insert(seeds.begin(), seeds.end());
    std::vector<RefDefPair> reached;
    for (const RefDefPair& seed : seeds) {
      Tag mapped = kNullTag;
      Reference* reference = nullptr;
      GeometryChangeForUpdate change;
      if (GetWireframeSeedChange(context, seed, transformsByFace, mapped, reference, change)) {
        PropagateSeedChange(context, reference, change, mapped, reached);
      }
    }
    seeds = std::move(reached);
    if (!seeds.empty()) continue;
    // A changed wire edge that no seed reached starts a walk of its own.
    for (const Tag entity : changedWireEntities) {
      if (!context.processedPairs.contains(RefDefPair{entity})) {
        seeds.push_back(RefDefPair{entity});
        break;
      }
    }
  }
}

void FaceChanger::CollectWireframeSeeds(WireframePropagation& context,
                                        std::vector<RefDefPair>& seeds,
                                        std::set<Tag>& changedWireEntities,
                                        std::map<Tag, std::vector<int>>& transformsByFace) const {
  // Without an operations manager there are no operation seeds and no excluded objects, but the
  // changed edges and pending transforms are still collected.
  if (OperationsManager* operations = interaction_->GetOperationsManager()) {
    operations->GetSeedData(seeds);
    std::vector<Object*> targets;
    operations->GetEvaluateOperationTargets(targets);
    context.excluded.insert(targets.begin(), targets.end());
  }
  // The map holds profile changes under the swept face, so a face is turned back into its profile
  // edge here, while a sketch edge is its own key. Entities of other kinds are ignored.
  for (const auto& [entity, change] : *context.changes) {
    Tag profileEdge = kNullTag;
    if (context.update && context.update->EntityIsProfileSweptFace(entity, &profileEdge) &&
        profileEdge != kNullTag) {
      changedWireEntities.insert(profileEdge);
    } else if (interaction_->EntityIsSketchEdge(entity)) {
      changedWireEntities.insert(entity);
    }
  }
  GroupPendingTransformsByFace(transformsByFace);
}

void FaceChanger::GroupPendingTransformsByFace(
    std::map<Tag, std::vector<int>>& transformsByFace) const {
  // The stored numbers are indexes into the pending records, which run parallel to the pending
  // faces. If transforms are pending for faces F, G and F, the result is F with 0 and 2, and G
  // with 1.
  for (size_t i = 0; i < pendingRecords_.size(); ++i) {
    const GYXFaceChangeOperationData* record = pendingRecords_[i];
    const int kind = record->GetFaceChangeType();
    // Both the record type and the change type are tested, because GetWireframeSeedChange later
    // reads the change as a transform without checking it again.
    if ((kind == GYXFaceChangeTypeDragScale || kind == GYXFaceChangeTypeOperationCeiling ||
         kind == GYXFaceChangeTypeTransform) &&
        record->GetChangeType() == GYX_change_transform_c) {
      transformsByFace[pendingFaces_[i]].push_back(static_cast<int>(i));
    }
  }
}

// Finds the change a seed has to pass on. The mapped entity is the key the change is kept under:
// the swept face for a profile edge, the edge itself for a sketch edge. It returns false for other
// entities, for seeds without a reference and for seeds that have no change.
bool FaceChanger::GetWireframeSeedChange(WireframePropagation& context, const RefDefPair& seed,
                                         const std::map<Tag, std::vector<int>>& transformsByFace,
                                         Tag& mappedEntity, Reference*& reference,
                                         GeometryChangeForUpdate& change) const {
  Tag swept = kNullTag;
  if (context.update && context.update->EntityIsProfileEdge(seed.entity, &swept) &&
      swept != kNullTag) {
    mappedEntity = swept;
  } else if (interaction_->EntityIsSketchEdge(seed.entity)) {
    mappedEntity = seed.entity;
  } else {
    return false;
  }
  reference = interaction_->FindInReferenceMap(seed);
  if (!reference) return false;
  // A pending transform takes precedence over the entry in the changes map. Of several for the
  // same face, the one with the lowest index is used.
  if (const auto found = transformsByFace.find(mappedEntity); found != transformsByFace.end()) {
    const auto* transform =
        pendingRecords_[found->second.front()]->GetChange().As<GYX_FACE_change_transf_s>();
    TransformMatrix matrix;
    if (!interaction_->GetSLBUtils().TransfGetMatrix(transform->data.transform, matrix)) {
      return false;
    }
    change = GeometryChangeForUpdate();
    change.SetTransform(matrix);
    change.SetChange(kChangeTransform);
    return true;
  }
  const auto found = context.changes->find(mappedEntity);
  if (found == context.changes->end()) return false;
  change = found->second;
  return true;
}

bool FaceChanger::PropagateSeedChange(WireframePropagation& context, Reference* reference,
                                      const GeometryChangeForUpdate& change, Tag mappedEntity,
                                      std::vector<RefDefPair>& reached) {
  std::vector<Relation*> relations;
  reference->GetRelations(relations);
  EquivalenceClass* equivalenceClass = reference->GetEquivalenceClass();
  // Relations held by the head of the seed's class are followed as well. They are still matched
  // against the seed's own entity, so a relation whose pairs do not hold the seed yields no
  // partner.
  if (equivalenceClass) {
    if (const Reference* head = equivalenceClass->GetHeadReference()) head->GetRelations(relations);
  }
  if (PropagateThroughRelations(context, reference, change, mappedEntity, relations, reached)) {
    PropagateThroughEquivalenceClass(context, reference, change, mappedEntity, equivalenceClass,
                                     reached);
  }
  return true;
}

// Carries the change to the partners of the seed in symmetric and offset relations. Symmetric
// partners get the mirrored transform; offset partners get either the seed's change or, for a line
// moved without scaling, a translation made for that line.
bool FaceChanger::PropagateThroughRelations(WireframePropagation& context, Reference* reference,
                                            const GeometryChangeForUpdate& change, Tag,
                                            const std::vector<Relation*>& relations,
                                            std::vector<RefDefPair>& reached) {
  // A B-curve change is not passed through relations, but the true result still lets the
  // equivalence class step run.
  if (change.GetChange() & kChangeBcurve) return true;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag seed = reference->GetRefDefPair().entity;
  const bool unitScale = !SLBUtils::MatrixHasScale(change.GetTransform());
  const bool isLine = utils.GetGeometryClassOfTopol(seed) == EntityClass::kLine;
  Solver* solver = context.update ? context.update->GetSolver() : nullptr;

  for (Relation* relation : relations) {
    if (!relation || context.excluded.contains(relation)) continue;
    // A relation that an offset connection stands for is followed only when the solver holds it.
    if ((!solver || !solver->GetSolverRelation(relation)) &&
        connections_->GetConfigureConnectionRepresentingOffsetRelation(relation)) {
      continue;
    }
    if (FoundDataMember::IsMembershipRelaxed(reference, relation)) continue;
    const RelationType type = relation->GetType();
    if (type != RelationTypeSymmetric && type != RelationTypeOffset) continue;
    // An offset partner follows a change without scaling only if the seed is a line. Moving an arc
    // by 5 therefore carries nothing here, while scaling it by 2 passes the same scaling on.
    if (type == RelationTypeOffset && unitScale && !isLine) continue;
    Vec position;
    Dir normal;
    if (type == RelationTypeSymmetric && !GetSymmetryPlane(context, relation, position, normal)) {
      continue;
    }

    int count = 0;
    std::vector<RefDefPair> first, second;
    relation->GetPairsThatSatisfyRelation(count, first, second);
    // The two lists are read side by side, entry i of one with entry i of the other, and the
    // shorter one sets the limit.
    for (size_t i = 0; i < first.size() && i < second.size(); ++i) {
      const Tag partner = PartnerIn(first[i], second[i], seed);
      if (partner == kNullTag) continue;
      // The full pair is kept beside the partner's tag, since the processed set and the reference
      // map are both keyed by pairs.
      const RefDefPair pair = first[i].entity == seed ? second[i] : first[i];
      if (context.processedPairs.contains(pair)) continue;
      Reference* partnerReference = interaction_->FindInReferenceMap(pair);
      if (!partnerReference || FoundDataMember::IsMembershipRelaxed(partnerReference, relation)) {
        continue;
      }

      GeometryChangeForUpdate copy = change;
      if (type == RelationTypeOffset) {
        TransformMatrix matrix;
        // The transform tag is asked of a copy, which leaves the caller's change as it was. If no
        // translation can be made, the partner keeps the seed's own transform.
        GeometryChangeForUpdate seedChange = change;
        if (unitScale && isLine &&
            GetOffsetPartnerTransform(seedChange.GetSLBTransformTag(context.update), seed,
                                      matrix)) {
          copy.SetTransform(matrix);
        }
      } else {
        TransformMatrix mirrored;
        Xform(change.GetTransform()).Reflected(position, normal).GetTransform(mirrored);
        copy.SetTransform(mirrored);
      }
      const bool offsetCurve = utils.GetGeometryClassOfTopol(seed) == EntityClass::kOffsetCurve ||
                               utils.GetGeometryClassOfTopol(partner) == EntityClass::kOffsetCurve;
      // Nothing is stored when either side is an offset curve, yet the pair still counts as
      // reached. In the next round it carries something on only if it already has a change or a
      // pending transform of its own.
      if (!offsetCurve) StoreWireframeChange(context, partner, copy);
      reached.push_back(pair);
    }
  }
  return true;
}

// Gives all members of the class that are not yet processed and not relaxed the same change. For a
// line without scaling, the transform is first replaced by the translation made for that line, if
// there is one.
bool FaceChanger::PropagateThroughEquivalenceClass(WireframePropagation& context,
                                                   Reference* reference,
                                                   const GeometryChangeForUpdate& change, Tag,
                                                   EquivalenceClass* equivalenceClass,
                                                   std::vector<RefDefPair>& reached) {
  const Tag seed = reference->GetRefDefPair().entity;
  // The insertion must stay the last test. A seed stopped by an earlier one then leaves the class
  // unmarked, and another member can still carry the change through it.
  if (!equivalenceClass || UpdateManager::IsTransformWithinSymmetry(seed, change) ||
      FoundDataMember::IsMembershipRelaxed(reference, equivalenceClass) ||
      !context.processedClasses.insert(equivalenceClass).second) {
    return true;
  }
  GeometryChangeForUpdate copy = change;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (!SLBUtils::MatrixHasScale(change.GetTransform()) &&
      utils.GetGeometryClassOfTopol(seed) == EntityClass::kLine) {
    TransformMatrix matrix;
    GeometryChangeForUpdate seedChange = change;
    if (GetOffsetPartnerTransform(seedChange.GetSLBTransformTag(context.update), seed, matrix)) {
      copy.SetTransform(matrix);
    }
  }
  for (Reference* member : equivalenceClass->GetMemberReferences()) {
    const RefDefPair pair = member->GetRefDefPair();
    // The seed is itself a member, and is skipped here because its round was marked as processed
    // before being followed.
    if (context.processedPairs.contains(pair) ||
        FoundDataMember::IsMembershipRelaxed(member, equivalenceClass)) {
      continue;
    }
    StoreWireframeChange(context, pair.entity, copy);
    reached.push_back(pair);
  }
  return true;
}

// Succeeds only for a plane that stays still, since the mirrored transform is worked out from a
// single position and normal.
bool FaceChanger::GetSymmetryPlane(const WireframePropagation& context, Relation* relation,
                                   Vec& position, Dir& normal) const {
  ReferenceBase* plane = relation->GetReference(2);
  if (!plane || plane->GetRefDefPair().instance) return false;
  // Without the wire changes it cannot be told whether the plane moves, so symmetric relations
  // carry nothing in that case.
  if (!context.wireChanges) return false;
  // A plane with no entry counts as still. One with an entry must have neither rotation nor
  // translation.
  if (const auto found = context.wireChanges->find(plane->GetEntityTag());
      found != context.wireChanges->end()) {
    const Xform motion = found->second.GetXform();
    if (!motion.rotation.IsIdentity() || !motion.HasNoTranslation()) return false;
  }
  interaction_->GetSLBUtils().GetGeometryData(plane->GetEntityTag(),
                                              {.position = &position, .direction = &normal});
  return true;
}

// Builds the translation from the new value of the first operation only, so it fails when there is
// no operation or that operation gives no value. The matrix may be used only after a true result.
bool FaceChanger::GetOffsetPartnerTransform(Tag transform, Tag entity,
                                            TransformMatrix& matrix) const {
  OperationsManager* operations = interaction_->GetOperationsManager();
  SolverOperation* first = operations ? operations->GetFirstOperation() : nullptr;
  double value = 0.0;
  if (!first || first->GetNewValue(value) != ResultTypeOk) return false;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tag translation = kNullTag;
  if (!utils.TransfCreateTranslationForCurve(transform, value, entity, translation)) return false;
  const bool read = utils.TransfGetMatrix(translation, matrix);
  // The translation is a temporary entity and is deleted whether or not its matrix could be read.
  utils.EntityDelete(translation);
  return read;
}

// Profile edges keep their changes under the faces swept from them.
void FaceChanger::StoreWireframeChange(WireframePropagation& context, Tag partner,
                                       GeometryChangeForUpdate change) const {
  // The change came by value, so setting the solver geometry affects only the stored copy. It has
  // to be set anew because the seed's change may name the seed's geometry; it becomes null when
  // the solver does not know the partner.
  UpdateManager* update = context.update;
  Solver* solver = update ? update->GetSolver() : nullptr;
  change.SetSolverGeom(solver ? solver->FindGeometry(RefDefPair{partner}) : nullptr);
  Tag swept = kNullTag;
  // A partner that is neither a profile edge with a swept face nor a sketch edge is dropped
  // without an entry. An existing entry under the same key is replaced.
  if (update && update->EntityIsProfileEdge(partner, &swept) && swept != kNullTag) {
    (*context.changes)[swept] = change;
  } else if (interaction_->EntityIsSketchEdge(partner)) {
    (*context.changes)[partner] = change;
  }
}

}  // namespace ZELMOUNIT017
