// Set-up from solved changes: a record for each changed face, built from the class of its surface
// and the bits of its change, then the records that the configure connections add for the faces
// that depend on those, and the edge entries of the toolkit's options.

#include <cmath>
#include <numbers>

#include "cache/offset_data_units.h"
#include "configure/framework/configure_connection.h"
#include "configure/framework/reblend_chain.h"
#include "foundation/tolerance.h"
#include "kernel/kernel_guards.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"
#include "update/profile_sweep_manager.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// Builds the packet of face changes and the edge entries of the options from the solved geometry
// changes. Setup handles the solver operations first, then builds records for the changed entities
// they did not handle; the builders append to parallel lists of faces and records, which go into
// the pending lists. One propagation pass moves the pending lists and what the connections add to
// them into the packet, and a second works from the packet's contents. The edge entries come last,
// because they consult the faces already there. ProfileUpdate decides throughout whether profile
// edges and their swept faces have to be considered.
GYX_transf_step StepOption(StepFaceType type) {
  switch (type) {
    case StepFaceOnAllEdges:
      return GYX_transf_step_all_c;
    case StepFaceOnSmoothEdges:
      return GYX_transf_step_smooth_c;
    case StepFaceOnIfNotCoincident:
      return GYX_transf_step_not_coincident_c;
    case StepFaceOnSmoothNonSiteEdges:
      return GYX_transf_step_smooth_non_site_c;
    default:
      return GYX_transf_step_no_c;
  }
}

// All the asked bits must be set, but others may be set too. The builders compare with == where a
// change must be of one kind alone.
bool HasBits(int change, int bits) { return (change & bits) == bits; }

// A replace of the face by the surface. The change may ask that the faces it replaces merge with
// each other where they meet.
void MakeReplace(GYXFaceChangeOperationData& record, Tag surface, bool sense,
                 const GeometryChangeForUpdate& change,
                 GYX_replace_match match = GYX_replace_match_nearest_c) {
  const GYX_replace_merge merge =
      change.GetAlternativeReplaceOption() ? GYX_replace_merge_in_c : GYX_replace_merge_no_c;
  record.SetFaceChangeType(GYXFaceChangeTypeReplace);
  record.GetChange().kind = GYX_FACE_change_replace_s{.data = {.surface = surface, .sense = sense},
                                                      .options = {.merge = merge, .match = match}};
}

// One laminar edge is enough; a face without edges has none.
bool HasLaminarEdge(const SLBUtils& utils, Tag face) {
  std::vector<Tag> edges;
  utils.FaceGetEdges(face, edges);
  return std::ranges::any_of(edges, [&](Tag edge) { return utils.EdgeIsLaminar(edge); });
}

}  // namespace

// A failure among the solver operations returns at once, before anything is propagated. A failure
// while building faces is reported only at the end, after the remaining steps have run on what was
// queued.
bool FaceChanger::Setup(GeometryChanges& changes, OperationsManager* operations,
                        UpdateManager* update, const GeometryChanges* wireChanges) {
  // The connections and the update manager must be in place first, because the operation builders
  // already use both.
  connections_->SetEntityChanges(&changes);
  update_ = update;

  std::set<Tag> handled;
  if (operations && !AddOperationsForSolverOperations(*operations, changes, handled)) return false;
  // Comes before the loop below so that the loop sees the changes as this call leaves them.
  PropagateWireframeChanges(changes, update, wireChanges);

  Tags faces;
  for (const auto& [entity, change] : changes) {
    // Entities that an operation has dealt with are left out, otherwise they would get a second
    // record from their solved change.
    if (!handled.contains(entity)) faces.push_back(entity);
  }
  const bool built = BuildOperationsForFaces(faces, changes, /*fromOperation=*/false);

  // The order matters: the first call fills the packet and empties the pending lists, and the
  // second reads the packet.
  PropagatePendingOperations();
  PropagateDependentOperations();
  AddBendlessConnectorEdgeChanges(changes, operations);
  // The manager asked here is the one held by the interaction, not the one passed in as an
  // argument.
  if (UpdateManager* manager = interaction_->GetUpdateManager()) {
    const double tolerance = interaction_->GetModellingTolerance();
    for (const auto& [edge, replacement] : manager->GetBendEdgeReplacements()) {
      options_.AddFaceChange(edge, replacement.curve, 0.0, tolerance, kNullTag,
                             replacement.reversed ? EdgeSenseTypeReversed : EdgeSenseTypeForward);
    }
  }
  // Goes through the faces of the packet, so it has to follow the passes that fill it.
  CollectLaminarEdgeControls();
  AddEdgeChanges(changes);
  return built;
}

