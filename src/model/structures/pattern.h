#pragma once

#include "model/structures/structure_object.h"

namespace ZELMOUNIT017 {

// What the members at one face index are to a pattern.
enum class PatternFaceType {
  kUnidentified = 0,
  kIgnored = 1,  // Left out of the filtered faces.
  kPatterned = 2,
};

// A circular, rectangular or user-defined pattern of faces.
class Pattern : public StructureObject {
 public:
  bool HasPatternFacesToIgnore() const;
  PatternFaceType GetPatternFaceType(int faceIndex) const;
  // The occurrence that holds the entity, or -1.
  int FindOccurrenceFromTag(Tag entity, int* faceIndex, bool includeIgnored) const;
  // The faces that stand at the entity's face index in every occurrence; false when there are none.
  // With `includeMissing`, a place without a face is listed too.
  bool GetPatternedFaces(Tag entity, int& faceIndex, std::vector<Reference*>& faces,
                         bool includeMissing) const;
  // Appends the faces at that index in the occurrences of the child patterns.
  bool ExpandPatternedFacesFromChildren(int faceIndex, std::vector<Reference*>& faces,
                                        bool includeMissing) const;
};

}  // namespace ZELMOUNIT017
