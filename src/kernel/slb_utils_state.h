#pragma once

#include <array>
#include <string>
#include <vector>

#include "corvane/types.h"
#include "foundation/tag.h"
#include "kernel/kernel_fwd.h"
#include "kernel/slb_records.h"

class SLBUtils;

// Labelled geometry. The kernel cannot hold every curve that the engine works with, so the engine
// makes the nearest one and stores what is missing in an attribute on it, a label:
//
//   circle data        on a tiny circle   its true radius, which is zero
//   ellipse data       on a circle        it is an ellipse with equal radii
//                      on an ellipse      its first radius is the smaller. The kernel holds it a
//                                         quarter turn round, so its parameters are shifted.
//   conic data         on a B-curve       its rho
//   B-curve data       on a B-curve       the interpolation conditions that it was made from
//   offset-curve data  on a B-curve       its distance and side from its base
//   offset-curve group on a group         ties a base (labelled 1) to its offset (labelled 2)
//   zero-length edge   on a group         ties an edge without a curve to the curve it stands on
//
// Labels are kernel data: they roll back, and travel in part files. This class reads and writes
// them, and remembers the tags of their definitions. Get it from SLBUtils::GetState.
class SLBUtilsState {
 public:
  static constexpr int kFirstMemberLabel = 1;
  static constexpr int kSecondMemberLabel = 2;
  // The radius of the kernel circle that stands for a circle of radius zero.
  static constexpr double kZeroCircleKernelRadius = 1e-6;

  explicit SLBUtilsState(const SLBUtils& owner) : utils_(owner) {}

  // ---- Definitions. A getter gives the null tag until a label of its kind has been written.

  Tag GetEllipseDataAttDef() { return FindAttDef(Label::kEllipse); }
  Tag GetConicDataAttDef() { return FindAttDef(Label::kConic); }
  Tag GetOffsetCurveDataAttDef() { return FindAttDef(Label::kOffsetCurve); }
  Tag GetBCurveDataAttDef() { return FindAttDef(Label::kBCurve); }
  Tag GetCircleDataAttDef() { return FindAttDef(Label::kCircle); }
  Tag GetOffsetCurveGroupAttDef() { return FindAttDef(Label::kOffsetCurveGroup); }
  Tag GetZeroLengthEdgeGroupAttDef() { return FindAttDef(Label::kZeroLengthEdgeGroup); }
  Tag FindOrCreateOffsetCurveDataAttDef() { return FindOrCreateAttDef(Label::kOffsetCurve); }
  Tag FindOrCreateOffsetCurveGroupAttDef() { return FindOrCreateAttDef(Label::kOffsetCurveGroup); }

  // ---- An entity's label of each kind, or the null tag

  Tag GetEllipseDataAttrib(Tag entity) { return GetAttrib(entity, Label::kEllipse); }
  Tag GetConicDataAttrib(Tag entity) { return GetAttrib(entity, Label::kConic); }
  Tag GetOffsetCurveDataAttrib(Tag entity) { return GetAttrib(entity, Label::kOffsetCurve); }
  Tag GetBCurveDataAttrib(Tag entity) { return GetAttrib(entity, Label::kBCurve); }
  Tag GetCircleDataAttrib(Tag entity) { return GetAttrib(entity, Label::kCircle); }
  Tag GetOffsetCurveGroupAttrib(Tag entity) { return GetAttrib(entity, Label::kOffsetCurveGroup); }

  // ---- Curve labels of any kind

  bool HasLabelledData(Tag entity);
  // Of several labels, reads the last in the order ellipse, conic, B-curve, offset curve, circle.
  bool GetLabelledData(Tag geometry, LabelledData& data);
  bool SetLabelledData(Tag geometry, const LabelledData& data);
  // True when there was one.
  bool RemoveLabelledData(Tag geometry);
  // Brings the label into line with a curve that has been transformed.
  bool TransformLabelledData(Tag curve, Tag transform);
  // The body that exists only to hold this labelled curve, or the null body.
  ZELMOUNIT017::ZELMOBody GetLabelledCurveHolder(Tag curve);
  // The first group of `entity` that carries exactly one attribute of the definition.
  Tag FindLabelledGroup(Tag entity, Tag definition);

  // ---- Circles, ellipses, conics and B-curves

  bool SetCircleDataLabel(Tag curve, double radius);
  bool SetEllipseDataLabel(Tag curve);
  bool SetConicDataLabel(Tag curve, double rho);
  bool SetBCurveDataLabel(Tag curve, const BcurveData& data);

