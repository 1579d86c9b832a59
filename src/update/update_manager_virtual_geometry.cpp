// Geometry that no face of a moving body carries: construction curves and surfaces, free geometry,
// wireframe curves, offset curves and members of identical equivalence classes. A bare transform
// (with an equal scale for a circle's radius) is applied in place; anything else makes new
// geometry, which then takes the old one's place in every reference, record and group.
//
// Offset curves are remade from their base's new geometry. The change of each curve comes from a
// store, which hides whether the changes are keyed by the curves or by faces swept from them.

#include <cmath>
#include <numbers>

#include "kernel/kernel_guards.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/operations/solution_change_data.h"
#include "update/alternates.h"
#include "update/model.h"
#include "update/offset_curve_change_store.h"
#include "update/profile_sweep_manager.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

// ---- The stores

const GeometryChangeForUpdate* GLRChangeStoreForSweptOffsetCurves::GetChange(Tag entity) const {
  // Goes from the curve to its swept face and from there to the change. A missing map, a curve
  // without a face and a face without a change all give null, which callers read as unchanged.
  if (!changes_ || !mapping_) return nullptr;
  const auto& edgeToFace = mapping_->GetEdgeToFace();
  const auto face = edgeToFace.find(entity);
  if (face == edgeToFace.end() || face->second == kNullTag) return nullptr;
  const auto change = changes_->find(face->second);
  return change == changes_->end() ? nullptr : &change->second;
}

const GeometryChangeForUpdate* GLRChangeStoreForVirtualOffsetCurves::GetChange(Tag entity) const {
  // A processed entity counts as unchanged. Its geometry has already been moved or replaced, so an
  // offset curve remade later takes its base as it stands and does not apply the same change
  // twice.
  if (!changes_ || processed_.contains(entity)) return nullptr;
  const auto change = changes_->find(entity);
  return change == changes_->end() ? nullptr : &change->second;
}

namespace {

OffsetCurveSide OtherSide(OffsetCurveSide side) {
  return side == OffsetCurveSideLeft ? OffsetCurveSideRight : OffsetCurveSideLeft;
}

// Adds an offset to a running one, the distance counted along `side`; a total that ends on the
// other side turns round.
void AddOffset(OffsetCurveSide offsetSide, double offset, OffsetCurveSide& side, double& distance) {
  // Adding 5 on the right to a running 3 on the left gives -2, which becomes 2 on the right. A
  // total of exactly zero keeps its side.
  distance += offsetSide == side ? offset : -offset;
  if (distance < 0.0) {
    distance = -distance;
    side = OtherSide(side);
  }
}

// The offset-curve data labelled on the entity's geometry.
void LabelledOffset(const SLBUtils& utils, Tag entity, OffsetCurveSide& side, double& distance) {
  // Left and 0.0 are the values that remain if the call finds no data to write.
  int labelledSide = OffsetCurveSideLeft;
  distance = 0.0;
  utils.GetOffsetCurveData(entity, nullptr, &distance, &labelledSide);
  side = static_cast<OffsetCurveSide>(labelledSide);
}

// Accepts null. A change without the offset flag, such as a bare transform, also counts as not
// solved, and the label is used instead.
bool HasSolvedOffset(const GeometryChangeForUpdate* change) {
  return change && (change->GetOffsetCurveChangedData().GetFlags() & kChangeOffsetCurve);
}

}  // namespace

// ---- Offset curves and changed profile curves

