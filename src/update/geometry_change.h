#pragma once

// What a solve asks of the model: one record for each entity that must move or change shape,
// gathered by body. The update fills them and the face change reads them; nothing here calls the
// toolkit.

#include <map>
#include <set>
#include <vector>

#include "corvane/types.h"
#include "foundation/api_enums.h"
#include "foundation/curve_data.h"
#include "foundation/geometry_change_bits.h"
#include "foundation/xform.h"
#include "kernel/entity_class.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class GeometryBase;
class OperationsManager;
class UpdateManager;

// The new direction of a change that has none: all three components 0.
inline constexpr Dir kNoDirection = [] {
  Dir none;
  none.z = 0.0;
  return none;
}();

// What replaces a geometry instead of a transform of it.
enum ReplacementType : int {
  ReplacementTypeNone = 0,     // Transform the geometry.
  ReplacementTypePlane = 1,    // The plane through the new position, normal to the new direction.
  ReplacementTypeSurface = 2,  // The replacement surface.
  ReplacementTypeReblend = 3,  // Reblend the face to the radius.
};

// The solved shape of a B-curve, and what happens at its ends.
class BcurveChangeData {
 public:
  // Both are keyed by the entity at the end. A "transform" here is a translation, which the reader
  // adds to the end vertex's present position.
  const std::map<Tag, Dir>& GetBcurveEndEntityTangents() const { return endTangents_; }
  const std::map<Tag, Vec>& GetBcurveEndEntityTransforms() const { return endTranslations_; }
  const BcurveData& GetBcurveData() const { return curve_; }

 private:
  friend class GeometryChangeForUpdate;

  std::map<Tag, Dir> endTangents_;
  std::map<Tag, Vec> endTranslations_;
  BcurveData curve_;
};

// The solved offset of a curve, or the mark that a curve is the parent of one.
class OffsetCurveChangeData {
 public:
  // A set of kChangeOffsetCurve and kChangeOffsetParent.
  int GetFlags() const { return flags_; }
  OffsetCurveSide GetSide() const { return side_; }
  double GetDistance() const { return distance_; }
  bool IsOffsetParent() const { return isParent_; }
  // The curve parameters that the offset must pass through.
  const std::vector<double>& GetRequiredOffsetCurveParameterValues() const { return parameters_; }
  void SetRequiredOffsetCurveParameterValues(const std::vector<double>& values) {
    parameters_ = values;
  }

 private:
  friend class GeometryChangeForUpdate;

  int flags_ = 0;
  OffsetCurveSide side_ = OffsetCurveSideLeft;
  double distance_ = 0.0;
  bool isParent_ = false;
  std::vector<double> parameters_;
};

// The change of one entity's geometry. A value; the kernel transform that it may cache belongs to
// the update manager, not to the record.
//
// Assignment merges the offset-curve data instead of copying it: solved side and distance are
// taken only when the source has them, the parent mark is kept when either has it, and the flags
// become the union. So a record can gather a transform and an offset mark from two steps.
class GeometryChangeForUpdate {
 public:
  GeometryChangeForUpdate() = default;
  GeometryChangeForUpdate(const GeometryChangeForUpdate& other) = default;
  GeometryChangeForUpdate& operator=(const GeometryChangeForUpdate& other);

  // A set of GeometryChangeBit; it says which of the values below apply.
  int GetChange() const { return change_; }
  void SetChange(int change) { change_ = change; }

  // Both are increments, which the reader adds to the geometry's present values. With
  // kChangeHalfAngle the first is that of the half angle; for a reblend, the blend radius.
  double GetRadius() const { return radius_; }
  void SetRadius(double radius) { radius_ = radius; }
  double GetRadiusMinor() const { return radiusMinor_; }
  void SetRadiusMinor(double radius) { radiusMinor_ = radius; }

  // The solver node that the change was read from, if any. Not owned.
  GeometryBase* GetSolverGeom() const { return solverGeometry_; }
  void SetSolverGeom(GeometryBase* geometry) { solverGeometry_ = geometry; }

  // Row by row, translation in the last column.
  const TransformMatrix& GetTransform() const { return transform_; }
  void GetTransform(SLB_TRANSF_sf_s& transform) const;
  Xform GetXform() const { return Xform(transform_); }
  // Each forgets the kernel transform and the combined transform. The identity flag is worked out
  // again with the next kernel transform.
  void SetTransform(const TransformMatrix& transform);
  void SetTransform(const SLB_TRANSF_sf_s& transform);
  void SetTransform(const Xform& transform);

  // The kernel transform of the matrix, which the update manager makes and caches. Without an
  // update manager, the one that an earlier call got, or the null tag.
  Tag GetSLBTransformTag(UpdateManager* update);
  Tag GetSLBTransformTag() const { return kernelTransform_; }
  // Whether the kernel transform is exactly the identity; false for a change other than a bare
  // transform. Makes the kernel transform first when it can.
  bool IsSLBTransformIdentity(UpdateManager* update);
  // A bare transform with no change of radius. The matrix may still be the identity.
  bool IsTransformOnly() const;

  // One kernel transform applied to several entities at once, which includes any change of radius
  // as a scale; or the null tag.
  Tag GetCombinedTransform() const { return combinedTransform_; }
  void SetCombinedTransform(Tag transform) { combinedTransform_ = transform; }
  // Whether geometry of this class can take the change as one transform.
  bool CanUseCombinedTransform(EntityClass entityClass) const;

