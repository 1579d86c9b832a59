#pragma once

#include <vector>

#include "foundation/object.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

// A cut that runs from one plate across a bend into the next.
class WrapCut : public SerializableObject {
 public:
  const std::vector<Reference*>& GetCutFaceRefs() const;

  // Whether exactly one wrap cut uses the references.
  static bool FindCommonWrapCut(const std::vector<Reference*>& references, WrapCut** wrapCut);
  static ResultType CheckNeutralFactorSetOnAllConnectors(const std::vector<Reference*>& references);
  // The rigid transform between the flattened spaces of the two faces' plates.
  static bool FacesGetTransformBetweenPlateSpace(Interaction* interaction, Tag first, Tag second,
                                                 Xform& transform, ResultType& result);
};

}  // namespace ZELMOUNIT017
