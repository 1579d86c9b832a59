#pragma once

// A pattern is a structure object whose occurrences are copies of one set of faces or wire edges,
// placed by a rule. The place of a member in its occurrence is its *face index*. A face index can
// be ignored; the *filtered* faces are those at the others.
//
// A *parent pattern* holds one child pattern in each occurrence, all of one kind and size.
//
// Every index that is passed in is checked: an enquiry answers -1, null or false outside the range.

#include <map>
#include <set>
#include <unordered_map>

#include "model/structures/structure_object.h"

struct Vec;
struct Xform;

namespace ZELMOUNIT017 {

class Pattern;
class ZELMOBody;
struct PatternPosition;

// What the members at one face index are to a pattern.
enum class PatternFaceType {
  kUnidentified = 0,
  kIgnored = 1,  // A blend or chamfer that joins the occurrence to its surroundings.
  kPatterned = 2,
};

// An occurrence is *complete* when it lacks no member, and *present* when it has any.
enum class CompletenessKind {
  kAllComplete = 0,
  kFirstComplete = 1,
  kFirstPresent = 2,
  kAllPresent = 3,
  kFirstColumnPresent = 4,  // Rectangular patterns only.
  kWireBodyLVertex = 5,     // Its members are wire edges that meet two by two at every vertex.
};

// Loose beside the linear tolerance: box centres stand for the members, and only the sign of a step
// is read from them.
inline constexpr double kPatternSenseTolerance = 1e-6;

struct PatternFields {
  std::vector<PatternFaceType> faceTypes;  // By face index.
};

class Pattern : public UndoableBase<PatternFields, StructureObject> {
 public:
  using EditActions = std::vector<EditFacePatternActionType>;
  // The occurrences, ascending, by the number of their filtered faces that exist in the kernel.
  using OccurrenceGroups = std::map<int, std::vector<int>>;
  // An RPF is a rigid procedural feature. These give the first pattern that made one redundant,
  // and for each pattern its redundant RPFs with their occurrences.
  using RPFToPattern = std::map<Tag, Pattern*>;
  using PatternRPFs = TaggedMap<Pattern, std::set<std::pair<Tag, int>>>;

  static constexpr int kNoFaceIndex = -1;

  // ---- Occurrences. Lists are replaced.

  bool IsPersistent() const override { return true; }
  bool IsParentPattern() const {
    return GetMemberObjectType() == MemberObjectType::kStructureObjectMember;
  }
  int GetOccurrenceCount() const { return static_cast<int>(GetOccurrences().size()); }
  bool HasOccurrence(int occurrence) const {
    return occurrence >= 0 && occurrence < GetOccurrenceCount();
  }
  // Null when it is missing or out of range. Face types do not count.
  Object* GetMemberAt(int occurrence, int faceIndex) const;
  // In a filtered copy the members at ignored face indices are null.
  bool GetOccurrence(int occurrence, Members& members, bool filtered) const;
  void GetFilteredOccurrence(int occurrence, Members& members) const;
  bool GetFilteredOccurrences(Occurrences& occurrences) const;  // Whether any index is ignored.
  bool IsOccurrenceMissing(int occurrence) const;               // It has no filtered member.
  // The missing members are listed too.
  void GetAllObjects(std::vector<Object*>& objects, bool includeMirrorPlane) const override;
  // Those in which finding looks for relationships: all, unless the pattern is rectangular.
  virtual void GetOccurrencesToFind(std::vector<int>& occurrences) const;
  // The parent body of the first member that has one.
  ZELMOBody GetBody() const;

  // The child is not told of its new parent.
  bool AppendToOccurrence(int occurrence, StructureObject* child);
  virtual bool ClearOccurrence(int occurrence);
  // Keeps, removes or inserts occurrences; a rectangular pattern takes its columns and then its
  // rows. An empty list keeps all. False, and no change, unless a list keeps or removes exactly as
  // many as there are. A pattern that is left with none DESTROYS ITSELF.
  virtual bool ApplyEditActions(const EditActions& actions, const EditActions& secondActions);
  // Leaves a null in its place, and clears the occurrence if that was its last member.
  void RemoveReference(ReferenceBase* reference) override;

