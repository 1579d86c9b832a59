#pragma once

// The construction geometry of one bend: free kernel surfaces that copy the inner and the outer
// cylinder of a sheet-metal connector. The application makes them from its construction
// callbacks while a configure runs, and the configure's solver binds each new surface to the
// geometry that was waiting for it. The surfaces live in the partition of the connector's body
// and are deleted with the construction.

#include <vector>

#include "foundation/undoable.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {

class FeatureMultipleBodyParameters;
class ReferenceBase;

// The undoable state. The references are plain pointers: a copy takes no count and uses nothing.
struct BendConstructionFields {
  Tag connector = kNullTag;  // 0 only while the object is being read from a snapshot.
  Reference* innerGeometry = nullptr;
  Reference* outerGeometry = nullptr;
};

// At most one per connector in an interaction: Create answers the one there is. The construction
// is a using object of each reference it holds; the references belong to the interaction.
class BendConstruction final : public Undoable<BendConstruction, BendConstructionFields> {
 public:
  // The interaction's construction for the connector, made when there is none. The connector is
  // not checked here.
  static BendConstruction* Create(Interaction* interaction, Tag connector);
  // Reads the element "BendConstruction"; null, with the half-read object destroyed, on failure.
  static BendConstruction* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  Tag GetConnector() const { return fields_.connector; }
  // Null until made.
  Reference* GetInnerGeometry() const { return fields_.innerGeometry; }
  Reference* GetOuterGeometry() const { return fields_.outerGeometry; }
  // The stored surface, made first when missing as a copy of the connector's inner (outer) bend
  // face. Null when the connector is gone, the toolkit gives no bend faces or the kernel makes no
  // surface; nothing changes then. A new surface is passed to the running configure's solver.
  Reference* GetOrCreateInnerGeometry();
  Reference* GetOrCreateOuterGeometry();
  // The complex feature that carries the connector's bend; 0 while neither surface exists.
  Tag DetermineCPF() const;

  // Whether the complex feature still has the shape of a bend: its cylinders, grouped by the plate
  // side they touch, are coaxial, of one radius and tangent to their plate's layer faces. The
  // first fault found is counted against the feature and listed where lists are given, and ends
  // the check. `result` becomes ResultTypeNotSupported, with no fault, for a feature with a torus
  // or whose cylinders do not make four plate sides over two plates. The answer is whether
  // `*faultCount` is 0 afterwards, so a count passed in above 0 gives false.
  static bool IsBendCPFSatisfied(Interaction* interaction, Tag feature,
                                 FeatureMultipleBodyParameters& parameters, int* faultCount,
                                 std::vector<Tag>* tags, std::vector<InvalidityType>* faults,
                                 ResultType* result = nullptr);

  // Deletes both surfaces, and every reference of the interaction to them.
  void Destroy() override;
  // Forgets the reference when it is one of the two surfaces, and stops using it.
  void RemoveReference(ReferenceBase* reference) override;
  // Takes the application's first alternate of the connector; the surfaces stay.
  void SwapToAlternate() override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  // By connector identifier, then the inner and the outer surface's references.
  int Compare(TaggedEntity* other, CompareMode mode) override;
  bool DoIO(SnapshotXMLIO& io) override;

 private:
  friend Undoable;
  explicit BendConstruction(Interaction* interaction);

  // `inner` picks the surface; the toolkit's bend faces say which cylinder is which.
  Reference* GetOrCreateGeometry(bool inner);
  void ReleaseGeometry(Reference* reference);
};

}  // namespace ZELMOUNIT017