bool UpdateManager::AccumulateOffsetCurveDistance(Tag entity,
                                                  const GLRChangeStoreForOffsetCurves& store,
                                                  OffsetCurveSide& side, double& distance) const {
  // Adds to the side and distance passed in, so the caller must set them first. Starting from left
  // 0, a curve labelled left 2 on a base labelled right 5 gives left 2, then -3, hence right 3.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (Tag curve = entity; curve != kNullTag;) {
    const GeometryChangeForUpdate* change = store.GetChange(curve);
    OffsetCurveSide offsetSide = OffsetCurveSideLeft;
    double offset = 0.0;
    Tag next = kNullTag;
    // A solved distance already counts from the start of the chain, so next stays null and the
    // walk ends here. A labelled one reaches just to the curve's own base and the walk has to go
    // on.
    if (HasSolvedOffset(change)) {
      offsetSide = change->GetOffsetCurveChangedData().GetSide();
      offset = change->GetOffsetCurveChangedData().GetDistance();
    } else {
      LabelledOffset(utils, curve, offsetSide, offset);
      Tag base = kNullTag;
      // The walk continues while the base is itself an offset curve; a base of another class is
      // where the chain starts.
      if (utils.GetOffsetCurveBase(curve, base) &&
          utils.GetGeometricClass(base) == EntityClass::kOffsetCurve) {
        next = base;
      }
    }
    AddOffset(offsetSide, offset, side, distance);
    curve = next;
  }
  return true;
}

Tag UpdateManager::CreateChangedOffsetCurve(Tag entity, const GeometryChangeForUpdate& change,
                                            const GLRChangeStoreForOffsetCurves& store,
                                            OffsetCurveSide& side, double& distance) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // This total runs from the start of the chain and is used to build the curve. The side and
  // distance handed back are worked out separately further down, for the label.
  OffsetCurveSide totalSide = OffsetCurveSideLeft;
  double totalDistance = 0.0;
  AccumulateOffsetCurveDistance(entity, store, totalSide, totalDistance);

  Tag base = kNullTag;
  if (IsMadeForSolve(entity)) {
    utils.GetOffsetCurveBase(entity, base);
  } else {
    utils.GetOffsetCurveDefinition(entity, base);
  }
  Tag baseGeometry = utils.GetGeometry(base);
  Tag transform = kNullTag;
  Tag temporary = kNullTag;
  if (const GeometryChangeForUpdate* baseChange = store.GetChange(base)) {
    // The store hands out a const change, while the calls below need one they can modify, hence
    // the copy.
    GeometryChangeForUpdate copy = *baseChange;
    // Tests for a transform and nothing else. The old base geometry can then be offset first and
    // the result moved afterwards; a change of shape needs a new base curve before the offset is
    // built.
    if (copy.GetChange() == kChangeTransform) {
      transform = copy.GetSLBTransformTag(this);
    } else {
      // If no changed base can be made, baseGeometry becomes null as well, and the method returns
      // null instead of offsetting the old shape.
      baseGeometry = temporary = CreateCurveForChangedProfileEntity(base, copy);
    }
  }
  const std::vector<double>& parameters =
      change.GetOffsetCurveChangedData().GetRequiredOffsetCurveParameterValues();
  const Tag curve =
      baseGeometry == kNullTag
          ? kNullTag
          : utils.OffsetCurveBuild(baseGeometry, totalDistance, totalSide, nullptr, &parameters);

  // The label says how far the new curve lies from its own base, not from the start of the chain.
  const GeometryChangeForUpdate* own = store.GetChange(entity);
  if (HasSolvedOffset(own)) {
    side = own->GetOffsetCurveChangedData().GetSide();
    distance = own->GetOffsetCurveChangedData().GetDistance();
    Tag ownBase = kNullTag;
    if (utils.GetOffsetCurveBase(entity, ownBase) &&
        utils.GetGeometricClass(ownBase) == EntityClass::kOffsetCurve) {
      OffsetCurveSide baseSide = OffsetCurveSideLeft;
      double baseDistance = 0.0;
      AccumulateOffsetCurveDistance(ownBase, store, baseSide, baseDistance);
      // Takes the base's total off the solved one. A solved left 5 over a base at left 3 leaves
      // left 2; a solved left 2 over the same base gives -1, which turns into right 1.
      AddOffset(baseSide, -baseDistance, side, distance);
    }
  } else {
    // Without a solved offset the distance to the own base has not changed, so the old label
    // carries over.
    LabelledOffset(utils, entity, side, distance);
  }
  if (curve != kNullTag && transform != kNullTag) utils.GeomTransform(curve, transform);
  // The temporary base served just for the build above and must not go before it.
  if (temporary != kNullTag) utils.EntityDelete(temporary);
  return curve;
}

