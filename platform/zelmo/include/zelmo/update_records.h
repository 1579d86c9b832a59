#pragma once

// What an application can learn about the last update.

#include <utility>

#include "zelmo/array.h"

namespace ZELMO {

// How far an entity's geometry changed in an update; or, when given to the engine, the largest
// changes that still count as small. Angles are in radians.
class SmallChangeData {
 public:
  static constexpr double kNotGiven = -1.0;

  // The entity before the update and after it. Thresholds need neither.
  int GetOriginalEntity() const { return original_; }
  void SetOriginalEntity(int entity) { original_ = entity; }
  int GetProductEntity() const { return product_; }
  void SetProductEntity(int entity) { product_ = entity; }

  double GetDistance() const { return distance_; }
  void SetDistance(double distance) { distance_ = distance; }
  double GetAngle1() const { return angle1_; }
  void SetAngle1(double angle) { angle1_ = angle; }
  double GetAngle2() const { return angle2_; }
  void SetAngle2(double angle) { angle2_ = angle; }
  double GetRadius1() const { return radius1_; }
  void SetRadius1(double radius) { radius1_ = radius; }
  double GetRadius2() const { return radius2_; }
  void SetRadius2(double radius) { radius2_ = radius; }
  double GetHalfAngle() const { return halfAngle_; }
  void SetHalfAngle(double angle) { halfAngle_ = angle; }

  bool operator==(const SmallChangeData&) const = default;

 private:
  int original_ = 0;
  int product_ = 0;
  double distance_ = kNotGiven;
  double angle1_ = kNotGiven;
  double angle2_ = kNotGiven;
  double radius1_ = kNotGiven;
  double radius2_ = kNotGiven;
  double halfAngle_ = kNotGiven;
};

// The changes that were small but not zero, which are seldom meant, and how many of each kind.
class SmallChangeReport {
 public:
  int GetDistanceChangeCount() const { return distances_; }
  void SetDistanceChangeCount(int count) { distances_ = count; }
  int GetAngle1ChangeCount() const { return angles1_; }
  void SetAngle1ChangeCount(int count) { angles1_ = count; }
  int GetAngle2ChangeCount() const { return angles2_; }
  void SetAngle2ChangeCount(int count) { angles2_ = count; }
  int GetRadius1ChangeCount() const { return radii1_; }
  void SetRadius1ChangeCount(int count) { radii1_ = count; }
  int GetRadius2ChangeCount() const { return radii2_; }
  void SetRadius2ChangeCount(int count) { radii2_ = count; }
  int GetHalfAngleChangeCount() const { return halfAngles_; }
  void SetHalfAngleChangeCount(int count) { halfAngles_ = count; }

  const Array<SmallChangeData>& GetSmallChangeDataArray() const { return changes_; }
  void SetSmallChangeDataArray(Array<SmallChangeData> changes) { changes_ = std::move(changes); }

  bool operator==(const SmallChangeReport&) const = default;

 private:
  int distances_ = 0;
  int angles1_ = 0;
  int angles2_ = 0;
  int radii1_ = 0;
  int radii2_ = 0;
  int halfAngles_ = 0;
  Array<SmallChangeData> changes_;
};

// One thing that an update did to a lump.
enum AppliedUpdateMethod : int {
  AppliedUpdateMethodCut = 0,
  AppliedUpdateMethodPaste = 1,
  AppliedUpdateMethodFaceChange = 2,
};

enum AppliedUpdateMethodResult : int {
  AppliedUpdateMethodResultSucceeded = 0,
  AppliedUpdateMethodResultFailed = 1,
  AppliedUpdateMethodResultBlendCheckFailed = 2,
};

// A lump is a group of faces that moves rigidly, which the update tried to cut out and paste back.
class LumpUpdateInformation {
 public:
  // The faces as they were cut, and those that replaced them.
  const Array<int>& GetOriginalFaces() const { return originalFaces_; }
  void SetOriginalFaces(Array<int> faces) { originalFaces_ = std::move(faces); }
  const Array<int>& GetNewFaces() const { return newFaces_; }
  void SetNewFaces(Array<int> faces) { newFaces_ = std::move(faces); }

  // What was tried, in order, and how each attempt ended.
  const Array<AppliedUpdateMethod>& GetAppliedUpdateMethodArray() const { return methods_; }
  void SetAppliedUpdateMethodArray(Array<AppliedUpdateMethod> methods) {
    methods_ = std::move(methods);
  }
  const Array<AppliedUpdateMethodResult>& GetAppliedUpdateMethodResultArray() const {
    return results_;
  }
  void SetAppliedUpdateMethodResultArray(Array<AppliedUpdateMethodResult> results) {
    results_ = std::move(results);
  }

  bool operator==(const LumpUpdateInformation&) const = default;

 private:
  Array<int> originalFaces_;
  Array<int> newFaces_;
  Array<AppliedUpdateMethod> methods_;
  Array<AppliedUpdateMethodResult> results_;
};

class UpdateInformation {
 public:
  // Empty if the last step cut nothing.
  const Array<LumpUpdateInformation>& GetLumpUpdateInformationArray() const { return lumps_; }
  void SetLumpUpdateInformationArray(Array<LumpUpdateInformation> lumps) {
    lumps_ = std::move(lumps);
  }

  bool operator==(const UpdateInformation&) const = default;

 private:
  Array<LumpUpdateInformation> lumps_;
};

}  // namespace ZELMO
