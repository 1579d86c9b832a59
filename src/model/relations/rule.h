#pragma once

#include <vector>

#include "foundation/undoable.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

class ConfigureRule;

struct RuleFields {
  RuleType type = RuleTypeDoNotMove;
  RuleState state = RuleStateApply;
  std::vector<Reference*> references;
  TaggedMap<Reference, ReferenceSubtype> subtypes;
  Vec direction;
  bool foundInLastConfigure = false;
  bool appliedInLastConfigure = false;
  bool applicationDefined = false;
  bool late = false;
};

// A statement of how configure must treat some references: hold a face still, keep two parallel,
// and so on. The application makes rules, and configure records as rules what it chose itself, so
// that the application can relax them. A *late* rule is one added between configure and start.
//
// The references are a set, except that the plane of a planar-angle rule comes last.
class Rule final : public Undoable<Rule, RuleFields> {
 public:
  // ---- Making. Each returns the equal rule, unchanged, when there is one already.

  // Null when the references do not suit the type, or the equal rule is a late one.
  static Rule* Create(Interaction* interaction, const std::vector<Reference*>& references,
                      RuleType type, RuleState state, const Vec& direction,
                      bool foundInLastConfigure, bool applicationDefined, ResultType& result);
  // Also null unless an operation is configured and not yet started, or when the equal rule is not
  // a late one.
  static Rule* CreateLateRule(Interaction* interaction, const std::vector<Reference*>& references,
                              RuleType type, const Vec& direction, ResultType& result);
  // Makes the references as needed, and checks nothing.
  static Rule* CreateFromConfigureRule(Interaction* interaction, const ConfigureRule& configureRule,
                                       bool applied);

  // The first candidate of that type on those references whose direction is parallel, or null.
  static Rule* FindEquivalentRule(const std::vector<Rule*>& candidates,
                                  const std::vector<Reference*>& references, RuleType type,
                                  const Vec& direction);
  // The result is written only on refusal.
  static bool AreReferencesValid(Interaction* interaction,
                                 const std::vector<Reference*>& references, RuleType type,
                                 ReferenceSubtype subtype, ResultType* result = nullptr);
  // The same test of the rule as it is now.
  bool IsValid(ResultType* result = nullptr) const;

  // ---- What it says

  RuleType GetType() const { return fields_.type; }
  bool IsSingleReferenceType() const;
  const Vec& GetDirection() const { return fields_.direction; }  // Zero when it has none.

  const std::vector<Reference*>& GetReferences() const { return fields_.references; }
  Reference* GetReference(int index = 0) const;  // Null outside the list.
  bool HasDanglingReference() const;
  void RemoveReference(ReferenceBase* reference) override;

  // Gives Boundary, and false, for a reference that is not the rule's.
  bool GetReferenceSubtype(const Reference* reference, ReferenceSubtype& subtype) const;
  // Only for a rule on one reference whose geometry has that centre or axis.
  bool SetReferenceSubtype(Reference* reference, ReferenceSubtype subtype);

  // ---- State

  RuleState GetState() const { return fields_.state; }
  void SetState(RuleState state);
  bool GetFoundInLastConfigure() const { return fields_.foundInLastConfigure; }
  void SetFoundInLastConfigure(bool found);
  bool GetAppliedInLastConfigure() const { return fields_.appliedInLastConfigure; }
  // Not reported to the undo history.
  void SetAppliedInLastConfigure(bool applied) { fields_.appliedInLastConfigure = applied; }
  bool GetIsApplicationDefined() const { return fields_.applicationDefined; }
  void SetIsApplicationDefined(bool applicationDefined);
  bool IsLateRule() const { return fields_.late; }

  // ---- Life and snapshots

  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static Rule* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);
  // The form of a detached copy, which touches nothing when read.
  bool DoIONonPersistent(Interaction* interaction, SnapshotXMLIO& io);
  static Rule* CreateNonPersistentFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // ---- Test support: as above, without the checks and the search for an equal rule

  static Rule* TestCreate(Interaction* interaction, const std::vector<Reference*>& references,
                          RuleType type, RuleState state, const Vec& direction,
                          bool foundInLastConfigure, bool applicationDefined, ResultType& result);
  bool TestSetReferenceSubtype(Reference* reference, ReferenceSubtype subtype);

 private:
  friend Undoable;

  explicit Rule(Interaction* interaction) : Undoable(interaction, ObjectTypeRule) {}

  static Rule* Register(Interaction* interaction, RuleFields fields);
  ReferenceSubtype SubtypeOf(const Reference* reference) const;
  int CompareReferences(const Rule& other, CompareMode mode) const;
  bool DoIOContents(Interaction* interaction, SnapshotXMLIO& io);
  bool DoIOReferences(Interaction* interaction, SnapshotXMLIO& io);
};

}  // namespace ZELMOUNIT017
