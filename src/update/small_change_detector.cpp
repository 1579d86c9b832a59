// Small changes: the geometry of each entity before the update, compared with what it became.
// A value is reported when it is not zero and lies within its threshold; every entity that
// changed at all counts as one that moved.

#include "update/small_change_detector.h"

#include <cmath>
#include <string>

#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "update/profile_sweep_manager.h"
#include "update/tracking_manager.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"
#include "zelmo/update_records.h"

namespace ZELMOUNIT017 {
namespace {

using Value = SmallChangeDataUnit::Value;

// The threshold used by the test report: a hundred times the linear tolerance for every kind.
constexpr double kTestThreshold = 100 * LinearTolerance;

bool IsAnalyticOrPoint(int entityClass) {
  return IsPlacedAnalyticClass(static_cast<EntityClass>(entityClass));
}

bool IsOtherSurface(int entityClass) {
  return entityClass == static_cast<int>(EntityClass::kSurface) ||
         (entityClass >= 48 && entityClass <= 53);
}

bool IsOtherCurve(int entityClass) {
  return entityClass == static_cast<int>(EntityClass::kCurve) || entityClass == 57 ||
         (entityClass >= 58 && entityClass <= 63);
}

// Records the value in the unit when it is not zero and within the threshold.
void Report(SmallChangeDataUnit& unit, const SmallChangeDataUnit& thresholds, Value value,
            double change, double tolerance) {
  if (std::abs(change) <= tolerance) return;  // Zero.
  if (std::abs(change) > thresholds.values[value] + tolerance) return;
  unit.values[value] = change;
  unit.marks[value] = true;
}

}  // namespace

SmallChangeDataUnit::SmallChangeDataUnit(const ZELMO::SmallChangeData& data)
    : original(data.GetOriginalEntity()), product(data.GetProductEntity()) {
  const auto linear = [](double value) { return IsLinearPositive(value) ? value : 0.0; };
  const auto angular = [](double value) { return IsAngularPositive(value) ? value : 0.0; };
  values[kDistance] = linear(data.GetDistance());
  values[kAngle1] = angular(data.GetAngle1());
  values[kAngle2] = angular(data.GetAngle2());
  values[kRadius1] = linear(data.GetRadius1());
  values[kRadius2] = linear(data.GetRadius2());
  values[kHalfAngle] = angular(data.GetHalfAngle());
}

void SmallChangeDataUnit::ToZELMOSmallChangeData(ZELMO::SmallChangeData& data) const {
  data.SetOriginalEntity(original);
  data.SetProductEntity(product);
  data.SetDistance(values[kDistance]);
  data.SetAngle1(values[kAngle1]);
  data.SetAngle2(values[kAngle2]);
  data.SetRadius1(values[kRadius1]);
  data.SetRadius2(values[kRadius2]);
  data.SetHalfAngle(values[kHalfAngle]);
}

bool SmallChangeDetector::RecordGeomData(Tag entity, GeomData& data) {
  const SLBUtils utils;
  if (!utils.IsEntity(entity)) return false;
  data.entityClass = static_cast<int>(utils.GetGeometricClass(entity));
  if (IsAnalyticOrPoint(data.entityClass)) {
    GeometryQuery query;
    query.position = &data.position;
    query.direction = &data.direction;
    query.radius = &data.radius;
    query.minorRadius = &data.minorRadius;
    query.halfAngle = &data.halfAngle;
    return utils.GetGeometryData(entity, query) != EntityClass::kNone;
  }
  if (IsOtherSurface(data.entityClass)) {
    std::vector<Vec> corners;
    if (!utils.FaceGetUVBoxCornerPoints(entity, corners) || corners.empty()) return false;
    data.position = corners.front();
    FacePointQuery query;
    query.normal = &data.direction;
    query.uDerivative = &data.secondDirection;
    return utils.FaceEvalWithNormal(entity, data.position, query);
  }
  if (IsOtherCurve(data.entityClass)) {
    std::vector<Vec> points;
    if (utils.EdgeGetVertexPoints(entity, points) != 2) return false;
    data.position = points.front();
    // The tangent, and the normal that the curve bends towards: a turn about the tangent shows
    // only in the normal. A straight stretch keeps the default normal.
    return utils.EntityTangentAtPoint(entity, data.position, data.direction, data.secondDirection);
  }
  return false;
}

void SmallChangeDetector::RecordEntityData(std::set<Tag> entities,
                                           const ProfileMappingData* mapping) {
  recorded_.clear();
  const bool alternates = ZELMO::StaticData::GetGetAlternateEntitiesCallback() != nullptr;
  const SLBUtils utils;
  for (Tag entity : entities) {
    if (alternates) {
      ZELMO::Array<int> found;
      ZELMO::StaticData::GetAlternateEntities(entity, utils.GetClassToken(entity), found);
      if (found.GetSize() == 1) entity = found.GetAt(0);
    }
    if (mapping && !mapping->IsEmpty()) {
      // Under a sweep the faces and edges stand for the profile entities they were swept from.
      const std::map<Tag, Tag>& back =
          utils.IsFace(entity) ? mapping->GetFaceToEdge() : mapping->GetEdgeToVertex();
      const auto found = back.find(entity);
      entity = found == back.end() ? kNullTag : found->second;
    }
    recorded_.push_back(entity);
    if (cache_.contains(entity)) continue;
    GeomData data;
    if (RecordGeomData(entity, data)) cache_.emplace(entity, data);
  }
}

void SmallChangeDetector::ProcessTrackingData(const TrackingManager& tracking,
                                              const ProfileMappingData* /*mapping*/) {
  if (cache_.empty()) return;
  for (const TrackingManager::Records* records :
       {&tracking.GetCorvaneLabelData(), &tracking.GetCorvaneMapData(), &tracking.GetZELMOData(),
        &tracking.GetZELMOUpdateData()}) {
    for (TrackingData* record : *records) {
      const TrackingDataType type = record->GetType();
      if (type != TrackingDataTypeMerged && type != TrackingDataTypeSplit &&
          type != TrackingDataTypeDerived) {
        continue;
      }
      for (Tag old : record->GetOldTags()) {
        const auto cached = cache_.find(old);
        if (cached == cache_.end()) continue;
        std::vector<Tag>& products = cached->second.products;
        for (Tag product : record->GetNewTags()) {
          if (std::ranges::find(products, product) == products.end()) products.push_back(product);
        }
      }
    }
  }
}

void SmallChangeDetector::ProcessSmallChanges(const SmallChangeDataUnit& thresholds,
                                              SmallChangeReportDataUnit& report) {
  thresholds_ = thresholds;
  report_ = SmallChangeReportDataUnit();
  changed_.clear();
  for (Tag entity : recorded_) {
    const GeomData& before = cache_[entity];
    ProcessEntityForSmallChanges(entity, before, report_);
  }
  report = report_;
}

void SmallChangeDetector::ProcessEntityForSmallChanges(Tag entity, const GeomData& before,
                                                       SmallChangeReportDataUnit& report) {
  std::vector<Tag> compared = {entity};
  compared.insert(compared.end(), before.products.begin(), before.products.end());
  for (Tag product : compared) {
    GeomData after;
    if (!RecordGeomData(product, after) || after.entityClass != before.entityClass) continue;
    SmallChangeDataUnit unit;
    unit.original = entity;
    unit.product = product;
    if (Compare(before, after, unit)) changed_.insert(entity);
    bool reported = false;
    for (int value = 0; value < SmallChangeDataUnit::kValueCount; ++value) {
      if (!unit.marks[value]) continue;
      ++report.counts[value];
      reported = true;
    }
    if (reported) report.changes.push_back(unit);
  }
}

bool SmallChangeDetector::Compare(const GeomData& before, const GeomData& after,
                                  SmallChangeDataUnit& unit) const {
  const SmallChangeDataUnit& limits = thresholds_;
  const auto axisTest = [&] {
    if (before.direction.IsParallel(after.direction)) {
      const double distance = DistancePointToLine(before.position, after.position, after.direction);
      Report(unit, limits, Value::kDistance, distance, LinearTolerance);
      return !IsLinearZero(distance);
    }
    Report(unit, limits, Value::kAngle1, before.direction.AngleBetweenLines(after.direction),
           AngularTolerance);
    Report(unit, limits, Value::kDistance,
           DistanceBetweenLines(before.position, before.direction, after.position, after.direction),
           LinearTolerance);
    return true;
  };
  const auto radiusTest = [&](Value value, double change, double tolerance) {
    Report(unit, limits, value, change, tolerance);
    return std::abs(change) > tolerance;
  };

  switch (static_cast<EntityClass>(before.entityClass)) {
    case EntityClass::kPlane: {
      if (!before.direction.IsParallel(after.direction)) {
        Report(unit, limits, Value::kAngle1, before.direction.AngleBetweenLines(after.direction),
               AngularTolerance);
        return true;
      }
      const double distance =
          DistancePointToPlane(before.position, after.position, after.direction);
      Report(unit, limits, Value::kDistance, distance, LinearTolerance);
      return !IsLinearZero(distance);
    }
    case EntityClass::kPoint: {
      const double distance = (after.position - before.position).Length();
      Report(unit, limits, Value::kDistance, distance, LinearTolerance);
      return !IsLinearZero(distance);
    }
    case EntityClass::kLine:
      return axisTest();
    case EntityClass::kCylinder:
    case EntityClass::kSphere:
    case EntityClass::kCircle: {
      const bool moved = axisTest();
      return radiusTest(Value::kRadius1, after.radius - before.radius, AngularTolerance) || moved;
    }
    case EntityClass::kCone: {
      const bool moved = axisTest();
      const double change = after.halfAngle - before.halfAngle;
      if (!IsLinearZero(change)) Report(unit, limits, Value::kHalfAngle, change, AngularTolerance);
      return moved || !IsAngularZero(change);
    }
    case EntityClass::kTorus: {
      const bool moved = axisTest();
      const bool major =
          radiusTest(Value::kRadius1, after.radius - before.radius, AngularTolerance);
      const bool minor =
          radiusTest(Value::kRadius2, after.minorRadius - before.minorRadius, LinearTolerance);
      return moved || major || minor;
    }
    default:
      break;
  }
  // Free-form surfaces and curves: by their directions, else by their points.
  bool changed = false;
  if (!before.direction.IsParallel(after.direction)) {
    Report(unit, limits, Value::kAngle1, before.direction.AngleBetweenLines(after.direction),
           AngularTolerance);
    changed = true;
  }
  if (!before.secondDirection.IsParallel(after.secondDirection)) {
    Report(unit, limits, Value::kAngle2,
           before.secondDirection.AngleBetweenLines(after.secondDirection), AngularTolerance);
    changed = true;
  }
  if (changed) return true;
  const double distance = (before.position - after.position).Length();
  Report(unit, limits, Value::kDistance, distance, LinearTolerance);
  return !IsLinearZero(distance);
}

void SmallChangeDetector::Clear() {
  cache_.clear();
  recorded_.clear();
  changed_.clear();
  report_ = SmallChangeReportDataUnit();
}

void SmallChangeDetectorTester::SetThresholds(const ZELMO::SmallChangeData& thresholds) {
  detector_->thresholds_ = SmallChangeDataUnit(thresholds);
}

void SmallChangeDetectorTester::TestProcessEntityForSmallChanges(
    Tag entity, const GeomData& before, SmallChangeReportDataUnit& report) {
  detector_->ProcessEntityForSmallChanges(entity, before, report);
}

void SmallChangeDetectorTester::TestProcessTrackingData(const TrackingManager& tracking) {
  detector_->ProcessTrackingData(tracking, nullptr);
}

void SmallChangeDetectorTester::TestRecordEntityData(const std::set<Tag>& entities) {
  detector_->RecordEntityData(entities, nullptr);
}

// ---- The update manager's side ----

void UpdateManager::GetSmallChangeReport(const SmallChangeDataUnit& thresholds,
                                         SmallChangeReportDataUnit& report) {
  smallChanges_->ProcessSmallChanges(thresholds, report);
  interaction_->SetFacesThatMoved(smallChanges_->GetChangedEntities());
}

void UpdateManager::ReportSmallChangesInTest() {
  if (!interaction_ || !interaction_->GetSmallChangeReportingFlag()) return;
  SmallChangeDataUnit thresholds;
  for (double& value : thresholds.values) value = kTestThreshold;
  SmallChangeReportDataUnit report;
  smallChanges_->ProcessSmallChanges(thresholds, report);
  std::vector<std::string> counts;
  for (Value value : {Value::kDistance, Value::kRadius1, Value::kRadius2, Value::kAngle1,
                      Value::kAngle2, Value::kHalfAngle}) {
    counts.push_back(std::to_string(report.counts[value]));
  }
  ZELMO::StaticData::ReportInfoTrueInTest(
      ZELMO::TestDataCallbackHandler::TestInfoType::SmallChangeCounts, counts);
}

}  // namespace ZELMOUNIT017
