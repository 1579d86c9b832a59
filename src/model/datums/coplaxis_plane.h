#pragma once

#include <vector>

#include "foundation/undoable.h"
#include "foundation/vec.h"

namespace ZELMOUNIT017 {

struct CoplaxisPlaneFields {
  std::vector<Reference*> directionReferences;
  Reference* planeReference = nullptr;
};

// A construction plane in which the axes of several entities lie. Its members are whatever a
// Coincident relation ties to the plane reference; the direction references say how it is turned.
// It owns the kernel plane: destroying it deletes that, and every reference to it.
class CoplaxisPlane final : public Undoable<CoplaxisPlane, CoplaxisPlaneFields> {
 public:
  // The plane goes into the part of the first reference, or is free if that has an instance.
  // References that are not valid give null and leave the result alone.
  static CoplaxisPlane* Create(Interaction* interaction,
                               const std::vector<Reference*>& directionReferences, const Vec& point,
                               const Dir& normal, ResultType* result = nullptr);
  static bool AreDirectionReferencesValid(Interaction* interaction,
                                          const std::vector<Reference*>& references,
                                          ResultType* reason = nullptr);

  // Both replace the list by the planes that coincide with the given one, and return how many. The
  // first looks at those of which `members` are members, whatever their directions; the second at
  // those that use the references.
  static int FindExistingCoplaxisPlanes(const std::vector<Reference*>& members,
                                        const std::vector<Reference*>& directionReferences,
                                        const Vec& point, const Dir& normal,
                                        std::vector<CoplaxisPlane*>& planes);
  static int FindExistingCoplaxisPlanes(const std::vector<Reference*>& references, const Vec& point,
                                        const Dir& normal, std::vector<CoplaxisPlane*>& planes);

  // Null only once the reference has been destroyed.
  Reference* GetPlaneReference() const { return fields_.planeReference; }
  const std::vector<Reference*>& GetDirectionReferences() const {
    return fields_.directionReferences;
  }
  void AddDirectionReference(Reference* reference);  // Ignores null.
  // Replaces the list, and returns its size.
  int GetMemberReferences(std::vector<ReferenceBase*>& members) const;

  // Takes over the other plane's relations, and shares its directions. It is not destroyed.
  bool MergeCoplaxisPlane(CoplaxisPlane* other);

  void Destroy() override;
  void RemoveReference(ReferenceBase* reference) override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static CoplaxisPlane* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);
  // The same form for a detached copy, which touches nothing when read.
  bool DoIOPreFindObject(Interaction* interaction, SnapshotXMLIO& io);
  static CoplaxisPlane* CreatePreFindObject(Interaction* interaction, SnapshotXMLIO& io);

 private:
  friend Undoable;

  explicit CoplaxisPlane(Interaction* interaction)
      : Undoable(interaction, ObjectTypeCoplaxisPlane) {}

  bool DoIOElement(Interaction* interaction, SnapshotXMLIO& io, CoplaxisPlaneFields& fields);
  void Adopt(const CoplaxisPlaneFields& fields);
};

}  // namespace ZELMOUNIT017
