// Patterns and mirrors of configure algorithm 2: where a face sits in its face patterns, how a
// pattern and its positions reach the solver and the behaviour graph, the rules that keep a
// pattern's directions, occurrences or spacings, and the mirror symmetries and rigid groups that
// the mirror manager finds around a pair. Each pattern, position, symmetry and group is handed
// over at most once per configure, whichever pair reaches it first.

#include <algorithm>
#include <set>

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/mirror_manager.h"
#include "configure/algorithm2/purity_manager.h"
#include "configure/algorithm2/vertex_pattern_cache.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/configure_rule_cluster.h"
#include "configure/framework/configure_found_data.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/found_data_manager.h"
#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/core/solver.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

using Positions = std::set<PatternPosition, PatternPositionLessThan>;
using GroupSymmetries =
    std::vector<std::pair<Mirror*, std::pair<std::vector<Reference*>, std::vector<Reference*>>>>;
using RigidGroups = std::vector<std::vector<Reference*>>;

bool IsCircular(const TaggedEntity* object) {
  return object && object->GetObjectType() == ObjectTypeCircularPattern;
}

StructureObjectBehaviourType BehaviourTypeOf(const StructureObject* object) {
  return object->GetStructureObjectBehaviour().first;
}

// Change spacing at the first level: each child's own spacing changes, the parent's stays.
bool ChangesSpacingAtFirstLevel(const StructureObject* object) {
  // A child pattern changes its spacing at level 1 and its leaves keep their shape there.
  // GetPatternPositionsOfFace also accepts level 2, so a test that must cover both levels cannot
  // use this helper.
  const auto [type, level] = object->GetStructureObjectBehaviour();
  return type == StructureObjectBehaviourTypeChangeSpacing && level == 1;
}

// The first member of an occurrence, or null.
Object* FirstMemberOf(const Pattern* pattern, int occurrence) {
  // A failed lookup and an empty occurrence both end in null. The callers hand the result straight
  // to AsPattern and test only what that returns.
  StructureObject::Members members;
  if (!pattern->GetOccurrence(occurrence, members, /*filtered=*/false) || members.empty()) {
    return nullptr;
  }
  return members.front();
}

// A null object becomes kNullTag, so keys can be built from symmetries with an empty side or
// mirror without a test at each call.
Tag TagOf(const TaggedEntity* object) { return object ? object->GetTag() : kNullTag; }

// Order and repeats are kept, so the lists {5, 9} and {9, 5} give different keys.
std::vector<Tag> TagsOf(const std::vector<Reference*>& references) {
  std::vector<Tag> tags;
  tags.reserve(references.size());
  for (const Reference* reference : references) tags.push_back(TagOf(reference));
  return tags;
}

// Order and repeats are dropped, so groups {5, 9} and {9, 5, 9} count as the same rigid group.
// Only membership matters for a group.
std::set<Tag> MemberTagsOf(const std::vector<Reference*>& group) {
  std::set<Tag> tags;
  for (const Reference* reference : group) tags.insert(TagOf(reference));
  return tags;
}

// Two group symmetries are equal here only if the mirror, both sides and the order inside each
// side agree. The key holds tags and not pointers, so it does not depend on which reference object
// carries a tag.
std::tuple<Tag, std::vector<Tag>, std::vector<Tag>> KeyOf(
    const GroupSymmetries::value_type& symmetry) {
  return {TagOf(symmetry.first), TagsOf(symmetry.second.first), TagsOf(symmetry.second.second)};
}

std::tuple<Tag, Tag, Tag> KeyOf(const MirrorSymmetry& symmetry) {
  return {TagOf(symmetry.mirror), TagOf(symmetry.first), TagOf(symmetry.second)};
}

// The form in which the solver and the behaviour graph take a symmetry.
std::vector<MirrorSymmetryPairData> AsPairs(const std::vector<MirrorSymmetry>& symmetries) {
  std::vector<MirrorSymmetryPairData> pairs;
  pairs.reserve(symmetries.size());
  for (const MirrorSymmetry& symmetry : symmetries) {
    pairs.push_back({symmetry.mirror, {symmetry.first, symmetry.second}});
  }
  return pairs;
}

}  // namespace

// ---- Mirrors and equivalence classes around a pair

bool ConfigureManager2::AddConnectedMirrorData(const RefDefPair& pair, bool rigid,
                                               std::vector<RefDefPair>* next) {
  MirrorManager& mirrors = *patterns_.mirrorManager;
  // A rigid expansion with a list only collects the pairs held with this one, and neither the
  // solver nor the behaviour graph hears of them here. A rigid call without a list goes on to the
  // ordinary path below.
  if (rigid && next) {
    mirrors.AddMirrorRigidity(pair, *next);
    return true;
  }
  // A pair whose rigid group comes from structures is mirrored group against group. Any other pair
  // is mirrored entity against entity. Only one of the two paths runs for a pair.
  if (mirrors.RDPIsInRigidGroupImpliedByStructures(pair)) {
    AddConnectedStructureMirrorData(pair);
  } else {
    AddConnectedNonStructureMirrorData(pair);
  }
  return true;
}

