// The graph's objects for patterns and mirrors. Unlike most facts, one pattern or mirror of the
// model keeps one object, which later calls extend.

#include "configure/algorithm2/configure_manager2.h"
#include "configure/algorithm2/vertex_pattern_cache.h"
#include "configure/behaviour_graph/behaviour_graph.h"
#include "configure/behaviour_graph/structure_objects.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/mirror.h"
#include "model/structures/pattern.h"
#include "model/structures/pattern_position.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

using Nodes = std::vector<BehaviourNode*>;
using IndexMap = BehaviourNodeMap<std::int32_t>;

// Gives null for a null object as well as for one of another type, so a single test of the result
// covers both.
Reference* ReferenceOf(Object* object) { return dynamic_cast<Reference*>(object); }

}  // namespace

// ---- Patterns ----

std::vector<BehaviourNode*> BehaviourGraph::PatternDirectionNodes(Pattern* pattern) {
  // Reads through the pattern without a test, so callers must rule out null first. Null references
  // are dropped.
  std::vector<Reference*> references;
  pattern->AppendDirectionReferences(references);
  Nodes nodes;
  for (const Reference* reference : references) {
    if (reference) nodes.push_back(FindOrCreateBehaviourNode(reference->GetRefDefPair()));
  }
  return nodes;
}

// Returns the pattern's single object, created from these arguments or extended with them. The
// pattern must not be null, since its tag is the search key. The vertex methods pass empty maps
// and directions simply to obtain the object.
BehaviourGraphPattern* BehaviourGraph::FindOrCreatePatternObject(Pattern* pattern,
                                                                 const IndexMap& occurrences,
                                                                 const IndexMap& positions,
                                                                 const Nodes& directions) {
  auto* object = static_cast<BehaviourGraphPattern*>(
      FindObject(pattern->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypePattern));
  if (!object) return CreateBehaviourGraphPattern(occurrences, positions, directions, pattern);
  object->AddPatternFaceNodes(occurrences, positions);
  object->AddPatternDirectionNodes(directions);
  return object;
}

BehaviourGraphPattern* BehaviourGraph::CreateBehaviourGraphPattern(const IndexMap& occurrences,
                                                                   const IndexMap& positions,
                                                                   const Nodes& directions,
                                                                   Pattern* pattern) {
  return Adopt(
      std::make_unique<BehaviourGraphPattern>(this, occurrences, positions, directions, pattern),
      pattern ? pattern->GetTag() : kNullTag);
}

// Turns one position into entries of two maps, node to occurrence and node to position within it.
// A whole occurrence, a face position and a vertex are treated apart. A position that fits none of
// these still reaches the last call with empty maps, which gives the pattern its object and
// directions.
void BehaviourGraph::AddPatternPosition(const PatternPosition& position) {
  Pattern* pattern = position.pattern;
  if (!pattern) return;
  const Nodes directions = PatternDirectionNodes(pattern);
  const int occurrence = position.occurrence;
  const int member = position.faceIndex;
  IndexMap occurrences;
  IndexMap positions;
  if (member == PatternPosition::kWholeOccurrence && !position.IsAxisOccurrence()) {
    StructureObject::Members objects;
    pattern->GetOccurrence(occurrence, objects, false);
    if (pattern->GetMemberObjectType() == MemberObjectType::kReferenceMember) {
      for (std::size_t i = 0; i < objects.size(); ++i) {
        if (const Reference* reference = ReferenceOf(objects[i])) {
          BehaviourNode* node = FindOrCreateBehaviourNode(reference->GetRefDefPair());
          occurrences[node] = occurrence;
          // The position is the index in the member list, so skipped members leave gaps: for a
          // reference, a null and a reference, the stored positions are 0 and 2.
          positions[node] = static_cast<std::int32_t>(i);
        }
      }
    } else if (!objects.empty() && objects.front()) {
      // When the first member is itself a pattern, its filtered faces all take the parent's
      // occurrence number. They get no position entry.
      if (const auto* child = dynamic_cast<const Pattern*>(objects.front())) {
        std::vector<Tag> faces;
        child->GetFilteredFaces(faces);
        for (Tag face : faces) occurrences[NodeOf(face)] = occurrence;
      }
    }
  } else if (member >= 0) {
    if (position.IsFacePosition()) {
      std::vector<Tag> entities;
      PatternPosition::GetEntitiesOfPosition(position, entities, false);
      for (Tag entity : entities) {
        if (entity == kNullTag) continue;
        BehaviourNode* node = NodeOf(entity);
        occurrences[node] = occurrence;
        positions[node] = member;
      }
    } else if (position.HasVertexIdentifier()) {
      Tag vertex = kNullTag;
      position.GetFEV(vertex);
      // The index stays -1 when there is no owner_ to supply the vertex pattern cache.
      int index = -1;
      if (owner_)
        owner_->GetVertexPatternCache().GetFoundVertexPatternIndex(pattern, vertex, index);
      // A vertex goes to the object with its index rather than through the face maps, so this
      // branch returns before the common call at the end.
      AddVertexNodeToPattern(NodeOf(vertex), index, pattern);
      return;
    }
  }
  FindOrCreatePatternObject(pattern, occurrences, positions, directions);
}