Tag UpdateManager::CreateCurveForChangedProfileEntity(Tag entity, GeometryChangeForUpdate& change) {
  Profile* profile = nullptr;
  // Null comes back for an entity that belongs to no profile and for a class not handled below;
  // CreateChangedOffsetCurve then builds nothing.
  if (!interaction_->IsProfileEntity(entity, &profile)) return kNullTag;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  switch (utils.GetGeometricClass(entity)) {
    case EntityClass::kConic:
      return change.CreateConicCurve(GetOwningBody(entity), utils.EntityGetPartition(entity));
    case EntityClass::kEllipse:
      return CreateChangedEllipse(entity, profile, change);
    case EntityClass::kBCurve: {
      BcurveData curve;
      if (!BcurveDataForChangedProfileEdge(entity, profile, change.GetBcurveChangedData(), curve)) {
        return kNullTag;
      }
      // Has to stand before the create call and live until the return, so that the curve is made
      // in the entity's own partition.
      const CurrentPartitionGuard partition(utils.EntityGetPartition(entity));
      return utils.BCurveCreate(curve);
    }
    default:
      return kNullTag;
  }
}

Tag UpdateManager::CreateChangedEllipse(Tag entity, Profile*, GeometryChangeForUpdate& change) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  EllipseGeometryData ellipse;
  if (!utils.EllipseGetGeometryData(utils.GetGeometry(entity), ellipse)) return kNullTag;
  // The solved radii are differences, not new sizes: a major radius of 10 with a change of 2
  // becomes 12.
  if (change.GetChange() & kChangeRadius) ellipse.majorRadius += change.GetRadius();
  if (change.GetChange() & kChangeMinorRadius) ellipse.minorRadius += change.GetRadiusMinor();
  const CurrentPartitionGuard partition(utils.EntityGetPartition(entity));
  const Tag curve = utils.EllipseCreate(ellipse);
  if (curve != kNullTag && (change.GetChange() & kChangeTransform)) {
    // The transform is applied to the new curve, so the entity's own geometry stays as it was.
    utils.GeomTransform(curve, change.GetSLBTransformTag(this));
  }
  return curve;
}

// ---- Virtual geometry

Tag UpdateManager::GetCombinedTransform(Tag entity, GeometryChangeForUpdate& change) {
  // Who owns the result depends on the radius bit. With it the tag is a new entity that the caller
  // must delete; without it the tag is the one that the change hands out, or null.
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag transform =
      (change.GetChange() & kChangeTransform) ? change.GetSLBTransformTag(this) : kNullTag;
  if (!(change.GetChange() & kChangeRadius)) return transform;
  // The scale goes first, about the curve's own centre, then the rigid transform.
  const Tag scale = utils.TransfCreateEqualScaleForCurve(entity, change.GetRadius());
  if (transform == kNullTag) return scale;
  const Tag combined = utils.TransfTransform(scale, transform);
  // The scale was needed just to form the product, which is an entity of its own.
  utils.EntityDelete(scale);
  return combined;
}

Tag UpdateManager::RecreateTorus(Interaction* interaction, SolutionChangeData* solution,
                                 GeometryChangeForUpdate& change, Tag entity) {
  const int bits = change.GetChange();
  // Null here means that there is nothing to rebuild, and the caller then leaves the old torus in
  // place.
  if (!(bits & (kChangeTransform | kChangeRadius | kChangeMinorRadius))) return kNullTag;
  const SLBUtils& utils = interaction->GetSLBUtils();
  const Tag transform = (bits & kChangeTransform) ? change.GetSLBTransformTag(this) : kNullTag;
  double major = 0.0;
  double minor = 0.0;
  utils.GetGeometryData(entity, {.radius = &major, .minorRadius = &minor});
  // The changes add to the present radii: major 20 and minor 4 with changes of -5 and 1 give 15
  // and 5. A radius whose bit is not set keeps its value.
  if (bits & kChangeRadius) major += change.GetRadius();
  if (bits & kChangeMinorRadius) minor += change.GetRadiusMinor();
  // Recorded before the torus is made, so the record does not depend on whether the creation
  // succeeds.
  if (IsRecordingSolutionChanges(interaction)) {
    RecordSolutionChange(solution, entity, change,
                         kChangeTransform | kChangeRadius | kChangeMinorRadius);
  }
  bool aligned = true;
  return utils.TorusCreateWithRadii(entity, major, minor, transform, aligned,
                                    GetOwningBody(entity));
}

