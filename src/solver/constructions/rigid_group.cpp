// Rigid groups: their creation, their sets and what the solve did to them.
//
// A group is built in one pass over its entries. Each entry joins the body-level set of its
// instance, which absorbs the sets of earlier groups over the same entities; with a global set,
// each body-level set is tied to it through the instance's body-star element, and each entry's
// existing node moves into the global set. The group keeps representative nodes, never sets, so
// later merges of sets are followed without notice.

#include "solver/constructions/rigid_group.h"

#include <algorithm>

#include "foundation/assertion.h"
#include "foundation/text.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/constructions/body_star.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"

namespace ZELMOUNIT017 {
namespace {

using SetsInOrder = std::set<Set*, NodePtrLessThan>;

// The answer starts as modelling and the lookup's return value is ignored, so an entity for which
// the lookup writes nothing counts as modelling.
ReferenceBehaviour BehaviourOfEntity(Interaction* interaction, Tag entity) {
  ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
  Reference::FindBehaviourForEntity(interaction, entity, behaviour);
  return behaviour;
}

// The instance decides when there is one. Otherwise the part is looked up from the entity and may
// come back null, which callers must allow for.
ZELMOPart PartOfEntry(Interaction* interaction, const RigidGroupEntry& entry) {
  return entry.GetInstance() ? entry.GetInstance()->GetZELMOPart()
                             : ZELMOPart::EntityGetZELMOPart(interaction, entry.GetEntity());
}

// Records the behaviour for the body and every parent body of its part. The body itself counts
// even where the interaction knows no part for it yet.
void RecordBehaviourOfPart(Interaction* interaction, const ZELMOBody& body,
                           ReferenceBehaviour behaviour, RigidGroup::BodyBehaviours& behaviours) {
  behaviours[body] = behaviour;
  const ZELMOPart part(interaction, body);
  for (const ZELMOBody& parent : part.GetParentBodies()) {
    // With all parent bodies recorded, a later entry on a sibling body of the same part must show
    // the same behaviour or be refused.
    behaviours[parent] = behaviour;
  }
}

// The behaviour must agree with what is recorded for the body; a body seen first is recorded.
bool CheckBehaviourOfBody(Interaction* interaction, const ZELMOBody& body,
                          ReferenceBehaviour behaviour, RigidGroup::BodyBehaviours& behaviours) {
  const auto found = behaviours.find(body);
  // A null body is not recorded and passes, so entities on no body raise no conflict here. For a
  // known body the first record stands: modelling first and positioning second gives false.
  if (found != behaviours.end()) return found->second == behaviour;
  if (body.IsNotNull()) RecordBehaviourOfPart(interaction, body, behaviour, behaviours);
  return true;
}

// The other entities already rigid with the entry's node must agree on their behaviour too.
bool CheckBehavioursInSet(Interaction* interaction, Solver* solver, const RigidGroupEntry& entry,
                          RigidGroup::BodyBehaviours& behaviours) {
  const Geometry* node = solver->FindGeometry(entry.GetRefDefPair());
  // Without a node, or with a node in no set, nothing is rigid with the entry yet and there is
  // nothing to compare.
  if (!node || !node->GetSet()) return true;
  for (GeometryBase* member : node->GetSet()->GetGeometry()) {
    const auto* geometry = dynamic_cast<const Geometry*>(member);
    // Nodes that are no model geometry carry no entity to check. The entry's own entity is skipped
    // because CheckEntities has already compared it, using the behaviour given in the entry.
    if (!geometry || geometry->GetEntityTag() == entry.GetEntity()) continue;
    const ZELMOBody body = interaction->EntityGetParentBody(geometry->GetEntityTag());
    if (body.IsNull() || !interaction->IsSeenBody(body)) continue;
    // A member of the set need not be an entry of the new group, so its behaviour comes from the
    // interaction's references and not from the entry list.
    const ReferenceBehaviour behaviour = BehaviourOfEntity(interaction, geometry->GetEntityTag());
    if (!CheckBehaviourOfBody(interaction, body, behaviour, behaviours)) return false;
  }
  return true;
}

// The first set absorbs the others; null when there are none.
Set* MergeSets(Solver* solver, const SetsInOrder& sets) {
  if (sets.empty()) return nullptr;
  // The survivor is the first set in NodePtrLessThan order. For {A, B, C} the calls are
  // UnionSets(A, B) and UnionSets(A, C), and A is returned. Callers must go on with the returned
  // set, not with a pointer they collected earlier.
  Set* kept = *sets.begin();
  for (Set* other : sets) {
    if (other != kept) solver->UnionSets(kept, other);
  }
  return kept;
}

// Gives the node that stands for a set from then on. An empty set has none, so geometry must be
// put in before the set can be remembered.
GeometryBase* FirstGeometryOf(const Set* set) {
  return set && !set->GetGeometry().empty() ? *set->GetGeometry().begin() : nullptr;
}

}  // namespace

// Keeps the entries and nothing more. Until PlaceEntries has run, the group has no representatives
// and its set getters return null.
RigidGroup::RigidGroup(Solver* solver, Entries entries)
    : SolverConstruction(solver), entries_(std::move(entries)) {}

RigidGroup::~RigidGroup() = default;

// ---- Creation

RigidGroup* RigidGroup::CreateRigidGroup(Interaction* interaction, Solver* solver,
                                         const Entries& entries, ResultType* result) {
  auto report = [result](ResultType code) {
    if (result) *result = code;
  };
  if (!interaction) {
    report(ResultTypeBadInput);
    return nullptr;
  }
  // Expansion precedes the checks so that the added bases of offset curves are checked like the
  // given entries.
  Entries expanded = ExpandEntries(interaction, solver, entries);
  ZELMOPart commonPart;
  BodyBehaviours behaviours;
  if (!CheckEntities(interaction, solver, expanded, commonPart, behaviours)) {
    report(ResultTypeNotOnBody);
    return nullptr;
  }
  auto* group = new RigidGroup(solver, std::move(expanded));
  // The behaviours must be in the group before placing starts: BehaviourOfFirstBody reads them to
  // choose between the positioning and the modelling treatment.
  group->bodyBehaviours_ = std::move(behaviours);
  // The common part is null when some entry has an instance or when no entry has a part. In both
  // cases a body-level set alone may not hold everything, so a global set is asked for.
  group->PlaceEntries(interaction, commonPart.IsNull());
  report(ResultTypeOk);
  return group;
}

RigidGroup* RigidGroup::CreateRigidGroup(Interaction* interaction, Solver* solver,
                                         const std::vector<Reference*>& references,
                                         ResultType* result) {
  std::vector<ReferenceBase*> present;
  for (Reference* reference : references) {
    if (reference) present.push_back(reference);
  }
  std::vector<RefDefBehaviourPair> pairs;
  // If no pairs come out, for instance because the list is empty, the other overload finds no
  // entries and reports ResultTypeNotOnBody.
  Reference::GetRefDefBehaviourPairs(present, pairs);
  return CreateRigidGroup(interaction, solver, Entries(pairs.begin(), pairs.end()), result);
}

RigidGroup* RigidGroup::CreateConstructionGeometryRigidGroup(Interaction*, Solver* solver,
                                                             GeometryBase* geometry) {
  if (!geometry || dynamic_cast<Geometry*>(geometry) || geometry->GetSet()) return nullptr;
  auto* group = new RigidGroup(solver, {});
  Set* set = Set::Create(solver->GetDimSys(), /*addNow=*/true);
  set->AddGeometry(geometry);
  // The null instance is the key because there are no entries. GetDragSet and
  // GetBodyLevelSet(nullptr) find the set there, while GetBodyLevelSetForEnt returns null for any
  // tag.
  group->bodyLevelRepresentatives_[nullptr] = geometry;
  set->AddUserPointer(group);
  return group;
}

RigidGroup* RigidGroup::TestCreateRigidGroup(Solver* solver, const Entries& entries) {
  return new RigidGroup(solver, entries);
}

// The given entries, then the bases of offset curves, which must stay rigid with their offsets.
// Entities that share a node with others are given nodes of their own first.
RigidGroup::Entries RigidGroup::ExpandEntries(Interaction* interaction, Solver* solver,
                                              const Entries& given) {
  const SLBUtils& utils = interaction->GetSLBUtils();
  const bool followBases = interaction->GetOperationDetachMode() == OperationDetachModeOff;
  // The loop walks the given list and appends to this copy. Appending to the list being walked
  // would invalidate its iterators.
  Entries entries = given;
  for (const RigidGroupEntry& entry : given) {
    const Tag entity = entry.GetEntity();
    if (utils.IsFaceEdgeOrVertex(entity) && !interaction->EntityIsProfileOrSketchVertex(entity)) {
      solver->DetachSharedEntity(entry.GetRefDefPair());
    }
    // Follows a chain of offsets to its end. If C is offset from B and B from A, the entry C
    // yields C, B, A. The walk ends at a curve without offset data, a failed lookup, a null base
    // or a curve that names itself. Each base takes the entry's behaviour but no instance.
    for (Tag current = entity; followBases && utils.HasOffsetCurveData(current);) {
      Tag base = kNullTag;
      if (!utils.GetOffsetCurveBase(current, base) || base == kNullTag || base == current) break;
      entries.emplace_back(RefDefPair{base, nullptr}, entry.GetBehaviour());
      current = base;
    }
  }
  return entries;
}

bool RigidGroup::CheckEntities(Interaction* interaction, Solver* solver, const Entries& entries,
                               ZELMOPart& commonPart, BodyBehaviours& bodyBehaviours) {
  // Later steps take the front entry without asking, so an empty list must be stopped here.
  if (entries.empty()) return false;
  commonPart = FindCommonPart(interaction, entries);
  const SLBUtils& utils = interaction->GetSLBUtils();
  for (const RigidGroupEntry& entry : entries) {
    const Tag entity = entry.GetEntity();
    // The tag must name an existing entity before its body, node and part are looked up.
    if (!utils.IsEntity(entity)) return false;
    const ZELMOBody body = interaction->EntityGetParentBody(entity);
    if (!CheckBehaviourOfBody(interaction, body, entry.GetBehaviour(), bodyBehaviours) ||
        !CheckBehavioursInSet(interaction, solver, entry, bodyBehaviours)) {
      return false;
    }
    // An instance-less entry must lie on the common part exactly. With entries on parts P and Q
    // the common part is P and the second fails. Beside an instanced entry the common part is
    // null, so an instance-less entry passes only if it has no part.
    if (entry.GetInstance() ? commonPart.IsNotNull()
                            : !(ZELMOPart::EntityGetZELMOPart(interaction, entity) == commonPart)) {
      return false;
    }
  }
  return true;
}

ZELMOPart RigidGroup::FindCommonPart(Interaction* interaction, const Entries& entries) {
  const bool anyInstance = std::ranges::any_of(
      entries, [](const RigidGroupEntry& entry) { return entry.GetInstance() != nullptr; });
  if (anyInstance) return {};
  for (const RigidGroupEntry& entry : entries) {
    ZELMOPart part = ZELMOPart::EntityGetZELMOPart(interaction, entry.GetEntity());
    // The first part found is returned without comparing the rest; CheckEntities does that
    // comparison.
    if (part.IsNotNull()) return part;
  }
  return {};
}

void RigidGroup::PlaceEntries(Interaction* interaction, bool wantsGlobalSet) {
  // May still be null although a global set was wanted; the entries are then held by body-level
  // sets alone.
  Set* globalSet = wantsGlobalSet ? MakeGlobalSet() : nullptr;
  // Shared by all entries, so the plane of a profile is copied once per group, into the body-level
  // set of the first entry that meets it.
  std::set<Tag> profilesMet;
  bool anyBodyLevelSet = false;
  for (const RigidGroupEntry& entry : entries_) {
    PlaceEntry(interaction, entry, globalSet, profilesMet, anyBodyLevelSet);
  }
  if (!globalSet) return;
  // The global set is still empty if every entry lies on no body and none has a node. The point
  // gives FirstGeometryOf something to return.
  if (!anyBodyLevelSet && globalSet->GetGeometry().empty()) MakeOriginPoint(globalSet, false);
  // Chosen last, because the set fills up while the entries are placed. Until this line
  // GetGlobalSet returns null for this group.
  globalRepresentative_ = FirstGeometryOf(globalSet);
}

void RigidGroup::PlaceEntry(Interaction* interaction, const RigidGroupEntry& entry, Set* globalSet,
                            std::set<Tag>& profilesMet, bool& anyBodyLevelSet) {
  const ZELMOPart part = PartOfEntry(interaction, entry);
  const Tag entity = entry.GetEntity();
  // An entity on no body and without an instance skips the body-level step and goes straight into
  // the global set.
  const bool onNoBody = interaction->GetSLBUtils().IsEntity(entity) &&
                        GetOwningBody(entity).IsNull() && !entry.GetInstance();
  if (!onNoBody) {
    anyBodyLevelSet = true;
    // Found when an earlier entry of the same instance has made it, so its absorbing of older sets
    // is not repeated for every entry.
    Set* bodyLevelSet = GetBodyLevelSet(entry.GetInstance());
    const bool isNew = !bodyLevelSet;
    if (isNew) bodyLevelSet = MakeBodyLevelSet(interaction, entry.GetInstance());
    if (globalSet) {
      TieBodyLevelSetToGlobalSet(entry, part, bodyLevelSet, globalSet);
    } else if (bodyLevelSet->GetGeometry().empty()) {
      MakeOriginPoint(bodyLevelSet, true);
    }
    // A new set may be empty until the tie or the origin point has put geometry in, so its
    // representative is taken after them. Only non-null nodes are stored, which lets the getters
    // use them without a test.
    if (isNew) {
      GeometryBase* first = FirstGeometryOf(bodyLevelSet);
      if (first) bodyLevelRepresentatives_[entry.GetInstance()] = first;
    }
    Profile* profile = part.GetProfile();
    if (profile && profilesMet.insert(profile->GetTag()).second) {
      solver_->CopyProfilePlaneIntoSet(bodyLevelSet, profile);
    }
  }
  // Without a global set the pair is already registered, since MakeBodyLevelSet registers the
  // entries of its instance.
  if (!globalSet) return;
  Geometry* node = solver_->FindGeometry(entry.GetRefDefPair());
  if (node) solver_->UnionGeometryWithSet(globalSet, node);
  // Registered even without a node, so that a later group over the same pair finds this one and
  // can absorb its sets.
  solver_->AddRigidGroupOfPair(entry.GetRefDefPair(), this);
}

// A positioning instance moves the global set with its whole star element; a modelling one is
// tied to it by a pair of orientation lines through the element's RT node.
void RigidGroup::TieBodyLevelSetToGlobalSet(const RigidGroupEntry& entry, const ZELMOPart& part,
                                            Set* bodyLevelSet, Set* globalSet) {
  // GetBodyStar takes a pointer to a part it may change, hence the copy.
  ZELMOPart key = part;
  BodyStar* star = solver_->GetBodyStar(&key);
  StarElement* element = star ? star->GetStarElement(entry.GetInstance()) : nullptr;
  ZELMO_ASSERT(element);
  if (!element) return;
  if (BehaviourOfFirstBody(part) == ReferenceBehaviourPositioning) {
    solver_->UnionSets(globalSet, element->GetMainSet());
    const StarElement* centre = star->GetStarCentre();
    // The centre's lines are recorded in both branches. GetRTConsToCheckForSolveStatusComputation
    // later looks for RT constraints between them and the global set.
    orientationLinePairs_[entry.GetInstance()] = {centre->GetOrientationLineX(),
                                                  centre->GetOrientationLineY()};
    return;
  }
  StarElement::LinePair centreLines;
  // The centre's pair lies in the body-level set and the element's pair in the global set. The
  // second pair is not asked for, as that end is later recognised by its set.
  element->GetOrMakeOrientationLinesInSets(bodyLevelSet, globalSet, &centreLines, nullptr);
  orientationLinePairs_[entry.GetInstance()] = {centreLines.first, centreLines.second};
}

// A set must hold geometry to be solved; a group whose entities have no nodes yet gets a point.
GeometryBase* RigidGroup::MakeOriginPoint(Set* set, bool labelled) {
  GPoint* point = GPoint::Create(solver_->GetDimSys(), Vec::Origin());
  if (labelled) {
    point->SetInfoString(FormatString("Dummy construction point for Set %-8x",
                                      static_cast<unsigned>(set->GetCreationId())));
  }
  point->AddToGaltor();
  constructionGeoms_.push_back(point);
  set->AddGeometry(point);
  return point;
}

ReferenceBehaviour RigidGroup::BehaviourOfFirstBody(const ZELMOPart& part) const {
  const std::vector<ZELMOBody>& bodies = part.GetParentBodies();
  // Looking at the first body is enough, because RecordBehaviourOfPart gives all parent bodies of
  // a part the same behaviour. A part with no body, or with no record, yields the enum's zero
  // value.
  if (bodies.empty()) return ReferenceBehaviour{};
  const auto found = bodyBehaviours_.find(bodies.front());
  return found == bodyBehaviours_.end() ? ReferenceBehaviour{} : found->second;
}

Set* RigidGroup::MakeGlobalSet() {
  // The scan ends at the first instanced entry. Ahead of it, an instance-less entity on a body
  // means no global set, while one on no body lets the scan go on.
  for (const RigidGroupEntry& entry : entries_) {
    if (entry.GetInstance()) break;
    if (GetOwningBody(entry.GetEntity()).IsNotNull()) return nullptr;
  }
  SetsInOrder sets;
  const Solver::RigidGroupsByPair& groups = solver_->GetRigidGroups();
  for (const RigidGroupEntry& entry : entries_) {
    const auto listed = groups.find(entry.GetRefDefPair());
    if (listed != groups.end() && !listed->second.empty()) {
      // Only the first group listed for the pair is asked. Its representative leads to the set it
      // is in now, including any merges since then.
      if (Set* global = listed->second.front()->GetGlobalSet()) sets.insert(global);
    }
    if (entry.GetBehaviour() != ReferenceBehaviourPositioning || !entry.GetInstance()) continue;
    ZELMOPart part = entry.GetInstance()->GetZELMOPart();
    BodyStar* star = solver_->GetBodyStar(&part);
    if (!star) continue;
    // Comes before the main set is collected: a main set stays fixed until it is made positioning,
    // and merged while fixed it would hold the global set in place.
    star->MakePositioning(entry.GetInstance());
    if (Set* main = star->GetMainSet(entry.GetInstance())) sets.insert(main);
  }
  Set* set = MergeSets(solver_, sets);
  if (!set) set = Set::Create(solver_->GetDimSys(), /*addNow=*/true);
  set->AddUserPointer(this);
  return set;
}

Set* RigidGroup::MakeBodyLevelSet(Interaction* interaction, Instance* instance) {
  // For the null instance the front entry can speak for all, since CheckEntities has required
  // instance-less entries to share one part.
  const ZELMOPart part =
      instance ? instance->GetZELMOPart()
               : ZELMOPart::EntityGetZELMOPart(interaction, entries_.front().GetEntity());
  std::vector<Tag> tags;
  for (const RigidGroupEntry& entry : entries_) {
    if (entry.GetInstance() == instance) tags.push_back(entry.GetEntity());
  }
  SetsInOrder sets;
  const Solver::RigidGroupsByPair& groups = solver_->GetRigidGroups();
  for (const RigidGroupEntry& entry : entries_) {
    // Looked up without the instance, because a body-level set belongs to the part's own frame,
    // whichever instance the entry names.
    const auto listed = groups.find(RefDefPair{entry.GetEntity(), nullptr});
    if (listed == groups.end()) continue;
    const bool sameBody = entry.GetInstance() == instance &&
                          ZELMOPart::EntityGetZELMOPart(interaction, entry.GetEntity()) == part;
    for (RigidGroup* group : listed->second) {
      // For an entity of this instance and part, the older group's set for that entity is taken,
      // under whatever instance it was listed there. For other entries only a set the older group
      // keeps for this same instance counts.
      Set* set = sameBody ? group->GetBodyLevelSetForEnt(entry.GetEntity())
                          : group->GetBodyLevelSet(instance);
      if (set) sets.insert(set);
    }
  }
  // A positioned entity keeps its shape: in the part's frame it is rigid with the star's centre.
  const bool positioning = BehaviourOfFirstBody(part) == ReferenceBehaviourPositioning;
  if (positioning) {
    ZELMOPart key = part;
    if (BodyStar* star = solver_->GetBodyStar(&key)) {
      if (Set* main = star->GetStarCentre()->GetMainSet()) sets.insert(main);
    }
  }
  Set* set = MergeSets(solver_, sets);
  if (!set) set = Set::Create(solver_->GetDimSys(), /*addNow=*/true);
  // The merged set may already have this group as a user. Two positioning instances of one part
  // both collect the main set of the same star centre, so the second call meets the set that the
  // first has signed.
  AddUserOnce(set);
  // The node of a positioned entity in an instance moves with the instance, in the instance's
  // own set; drawn into this set it would fix the instance to the part's frame.
  const bool keepNodes = positioning && instance;
  for (Tag tag : tags) {
    const RefDefPair pair{tag, instance};
    Geometry* node = keepNodes ? nullptr : solver_->FindGeometry(pair);
    if (node) solver_->UnionGeometryWithSet(set, node);
    // Also done where the node is missing or deliberately left alone, so the group can still be
    // found by its pair.
    solver_->AddRigidGroupOfPair(pair, this);
  }
  return set;
}

void RigidGroup::AddUserOnce(Set* set) {
  const auto& users = set->GetUsers();
  if (std::ranges::find(users, this) == users.end()) set->AddUserPointer(this);
}

// ---- The sets

Set* RigidGroup::GetGlobalSet() const {
  return globalRepresentative_ ? globalRepresentative_->GetSet() : nullptr;
}

Set* RigidGroup::GetDragSet() const {
  if (globalRepresentative_) return globalRepresentative_->GetSet();
  return bodyLevelRepresentatives_.empty() ? nullptr
                                           : bodyLevelRepresentatives_.begin()->second->GetSet();
}

Set* RigidGroup::GetBodyLevelSet(Instance* instance) const {
  const auto found = bodyLevelRepresentatives_.find(instance);
  return found == bodyLevelRepresentatives_.end() ? nullptr : found->second->GetSet();
}

Set* RigidGroup::GetBodyLevelSetForEnt(Tag entity) const {
  // Where an entity occurs under several instances, the first entry decides which instance's set
  // is returned.
  const auto entry = std::ranges::find(entries_, entity, &RigidGroupEntry::GetEntity);
  return entry == entries_.end() ? nullptr : GetBodyLevelSet(entry->GetInstance());
}

void RigidGroup::CollectSets(std::vector<Set*>& sets) const {
  sets.clear();
  if (Set* global = GetGlobalSet()) sets.push_back(global);
  // Two instances can lead to one set after a merge, and it is then listed twice.
  // CollectGeometries gathers into a std::set, where such repeats fall away.
  for (const auto& [instance, representative] : bodyLevelRepresentatives_) {
    if (Set* set = representative->GetSet()) sets.push_back(set);
  }
}

void RigidGroup::CollectGeometries(std::set<GeometryBase*, NodePtrLessThan>& geometries) const {
  geometries.clear();
  std::vector<Set*> sets;
  CollectSets(sets);
  for (const Set* set : sets)
    geometries.insert(set->GetGeometry().begin(), set->GetGeometry().end());
}

// ---- Configure

bool RigidGroup::AddSupports(GNode*) {
  // Stops at the first entry that is refused. A group without entries, such as one around
  // construction geometry, answers true.
  hasCalledAddSupports_ = std::ranges::all_of(entries_, [this](const RigidGroupEntry& entry) {
    return solver_->AddSupportsFromRefDefPair(entry.GetRefDefPair());
  });
  return hasCalledAddSupports_;
}

// ---- What the solve did

bool RigidGroup::ComputeSolveStatus(Interaction* interaction, SolveStatus& status) {
  status = SolveStatus{};
  std::vector<Set*> sets;
  CollectSets(sets);
  const std::vector<GNode*> nodes(sets.begin(), sets.end());
  std::vector<Bond*> bonds;
  // RT constraints matter only where body-level sets are tied to a global one; otherwise the sets
  // alone determine the status.
  if (GetGlobalSet()) {
    std::vector<Bond*> rtCons;
    GetRTConsToCheckForSolveStatusComputation(interaction, rtCons);
    // Bonds that have no Galtor node are left out of the status.
    std::ranges::copy_if(rtCons, std::back_inserter(bonds),
                         [](const Bond* bond) { return bond->DoesGaltorNodeExist(); });
  }
  return solver_->FoldSolveStatus(bonds, nodes, status);
}

void RigidGroup::GetRTConsToCheckForSolveStatusComputation(Interaction* interaction,
                                                           std::vector<Bond*>& bonds) {
  Set* globalSet = GetGlobalSet();
  if (!globalSet) return;
  using Nodes = std::set<const GeometryBase*, NodePtrLessThan>;
  std::map<ZELMOPart, Nodes> nodesOfPart;
  for (const RigidGroupEntry& entry : entries_) {
    const ZELMOPart part = PartOfEntry(interaction, entry);
    if (part.IsNull()) continue;
    // The null instance is deliberate even for instanced entries: the RT constraints start from
    // the geometry in the part's frame, not from the placed copy.
    if (const Geometry* node = solver_->FindGeometry(RefDefPair{entry.GetEntity(), nullptr})) {
      nodesOfPart[part].insert(node);
    }
  }
  // Accepts the ends in either order. A bond from a recorded centre line to a line in the global
  // set passes; one whose far end lies in some other set does not, nor does one with a missing
  // end.
  auto tiesToGlobal = [globalSet](const Nodes& nodes, const Bond* bond) {
    const GeometryBase* first = bond->GetGeom(0);
    const GeometryBase* second = bond->GetGeom(1);
    if (!first || !second) return false;
    return (nodes.contains(first) && second->GetSet() == globalSet) ||
           (nodes.contains(second) && first->GetSet() == globalSet);
  };
  for (const auto& [instance, representative] : bodyLevelRepresentatives_) {
    // Entries without an instance have no star element and so no RT constraints to look through.
    if (!instance || !representative->GetSet()) continue;
    ZELMOPart part = instance->GetZELMOPart();
    if (part.IsNull()) continue;
    // Creates an empty list if no entry of the part has a node; the orientation lines may then be
    // the only candidates. Instances of one part share the list, but only the constraints of the
    // current instance's element are walked.
    Nodes& nodes = nodesOfPart[part];
    const auto lines = orientationLinePairs_.find(instance);
    if (lines != orientationLinePairs_.end()) {
      nodes.insert(lines->second.first);
      nodes.insert(lines->second.second);
    }
    BodyStar* star = solver_->GetBodyStar(&part);
    const StarElement* element = star ? star->GetStarElement(instance) : nullptr;
    if (!element) continue;
    for (Bond* bond : element->GetRTCons()) {
      if (tiesToGlobal(nodes, bond)) bonds.push_back(bond);
    }
  }
}

bool RigidGroup::IsAbleToMove(bool& canMove, bool* configured) const {
  canMove = false;
  if (configured) *configured = false;
  std::vector<Set*> sets;
  CollectSets(sets);
  for (const Set* set : sets) {
    bool setConfigured = false;
    // The set is asked before the old value is looked at. The other way round, the short circuit
    // would skip the call once something can move, and setConfigured would stay false.
    canMove = set->IsAbleToMove(&setConfigured) || canMove;
    if (configured) *configured = *configured || setConfigured;
    // Stops once nothing more can change. The two answers may come from different sets: if A can
    // move and B is configured, both are true. Without `configured`, the first movable set ends
    // the loop.
    if (canMove && (!configured || *configured)) break;
  }
  return true;
}

bool RigidGroup::IsConfigured(bool& configured) const {
  configured = false;
  std::vector<Set*> sets;
  CollectSets(sets);
  // A group without sets counts as not configured.
  configured = std::ranges::any_of(sets, [](const Set* set) { return set->IsConfigured(); });
  return true;
}

// ---- The entries

const RigidGroup::RefDefPairSet& RigidGroup::GetRefDefPairs() {
  // The cache stays valid because the entries are not changed after construction. Equal pairs
  // collapse in it.
  if (!refDefPairs_) {
    refDefPairs_ = std::make_unique<RefDefPairSet>();
    for (const RigidGroupEntry& entry : entries_) refDefPairs_->insert(entry.GetRefDefPair());
  }
  return *refDefPairs_;
}

int RigidGroup::AppendRefDefPairs(std::vector<RefDefPair>& pairs) const {
  // Appends without clearing, unlike CollectSets. Three entries of which two share a pair add
  // three pairs here, whereas GetRefDefPairs holds two.
  for (const RigidGroupEntry& entry : entries_) pairs.push_back(entry.GetRefDefPair());
  return static_cast<int>(entries_.size());
}

}  // namespace ZELMOUNIT017