// The solver and the behaviour graph are served by separate searches with separate sets of known
// keys. A symmetry that the purity manager keeps from the solver can therefore still reach the
// graph.
void ConfigureManager2::AddConnectedNonStructureMirrorData(const RefDefPair& pair) {
  MirrorManager& mirrors = *patterns_.mirrorManager;
  MirrorManager::MirrorSymmetries symmetries;
  mirrors.FindMirrorSymmetries(pair, symmetries);
  // A symmetry is considered for the solver once, whether or not it still needs solving then.
  std::erase_if(symmetries, [this](const MirrorSymmetry& symmetry) {
    // The test also records the key, so a second copy in the same list is dropped as well as one
    // from an earlier pair. This works because erase_if applies the test to each element once; an
    // extra call would see its own key and drop a new symmetry.
    return !patterns_.solverMirrorSymmetries.insert(KeyOf(symmetry)).second;
  });
  PurityManager& purity = GetPurityManager();
  std::erase_if(symmetries, [&purity](const MirrorSymmetry& symmetry) {
    return !purity.ShouldAddMirrorSymmetryToSolver(symmetry);
  });
  // With nothing left there is no found data to make, so the solver is not touched. The graph call
  // further down is made even with an empty list.
  if (!symmetries.empty()) {
    AddFoundDataThenAddToSolver(ConfigureFoundData(false, 0, AsPairs(symmetries), {}, {}));
  }

  MirrorManager::MirrorSymmetries forGraph;
  mirrors.FindMirrorSymmetriesForBehaviourGraph(pair, forGraph);
  std::erase_if(forGraph, [this](const MirrorSymmetry& symmetry) {
    return !patterns_.graphMirrorSymmetries.insert(KeyOf(symmetry)).second;
  });
  GetBehaviourGraph()->AddMirrorSymmetries(AsPairs(forGraph));
}

// Works in three steps: new symmetries and rigid groups go to the solver, then the graph gets its
// own set of group data, and last come the rigid groups that the mirrors imply. Each of the first
// two steps removes what earlier pairs brought before handing anything over.
void ConfigureManager2::AddConnectedStructureMirrorData(const RefDefPair& pair) {
  MirrorManager& mirrors = *patterns_.mirrorManager;
  GroupSymmetries symmetries;
  RigidGroups groups;
  mirrors.FindRigidGroupsAndSymmetriesForSolver(pair, symmetries, groups);
  RemoveProcessedStructureMirrorDataForSolver(symmetries, groups);
  PurityManager& purity = GetPurityManager();
  // Only the symmetries are put to the purity manager. The rigid groups go to the solver whatever
  // it answers, so found data may hold groups and no symmetries.
  std::erase_if(symmetries, [&purity](const GroupSymmetry& symmetry) {
    return !purity.ShouldAddMirrorGroupSymmetryToSolver(symmetry);
  });
  if (!symmetries.empty() || !groups.empty()) {
    AddFoundDataThenAddToSolver(ConfigureFoundData(false, 0, {}, symmetries, groups));
  }

  GroupSymmetries graphSymmetries;
  std::vector<Mirror*> rigidMirrors;
  RigidGroups selfSymmetric;
  mirrors.FindRigidMirrorsAndRigidGroupSymmetriesForBehaviourGraph(pair, graphSymmetries,
                                                                   rigidMirrors, selfSymmetric);
  RemoveProcessedStructureMirrorDataForBehaviourGraph(graphSymmetries, rigidMirrors, selfSymmetric);
  GetBehaviourGraph()->AddMirrorGroupSymmetries(graphSymmetries, rigidMirrors, selfSymmetric);

  AddRigidGroupsImpliedByMirrors(pair);
}

// Both lists are cut down in place: on return they hold only what the solver has not been offered
// before, and all of that is now recorded as offered. Calling it twice with the same lists would
// empty them.
void ConfigureManager2::RemoveProcessedStructureMirrorDataForSolver(GroupSymmetries& symmetries,
                                                                    RigidGroups& groups) {
  std::erase_if(symmetries, [this](const GroupSymmetries::value_type& symmetry) {
    return !patterns_.solverGroupSymmetries.insert(KeyOf(symmetry)).second;
  });
  // A group is known by its set of member tags, so the same members found in another order from
  // another pair are dropped.
  std::erase_if(groups, [this](const std::vector<Reference*>& group) {
    return !patterns_.solverRigidGroups.insert(MemberTagsOf(group)).second;
  });
}

// Uses the graph's own sets and not those of the solver. Sharing them would make data already
// given to the solver look finished before the graph had received it.
void ConfigureManager2::RemoveProcessedStructureMirrorDataForBehaviourGraph(
    GroupSymmetries& symmetries, std::vector<Mirror*>& mirrors, RigidGroups& groups) {
  std::erase_if(symmetries, [this](const GroupSymmetries::value_type& symmetry) {
    return !patterns_.graphGroupSymmetries.insert(KeyOf(symmetry)).second;
  });
  std::erase_if(mirrors, [this](const Mirror* mirror) {
    return !patterns_.graphRigidMirrors.insert(TagOf(mirror)).second;
  });
  std::erase_if(groups, [this](const std::vector<Reference*>& group) {
    return !patterns_.graphSelfSymmetricGroups.insert(MemberTagsOf(group)).second;
  });
}

bool ConfigureManager2::AddConnectedEquivalenceClassData(const RefDefPair& pair) {
  Interaction* interaction = GetInteraction();
  std::vector<Reference*> references;
  interaction->FindInReferenceMap(pair.entity, pair.instance, references);
  // Only an entity with exactly one reference goes on. With none there is no member to look up,
  // and with several it is not clear which one is meant. Both cases still return true.
  if (references.size() != 1) return true;
  Reference* reference = references.front();
  // A member relaxed by the found data manager brings in none of its classes, although it still
  // belongs to them.
  if (interaction->GetFoundDataManager().IsEquivalenceClassMemberRelaxed(reference)) return true;
  std::vector<EquivalenceClass*> classes;
  reference->GetEquivalenceClasses(classes);
  for (EquivalenceClass* equivalenceClass : classes) {
    // The persistent counterpart goes first and does not replace the class itself: both are added
    // when both exist. A class without members is passed over, but its persistent counterpart is
    // still added.
    if (EquivalenceClass* persistent = EquivalentPersistentClass(equivalenceClass)) {
      AddEquivalenceClass(persistent);
    }
    if (equivalenceClass->GetMemberCount() != 0) AddEquivalenceClass(equivalenceClass);
  }
  return true;
}

// ---- Pattern data around an entity

