// Comparing two interactions, for tests: first their objects, then their bodies, then the geometry
// that lies in no body. Every difference becomes a line of the API library's comparison error text.

#include <algorithm>

#include "configure/framework/configure_options.h"
#include "finding/relation_finder.h"
#include "finding/relationship_finder.h"
#include "foundation/tag_manager.h"
#include "io/comparison.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/non_persistent_object_manager.h"
#include "model/parts/part.h"
#include "model/parts/profile.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/selection_manager.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "toolkit/body_snapshot.h"
#include "toolkit/features.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using CompareMode = TaggedEntity::CompareMode;

// What a compare type asks for.
struct Scope {
  bool allObjects = false;  // Or else only instances and parts.
  // While this is false, Compare never goes on to CompareBodies, not even when the comparison is
  // journalled.
  bool bodies = false;
  // Acts twice: objects are compared by type only, and bodies are compared without matching
  // identifiers.
  bool ignoreIds = false;
  bool extended = false;  // Also the geometry that is listed in the bodies.
  // Handed to GeomDataIsCoincident for the geometry outside bodies. Of the compare types, only the
  // plain "all" type sets it; its extended and id-ignoring variants leave it false.
  bool exactFreeGeometry = false;

  CompareMode Mode() const { return ignoreIds ? CompareMode::kTypeOnly : CompareMode::kTypeAndId; }
};

// Members that an initializer leaves out keep their default of false. So the empty braces for
// InteractionCompareTypeParts mean instances and parts only, compared by type and id, without
// bodies.
Scope ScopeOf(InteractionCompareType type) {
  switch (type) {
    case InteractionCompareTypeAll:
      return {.allObjects = true, .bodies = true, .exactFreeGeometry = true};
    case InteractionCompareTypePartsAndBodies:
      return {.bodies = true};
    case InteractionCompareTypeParts:
      return {};
    case InteractionCompareTypeAllIgnoringIds:
      return {.allObjects = true, .bodies = true, .ignoreIds = true};
    case InteractionCompareTypeAllIgnoringIdsExtended:
      return {.allObjects = true, .bodies = true, .ignoreIds = true, .extended = true};
    case InteractionCompareTypeAllExtended:
      return {.allObjects = true, .bodies = true, .extended = true};
    case InteractionCompareTypePartsAndBodiesExtended:
      return {.bodies = true, .extended = true};
    case InteractionCompareTypeObjects:
      // Leaves the switch for the shared return below, which a value outside the enumerators would
      // reach as well: all objects, no bodies.
      break;
  }
  return {.allObjects = true};
}

// Reports a difference, and answers "not equal".
bool Differs(const std::string& text, const TaggedEntity* a = nullptr,
             const TaggedEntity* b = nullptr) {
  // Either object may be null, for differences such as a count that belong to no single object.
  // The constant false lets callers write "check || Differs(...)", so that a line is reported only
  // when the check fails.
  ReportObjectDifference(a, b, text.c_str());
  return false;
}

// Makes the objects of both interactions forget their comparisons, before a scope and after it.
class FreshCompareResults {
 public:
  // Clearing at the start keeps results of an earlier comparison out of this one, and the
  // destructor clears again on every way out of the scope. Both interactions are held by reference
  // and must outlive this object.
  FreshCompareResults(const Interaction& a, const Interaction& b) : a_(a), b_(b) { Clear(); }
  FreshCompareResults(const FreshCompareResults&) = delete;
  FreshCompareResults& operator=(const FreshCompareResults&) = delete;
  ~FreshCompareResults() { Clear(); }

 private:
  void Clear() const {
    TaggedEntity::ClearCompareResults(a_.GetTagManager()->GetTaggedEntities());
    TaggedEntity::ClearCompareResults(b_.GetTagManager()->GetTaggedEntities());
  }

  const Interaction& a_;
  const Interaction& b_;
};

// ---- Objects ----

bool CompareInstancesAndParts(const Interaction& a, const Interaction& b, CompareMode mode) {
  // Both lists are brought into the same order under the same mode, because from here on instances
  // are paired purely by position.
  const auto instancesA = InObjectOrder(a.GetInstances(), mode);
  const auto instancesB = InObjectOrder(b.GetInstances(), mode);
  // The counts must be equal before the search below: mismatch stops at the end of the shorter
  // list, so with unequal lists one iterator could be at its end while the other is dereferenced.
  if (instancesA.size() != instancesB.size()) return Differs("Instance count differs");
  const auto [instanceA, instanceB] =
      std::ranges::mismatch(instancesA, instancesB, [](Instance* first, Instance* second) {
        return first->GetXform().IsEqual(second->GetXform());
      });
  // With equal counts both iterators reach their ends together, so testing one of them covers
  // both. Only the first differing pair is reported.
  if (instanceA != instancesA.end()) {
    return Differs("Instance transform differs", *instanceA, *instanceB);
  }

  if (a.GetParts().size() != b.GetParts().size()) return Differs("Part count differs");
  const auto partsA = InObjectOrder(a.GetParts(), mode);
  const auto partsB = InObjectOrder(b.GetParts(), mode);
  const auto [partA, partB] = std::ranges::mismatch(
      partsA, partsB, [mode](Part* first, Part* second) { return !first->Compare(second, mode); });
  return partA == partsA.end() || Differs("Parts differ", *partA, *partB);
}

