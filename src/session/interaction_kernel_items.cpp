// What the session makes in the kernel: attribute definitions, its own partition, free geometry.

#include "cache/blend_attribute_data.h"
#include "corvane/attribute.h"
#include "foundation/feature_properties.h"
#include "foundation/rollback_manager.h"
#include "model/datums/coordinate_system.h"
#include "model/parts/profile.h"
#include "model/references/reference.h"
#include "model/sheet_metal/connector_properties.h"
#include "model/sheet_metal/corner.h"
#include "session/interaction_state.h"
#include "toolkit/items.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

using State = Interaction::State;
using FillForm = void (*)(SLB_ATTDEF_sf_s& form);

Tag KernelDefinition(State& state, Tag AttributeDefinitions::*slot, FillForm fill) {
  Tag& definition = state.attributeDefinitions.*slot;
  if (definition != kNullTag) return definition;
  SLB_ATTDEF_sf_s form;
  fill(form);
  definition = state.utils.AttDefFind(form.name.c_str());
  if (definition == kNullTag) definition = state.utils.AttDefCreate(form);
  return definition;
}

// For attributes that the toolkit's own items may carry.
Tag ToolkitDefinition(State& state, Tag AttributeDefinitions::*slot, FillForm fill) {
  Tag& definition = state.attributeDefinitions.*slot;
  if (definition != kNullTag) return definition;
  SLB_ATTDEF_sf_s form;
  fill(form);
  ToolkitAttdefFind(state.version, form.name, definition);
  if (definition == kNullTag) ToolkitAttdefCreate(state.version, form, definition);
  return definition;
}

template <typename Create>
Tag CreateFreeGeometry(State& state, ResultType& result, Create create) {
  const Tag partition = state.utils.SessionGetCurrentPartition();
  if (partition == state.ownPartition) {
    result = ResultTypeWrongPartition;
    return kNullTag;
  }
  state.owner.ProcessInputPartition(partition);
  const Tag geometry = create(state.utils);
  if (geometry == kNullTag) {
    result = ResultTypeFailure;
    return kNullTag;
  }
  state.owner.RecordCreatedGeometry(geometry);
  state.owner.AddSeenBody(GetOwningBody(geometry));  // A labelled curve is given a body to live in.
  return geometry;
}

}  // namespace

// ---- Attribute definitions ----

Tag Interaction::GetReferenceAttDefTag() {
  return KernelDefinition(*state_, &AttributeDefinitions::reference, Reference::FillAttDefForm);
}

Tag Interaction::GetProfileEntityAttDefTag() {
  return KernelDefinition(*state_, &AttributeDefinitions::profileEntity, Profile::FillAttDefForm);
}

Tag Interaction::GetReferenceTrackingAttdef() {
  Tag& definition = state_->attributeDefinitions.referenceTracking;
  if (definition == kNullTag) definition = Model::FindOrCreateReferenceTrackingAttdef();
  return definition;
}

Tag Interaction::GetCoordinateSystemAttDefTag() {
  return ToolkitDefinition(*state_, &AttributeDefinitions::coordinateSystem,
                           CoordinateSystem::FillAttDefForm);
}

Tag Interaction::GetFeaturePropertiesAttDefTag() {
  return ToolkitDefinition(*state_, &AttributeDefinitions::featureProperties,
                           MakeFeaturePropertiesAttDefForm);
}

Tag Interaction::GetBlendAttDefTag() {
  return ToolkitDefinition(*state_, &AttributeDefinitions::blend,
                           BlendAttributeData::FillAttDefDescriptor);
}

Tag Interaction::GetCornerAttDefTag() {
  return ToolkitDefinition(*state_, &AttributeDefinitions::corner, Corner::FillAttDefForm);
}

Tag Interaction::GetConnectorPropertiesAttDefTag() {
  return ToolkitDefinition(*state_, &AttributeDefinitions::connectorProperties,
                           ConnectorProperties::FillAttDefForm);
}

// ---- Partitions ----

Tag Interaction::GetZELMOPartition(bool create) {
  if (state_->ownPartition == kNullTag && create) {
    state_->ownPartition = state_->utils.PartitionCreateEmpty();
  }
  return state_->ownPartition;
}

