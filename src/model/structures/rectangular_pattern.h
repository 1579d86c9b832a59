#pragma once

#include "foundation/vec.h"
#include "model/structures/pattern.h"

namespace ZELMOUNIT017 {

// One direction of a grid.
struct PatternRun {
  int count = 1;
  double spacing = 0.0;
  Reference* direction = nullptr;
};

struct RectangularPatternFields {
  PatternRun x;
  PatternRun y;
  StaggerType yStaggerType = StaggerTypeNone;
  double yStaggerDimensionValue = 0.0;
  FacePatternSpacingBehaviourType spacingBehaviour = FacePatternSpacingBehaviourTypeFixed;
};

// Occurrences on a grid of columns (x) and rows (y), numbered row by row.
class RectangularPattern final
    : public Undoable<RectangularPattern, RectangularPatternFields, Pattern> {
 public:
  // A count below 1 becomes 1, with no spacing. The other occurrences are left for SetOccurrence.
  static RectangularPattern* Create(Interaction* interaction, const Members& firstOccurrence,
                                    int xCount, int yCount, double xSpacing, double ySpacing,
                                    Reference* xDirection, Reference* yDirection);

  // ---- Occurrences

  int GetXCount() const { return fields_.x.count; }
  int GetYCount() const { return fields_.y.count; }
  int GetOccurrenceNum(int x, int y) const;  // -1 outside the grid.
  bool GetXYFromOccurrenceNum(int occurrence, int& x, int& y) const;
  // Appends two for a single row or column and four otherwise; returns the size of the list.
  int GetCornerOccurrences(std::vector<int>& occurrences) const;
  void GetOccurrencesToFind(std::vector<int>& occurrences) const override;  // By the find options.

  // A list of nulls alone makes the occurrence a missing one.
  bool SetOccurrence(const Members& members, int x, int y);
  bool ApplyEditActions(const EditActions& xActions, const EditActions& yActions) override;
  // Without a direction the pattern collapses to its first column or row.
  void RemoveReference(ReferenceBase* reference) override;

  // ---- Directions and spacings. Those that return a bool are false without that direction.

  // Either may be null.
  Reference* GetXDirectionReference() const { return fields_.x.direction; }
  Reference* GetYDirectionReference() const { return fields_.y.direction; }
  void AppendDirectionReferences(std::vector<Reference*>& references) const override;
  // The way the occurrences step, along the geometry of the direction reference. An edge's line
  // points whichever way its body was made, so the direction is turned round where the spacing
  // taken along the line would step against the occurrences.
  bool GetXDir(Dir& direction) const { return GetDirection(fields_.x, direction); }
  bool GetYDir(Dir& direction) const { return GetDirection(fields_.y, direction); }
  // -1 when `direction` is the X or Y direction reference and the spacing taken along its geometry
  // steps against the occurrences; otherwise 1. Measured on the faces of two neighbours.
  int GetReferenceSense(const Reference* direction) const;

  double GetXSpacing() const { return fields_.x.spacing; }
  double GetYSpacing() const { return fields_.y.spacing; }
  bool SetXSpacing(double spacing) { return SetSpacing(fields_.x, spacing); }
  bool SetYSpacing(double spacing) { return SetSpacing(fields_.y, spacing); }
  // What GetSpacingBehaviour answers while the pattern is neither parent nor child.
  FacePatternSpacingBehaviourType GetLoneSpacingBehaviour() const override {
    return fields_.spacingBehaviour;
  }
  void SetSpacingBehaviour(FacePatternSpacingBehaviourType behaviour);

  // The stagger is only stored: the transforms do not apply it, and Compare passes over it.
  StaggerType GetYStaggerType() const { return fields_.yStaggerType; }
  void SetYStaggerType(StaggerType type);
  double GetYStaggerDimensionValue() const { return fields_.yStaggerDimensionValue; }
  void SetYStaggerDimensionValue(double value);

  // ---- Placing

  bool GetTransformBetweenOccurrences(int from, int to, Xform& transform) const override;
  // Both paths have two entries. The transform is replaced, by the identity on failure.
  bool GetTransformBetweenOccurrencePaths(const std::vector<int>& from, const std::vector<int>& to,
                                          Xform& transform) const override;
  bool IsEndPosition(const PatternPosition& position) const override;

  // ---- For configure

  // Two that share neither row nor column, when the grid has more than one of each.
  void SelectReferenceOccurrences(const OccurrenceGroups& groups, int maxLiveFaceCount,
                                  std::vector<int>& occurrences) const override;
  bool IsSupportedForSparseSolving(bool firstOccurrenceOnly, bool spacingEdited) const override;

  // ---- Checks and snapshots

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;
  bool DoIO(SnapshotXMLIO& io) override;
  static RectangularPattern* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support

  enum class Damage { kMember = 0, kXDirection = 1, kYDirection = 2 };
  static RectangularPattern* CreateInvalid(Interaction* interaction, Damage damage);

 private:
  friend Undoable;

  explicit RectangularPattern(Interaction* interaction)
      : Undoable(interaction, ObjectTypeRectangularPattern) {}

  bool EvaluateCompleteness(CompletenessKind kind, bool& result) const override;
  bool GetDirection(const PatternRun& run, Dir& direction) const;
  // Whether the first two neighbours along the run that share a face lie against `direction`
  // taken `spacing` times.
  bool RunsAgainst(const PatternRun& run, const Dir& direction) const;
  bool SetSpacing(PatternRun& run, double spacing);
  // Each list gives, for every new column or row, the old one or kNoOccurrence.
  void RearrangeGrid(const std::vector<int>& columns, const std::vector<int>& rows);
  bool DoIOSettings(SnapshotXMLIO& io, StoredBehaviour& stored);
};

}  // namespace ZELMOUNIT017