void ConfigureManager2::AddConnectedPatternData(Tag entity, bool rigid,
                                                std::vector<RefDefPair>* next) {
  // An entity that stands for a body coordinate system takes no part in the search for patterns.
  if (GetBodyCoordinateSystemOfEntity(entity)) return;
  Interaction* interaction = GetInteraction();
  if (!interaction->EntityIsProfileOrSketchVertex(entity)) {
    // An entity in several instances has no single place in a pattern.
    if (!interaction->FindInReferenceMap(entity, nullptr)) return;
    // The search sorts the results into two kinds: exact positions, which can be solved sparsely,
    // and patterns that have to be handled as a whole. The two calls that follow take one kind
    // each.
    Positions positions;
    std::vector<Pattern*> wholePatterns;
    GetPatternPositionsOfFace(entity, positions, wholePatterns, /*includeIgnored=*/true);
    AddConnectedPatternPositionData(positions, rigid, next);
    AddConnectedPatternObjectData(entity, wholePatterns, rigid, next);
    return;
  }
  // A vertex is handled through the entities joined to it. Without patterns in the model that walk
  // could find nothing, so it is skipped.
  if (interaction->GetPatterns().empty()) return;
  std::vector<Tag> connected;
  interaction->GetProfileModelUtils().ProfileEntityGetConnectedEntities(entity, connected);
  // The recursion ends one level down because the connected entities are taken as edges, which go
  // through the branch above and not back to this one.
  for (const Tag edge : connected) AddConnectedPatternData(edge, rigid, next);
}

// In rigid mode only rigid positions count, and the entities held with them are collected in next.
// Otherwise each position that the purity manager accepts is handed over, and nothing is written
// to next.
void ConfigureManager2::AddConnectedPatternPositionData(const Positions& positions, bool rigid,
                                                        std::vector<RefDefPair>* next) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  PurityManager& purity = GetPurityManager();
  for (const PatternPosition& position : positions) {
    if (rigid) {
      if (!PatternPositionIsRigid(position) || !purity.ShouldAddPatternPositionToSolver(position)) {
        continue;
      }
      // A position processed before still gives its entities: they are held with this one.
      ProcessFacePatternPosition(position);
      // Without a list the position has still been handed over; only the collecting is left out.
      if (!next) continue;
      std::vector<Tag> entities;
      PatternPosition::GetEntitiesOfPosition(position, entities, /*includeIgnored=*/false);
      for (const Tag entity : entities) {
        next->push_back({entity, nullptr});
        // The ends of a profile edge are held with the edge, so they join the list too. An edge
        // may lack an end, which shows as a null tag and is left out.
        if (!interaction->EntityIsProfileOrSketchEdge(entity)) continue;
        std::vector<Tag> vertices;
        utils.GetEdgeVertices(entity, vertices);
        for (const Tag vertex : vertices) {
          if (vertex != kNullTag) next->push_back({vertex, nullptr});
        }
      }
      continue;
    }

    if (purity.ShouldAddPatternPositionToSolver(position)) ProcessFacePatternPosition(position);
    Tag edge = kNullTag;
    // The order of these tests matters: GetFEV fills in edge, and the last test reads it. Rigid
    // positions stop here because their vertices are dealt with in rigid mode.
    if (PatternPositionIsRigid(position) || !position.IsFacePosition() ||
        !position.GetFEV(edge) || !interaction->EntityIsProfileOrSketchEdge(edge)) {
      continue;
    }
    // The ends of a patterned profile edge that form vertex patterns of their own.
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    for (const Tag vertex : vertices) {
      if (vertex == kNullTag || !GetVertexPatternCache().FindSatisfiedVertexPattern(
                                    position.pattern, vertex, nullptr)) {
        continue;
      }
      const PatternPosition ofVertex(position.pattern, vertex);
      if (purity.ShouldAddPatternPositionToSolver(ofVertex)) ProcessFacePatternPosition(ofVertex);
    }
  }
}

void ConfigureManager2::AddConnectedPatternObjectData(Tag entity,
                                                      const std::vector<Pattern*>& patterns,
                                                      bool rigid, std::vector<RefDefPair>* next) {
  for (Pattern* pattern : patterns) {
    if (!pattern) continue;
    if (!HoldsReferences(pattern)) {
      // A pattern of patterns is taken up only outside rigid mode. It is entered without a parent,
      // and its children are reached from inside ProcessPattern.
      if (!rigid) ProcessPattern(pattern, entity, Pattern::kNoFaceIndex, false, next, nullptr);
      continue;
    }
    const std::vector<StructureObject*>& parents = pattern->GetStructureObjectParents();
    if (parents.empty()) {
      ProcessPattern(pattern, entity, Pattern::kNoFaceIndex, rigid, next, nullptr);
      continue;
    }
    // The spacing behaviour of a pattern is read in relation to a parent, so the pattern is
    // processed once for each parent. A parent that is no pattern arrives as null and is treated
    // like having none.
    for (StructureObject* parent : parents) {
      ProcessPattern(pattern, entity, Pattern::kNoFaceIndex, rigid, next, AsPattern(parent));
    }
  }
}

// ---- Where a face sits in its patterns

bool ConfigureManager2::FindFaceOccurrenceInPattern(Pattern* pattern, Tag face, int& occurrence,
                                                    int& faceIndex, bool includeIgnored) {
  // The behaviour is settled before the lookup, as in GetPatternPositionsOfFace, so that the
  // pattern is not searched in a state that is about to change.
  DeterminePatternBehaviour({{face, nullptr}});
  faceIndex = Pattern::kNoFaceIndex;
  occurrence = pattern->FindOccurrenceFromTag(face, &faceIndex, includeIgnored);
  return occurrence != StructureObject::kNoOccurrence;
}