// Works on a copy of the tag manager's list, so the erasing leaves the interaction itself
// unchanged. Found relationship information is dropped here, and the relationship finders are
// compared separately in CompareSessionObjects.
std::vector<TaggedEntity*> ComparableObjectsOf(const Interaction& interaction) {
  std::vector<TaggedEntity*> objects = interaction.GetTagManager()->GetTaggedEntities();
  std::erase_if(objects, [](const TaggedEntity* object) {
    return object->GetObjectType() == ObjectTypeFoundRelationshipInformation;
  });
  return objects;
}

bool CompareSessionObjects(const Interaction& a, const Interaction& b, CompareMode mode) {
  // The chain stops at the first part that differs, so later managers and options add nothing to
  // the error text once an earlier one has failed.
  return CompareObjectListsWithReport(ComparableObjectsOf(a), ComparableObjectsOf(b), mode) &&
         a.GetSelectionManager().Compare(&b.GetSelectionManager(), mode) &&
         CompareObjectListsWithReport(a.GetCallbackCreatedObjects(), b.GetCallbackCreatedObjects(),
                                      mode) &&
         a.GetRelationFinder().Compare(&b.GetRelationFinder(), mode) &&
         a.GetRelationshipFinder().Compare(&b.GetRelationshipFinder()) &&
         a.GetNonPersistentObjectManager().Compare(&b.GetNonPersistentObjectManager(), mode) &&
         a.GetGeometricFindOptions()->Compare(b.GetGeometricFindOptions(), mode) &&
         a.GetConfigureOptions()->Compare(b.GetConfigureOptions(), mode);
}

// ---- Pairing the bodies. Those of a Part were compared with it, and are left out. ----

struct OwnedBody {
  // The object through which the body was found: an instance, a wireframe or a reference. Its id
  // decides the body's place when the two sides are paired.
  TaggedEntity* owner;
  ZELMOBody body;
};

// What one interaction brings to the comparison of bodies.
struct Side {
  Interaction& interaction;
  std::vector<OwnedBody> ownedBodies = {};
  std::vector<Reference*> freeGeometry = {};
};

using BodyMap = std::map<ZELMOBody, ZELMOBody>;

// Fills `collected` with the bodies that have an owner already, so that CollectReferencedGeometry,
// which must run afterwards, does not list them again under a reference.
void CollectOwnedBodies(Side& side, std::set<ZELMOBody>& collected) {
  for (Instance* instance : side.interaction.GetInstances()) {
    const ZELMOPart& part = instance->GetZELMOPart();
    // A part with no parent body, or with several, gives no single body to pair by its instance.
    // Such bodies can still come in later through a reference.
    if (part.GetPart() || part.GetParentBodies().size() != 1) continue;
    // There is no test for duplicates here: two instances of one body give two entries, and
    // MapBodies copes with the repetition.
    side.ownedBodies.push_back({instance, part.GetParentBodies().front()});
    collected.insert(part.GetParentBodies().front());
  }
  const auto collectWires = [&](Wireframe* wireframe) {
    if (wireframe->GetPart()) return;
    for (const ZELMOBody& body : wireframe->GetWireBodies()) {
      // A wire body gets one owner only, the first to bring it. Profiles are visited before
      // sketches, so a body found in both belongs to the profile.
      if (collected.insert(body).second) side.ownedBodies.push_back({wireframe, body});
    }
  };
  std::ranges::for_each(side.interaction.GetProfiles(), collectWires);
  std::ranges::for_each(side.interaction.GetSketches(), collectWires);
}

void CollectReferencedGeometry(Side& side, const std::set<ZELMOBody>& collected) {
  Interaction& interaction = side.interaction;
  TaggedSet<Reference> references;
  interaction.GetAllReferences(references);
  for (Reference* reference : references) {
    // Tags that no longer denote an entity are passed over before their parent body is asked for.
    if (!interaction.GetSLBUtils().IsEntity(reference->GetEntityTag())) continue;
    const ZELMOBody body = interaction.EntityGetParentBody(reference->GetEntityTag());
    if (body.IsNull()) {
      // Geometry without a parent body cannot be reached by comparing bodies, so it is set aside
      // for CompareFreeGeometry.
      side.freeGeometry.push_back(reference);
    } else if (!collected.contains(body) && !ZELMOPart(&interaction, body).GetPart()) {
      // `collected` is not extended here, so several references into one body each add an entry.
      side.ownedBodies.push_back({reference, body});
    }
  }
}

