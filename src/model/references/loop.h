#pragma once

// A chain of profile edges, and the reference through which a relation can name it as a whole.

#include <utility>
#include <vector>

#include "model/references/reference_base.h"

namespace ZELMOUNIT017 {

class LoopReference;

struct LoopFields {
  std::vector<Reference*> edges;  // In the loop's order.
  std::vector<LoopReference*> loopReferences;
};

// Destroying a loop destroys the references to it, but not those to its edges.
class Loop final : public Undoable<Loop, LoopFields> {
 public:
  // Checks nothing: CheckValidity reports edges that do not make a loop.
  static Loop* Create(Interaction* interaction, const std::vector<Reference*>& edges,
                      ResultType* result = nullptr);

  const std::vector<Reference*>& GetEdgeReferences() const { return fields_.edges; }
  void CopyEdgeReferences(std::vector<Reference*>& edges) const { edges = fields_.edges; }
  bool GetIsDangling() const;  // Some edge is.

  void AddLoopReference(LoopReference* reference);
  const std::vector<LoopReference*>& GetLoopReferences() const { return fields_.loopReferences; }
  // Takes an edge, or a reference to this loop.
  void RemoveReference(ReferenceBase* reference) override;

  // CheckValidity, then a trial in a throw-away solver. Appends each fault's tag and kind.
  bool CheckItem(std::vector<Tag>* tags, std::vector<InvalidityType>* faults);

  void Destroy() override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static Loop* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit Loop(Interaction* interaction) : Undoable(interaction, ObjectTypeLoop) {}
};

struct LoopReferenceFields {
  Loop* loop = nullptr;
};

class LoopReference final : public Undoable<LoopReference, LoopReferenceFields, ReferenceBase> {
 public:
  // The loop's one reference, made if there is none yet. An instance is not supported.
  static LoopReference* Create(Interaction* interaction, Loop* loop, Instance* instance = nullptr,
                               ResultType* result = nullptr, bool* existed = nullptr);

  Loop* GetReferencedLoop() const { return fields_.loop; }
  std::pair<Loop*, Instance*> GetLoopRefDefPair() const { return {fields_.loop, GetInstance()}; }
  // Replaces the list by the loop's edges, in this reference's instance.
  void GetEdgeRefDefPairs(std::vector<RefDefPair>& pairs) const;

  bool IsFEVGReference() const override { return false; }
  bool IsLoopReference() const override { return true; }
  bool IsEquivalenceClassReference() const override { return false; }

  Tag GetEntityTag() const override { return kNullTag; }
  Object* GetReferencedObject() const override { return fields_.loop; }
  ReferenceBehaviour GetBehaviour() const override { return ReferenceBehaviourModelling; }
  RefDefPair GetRefDefPair() const override { return {}; }
  RefDefBehaviourPair GetRefDefBehaviourPair() const override { return {}; }
  bool GetIsDangling() const override;

  void Destroy() override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static LoopReference* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit LoopReference(Interaction* interaction)
      : Undoable(interaction, ObjectTypeLoopReference) {}
};

}  // namespace ZELMOUNIT017