// Narrows the changer to one body. The body list is replaced and not restored afterwards.
bool FaceChanger::SetupForSingleBody(GeometryChanges& changes, OperationsManager* operations,
                                     const ZELMOBody& body, UpdateManager* update) {
  bodies_ = {body};
  return Setup(changes, operations, update);
}

// Queues records for the given faces, passing over entities that are not faces or have no change.
// Records from blend chains are queued at once and those of the other builders after the loop, so
// the chain records come first. After a failure, the records built up to then are still queued.
bool FaceChanger::BuildOperationsForFaces(const Tags& faces, GeometryChanges& changes,
                                          bool fromOperation) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tags builtFaces;
  Records builtRecords;
  bool built = true;
  for (const Tag face : faces) {
    const auto found = changes.find(face);
    if (!utils.IsFace(face) || found == changes.end()) continue;
    GeometryChangeForUpdate& change = found->second;

    std::vector<ConfigureConnection*> chains;
    connections_->GetDependentObjectsOfType(face, ConfigureConnectionTypeBlendChain, &chains);
    UpdateManager* profiles = ProfileUpdate();
    if (profiles) {
      // A blend chain may be known by the profile edge instead of the face swept from it, so the
      // chains of both are gathered.
      const Tag edge = profiles->GetProfileEdgeForSweptFace(face);
      if (edge != kNullTag && edge != face) {
        connections_->GetDependentObjectsOfType(edge, ConfigureConnectionTypeBlendChain, &chains);
      }
    }
    // A rigid chain does not take over the face, which then goes to the ordinary builders below.
    // Of several chains that are not rigid, the first is used.
    const auto nonRigid = std::ranges::find_if(
        chains, [](const ConfigureConnection* connection) { return !connection->IsRigid(); });
    if (nonRigid != chains.end()) {
      ReblendChain chain;
      // A chain can depend on a face that is not one of its blends. Such a face is also left to
      // the ordinary builders.
      if (connections_->ContainsTagAsBlend(face, chain)) {
        Tags newFaces;
        Records newRecords;
        (*nonRigid)->ConfigureConnectionGYXPropagationWithoutDependentOperations(
            *this, face, nullptr, newFaces, newRecords, *connections_, equivalentFaces_,
            dependentFaces_);
        (*nonRigid)->SetUsedInGYXPropagationFlag(true);
        for (size_t i = 0; i < newFaces.size() && i < newRecords.size(); ++i) {
          const auto* blend = newRecords[i]->GetChange().As<GYX_FACE_change_blend_s>();
          const double radius = blend ? blend->options.radius : 0.0;
          // The record stays a radius change only if its radius is neither zero nor the one the
          // chain has now. With a chain radius of 3, a record of 5 is kept as it is, while one of
          // 3 or 0 becomes a plain reblend.
          if (std::abs(radius) > AngularTolerance &&
              std::abs(radius - chain.GetRadius()) > AngularTolerance) {
            AddPendingOperation(newFaces[i], newRecords[i], fromOperation);
          } else {
            newRecords[i]->SetFaceChangeType(GYXFaceChangeTypeReblendFace);
            // Pushed directly and not through AddPendingOperation, so the mark for coming from an
            // operation is not touched.
            pendingFaces_.push_back(newFaces[i]);
            pendingRecords_.push_back(newRecords[i]);
          }
        }
        continue;
      }
    }

    // A face swept from a profile edge carries the solved change of that edge: building nothing
    // for it would leave the profile where it was while its vertices moved.
    CountUnchangedGeometry(face, change);
    Tag profileEdge = kNullTag;
    // The comparison is exact: a move combined with a new radius is not a plain transform and goes
    // to one of the other two builders.
    if (change.GetChange() == kChangeTransform) {
      built = BuildTransformChangeOperation(face, change, builtFaces, builtRecords);
    } else if (profiles && profiles->EntityIsProfileSweptFace(face, &profileEdge)) {
      built = BuildSweptFaceOperation(face, profileEdge, change, builtFaces, builtRecords, changes);
    } else {
      built = BuildGeometryChangeOperation(face, change, builtFaces, builtRecords);
    }
    // The first failure ends the loop, so the faces after it get no records.
    if (!built) break;
  }
  for (size_t i = 0; i < builtFaces.size(); ++i) {
    AddPendingOperation(builtFaces[i], builtRecords[i], fromOperation);
  }
  return built;
}

