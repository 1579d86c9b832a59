// The behaviour graph's store: nodes by ref-def pair, connecting objects in creation order and by
// the tag of their model object, and the listings that other steps read.

#include "configure/behaviour_graph/behaviour_graph.h"

#include <algorithm>

#include "configure/behaviour_graph/behaviour_graph_status.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/behaviour_graph/relation_objects.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// A null object gives null, because the cast passes null through.
EquivalenceClass* AsIdenticalClass(Object* object) {
  auto* equivalenceClass = dynamic_cast<EquivalenceClass*>(object);
  return equivalenceClass && equivalenceClass->IsIdenticalClass() ? equivalenceClass : nullptr;
}

std::vector<Object*> UsersOf(const ReferenceBase& reference) {
  std::vector<Object*> users;
  reference.GetObjects(users);
  users.erase(std::remove(users.begin(), users.end(), nullptr), users.end());
  return users;
}

// Adds to `tags` without clearing it. The pair itself is left out by comparing pairs, but only
// entity tags are kept, so the result does not tell which instance a member belongs to.
void InsertOtherTags(const EquivalenceClass& identical, const RefDefPair& pair,
                     std::set<Tag>& tags) {
  std::vector<RefDefPair> members;
  identical.GetAllReferences(members, true);
  for (const RefDefPair& member : members) {
    if (!(member == pair)) tags.insert(member.entity);
  }
}

}  // namespace

BehaviourGraph::BehaviourGraph(ConfigureManager2* owner) : owner_(owner) {}

BehaviourGraph::BehaviourGraph() = default;

BehaviourGraph::~BehaviourGraph() {
  // Objects go in creation order, each while the nodes it borrows still exist.
  for (auto& object : objects_) object.reset();
  nodes_.clear();
  // The graph owns these through plain pointers, so they are deleted by hand. The other cluster
  // lists only borrow the same pointers and must not delete them.
  for (ConfigureRuleCluster* cluster : definedClusters_) delete cluster;
  summaryOfPreviousGraphStatuses_.reset();
}

// Every node and connecting object enters the graph here and is then owned by `objects_`; the maps
// hold borrowed pointers. The plain pointer is taken first because the move empties `object`.
void BehaviourGraph::AdoptObject(std::unique_ptr<BehaviourGraphObject> object, Tag tag) {
  BehaviourGraphObject* adopted = object.get();
  objects_.push_back(std::move(object));
  // An occupied tag keeps its object. If a plate and then a topological object came under tag 40,
  // FindObject would know only the plate, while ObjectsOfKind would find each under its own type.
  if (tag != kNullTag) objectsByTag_.try_emplace(tag, adopted);
  // Objects without a tag are listed too, together under the null tag of their type.
  objectsByKindAndTag_[{adopted->GetObjectType(), tag}].push_back(adopted);
}

// Returns a reference, to a shared empty list when there is no entry, so a lookup adds nothing to
// the map. Adopting another object of the same type and tag grows the returned list, so callers
// must not iterate over it while doing so.
const std::vector<BehaviourGraphObject*>& BehaviourGraph::ObjectsOfKind(ObjectType type,
                                                                        Tag tag) const {
  static const std::vector<BehaviourGraphObject*> kNone;
  const auto found = objectsByKindAndTag_.find({type, tag});
  return found == objectsByKindAndTag_.end() ? kNone : found->second;
}

// A new pair {57, I} yields its own node, the node of {57, null} if that is new, and the object
// joining them. The recursion ends after one step, since the definition's pair has no instance.
BehaviourNode* BehaviourGraph::FindOrCreateBehaviourNode(const RefDefPair& pair) {
  if (BehaviourNode* node = FindBehaviourNode(pair)) return node;
  BehaviourNode* node = Adopt(std::make_unique<BehaviourNode>(this, pair));
  nodes_.emplace(pair, node);
  if (pair.instance) {
    // An entity placed by an instance is tied to the entity where its part has it.
    BehaviourNode* definition = FindOrCreateBehaviourNode({pair.entity, nullptr});
    CreateBehaviourGraphInstance(definition, node);
  }
  return node;
}

BehaviourNode* BehaviourGraph::FindBehaviourNode(const RefDefPair& pair) const {
  const auto found = nodes_.find(pair);
  return found == nodes_.end() ? nullptr : found->second;
}

void BehaviourGraph::AddNodesForRefDefPairs(const RefDefPairs& pairs) {
  for (const RefDefPair& pair : pairs) {
    // The definition's node still appears, as a by-product of creating the placed one.
    if (pair.instance) FindOrCreateBehaviourNode(pair);
  }
}

void BehaviourGraph::AddNodesForAllRefDefPairs(const RefDefPairs& pairs) {
  for (const RefDefPair& pair : pairs) FindOrCreateBehaviourNode(pair);
}

// Adopted without a tag, so FindObject cannot reach it; it is found through the object lists.
BehaviourGraphInstance* BehaviourGraph::CreateBehaviourGraphInstance(BehaviourNode* definition,
                                                                     BehaviourNode* instance) {
  return Adopt(std::make_unique<BehaviourGraphInstance>(this, definition, instance));
}