// Compares entity tags only, so the instance of a direction reference plays no part. Null
// directions, which a pattern may have, are passed over.
bool ConfigureManager2::IsPatternDirectionReference(Tag face, Pattern* pattern) {
  std::vector<Reference*> directions;
  pattern->AppendDirectionReferences(directions);
  return std::ranges::any_of(directions, [face](const Reference* direction) {
    return direction && direction->GetEntityTag() == face;
  });
}

// An occurrence matches only if the child is its sole member. Callers test the result against
// zero, so they rely on kNoOccurrence being negative.
int ConfigureManager2::GetOccurrenceIndexOfChildPattern(Pattern* parent, Pattern* child) {
  for (int occurrence = 0; occurrence < parent->GetOccurrenceCount(); ++occurrence) {
    StructureObject::Members members;
    parent->GetOccurrence(occurrence, members, /*filtered=*/false);
    if (members.size() == 1 && members.front() == child) return occurrence;
  }
  return StructureObject::kNoOccurrence;
}

// Adds to positions and wholePatterns without clearing them, and returns the full size of the set,
// including what the caller put in. A face without a single reference adds nothing.
int ConfigureManager2::GetPatternPositionsOfFace(Tag face, Positions& positions,
                                                 std::vector<Pattern*>& wholePatterns,
                                                 bool includeIgnored) {
  Interaction* interaction = GetInteraction();
  const Reference* reference = interaction->FindInReferenceMap(face, nullptr);
  if (!reference) return static_cast<int>(positions.size());
  DeterminePatternBehaviour({{face, nullptr}});
  std::vector<Pattern*> patterns;
  reference->GetFilteredFacePatterns(patterns);

  // This test has a side effect: a pattern it turns down is put on the list of whole patterns. It
  // must run once per pattern and after the cheaper tests, or a pattern would be listed twice or
  // without cause.
  const auto supported = [interaction, &wholePatterns](Pattern* pattern) {
    if (interaction->IsStructureSupportedForSparseSolving(pattern)) return true;
    wholePatterns.push_back(pattern);
    return false;
  };
  // The face's own place in the pattern, or the marker of the direction it stands for.
  const auto insertOwnPosition = [&](Pattern* pattern) {
    int occurrence = StructureObject::kNoOccurrence;
    int faceIndex = Pattern::kNoFaceIndex;
    if (FindFaceOccurrenceInPattern(pattern, face, occurrence, faceIndex, includeIgnored)) {
      positions.insert(PatternPosition(pattern, occurrence, faceIndex));
    } else if (IsPatternDirectionReference(face, pattern)) {
      positions.insert(PatternPosition(pattern, PatternPosition::GetAxisMarker(face, pattern),
                                       PatternPosition::kWholeOccurrence));
    }
  };

  // The patterns are split by their place in a nest. Those that hold patterns go to parents, those
  // that hold references and have no parent go to topLevel, and the rest are children, whose
  // positions depend on how the parent behaves.
  std::vector<Pattern*> topLevel, children, parents;
  for (Pattern* pattern : patterns) {
    if (!HoldsReferences(pattern)) {
      parents.push_back(pattern);
    } else {
      (pattern->GetStructureObjectParents().empty() ? topLevel : children).push_back(pattern);
    }
  }
  for (Pattern* pattern : topLevel) {
    if (supported(pattern)) insertOwnPosition(pattern);
  }
  // A parent gets only its direction markers here. The place of the face itself inside a parent is
  // worked out from the child in the next loop.
  for (Pattern* pattern : parents) {
    if (supported(pattern) && IsPatternDirectionReference(face, pattern)) {
      positions.insert(PatternPosition(pattern, PatternPosition::GetAxisMarker(face, pattern),
                                       PatternPosition::kWholeOccurrence));
    }
  }

  for (Pattern* child : children) {
    // The first parent alone decides the behaviour for the child. A child with several parents is
    // dropped later by GetSingleParentPatternOfChild, unless that first parent is all rigid.
    const StructureObject* first = child->GetStructureObjectParents().front();
    if (!first) continue;
    const auto [type, level] = first->GetStructureObjectBehaviour();
    if (type == StructureObjectBehaviourTypeAllRigid) {
      wholePatterns.push_back(child);
      continue;
    }
    const bool leafShape = type == StructureObjectBehaviourTypeChangeLeafShape;
    const bool spacing = type == StructureObjectBehaviourTypeChangeSpacing && (level == 1 || level == 2);
    // The support test comes last on purpose: a child with some other behaviour is left out
    // altogether and is not put on the list of whole patterns.
    if ((!leafShape && !spacing) || !supported(child)) continue;
    Pattern* parent = nullptr;
    if (!PatternPosition::GetSingleParentPatternOfChild(child, &parent) || !parent) continue;
    const int inParent = GetOccurrenceIndexOfChildPattern(parent, child);

    if (leafShape) {
      // The parent numbers the occurrences of all its children in one run.
      int occurrence = StructureObject::kNoOccurrence;
      int faceIndex = Pattern::kNoFaceIndex;
      if (FindFaceOccurrenceInPattern(child, face, occurrence, faceIndex, includeIgnored)) {
        if (inParent >= 0) {
          // With children of 4 occurrences, a face in occurrence 3 of the child at place 2 becomes
          // 4 * 2 + 3 = 11 in the parent. The sum takes this child's count for the children before
          // it as well, so it holds only when they all have the same count.
          positions.insert(PatternPosition(
              parent, child->GetOccurrenceCount() * inParent + occurrence, faceIndex));
        }
      } else if (IsPatternDirectionReference(face, child)) {
        positions.insert(PatternPosition(child, PatternPosition::GetAxisMarker(face, child),
                                         PatternPosition::kWholeOccurrence));
      }
      continue;
    }
    if (inParent < 0) continue;
    // At the first level the face index names the child's occurrence, so that the parent's star
    // can tie that occurrence in every child; at the second the parent's occurrences are rigid and
    // the position stands for the whole child. The centre child brings its own position as well:
    // its star carries the spacing that the other children copy.
    int master = 0;
    const int occurrence = child->FindOccurrenceFromTag(face, nullptr, includeIgnored);
    if (occurrence != StructureObject::kNoOccurrence) {
      // A face in occurrence 3 of the child at place 2 gives (parent, 2, 3). The matching faces of
      // the other children differ only in the middle number. The last number is thus an occurrence
      // of the child and not a face index as elsewhere.
      positions.insert(PatternPosition(parent, inParent, occurrence));
      master = GetPatternStarMasterOccurrence(PatternPosition(parent, inParent, occurrence));
    } else if (IsPatternDirectionReference(face, child)) {
      // With rigid occurrences in the parent the whole child is meant, so the direction needs no
      // marker of its own. Otherwise the marker tells which direction of the child the face stands
      // for.
      const int marker = parent->GetRigidOccurrences() ? PatternPosition::kWholeOccurrence
                                                       : PatternPosition::GetAxisMarker(face, child);
      positions.insert(PatternPosition(parent, inParent, marker));
      master = GetPatternStarMasterOccurrence(PatternPosition(parent, inParent, marker));
    }
    if (inParent == master) insertOwnPosition(child);
  }
  return static_cast<int>(positions.size());
}

