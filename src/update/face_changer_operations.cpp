// Records that only the pending solver operations can describe: a new blend radius, an offset
// kept at its distance, a scale, and the related faces of a changed relation. The entities they
// handle are not built again from their solved changes.

#include <algorithm>

#include "configure/framework/configure_connection.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "configure/framework/single_fact_connections.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "solver/operations/blend_radius_op.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/offset_faces_op.h"
#include "solver/operations/operations_manager.h"
#include "solver/operations/solver_create_offset.h"
#include "solver/operations/solver_replace.h"
#include "solver/operations/solver_taper.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

// Turns the pending solver operations into face-change records. The first function walks the
// operations in order, picks a builder by dynamic type and stops at the first one that fails.
// Builders create records and queue them as pending operations marked as coming from an operation;
// Setup calls this before it propagates that queue. Entities seeded by a scale or by an operation
// of no listed type go into the handled set, which Setup uses to leave them out of its own pass. A
// used flag on the configure connections keeps a connection from building its records twice.
bool FaceChanger::AddOperationsForSolverOperations(OperationsManager& operations,
                                                   GeometryChanges& changes,
                                                   std::set<Tag>& handled) {
  bool result = true;
  for (int i = 0; i < operations.Count() && result; ++i) {
    SolverOperation* operation = operations.GetOperation(i);
    if (!operation) continue;
    Tags ownFaces;
    // The faces are asked for before the type is looked at, so the list is kept whichever branch
    // below takes the operation.
    if (operation->GetFacesToChange(ownFaces)) operationFaceLists_.push_back(ownFaces);

    if (const auto* blend = dynamic_cast<const BlendRadiusOp*>(operation)) {
      result = AddBlendRadiusOperations(*blend);
    } else if (const auto* offset = dynamic_cast<const OffsetFacesOp*>(operation)) {
      result = AddOffsetFacesOperations(*offset);
    } else if (const auto* replace = dynamic_cast<const SolverReplace*>(operation)) {
      result = AddReplaceOperations(*replace, changes);
    } else if (const auto* create = dynamic_cast<const SolverCreateOffset*>(operation)) {
      result = AddCreateOffsetOperations(*create, changes);
    } else if (const auto* taper = dynamic_cast<const SolverTaper*>(operation)) {
      result = AddTaperOperations(*taper, changes);
    } else if (auto* chamfers = dynamic_cast<SolverEditChamfers*>(operation)) {
      result = AddEditChamferOperations(*chamfers, changes);
    } else if (auto* scale = dynamic_cast<SolverDragScaleValue*>(operation)) {
      result = AddDragScaleOperations(*scale);
      // The seeds of a scale are collected just to mark them as handled. The entity list is thrown
      // away because AddDragScaleOperations has already queued the records.
      std::vector<RefDefPair> seeds;
      scale->GetSeedData(seeds);
      Tags unused;
      CollectSeedEntities(seeds, handled, unused);
    } else {
      std::vector<RefDefPair> seeds;
      operation->GetSeedData(seeds);
      Tags entities;
      CollectSeedEntities(seeds, handled, entities);
      // The faces are built first and the two relation steps follow, each only if the one before
      // succeeded. The last two do nothing unless the operation is an evaluation.
      result = BuildOperationsForFaces(entities, changes, /*fromOperation=*/true) &&
               AddOffsetRelationOperations(*operation, changes) &&
               AddIdenticalClassOperations(*operation, changes);
    }
  }
  return result;
}

// Lists the entities to build for, with profile edges and vertices exchanged for what is swept
// from them. The handled set is shared by all operations of one run, so an entity seeded by two of
// them is listed for the first alone.
void FaceChanger::CollectSeedEntities(const std::vector<RefDefPair>& seeds, std::set<Tag>& handled,
                                      Tags& entities) const {
  UpdateManager* profiles = ProfileUpdate();
  for (const RefDefPair& seed : seeds) {
    // The insertion fails for an entity that is already in the set: seeds 7, 7, 9 give 7 and 9.
    if (!handled.insert(seed.entity).second) continue;
    Tag swept = kNullTag;
    if (profiles && profiles->EntityIsProfileEdgeOrVertex(seed.entity, &swept)) {
      // A profile entity with nothing swept from it yields no entry, yet it stays in the handled
      // set, so Setup does not take it up later either.
      if (swept == kNullTag) continue;
      // Marking the swept entity as well keeps a later seed that names it directly, and Setup's
      // own pass, from building it again.
      handled.insert(swept);
      entities.push_back(swept);
    } else {
      entities.push_back(seed.entity);
    }
  }
}

