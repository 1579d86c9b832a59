#pragma once

#include <array>
#include <string>

#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class CoordinateSystem;
class Interaction;

// The content of the attribute that keeps a rigid feature's coordinate system with the part. Its
// four fields are the same in versions 1 and 2:
//
//   version   one integer
//   integers  whether x, y and z are present; the constraining type; the writer's tag, or 0
//   doubles   the origin, then the direction of each axis that is present
//   strings   always empty
//
// A plain value. A failed read or write undoes nothing of what it has done.
struct CSysAttribData {
  struct Axis {
    int present = 0;
    Vec direction;  // As stored, so not known to be of unit length.
  };

  enum class Access { kRead, kWrite };

  Tag attribute = kNullTag;
  int version = 0;
  Vec origin;
  std::array<Axis, 3> axes{};
  int constrainingType = CoordinateSystemConstrainingTypeFree;  // Likewise unchecked.
  Tag objectTag = kNullTag;
  std::string text;

  CSysAttribData() = default;
  // Ready to be read. An attribute of another definition is not taken.
  CSysAttribData(Tag attribute, Interaction* interaction);
  // What the system would store. Empty for null, and for a system that holds no attribute.
  explicit CSysAttribData(const CoordinateSystem* system);

  // Resets all but the attribute.
  void Clear();

  bool ReadAttributeData();
  bool WriteAttributeData(int newVersion);

  // One field each. The doubles depend on the integers.
  bool ReadWriteAttributeVersion(Access access);
  bool ReadWriteAttributeIntegers(int formatVersion, Access access);
  bool ReadWriteAttributeDoubles(int formatVersion, Access access);
  bool ReadWriteAttributeString(int formatVersion, Access access);

  // Whether this is a sound frame whose origin lies on the surface of the face.
  bool ValidateData(Tag face) const;

  // Whether the two agree: coordinate by coordinate, or as points and directions.
  bool CompareReadWriteData(const CSysAttribData& other, double tolerance, bool compareVersions,
                            bool compareAbsentAxes) const;
  bool CompareReadWriteData(const CSysAttribData& other, bool compareVersions) const;
};

}  // namespace ZELMOUNIT017
