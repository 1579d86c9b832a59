#pragma once

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class Interaction;
class Object;
class Reference;
class ReferenceBase;
class ZELMOBody;

// What the analyser needs to know of a reference, which need not exist yet:
//   ReferenceDescription{face, instance}
struct ReferenceDescription {
  Tag entity = kNullTag;  // Null for a loop or an equivalence class...
  Instance* instance = nullptr;
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  Object* referencedObject = nullptr;  // ...which stands here.
  ReferenceBase* reference = nullptr;
};

// Two descriptions are equivalent when they name the same thing in the same way; `reference` takes
// no part.
struct ReferenceDescriptionLessThan {
  bool operator()(const ReferenceDescription& a, const ReferenceDescription& b) const;
};

// Judges a list of references before they are combined into one relation, rule or selection. A
// short-lived value: the constructor finds how they spread over the model, and leaves the answers
// in the public fields.
class ReferenceAnalyser {
 public:
  ReferenceAnalyser(Interaction* interaction, const std::vector<Reference*>& references);
  ReferenceAnalyser(Interaction* interaction, const std::vector<ReferenceBase*>& references);
  // The list as it would be with one more.
  ReferenceAnalyser(Interaction* interaction, const std::vector<Reference*>& references,
                    Reference* further);
  ReferenceAnalyser(Interaction* interaction, std::vector<ReferenceDescription> descriptions);

  static ReferenceDescription DescribeReference(ReferenceBase* reference);
  template <typename T>
  static std::vector<ReferenceDescription> DescribeReferences(const std::vector<T*>& references) {
    std::vector<ReferenceDescription> described;
    for (T* reference : references) described.push_back(DescribeReference(reference));
    return described;
  }

  // `partTest` demands that the references lie in one part, or else in no uninstanced body.
  bool WouldReferenceCombinationBeValid(RelationType type, bool partTest,
                                        ResultType* result = nullptr) const;
  bool WouldRuleReferenceCombinationBeValid(RuleType type, ReferenceSubtype subtype) const;

  // Free geometry.
  static bool IsLiveEntityWithoutBodyOrInstance(const ReferenceDescription& description);
  // A live entity, without instance, that the body itself owns. The null body owns free geometry.
  static bool IsReferenceToEntityOfBody(const ReferenceBase* reference, const ZELMOBody& body);
  // A point, curve or surface that no topology uses.
  static bool IsReferenceToUnusedGeometry(const ReferenceBase* reference);

  // Below, "on a body" always means on a body and without instance.
  std::vector<ReferenceDescription> descriptions;
  bool allInOnePart = false;    // All on bodies of one part, and none for positioning.
  bool allInstanced = false;    // Some have an instance, and none is on a body.
  bool allWithoutBody = false;  // All are free geometry.
  bool noBodies = false;        // Some have an instance or are free, and none is on a body.
  int bodyCount = 0;            // Distinct parent bodies.
  int instanceCount = 0;        // Distinct instances.
  int positioningCount = 0;
  int withoutBodyCount = 0;  // A dead entity counts here too.

  // Places in the list. The first two are filled only when all are on bodies and none positions.
  std::set<int> profileIndices;
  std::set<int> sketchIndices;
  std::set<int> coplaxisPlaneIndices;

 private:
  void Analyse();
  bool HasDuplicateReferences() const;
  bool IsGeometryValidForRelation(RelationType type) const;
  bool IsGeometryValidForRule(RuleType type, ReferenceSubtype subtype) const;
  bool AreWireframeReferencesConsistent(bool coplaxisPlanesAllowed, bool thirdIsExempt) const;
  bool CheckEquivalenceClasses(RelationType type) const;

  Interaction* interaction_;
};

}  // namespace ZELMOUNIT017