// Numbers the given references by the occurrence they fall in and adds them to the pattern's
// object. References for which no occurrence is found are left out.
void BehaviourGraph::AddFixedOccurencePattern(Pattern* pattern,
                                              const std::vector<Reference*>& references) {
  if (!pattern) return;
  // In a pattern of patterns an entity's occurrence runs through all the children.
  int stride = -1;
  // The stride is the occurrence count of the first child pattern found. The break leaves the
  // inner loop and the test on stride ends the outer one. The numbering below applies this one
  // count to all children, so it relies on them being of equal size.
  if (pattern->GetMemberObjectType() == MemberObjectType::kStructureObjectMember) {
    for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount() && stride < 0;
         ++occurrence) {
      StructureObject::Members objects;
      pattern->GetOccurrence(occurrence, objects, true);
      for (Object* object : objects) {
        if (const auto* child = dynamic_cast<const Pattern*>(object)) {
          stride = child->GetOccurrenceCount();
          break;
        }
      }
    }
  }
  IndexMap occurrences;
  IndexMap positions;
  for (const Reference* reference : references) {
    if (!reference) continue;
    // In a child pattern `occurrence` is the child's and `outer` the parent's: the number runs
    // through the children, each child's occurrences in turn.
    int occurrence = -1;
    int member = -1;
    int outer = -1;
    pattern->GetOccurrenceIndex(reference->GetEntityTag(), occurrence, &member, &outer);
    // Tested before the node is requested, so a reference outside the pattern does not bring a new
    // node into the graph.
    if (occurrence < 0) continue;
    BehaviourNode* node = FindOrCreateBehaviourNode(reference->GetRefDefPair());
    // With a stride of 4, occurrence 1 of the child at outer 2 becomes 2 * 4 + 1 = 9. A negative
    // outer means there is no parent level, and the number is used as it is.
    occurrences[node] = outer < 0 ? occurrence : outer * stride + occurrence;
    positions[node] = member;
  }
  FindOrCreatePatternObject(pattern, occurrences, positions, PatternDirectionNodes(pattern));
}

