#pragma once

// The star of one part: its centre stands for the part in its own frame, and each instance of the
// part has an element whose RT node carries the instance's placement. A reference added to the star
// has one node in the part frame and one per instance, tied pairwise through the RT nodes;
// references of positioning behaviour also join their instance's main set.

#include <map>
#include <set>
#include <utility>

#include "finding/geometry_data.h"
#include "foundation/tagged_entity.h"
#include "model/parts/zelmo_part.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class BodyStar final : public Star {
 public:
  // Makes the centre.
  BodyStar(Solver* solver, const ZELMOPart& part);
  ~BodyStar() override;

  StarElement* GetStarCentre() const override;

  // Nothing for an instance of another part, or one that has an element with an RT node already.
  void GetOrMakeStarElement(Instance* instance, RTNode* rtNode);
  StarElement* GetStarElement(Instance* instance) const;
  RTNode* GetRTNode(Instance* instance) const;
  // An existing element's node wins over `shared`.
  RTNode* GetOrMakeRTNode(Instance* instance, RTNode* shared);
  Set* GetMainSet(Instance* instance) const;
  void MakePositioning(Instance* instance);

  // False, with nothing recorded, for an entity or instance of another part.
  bool AddReference(const RefDefPair& pair, ReferenceBehaviour behaviour, GeometrySubtype subtype);
  bool AddSubtypeConstructionGeometry(const RefDefPair& pair, ReferenceBehaviour behaviour,
                                      GeometrySubtype subtype);
  GeometryBase* AddTemporaryConstructionForSectionPlane(const RefDefPair& sectionPlane,
                                                        Instance* cutInstance);

  const ZELMOPart& GetPart() const { return part_; }

 private:
  ZELMOPart part_;
  std::map<Instance*, StarElement*, TaggedEntityPtrLessThan> elements_;
  std::map<Tag, ReferenceBehaviour> addedReferences_;
  std::set<std::pair<Tag, GeometrySubtype>> addedSubtypes_;
};

}  // namespace ZELMOUNIT017
