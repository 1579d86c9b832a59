// The tangency of two entities along an edge while an operation detaches them: a tangent relation
// between the head references of classes that hold each entity alone.

#include "finding/geometric_finder.h"
#include "finding/relationship_finder.h"
#include "model/equivalence/equivalence_class.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/relations/relation_def_data.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// The head reference of a class that holds the reference alone, made or split off when needed.
Reference* HeadOfOwnClass(Interaction* interaction, Reference* reference) {
  // The reference may be in no class, in a class with others, or in one of its own. The first gets
  // a new class and the second is split out of its class, so that a class of three members gives
  // up just this one. A class of one member is used as it stands.
  NonPersistentObjectManager& objects = interaction->GetNonPersistentObjectManager();
  ResultType result = ResultTypeOk;
  EquivalenceClass* own = reference->GetEquivalenceClass();
  bool made = false;
  if (!own) {
    own = EquivalenceClass::Create(interaction, std::vector<Reference*>{reference}, result);
    made = own != nullptr;
  } else if (own->GetMembers().size() > 1) {
    own = own->Split({reference}, &result);
    made = own != nullptr;
  }
  if (!own) return nullptr;
  // Only a class made or split off here is recorded as created, while the next line registers the
  // class in each case, at level 0.
  if (made) objects.AddCreatedObject(own);
  objects.AddObject(own, 0);
  return own->GetOrMakeHeadReference();
}

}  // namespace

// Needs a detach mode that is on and a finder that confirms the tangency for this very pair. Both
// of these early exits leave `relation` null and `result` as it came, so false alone does not mean
// an error.
bool RelationshipFinder::FindTangentAtEdgeRelationForDetachMode(const RefDefPair& first,
                                                                 const RefDefPair& second,
                                                                 Relation*& relation,
                                                                 ResultType& result) {
  relation = nullptr;
  if (interaction_->GetOperationDetachMode() == OperationDetachModeOff) return false;
  std::vector<RefDefPair> firsts;
  std::vector<RefDefPair> seconds;
  if (geometricFinder_->FindPairsThatSatisfyRelation(GeometricFindRelationshipTypeTangentAtEdge,
                                                     {first}, {second}, firsts, seconds) == 0) {
    return false;
  }
  Reference* a = Reference::Create(interaction_, first.entity, first.instance, &result);
  Reference* b = Reference::Create(interaction_, second.entity, second.instance, &result);
  if (!a || !b) return false;
  Reference* headA = HeadOfOwnClass(interaction_, a);
  Reference* headB = HeadOfOwnClass(interaction_, b);
  if (!headA || !headB) return false;

  RelationDefData definition(RelationTypeTangent, 0.0);
  definition.SetReferencesAndSubtypes(
      {{headA, RelationSubtypeBoundary}, {headB, RelationSubtypeBoundary}});
  // With both comparisons off, a tangent relation that already joins the two heads is taken
  // whatever its alignment or value, and no second one is made beside it.
  definition.SetCompareAlignment(false);
  definition.SetCompareValue(false);
  std::vector<Relation*> relations;
  bool created = false;
  Relation::FindOrCreate(interaction_, definition, relations, &created);
  if (relations.empty()) {
    result = ResultTypeFailure;
    return false;
  }
  NonPersistentObjectManager& objects = interaction_->GetNonPersistentObjectManager();
  // A relation that stood before is not added as a found object. It is still registered at level
  // 0, as the classes are.
  if (created) objects.AddFoundObject(relations.front(), 0);
  objects.AddObject(relations.front(), 0);
  relation = relations.front();
  return true;
}

}  // namespace ZELMOUNIT017