// The two pending lists run in parallel, and PropagatePendingOperations matches them by index.
// They must always grow together.
void FaceChanger::AddPendingOperation(Tag face, GYXFaceChangeOperationData* record,
                                      bool fromOperation) {
  pendingFaces_.push_back(face);
  pendingRecords_.push_back(record);
  record->SetIsFromZELMOOperation(fromOperation);
}

// Replaces whatever change the record held with a transform by the given tag, and translates the
// step setting into the toolkit's option.
void FaceChanger::SetTransformOperation(GYXFaceChangeOperationData& record, Tag transform,
                                        StepFaceType stepFaceType) const {
  record.SetFaceChangeType(GYXFaceChangeTypeTransform);
  record.GetChange().kind = GYX_FACE_change_transf_s{.data = {.transform = transform},
                                                     .options = {.step = StepOption(stepFaceType)}};
}

// ---- The builders

bool FaceChanger::BuildTransformChangeOperation(Tag face, GeometryChangeForUpdate& change,
                                                Tags& faces, Records& records) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // A move can also be carried out by giving the face new geometry. In that case the transform is
  // not used, and the replacement type picks the record.
  if (change.UseReplacementForTransform()) {
    GYXFaceChangeOperationData* record = nullptr;
    switch (change.GetReplacementType()) {
      case ReplacementTypeReblend: {
        // A scratch copy, since the mapping overwrites its argument and only its result is wanted.
        Tag swept = face;
        const bool isSwept = ProfileUpdate() && update_->MapToProfileEdgeIfEntityIsSweptFace(swept);
        record = CreateRecord();
        // Old and new radius are the same value, so the blend is made again at an unchanged size.
        GYXFaceChangeOperationData::GenerateBlendDataOperation(*record, nullptr, change.GetRadius(),
                                                               change.GetRadius(), isSwept, false);
        break;
      }
      case ReplacementTypePlane: {
        const Dir normal = change.GetNewDir();
        // The plane is fixed by its point and normal. The reference direction merely orients its
        // parameters, so any orthogonal one will do.
        const Dir reference = normal.GetOrthogonal();
        Tag plane = kNullTag;
        {
          // The plane has to be created in the partition of the face. The inner block ends the
          // guard as soon as the plane exists.
          const CurrentPartitionGuard partition(utils.EntityGetPartition(face));
          plane = KeepUntilDone(utils.PlaneCreate(change.GetNewPos(), normal, &reference));
        }
        record = CreateRecord();
        MakeReplace(*record, plane, true, change);
        break;
      }
      case ReplacementTypeSurface:
        record = CreateRecord();
        MakeReplace(*record, change.GetReplacementSurface(), change.GetReplacementSense(), change);
        break;
      default:
        return true;  // Nothing to build for a kind that makes no replacement.
    }
    faces.push_back(face);
    records.push_back(record);
    return true;
  }

  // From here on the face simply moves. The record is complete before the profile is looked at, so
  // the early returns below still count as success.
  const Tag transform = change.GetSLBTransformTag(update_);
  GYXFaceChangeOperationData* record = CreateRecord();
  if (settings_.recordChanges) record->GetEntityChange().SetTransform(change.GetTransform());
  SetTransformOperation(*record, transform, GetStepFaceType(face));
  faces.push_back(face);
  records.push_back(record);

  Tag edge = face;
  if (!ProfileUpdate() || !update_->MapToProfileEdgeIfEntityIsSweptFace(edge)) return true;
  // Only edges on these four curve classes need their labelled data carried along. Others, such as
  // lines and circles, are finished here.
  const EntityClass curveClass = utils.GetGeometryClassOfTopol(edge);
  if (curveClass != EntityClass::kEllipse && curveClass != EntityClass::kBCurve &&
      curveClass != EntityClass::kConic && curveClass != EntityClass::kOffsetCurve) {
    return true;
  }
  const Tag curve = utils.GetGeometry(edge);
  utils.EntityTransformLabelledData(edge, transform);
  utils.CopyLabelledData(curve, edge, false);
  OffsetCurveGroupMembers members;
  if (utils.GetOffsetCurveGroupMembers(curve, members) && members.base != kNullTag &&
      members.offset != kNullTag) {
    // The curve is either the base or the offset of its group, and the partner is whichever of the
    // two it is not.
    const Tag other = members.base == curve ? members.offset : members.base;
    std::vector<Tag> otherEdges;
    // The edge stands for the partner curve only when it is the single edge on it. With no edge or
    // several the choice would be unclear, so the curve itself is used.
    const Tag otherEdge = utils.CurveGetEdges(other, otherEdges) == 1 ? otherEdges.front() : other;
    utils.MakeOffsetCurveGroup(otherEdge, edge);
  }
  return true;
}

