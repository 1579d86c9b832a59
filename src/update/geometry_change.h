#pragma once

// What a solve asks of the model: one record for each entity that must move or change shape,
// gathered by body. The update fills them and the face change reads them.

#include <map>
#include <set>
#include <vector>

#include "foundation/curve_data.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/xform.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class GeometryBase;
class UpdateManager;

// The solved shape of a B-curve, and what happens at its ends.
class BcurveChangeData {
 public:
  // Both are keyed by the entity at the end. A "transform" here is a translation.
  const std::map<Tag, Dir>& GetBcurveEndEntityTangents() const { return endTangents_; }
  const std::map<Tag, Vec>& GetBcurveEndEntityTransforms() const { return endTranslations_; }
  const BcurveData& GetBcurveData() const { return curve_; }

 private:
  friend class GeometryChangeForUpdate;

  std::map<Tag, Dir> endTangents_;
  std::map<Tag, Vec> endTranslations_;
  BcurveData curve_;
};

// The change of one entity's geometry. A plain value.
class GeometryChangeForUpdate {
 public:
  // A set of GeometryChangeBit; it says which of the values below apply.
  int GetChange() const { return change_; }
  void SetChange(int change) { change_ = change; }

  // Both are increments, which the reader adds to the geometry's present values.
  double GetRadius() const { return radius_; }
  void SetRadius(double radius) { radius_ = radius; }
  double GetRadiusMinor() const { return radiusMinor_; }
  void SetRadiusMinor(double radius) { radiusMinor_ = radius; }

  // The solver node that the change was read from, if any. Not owned.
  GeometryBase* GetSolverGeom() const { return solverGeometry_; }
  void SetSolverGeom(GeometryBase* geometry) { solverGeometry_ = geometry; }

  const TransformMatrix& GetTransform() const { return transform_; }
  // The kernel transform of that matrix, which belongs to the update. Without an update, the one
  // that an earlier call got, or the null tag.
  Tag GetSLBTransformTag(UpdateManager* update);
  Tag GetSLBTransformTag() const { return kernelTransform_; }
  // A kernel transform that includes the change of radius, as a scale; or the null tag.
  Tag GetCombinedTransform() const { return combinedTransform_; }
  void SetCombinedTransform(Tag transform) { combinedTransform_ = transform; }

  // The plane that replaces a face.
  Vec GetNewPos() const { return newPosition_; }
  void SetNewPos(const Vec& position) { newPosition_ = position; }
  Dir GetNewDir() const { return newDirection_; }
  void SetNewDir(const Dir& direction) { newDirection_ = direction; }

  BcurveChangeData& GetBcurveChangedData() { return bcurve_; }
  const BcurveChangeData& GetBcurveChangedData() const { return bcurve_; }
  void SetSolvedBcurveData(const BcurveData& data) { bcurve_.curve_ = data; }
  // Setting the same end again overwrites it.
  void SetBCurveEndEntityTangentDir(Tag entity, const Dir& direction) {
    bcurve_.endTangents_[entity] = direction;
  }
  void SetBcurveEndEntityTransform(Tag entity, const Vec& translation) {
    bcurve_.endTranslations_[entity] = translation;
  }

  ConicDataUnit& GetConicChangedData() { return conic_; }
  const ConicDataUnit& GetConicChangedData() const { return conic_; }
  void SetSolvedConicData(const std::vector<Vec>& points, double rho) { conic_.Set(points, rho); }

 private:
  int change_ = 0;
  double radius_ = 0.0;
  double radiusMinor_ = 0.0;
  GeometryBase* solverGeometry_ = nullptr;
  TransformMatrix transform_ = kIdentityMatrix;
  Tag kernelTransform_ = kNullTag;
  Tag combinedTransform_ = kNullTag;
  Vec newPosition_;
  Dir newDirection_;
  BcurveChangeData bcurve_;
  ConicDataUnit conic_;
};

// The changes of one update step.
class EntityChangesForUpdate {
 public:
  using BodyChanges = std::map<Tag, GeometryChangeForUpdate>;

  // The bodies that have changes.
  const std::set<ZELMOBody>& GetBodies() const { return bodies_; }

 private:
  std::map<ZELMOBody, BodyChanges> changes_;
  std::set<ZELMOBody> bodies_;  // The keys of `changes_`.
};

}  // namespace ZELMOUNIT017
