#pragma once

// Finds the accidental, tiny movements of an update: the geometry of every entity is recorded
// before its face change, followed through the change by tracking, and compared afterwards. A
// change that is not zero but lies within the caller's thresholds is reported.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMO {
class SmallChangeData;
}

namespace ZELMOUNIT017 {

class ProfileMappingData;
class TrackingManager;

// The geometry of one entity when it was recorded. Fields that its class does not set stay 0.
struct GeomData {
  std::vector<Tag> products;  // What the entity became in the changes since.
  int entityClass = 0;
  Vec position;
  Dir direction;
  double radius = 0.0;
  double minorRadius = 0.0;
  double halfAngle = 0.0;
  Dir secondDirection;
};

// One small change, or the six thresholds. A value that is given is at least its tolerance above
// zero; the marks say which values were found small.
class SmallChangeDataUnit {
 public:
  enum Value : int { kDistance, kAngle1, kAngle2, kRadius1, kRadius2, kHalfAngle, kValueCount };

  SmallChangeDataUnit() = default;
  explicit SmallChangeDataUnit(const ZELMO::SmallChangeData& data);
  // The marks are not written.
  void ToZELMOSmallChangeData(ZELMO::SmallChangeData& data) const;

  Tag original = kNullTag;
  Tag product = kNullTag;
  double values[kValueCount] = {};
  bool marks[kValueCount] = {};
};

struct SmallChangeReportDataUnit {
  int counts[SmallChangeDataUnit::kValueCount] = {};  // In the order of the values.
  std::vector<SmallChangeDataUnit> changes;
};

class SmallChangeDetector {
 public:
  // Records the geometry of entities that are not cached yet. Under a profile sweep the faces and
  // edges stand for the profile edges and vertices that they were swept from.
  void RecordEntityData(std::set<Tag> entities, const ProfileMappingData* mapping);
  // Adds what the recorded entities became in the last call's tracking records.
  void ProcessTrackingData(const TrackingManager& tracking, const ProfileMappingData* mapping);
  void ProcessSmallChanges(const SmallChangeDataUnit& thresholds,
                           SmallChangeReportDataUnit& report);
  // Compares the entity with itself, then with each of its products.
  void ProcessEntityForSmallChanges(Tag entity, const GeomData& before,
                                    SmallChangeReportDataUnit& report);
  // The recorded entities that changed at all in the last comparison.
  std::set<Tag> GetChangedEntities() const { return changed_; }
  void Clear();

  // False for an entity that is gone or of a class that is not compared.
  static bool RecordGeomData(Tag entity, GeomData& data);

 private:
  friend class SmallChangeDetectorTester;

  // Fills the unit and tells whether anything changed.
  bool Compare(const GeomData& before, const GeomData& after, SmallChangeDataUnit& unit) const;

  std::map<Tag, GeomData> cache_;
  SmallChangeDataUnit thresholds_;
  SmallChangeReportDataUnit report_;
  std::vector<Tag> recorded_;  // In the order of recording, possibly twice.
  std::set<Tag> changed_;
};

// Reaches into a detector of its own, for tests.
class SmallChangeDetectorTester {
 public:
  SmallChangeDetectorTester() : detector_(std::make_unique<SmallChangeDetector>()) {}

  std::map<Tag, GeomData> GetGeomDataCache() const { return detector_->cache_; }
  void SetGeomDataCache(const std::map<Tag, GeomData>& cache) { detector_->cache_ = cache; }
  void SetThresholds(const ZELMO::SmallChangeData& thresholds);
  void TestProcessEntityForSmallChanges(Tag entity, const GeomData& before,
                                        SmallChangeReportDataUnit& report);
  void TestProcessTrackingData(const TrackingManager& tracking);
  void TestRecordEntityData(const std::set<Tag>& entities);

 private:
  std::unique_ptr<SmallChangeDetector> detector_;
};

}  // namespace ZELMOUNIT017
