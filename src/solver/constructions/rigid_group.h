#pragma once

// A list of model entities that move as one rigid body in the constraint model.
//
// Entities of one instance are held in a body-level rigid set of that instance (entities without
// an instance in the set of the null instance). When the entities are not all instance-less
// entities of one part, a global rigid set is made as well, and each body-level set is tied to it
// through the instance's body-star element by a pair of orientation lines.
//
// Sets are never stored: each is kept as a representative node, whose owning set is the set. A set
// that the solver later merges into another is so followed without notice.

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/ordering.h"
#include "foundation/ref_def_pair.h"
#include "foundation/tagged_entity.h"
#include "kernel/zelmo_body.h"
#include "solver/constructions/solver_construction.h"

namespace ZELMOUNIT017 {

class Interaction;
class Reference;
class ZELMOPart;

// An entity, the instance that places it, and how it takes part.
struct RigidGroupEntry : std::pair<RefDefPair, ReferenceBehaviour> {
  using pair::pair;
  RigidGroupEntry(const pair& entry) : pair(entry) {}  // NOLINT: a pair is an entry.

  const RefDefPair& GetRefDefPair() const { return first; }
  Tag GetEntity() const { return first.entity; }
  Instance* GetInstance() const { return first.instance; }
  ReferenceBehaviour GetBehaviour() const { return second; }
};

class RigidGroup final : public SolverConstruction {
 public:
  using Entries = std::vector<RigidGroupEntry>;
  using RefDefPairSet = std::set<RefDefPair, RefDefPairLessThan>;
  using BodyBehaviours = std::map<ZELMOBody, ReferenceBehaviour>;

  // Null, with result 1 for a null interaction and 21 for entries that cannot be rigid together
  // (none, a dead entity, two behaviours on one body or in one rigid set, an instanced entry beside
  // entries of one part). `result` may be null.
  static RigidGroup* CreateRigidGroup(Interaction* interaction, Solver* solver,
                                      const Entries& entries, ResultType* result);
  // Null references are skipped.
  static RigidGroup* CreateRigidGroup(Interaction* interaction, Solver* solver,
                                      const std::vector<Reference*>& references,
                                      ResultType* result);
  // A group around one construction geometry that is in no rigid set yet; null for a model
  // geometry or one that is in a set already.
  static RigidGroup* CreateConstructionGeometryRigidGroup(Interaction* interaction, Solver* solver,
                                                          GeometryBase* geometry);
  // Over the entries as they are: no set is made and nothing is checked.
  static RigidGroup* TestCreateRigidGroup(Solver* solver, const Entries& entries);

  ~RigidGroup() override;

  // Asks the solver for the supports of every entry; stops at the first refusal. The node is not
  // used. The answer is kept, for HasCalledAddSupports.
  bool AddSupports(GNode* node) override;
  bool AddDirectConditions(GNode*) override { return true; }

  // ---- The sets. None of these makes a set.

  Set* GetGlobalSet() const;
  // The global set, else the body-level set of the first instance in tag order (null first).
  Set* GetDragSet() const;
  Set* GetBodyLevelSet(Instance* instance) const;
  // That of the first entry with the tag.
  Set* GetBodyLevelSetForEnt(Tag entity) const;
  // The global set first, then the body-level sets in instance order. The list is cleared first.
  void CollectSets(std::vector<Set*>& sets) const;
  void CollectGeometries(std::set<GeometryBase*, NodePtrLessThan>& geometries) const;

  // ---- What the solve did

  // False, with status 0, for a group without any set.
  bool ComputeSolveStatus(Interaction* interaction, SolveStatus& status);
  // Appends the RT constraints that tie the body-level sets to the global set.
  void GetRTConsToCheckForSolveStatusComputation(Interaction* interaction,
                                                 std::vector<Bond*>& bonds);
  // Whether any set can move (and is configured). False only when a set could not tell.
  bool IsAbleToMove(bool& canMove, bool* configured = nullptr) const;
  // Whether the first configured set is; always answers.
  bool IsConfigured(bool& configured) const;

  // ---- The entries

  const Entries& GetEntries() const { return entries_; }
  // Made on the first call from the entries as they are then.
  const RefDefPairSet& GetRefDefPairs();
  // One pair per entry, duplicates included; returns the number of entries.
  int AppendRefDefPairs(std::vector<RefDefPair>& pairs) const;
  const std::vector<GeometryBase*>& GetConstructionGeoms() const { return constructionGeoms_; }
  bool HasCalledAddSupports() const { return hasCalledAddSupports_; }
  void TestClearHasCalledAddSupports() { hasCalledAddSupports_ = false; }

  // ---- Steps of creation

  // Yields the part common to all entries (null when any entry has an instance) and the behaviour
  // of each body that the entries touch.
  static bool CheckEntities(Interaction* interaction, Solver* solver, const Entries& entries,
                            ZELMOPart& commonPart, BodyBehaviours& bodyBehaviours);
  static ZELMOPart FindCommonPart(Interaction* interaction, const Entries& entries);
  // Null when an instance-less entry before the first instanced one lies on a body.
  Set* MakeGlobalSet();
  Set* MakeBodyLevelSet(Interaction* interaction, Instance* instance);

 private:
  RigidGroup(Solver* solver, Entries entries);

  // Steps of CreateRigidGroup.
  static Entries ExpandEntries(Interaction* interaction, Solver* solver, const Entries& given);
  void PlaceEntries(Interaction* interaction, bool wantsGlobalSet);
  void PlaceEntry(Interaction* interaction, const RigidGroupEntry& entry, Set* globalSet,
                  std::set<Tag>& profilesMet, bool& anyBodyLevelSet);
  void TieBodyLevelSetToGlobalSet(const RigidGroupEntry& entry, const ZELMOPart& part,
                                  Set* bodyLevelSet, Set* globalSet);
  GeometryBase* MakeOriginPoint(Set* set, bool labelled);
  ReferenceBehaviour BehaviourOfFirstBody(const ZELMOPart& part) const;
  void AddUserOnce(Set* set);

  GeometryBase* globalRepresentative_ = nullptr;
  Entries entries_;
  std::map<Instance*, GeometryBase*, TaggedEntityPtrLessThan> bodyLevelRepresentatives_;
  std::map<Instance*, std::pair<GeometryBase*, GeometryBase*>, TaggedEntityPtrLessThan>
      orientationLinePairs_;
  BodyBehaviours bodyBehaviours_;
  std::vector<GeometryBase*> constructionGeoms_;
  bool hasCalledAddSupports_ = false;
  std::unique_ptr<RefDefPairSet> refDefPairs_;
};

}  // namespace ZELMOUNIT017