// Gives the first match in set order and leaves position untouched when it returns false. A face
// in a child whose parent changes the leaf shape is filed under the parent, so asking with the
// child finds it only if it is a direction.
bool ConfigureManager2::GetPatternPositionInPattern(Pattern* pattern, Tag face,
                                                    PatternPosition& position) {
  Positions positions;
  std::vector<Pattern*> wholePatterns;
  GetPatternPositionsOfFace(face, positions, wholePatterns, /*includeIgnored=*/false);
  const auto found = std::ranges::find(positions, pattern, &PatternPosition::pattern);
  if (found == positions.end()) return false;
  position = *found;
  return true;
}

// Lists the positions that must follow once this one is known. ProcessFacePatternPosition calls it
// again for each of them, so one step is enough here. The position itself is not among the
// results.
int ConfigureManager2::GetDependentPatternPositions(const PatternPosition& position,
                                                    Positions& positions) {
  Pattern* pattern = position.pattern;
  if (!pattern) return static_cast<int>(positions.size());
  const auto copyAt = [&position](int occurrence) {
    PatternPosition copy = position;
    copy.occurrence = occurrence;
    return copy;
  };
  if (position.IsAxisOccurrence()) {
    // A direction of a rigid pattern leads to the first occurrence, which in turn leads to the
    // others when its own dependents are looked up.
    if (pattern->GetRigidOccurrences()) positions.insert(copyAt(0));
  } else if (position.occurrence > 0) {
    // Only the first of a row of a rectangular pattern leads the others of its row.
    if (IsRectangularPattern(pattern)) {
      const int perRow = static_cast<const RectangularPattern*>(pattern)->GetXCount();
      // With 4 occurrences in a row, occurrence 4 leads 5, 6 and 7, while 4 + 1 = 5 leaves a
      // remainder of 1 and leads none. The test for a positive count also keeps the remainder from
      // dividing by zero.
      if (perRow > 0 && position.occurrence % perRow == 0) {
        for (int other = position.occurrence + 1; other < position.occurrence + perRow; ++other) {
          positions.insert(copyAt(other));
        }
      }
    }
  } else if (position.occurrence == 0) {
    int count = pattern->GetOccurrenceCount();
    if (BehaviourTypeOf(pattern) == StructureObjectBehaviourTypeChangeLeafShape &&
        !HoldsReferences(pattern)) {
      // A parent that changes leaf shape numbers through all its children, as in
      // GetPatternPositionsOfFace. Three children of 4 occurrences make 12, so occurrence 0 leads
      // 1 to 11 and not just 1 and 2.
      count *= position.GetChildPatternOccurrenceCount();
    }
    for (int other = 1; other < count; ++other) positions.insert(copyAt(other));
    if (position.faceIndex == PatternPosition::kWholeOccurrence) {
      position.AddDirectionPositions(positions);
    }
  }
  return static_cast<int>(positions.size());
}

Pattern* ConfigureManager2::GetPatternOfImpliedNCSRPF(Tag feature) {
  const std::map<Tag, Pattern*>& implied = TestGetImpliedNCSRPFs();
  const auto found = implied.find(feature);
  return found == implied.end() ? nullptr : found->second;
}

// Without a solver, a pattern or a star the answer is 0, so the first occurrence counts as the
// centre. The answer can change once the solver has built a star for the pattern.
int ConfigureManager2::GetPatternStarMasterOccurrence(const PatternPosition& position) {
  const Solver* solver = GetSolver();
  const EntityPatternStarBase* star =
      solver && position.pattern ? solver->GetEntityPatternStar(position.pattern) : nullptr;
  return star ? star->GetCentreOccurrenceNum() : 0;
}

// ---- The rules of a pattern