  ReplacementType GetReplacementType() const { return replacementType_; }
  void SetReplacementType(ReplacementType type) { replacementType_ = type; }
  bool UseReplacementForTransform() const { return replacementType_ != ReplacementTypeNone; }
  // The plane that replaces a face.
  Vec GetNewPos() const { return newPosition_; }
  void SetNewPos(const Vec& position) { newPosition_ = position; }
  Dir GetNewDir() const { return newDirection_; }
  void SetNewDir(const Dir& direction) { newDirection_ = direction; }
  // The surface that replaces a face, and whether the face keeps its sense on it.
  Tag GetReplacementSurface() const { return replacementSurface_; }
  void SetReplacementSurface(Tag surface) { replacementSurface_ = surface; }
  bool GetReplacementSense() const { return replacementSense_; }
  void SetReplacementSense(bool sense) { replacementSense_ = sense; }
  // The replace operation then merges the replaced faces with each other.
  bool GetAlternativeReplaceOption() const { return alternativeReplace_; }
  void SetAlternativeReplaceOption(bool alternative) { alternativeReplace_ = alternative; }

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
  // The new conic curve for the body, made in the partition; the null tag when none is made.
  Tag CreateConicCurve(const ZELMOBody& body, Tag partition) const;

  OffsetCurveChangeData& GetOffsetCurveChangedData() { return offset_; }
  const OffsetCurveChangeData& GetOffsetCurveChangedData() const { return offset_; }
  // Adds kChangeOffsetParent to the change and to the offset data, and marks the parent.
  void SetOffsetParentChange();
  // Records side and distance under kChangeOffsetCurve in the offset data only; the change is the
  // caller's to set.
  void SetSolvedOffsetCurveData(OffsetCurveSide side, double distance);

  // Moves a solved B-curve or conic with the transform; any other change is left alone.
  void TransformSolvedCurveData(const Xform& transform);

 private:
  int change_ = 0;
  double radius_ = 0.0;
  double radiusMinor_ = 0.0;
  GeometryBase* solverGeometry_ = nullptr;
  TransformMatrix transform_ = kIdentityMatrix;
  Tag kernelTransform_ = kNullTag;
  bool isIdentity_ = false;  // Cached with the kernel transform.
  ReplacementType replacementType_ = ReplacementTypeNone;
  Vec newPosition_;
  Dir newDirection_ = kNoDirection;
  Tag replacementSurface_ = kNullTag;
  bool replacementSense_ = true;
  bool alternativeReplace_ = false;
  BcurveChangeData bcurve_;
  ConicDataUnit conic_;
  OffsetCurveChangeData offset_;
  Tag combinedTransform_ = kNullTag;
};

using GeometryChanges = std::map<Tag, GeometryChangeForUpdate>;

// The changes of one update step, by body and then by entity, both in tag order. A body is listed
// in GetBodies exactly while it has a change.
class EntityChangesForUpdate {
 public:
  using BodyChanges = GeometryChanges;

  // A second change of the same entity is assigned over the first (merging offset data), except
  // that a bare parent mark never replaces a bare transform.
  void AddOrUpdateEntityChange(const ZELMOBody& body, Tag entity,
                               const GeometryChangeForUpdate& change);
  size_t BodyNumChanges(const ZELMOBody& body) const;
  bool BodyHasChanges(const ZELMOBody& body) const { return BodyNumChanges(body) != 0; }
  // `change`, when given, is assigned the stored change, so it should be a fresh record.
  bool EntityHasAChange(const ZELMOBody& body, Tag entity,
                        GeometryChangeForUpdate* change = nullptr) const;
  bool EntityHasFlaggedChange(const ZELMOBody& body, Tag entity) const;
  // Null for a body without changes.
  BodyChanges* GetBodyChanges(const ZELMOBody& body);
  const BodyChanges* GetBodyChanges(const ZELMOBody& body) const;
  bool RemoveEntityChange(const ZELMOBody& body, Tag entity);
  // Takes a copy of the other record's changes for the body, if it has any.
  void ReplaceAllChangesForBody(const EntityChangesForUpdate& other, const ZELMOBody& body);

  // Moves the changes of profile edges and vertices onto the faces and edges swept from them,
  // under the same body. True when any was moved.
  bool ReplaceProfileEntitiesWithSweptEntities(UpdateManager& update);
  // Groups of bodies that one face changer can take, with the changes of each group. Bodies of the
  // pending operations form groups even without changes. Both vectors must come in empty.
  void SplitBodyEntityChangesInCompatibleGroups(const OperationsManager* operations,
                                                UpdateManager& update,
                                                std::vector<std::set<ZELMOBody>>& bodyGroups,
                                                std::vector<BodyChanges>& changeGroups) const;
  // The bodies of 3D sketches go to the first record, all others to the second.
  void SplitWirebodyEntityChangesAndFaceChanges(UpdateManager& update,
                                                EntityChangesForUpdate& wirebodyChanges,
                                                EntityChangesForUpdate& faceChanges) const;

  // The bodies that have changes.
  const std::set<ZELMOBody>& GetBodies() const { return bodies_; }
  bool IsEmpty() const { return bodies_.empty(); }

 private:
  std::map<ZELMOBody, BodyChanges> changes_;
  std::set<ZELMOBody> bodies_;  // The keys of `changes_`.
};

}  // namespace ZELMOUNIT017
