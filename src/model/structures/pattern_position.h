#pragma once

#include <set>
#include <string>
#include <vector>

#include "foundation/tag.h"

struct Xform;

namespace ZELMOUNIT017 {

class Interaction;
class Pattern;
struct PatternPositionLessThan;

// An end of a wire edge, in the kernel's order.
enum class VertexIdentifier { kNoVertex = 0, kFirstVertex = 1, kSecondVertex = 2 };

// One place in a pattern: a member, a whole occurrence, an end of a member's edge, or one of the
// pattern's directions. Configure and the solver use it as a key.
//
// In a parent pattern the numbers are read by its behaviour:
//   ChangeLeafShape          the occurrence runs through all the children; the face index is theirs
//   ChangeSpacing, level 1   the occurrence is the parent's, and the face index the child's
//   occurrence ChangeSpacing, level 2   the occurrence is the parent's, and stands for the whole
//   child
struct PatternPosition {
  static constexpr int kUnset = -1;
  static constexpr int kWholeOccurrence = -1;
  // These three may stand in place of either number.
  static constexpr int kNotAnAxis = -2;
  static constexpr int kXAxis = -3;  // Also the axis of a circular pattern.
  static constexpr int kYAxis = -4;

  Pattern* pattern = nullptr;
  int occurrence = kUnset;
  int faceIndex = kWholeOccurrence;
  VertexIdentifier vertexIdentifier = VertexIdentifier::kNoVertex;

  // ---- Making. A face index that is given is dropped when the occurrences are rigid.

  PatternPosition() = default;
  PatternPosition(Pattern* pattern, int occurrence, int faceIndex);
  // Named by the lowest face index at the vertex. Empty unless just one occurrence meets there.
  PatternPosition(Pattern* pattern, Tag vertex);
  static PatternPosition MakeVertexPatternPosition(Pattern* pattern, int occurrence, int faceIndex,
                                                   VertexIdentifier vertex);
  // A direction of `pattern`; and a direction of the child `axisPattern` in an occurrence of it.
  static PatternPosition MakeAxisPosition(Tag entity, Pattern* pattern);
  static PatternPosition MakeAxisFacePosition(Tag entity, Pattern* axisPattern, int occurrence,
                                              Pattern* pattern);
  static int GetAxisMarker(Tag entity, const Pattern* pattern);
  PatternPosition WithFirstOccurrence() const;

  bool operator==(const PatternPosition&) const = default;

  // ---- What kind of place it is

  VertexIdentifier GetVertexIdentifier() const { return vertexIdentifier; }
  bool IsAxisOccurrence() const { return occurrence == kXAxis || occurrence == kYAxis; }
  bool IsAxisFaceIndex() const { return faceIndex == kXAxis || faceIndex == kYAxis; }
  bool IsFacePosition() const;
  bool HasVertexIdentifier() const;
  bool IsFirstOccurrence() const { return occurrence == 0; }
  bool IsRowStart() const;  // In the first column of a rectangular pattern.
  bool IsAtEnd() const;
  bool GetRigidOccurrences() const;
  int GetChildPatternOccurrenceCount() const;  // -1 without a child.

  // ---- What stands there

  // Appends; the null tag for a single member or direction that is missing.
  static void GetEntitiesOfPosition(const PatternPosition& position, std::vector<Tag>& entities,
                                    bool includeIgnored);
  // The face, edge or vertex, when the position names just one.
  bool GetFEV(Tag& entity) const;
  bool IsVertex(Tag& vertex) const;

  // ---- Related places

  // All but the first of its row, in a rectangular pattern.
  std::vector<int> GetOtherOccurrencesInRow() const;
  // The position that this one follows: in a rigid grid the start of its row, and else the first
  // occurrence. False for the first occurrence itself.
  bool GetMasterPosition(PatternPosition& master) const;
  bool GetTransformFrom(int from, Xform& transform) const;
  void AddDirectionPositions(std::set<PatternPosition, PatternPositionLessThan>& positions) const;
  static bool GetSingleParentPatternOfChild(const Pattern* child, Pattern** parent);

  // ---- Texts. The position must name a pattern.

  std::string ToString() const;
  std::string PatternBehaviourToString() const;
  static bool GetStringOfOccurrenceAndFaceIndexOfEntityInPattern(Pattern* pattern, Tag entity,
                                                                 std::string& text);

  // ---- Test support

  static bool TestGetFaceIndexOfEntityInPattern(const Pattern* pattern, Tag entity, int& faceIndex);
  static bool TestGetOccurrenceIndexOfEntityInPattern(const Pattern* pattern, Tag entity,
                                                      int& occurrence);
  // True when the entity is a filtered face of just one.
  static bool TestGetPatternOfEntity(const Interaction* interaction, Tag entity, Pattern** pattern);
};

// By the pattern's tag, null first, and then by the other fields in order.
struct PatternPositionLessThan {
  bool operator()(const PatternPosition& a, const PatternPosition& b) const;
};

}  // namespace ZELMOUNIT017