Tag UpdateManager::RecreateEllipse(Interaction* interaction, SolutionChangeData* solution,
                                   GeometryChangeForUpdate& change, Tag entity) {
  const int bits = change.GetChange();
  if (!(bits & (kChangeTransform | kChangeRadius | kChangeMinorRadius))) return kNullTag;
  const SLBUtils& utils = interaction->GetSLBUtils();
  EllipseGeometryData ellipse;
  // Fails before anything is recorded, so an ellipse whose data cannot be read leaves no trace in
  // the solution.
  if (!utils.EllipseGetGeometryData(utils.GetGeometry(entity), ellipse)) return kNullTag;
  if (bits & kChangeRadius) ellipse.majorRadius += change.GetRadius();
  if (bits & kChangeMinorRadius) ellipse.minorRadius += change.GetRadiusMinor();
  if (IsRecordingSolutionChanges(interaction)) {
    RecordSolutionChange(solution, entity, change,
                         kChangeTransform | kChangeRadius | kChangeMinorRadius);
  }
  const Tag curve = utils.EllipseCreate(ellipse, GetOwningBody(entity));
  // Unlike the torus, which takes the transform as it is created, the ellipse is made in its old
  // position and then moved.
  if (curve != kNullTag && (bits & kChangeTransform)) {
    utils.GeomTransform(curve, change.GetSLBTransformTag(this));
  }
  return curve;
}

void UpdateManager::ReplaceVirtualGeometry(Interaction* interaction, Tag entity, Tag alternate,
                                           Tag geometry) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  // The references are gathered in full before the first one is given its new tag, so the search
  // does not run over a set that is changing.
  const auto repoint = [&](Tag from) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(interaction, from, references);
    for (Reference* reference : references) reference->ReplaceEntityTag(geometry);
  };
  // Everything that names the old entity is moved over first, and the entity is deleted after
  // that; the other way round, references and groups would name a dead tag.
  repoint(entity);
  if (interaction->IsCreatedGeometry(entity)) interaction->ReplaceCreatedGeometry(entity, geometry);
  OffsetCurveGroupMembers members;
  if (utils.GetOffsetCurveGroupMembers(entity, members)) {
    // The two roles are tested separately, so the new geometry takes over whichever place the old
    // entity held in the group.
    if (members.base == entity) utils.ReplaceOffsetCurveGroupBase(members, geometry);
    if (members.offset == entity) utils.ReplaceOffsetCurveGroupOffset(members, geometry);
  }
  // A solver that steps without undo keeps its graph, which must name the new geometry.
  if (IsSteppingWithoutUndo()) solver_->ReplaceGeometryEntity(entity, geometry);
  utils.EntityDelete(entity);
  if (alternate == kNullTag) return;
  // The alternate's references go to the same new geometry, so the pair ends up as one entity.
  repoint(alternate);
  utils.EntityDelete(alternate);
}

void UpdateManager::RecordTransformedPointsForTracking(const Tags& transformed) {
  TrackingManager* tracking = interaction_->GetTrackingManager();
  if (!tracking || !interaction_->TrackingGetTrackChanges() || transformed.empty()) return;
  // Without a profile or a sketch no records are made, however many points have moved.
  if (interaction_->GetProfiles().empty() && interaction_->GetSketches().empty()) return;
  std::vector<Tag> created;
  std::vector<Tag> modified;
  std::vector<Tag> deleted;
  // Of the three lists just the created one is used, to tell points made since the mark from those
  // that were there before it.
  interaction_->GetPartitionMarkEntities(configureMark_, created, modified, deleted);
  const std::set<Tag> createdSince(created.begin(), created.end());
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const Tag entity : transformed) {
    // A point made since the mark has no earlier state to be reported as modified against, and
    // entities other than points are passed over.
    if (utils.GetGeometricClass(entity) != EntityClass::kPoint || createdSince.contains(entity)) {
      continue;
    }
    TrackingData* record = TrackingData::CreateCorvaneMapData(tracking, TrackingDataTypeModified);
    // An old tag is enough, since the point was moved in place and keeps its tag.
    if (record) record->AddOldTag(entity);
  }
}