// Makes the record an offset by the given distance. The alignment counts only when no options are
// given; otherwise the side stored in the options stands.
void FaceChanger::SetOffsetOperation(GYXFaceChangeOperationData& record, Tag,
                                     const GYX_FACE_change_offset_o_s* options,
                                     GYX_offset_type alignment, double distance) const {
  GYX_FACE_change_offset_s offset{.data = {.distance = distance}};
  offset.options = options
                       ? *options
                       : GYX_FACE_change_offset_o_s{.reference_face = kNullTag, .side = alignment};
  // Given options or not, stepping follows the changer's setting for faces it did not select.
  offset.options.step = settings_.otherStepFaceType == StepFaceOnSmoothNonSiteEdges
                            ? GYX_offset_step_yes_c
                            : GYX_offset_step_no_c;
  record.SetFaceChangeType(GYXFaceChangeTypeOffset);
  record.GetChange().kind = offset;
}

// A value that cannot be read comes back as 0.0, so the caller cannot tell it from a radius of
// zero.
double FaceChanger::GetBlendRadiusOperationValue(const BlendRadiusOp& operation) {
  double radius = 0.0;
  return operation.GetNewValue(radius) == ResultTypeOk ? radius : 0.0;
}

bool FaceChanger::AddBlendRadiusOperations(const BlendRadiusOp& operation) {
  Tags faces = operation.GetBlendFaces();
  // The loop runs over the operation's own list and not over the local one, because the insertion
  // below may reallocate the local vector and invalidate its iterators.
  for (const Tag face : operation.GetBlendFaces()) {
    ReblendChain chain;
    if (!connections_->ContainsTagAsBlend(face, chain)) continue;
    Tags additional;
    chain.GetAdditionalReblendFaces(&additional);
    faces.insert(faces.end(), additional.begin(), additional.end());
  }
  const double newRadius = GetBlendRadiusOperationValue(operation);
  for (const Tag face : faces) {
    if (!interaction_->EntityIsInBodyList(face, bodies_)) continue;
    ReblendChain chain;
    // The present radius comes from the chain that holds the face as a blend. A face in no such
    // chain is given 0.0 as its old radius.
    const double radius = connections_->ContainsTagAsBlend(face, chain) ? chain.GetRadius() : 0.0;
    // The mapping overwrites its argument, so it works on a copy and the record is still queued
    // for the face itself.
    Tag edge = face;
    const bool swept = ProfileUpdate() && update_->MapToProfileEdgeIfEntityIsSweptFace(edge);
    GYXFaceChangeOperationData* record = CreateRecord();
    GYXFaceChangeOperationData::GenerateBlendDataOperation(*record, nullptr, radius, newRadius,
                                                           swept, false);
    AddPendingOperation(face, record, /*fromOperation=*/true);
  }
  return true;
}