// Reached for faces that are not swept from a profile and whose change is more than a plain
// transform. Surface classes without a case succeed with no record, which leaves their faces to
// the connections or unchanged.
bool FaceChanger::BuildGeometryChangeOperation(Tag face, GeometryChangeForUpdate& change,
                                               Tags& faces, Records& records) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  switch (utils.GetGeometryClassOfTopol(face)) {
    // Plain moves have been taken out by BuildOperationsForFaces before this point, so any change
    // that still reaches a plane is refused and stops the loop there.
    case EntityClass::kPlane:
      return false;  // A plane can only move.
    case EntityClass::kCylinder:
      // A cylinder with an open boundary has its own builder, which offsets the face for a pure
      // radius change instead of replacing its surface.
      return HasLaminarEdge(utils, face)
                 ? BuildLaminarCylinderChangeOperation(face, change, faces, records)
                 : BuildCylinderChangeOperation(face, change, faces, records);
    case EntityClass::kCone:
      return BuildConeChangeOperation(face, change, faces, records);
    case EntityClass::kSphere:
      return BuildSphereChangeOperation(face, change, faces, records);
    case EntityClass::kTorus:
      return BuildTorusChangeOperation(face, change, faces, records);
    default:
      return true;
  }
}

// Replaces the face by a new coaxial cylinder, moved if the change also holds a transform.
bool FaceChanger::BuildCylinderChangeOperation(Tag face, GeometryChangeForUpdate& change,
                                               Tags& faces, Records& records) {
  const int bits = change.GetChange();
  const bool radiusOnly = bits == kChangeRadius;
  // Either the radius changes alone, or transform and radius are both present. Any other
  // combination succeeds without a record.
  if (!radiusOnly && !HasBits(bits, kChangeTransform | kChangeRadius)) return true;
  // The radius in a change is a difference and not the new size: a cylinder of 5 with a change of
  // -2 becomes 3, and with -6 it would become -1 and is refused.
  const double radius = interaction_->GetSLBUtils().GetRadius(face) + change.GetRadius();
  if (radius < 0.0) return false;
  // A null tag tells CreateCylinderSurface to leave the new surface where the face is.
  const Tag transform = radiusOnly ? kNullTag : change.GetSLBTransformTag(update_);
  bool sense = true;
  const Tag surface = KeepUntilDone(CreateCylinderSurface(face, radius, transform, sense));
  if (surface == kNullTag) return false;
  GYXFaceChangeOperationData* record = CreateRecord();
  MakeReplace(*record, surface, sense, change);
  // What is recorded is the difference, as it came with the change, and the transform only where
  // there was one.
  if (settings_.recordChanges) {
    if (!radiusOnly) record->GetEntityChange().SetTransform(change.GetTransform());
    record->GetEntityChange().SetMajorRadiusChange(change.GetRadius());
  }
  faces.push_back(face);
  records.push_back(record);
  return true;
}

