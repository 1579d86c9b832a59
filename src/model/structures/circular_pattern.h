#pragma once

#include "foundation/vec.h"
#include "model/structures/pattern.h"

namespace ZELMOUNIT017 {

struct CircularPatternFields {
  double spacing = 0.0;  // In radians.
  bool closed = false;
  Reference* axis = nullptr;
};

// Occurrences at equal angles, right-handed about an axis. A closed pattern starts with a spacing
// that shares out the whole turn; nothing recomputes it when the count changes.
class CircularPattern final : public Undoable<CircularPattern, CircularPatternFields, Pattern> {
 public:
  // Both check nothing, and leave the occurrences after the first for SetOccurrence.
  static CircularPattern* CreateOpen(Interaction* interaction, const Members& firstOccurrence,
                                     int occurrenceCount, double spacing, Reference* axis);
  static CircularPattern* CreateClosed(Interaction* interaction, const Members& firstOccurrence,
                                       int occurrenceCount, Reference* axis);

  // ---- Occurrences

  // A list of nulls alone makes the occurrence a missing one.
  bool SetOccurrence(const Members& members, int occurrence);
  bool AreAllOccurrencesComplete() const;
  bool ApplyEditActions(const EditActions& actions, const EditActions& unused = {}) override;
  // Without its axis the pattern collapses to its first occurrence.
  void RemoveReference(ReferenceBase* reference) override;

  // ---- Axis and spacing. Those that return a bool are false without an axis.

  Reference* GetAxisReference() const { return fields_.axis; }  // May be null.
  void SetAxisReference(Reference* axis);                       // Null is ignored.
  // The direction is that of the axis geometry, turned round where the occurrences turn the other
  // way: steps of the spacing go right-handed about it. A line points whichever way it was made.
  bool GetAxis(Vec& position, Dir& direction) const;
  // -1 when steps of the spacing right-handed about the axis geometry turn against the
  // occurrences; otherwise 1. Measured on the faces of two neighbours.
  int GetAxisSense() const;
  void AppendDirectionReferences(std::vector<Reference*>& references) const override;

  bool IsClosed() const { return fields_.closed; }
  double GetSpacing() const { return fields_.spacing; }
  bool SetSpacing(double spacing);

  // ---- Placing

  bool GetTransformBetweenOccurrences(int from, int to, Xform& transform) const override;
  // The child's part of the motion starts at the child occurrence of `from`, and the whole is
  // applied after whatever `transform` holds.
  bool GetTransformBetweenOccurrencePaths(const std::vector<int>& from, const std::vector<int>& to,
                                          Xform& transform) const override;
  bool IsEndPosition(const PatternPosition& position) const override;

  // ---- For configure

  bool HasRedundantRuleFaces() const override { return !GetRigidOccurrences(); }
  void SelectReferenceOccurrences(const OccurrenceGroups& groups, int maxLiveFaceCount,
                                  std::vector<int>& occurrences) const override;
  bool IsSupportedForSparseSolving(bool firstOccurrenceOnly, bool spacingEdited) const override;

  // ---- Checks and snapshots

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;
  bool DoIO(SnapshotXMLIO& io) override;
  static CircularPattern* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support

  enum class Damage { kMember = 0, kAxis = 1 };
  static CircularPattern* CreateInvalid(Interaction* interaction, Damage damage);

 private:
  friend Undoable;

  explicit CircularPattern(Interaction* interaction)
      : Undoable(interaction, ObjectTypeCircularPattern) {}

  // Whether the first two neighbours that share a face turn against `direction` about `position`,
  // taken `spacing` times.
  bool TurnsAgainst(const Vec& position, const Dir& direction) const;
};

}  // namespace ZELMOUNIT017