// Orders by owner id, then by body for an owner with several. Only the order of the ids counts,
// not their values: owners 3 and 7 on one side go with owners 5 and 9 on the other, 3 with 5 and 7
// with 9.
void SortByOwner(std::vector<OwnedBody>& bodies) {
  std::ranges::sort(
      bodies, {}, [](const OwnedBody& each) { return std::pair(each.owner->GetId(), each.body); });
}

bool HasAnyBody(const Interaction& interaction) {
  std::vector<ZELMOBody> bodies;
  interaction.GetSeenBodies(bodies, {.includeBodiesOfParts = true});
  return !bodies.empty();
}

// Bodies go together when their owners stand in the same place; the rest in order of their tags.
bool MapBodies(Side& a, Side& b, const Scope& scope, bool objectsAgree, BodyMap& map) {
  std::vector<ZELMOBody> seenA, seenB;
  // If the objects agree, the bodies of parts have been compared with their parts and are left
  // out. If they differ, that cannot be relied on, so these bodies are included.
  a.interaction.GetSeenBodies(seenA, {.includeBodiesOfParts = !objectsAgree});
  b.interaction.GetSeenBodies(seenB, {.includeBodiesOfParts = !objectsAgree});
  // The seen list may be empty merely because bodies of parts were left out, so the question is
  // asked again with them included.
  if (!scope.allObjects && !HasAnyBody(a.interaction)) return Differs("No bodies to compare");
  if (seenA.size() != seenB.size()) return Differs("Different number of bodies in interactions.");

  // With one body on each side and no comparison of all objects there is nothing to choose
  // between, so the owners are not consulted.
  const bool isOnlyPair = !scope.allObjects && seenA.size() == 1;
  if (!isOnlyPair && a.ownedBodies.size() == b.ownedBodies.size()) {
    SortByOwner(a.ownedBodies);
    SortByOwner(b.ownedBodies);
    std::set<ZELMOBody> usedA, usedB;
    for (std::size_t i = 0; i < a.ownedBodies.size(); ++i) {
      const ZELMOBody bodyA = a.ownedBodies[i].body;
      const ZELMOBody bodyB = b.ownedBodies[i].body;
      // A body is paired once, however many owners it has. With bodies p, p, q against r, s, s,
      // the first step pairs p with r; the second finds p used and, by short circuit, leaves s
      // unmarked; the third pairs q with s.
      if (usedA.insert(bodyA).second && usedB.insert(bodyB).second) map.emplace(bodyA, bodyB);
    }
    // The map is asked here rather than usedA, because usedA can hold a body whose partner was
    // already taken. Such a body stays in the list and is paired below. usedB holds exactly the
    // partners in the map.
    std::erase_if(seenA, [&](const ZELMOBody& body) { return map.contains(body); });
    std::erase_if(seenB, [&](const ZELMOBody& body) { return usedB.contains(body); });
  }
  for (std::size_t i = 0; i < std::min(seenA.size(), seenB.size()); ++i) {
    map.emplace(seenA[i], seenB[i]);
  }
  return true;
}

// ---- Bodies ----

bool FeaturesAgreeAcrossBodies(Interaction& interaction, const ZELMOBody& body) {
  constexpr int kAnyIdentifier = 0;
  std::vector<Tag> features;
  // A sheet body, or one for which the query answers false, has no features to check and counts as
  // agreeing.
  if (body.IsSheet() ||
      !ToolkitQueryThenFilter(body.GetTag(), kAnyIdentifier, features,
                              interaction.GetFeatureMultipleBodyParameters(body))) {
    return true;
  }
  return std::ranges::all_of(features, [&](Tag feature) {
    return CheckFeatureAgreementAcrossBodies(feature, &interaction);
  });
}

bool CompareBodyPair(Interaction& a, Interaction& b, const BodyMap::value_type& pair,
                     BodyCompareOptions options, std::vector<TagPair>& unmatched) {
  const auto& [bodyA, bodyB] = pair;
  // The options are taken by value, so the report name made for this pair stays out of the
  // caller's options.
  options.reportFileName = SLBUtils::MakeJournalFileName("SLB_DEBUG_BODY_compare");
  // The attributes are compared even when the bodies differ, so that both are reported.
  const bool bodiesAgree =
      ToolkitBodiesEqual(a.GetVersion(), bodyA, bodyB, nullptr, options, &unmatched) ||
      Differs("Body compare failed");
  std::string message;
  const bool attributesAgree = a.CompareGYXAttributes(bodyA, bodyB, message, &b) ||
                               Differs("Body compare failed - " + message);
  // Features are looked at last, only when the bodies and attributes agree, and only on the second
  // body. A failure here adds no line of its own; the caller's closing line covers it.
  return bodiesAgree && attributesAgree && FeaturesAgreeAcrossBodies(b, bodyB);
}

