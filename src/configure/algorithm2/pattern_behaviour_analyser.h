#pragma once

// Decides, when the configure options leave it to the engine, how the rectangular face patterns
// around a seed behave under the pending edit: whether they stay rigid as a whole, change the
// shape of their leaves, or change their spacing. It looks at which occurrences the operation
// selects wholly or in part, which pattern faces it selects or dimensions, which patterns are
// related to those faces by symmetry, equivalence or nesting, and what kinds of edit are pending;
// then it writes the behaviour onto the patterns.
//
// A group of related patterns is analysed once per configure, by the first seed that reaches it.
// An undecided case leaves the patterns as they were. The flags and counters describe the latest
// analysis only.

#include <set>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"
#include "foundation/tagged_entity.h"

namespace ZELMOUNIT017 {

class ConfigureManager2;
class EquivalenceClass;
class Pattern;
class Reference;
class ReferenceBase;
class Relation;

class PatternBehaviourAnalyser {
 public:
  using Patterns = TaggedSet<Pattern>;

  // How much of an occurrence the selection covers.
  enum class OccurrenceSelection { kNone = 0, kPartial = 1, kFull = 2 };

  explicit PatternBehaviourAnalyser(ConfigureManager2& manager);
  ~PatternBehaviourAnalyser();
  PatternBehaviourAnalyser(const PatternBehaviourAnalyser&) = delete;
  PatternBehaviourAnalyser& operator=(const PatternBehaviourAnalyser&) = delete;

  // Starts a configure: nothing is processed, and the selection is read afresh.
  void Initialise();
  // Analyses the rectangular reference patterns of the seed's face, unless the first of them was
  // analysed already, and writes the behaviour when it can be decided.
  void DeterminePatternBehaviourForSeed(const RefDefPair& seed);

  // ---- The decision

  // `behaviour` comes in as 2 and goes out as a StructureObjectBehaviourType value. False when the
  // pending edits leave it undecided; the value may then have changed.
  bool DecideBehaviour(int& behaviour);
  // Writes the behaviour onto the top-level rectangular patterns of the set and onto the parents of
  // the others. A set that holds both kinds is written only for a change of leaf shape.
  void SetBehaviour(Patterns patterns, int behaviour);

  // ---- The analysis

  // Walks the patterns and those related to them, adding the related ones to the set. True when a
  // face of the walk was selected, dimensioned or related to such a face.
  bool FindAffectedPatterns(Patterns& patterns);
  // Sets the flags and counters for a pattern that has parents.
  void ProcessChildPattern(Pattern* pattern);
  OccurrenceSelection GetSelectionStateOfOccurrence(const Pattern* pattern, int occurrence) const;
  // Adds to `related` the unprocessed patterns of the faces tied to the face. True when one of
  // those faces is selected or dimensioned.
  bool GetRelatedPatterns(const RefDefPair& face, Patterns& related);
  // Whether the face is an initial seed, or is named by the end data of an evaluated relation that
  // lies in one occurrence; `indicated` is then the pair to record.
  bool IsSelectedOrDimensioned(const RefDefPair& face, RefDefPair& indicated);
  // Whether the relation's end data names exactly two references, in one occurrence of one pattern.
  bool RelationLiesInOneOccurrence(Relation* relation) const;

  // ---- What the latest analysis found

  const Patterns& GetProcessedPatterns() const { return processedPatterns_; }
  const Patterns& GetRelatedPatternsFound() const { return relatedPatterns_; }
  const std::set<Tag>& GetIndicatedFaceTags() const { return indicatedFaces_; }
  bool IsSpacingChangeIndicated() const { return spacingChangeIndicated_; }
  bool IsAllRigidIndicated() const { return allRigidIndicated_; }
  bool IsLeafShapeChangeIndicated() const { return leafShapeChangeIndicated_; }
  bool IsSecondSpacingLevel() const { return secondSpacingLevel_; }

 private:
  // Whether a rigid toolkit feature is exactly the occurrence that holds the first of the faces.
  bool IsOccurrenceRigidFeature(const Pattern* pattern, const std::vector<RefDefPair>& faces) const;
  void FindEquivalenceClassesAndRelationsOfFaces(const Pattern* pattern);
  void AddUnprocessed(Pattern* pattern, Patterns& patterns) const;
  // The patterns of the face's mirror partners.
  void AddMirrorPartnerPatterns(const RefDefPair& face, Patterns& related) const;
  // The other ends of an unrelaxed symmetric relation on the reference.
  void AppendSymmetricPartners(const Reference* reference, Relation* relation,
                               std::vector<ReferenceBase*>& relatedReferences) const;
  // The pattern, and the one-member occurrences of each parent pattern met for the first time.
  void AddPatternAndParentSiblings(Pattern* pattern, Patterns& related);
  // The unrelaxed members of an identical class of the reference, and of the classes that a
  // symmetric relation ties to its head, unless the reference's membership is relaxed.
  void AppendIdenticalClassMembers(Reference* reference, EquivalenceClass* identical,
                                   std::vector<ReferenceBase*>& relatedReferences) const;
  // The rectangular patterns of the references. Whether any of them is selected or dimensioned;
  // each such face is indicated.
  bool AddPatternsOfRelatedReferences(const std::vector<ReferenceBase*>& relatedReferences,
                                      Patterns& related);

  Patterns processedPatterns_;
  Patterns relatedPatterns_;
  bool spacingChangeIndicated_ = false;
  bool allRigidIndicated_ = false;
  bool leafShapeChangeIndicated_ = false;
  bool secondSpacingLevel_ = false;  // Kept from one analysis to the next.
  int childCount_ = -1;
  int allSelectedChildCount_ = -1;
  ConfigureManager2* manager_;
  std::set<Tag> indicatedFaces_;
  std::set<Tag> selectionTags_;
};

}  // namespace ZELMOUNIT017