void ConfigureManager2::CreatePatternRuleClusters(Pattern* pattern, StructureObject* parent) {
  Solver* solver = GetSolver();
  EntityPatternStarBase* star = solver ? solver->GetEntityPatternStar(pattern) : nullptr;
  // A pattern of patterns whose children keep their leaves: the centre child keeps its own rules.
  if (star && !HoldsReferences(pattern) && ChangesSpacingAtFirstLevel(pattern)) {
    // The centre is found by comparing star elements, since the search is for the occurrence whose
    // element is the centre itself. The child found there gets its rules with this pattern as its
    // parent, and the search ends.
    const StarElement* centre = star->GetStarCentre();
    for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
      if (star->GetStarElement(occurrence) != centre) continue;
      if (Pattern* child = AsPattern(FirstMemberOf(pattern, occurrence))) {
        CreatePatternRuleClusters(child, pattern);
      }
      break;
    }
  }

  const FacePatternSpacingBehaviourType behaviour = pattern->GetSpacingBehaviour(parent);
  // Without a star there are no solved spacings to keep, so only a pattern with fixed spacing goes
  // on, and then only for the direction rules of a rigid grid.
  if (!star && behaviour != FacePatternSpacingBehaviourTypeFixed) return;
  auto* grid = IsRectangularPattern(pattern) ? static_cast<RectangularPattern*>(pattern) : nullptr;
  if (grid && pattern->GetRigidOccurrences()) AddPatternDirectionRules(*grid);

  OperationsManager* operations = GetOperationsManager();
  // Corner rules take the place of the spacing rules, as the spacing itself is free to change.
  // While an operation edits the spacing, this branch is skipped and the star's spacing rules are
  // used. Having no operations manager counts as not being edited.
  if (grid && pattern->GetRigidOccurrences() &&
      behaviour == FacePatternSpacingBehaviourTypeChange &&
      !(operations && operations->IsFacePatternSpacingBeingEdited(pattern))) {
    AddPatternCornerOccurrenceRules(pattern, *grid);
    return;
  }
  if (star) AddPatternSpacingRules(pattern, *star);
}

void ConfigureManager2::AddPatternDirectionRules(const RectangularPattern& grid) {
  std::vector<ConfigureRule> directionRules;
  for (const Reference* direction :
       {grid.GetXDirectionReference(), grid.GetYDirectionReference()}) {
    // A grid may lack a direction reference. If it lacks both, no rule exists and no cluster is
    // defined.
    if (!direction) continue;
    const ConfigureRule rule(direction->GetRefDefPair(), RuleTypeDoNotRotate, Vec(), -1);
    AddRuleThenAddToSolver(rule);
    directionRules.push_back(rule);
  }
  if (!directionRules.empty()) {
    DefineRuleCluster(
        new ConfigureRuleCluster(ClusterBehaviourClassPatternDirection, directionRules));
  }
}

// The corners of the grid hold it in place while its spacing changes.
void ConfigureManager2::AddPatternCornerOccurrenceRules(Pattern* pattern,
                                                        const RectangularPattern& grid) {
  const Tag tag = pattern->GetTag();
  const int count = pattern->GetOccurrenceCount();
  std::vector<int> corners = {0, count - 1};
  // A 4 by 3 grid has 12 occurrences: 0 and 11 are two corners, and places (3, 0) and (0, 2) give
  // the other two. In a single row or column those two would fall on the ends already listed, so
  // they are left out.
  if (grid.GetXCount() >= 2 && grid.GetYCount() >= 2) {
    corners.push_back(grid.GetOccurrenceNum(grid.GetXCount() - 1, 0));
    corners.push_back(grid.GetOccurrenceNum(0, grid.GetYCount() - 1));
  }
  // A corner is passed over when it holds a face that the operations drag, in whichever instance.
  std::set<Tag> selected;
  GetSelectedEntities(selected);
  std::vector<ConfigureRule> occurrenceRules;
  for (const int occurrence : corners) {
    std::vector<Reference*> faces;
    pattern->GetFilteredFacesFromOccurrence(occurrence, faces);
    if (std::ranges::any_of(faces, [&selected](const Reference* face) {
          return face && selected.contains(face->GetEntityTag());
        })) {
      continue;
    }
    ConfigureRule rule(RefDefPair{tag, nullptr}, RuleTypeDoNotMove, Vec(), -1,
                       RuleData::CSysRuleTypeNone, RuleData::PatternRuleTypeDoNotMoveOccurrence);
    // The rule names the pattern as a whole and this index picks the occurrence. It has to be set
    // before the rule is handed over and copied, or the corners could not be told apart.
    rule.SetPatternOccurrenceIndex(occurrence);
    rule.SetExternallyVisible(false);
    AddRuleThenAddToSolver(rule);
    occurrenceRules.push_back(rule);
  }
  // The cluster is defined even if each corner was passed over, in which case its list of rules is
  // empty.
  DefineRuleCluster(new ConfigureRuleClusterPatternOccurrence(tag, occurrenceRules));
}

// One rule for each spacing that the star solves; a closed ring's spacing is fixed by its count.
void ConfigureManager2::AddPatternSpacingRules(Pattern* pattern,
                                               const EntityPatternStarBase& star) {
  const Tag tag = pattern->GetTag();
  const RefDefPair patternPair{tag, nullptr};
  // The rules differ only in their pattern rule type, and all of them are hidden from the outside.
  const auto spacingRule = [&patternPair](RuleData::PatternRuleType type) {
    ConfigureRule rule(patternPair, RuleTypeKeepPatternSpacing, Vec(), -1,
                       RuleData::CSysRuleTypeNone, type);
    rule.SetExternallyVisible(false);
    return rule;
  };
  const bool hasX = star.GetXPatternNode() != nullptr;
  const bool hasY = star.GetYPatternNode() != nullptr;
  // When both spacings are solved, the two rules share one cluster, so they are treated together.
  // The rules go to the solver first and the cluster is defined afterwards.
  if (hasX && hasY) {
    const ConfigureRule x = spacingRule(RuleData::PatternRuleTypeKeepX);
    const ConfigureRule y = spacingRule(RuleData::PatternRuleTypeKeepY);
    auto* cluster = new ConfigureRuleClusterPatternSpacing(tag, {x, y});
    AddRuleThenAddToSolver(x);
    AddRuleThenAddToSolver(y);
    DefineRuleCluster(cluster);
    return;
  }
  RuleData::PatternRuleType type = RuleData::PatternRuleTypeNone;
  if (hasX) {
    type = RuleData::PatternRuleTypeKeepX;
  } else if (hasY) {
    type = RuleData::PatternRuleTypeKeepY;
  } else if (star.GetAxisPatternNode() && IsCircular(pattern) &&
             !static_cast<const CircularPattern*>(pattern)->IsClosed()) {
    type = RuleData::PatternRuleTypeKeepAxis;
  }
  // The type is still None when the star solves no spacing or when the circular pattern is closed.
  // Then there is neither a rule nor a cluster.
  if (type == RuleData::PatternRuleTypeNone) return;
  const ConfigureRule rule = spacingRule(type);
  auto* cluster = new ConfigureRuleClusterPatternSpacing(tag, {rule});
  AddRuleThenAddToSolver(rule);
  DefineRuleCluster(cluster);
}

