#pragma once

#include <utility>
#include <vector>

#include "foundation/tag.h"
#include "gyx/types.h"

namespace ZELMOUNIT017 {

class ConfigureConnectionArray;
class ConfigureManagerBase;
class ConfigureRule;
class Interaction;
class SnapshotXMLIO;

// Two sides of faces that stay a fixed distance apart, such as those of a wall.
class OffsetData {
 public:
  OffsetData() = default;
  OffsetData(std::vector<Tag> side1, std::vector<Tag> side2, double thickness,
             GYX_offset_type alignment)
      : side1_(std::move(side1)),
        side2_(std::move(side2)),
        thickness_(thickness),
        alignment_(alignment) {}

  const std::vector<Tag>& GetSide1Faces() const { return side1_; }
  const std::vector<Tag>& GetSide2Faces() const { return side2_; }
  void GetAllFaces(std::vector<Tag>& faces) const;  // Appends side 1, then side 2.
  double GetThickness() const { return thickness_; }
  GYX_offset_type GetAlignment() const { return alignment_; }
  // Exchanges the two sides; the alignment stays.
  void SwapSides();
  // Whether the dominant side is held while the other follows.
  bool GetFixDominantSide() const;
  void SetFixDominantSide(bool fix) const;

  // The same offset, whichever side is first and in whatever order the faces come.
  static bool IsEquivalent(const OffsetData& a, const OffsetData& b);

  bool DoIO(SnapshotXMLIO& io);

  // Whether the rule, moved onto each face of the offset in turn, is stored in the manager or has
  // a persistent rule; `out` receives that rule.
  bool FindExistingRule(ConfigureManagerBase* manager, const ConfigureRule& rule,
                        ConfigureRule& out);

 private:
  std::vector<Tag> side1_;
  std::vector<Tag> side2_;
  double thickness_ = 0.0;
  GYX_offset_type alignment_ = GYX_offset_opposed_c;
};

// The offsets along which a change of one face carries over to its partners.
class OffsetDataArray {
 public:
  OffsetDataArray();
  ~OffsetDataArray();

  void AddOffsetData(const OffsetData& data, ConfigureConnectionArray* connections = nullptr);
  // Whether the face is in an offset. The list is replaced.
  bool GetOffsetDataConst(Tag face, std::vector<const OffsetData*>* offsets = nullptr) const;
  // Replaces the list by the offsets that hold the face.
  void GetOffsetDataPointers(Tag face, std::vector<OffsetData*>& offsets);
  // Appends the faces of every offset that holds the face; false when none does.
  bool GetOffsetsFaces(Tag face, std::vector<Tag>& faces) const;
  int Count() const;
  OffsetData* GetAt(int index) const;  // Null outside the range.
  // The offset of the face with the toolkit offset type, or null.
  const OffsetData* GetOffsetDataOfType(Tag face, GYX_offset_type type) const;
  // Replaces the list by the offsets that hold the face; answers their number.
  int GetOffsetDataPointers(Tag face, std::vector<OffsetData*>& offsets) const;
  // Replaces the list by the faces of every offset, side 1 then side 2.
  void GetAllOffsetFaces(std::vector<Tag>& faces) const;
  // Adds those offsets of the faces that are not known yet.
  int FindAndAddOffsetData(Interaction* interaction, const std::vector<Tag>& faces);
};

}  // namespace ZELMOUNIT017