// Reads the members from the pattern itself instead of taking a list, and does nothing unless its
// occurrences are rigid. With firstMemberOnly it stops at the first occurrence that yields an
// entry.
void BehaviourGraph::AddRigidOccurencePattern(Pattern* pattern, bool firstMemberOnly) {
  if (!pattern || !pattern->GetRigidOccurrences()) return;
  Interaction* interaction = GetInteraction();
  IndexMap occurrences;
  IndexMap positions;
  IndexMap vertices;
  // The end vertices of a patterned profile or sketch edge follow its occurrence.
  const auto addEdgeVertices = [&](Tag entity, int occurrence) {
    if (!interaction || !interaction->EntityIsProfileOrSketchEdge(entity)) return;
    std::vector<Tag> ends;
    interaction->GetSLBUtils().GetEdgeVertices(entity, ends);
    for (Tag end : ends) {
      // A vertex shared by edges of two occurrences keeps the later number, since the loop runs
      // upwards and overwrites.
      if (end != kNullTag) vertices[NodeOf(end)] = occurrence;
    }
  };
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    StructureObject::Members objects;
    pattern->GetOccurrence(occurrence, objects, true);
    if (pattern->GetMemberObjectType() == MemberObjectType::kReferenceMember) {
      for (std::size_t j = 0; j < objects.size(); ++j) {
        const Reference* reference = ReferenceOf(objects[j]);
        if (reference) {
          BehaviourNode* node = FindOrCreateBehaviourNode(reference->GetRefDefPair());
          occurrences[node] = occurrence;
          positions[node] = static_cast<std::int32_t>(j);
          addEdgeVertices(reference->GetEntityTag(), occurrence);
        }
        // Stops after the first slot even when it holds no reference. The map may then still be
        // empty, and the test at the end of the outer loop moves on to the next occurrence.
        if (firstMemberOnly) break;
      }
    } else if (pattern->GetMemberObjectType() == MemberObjectType::kStructureObjectMember) {
      for (Object* object : objects) {
        const auto* child = dynamic_cast<const Pattern*>(object);
        if (!child) continue;
        for (int inner = 0; inner < child->GetOccurrenceCount(); ++inner) {
          StructureObject::Members members;
          child->GetOccurrence(inner, members, true);
          for (Object* member : members) {
            const Reference* reference = ReferenceOf(member);
            // A null member is passed over before the break below, so firstMemberOnly takes the
            // first member that is not null. That break leaves just the innermost loop: a child
            // with 3 occurrences can still add three nodes.
            if (!member) continue;
            if (reference) {
              // Members of child patterns take the parent's occurrence, with no stride and no
              // position entry, unlike in AddFixedOccurencePattern. All the inner occurrences of
              // one child thus share a number.
              occurrences[FindOrCreateBehaviourNode(reference->GetRefDefPair())] = occurrence;
              addEdgeVertices(reference->GetEntityTag(), occurrence);
            }
            if (firstMemberOnly) break;
          }
        }
      }
    }
    if (firstMemberOnly && !occurrences.empty()) break;
  }
  CreateBehaviourGraphPattern(occurrences, positions, PatternDirectionNodes(pattern), pattern);
  if (vertices.empty()) return;
  // Vertex occurrences are added in a second step because the creation call takes just the member
  // maps and directions. They stay out of the member maps, so they do not affect the
  // firstMemberOnly test either.
  if (auto* object = static_cast<BehaviourGraphPattern*>(
          FindObject(pattern->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypePattern))) {
    object->AddVertexOccurrenceNodes(vertices);
  }
}

void BehaviourGraph::AddPatternVertices(Pattern* pattern, const std::vector<Tag>& vertices) {
  Nodes nodes;
  for (Tag vertex : vertices) {
    if (vertex != kNullTag) nodes.push_back(NodeOf(vertex));
  }
  // If no vertex is left after dropping null tags, no group is added and no pattern object is
  // created for it.
  if (!nodes.empty()) AddVertexNodesToPattern(nodes, pattern);
}

void BehaviourGraph::AddVertexNodesToPattern(const Nodes& vertices, Pattern* pattern) {
  if (!pattern) return;
  FindOrCreatePatternObject(pattern, {}, {}, {})->AddVertexGroup(vertices);
}

void BehaviourGraph::AddVertexNodeToPattern(BehaviourNode* vertex, int index, Pattern* pattern) {
  if (!pattern) return;
  FindOrCreatePatternObject(pattern, {}, {}, {})->AddVertexNode(vertex, index);
}

// ---- Mirrors ----

BehaviourGraphMirror* BehaviourGraph::FindOrCreateMirrorObject(Mirror* mirror, const Nodes& sideOne,
                                                               const Nodes& sideTwo,
                                                               BehaviourNode* plane) {
  // One mirror keeps one object, and the groups are added whether it was found or just made. The
  // plane is used at creation alone, so an existing object is not given the one passed here. The
  // mirror must not be null.
  auto* object = static_cast<BehaviourGraphMirror*>(
      FindObject(mirror->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeMirror));
  if (!object)
    object = Adopt(std::make_unique<BehaviourGraphMirror>(this, plane, mirror), mirror->GetTag());
  object->AddSymmetricGroups(sideOne, sideTwo);
  return object;
}

