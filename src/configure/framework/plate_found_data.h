#pragma once

#include <map>
#include <set>
#include <utility>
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

// The plates that configure may still fix, in the order they were listed, each with a value that
// the caller gives (the level at which it was listed). A removed plate leaves its place empty, so
// the others keep their positions until the list runs empty.
class PotentialFixedPlateList {
 public:
  using Entry = std::pair<Tag, int>;  // An empty place reads (null tag, -1).

  // False, and nothing changes, when the plate is listed already.
  bool AddPlate(Tag plate, int value);
  // Whether the plate is listed; `position` receives its place, or -1.
  bool FindPlate(Tag plate, int* position = nullptr) const;
  // Whether the place holds a plate; `entry` reads (null tag, -1) outside the list.
  bool GetPlate(int position, Entry& entry) const;
  // Replaces the list by the listed plates in list order, and returns their number.
  int GetPlates(std::vector<Entry>& entries) const;
  bool IsEmpty() const { return index_.empty(); }
  // False when the plate is not listed.
  bool RemovePlate(Tag plate);
  void Clear();

 private:
  std::vector<Entry> entries_;
  std::map<Tag, int> index_;
};

// Configure's record of one plate: whether it is complete, the thickness faces met, and the level
// and order at which it was first taken up.
class PlateThicknessRecord {
 public:
  bool IsMarked() const { return marked_; }
  void Mark() { marked_ = true; }
  void SetValues(int first, int second) {
    first_ = first;
    second_ = second;
    marked_ = true;
  }
  void AddFaces(const std::vector<Tag>& faces) { faces_.insert(faces.begin(), faces.end()); }
  // Leaves the mark as it is.
  void SetValuesAndFaces(const std::vector<Tag>& faces, int first, int second) {
    first_ = first;
    second_ = second;
    AddFaces(faces);
  }
  bool ContainsFace(Tag face) const { return faces_.count(face) > 0; }
  const std::set<Tag>& GetFaces() const { return faces_; }
  int GetFirstValue() const { return first_; }    // The level.
  int GetSecondValue() const { return second_; }  // The order.

 private:
  bool marked_ = false;
  std::set<Tag> faces_;
  int first_ = -1;
  int second_ = -1;
};

}  // namespace ZELMOUNIT017