Tag UpdateManager::MakeVirtualReplacement(Interaction* interaction, Tag entity,
                                          GeometryChangeForUpdate& change,
                                          GLRChangeStoreForVirtualOffsetCurves& store,
                                          SolutionChangeData* solution, bool& passOver) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const bool recording = IsRecordingSolutionChanges(interaction);
  const int bits = change.GetChange();
  // There are three outcomes: a tag is the new geometry, null means that the entity keeps what it
  // has but counts as processed, and null with passOver set makes the caller skip it without
  // registering it.
  passOver = false;
  // Comes before the switch, so a replacement surface is used whatever the entity's class and
  // whatever bits the change has set.
  if (change.UseReplacementForTransform()) {
    Tag surface = change.GetReplacementSurface();
    EquivalenceClass* head = nullptr;
    // If the change names no living surface and the entity heads an equivalence class, the class's
    // representative member supplies one.
    if (!utils.IsEntity(surface) &&
        interaction->IsEntityReferencedAsEquivalenceClassHead(entity, &head) && head) {
      RefDefPair representative;
      if (head->GetRepresentativeMember(representative)) surface = representative.entity;
    }
    if (!utils.IsEntity(surface)) {
      passOver = true;
      return kNullTag;
    }
    // Works on a copy, since the surface found may belong to something else, such as a class
    // member, and must stay there.
    return utils.HasKnownClass(surface) ? utils.GeomCopy(utils.GetGeometry(surface)) : kNullTag;
  }
  switch (utils.GetEntityClass(entity)) {
    case EntityClass::kTorus:
      return RecreateTorus(interaction, solution, change, entity);
    case EntityClass::kCone: {
      if (!(bits & (kChangeTransform | kChangeHalfAngle))) return kNullTag;
      const Tag transform = (bits & kChangeTransform) ? change.GetSLBTransformTag(this) : kNullTag;
      double angle = 0.0;
      if (bits & kChangeHalfAngle) {
        utils.GetGeometryData(entity, {.halfAngle = &angle});
        // The change of the half angle arrives in the radius field, and it is a difference too.
        angle += change.GetRadius();
      }
      if (recording)
        RecordSolutionChange(solution, entity, change, kChangeTransform | kChangeHalfAngle);
      // The angle must lie strictly between 0 and a right angle: 1.4 plus 0.3 gives 1.7, above
      // about 1.571, so no cone is made.
      if (angle <= 0.0 || angle >= std::numbers::pi / 2) return kNullTag;
      bool aligned = true;
      return utils.ConeCreateWithAngle(entity, angle, transform, aligned, GetOwningBody(entity));
    }
    case EntityClass::kEllipse:
      return RecreateEllipse(interaction, solution, change, entity);
    case EntityClass::kBCurve: {
      const BcurveData& solved = change.GetBcurveChangedData().GetBcurveData();
      // The solved data describe the whole new curve rather than a difference, so without valid
      // data there is nothing to build from.
      if (!(bits & kChangeBcurve) || !solved.IsValid()) return kNullTag;
      const Tag transform = change.GetSLBTransformTag(this);
      const Tag curve = utils.BCurveCreate(solved, GetOwningBody(entity));
      if (curve != kNullTag && transform != kNullTag) utils.GeomTransform(curve, transform);
      return curve;
    }
    case EntityClass::kConic: {
      if (!(bits & kChangeConic)) return kNullTag;
      const Tag transform = change.GetSLBTransformTag(this);
      // Passes an empty body and the current partition, whereas the route for profile entities
      // gives the owning body and the entity's partition.
      const Tag curve = change.CreateConicCurve(ZELMOBody(), utils.SessionGetCurrentPartition());
      if (curve != kNullTag && transform != kNullTag) utils.GeomTransform(curve, transform);
      return curve;
    }
    case EntityClass::kOffsetCurve: {
      // The second bit lets a curve be remade because its base changed, even though its own offset
      // was not solved.
      if (!(bits & (kChangeOffsetCurve | kChangeOffsetParent))) return kNullTag;
      OffsetCurveSide side = OffsetCurveSideLeft;
      double distance = 0.0;
      const Tag curve = CreateChangedOffsetCurve(entity, change, store, side, distance);
      if (curve == kNullTag) return kNullTag;
      // Side and distance come back measured from the curve's own base, the same meaning that
      // LabelledOffset later reads from the label.
      utils.SetOffsetCurveData(curve, distance, side, false);
      OffsetCurveGroupMembers members;
      // The new curve joins the group's base here. When the entity is the base itself this is
      // skipped, and ReplaceVirtualGeometry puts the new curve in its place.
      if (utils.GetOffsetCurveGroupMembers(entity, members) && members.base != kNullTag &&
          members.base != entity) {
        utils.MakeOffsetCurveGroup(members.base, curve);
      }
      return curve;
    }
    default:
      return kNullTag;
  }
}