  // ---- Children and directions

  std::vector<Pattern*> GetChildPatterns() const;  // None unless it is a parent pattern.
  Pattern* GetChildPatternAt(int occurrence) const;
  Pattern* GetFirstNonMissingChildPattern(int* occurrence = nullptr) const;

  // The axis, or the x and then the y direction; those that are set.
  virtual void AppendDirectionReferences(std::vector<Reference*>& references) const;
  void AppendChildDirectionReferences(std::vector<Reference*>& references) const;
  void AppendChildDirectionReferencesAt(int occurrence, std::vector<Reference*>& references) const;
  bool AreChildAxesShared() const;           // A child's direction serves a second pattern.
  bool IsDirectionEntity(Tag entity) const;  // An axis or a direction, its own or a parent's.
  // Its own, or that of a child at any depth: an entity that places the pattern's members.
  bool IsDirectionReferenceEntity(Tag entity) const;

  // ---- Placing

  // The motion that carries one occurrence onto the other.
  virtual bool GetTransformBetweenOccurrences(int from, int to, Xform& transform) const = 0;
  // A path holds an occurrence of this pattern, then one of its child. The kinds differ in how they
  // read it.
  virtual bool GetTransformBetweenOccurrencePaths(const std::vector<int>& from,
                                                  const std::vector<int>& to,
                                                  Xform& transform) const = 0;
  // The first or last of a circular pattern, a corner of a rectangular one, and any of another.
  virtual bool IsEndPosition(const PatternPosition& position) const;

  // ---- Behaviour under an edit. A child follows its parents.

  bool GetRigidOccurrences() const;  // Each occurrence moves as one piece.
  bool IsRigidAsAWhole() const;
  // With an `owner` that is one of its parents, that parent alone decides.
  FacePatternSpacingBehaviourType GetSpacingBehaviour(const StructureObject* owner = nullptr) const;

  // ---- Face types

  PatternFaceType GetPatternFaceType(int faceIndex) const;  // Unidentified in a parent pattern.
  bool SetPatternFaceType(PatternFaceType type, int faceIndex);
  bool HasPatternFacesToIgnore() const;
  // Decides the type of a face index from one occurrence. An ignored index stays ignored.
  bool IdentifyPatternFaceTypes(const Members& occurrence, int faceIndex);

  // ---- Finding an entity

  // The occurrence that holds the entity's reference without instance, or -1. A parent pattern
  // numbers the occurrences of all its children in one run.
  int FindOccurrenceFromTag(Tag entity, int* faceIndex, bool includeIgnored) const;
  // Searches the filtered faces, in any instance. It looks into the children, and then gives the
  // child's occurrence, only when `parentOccurrence` is asked for.
  bool GetOccurrenceIndex(Tag entity, int& occurrence, int* faceIndex = nullptr,
                          int* parentOccurrence = nullptr) const;
  // The entity that stands in the same place of another occurrence, or the null tag.
  Tag GetPatternedFaceInOccurrence(Tag entity, int occurrence) const;
  // The box centres of the first place that both occurrences fill with an entity; false when they
  // share none. They tell which way a pattern steps, whatever way its direction geometry points:
  // within kPatternSenseTolerance (in length or angle) of one step the other way.
  bool GetSharedPlaceCentres(int first, int second, Vec& firstCentre, Vec& secondCentre) const;

  // ---- Sets of faces. A child stands for its faces. Lists are replaced, but for the first two.