void BehaviourGraph::AddMirrorSymmetries(const std::vector<MirrorPair>& pairs) {
  for (const auto& [mirror, references] : pairs) {
    const Reference* planeReference = mirror ? mirror->GetMirrorPlaneReference() : nullptr;
    // Nodes here are looked up and not created, so a pair counts only if its plane and both sides
    // are already in the graph.
    BehaviourNode* plane =
        planeReference ? FindBehaviourNode(planeReference->GetRefDefPair()) : nullptr;
    BehaviourNode* a =
        references.first ? FindBehaviourNode(references.first->GetRefDefPair()) : nullptr;
    BehaviourNode* b =
        references.second ? FindBehaviourNode(references.second->GetRefDefPair()) : nullptr;
    // A null mirror has no plane node, so the test on plane also protects the call. An incomplete
    // pair is skipped and the loop goes on, unlike in AddMirrorGroupSymmetries.
    if (plane && a && b) FindOrCreateMirrorObject(mirror, {a}, {b}, plane);
  }
}

// Handles paired sides, then rigid mirrors, then self-symmetric groups, creating nodes as needed.
// A failure in one step returns from the whole method, so the later steps do not run, while
// objects adopted before it remain.
void BehaviourGraph::AddMirrorGroupSymmetries(
    const std::vector<MirrorGroupPair>& pairs, const std::vector<Mirror*>& rigidMirrors,
    const std::vector<std::vector<Reference*>>& selfSymmetricGroups) {
  const auto nodeOf = [this](const Reference* reference) {
    return reference ? FindOrCreateBehaviourNode(reference->GetRefDefPair()) : nullptr;
  };
  // Collects the nodes of the references; false at the first that has none.
  const auto collect = [&nodeOf](const std::vector<Reference*>& references, Nodes& nodes) {
    for (const Reference* reference : references) {
      BehaviourNode* node = nodeOf(reference);
      if (!node) return false;
      nodes.push_back(node);
    }
    return true;
  };

  for (const auto& [mirror, sides] : pairs) {
    const Reference* planeReference = mirror ? mirror->GetMirrorPlaneReference() : nullptr;
    BehaviourNode* plane = nodeOf(planeReference);
    // A mirror that cannot be taken whole ends the collection.
    if (!mirror || !plane || sides.first.size() != sides.second.size()) return;
    Nodes sideOne;
    Nodes sideTwo;
    // Both sides are collected in full before the object is touched. If the third of five pairs
    // lacks a reference, none of this mirror's pairs is added.
    for (std::size_t i = 0; i < sides.first.size(); ++i) {
      BehaviourNode* one = nodeOf(sides.first[i]);
      BehaviourNode* two = nodeOf(sides.second[i]);
      if (!one || !two) return;
      sideOne.push_back(one);
      sideTwo.push_back(two);
    }
    FindOrCreateMirrorObject(mirror, sideOne, sideTwo, plane);
  }
  for (Mirror* mirror : rigidMirrors) {
    if (!mirror) continue;
    std::vector<Reference*> leaves;
    mirror->AppendAllLeafReferences(leaves, true);
    Nodes nodes;
    // A null leaf ends the method, and the partly filled list is dropped with it. The check comes
    // before the search for an object, so it applies to mirrors that already have one too.
    if (!collect(leaves, nodes)) return;
    // Since the paired mirrors were handled first, a mirror that got its object there keeps it and
    // receives no second one built from its leaves.
    if (FindObject(mirror->GetTag(), BehaviourGraphObject::BehaviourGraphObjectTypeMirror))
      continue;
    Adopt(std::make_unique<BehaviourGraphMirror>(this, nodes, mirror), mirror->GetTag());
  }
  for (const std::vector<Reference*>& group : selfSymmetricGroups) {
    if (group.empty()) continue;
    Nodes nodes;
    if (!collect(group, nodes)) return;
    // These groups belong to no mirror of the model, so the object gets a null mirror and no tag.
    // Each group that is not empty makes an object of its own.
    Adopt(std::make_unique<BehaviourGraphMirror>(this, nodes, nullptr));
  }
}

}  // namespace ZELMOUNIT017
