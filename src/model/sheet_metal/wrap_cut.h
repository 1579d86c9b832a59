#pragma once

#include <vector>

#include "foundation/object.h"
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
  static ResultType CheckNeutralFactorSetOnAllConnectors(const std::vector<Reference*>& references);
  // The rigid transform between the flattened spaces of the two faces' plates.
  static bool FacesGetTransformBetweenPlateSpace(Interaction* interaction, Tag first, Tag second,
                                                 Xform& transform, ResultType& result);
};

// Whether the relations and identical classes between the wrap cut's thickness faces hold, judged
// in the flattened space of the bend.
bool CheckWrapCutRelationsSatisfied(WrapCut* wrapCut);

}  // namespace ZELMOUNIT017
