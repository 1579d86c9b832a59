#pragma once

#include "foundation/xform.h"
#include "model/structures/pattern.h"

namespace ZELMOUNIT017 {

struct UserDefinedPatternFields {
  std::vector<Xform> transforms;  // Entry i carries the first occurrence onto occurrence i.
};

// Occurrences wherever the application says they are. All have the same length, and their members
// are references. An occurrence that is cleared disappears, and the later ones move down.
class UserDefinedPattern final
    : public Undoable<UserDefinedPattern, UserDefinedPatternFields, Pattern> {
 public:
  static UserDefinedPattern* Create(Interaction* interaction, const Members& firstOccurrence);

  // ---- Occurrences

  // False for a list of another length than the first and, under the 2D profile solver, for a
  // transform that leaves the xy plane.
  bool AddOccurrence(const Members& members, const Xform& transform);
  // Removing the first makes the transforms start from the next.
  ResultType RemoveOccurrence(int occurrence);
  bool ClearOccurrence(int occurrence) override;

  // ---- Placing

  const Xform* GetOccurrenceXform(int occurrence) const;  // Null outside the range.
  void SetOccurrenceXform(int occurrence, const Xform& transform);
  bool GetTransformBetweenOccurrences(int from, int to, Xform& transform) const override;

  // ---- What needs a rule or a child level, and so does not apply

  bool GetTransformBetweenOccurrencePaths(const std::vector<int>&, const std::vector<int>&,
                                          Xform&) const override {
    return false;
  }
  bool HasRedundantRuleFaces() const override { return false; }
  bool IsSupportedForSparseSolving(bool, bool) const override { return false; }
  bool CheckOccurrenceCompleteness(CompletenessKind, bool&) const override { return false; }

  // ---- Checks and snapshots

  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;
  bool DoIO(SnapshotXMLIO& io) override;  // The behaviour is not written.
  static UserDefinedPattern* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support

  static UserDefinedPattern* CreateInvalid(Interaction* interaction);

 private:
  friend Undoable;

  explicit UserDefinedPattern(Interaction* interaction)
      : Undoable(interaction, ObjectTypeUserDefinedPattern) {}

  bool DoIOOccurrence(SnapshotXMLIO& io, int occurrence);
};

}  // namespace ZELMOUNIT017
