#pragma once

// The heal planes of one sheet-metal plate: for each connector of the plate, a free kernel plane
// through the line where the plate ends and the connector's bend begins, its normal running
// along the plate across that line. The solver builds its plate and connector constructions on
// them. A heal plane, once made, is never recomputed.

#include <map>
#include <vector>

#include "foundation/ref_def_pair.h"
#include "foundation/undoable.h"
#include "foundation/vec.h"
#include "model/references/reference.h"

namespace ZELMOUNIT017 {

// The undoable state. The references are plain pointers: a copy takes no count and uses nothing.
struct PlateConstructionFields {
  Tag plate = kNullTag;  // 0 only while the object is being read from a snapshot.
  // Ascending by connector tag, which orders every list, snapshot and comparison made from it.
  std::map<Tag, Reference*> healPlanes;
};

// At most one per plate in an interaction: Create answers the one there is. The construction is
// a using object of every heal plane in its map; the references and their planes belong to the
// interaction.
class PlateConstruction final : public Undoable<PlateConstruction, PlateConstructionFields> {
 public:
  // The interaction's construction for the plate, made when there is none. The plate is not
  // checked here.
  static PlateConstruction* Create(Interaction* interaction, Tag plate);
  // Reads the element "PlateConstruction"; null, with the half-read object destroyed, on failure.
  static PlateConstruction* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  Tag GetPlate() const { return fields_.plate; }
  // The connector's heal plane, made on first request. `result`: ResultTypeBadInput when the
  // connector's bend faces are inconsistent or it does not join this plate; ResultTypeFailure when
  // the plate is neither planar nor cylindrical, no plane can be found or the kernel refuses to
  // make it. Nothing is stored on failure.
  Reference* GetOrCreateHealPlane(Tag connector, ResultType* result = nullptr);
  // The stored heal plane, or null.
  Reference* GetHealPlane(Tag connector) const;
  // Ascending by connector.
  std::vector<Reference*> GetHealPlanes() const;
  std::vector<Tag> GetHealPlaneConnectors() const;
  // The first connector whose heal plane is the pair, tag and instance alike; 0 when none.
  Tag GetConnectorForHealPlaneRDP(const RefDefPair& pair) const;
  // Adds each heal plane to the list of its connector's complex feature, skipping connectors
  // without one. The map is added to, never cleared.
  void DetermineCPFs(std::map<Tag, std::vector<Reference*>>& planesByFeature) const;
  // Destroys the heal planes of connectors that the toolkit no longer has.
  void DestroyHealPlanesForStaleConnectors();

  // The heal plane of a planar plate at a bend face: through the foot of the bend's axis point on
  // the layer face that touches the bend. Writes the plane only when it finds one.
  static bool ComputeHealPlaneForPlanarPlate(const std::vector<Tag>& layerFaces, Tag bendFace,
                                             Vec& point, Dir& normal);
  // The same for a cylindrical plate: through the line where the plate touches the bend.
  static bool ComputeHealPlaneForCylindricalPlate(const std::vector<Tag>& layerFaces, Tag bendFace,
                                                  Vec& point, Dir& normal);
  // For a connector without bend faces: from the first connector edge between a layer face of
  // this plate and one of the other plate, where one of the two is a cylinder.
  static bool ComputeHealPlaneForBendlessConnector(Version version,
                                                   const std::vector<Tag>& layerFaces,
                                                   Tag otherPlate,
                                                   const std::vector<Tag>& connectorEdges,
                                                   Vec& point, Dir& normal);

  // Deletes every heal plane, and every reference of the interaction to them.
  void Destroy() override;
  // Forgets the first entry whose heal plane is the reference, and stops using it.
  void RemoveReference(ReferenceBase* reference) override;
  // Takes the application's first alternates of the plate and of the connectors.
  void SwapToAlternate() override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  // By plate identifier, map size, then the heal planes of connectors of equal identifier.
  int Compare(TaggedEntity* other, CompareMode mode) override;
  bool DoIO(SnapshotXMLIO& io) override;

 private:
  friend Undoable;
  explicit PlateConstruction(Interaction* interaction, Tag plate = kNullTag);

  // Deletes the plane and its references; the map entry is left to the caller.
  void DestroyHealPlane(Reference* healPlane);
  bool ComputeHealPlane(Tag connector, Vec& point, Dir& normal, ResultType& result) const;
};

// Checks that a plate's layers are planes or coaxial cylinders the plate's thickness apart, and
// that its border faces stand square to them. Each fault adds one to `faultCount` and is listed
// where lists are given; the count is only added to. True when the count is 0 afterwards.
bool IsPlateValid(Interaction* interaction, Tag plate, int& faultCount, std::vector<Tag>* tags,
                  std::vector<InvalidityType>* faults);

}  // namespace ZELMOUNIT017