// ---- A pattern and its nest, from one entity

namespace {

// True on the first visit only. Objects are told apart by their id, and the set is the one in
// expansion_, which the rigid and the non-rigid path share.
bool InsertProcessedObject(std::set<int>& processed, const TaggedEntity* object) {
  return processed.insert(object->GetId()).second;
}

bool IsProcessedObject(const std::set<int>& processed, const TaggedEntity* object) {
  return processed.contains(object->GetId());
}

}  // namespace

// Handles the pattern, then climbs to its parents, then goes down to its children. The marks in
// processedObjectIds keep the walk from going back and forth between a parent and its children.
void ConfigureManager2::ProcessPattern(Pattern* pattern, Tag entity, int faceIndex, bool rigidOnly,
                                       std::vector<RefDefPair>* collected, Pattern* parent) {
  if (pattern->GetRigidOccurrences()) {
    ProcessRigidPatternOccurrences(pattern, entity, faceIndex, rigidOnly, collected, parent);
  } else if (!rigidOnly) {
    // The face index goes in by reference and may be filled in there. The calls for parents and
    // children below then pass on the index that was found instead of looking it up again from the
    // entity.
    ProcessNonRigidPattern(pattern, entity, faceIndex, false, collected, parent);
  }

  // A reference and not a copy: the calls below add marks, and later turns of the loops must see
  // them.
  const std::set<int>& processed = expansion_.processedObjectIds;
  for (StructureObject* each : pattern->GetStructureObjectParents()) {
    Pattern* up = AsPattern(each);
    if (!up) continue;
    const StructureObjectBehaviourType type = BehaviourTypeOf(up);
    if (rigidOnly) {
      // In rigid mode only an all rigid parent carries the hold further up. Other parents leave
      // their occurrences free, so the climb stops at them.
      if (type == StructureObjectBehaviourTypeAllRigid && !IsProcessedObject(processed, up)) {
        ProcessPattern(up, entity, faceIndex, true, collected, nullptr);
      }
      continue;
    }
    // A parent that changes its leaves' shape is revisited for every new entity.
    const bool revisit = type == StructureObjectBehaviourTypeChangeLeafShape &&
                         patterns_.processedPatterns.insert(entity).second;
    if (!IsProcessedObject(processed, up) || revisit) {
      ProcessPattern(up, entity, faceIndex, false, collected, nullptr);
    }
  }

  if (HoldsReferences(pattern)) return;
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    Pattern* child = AsPattern(FirstMemberOf(pattern, occurrence));
    if (child && !IsProcessedObject(processed, child)) {
      // The child learns its parent, which decides its spacing behaviour and keeps a non-rigid
      // child from reporting itself to the graph as a separate pattern.
      ProcessPattern(child, entity, faceIndex, rigidOnly, collected, pattern);
    }
  }
}

// The first part runs once per pattern and registers it. The second runs on each call and collects
// what moves with the entity. The third adds the ends of the edges collected in this call.
void ConfigureManager2::ProcessRigidPatternOccurrences(Pattern* pattern, Tag entity,
                                                       int /*faceIndex*/, bool /*rigidOnly*/,
                                                       std::vector<RefDefPair>* collected,
                                                       Pattern* parent) {
  Interaction* interaction = GetInteraction();
  const SLBUtils& utils = interaction->GetSLBUtils();
  OperationsManager* operations = GetOperationsManager();
  const bool spacingEdited = operations && operations->IsFacePatternSpacingBeingEdited(pattern);
  // All the faces of the pattern are held together only if the spacing is fixed and no operation
  // is editing it. In any other case just the occurrence with the entity is held.
  const bool freeToAppend =
      !spacingEdited && pattern->GetSpacingBehaviour(parent) == FacePatternSpacingBehaviourTypeFixed;
  // Marks where this call starts to write, so that the last loop leaves alone the entries that
  // earlier calls put in the list.
  const std::size_t start = collected ? collected->size() : 0;

  if (InsertProcessedObject(expansion_.processedObjectIds, pattern)) {
    AddFoundDataThenAddToSolver(
        ConfigureFoundData(ConfigureFoundDataTypePattern, pattern, -1, {}, false, 0));
    // Under a parent that does not change spacing at the first level, the nested pattern goes to
    // the solver but brings neither a graph entry nor rules of its own.
    if (!parent || ChangesSpacingAtFirstLevel(parent)) {
      GetBehaviourGraph()->AddRigidOccurencePattern(pattern, spacingEdited);
      CreatePatternRuleClusters(pattern, parent);
    }
    if (collected && freeToAppend &&
        (!parent || BehaviourTypeOf(parent) != StructureObjectBehaviourTypeAllRigid)) {
      pattern->AppendFilteredFaces(*collected);
    }
  }

  const bool isProfileEdge = interaction->EntityIsProfileOrSketchEdge(entity);
  if (HoldsReferences(pattern) && collected && (utils.IsFace(entity) || isProfileEdge)) {
    if (freeToAppend) {
      if (parent) pattern->AppendFilteredFaces(*collected);
    } else {
      // The occurrence that holds the entity moves as one piece: its members go along.
      int occurrence = StructureObject::kNoOccurrence;
      // Each occurrence is collected once per pattern. A second entity of the same occurrence adds
      // nothing, since its members are already in the list.
      if (pattern->GetOccurrenceIndex(entity, occurrence) && occurrence >= 0 &&
          patterns_.processedRigidOccurrences[pattern].insert(occurrence).second) {
        StructureObject::Members members;
        pattern->GetOccurrence(occurrence, members, /*filtered=*/false);
        for (Object* member : members) {
          if (member && member->GetObjectType() == ObjectTypeReference) {
            collected->push_back(static_cast<Reference*>(member)->GetRefDefPair());
          }
        }
      }
    }
  }

  if (!isProfileEdge || !collected) return;
  // The end is fixed before the loop because the loop appends to the same list. It works by index
  // and copies the tag, since an append can move the storage and would leave iterators or
  // references dangling.
  const std::size_t end = collected->size();
  for (std::size_t i = start; i < end; ++i) {
    const Tag edge = (*collected)[i].entity;
    if (!utils.IsEdge(edge)) continue;
    std::vector<Tag> vertices;
    utils.GetEdgeVertices(edge, vertices);
    for (const Tag vertex : vertices) {
      if (vertex != kNullTag) collected->push_back({vertex, nullptr});
    }
  }
}