  // These two answer for unlabelled circles and ellipses as well.
  bool GetCircleData(Tag curve, const GeometryQuery& query);
  bool GetEllipseData(Tag curve, const GeometryQuery& query);
  // `points` is replaced by the start, control and end points; `text` is appended to.
  bool GetConicData(Tag curve, std::vector<Vec>* points, double* rho, std::string* text = nullptr);
  // Fills the interpolation conditions of `data`.
  bool GetBCurveDataLabel(Tag curve, BcurveData& data);

  // ---- Parameters. Only those of an ellipse whose first radius is the smaller are shifted, and
  // then these answer true.

  bool IsEllipseWithEllipseData(Tag curve, EntityClass* geometricClass = nullptr);
  bool MapParameterFromKernel(Tag curve, double& parameter);
  bool MapParameterToKernel(Tag curve, double& parameter);
  bool MapIntervalFromKernel(Tag curve, SLB_interval_s& interval);
  bool MapIntervalToKernel(Tag curve, SLB_interval_s& interval);

  // ---- Offset curves. They lie in a plane z = constant, to the right of their base's direction
  // of travel when `side` is 1 and to the left otherwise. A `fixed` one is never fitted again.

  void SetOffsetCurveData(Tag curve, double distance, int side, bool fixed);
  bool GetOffsetCurveData(Tag curve, double* distance, int* side = nullptr, bool* fixed = nullptr);
  // The same, with the curve that it was offset from.
  bool GetOffsetCurveBase(Tag curve, Tag* base, double* distance = nullptr, int* side = nullptr,
                          bool* fixed = nullptr);
  // Both curves must have the same owner.
  bool MakeOffsetCurveGroup(Tag base, Tag offset);
  // The group in which `entity` is the offset curve.
  bool GetOffsetCurveGroupMembers(Tag entity, OffsetCurveGroupMembers& members);
  // Appends the curves that are offset from `entity`; true when it is the base of any group.
  bool GetOffsetGroupPartners(Tag entity, std::vector<Tag>* offsets);
  // Deletes the groups in which `entity` is the offset curve.
  void DissolveOffsetCurveGroups(Tag entity);
  void ReplaceOffsetCurveGroupBase(OffsetCurveGroupMembers& members, Tag newBase);
  void ReplaceOffsetCurveGroupOffset(OffsetCurveGroupMembers& members, Tag newOffset);
  // Makes the groups anew, after each old entity was replaced by the new one at its position.
  bool RestoreOffsetCurveGroups(const std::vector<Tag>& oldEntities,
                                const std::vector<Tag>& newEntities,
                                const std::vector<OffsetCurveGroupMembers>& groups);
  // Leaves `point` alone when the curve cannot be evaluated.
  void OffsetPointAtParameter(Tag curve, double distance, int side, double parameter, Vec& point);
  // Replaces the lists by points along the offset of `curve`. A closed one does not repeat
  // its start.
  bool SampleCurvePoints(Tag curve, double distance, int side,
                         const std::vector<double>* extraParameters, std::vector<Vec>& points,
                         std::vector<double>& parameters);

  // ---- Zero-length edges

  bool MakeZeroLengthEdgeGroup(Tag part, Tag edge, Tag curve);
  // The group of such an edge or of its curve, or the null tag.
  Tag FindZeroLengthEdgeGroup(Tag entity);
  bool GetZeroLengthEdgeCurve(Tag edge, Tag* curve = nullptr);
  bool GetZeroLengthEdgeOfCurve(Tag curve, Tag* edge = nullptr);

 private:
  enum class Label {
    kEllipse,
    kConic,
    kBCurve,
    kOffsetCurve,
    kCircle,
    kOffsetCurveGroup,
    kZeroLengthEdgeGroup,
  };
  static constexpr std::array kCurveLabels = {Label::kEllipse, Label::kConic, Label::kBCurve,
                                              Label::kOffsetCurve, Label::kCircle};
  static constexpr int kLabelCount = 7;

  Tag FindAttDef(Label label);
  Tag FindOrCreateAttDef(Label label);
  Tag GetAttrib(Tag entity, Label label);
  Tag FindOrCreateAttrib(Tag entity, Label label);

  const SLBUtils& utils_;
  // Only definitions that were found are remembered: another helper may create one at any time.
  std::array<Tag, kLabelCount> definitions_{};
};