// One distance serves the whole operation. The offset type decides which faces receive it, whether
// its sign is worked out for each face, and whether the face follows a reference face instead of
// the shared options.
bool FaceChanger::AddOffsetFacesOperations(const OffsetFacesOp& operation) {
  double distance = 0.0;
  operation.GetNewValue(distance);
  // The record holds the version of its layout, the reference face, the step token and the side.
  const OffsetFacesOp::OffsetChangeRecord& block = operation.GetFaceChangeOffsetRecord();
  // The slots are cast straight to toolkit enumerations, so they must already hold toolkit tokens.
  // Slot 0, the version, is not read here.
  const auto alignment = static_cast<GYX_offset_type>(block[3]);
  const GYX_FACE_change_offset_o_s options{
      .reference_face = block[1],
      .step = static_cast<GYX_offset_step>(block[2]),
      .side = alignment,
  };
  const auto addOffset = [&](Tag face, double value) {
    GYXFaceChangeOperationData* record = CreateRecord();
    SetOffsetOperation(*record, face, &options, alignment, value);
    AddPendingOperation(face, record, /*fromOperation=*/true);
  };
  // Keeps an offset connection of the same alignment from building the offset again.
  const auto claimOffsetConnection = [&](Tag face) {
    ConfigureConnection* connection = connections_->GetOffsetConnectionOfAlignment(face, alignment);
    if (!connection) {
      if (UpdateManager* profiles = ProfileUpdate()) {
        // The connection may be held on the profile edge instead of the face swept from it, so the
        // edge is tried when the face finds nothing. An edge equal to the face would just repeat
        // the first lookup.
        const Tag edge = profiles->GetProfileEdgeForSweptFace(face);
        if (edge != kNullTag && edge != face) {
          connection = connections_->GetOffsetConnectionOfAlignment(edge, alignment);
        }
      }
    }
    if (connection) connection->SetUsedInGYXPropagationFlag(true);
  };

  switch (operation.GetOffsetType()) {
    case OffsetFacesType::kOffset: {
      const SLBUtils& utils = interaction_->GetSLBUtils();
      // Taken by value because the mapping below turns a profile edge into its swept face, and the
      // offset is then queued for that face.
      for (Tag entity : operation.GetEntities()) {
        if (!interaction_->EntityIsInBodyList(entity, bodies_)) continue;
        double sign = 1.0;
        // Only an entity of a profile body has its sign worked out. Elsewhere the distance is used
        // as the operation gives it.
        if (interaction_->GetProfile(interaction_->EntityGetParentBody(entity))) {
          Vec position;
          Dir direction;
          // The direction must be read while the entity is still the one the operation knows, that
          // is, before it is mapped to its swept face.
          if (!operation.GetOffsetDirection(entity, position, direction)) return false;
          if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
          UpdateManager* update = interaction_->GetUpdateManager();
          if (!update || !update->MapToSweptFaceIfEntityIsProfileEdge(entity) ||
              !utils.IsFace(entity)) {
            return false;
          }
          const Dir normal = utils.FaceGetCurvature(entity, position, Xform());
          // The offset is measured along the face normal, so it is negated when the wanted
          // direction does not agree with it. With distance 2, normal (0, 0, 1) and direction (0,
          // 0, -1) the product is -1 and the face is offset by -2.
          sign = normal.Dot(direction) > 0.0 ? 1.0 : -1.0;
        }
        addOffset(entity, sign * distance);
      }
      return true;
    }
    case OffsetFacesType::kShellThickness:
    case OffsetFacesType::kSymmetricShellThickness: {
      Tags faces;
      if (operation.GetOffsetType() == OffsetFacesType::kShellThickness) {
        operation.GetSide1Faces(faces);
      } else {
        operation.GetAllOffsetFaces(faces);
      }
      for (const Tag face : faces) {
        if (!interaction_->EntityIsInBodyList(face, bodies_)) continue;
        addOffset(face, distance);
        claimOffsetConnection(face);
      }
      return true;
    }
    case OffsetFacesType::kSheetMetalThickness: {
      std::vector<std::pair<Tag, Tag>> partners;
      operation.GetSide2FacePartners(partners);
      // In each pair the first face is the one that gets the record and the second is the
      // reference it depends on. Only the first has to lie in the bodies being changed.
      for (const auto& [face, reference] : partners) {
        if (!interaction_->EntityIsInBodyList(face, bodies_)) continue;
        GYXFaceChangeOperationData* record = CreateRecord();
        GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
            *record, distance, alignment, reference, GYXFaceChangeTypeOffset);
        AddPendingOperation(face, record, /*fromOperation=*/true);
      }
      return true;
    }
  }
  return true;
}

// Builds one template record from the scale and its centre, then queues a duplicate of it for each
// entity. The template itself is never queued.
bool FaceChanger::AddDragScaleOperations(const SolverDragScaleValue& operation) {
  double scale = 1.0;
  operation.GetNewValue(scale);
  GYXFaceChangeOperationData* templateRecord = CreateRecord();
  if (!GYXFaceChangeOperationData::GenerateDragScaleValueOperation(*templateRecord, scale,
                                                                   operation.GetScaleCentre())) {
    return false;
  }
  KeepUntilDone(templateRecord->GetChange().As<GYX_FACE_change_transf_s>()->data.transform);
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const Tag entity : operation.GetEntitiesToScale()) {
    Tag mapped = entity;
    if (UpdateManager* profiles = ProfileUpdate()) {
      // The record goes to the owning profile where there is one, otherwise to the entity itself.
      // A failure here ends the operation, though records queued for earlier entities stay in the
      // pending lists.
      if (!profiles->GetOwningProfileOrSelf(entity, mapped)) return false;
    }
    GYXFaceChangeOperationData* record =
        GYXFaceChangeOperationData::DuplicateOperation(*this, templateRecord);
    if (settings_.recordChanges) record->GetEntityChange() = templateRecord->GetEntityChange();
    // The record is queued for the owning profile and not for this edge, so the labelled data of
    // the edge is transformed here with the same transform.
    if (mapped != entity && utils.IsEdge(entity)) {
      const auto* transform = record->GetChange().As<GYX_FACE_change_transf_s>();
      utils.EntityTransformLabelledData(entity, transform->data.transform);
      utils.CopyLabelledData(utils.GetGeometry(entity), entity, false);
    }
    AddPendingOperation(mapped, record, /*fromOperation=*/true);
  }
  return true;
}