// Returns false when a transform in place fails; a replacement that cannot be made does not count
// as a failure. Changes applied before the failure are not taken back here.
bool UpdateManager::TransformVirtualGeom(Interaction* interaction, GeometryChanges& changes,
                                         SolutionChangeData* solution) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const bool applying = interaction->GetPreviewMode() != PreviewModeAlways;
  const bool recording = IsRecordingSolutionChanges(interaction);
  // The store looks into the same map that the loop walks, and RegisterProcessed hides finished
  // entities from it one by one.
  GLRChangeStoreForVirtualOffsetCurves store(&changes);
  Tags transformed;
  bool ok = true;
  for (auto& [entity, change] : changes) {
    if (IsMarkedVirtualEntity(entity)) continue;
    const Tag alternate = SingleAlternateOf(entity);
    if (!change.CanUseCombinedTransform(utils.GetEntityClass(entity))) {
      bool passOver = false;
      const Tag geometry =
          MakeVirtualReplacement(interaction, entity, change, store, solution, passOver);
      // Not registered, so the store goes on showing this entity's change to offset curves that
      // are based on it.
      if (passOver) continue;
      if (geometry != kNullTag && applying) {
        ReplaceVirtualGeometry(interaction, entity, alternate, geometry);
      }
      // Registered after the replacement, because CreateChangedOffsetCurve still has to find the
      // entity's own change in the store while it builds the new curve.
      store.RegisterProcessed(entity);
      continue;
    }
    if (recording) RecordSolutionChange(solution, entity, change, kChangeTransform | kChangeRadius);
    const Tag transform = GetCombinedTransform(entity, change);
    if (transform != kNullTag && applying) {
      SLB_error error = Model::GeomTransform(interaction, {entity}, transform);
      if (error == 0 && alternate != kNullTag) {
        // The alternate gets the same transform so that it keeps matching its entity; it is tried
        // just when the entity itself has moved.
        error = Model::GeomTransform(interaction, {alternate}, transform);
      }
      ok = error == 0;
    }
    if (transform != kNullTag && ok) transformed.push_back(entity);
    // With the radius bit the transform was built by GetCombinedTransform and is deleted here,
    // after its last use. Without the bit it came from the change and is left alone.
    if (transform != kNullTag && (change.GetChange() & kChangeRadius)) {
      utils.EntityDelete(transform);
    }
    store.RegisterProcessed(entity);
    if (!ok) break;
  }
  // After a failure no points are recorded, not even those that had already moved.
  if (ok) RecordTransformedPointsForTracking(transformed);
  return ok;
}

}  // namespace ZELMOUNIT017
