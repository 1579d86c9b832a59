#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

struct SLB_ENTITY_array_s;

namespace ZELMO {
class FeatureData;
}

struct Xform;

namespace ZELMOUNIT017 {

// One recognised feature: the faces that make it, the faces it stands on (its unders) and a
// placement, an origin with an x and a z axis. The common base of holes, clones and patterns of
// features, so that a pattern finder can group records of any kind. It holds kernel tags only.
class FeatureDataUnit {
 public:
  using Tags = std::vector<Tag>;

  // Type hole, at the origin, z axis (0, 0, 1), x axis (1, 0, 0), no faces.
  FeatureDataUnit();
  FeatureDataUnit(FindGeometricFeatureType type, const Vec& origin, const Dir& zAxis,
                  const Dir& xAxis, const Tags& unders, const Tags& faces);
  virtual ~FeatureDataUnit();

  // Whether this record's orientation, carried by `transform`, agrees with the other's.
  virtual bool ConfirmOrientation(const Xform& transform, const FeatureDataUnit* other) const = 0;

  // Same type, axes, origin within tolerance, and the same unders and faces in the same order.
  // The pattern type takes no part.
  bool operator==(const FeatureDataUnit& other) const;

  FindGeometricFeatureType GetType() const { return type_; }
  const Vec& GetOrigin() const { return origin_; }
  const Dir& GetZAxis() const { return zAxis_; }
  const Dir& GetXAxis() const { return xAxis_; }
  const Tags& GetFaces() const { return faces_; }
  void GetFaces(Tags& faces) const;
  const Tags& GetUnders() const { return unders_; }
  void GetUnders(Tags& unders) const;
  PatternDataType GetPatternType() const { return patternType_; }

  void SetFaces(const Tags& faces);
  // Appends the kernel's faces to those held.
  void SetFaces(const SLB_ENTITY_array_s& faces);
  void SetUnders(const Tags& unders) { unders_ = unders; }
  void SetOrigin(const Vec& origin) { origin_ = origin; }
  void SetXAxis(const Dir& axis) { xAxis_ = axis; }
  void SetZAxis(const Dir& axis) { zAxis_ = axis; }
  void SetPatternType(PatternDataType type) { patternType_ = type; }

  // Writes the faces, unders and placement; the caller writes the rest.
  void PopulateFeatureData(ZELMO::FeatureData& data) const;

 protected:
  FeatureDataUnit(const FeatureDataUnit&) = default;
  FeatureDataUnit& operator=(const FeatureDataUnit&) = default;

 private:
  FindGeometricFeatureType type_ = FindGeometricFeatureTypeHole;
  Vec origin_;
  Dir zAxis_;
  Dir xAxis_;
  Tags unders_;
  Tags faces_;
  PatternDataType patternType_{};
};

}  // namespace ZELMOUNIT017
