#pragma once

#include <map>
#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ref_def_pair.h"

namespace ZELMOUNIT017 {

class Interaction;

// What the implied-radius cache asks of the configure manager that owns it. Lists are appended to.
class ImpliedRadiusOwner {
 public:
  virtual Interaction* GetInteraction() const = 0;

  // ---- Which entities must keep one radius ----

  // Called before the rest. A manager that finds relationships only on demand (algorithm 2 with
  // equivalence-class finding) finds the entity's classes and relations now.
  virtual void FindBeforeGatheringRadiusTies(Tag entity) = 0;
  // From the mirror manager, if there is one.
  virtual void GetStructurePartnerTags(Tag entity, std::vector<Tag>& partners) = 0;
  // Through loop-offset relations and found symmetries, recursively.
  virtual void GetSymmetricAndOffsetPartners(Tag entity, std::vector<Tag>& partners) = 0;
  // From the manager's own coincident-control and offset data; false when those lack the face.
  virtual bool GetCoincidentControlFaces(Tag face, std::vector<Tag>& faces) = 0;
  virtual bool GetOffsetsFaces(Tag face, std::vector<Tag>& faces) = 0;

  // ---- What holds the radius of one entity ----

  // Relaxed relations do not count. With a subtype, the entity must take part with that one.
  virtual bool HasRelationOfType(Tag entity, RelationType type, const RelationSubtype* subtype) = 0;
  // The operation changes the value of such a relation.
  virtual bool HasRelationOfTypeToDrag(Tag entity, RelationType type) = 0;
  virtual bool HasSectionCircleCoincidentWithCircle(Tag entity) = 0;
  virtual bool IsKnownToKeepRadius(Tag entity) = 0;
  virtual bool IsUnderBlendRadiusChangeControl(Tag entity) = 0;
  virtual bool IsSeedOrEffectivelyScaledRefDefPair(const RefDefPair& pair) = 0;
  virtual bool IsDependentOffsetOfReplacedEntity(Tag entity) = 0;
  // The entity has configure found data whose reblend data asks for no radius constraint.
  virtual bool IsReblendWithoutRadiusConstraint(Tag entity) = 0;
  virtual bool HasAlgorithmRadiusConstraint(Tag entity) = 0;
  // These three are answered by the data of the pending operations.
  virtual bool IsEntityInRigidGroup(Tag entity) = 0;
  virtual bool IsSeedOfOffsetFacesDrag(Tag entity) = 0;
  virtual bool IsEntityTiedByEvaluateRelations(Tag entity) = 0;

 protected:
  ~ImpliedRadiusOwner() = default;
};

// Tells configure whether something in the model already holds the radius of a curved face or edge.
//
// Entities that are patterned, mirrored, offset, coincident or in one equivalence class must keep
// equal radii, so the cache gathers all that are tied to the one asked about, decides once, and
// remembers the answer for each. Nothing is ever forgotten: it serves one configure run.
class EntitiesWithImpliedRadius {
 public:
  // Without an owner no radius is constrained.
  void SetOwner(ImpliedRadiusOwner* owner) { owner_ = owner; }

  // `fixed`: the radius cannot change at all, rather than being driven by something else.
  // `minor`: an ellipse's minor radius is constrained; this can hold although the answer is false.
  bool IsRadiusConstrained(Tag entity, bool* fixed = nullptr, bool* minor = nullptr);

 private:
  struct Answer {
    bool constrained = false;
    bool fixed = false;
    bool minor = false;
  };

  using Tags = std::vector<Tag>;

  const Answer& Lookup(Tag entity);
  Answer ComputeForGroup(const Tags& group) const;
  Answer IsMemberConstrained(Tag entity) const;
  Answer IsRadiusConstrainedByRelation(Tag entity) const;
  bool IsRadiusDriven(Tag entity) const;

  Tags GatherGroup(Tag seed);
  Tags GetTiedEntities(Tag entity);
  Tags GetPatternPartners(Tag entity) const;
  Tags GetMirrorPartners(Tag entity) const;
  Tags GetRelatedPartners(Tag entity) const;
  Tags GetCoincidentControlPartners(Tag entity) const;
  Tags GetOffsetPartners(Tag entity) const;
  Tags GetEquivalenceClassPartners(Tag entity) const;
  Tags GetSectionCirclePartners(Tag entity) const;

  ImpliedRadiusOwner* owner_ = nullptr;
  std::map<Tag, Answer> answers_;
  // For each kind of tie, the entities whose partners of that kind have been gathered.
  std::vector<std::set<Tag>> asked_;
};

}  // namespace ZELMOUNIT017