  void GetFilteredFaces(std::vector<Tag>& faces) const;
  void AppendFilteredFaces(std::vector<RefDefPair>& faces) const;
  void GetFilteredFaces(std::vector<Reference*>& faces) const;
  void GetFilteredFaces(std::vector<std::pair<RefDefPair, ReferenceBehaviour>>& faces) const;
  bool GetFilteredFacesFromOccurrence(int occurrence, std::vector<Reference*>& faces) const;
  // One list for each occurrence, empty for those that finding does not search...
  void GetFilteredFacesPerOccurrence(std::vector<std::vector<Reference*>>& faces) const;
  // ...and the faces of those.
  void GetFilteredFacesOfOtherOccurrences(std::vector<Reference*>& faces) const;

  // The faces that stand at the entity's face index in every occurrence; false when there are none.
  // With `includeMissing`, a place without a face is listed as null. An ignored index becomes -1.
  bool GetPatternedFaces(Tag entity, int& faceIndex, std::vector<Reference*>& faces,
                         bool includeMissing) const;
  bool GetPatternedFacesFromIndex(int& faceIndex, std::vector<Reference*>& faces,
                                  bool includeMissing) const;
  // The same place of the same occurrence in every child.
  bool GetPatternedFacesFromParent(Tag entity, int& faceIndex, std::vector<Reference*>& faces,
                                   bool includeMissing) const;
  // That place in every occurrence of every child, ignored or not.
  bool ExpandPatternedFacesFromChildren(int faceIndex, std::vector<Reference*>& faces,
                                        bool includeMissing) const;

  // Of the occurrences to find, one that has every face which any other has: that of the entity if
  // it qualifies, else the first. -1 when there is none.
  int GetMostCompleteOccurrence(Tag entity) const;

  // ---- Redundancy: what one occurrence already says for the others. Outputs are only added to.

  void InsertRedundantData(bool sparse, std::set<Tag>& redundantFaces, RPFToPattern& rpfToPattern,
                           PatternRPFs& patternRpfs);
  virtual bool HasRedundantRuleFaces() const { return true; }
  // The faces that have a counterpart in the master: the first occurrence when solving sparsely,
  // else the fullest.
  void InsertRedundantRuleFaces(bool sparse, std::set<Tag>& faces) const;
  void GroupOccurrencesByLiveFaceCount(Occurrences& filtered, OccurrenceGroups& groups,
                                       int& faceCount, int& maxLiveFaceCount) const;
  // Picks the full occurrences from which the spacing can be measured, or none.
  virtual void SelectReferenceOccurrences(const OccurrenceGroups& groups, int maxLiveFaceCount,
                                          std::vector<int>& occurrences) const;
  void InsertRedundantRPFs(const std::vector<int>& referenceOccurrences, int faceCount,
                           RPFToPattern& rpfToPattern, PatternRPFs& patternRpfs);
  // For each face index, the face on which its RPF stands in all those occurrences, or null.
  bool FindCommonRPFUnders(const std::vector<int>& occurrences, int faceCount,
                           std::vector<Tag>& unders) const;
  void InsertRPFsInOccurrence(int occurrence, const Members& members,
                              const std::vector<Tag>& unders, RPFToPattern& rpfToPattern,
                              PatternRPFs& patternRpfs);

  // ---- Completeness

  // Whether one occurrence can be solved and the others made to follow it.
  virtual bool IsSupportedForSparseSolving(bool firstOccurrenceOnly, bool spacingEdited) const = 0;
  // False when this kind of pattern has no answer. Answers are cached until the pattern changes.
  virtual bool CheckOccurrenceCompleteness(CompletenessKind kind, bool& result) const;
  void ClearCompletenessCache();  // Also reports a change: every setter begins with it.

  bool IsWireBodyEdgePattern() const;  // Judged by its first member.
  bool IsWireBodyLVertexPattern() const;
  bool DetermineWireBodyLVertexPattern() const;  // The same, without the cache.

  // ---- Life, checks and snapshots

  void Destroy() override;
  void CopyFromRollbackCopy(RollableEntity* copy) override;
  bool CheckOccurrenceValidity(std::vector<TaggedEntity*>& objects,
                               std::vector<InvalidityType>& reasons);
  // The attribute that older snapshots have in place of the behaviour. It is never written.
  static bool ReadRigidOccurrencesAttribute(SnapshotXMLIO& io, bool& present, bool& value);

