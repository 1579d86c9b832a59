#pragma once

#include <vector>

#include "foundation/object.h"
#include "foundation/vec.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

// A cut that runs from one plate across a bend into the next.
class WrapCut : public SerializableObject {
 public:
  static WrapCut* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  const std::vector<Reference*>& GetCutFaceRefs() const;

  // Each appends, and returns the size of the list.
  int GetCutFaces(std::vector<Tag>& faces) const;
  int GetConnectors(std::vector<Tag>& connectors) const;
  int GetPlates(std::vector<Tag>& plates) const;
  bool IsSatisfied(Interaction* interaction, int* faultCount, std::vector<Tag>* tags,
                   std::vector<InvalidityType>* faults) const;
  // Whether exactly one wrap cut uses the references.
  static bool FindCommonWrapCut(const std::vector<Reference*>& references, WrapCut** wrapCut);
  // Whether the references can make a wrap cut: 0 when they can, else the code of what is wrong.
  // Entries may be null, for tags that named nothing.
  static ResultType CheckReferencesForInvalidities(Interaction* interaction,
                                                   const std::vector<Reference*>& references);
  static ResultType CheckNeutralFactorSetOnAllConnectors(const std::vector<Reference*>& references);
  // The rigid transform between the flattened spaces of the two faces' plates.
  static bool FacesGetTransformBetweenPlateSpace(Interaction* interaction, Tag first, Tag second,
                                                 Xform& transform, ResultType& result);

  // ---- The bends that the cut crosses

  // One entry (parent plate, child plate, connector) for each bend. Parents come before their
  // children, and the first entry's parent is the base plate. Replaces the list.
  void GetPlatePlateConnectorTree(std::vector<std::vector<Tag>>& tree) const;
  // For a plate at a connector: the direction of the bend axis, and the direction in the plate
  // across the bend.
  static void GetReferenceDirectionsForPlate(int version, Tag plate, const Dir& plateNormal,
                                             const Dir& axis, const Vec& origin, Dir& axisReference,
                                             Dir& span);
  // The bend angle, in radians, from one plate normal to the other about the axis.
  static double MeasureBendAngle(const Dir& normalA, const Dir& normalB, const Dir& axis);
  // The layer of the plate on the inside of the bend, and its faces and the others.
  static bool PlateGetInsidePlaneWithRespectToConnector(Interaction* interaction, Tag plate,
                                                        Tag connector, Vec& point, Dir& normal,
                                                        std::vector<Tag>& insideFaces,
                                                        std::vector<Tag>& otherFaces);
  // The plate's unit normal that points away from the bend axis.
  static Dir PlateGetNormalAwayFromAxis(Interaction* interaction, Tag plate, Tag connector);
};

// Whether the relations and identical classes between the wrap cut's thickness faces hold, judged
// in the flattened space of the bend.
bool CheckWrapCutRelationsSatisfied(WrapCut* wrapCut);

}  // namespace ZELMOUNIT017