// Handles cylinders with at least one laminar edge. It also accepts a change that reverses the
// arc, which the builder for other cylinders passes over.
bool FaceChanger::BuildLaminarCylinderChangeOperation(Tag face, GeometryChangeForUpdate& change,
                                                      Tags& faces, Records& records) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int bits = change.GetChange();
  GYXFaceChangeOperationData* record = nullptr;
  if (bits == kChangeRadius) {
    // The alignment of the face with its surface turns the radius difference into an offset
    // distance: a change of 2 stays 2 on an aligned face and becomes -2 on the other kind.
    const double delta = utils.IsGeometryAligned(face) ? change.GetRadius() : -change.GetRadius();
    record = CreateRecord();
    SetOffsetOperation(*record, face, nullptr, GYX_offset_opposed_c, delta);
  } else if (HasBits(bits, kChangeTransform | kChangeRadius) || (bits & kChangeArcReversed)) {
    const double radius = utils.GetRadius(face) + change.GetRadius();
    if (radius < 0.0) return false;  // As for any other cylinder.
    bool sense = true;
    const Tag surface = KeepUntilDone(
        CreateCylinderSurface(face, radius, change.GetSLBTransformTag(update_), sense));
    if (surface == kNullTag) return false;
    // The sense starts as that of the present face, so a reversed arc needs the opposite one.
    if (bits & kChangeArcReversed) sense = !sense;
    record = CreateRecord();
    // Asks for a match by parameters in place of the nearest match that MakeReplace uses by
    // default.
    MakeReplace(*record, surface, sense, change, GYX_replace_match_parameters_c);
    if (settings_.recordChanges) record->GetEntityChange().SetTransform(change.GetTransform());
  } else {
    return true;
  }
  // Shared by the offset and the replace. The transform was recorded above because only the
  // replace can have one.
  if (settings_.recordChanges) record->GetEntityChange().SetMajorRadiusChange(change.GetRadius());
  faces.push_back(face);
  records.push_back(record);
  return true;
}

bool FaceChanger::BuildConeChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                           Records& records) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int bits = change.GetChange();
  // For a cone the radius field of the change carries the difference of the half angle, in
  // radians: 0.5 with a change of 0.1 gives 0.6.
  const double angle = utils.FaceGetConeHalfAngle(face) + change.GetRadius();
  Tag transform = kNullTag;
  if (bits == kChangeHalfAngle) {
    if (angle < 0.0) return false;
  } else if (HasBits(bits, kChangeTransform | kChangeHalfAngle)) {
    // The angle must lie strictly between zero, where a cone would degenerate to a cylinder, and a
    // right angle, where it would flatten to a plane. For example, 1.5 + 0.1 = 1.6 is refused
    // because the limit is about 1.571.
    if (angle <= 0.0 || angle >= std::numbers::pi / 2) return false;
    transform = change.GetSLBTransformTag(update_);
  } else {
    return true;
  }
  bool sense = true;
  Tag surface = kNullTag;
  {
    // The new cone has to be created in the partition of the face, and the guard lasts just for
    // that call.
    const CurrentPartitionGuard partition(utils.EntityGetPartition(face));
    surface = KeepUntilDone(utils.ConeCreateWithAngle(face, angle, transform, sense));
  }
  if (surface == kNullTag) return false;
  GYXFaceChangeOperationData* record = CreateRecord();
  MakeReplace(*record, surface, sense, change);
  if (settings_.recordChanges) {
    // The tag is set only when the change included a move, so it also decides whether a transform
    // is recorded.
    if (transform != kNullTag) record->GetEntityChange().SetTransform(change.GetTransform());
    record->GetEntityChange().SetHalfAngleChange(change.GetRadius());
  }
  faces.push_back(face);
  records.push_back(record);
  return true;
}