  // ---- Test support

  void DestroyInvalid() { TaggedEntity::Destroy(); }  // Tells no member and no direction.
  void TestSetNotCompleteEnoughForSparseSolving();

 protected:
  Pattern(Interaction* interaction, ObjectType objectType)
      : UndoableBase(interaction, objectType) {}

  void DropDerivedData() override;

  // Stores and links the members of an occurrence that exists, in place of those it had.
  void ReplaceOccurrence(const Members& members, int occurrence);
  void SetFirstOccurrence(const Members& members);
  void TakeFaceTypesFrom(const Members& members);
  // New occurrence i becomes the old one `sources[i]`, or an empty one for kNoOccurrence.
  void RearrangeOccurrences(const std::vector<int>& sources);
  // Those sources for a run of `count`; false when the actions do not cover it.
  static bool ResolveEditActions(const EditActions& actions, int count, std::vector<int>& sources);

  virtual FacePatternSpacingBehaviourType GetLoneSpacingBehaviour() const;
  virtual bool EvaluateCompleteness(CompletenessKind kind, bool& result) const;
  bool IsOccurrenceComplete(int occurrence) const;
  bool IsOccurrencePresent(int occurrence) const;
  // `firstOfRigid` is what rigid occurrences need when only the first is solved.
  bool IsCompleteEnoughForSparseSolving(bool firstOccurrenceOnly,
                                        CompletenessKind firstOfRigid) const;
  // The group from which the reference occurrences are picked; null unless it has two.
  const std::vector<int>* FindFullOccurrences(const OccurrenceGroups& groups,
                                              int maxLiveFaceCount) const;

  bool CheckPatternValidity(ObjectType expected, std::vector<TaggedEntity*>& objects,
                            std::vector<InvalidityType>& reasons);
  int CompareOccurrences(const Pattern& other, CompareMode mode) const;
  // Registers a new pattern with one occurrence of a null and, if asked, a member that is no model
  // object. ForeignPointer is as bad a direction.
  void MakeInvalid(bool withForeignMember);
  Reference* ForeignPointer() const;

  // What a snapshot says of the behaviour, in the present form and in the older.
  struct StoredBehaviour {
    bool hasRigidOccurrences = false;
    bool rigidOccurrences = false;
    bool lacksType = false;
  };
  bool DoIOBehaviour(SnapshotXMLIO& io, StoredBehaviour& stored);
  // True when both forms are there and ask for rigid occurrences: that is for the kind to settle.
  bool ConvertOlderBehaviour(const StoredBehaviour& stored);
  // Makes room for the occurrences about to be read; false unless the element holds that many.
  bool PrepareToReadOccurrences(SnapshotXMLIO& io, long long count);
  bool DoIOMembers(SnapshotXMLIO& io, int occurrence);

 private:
  struct Place {
    int occurrence = kNoOccurrence;
    int faceIndex = kNoFaceIndex;
  };

  bool IsIgnored(int faceIndex) const {
    return GetPatternFaceType(faceIndex) == PatternFaceType::kIgnored;
  }
  Place FindPlace(const Reference* reference) const;
  void AppendFilteredFacesOf(int occurrence, std::vector<Reference*>& faces) const;
  bool ReadMembers(SnapshotXMLIO& io, int occurrence);
  bool JoinWaitingParents(SnapshotXMLIO& io);

  // Both are filled on demand. The index covers the pattern's own references: a parent asks its
  // children, so that it cannot lag behind them.
  mutable std::unordered_map<const Object*, Place> referenceIndex_;
  mutable std::map<CompletenessKind, bool> completeness_;
};

// Null for null, and for an object of another type.
inline Pattern* AsPattern(Object* object) { return dynamic_cast<Pattern*>(object); }
// The null tag unless the member is a reference.
Tag EntityOfMember(Object* member);

}  // namespace ZELMOUNIT017