void Interaction::GetPartitions(std::vector<Tag>& partitions) {
  if (IsRollbackEnabled()) GetRollbackManager()->GetRollingPartitions(partitions);
  if (const Tag own = GetZELMOPartition(); own != kNullTag) partitions.push_back(own);
}

bool Interaction::IsRollingPartition(Tag partition) const {
  return IsRollbackEnabled() && GetRollbackManager()->IsRollingPartition(partition);
}

// ---- Free geometry ----

Tag Interaction::CreatePoint(const Vec& position, ResultType& result) {
  return CreateFreeGeometry(*state_, result,
                            [&](SLBUtils& utils) { return utils.PointCreate(position); });
}

Tag Interaction::CreateLine(const Vec& point, const Dir& direction, ResultType& result) {
  return CreateFreeGeometry(*state_, result,
                            [&](SLBUtils& utils) { return utils.LineCreate(point, direction); });
}

Tag Interaction::CreatePlane(const Vec& point, const Dir& normal, ResultType& result) {
  return CreateFreeGeometry(*state_, result,
                            [&](SLBUtils& utils) { return utils.PlaneCreate(point, normal); });
}

Tag Interaction::CreateCircle(const Vec& centre, const Dir& axis, double radius,
                              const Dir* referenceDirection, ResultType& result) {
  return CreateFreeGeometry(*state_, result, [&](SLBUtils& utils) {
    return utils.CircleCreate(centre, axis, radius, referenceDirection);
  });
}

Tag Interaction::CreateEllipse(const Vec& centre, const Dir& axis, const Dir& referenceDirection,
                               double majorRadius, double minorRadius, ResultType& result) {
  return CreateFreeGeometry(*state_, result, [&](SLBUtils& utils) {
    return utils.EllipseCreate(centre, axis, referenceDirection, majorRadius, minorRadius);
  });
}

Tag Interaction::CreateConic(const ConicDataUnit& conic, ResultType& result) {
  return CreateFreeGeometry(*state_, result,
                            [&](SLBUtils& utils) { return utils.ConicCreate(conic); });
}

Tag Interaction::CreateOffsetCurve(Tag baseCurve, double distance, OffsetCurveSide side,
                                   const BcurveData* shape, ResultType& result) {
  return CreateFreeGeometry(*state_, result, [&](SLBUtils& utils) {
    return utils.OffsetCurveCreate(baseCurve, distance, side, shape);
  });
}

Tag Interaction::CreateSplineCurve(const BcurveData& spline, ResultType& result) {
  return CreateFreeGeometry(*state_, result,
                            [&](SLBUtils& utils) { return utils.BCurveCreate(spline); });
}

bool Interaction::CreateWireBodies(const std::vector<Tag>& curves,
                                   const std::vector<std::pair<double, double>>& intervals,
                                   const CreateWireBodiesOptions* options, std::vector<Tag>& bodies,
                                   std::vector<Tag>& edges, ResultType* result) {
  const SLBUtils& utils = state_->utils;
  ProcessInputPartition(utils.SessionGetCurrentPartition());
  if (!Model::RunGuardedEdit(this, curves, intervals, options, bodies, edges, result)) return false;
  // The curves now belong to their edges.
  for (Tag edge : edges) state_->Modify().createdGeometries.erase(utils.EdgeGetCurve(edge));
  return true;
}

std::vector<Tag> Interaction::GetCreatedGeometries() const {
  return {state_->undo.createdGeometries.begin(), state_->undo.createdGeometries.end()};
}

bool Interaction::IsCreatedGeometry(Tag geometry) const {
  return state_->undo.createdGeometries.contains(geometry);
}

void Interaction::RecordCreatedGeometry(Tag geometry) {
  state_->Modify().createdGeometries.insert(geometry);
}

void Interaction::RemoveCreatedGeometry(Tag geometry) {
  if (IsCreatedGeometry(geometry)) state_->Modify().createdGeometries.erase(geometry);
}

void Interaction::ReplaceCreatedGeometry(Tag oldGeometry, Tag newGeometry) {
  if (!IsCreatedGeometry(oldGeometry)) return;
  RemoveCreatedGeometry(oldGeometry);
  RecordCreatedGeometry(newGeometry);
}

}  // namespace ZELMOUNIT017