bool CompareMappedBodies(Interaction& a, Interaction& b, const BodyMap& map, const Scope& scope,
                         double tolerance) {
  const BodyCompareOptions options = {.writeOnDifference = s_getJournalSLB_DEBUG_BODY_compare(),
                                      .tolerance = tolerance,
                                      .compareGeometries = scope.extended,
                                      .matchIdentifiers = !scope.ignoreIds,
                                      .compareGeometryData = !a.GetProfiles().empty()};
  std::vector<TagPair> unmatched;
  bool same = true;
  // The &= is deliberate in effect: unlike &&, it goes on to the remaining pairs after a failure,
  // so every differing body is reported.
  for (const auto& pair : map) same &= CompareBodyPair(a, b, pair, options, unmatched);
  if (same) return true;

  for (const auto& [ofA, ofB] : unmatched) {
    // Each interaction gets the pair with its own entity first. The pair (12, 15) is stored as
    // (12, 15) in a and as (15, 12) in b; the pair (12, null) is stored in a only.
    if (ofA) a.GetUnitAccessData().bodyCompareUnmatchedEntityPairs.emplace_back(ofA, ofB);
    if (ofB) b.GetUnitAccessData().bodyCompareUnmatchedEntityPairs.emplace_back(ofB, ofA);
  }
  return Differs("CompareBodiesAndGYXAttributes failed");
}

bool CompareFreeGeometry(const Side& a, const Side& b, const Scope& scope) {
  const auto agree = [&](const Reference* first, const Reference* second) {
    return a.interaction.GetSLBUtils().GeomDataIsCoincident(
        first->GetEntityTag(), second->GetEntityTag(), scope.exactFreeGeometry);
  };
  // Lists of different length are unequal too, so a missing piece of free geometry gives the same
  // message as one that lies elsewhere.
  return std::ranges::equal(InObjectOrder(a.freeGeometry, scope.Mode()),
                            InObjectOrder(b.freeGeometry, scope.Mode()), agree) ||
         Differs("Virtual geometry different");
}

// The sides are taken by value: they arrive with only their interaction and are filled here for
// this one comparison.
ResultType CompareBodies(Side a, Side b, const Scope& scope, bool objectsAgree, double tolerance) {
  for (Side* side : {&a, &b}) {
    std::set<ZELMOBody> collected;
    CollectOwnedBodies(*side, collected);
    CollectReferencedGeometry(*side, collected);
  }
  // When all objects agree, the owners should match one to one, so unequal counts end as a failure
  // rather than as differing bodies. In other cases MapBodies falls back to pairing by order.
  if (objectsAgree && scope.allObjects && a.ownedBodies.size() != b.ownedBodies.size()) {
    Differs("Could not map bodies for comparison");
    return ResultTypeFailure;
  }
  BodyMap map;
  // The order matters: the first step fills the map that the second one reads. Free geometry is
  // compared only after all mapped bodies have agreed.
  const bool same = MapBodies(a, b, scope, objectsAgree, map) &&
                    CompareMappedBodies(a.interaction, b.interaction, map, scope, tolerance) &&
                    CompareFreeGeometry(a, b, scope);
  return same ? ResultTypeOk : ResultTypeBodiesDiffer;
}

}  // namespace

bool Interaction::Compare(Interaction* other, InteractionCompareType type, ResultType* result,
                          double tolerance) {
  // The error text and both lists of unmatched pairs are emptied first, so that after the call
  // they describe this comparison alone.
  ZELMO::StaticData::ResetComparisonError();
  GetUnitAccessData().bodyCompareUnmatchedEntityPairs.clear();
  other->GetUnitAccessData().bodyCompareUnmatchedEntityPairs.clear();
  const FreshCompareResults fresh(*this, *other);

  const Scope scope = ScopeOf(type);
  const bool objectsAgree = scope.allObjects
                                ? CompareSessionObjects(*this, *other, scope.Mode())
                                : CompareInstancesAndParts(*this, *other, scope.Mode());
  ResultType outcome = ResultTypeOk;
  // When the comparison is journalled, its report on the bodies is wanted in any case.
  if (scope.bodies && (objectsAgree || s_getJournalSLB_DEBUG_BODY_compare())) {
    outcome = CompareBodies({*this}, {*other}, scope, objectsAgree, tolerance);
  }
  // This comes last so that differing objects outrank whatever the bodies gave. A journalled run
  // whose objects and bodies both differ answers ResultTypeObjectsDiffer.
  if (!objectsAgree) outcome = ResultTypeObjectsDiffer;
  if (result) *result = outcome;
  return outcome == ResultTypeOk;
}

}  // namespace ZELMOUNIT017