// Only the one object registered under the tag is considered; on a type mismatch no other object
// of that tag is sought.
BehaviourGraphObject* BehaviourGraph::FindObject(Tag tag, ObjectType type) const {
  const auto found = objectsByTag_.find(tag);
  if (found == objectsByTag_.end() || found->second->GetObjectType() != type) return nullptr;
  return found->second;
}

// Slotdogs are keyed by their own integer in a separate map, so they cannot take the place of an
// object registered under a tag.
BehaviourGraphObject* BehaviourGraph::FindSlotdogObject(int slotdog) const {
  const auto found = slotdogObjects_.find(slotdog);
  if (found == slotdogObjects_.end() ||
      found->second->GetObjectType() != BehaviourGraphObject::BehaviourGraphObjectTypeSlotdog) {
    return nullptr;
  }
  return found->second;
}

void BehaviourGraph::GetAllNodes(std::vector<BehaviourNode*>& nodes) const {
  for (const auto& entry : nodes_) nodes.push_back(entry.second);
}

// Nodes are included, since they are adopted like the connecting objects.
void BehaviourGraph::GetAllObjects(std::vector<BehaviourGraphObject*>& objects) const {
  for (const auto& object : objects_) objects.push_back(object.get());
}

void BehaviourGraph::GetAllObjectsOfType(std::vector<BehaviourGraphObject*>& objects,
                                         ObjectType type) const {
  for (const auto& object : objects_) {
    if (object->GetObjectType() == type) objects.push_back(object.get());
  }
}

BehaviourGraph::RefDefPairs BehaviourGraph::GetAllRefDefPairs() const {
  RefDefPairs pairs;
  pairs.reserve(nodes_.size());
  for (const auto& entry : nodes_) pairs.push_back(entry.first);
  return pairs;
}

void BehaviourGraph::GetRefDefPairsByDepth(std::map<int, RefDefPairs>& pairs) const {
  pairs.clear();
  // Only depths that occur get an entry: nodes at depths 0, 2 and 2 give lists of one and two
  // pairs, and no entry for 1.
  for (const auto& [pair, node] : nodes_) pairs[node->GetMinDepthFromSeed()].push_back(pair);
}

BehaviourGraph::NodeStatus BehaviourGraph::GetStatusForRefDefPair(const RefDefPair& pair) const {
  const BehaviourNode* node = FindBehaviourNode(pair);
  // A pair without a node reads as the bad status, so the caller cannot tell the two cases apart.
  return node ? node->GetBFSStatus() : BehaviourGraphObject::BFSNodeStatusBad;
}

bool BehaviourGraph::DebugGetEntitiesDepth(
    std::vector<BehaviourGraphEntityDepthStruct_s>& depths) const {
  for (const auto& [pair, node] : nodes_) {
    // The largest depth comes before the least, and an entity outside any instance gets the null
    // tag.
    depths.push_back({pair.entity, pair.instance ? pair.instance->GetTag() : kNullTag,
                      node->GetLargestDepthFromSeed(), node->GetMinDepthFromSeed()});
  }
  return true;
}

void BehaviourGraph::FindIdenticalRDPs(const RefDefPair& pair, std::set<Tag>& tags) const {
  Interaction* interaction = GetInteraction();
  if (!interaction) return;
  // The reference is looked up without the instance even for a placed pair; the instance only
  // decides which route to the classes is taken. Without an interaction or a reference, `tags`
  // stays as it was.
  const Reference* reference = interaction->FindInReferenceMap({pair.entity, nullptr}, false);
  if (!reference) return;
  for (const EquivalenceClass* identical :
       GetIdenticalClassesOfReference(*reference, pair.instance != nullptr)) {
    InsertOtherTags(*identical, pair, tags);
  }
}

// The unplaced route gives at most one class. The placed route goes from the reference to its own
// identical classes, to the class references that use these, and to the identical classes holding
// them.
std::vector<EquivalenceClass*> BehaviourGraph::GetIdenticalClassesOfReference(
    const Reference& reference, bool placed) {
  std::vector<EquivalenceClass*> classes;
  const std::vector<Object*> users = UsersOf(reference);
  if (!placed) {
    for (Object* user : users) {
      if (EquivalenceClass* identical = AsIdenticalClass(user)) return {identical};
    }
    return classes;
  }
  for (Object* user : users) {
    const EquivalenceClass* own = AsIdenticalClass(user);
    if (!own) continue;
    for (Object* classUser : own->GetUsingObjects()) {
      const auto* classReference = dynamic_cast<EquivalenceClassReference*>(classUser);
      if (!classReference) continue;
      for (Object* holder : UsersOf(*classReference)) {
        if (EquivalenceClass* identical = AsIdenticalClass(holder)) {
          classes.push_back(identical);
          // Each class reference contributes its first identical class only. If two class
          // references are held by D1 and D2 the result is {D1, D2}; if D1 holds both, it is
          // listed twice.
          break;
        }
      }
    }
  }
  return classes;
}

// The result matches `entities` position by position: a missing node is created, and a repeated
// entity gives the same node again.
std::vector<BehaviourNode*> BehaviourGraph::NodesOf(const std::vector<Tag>& entities) {
  std::vector<BehaviourNode*> nodes;
  nodes.reserve(entities.size());
  for (Tag entity : entities) nodes.push_back(NodeOf(entity));
  return nodes;
}

}  // namespace ZELMOUNIT017
