// What the last relationship find found, the point where entities meet, and the pairs of members
// that relations and mirrors match up.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "finding/relation_finder.h"
#include "model/datums/virtual_vertex_foundation.h"
#include "model/non_persistent_object_manager.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "model/structures/mirror.h"
#include "options/geometric_find_options.h"

namespace ZELMOUNIT017 {

using ZELMO::Position;

namespace {

// Mirrors nest no deeper than this.
constexpr int kMaxMirrorDepth = 10;

// Gives an array of exactly two tags, entity first. The entity is already a tag; the instance is
// an object and must be turned into one.
Array<int> TagsOfPair(const RefDefPair& pair) {
  return Array<int>{pair.entity, TagOf(pair.instance)};
}

}  // namespace

int Implementation::GetFoundRelations(const Handle& handle, Array<int>* found, ResultType& result) {
  EntryFrame frame(handle, result);
  // A failed frame must not be dereferenced, so it is treated like missing options and both answer
  // 0.
  const GeometricFindOptions* options = frame ? frame->GetGeometricFindOptions() : nullptr;
  if (!options) return 0;
  switch (options->GetGeometricFindAlgorithm()) {
    case GeometricFindAlgorithmRelationBased: {
      const auto relations = frame->GetRelationFinder().GetFoundRelations();
      // The array is optional: null asks for the count alone. Tags are appended, so what the
      // caller already holds stays in front of them.
      if (found) {
        found->Reserve(found->GetSize() + static_cast<int>(relations.size()));
        for (const auto& [relation, level] : relations) found->Add(TagOf(relation));
      }
      return static_cast<int>(relations.size());
    }
    case GeometricFindAlgorithmEquivalenceClassBased: {
      // A copy: the walk must not see the find's records change.
      const auto objects = frame->GetNonPersistentObjectManager().GetFoundObjects();
      // This is an upper limit, because other kinds of object are skipped below. With 5 found
      // objects of which 3 are relations or equivalence classes, room is made for 5 and the count
      // ends at 3.
      if (found) found->Reserve(found->GetSize() + static_cast<int>(objects.size()));
      int count = 0;
      for (const auto& [object, level] : objects) {
        // A null record ends the walk with a failure. Tags added before it stay in the array, and
        // the count returned covers just those.
        if (!frame.Require(object != nullptr, ResultTypeFailure)) break;
        const ObjectType type = object->GetObjectType();
        // The filter stands before the count, so the number returned equals the number of tags
        // added.
        if (type != ObjectTypeRelation && type != ObjectTypeEquivalenceClass) continue;
        ++count;
        if (found) found->Add(TagOf(object));
      }
      return count;
    }
    default:
      return 0;
  }
}

int Implementation::GetFoundRelationValue(const Handle& handle, int relation, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return 0;
  // The cast covers two cases at once: a tag that names nothing and a tag that names something
  // other than a relation. Both end as null and are answered with ResultTypeNotSupported.
  auto* found = dynamic_cast<Relation*>(frame->FindTaggedEntityFromTag(relation));
  // The finder answers 0 with ResultTypeNotSupported for a relation that it did not find.
  result = ResultTypeOk;
  if (!found) {
    result = ResultTypeNotSupported;
    return 0;
  }
  return frame->GetRelationFinder().GetFoundRelationLevel(found, result);
}

bool Implementation::GenerateVirtualVertexPosition(const Handle& handle, const Array<int>& entities,
                                                   const Position& start, Position& position,
                                                   ResultType& result) {
  EntryFrame frame(handle, result);
  // The entities are processed before the frame is tested, so that the one test below covers the
  // entry and its inputs together.
  frame.ProcessInputs(entities);
  if (!frame) return false;
  PivotVertexData corner;
  bool underDefined = false;
  const bool made = VirtualVertexFoundation::s_makeVirtualVertexData(
      frame.Get(), entities.AsVector(), Vec(start.x, start.y, start.z), corner, underDefined,
      false);
  // A point that the solve left free is no answer, whatever was made.
  if (!frame.Require(!underDefined, ResultTypePointNotDetermined)) return false;
  if (made) {
    position = {corner.position.x, corner.position.y, corner.position.z};
    return true;
  }
  // When nothing was made, the caller gets its own start point back along with the failure. The
  // under-defined case has returned earlier and leaves the position untouched.
  result = ResultTypeFailure;
  position = start;
  return false;
}

bool Implementation::GetPairsThatSatisfyRelation(const Relation* relation, int& count,
                                                 Array<Array<int>>& first,
                                                 Array<Array<int>>& second) {
  // The outputs are reset ahead of the tests, so a null relation or a type that is not handled
  // leaves two empty lists and a count of 0.
  first.RemoveAll();
  second.RemoveAll();
  count = 0;
  if (!relation) return false;
  const RelationType type = relation->GetType();
  if (type != RelationTypeTangent && type != RelationTypeSymmetric && type != RelationTypeOffset) {
    return false;
  }
  std::vector<RefDefPair> firstPairs;
  std::vector<RefDefPair> secondPairs;
  if (!relation->GetPairsThatSatisfyRelation(count, firstPairs, secondPairs)) return false;
  // Having no pairs is a valid answer, so this is true with both lists empty, unlike the refusals
  // around it.
  if (count < 1) return true;
  // The lists must agree in length but may be longer than the count, and then only the first pairs
  // are taken. With a count of 2, lists of 3 and 3 give two pairs, while 1 and 1 or 3 and 2 are
  // refused. The loop below depends on this for its indices.
  if (firstPairs.size() != secondPairs.size() || static_cast<int>(firstPairs.size()) < count) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    first.Add(TagsOfPair(firstPairs[i]));
    second.Add(TagsOfPair(secondPairs[i]));
  }
  return true;
}

int Implementation::GetPrimaryMirrorReferences(const Mirror& first, const Mirror& second,
                                               std::vector<Reference*>& references) {
  references.clear();
  std::vector<Reference*> firstList;
  std::vector<Reference*> secondList;
  const int depth = first.GetLeafReferencesAndDepth(firstList);
  second.GetLeafReferencesAndDepth(secondList);
  // The comparison includes the limit, so a depth of 9 is accepted and 10 is not. References are
  // matched by position, which makes sense only for lists of equal length.
  if (depth >= kMaxMirrorDepth || firstList.empty() || firstList.size() != secondList.size()) {
    return 0;
  }
  for (std::size_t i = 0; i < firstList.size(); ++i) {
    // The first position with a reference on both sides supplies the pair. If index 0 is null in
    // either list, the pair comes from index 1 and later ones are not read.
    if (firstList[i] && secondList[i]) {
      references = {firstList[i], secondList[i]};
      // This counts pairs, not references: 1 goes with two references in the vector, 0 with an
      // empty one.
      return 1;
    }
  }
  return 0;
}

}  // namespace ZELMOUNIT017