void ConfigureManager2::ProcessNonRigidPattern(Pattern* pattern, Tag entity, int& faceIndex,
                                               bool /*rigidOnly*/,
                                               std::vector<RefDefPair>* /*collected*/,
                                               Pattern* parent) {
  Interaction* interaction = GetInteraction();
  std::set<Tag>& handled = patterns_.processedPatternEntities[pattern];
  const bool isNew = handled.insert(entity).second;
  // An entity seen before, or one that is neither a face nor part of a profile or sketch, picks
  // out no set of faces. The pattern is then registered without faces, and only if nothing has
  // registered it yet.
  if (!isNew || !(interaction->GetSLBUtils().IsFace(entity) ||
                  interaction->IsProfileOrSketchEntity(entity))) {
    // The pattern is known as a whole only.
    if (InsertProcessedObject(expansion_.processedObjectIds, pattern)) {
      AddFoundDataThenAddToSolver(
          ConfigureFoundData(ConfigureFoundDataTypePattern, pattern, -1, {}, false, 0));
      GetBehaviourGraph()->AddFixedOccurencePattern(pattern, {});
    }
    return;
  }
  // A direction entity is not a patterned face, so there are no matching faces to look up. It
  // stays recorded as handled.
  if (pattern->IsDirectionEntity(entity)) return;

  std::vector<Reference*> faces;
  // A negative index means that the set of faces is not known yet: it is found from the entity and
  // the index is returned to ProcessPattern. With a known index the faces are read directly, or
  // gathered from the children when the pattern holds patterns and changes leaf shape.
  if (faceIndex < 0) {
    pattern->GetPatternedFaces(entity, faceIndex, faces, /*includeMissing=*/true);
  } else if (HoldsReferences(pattern)) {
    pattern->GetPatternedFacesFromIndex(faceIndex, faces, /*includeMissing=*/true);
  } else if (BehaviourTypeOf(pattern) == StructureObjectBehaviourTypeChangeLeafShape) {
    pattern->ExpandPatternedFacesFromChildren(faceIndex, faces, /*includeMissing=*/true);
    for (const Reference* face : faces) {
      if (face) patterns_.processedPatterns.insert(face->GetEntityTag());
    }
  }
  InsertProcessedObject(expansion_.processedObjectIds, pattern);
  // Handed over whatever the mark says: a pattern has several sets of matching faces, and each new
  // set has to reach the solver even if the pattern is known already.
  AddFoundDataThenAddToSolver(
      ConfigureFoundData(ConfigureFoundDataTypePattern, pattern, faceIndex, faces, false, 0));

  std::vector<std::vector<Tag>> vertexGroups;
  AddVertexPatternsForFacePattern(pattern, faces, faceIndex, vertexGroups);
  // With a parent given, the graph and the rules are left alone here. The solver has had the faces
  // in either case.
  if (!parent) {
    BehaviourGraph* graph = GetBehaviourGraph();
    graph->AddFixedOccurencePattern(pattern, faces);
    for (const std::vector<Tag>& group : vertexGroups) graph->AddPatternVertices(pattern, group);
    if (ChangesSpacingAtFirstLevel(pattern)) CreatePatternRuleClusters(pattern, nullptr);
  }
  // Reaching the pattern through face 11 with matches 12 and 13 marks all three, so a later call
  // with 12 takes the short path at the top. Missing occurrences were asked for and can appear as
  // null entries.
  for (const Reference* face : faces) {
    if (face) handled.insert(face->GetEntityTag());
  }
}

bool ConfigureManager2::ProcessFacePatternPosition(const PatternPosition& position) {
  std::set<PatternPosition, PatternPositionLessThan>& processed =
      patterns_.facePatternPositionsProcessed[position.pattern];
  // The position is recorded before its dependents are followed. Positions can lead back to each
  // other, as a direction leads to occurrence 0 and that one to the directions, and this mark ends
  // the circle.
  if (!processed.insert(position).second) return false;
  AddFoundDataThenAddToSolver(ConfigureFoundData(position));
  GetBehaviourGraph()->AddPatternPosition(position);

  Positions dependents;
  GetDependentPatternPositions(position, dependents);
  PurityManager& purity = GetPurityManager();
  for (const PatternPosition& dependent : dependents) {
    const auto& known = patterns_.facePatternPositionsProcessed[dependent.pattern];
    // Known positions are sorted out first, so the purity manager is not asked about them again. A
    // dependent that it declines is not recorded and can still be taken up later from another
    // position.
    if (!known.contains(dependent) && purity.ShouldAddPatternPositionToSolver(dependent)) {
      ProcessFacePatternPosition(dependent);
    }
  }
  return true;
}

}  // namespace ZELMOUNIT017