// Reaches the new radius by scaling the sphere equally, and so makes a transform record where the
// other curved surfaces get a replace.
bool FaceChanger::BuildSphereChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                             Records& records) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int bits = change.GetChange();
  const bool radiusOnly = bits == kChangeRadius;
  if (!radiusOnly && !HasBits(bits, kChangeTransform | kChangeRadius)) return true;
  const Tag scale = utils.TransfCreateEqualScaleForCurve(face, change.GetRadius());
  Tag transform = scale;
  if (!radiusOnly && scale != kNullTag) {
    // Scale and move are combined into one transform. The scale alone is then no longer needed and
    // is deleted here, since KeepUntilDone is given only the final transform.
    transform = utils.TransfTransform(scale, change.GetSLBTransformTag(update_));
    utils.EntityDelete(scale);
  }
  // Without a transform the radius cannot be reached: the face keeps its sphere.
  if (transform == kNullTag) return true;
  GYXFaceChangeOperationData* record = CreateRecord();
  // The step setting of the face is not consulted. StepFaceOff has no case of its own in
  // StepOption and therefore gives the option for no stepping.
  SetTransformOperation(*record, KeepUntilDone(transform), StepFaceOff);
  if (settings_.recordChanges) {
    if (!radiusOnly) record->GetEntityChange().SetTransform(change.GetTransform());
    record->GetEntityChange().SetMajorRadiusChange(change.GetRadius());
  }
  faces.push_back(face);
  records.push_back(record);
  return true;
}

// Replaces the face by a torus with new radii. A change with none of the three bits succeeds
// without a record, while any one of them is enough to build one.
bool FaceChanger::BuildTorusChangeOperation(Tag face, GeometryChangeForUpdate& change, Tags& faces,
                                            Records& records) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int bits = change.GetChange();
  double major = utils.GetRadius(face);
  double minor = utils.FaceGetTorusMinorRadius(face);
  Tag transform = kNullTag;
  if (bits == kChangeRadius) {
    major += change.GetRadius();
  } else if (bits == kChangeMinorRadius) {
    minor += change.GetRadiusMinor();
  } else if ((bits & (kChangeTransform | kChangeRadius | kChangeMinorRadius)) == 0) {
    return true;
  } else {
    // A major radius can be negative, and its size is what grows: -3 with a change of 1 becomes
    // -4, while 3 becomes 4.
    if (bits & kChangeRadius) major += major > 0.0 ? change.GetRadius() : -change.GetRadius();
    if (bits & kChangeMinorRadius) minor += change.GetRadiusMinor();
    if (bits & kChangeTransform) transform = change.GetSLBTransformTag(update_);
  }
  bool sense = true;
  Tag surface = kNullTag;
  {
    const CurrentPartitionGuard partition(utils.EntityGetPartition(face));
    surface = KeepUntilDone(utils.TorusCreateWithRadii(face, major, minor, transform, sense));
  }
  // The radii are not tested beforehand, so a null surface is how radii that make no torus are
  // refused.
  if (surface == kNullTag) return false;
  GYXFaceChangeOperationData* record = CreateRecord();
  MakeReplace(*record, surface, sense, change);
  if (settings_.recordChanges) {
    SolutionChangeData::EntityChangeData& recorded = record->GetEntityChange();
    if (transform != kNullTag) recorded.SetTransform(change.GetTransform());
    // Each part is recorded only if its bit was set, so an unused field of the change does not end
    // up in the record.
    if (bits & kChangeRadius) recorded.SetMajorRadiusChange(change.GetRadius());
    if (bits & kChangeMinorRadius) recorded.SetMinorRadiusChange(change.GetRadiusMinor());
  }
  faces.push_back(face);
  records.push_back(record);
  return true;
}

// Makes a cylinder on the axis of the face with the given radius. It returns a null tag if the
// face does not lie on a cylinder; the sense has been filled in from the face by then.
Tag FaceChanger::CreateCylinderSurface(Tag face, double radius, Tag transform, bool& sense) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // Called for the sense alone; the geometry it returns is not used.
  utils.GetOrientedGeometry(face, sense);
  Vec position;
  Dir axis, reference;
  if (utils.GetGeometryData(
          face, {.position = &position, .direction = &axis, .referenceDirection = &reference}) !=
      EntityClass::kCylinder) {
    return kNullTag;
  }
  const CurrentPartitionGuard partition(utils.EntityGetPartition(face));
  const Tag cylinder = utils.CylinderCreate(position, axis, radius, &reference);
  // Position and axis were read from the face as it stands, so the move is applied to the finished
  // cylinder.
  if (cylinder != kNullTag && transform != kNullTag) utils.GeomTransform(cylinder, transform);
  return cylinder;
}

// ---- Passes over the connections

