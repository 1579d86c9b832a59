#pragma once

#include <set>
#include <vector>

#include "foundation/vec.h"
#include "model/relations/relation_bindable_object.h"

namespace ZELMOUNIT017 {

class FoundData;

struct VirtualVertexFields {
  std::vector<Reference*> definingReferences;
  Reference* pointReference = nullptr;
  FoundData* foundData = nullptr;
};

// The corner at which some faces or curves would meet if a blend, a chamfer or a gap had not taken
// it away. A kernel point stands there, so that relations and the solver can use it like any other.
// The vertex owns the point: destroying it deletes that, and every reference to it.
class VirtualVertex final
    : public Undoable<VirtualVertex, VirtualVertexFields, RelationBindableObject> {
 public:
  // Solves for the common point that is nearest to `position`. The result is written only when the
  // references are refused.
  static VirtualVertex* Create(Interaction* interaction, const std::vector<Reference*>& references,
                               const Vec& position, ResultType& result);
  // For a point that exists already. Null when it cannot be referenced; nothing else is checked.
  static VirtualVertex* CreateFromVirtualPoint(Interaction* interaction,
                                               const std::vector<Reference*>& references,
                                               Tag point);
  // They must have no instance and lie in one part: all in profiles, or none.
  static bool AreDefiningReferencesValid(Interaction* interaction,
                                         const std::vector<Reference*>& references,
                                         ResultType& result);
  // Replaces the list by the vertices that use the entity, when it is the point of one.
  static bool IsVirtualVertexPoint(Interaction* interaction, Tag entity,
                                   std::vector<VirtualVertex*>* vertices = nullptr);

  const std::vector<Reference*>& GetDefiningReferences() const {
    return fields_.definingReferences;
  }
  std::vector<ReferenceBase*> GetDefiningReferenceArray() const override;
  int GetDefiningRefsCount() const { return static_cast<int>(fields_.definingReferences.size()); }
  Reference* GetDefiningReference(int index) const;           // Null outside the list.
  void GetDefiningEntityTags(std::set<Tag>& entities) const;  // Replaces the set.

  // Once the point's reference has been destroyed: null, the null tag and the origin.
  Reference* GetPointReference() const { return fields_.pointReference; }
  Tag GetVirtualPointEntityTag() const;
  Vec GetVirtualPointPosition() const;

  FoundData* GetFoundData() const { return fields_.foundData; }
  void SetFoundData(FoundData* foundData);  // For FoundData alone.
  bool IsRelaxed() const;

  void Destroy() override;
  void RemoveReference(ReferenceBase* reference) override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static VirtualVertex* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  static VirtualVertex* TestCreateFromVirtualPoint(Interaction* interaction,
                                                   const std::vector<Reference*>& references,
                                                   Tag point) {
    return CreateFromVirtualPoint(interaction, references, point);
  }

 private:
  friend Undoable;

  explicit VirtualVertex(Interaction* interaction)
      : Undoable(interaction, ObjectTypeVirtualVertex) {}

  void Adopt(const std::vector<Reference*>& references, Reference* point);
};

}  // namespace ZELMOUNIT017
