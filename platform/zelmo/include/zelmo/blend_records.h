#pragma once

// Blends and chamfers, as the application gives and receives them.

#include <utility>

#include "zelmo/array.h"
#include "zelmo/enums.h"

namespace ZELMO {
inline namespace Enums {

// Where a chamfer lies, seen from one of its unders.
enum ChamferOrientationType : int {
  ChamferOrientationTypeInFront = 0,  // It fills a concave edge.
  ChamferOrientationTypeBehind = 1,   // It cuts a convex edge away.
  ChamferOrientationTypeUnknown = 2,  // As for every chamfer of a profile.
};

// Which part of a blend stays when it is deleted up to a cap. An edge or a vertex caps with the
// face round it that stands most squarely across the blend and cuts it, and the part of the blend
// outside that face is the one kept.
enum BlendCapDeleteType : int {
  BlendCapDeleteTypeDoNotKeep = 0,  // The part inside the capping face stays.
  BlendCapDeleteTypeKeep = 1,       // The part outside it stays.
};

}  // namespace Enums

// Where a blend that is to be deleted stops, at an edge or a vertex, and which part of it stays.
// The cut end is closed by a face on the capping face's surface. Of a blend with several caps, the
// part that every cap leaves to go is deleted.
class BlendCapData {
 public:
  int GetBlendTag() const { return blend_; }
  void SetBlendTag(int blend) { blend_ = blend; }
  int GetCappingEntityTag() const { return cap_; }
  void SetCappingEntityTag(int entity) { cap_ = entity; }
  BlendCapDeleteType GetDeleteType() const { return deleteType_; }
  void SetDeleteType(BlendCapDeleteType type) { deleteType_ = type; }

  bool operator==(const BlendCapData&) const = default;

 private:
  int blend_ = 0;
  int cap_ = 0;
  BlendCapDeleteType deleteType_ = BlendCapDeleteTypeDoNotKeep;
};

// One blend face. Unders, orientations and parameters each have one entry for each side.
class BlendData {
 public:
  int GetBlendFace() const { return face_; }
  void SetBlendFace(int face) { face_ = face; }

  // The faces on which it rolls. The null tag stands for one that has been consumed.
  const Array<Array<int>>& GetBlendUnders() const { return unders_; }
  void SetBlendUnders(Array<Array<int>> unders) { unders_ = std::move(unders); }

  const Array<BlendOrientationType>& GetBlendOrientationTypes() const { return orientations_; }
  void SetBlendOrientationTypes(Array<BlendOrientationType> types) {
    orientations_ = std::move(types);
  }

  BlendCrossSectionType GetBlendCrossSectionType() const { return crossSection_; }
  void SetBlendCrossSectionType(BlendCrossSectionType type) { crossSection_ = type; }

  BlendParameterType GetBlendPararmeterType() const { return parameterType_; }
  void SetBlendParameterType(BlendParameterType type) { parameterType_ = type; }

  // For a rolling ball, its radius on each side.
  const Array<double>& GetBlendParameters() const { return parameters_; }
  void SetBlendParameters(Array<double> parameters) { parameters_ = std::move(parameters); }

  BlendConvexityType GetBlendConvexityType() const { return convexity_; }
  void SetBlendConvexityType(BlendConvexityType type) { convexity_ = type; }

  bool operator==(const BlendData&) const = default;

 private:
  int face_ = 0;
  Array<Array<int>> unders_;
  Array<BlendOrientationType> orientations_;
  BlendCrossSectionType crossSection_ = BlendCrossSectionTypeConic;
  BlendParameterType parameterType_ = BlendParameterTypeNone;
  Array<double> parameters_;
  BlendConvexityType convexity_ = BlendConvexityTypeConcave;
};

// One chamfer: a face, or an edge of a profile. It has two sides, with an orientation and a
// parameter each; a vertex chamfer has three sides and neither.
class ChamferData {
 public:
  int GetChamferFace() const { return face_; }
  void SetChamferFace(int face) { face_ = face; }

  ChamferType GetChamferType() const { return type_; }
  void SetChamferType(ChamferType type) { type_ = type; }

  const Array<Array<int>>& GetUnders() const { return unders_; }
  void SetUnders(Array<Array<int>> unders) { unders_ = std::move(unders); }

  const Array<ChamferOrientationType>& GetOrientations() const { return orientations_; }
  void SetOrientations(Array<ChamferOrientationType> types) { orientations_ = std::move(types); }

  const Array<double>& GetParams() const { return params_; }
  void SetParams(Array<double> params) { params_ = std::move(params); }

  bool operator==(const ChamferData&) const = default;

 private:
  int face_ = 0;
  ChamferType type_ = ChamferTypeFaceOffset;
  Array<Array<int>> unders_;
  Array<ChamferOrientationType> orientations_;
  Array<double> params_;
};

}  // namespace ZELMO