void FaceChanger::PropagatePendingOperations() {
  Tags newFaces;
  Records newRecords;
  connections_->PropagateGYXFaceChanges(*this, pendingFaces_, pendingRecords_, newFaces, newRecords,
                                        equivalentFaces_, dependentFaces_, 0);
  // The pending faces go into the packet ahead of those that the connections added for them.
  for (size_t i = 0; i < pendingFaces_.size(); ++i) {
    AddOperation(pendingFaces_[i], pendingRecords_[i], /*keepFlag=*/true);
  }
  // What the connections add follows the operation's faces, and is never the operation's own.
  for (size_t i = 0; i < newFaces.size() && i < newRecords.size(); ++i) {
    AddOperation(newFaces[i], newRecords[i], /*keepFlag=*/true);
  }
  // Everything queued is now in the packet. Emptying both lists keeps a later pass from adding the
  // same records again.
  pendingFaces_.clear();
  pendingRecords_.clear();
}

void FaceChanger::PropagateDependentOperations() {
  Tags newFaces;
  Records newRecords;
  // The pass runs on a copy of the list, because the operations it yields are added to the packet
  // below.
  const Tags faces = packet_.faces;
  Records records;
  for (size_t i = 0; i < faces.size(); ++i)
    records.push_back(packet_.RecordAt(static_cast<int>(i)));
  connections_->PropagateGYXFaceChanges(*this, faces, records, newFaces, newRecords,
                                        equivalentFaces_, dependentFaces_, 1);
  for (size_t i = 0; i < newFaces.size() && i < newRecords.size(); ++i) {
    AddOperation(newFaces[i], newRecords[i], /*keepFlag=*/true);
  }
}

// ---- Entries of the options

void FaceChanger::AddBendlessConnectorEdgeChanges(GeometryChanges& changes, OperationsManager*) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const double tolerance = interaction_->GetModellingTolerance();
  // A copy, so that the loop does not depend on the packet staying unchanged while
  // EnsureFaceInChange brings in faces.
  const std::set<ZELMOBody> bodies = packet_.bodies;
  for (const ZELMOBody& body : bodies) {
    std::vector<Tag> joints;
    if (body.FindJointsById(interaction_->GetVersion(), 0, &joints) <= 0) continue;
    // The manager is created only when a body with joints turns up, so models without them never
    // need one.
    if (!interaction_->GetUpdateManager()) interaction_->CreateUpdateManager();
    UpdateManager* update = interaction_->GetUpdateManager();
    // The manager belongs to the interaction and not to the body, so without one the other bodies
    // cannot be handled either.
    if (!update) return;
    for (const Tag joint : joints) {
      std::map<Tag, std::vector<std::pair<Tag, Tag>>> replacements;
      update->MakeThicknessFaceEdgeReplacementsForBendlessConnector(body, joint, &changes,
                                                                    replacements);
      for (const auto& [face, edges] : replacements) {
        // The face must be part of the change before the entries for its edges are added.
        EnsureFaceInChange(face);
        for (const auto& [edge, curve] : edges) {
          options_.AddFaceChange(
              edge, curve, 0.0, tolerance, kNullTag,
              utils.IsGeometryAligned(edge) ? EdgeSenseTypeForward : EdgeSenseTypeReversed);
        }
      }
    }
  }
}

void FaceChanger::CollectLaminarEdgeControls() {
  if (laminarEdgeControls_->GetSize() == 0) return;
  for (const Tag face : packet_.faces) {
    std::vector<int> indices;
    laminarEdgeControls_->GetLaminarEdgeControlDataUnitIndexByFace(face, indices);
    // Adjacency is a fallback: controls that name the face itself take precedence, and
    // neighbouring ones are searched only when there are none.
    if (indices.empty()) {
      for (int i = 0; i < laminarEdgeControls_->GetSize(); ++i) {
        if ((*laminarEdgeControls_)[i].IsAdjacentFace(face)) indices.push_back(i);
      }
    }
    packet_.laminarEdgeControlIndices.insert(indices.begin(), indices.end());
  }
}

// Adds an entry to the options for each edge that needs its own geometry change. Entities that are
// not edges are filtered out by EdgeNeedsChange.
void FaceChanger::AddEdgeChanges(const GeometryChanges& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const double tolerance = interaction_->GetModellingTolerance();
  for (const auto& [entity, change] : changes) {
    if (!EdgeNeedsChange(entity, change, changes)) continue;
    options_.AddEdgeGeometryChange(entity, change, tolerance);
    std::vector<Tag> faces;
    // One adjacent face is enough to bring the edge into the change, so the first is taken. An
    // edge without faces gets just its entry.
    if (utils.EdgeGetFaces(entity, faces) > 0) EnsureFaceInChange(faces.front());
  }
}

