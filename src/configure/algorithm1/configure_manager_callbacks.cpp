// Complex procedural features, which the application rebuilds itself: configure cannot tell from
// geometry how they may change, so it asks the application's construction callback for the
// relations and rules that govern each one and for linear equations over relation values, and
// turns the answer into found data and rules. A feature that bridges two sheet-metal plates also
// lets the thickness faces of one of them tip.

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "configure/algorithm1/configure_manager.h"
#include "foundation/tag_manager.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/found_data.h"
#include "model/relations/relation.h"
#include "model/relations/rule.h"
#include "session/interaction.h"
#include "solver/graph/equations.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/plates.h"
#include "zelmo/callback_records.h"

namespace ZELMOUNIT017 {

namespace {

// Whether some joint joins the two plates.
bool PlatesShareJoint(int version, Tag first, Tag second) {
  // Asking the first plate alone is enough, because a joint that joins both is among its joints.
  // The joint may report its plates in either order, so both orders count as a match.
  std::vector<Tag> joints;
  ToolkitPlateAskJoints(version, first, &joints);
  return std::ranges::any_of(joints, [&](Tag joint) {
    Tag a = kNullTag;
    Tag b = kNullTag;
    ToolkitJointAskPlates(version, joint, &a, &b);
    return (a == first && b == second) || (a == second && b == first);
  });
}

}  // namespace

// Takes up a feature once, runs the construction callback, then records first the returned rules
// and relations and after them the equations. The pairs these tie in go to expansion for the
// caller's next pass. When tipping is null, no thickness faces are gathered.
ResultType ConfigureManager::AddComplexProceduralFeatureData(int level, Tag feature,
                                                             RefDefPairs& expansion,
                                                             RefDefPairs& related,
                                                             bool includeFoundObjects,
                                                             std::vector<TippingData>* tipping) {
  // The insert doubles as the guard: a second call for the same feature returns Ok here, without a
  // second callback and with expansion unchanged.
  if (!selectedRigidFeatures_.insert(feature).second) return ResultTypeOk;
  GetRecreateFeatures().push_back(feature);
  // Recorded before the callback runs, so this entry stays in the found data even when the
  // callback returns an error.
  GetFoundData().AddData(
      ConfigureFoundData(ConfigureFoundDataTypeProceduralFeature, feature, false, level));

  ZELMO::Array<int> objects;
  ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>> equations;
  ResultType result = CPFConstructionCallback(feature, objects, equations);
  if (result != ResultTypeOk) return result;

  Interaction* interaction = GetInteraction();
  TagManager* tags = interaction->GetTagManager();
  // Kept apart from expansion, which may already hold pairs of other features, so that the tipping
  // step looks only at what this feature ties in.
  RefDefPairs newPairs;
  std::vector<Rule*> rules;
  // Stops at the first object that is not accepted. Objects before it have already been registered
  // with the interaction and recorded.
  for (int i = 0; i < objects.GetSize() && result == ResultTypeOk; ++i) {
    TaggedEntity* object = tags->FindTaggedEntityFromTag(objects.GetAt(i));
    // A tag that finds no entity gets a default type. The null tests below keep it out of both
    // branches, so it ends as a bad callback object.
    const ObjectType type = object ? object->GetObjectType() : ObjectType{};
    if (object && type == ObjectTypeRule) {
      auto* rule = static_cast<Rule*>(object);
      rules.push_back(rule);
      interaction->AddCallbackCreatedObject(rule);
      AddRuleData(level, rule, newPairs, related);
    } else if (object && type == ObjectTypeRelation) {
      auto* relation = static_cast<Relation*>(object);
      interaction->AddCallbackCreatedObject(relation);
      relation->SetBehaviour(feature);
      AddRelationData(level, relation, feature, newPairs, related, includeFoundObjects);
    } else {
      result = ResultTypeBadCallbackObject;
    }
  }
  if (result == ResultTypeOk) {
    // Rules are mapped together, once every returned object has been accepted. They carry the
    // level only when modelObjectsFlag_ is set, and kNoLevel otherwise.
    MapRules(rules, modelObjectsFlag_, modelObjectsFlag_ ? level : kNoLevel);
    result =
        AddCallbackEquationData(level, equations, feature, newPairs, related, includeFoundObjects);
  }
  if (tipping) AddCPFThicknessFaceTippingData(feature, newPairs, *tipping);
  expansion.insert(expansion.end(), newPairs.begin(), newPairs.end());
  return result;
}

// Turns each inner array into one equation record. The first unusable relation ends the whole
// call, and equations added before it remain in the found data.
ResultType ConfigureManager::AddCallbackEquationData(
    int level, const ZELMO::Array<ZELMO::Array<ZELMO::IntegerDoublePair>>& equations, Tag feature,
    RefDefPairs& newPairs, RefDefPairs& related, bool includeFoundObjects) {
  Interaction* interaction = GetInteraction();
  OperationsManager* operations = interaction->GetOperationsManager();
  TagManager* tags = interaction->GetTagManager();
  for (int i = 0; i < equations.GetSize(); ++i) {
    const ZELMO::Array<ZELMO::IntegerDoublePair>& terms = equations.GetAt(i);
    // For example, the terms {41, 2.0} and {0, -6.0} give one equation with the value 2.0 on the
    // relation tagged 41 and the value -6.0 on no relation.
    EquationDataForRelation equation;
    for (int k = 0; k < terms.GetSize(); ++k) {
      const ZELMO::IntegerDoublePair& term = terms.GetAt(k);
      Relation* relation = nullptr;
      // A zero tag is legal and skips the lookup: the term keeps a null relation and its value
      // stands alone. A nonzero tag must find a relation.
      if (term.integer != 0) {
        relation = tags->FindRelationFromTag(term.integer);
        // An equation may only tie values that the solve is free to set.
        if (!relation || (operations && operations->IsMatchedByEvaluateOperation(relation)) ||
            !Relation::IsValueType(relation->GetType())) {
          return ResultTypeBadEquationRelation;
        }
        // The relation need not be among the objects the callback returned, so it gets its own
        // found data here, and its pairs reach the tipping step through newPairs.
        AddRelationData(level, relation, feature, newPairs, related, includeFoundObjects);
        if (operations) operations->AddVariableRelation(relation);
      }
      equation.AddTerm(relation, term.value);
    }
    const ConfigureFoundData record(ConfigureFoundDataTypeEquation, equation, false, level,
                                    feature);
    // The new record serves as its own search key. An equation already present in the relax state
    // is left as it is; in any other case the record goes to AddData.
    const FoundData* existing = FindExistingFoundData(record);
    if (!existing || existing->GetState() != FoundDataStateRelax) GetFoundData().AddData(record);
  }
  return ResultTypeOk;
}

// Narrows the feature's pairs to thickness faces, groups these by plate, and picks one plate of a
// jointed pair. Each test that fails returns with tipping unchanged.
void ConfigureManager::AddCPFThicknessFaceTippingData(Tag feature, RefDefPairs& newPairs,
                                                      std::vector<TippingData>& tipping) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  // A set, because neighbouring edges and vertices lead to the same face: two edges of one
  // thickness face give a single entry. Pairs that are not a face, edge or vertex add nothing.
  std::set<Tag> touched;
  for (const RefDefPair& pair : newPairs) {
    std::vector<Tag> faces;
    if (kernel.IsFace(pair.entity)) {
      faces.push_back(pair.entity);
    } else if (kernel.IsEdge(pair.entity)) {
      kernel.EdgeGetFaces(pair.entity, faces);
    } else if (kernel.IsVertex(pair.entity)) {
      kernel.VertexGetFaces(pair.entity, faces);
    }
    for (const Tag face : faces) {
      if (interaction->FaceIsThicknessFace(face)) touched.insert(face);
    }
  }
  if (touched.empty()) return;