bool FaceChanger::AddOffsetRelationOperations(SolverOperation& operation,
                                              GeometryChanges& changes) {
  if (operation.GetType() != OperationTypeEvaluate) return true;
  const auto* evaluate = dynamic_cast<const SolverEvaluate*>(&operation);
  if (!evaluate) return true;

  std::vector<std::pair<Relation*, double>> relations;
  const SolverEvaluate::RelationValues& values = evaluate->GetRelationValues();
  const auto isOffset = [](const Relation* relation) {
    return relation && relation->GetType() == RelationTypeOffset;
  };
  // The type of the first entry speaks for the whole map: if it is an offset, every pair is taken
  // with its own value. Otherwise the single relation is tried, with the operation's new value.
  if (!values.empty() && isOffset(values.begin()->first)) {
    for (const auto& [relation, value] : values) relations.emplace_back(relation, value);
  } else if (Relation* single = evaluate->GetRelation(); isOffset(single)) {
    double value = 0.0;
    operation.GetNewValue(value);
    relations.emplace_back(single, value);
  }
  // The faces that this change moves itself decide which way an impure offset is carried.
  std::set<Tag> changedFaces;
  for (const auto& entry : changes) changedFaces.insert(entry.first);
  for (const auto& [relation, value] : relations) {
    ConfigureConnection* connection =
        connections_->GetConfigureConnectionRepresentingOffsetRelation(relation);
    // Two relations may lead to the same connection; the first one to reach it supplies the value
    // and the second is passed over.
    if (!connection || connection->IsUsedInGYXPropagation()) continue;
    connection->SetUsedInGYXPropagationFlag(true);
    // The cast is unchecked and relies on the lookup above returning connections of this class
    // only.
    auto* offsetRelation = static_cast<ConfigureConnectionOffsetRelation*>(connection);
    if (!offsetRelation->GYXPropagationForValueChange(interaction_, this, value, equivalentFaces_,
                                                      dependentFaces_, changedFaces)) {
      return false;
    }
  }
  return true;
}

bool FaceChanger::AddIdenticalClassOperations(SolverOperation& operation, GeometryChanges&) {
  if (operation.GetType() != OperationTypeEvaluate) return true;
  const auto* evaluate = dynamic_cast<const SolverEvaluate*>(&operation);
  if (!evaluate) return true;
  ConfigureConnection* connection =
      connections_->GetConfigureConnectionRepresentingIdenticalEquivalentClass(
          evaluate->GetEquivalenceClass());
  if (!connection || connection->IsUsedInGYXPropagation()) return true;
  // Only a pure connection adds records here. An impure one is still flagged as used below, so
  // later steps that test the flag leave it alone.
  if (connection->IsPure()) {
    Tags faces;
    Records records;
    static_cast<ConfigureConnectionIdenticalEC*>(connection)
        ->GYXPropagationForEvaluateOperation(*this, faces, records, *connections_, equivalentFaces_,
                                             dependentFaces_);
    // Faces and records pair up by index; stopping at the shorter list avoids reading past the
    // end.
    for (size_t i = 0; i < faces.size() && i < records.size(); ++i) {
      AddPendingOperation(faces[i], records[i], /*fromOperation=*/true);
    }
  }
  connection->SetUsedInGYXPropagationFlag(true);
  return true;
}

// Runs the two relation steps alone, without building records for the seeded faces. For an
// operation that is not an evaluation it does nothing and succeeds.
bool FaceChanger::AddConnectionOperationsForEvaluate(SolverOperation& operation,
                                                     GeometryChanges& changes) {
  return AddOffsetRelationOperations(operation, changes) &&
         AddIdenticalClassOperations(operation, changes);
}

}  // namespace ZELMOUNIT017
