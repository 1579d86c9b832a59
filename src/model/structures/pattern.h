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
  bool GetRigidOccurrences() const;  // Each occurrence moves as one piece in an edit.
  bool IsRigidAsAWhole() const;
  // Whether one occurrence can be solved and the others made to follow it.
  bool IsSupportedForSparseSolving(bool firstOccurrenceOnly, bool spacingEdited);
  // The patterns that are its members, in order; none when its members are references.
  std::vector<Pattern*> GetChildPatterns() const;
  bool IsDirectionEntity(Tag entity) const;  // An axis or a direction, its own or a parent's.

  bool GetOccurrenceIndex(Tag entity, int& occurrence, int* faceIndex = nullptr,
                          int* parentOccurrence = nullptr) const;
  // The entity that stands in the same place of another occurrence, or the null tag.
  Tag GetPatternedFaceInOccurrence(Tag entity, int occurrence) const;
  // The filtered faces leave out those that the pattern ignores.
  void GetFilteredFaces(std::vector<Tag>& faces) const;
  bool GetFilteredFacesFromOccurrence(int occurrence, std::vector<Reference*>& faces) const;
  // Replaces the list by those of the occurrences that finding does not search.
  void GetFilteredFacesOfOtherOccurrences(std::vector<Reference*>& faces) const;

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