  const int version = interaction->GetInterfaceVersion();
  std::vector<Tag> unders;
  ToolkitFeatAskUndersCallback(version, feature,
                               interaction->GetFeatureMultipleBodyParameters(feature), unders);
  std::map<Tag, std::vector<Tag>> byPlate;
  for (const Tag face : touched) {
    // A face counts only if the feature lists it among its unders and it carries no complex
    // feature.
    if (std::ranges::find(unders, face) == unders.end() ||
        interaction->TopolHasComplexFeature(face)) {
      continue;
    }
    byPlate[interaction->FaceGetPlate(face)].push_back(face);
  }
  // The feature must bridge exactly two plates; with one plate, or three, there is no pair to
  // choose from. The map is ordered by tag, so first is the lower tag whatever order the pairs
  // came in.
  if (byPlate.size() != 2) return;
  const Tag first = byPlate.begin()->first;
  const Tag second = std::next(byPlate.begin())->first;
  if (!PlatesShareJoint(version, first, second)) return;

  // The plate that holds a fixed layer face, or else the one taken up later, lets its thickness
  // faces tip.
  Tag chosen = kNullTag;
  const bool firstFixed = HasFixedLayerFace(first);
  const bool secondFixed = HasFixedLayerFace(second);
  // The fixed test decides only when the plates differ. With both fixed or neither, record order
  // decides, and if neither plate comes before the other, chosen stays null and nothing tips.
  if (firstFixed != secondFixed) {
    chosen = firstFixed ? first : second;
  } else if (PlateRecordOrderLessThan(first, second)) {
    chosen = second;
  } else if (PlateRecordOrderLessThan(second, first)) {
    chosen = first;
  }
  if (chosen != kNullTag) CollectTippingData(byPlate[chosen], tipping);
}

}  // namespace ZELMOUNIT017
