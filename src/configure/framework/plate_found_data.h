#pragma once

#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

// What configure found out about a plate: which of its thickness faces move rigidly with it.
class PlateFoundData {
 public:
  void AddRigidPlateThicknessFace(Tag face) { rigidFaces_.push_back(face); }
  void AddNonRigidPlateThicknessFace(Tag face) { nonRigidFaces_.push_back(face); }

  // Each returns the number of faces, and replaces the list unless there are none.
  int GetRigidPlateThicknessFaces(std::vector<Tag>* faces) const {
    return HandOut(rigidFaces_, faces);
  }
  int GetNonRigidPlateThicknessFaces(std::vector<Tag>* faces) const {
    return HandOut(nonRigidFaces_, faces);
  }

  bool GetWasFoundViaLayerFace() const { return wasFoundViaLayerFace_; }
  void SetWasFoundViaLayerFace(bool found) { wasFoundViaLayerFace_ = found; }

 private:
  static int HandOut(const std::vector<Tag>& held, std::vector<Tag>* faces) {
    if (faces && !held.empty()) *faces = held;
    return static_cast<int>(held.size());
  }

  std::vector<Tag> rigidFaces_;
  std::vector<Tag> nonRigidFaces_;
  bool wasFoundViaLayerFace_ = false;
};

}  // namespace ZELMOUNIT017