bool FaceChanger::EdgeNeedsChange(Tag entity, const GeometryChangeForUpdate& change,
                                  const GeometryChanges&) const {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  if (!utils.IsEdge(entity)) return false;
  UpdateManager* profiles = ProfileUpdate();
  // Apart from swept edges of a profile, only a laminar edge needs an entry of its own.
  if (!profiles || !profiles->EntityIsProfileSweptEdge(entity)) return utils.EdgeIsLaminar(entity);
  // The identity test is made on a copy because the change itself is const here.
  GeometryChangeForUpdate copy = change;
  // A real change settles the matter. With no bits set, or with a transform that turns out to be
  // the identity, the neighbouring faces decide instead.
  if (change.GetChange() != 0 &&
      (!change.IsTransformOnly() || !copy.IsSLBTransformIdentity(update_))) {
    return true;
  }
  std::vector<Tag> faces;
  utils.EdgeGetFaces(entity, faces);
  // A swept edge that does not change itself still counts if a face beside it changes. A face
  // listed under both sets is taken as unchanged.
  return std::ranges::any_of(faces, [&](Tag face) {
    return packet_.FaceSet(FaceChangeSet::kAnyChange).contains(face) &&
           !packet_.FaceSet(FaceChangeSet::kNoChange).contains(face);
  });
}

// Gathers figures for tests and has no effect on the records. Without a test data handler it
// returns at once, so normal runs do not pay for the lookups.
void FaceChanger::CountUnchangedGeometry(Tag face, const GeometryChangeForUpdate& change) {
  if (!ZELMO::StaticData::GetTestDataCallbackHandler()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const int bits = change.GetChange();
  bool unchanged = false;
  // The bit says that a move was asked for, while the transform shows that it leads nowhere.
  if ((bits & kChangeTransform) && change.GetXform().IsIdentity()) {
    ++counters_[kIdentityTransforms];
    unchanged = true;
  }
  // As in the cone builder, the half angle difference is read from the radius field.
  if ((bits & kChangeHalfAngle) && std::abs(change.GetRadius()) <= AngularTolerance) {
    ++counters_[kZeroHalfAngle];
    unchanged = true;
  }
  if ((bits & kChangeRadius) && IsLinearZero(change.GetRadius())) {
    switch (utils.GetGeometryClassOfTopol(face)) {
      case EntityClass::kCylinder:
        ++counters_[kZeroCylinderRadius];
        break;
      case EntityClass::kSphere:
        ++counters_[kZeroSphereRadius];
        break;
      case EntityClass::kTorus:
        ++counters_[kZeroTorusRadius];
        break;
      // Other surface classes have no counter of their own, but the change is still noted as
      // unchanged.
      default:
        break;
    }
    unchanged = true;
  }
  if ((bits & kChangeMinorRadius) && IsLinearZero(change.GetRadiusMinor())) {
    ++counters_[kZeroMinorRadius];
    unchanged = true;
  }
  if (!unchanged) return;
  if (connections_->ContainsTagAsBlendUnder(face)) ++counters_[kUnchangedBlendUnders];
  if (connections_->GetDependentObjectsOfType(face, ConfigureConnectionTypeDependentChamfer,
                                              nullptr) > 0) {
    ++counters_[kUnchangedDependentChamfers];
  }
  std::vector<Tag> offsetFaces;
  connections_->GetOffsetsFaces(face, offsetFaces);
  if (!offsetFaces.empty()) ++counters_[kUnchangedOffsetFaces];
}

// Returns the update manager only when one is set and the interaction has profiles or sketches.
// Callers read null as having no profile edges to consider, and a result that is not null also
// assures them that update_ may be used directly.
UpdateManager* FaceChanger::ProfileUpdate() const {
  if (!update_ || (interaction_->GetProfiles().empty() && interaction_->GetSketches().empty())) {
    return nullptr;
  }
  return update_;
}

}  // namespace ZELMOUNIT017
