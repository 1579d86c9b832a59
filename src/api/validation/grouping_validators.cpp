// Checks of the input of calls on equivalence classes, relations changed together, toolkit
// features and feature samples, finders, found data and found relationships.

#include <cmath>
#include <set>

#include "api/validation/validator_frame.h"
#include "finding/found_relationship.h"
#include "finding/found_relationship_information.h"
#include "finding/geometric_finder.h"
#include "finding/relationship_finder.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/equivalence/equivalence_class_reference.h"
#include "model/equivalence/found_data.h"
#include "model/equivalence/member_analyser.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/feature_options.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/features.h"
#include "toolkit/items.h"

namespace ZELMOUNIT017 {
namespace {

// The toolkit's type of a feature that holds faces still to be made rigid.
constexpr GYX_feat_type kRigidFeatureType = GYX_feat_rigid_c;

// The member that a tag names for a class, seen through the instance where one is given: a
// reference as it stands, a class by its one reference in that instance.
Object* ResolveMember(ValidatorFrame& frame, Tag member, Instance* instance) {
  // The result is null whenever the frame has been given a refusal, so callers need only test the
  // pointer and must not add a code of their own.
  TaggedEntity* object = frame.FindObject(member);
  if (!frame.Check(object != nullptr, ResultTypeBadInput)) return nullptr;
  // A reference combined with an instance is a conflict, because only a class is looked up through
  // an instance.
  if (object->GetObjectType() == ObjectTypeReference) {
    return frame.Check(!instance, ResultTypeMemberInstanceConflict) ? dynamic_cast<Object*>(object)
                                                                    : nullptr;
  }
  // An object that is neither a reference nor a class makes the cast null and is refused as bad
  // input.
  auto* memberClass = dynamic_cast<EquivalenceClass*>(object);
  if (!frame.Check(memberClass != nullptr, ResultTypeBadInput)) return nullptr;
  if (!instance) return memberClass;
  std::vector<EquivalenceClassReference*> references;
  frame->FindInEquivalenceClassReferenceMap(memberClass, instance, references);
  // Exactly one reference may stand for the class in that instance. None leaves nothing to test,
  // and two leave it unclear which is meant; both give the not-a-member code.
  if (!frame.Check(references.size() == 1, ResultTypeNotMember)) return nullptr;
  return references.front();
}

bool CheckMember(ValidatorFrame& frame, EquivalenceClass& equivalenceClass, Tag member,
                 Tag instanceTag) {
  // Stays null for a null tag, which ResolveMember takes to mean that no instance was named. A tag
  // that is given but is no instance is refused rather than ignored.
  Instance* instance = nullptr;
  if (instanceTag != kNullTag) {
    instance = frame.Find<Instance>(instanceTag);
    if (!frame.Check(instance != nullptr, ResultTypeBadInput)) return false;
  }
  const Object* object = ResolveMember(frame, member, instance);
  // The null test comes first so that a failure in ResolveMember keeps its own code instead of
  // being followed by the not-a-member one.
  return object && frame.Check(equivalenceClass.HasMember(object), ResultTypeNotMember);
}

// Whether the member could join a class of the analyser's kind; the analyser's code is the answer.
bool OfferMember(ValidatorFrame& frame, EquivalenceClassMemberAnalyser& analyser, Tag member,
                 Tag instanceTag) {
  auto* object = frame.Find<Object>(member);
  if (!frame.Check(object != nullptr, ResultTypeBadInput)) return false;
  Instance* instance = nullptr;
  if (instanceTag != kNullTag) {
    instance = frame.Find<Instance>(instanceTag);
    if (!frame.Check(instance != nullptr, ResultTypeBadInput)) return false;
  }
  // A fresh code for the analyser to write to, handed to the frame afterwards. The bool returned
  // here is therefore the analyser's verdict as the frame sees it.
  ResultType answer = ResultTypeOk;
  analyser.AddMember(object, instance, &answer);
  return frame.Take(answer);
}

bool AreDistinctIndices(const Array<int>& indices, int count) {
  std::set<int> seen;
  for (int index : indices) {
    // With a count of 4, the indices 3, 0 pass; 4 is out of range and 0, 0 is a repeat. An empty
    // list passes, so a caller that needs an entry must test for that itself.
    if (index < 0 || index >= count || !seen.insert(index).second) return false;
  }
  return true;
}

// The finder whose found relationships the application names by index.
GeometricFinder* FindFinder(Interaction& interaction) {
  // Found relationship information takes precedence over the session's relationship finder when it
  // exists, even if the finder it holds is null. Callers must test the returned pointer.
  if (const FoundRelationshipInformation* information =
          interaction.GetFoundRelationshipInformation()) {
    return information->GetGeometricFinder();
  }
  return interaction.GetRelationshipFinder().GetGeometricFinder();
}

// Every object of the members of type relationship occurs once over all of them.
bool AreRelationshipMemberObjectsDistinct(ValidatorFrame& frame, GeometricFinder& finder,
                                          const RelationshipMemberDataUnitSet& members) {
  const std::vector<FoundRelationship*>& found = finder.GetFoundRelationships();
  // One set serves all members, so an object shared by two members is refused just like one that
  // occurs twice within a single member.
  std::set<const Object*> seen;
  for (const RelationshipMemberDataUnit& member : members) {
    // Other member types are passed over before their index is read, since only this type's index
    // is looked up in the finder's list.
    if (member.GetType() != RelationshipMemberTypeFoundRelationship) continue;
    // Guards the lookup below. With four relationships found, indices 0 to 3 are usable. The size
    // is cast to int so that the comparison stays between signed values.
    if (member.GetIndex() < 0 || member.GetIndex() >= static_cast<int>(found.size())) return false;
    auto* instance = frame.Find<Instance>(member.GetInstance());
    std::vector<Object*> objects;
    FoundRelationshipMember({found[member.GetIndex()], instance}).GetMemberObjects(objects);
    for (const Object* object : objects) {
      // Null entries are skipped, so several of them do not count as repeats of one another.
      if (object && !seen.insert(object).second) return false;
    }
  }
  return true;
}

}  // namespace

void Implementation::ValidateEqualOffsetRelations(const Interface& interface,
                                                  const Array<int>& relations, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!relations.IsEmpty(), ResultTypeBadInput)) return;
  const Relation* first = frame.Find<Relation>(relations[0]);
  // The first relation's magnitude is the yardstick for the rest. If the first tag names no
  // relation, 0.0 only fills the place, because the loop starts with that same tag and refuses it.
  const double value = first ? std::abs(first->GetValue()) : 0.0;
  for (Tag tag : relations) {
    const Relation* relation = frame.Find<Relation>(tag);
    // The null test must lead, as every later condition reads the relation. Magnitudes are
    // compared, so offsets of -5 and 5 agree while 5 and 6 do not. The first relation passes
    // through here too, which is how its type and state get checked.
    if (!frame.Check(relation && !relation->GetIsDangling() &&
                         relation->IsReferenceCombinationValid() &&
                         !frame->IsEvaluateOperationTarget(const_cast<Relation*>(relation)) &&
                         relation->GetType() == RelationTypeOffset &&
                         IsLinearEqual(std::abs(relation->GetValue()), value),
                     ResultTypeBadInput)) {
      return;
    }
  }
}

void Implementation::ValidateEquivalenceClassMember(const Interface& interface,
                                                    int equivalenceClass, int member, int instance,
                                                    ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  auto* found = frame.Find<EquivalenceClass>(equivalenceClass);
  if (!frame.Check(found != nullptr, ResultTypeBadInput)) return;
  // The returned bool is dropped because CheckMember reports to the frame as it goes.
  CheckMember(frame, *found, member, instance);
}

void Implementation::ValidateEquivalenceClassMembers(const Interface& interface,
                                                     int equivalenceClass,
                                                     const Array<int>& members,
                                                     const Array<int>& instances,
                                                     ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  auto* found = frame.Find<EquivalenceClass>(equivalenceClass);
  // The two lists run in parallel: entry i of the instances belongs to entry i of the members,
  // with a null tag where no instance applies. Unequal lengths would make the loop below read past
  // the shorter one.
  if (!frame.Check(found && !members.IsEmpty() && members.GetSize() == instances.GetSize(),
                   ResultTypeBadInput)) {
    return;
  }
  for (int i = 0; i < members.GetSize(); ++i) {
    if (!CheckMember(frame, *found, members[i], instances[i])) return;
  }
}

void Implementation::ValidateEquivalenceClassMemberNew(const Interface& interface,
                                                       int equivalenceClass, int member,
                                                       int instance, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<EquivalenceClass>(equivalenceClass);
  if (!frame.Check(found != nullptr, ResultTypeBadInput)) return;
  EquivalenceClassMemberAnalyser analyser(found);
  // Set before the member is offered. The merge check below uses the opposite setting, so the two
  // cannot share a configured analyser.
  analyser.SetIgnoreSameTypeParent(false);
  OfferMember(frame, analyser, member, instance);
}

void Implementation::ValidateEquivalenceClassMerge(const Interface& interface, int first,
                                                   int second, int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* kept = frame.Find<EquivalenceClass>(first);
  const auto* merged = frame.Find<EquivalenceClass>(second);
  // Both the tags and the objects they lead to must differ, so a class cannot be merged with
  // itself. The types are compared only after both classes are known to exist.
  if (!frame.Check(reserved == 0 && first != second && kept && merged && kept != merged,
                   ResultTypeBadInput) ||
      !frame.Check(kept->GetType() == merged->GetType(), ResultTypeDifferentClassTypes)) {
    return;
  }
  // Built on the first class alone, to which each member of the second is then offered. Swapping
  // the arguments of the call therefore asks a different question.
  EquivalenceClassMemberAnalyser analyser(kept);
  analyser.SetIgnoreSameTypeParent(true);
  for (Object* member : merged->GetMembers()) {
    // Reset for each member, so that the code taken by the frame belongs to the member just
    // offered. The first one refused ends the check.
    ResultType answer = ResultTypeOk;
    analyser.AddMember(member, nullptr, &answer);
    if (!frame.Take(answer)) return;
  }
}

void Implementation::ValidateFoundClassType(const Interface& interface, int foundData,
                                            EquivalenceClassType type, int reserved,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(reserved == 0, ResultTypeBadInput)) return;
  const auto* found = frame.Find<FoundData>(foundData);
  // A missing tag, found data of another type and a failed cast all end up as null here, so the
  // single check below covers them.
  const auto* equivalenceClass =
      found && found->GetType() == FoundDataTypeEquivalenceClass
          ? dynamic_cast<const EquivalenceClass*>(found->GetZELMOObject())
          : nullptr;
  // Classes of same direction and same shape are refused outright as bad input, before
  // compatibility is asked, which has a code of its own.
  if (!frame.Check(equivalenceClass &&
                       equivalenceClass->GetType() != EquivalenceClassTypeSameDirection &&
                       equivalenceClass->GetType() != EquivalenceClassTypeSameShape,
                   ResultTypeBadInput)) {
    return;
  }
  frame.Check(EquivalenceClass::IsCompatibleMemberClass(type, equivalenceClass->GetType(),
                                                        equivalenceClass->GetGeometryDefinition()),
              ResultTypeClassTypeNotAllowed);
}

void Implementation::ValidateFoundDataMember(const Interface& interface, int foundData, int member,
                                             int instance, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<FoundData>(foundData);
  // The lookup may run before the found data is tested because it does not use it; both pointers
  // are checked together before either is dereferenced.
  const Object* object =
      EquivalenceClassMemberAnalyser::FindMemberObject(&*frame, member, instance);
  if (!frame.Check(found && object, ResultTypeBadInput)) return;
  ResultType answer = ResultTypeOk;
  // The verdict is taken from the code written to answer, not from the call's return value.
  found->IsValidMember(object, &answer);
  frame.Take(answer);
}

void Implementation::ValidateFeatureIdentifiers(const Interface& interface, int reference,
                                                const Array<int>& features, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<ReferenceBase>(reference);
  // A tag that names no reference yields the null geometry tag, which the next check refuses along
  // with geometry that is absent, of the wrong kind or in use.
  const Tag geometry = found ? found->GetRefDefPair().entity : kNullTag;
  if (!frame.Check(geometry != kNullTag && frame.Utils().IsGeom(geometry) &&
                       frame.Utils().IsUnusedGeom(geometry, true),
                   ResultTypeBadInput)) {
    return;
  }
  const int version = frame.CallVersion();
  // All features are checked for a nonzero identifier first, because the second loop searches the
  // body by that identifier.
  for (Tag feature : features) {
    if (!frame.Check(ToolkitIsFeature(version, feature) && ToolkitFeatAskIdentifier(feature) != 0,
                     ResultTypeBadInput)) {
      return;
    }
  }
  // The search is confined to the body that owns the reference's geometry, so geometry without a
  // body is refused even when the list of features is empty.
  const ZELMOBody body = GetOwningBody(geometry);
  if (!frame.Check(!body.IsNull(), ResultTypeBadInput)) return;
  std::vector<Tag> collected;
  for (Tag feature : features) {
    std::vector<Tag> matching;
    body.FindFeatures(ToolkitFeatAskIdentifier(feature),
                      frame->GetFeatureMultipleBodyParameters(body), matching);
    // An identifier must lead to one feature only; none or several in the body are refused, and
    // front is read only after the size has been confirmed.
    if (!frame.Check(matching.size() == 1 && ToolkitIsFeature(version, matching.front()),
                     ResultTypeBadInput)) {
      return;
    }
    collected.push_back(matching.front());
  }
  // Being found is not enough: each search must lead back to the very feature that was named. If
  // feature 12 has an identifier that finds feature 40 in this body, the lists differ and the call
  // is refused. The order matches because both loops follow the same list.
  frame.Check(collected == features.AsVector(), ResultTypeBadInput);
}

void Implementation::ValidateFeatureMakeOptions(const Interface& interface,
                                                const Array<int>& entities,
                                                const Array<int>& values, int options,
                                                ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(entities.GetSize() == values.GetSize(), ResultTypeBadInput)) return;
  const auto* makeOptions = frame.Find<MakeFeatureOptions>(options);
  if (!makeOptions) return;
  GYX_TOPOL_make_feat_o_s record;
  static_cast<void>(makeOptions->GetOptions(record));
  // Copied into a set for the lookup by value in the loop. These labels are compared with the
  // values given beside the entities, not with the entities themselves.
  const std::set<int> exempt(record.variational_labels.begin(), record.variational_labels.end());
  const bool rigid = record.type == kRigidFeatureType;
  for (int i = 0; i < entities.GetSize(); ++i) {
    const Tag entity = entities[i];
    if (!frame.Check(frame.Utils().HasKnownClass(entity), ResultTypeBadInput)) return;
    // An exempt value spares its entity the laminar edge test only; the class test above has
    // already been applied to it.
    if (!exempt.empty() && exempt.count(values[i])) continue;
    // For a rigid feature the laminar edge control is never asked about. For other types one
    // controlled entity is enough to refuse the call.
    if (!rigid && !frame.Check(!frame->EntityHasLaminarEdgeControl(entity), ResultTypeBadInput)) {
      return;
    }
  }
  // Only a rigid feature may be made from an empty list, and the refusal is a failure rather than
  // bad input, unlike the tests above.
  frame.Check(!entities.IsEmpty() || rigid, ResultTypeFailure);
}

void Implementation::ValidateFeatureSampleBodies(const Interface& interface,
                                                 const Array<int>& bodies,
                                                 const Array<ZELMO::Double4x4>& transforms,
                                                 const Array<ZELMO::TagIndexPair>& faces,
                                                 const Array<int>& bodyIndices, int object,
                                                 ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The object is optional, so a null tag passes, but a tag that is given must lead to something.
  // Each body needs a transform of its own, hence the equal sizes.
  if (!frame.Check(object == kNullTag || frame.FindObject(object), ResultTypeBadInput) ||
      !frame.Check(!bodies.IsEmpty() && bodies.GetSize() == transforms.GetSize(),
                   ResultTypeBadInput)) {
    return;
  }
  for (Tag body : bodies) {
    if (!frame.Check(frame.Utils().IsBody(body), ResultTypeBadInput)) return;
  }
  // The pair is what must be unique, not the face. Face 7 with index 0 and again with index 1
  // passes; face 7 with index 0 twice does not.
  std::set<std::pair<Tag, int>> seen;
  for (const ZELMO::TagIndexPair& face : faces) {
    // The index picks one of the bodies, so with two bodies only 0 and 1 are allowed. The
    // insertion comes last and runs only for a usable pair.
    if (!frame.Check(frame.Utils().IsFace(face.GetTag()) && face.GetIndex() >= 0 &&
                         face.GetIndex() < bodies.GetSize() &&
                         seen.insert({face.GetTag(), face.GetIndex()}).second,
                     ResultTypeBadInput)) {
      return;
    }
  }
  // The body indices follow the same range, without repeats, and may be left empty.
  frame.Check(AreDistinctIndices(bodyIndices, bodies.GetSize()), ResultTypeBadInput);
}

void Implementation::ValidateFindSeeds(const Interface& interface, const Array<int>& seeds,
                                       ResultType& result) {
  enum class Kind { kBody, kFace, kProfileEdge };
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!seeds.IsEmpty(), ResultTypeBadInput)) return;
  // Repeats show up as a set smaller than the list: seeds 4, 9, 4 give two entries against three.
  // This precedes the kind test, so a repeated seed of an unusable kind is reported as a
  // duplicate.
  const std::set<Tag> distinct(seeds.begin(), seeds.end());
  if (!frame.Check(static_cast<int>(distinct.size()) == seeds.GetSize(), ResultTypeDuplicate)) {
    return;
  }
  const SLBUtils& utils = frame.Utils();
  // The kind of a seed, or the code that refuses it.
  const auto kindOf = [&](Tag seed, Kind& kind) {
    if (utils.IsBody(seed)) {
      kind = Kind::kBody;
    } else if (utils.IsFace(seed)) {
      // An edge counts only when it belongs to a profile; any other edge falls through to the last
      // branch and is refused.
      kind = Kind::kFace;
    } else if (utils.IsEdge(seed) && frame->IsProfileEntity(seed)) {
      kind = Kind::kProfileEdge;
    } else {
      // Tells a real entity of an unusable kind from a tag that is no entity at all, so the
      // application gets a different code for each.
      return utils.IsEntity(seed) ? ResultTypeWrongEntityKind : ResultTypeBadInput;
    }
    return ResultTypeOk;
  };
  Kind first = Kind::kBody;
  // The first seed sets the kind that all must share. It is classified ahead of the loop because
  // first has to hold its kind before any comparison.
  if (!frame.Take(kindOf(seeds[0], first))) return;
  for (Tag seed : seeds) {
    Kind kind = Kind::kBody;
    // A seed that is usable in itself is still refused when its kind differs: a body followed by a
    // face gives bad input.
    if (!frame.Take(kindOf(seed, kind)) || !frame.Check(kind == first, ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateFindWithin(const Interface& interface, const Array<int>& faces,
                                        const Array<int>& bodies, int object, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  std::set<Tag> distinct;
  // The faults are gathered in one flag because they share one code. Once it is false, the loop's
  // conditions short-circuit and no further face is examined.
  bool valid = (object == kNullTag || frame.FindObject(object)) && !faces.IsEmpty();
  for (Tag face : faces)
    valid = valid && frame.Utils().IsFace(face) && distinct.insert(face).second;
  // Exactly one body is accepted, and its size test guards the read of bodies[0].
  frame.Check(valid && bodies.GetSize() == 1 && frame.Utils().IsBody(bodies[0]),
              ResultTypeBadInput);
}

void Implementation::ValidateFoundRelationshipIndex(const Interface& interface, int index,
                                                    ResultType& result) {
  ValidatorFrame frame(interface, result);
  // A negative index is refused before any finder is sought, which leaves only the upper bound to
  // test at the end.
  if (!frame || !frame.Check(index >= 0, ResultTypeBadInput)) return;
  const GeometricFinder* finder = FindFinder(*frame);
  // Having no finder is a failure of state, not of the argument, and so has a code apart from that
  // of an index out of range.
  if (!frame.Check(finder != nullptr, ResultTypeFailure)) return;
  frame.Check(index < static_cast<int>(finder->GetFoundRelationships().size()), ResultTypeBadInput);
}

void Implementation::ValidateFoundRelationshipMembers(
    const Interface& interface, int information,
    const Array<Array<ZELMO::RelationshipMemberData>>& groups, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<FoundRelationshipInformation>(information);
  if (!found) return;
  const bool selfSymmetry = found->GetIsSelfSymmetry();
  RelationshipMemberDataUnitSet members;
  // Counts members as given, while the set holds distinct ones. For self symmetry two equal
  // members give a count of 2 and a set of one.
  int count = 0;
  for (const auto& group : groups) {
    if (!frame.Check(!group.IsEmpty(), ResultTypeBadInput)) return;
    for (const ZELMO::RelationshipMemberData& member : group) {
      // The insertion is the left operand so that the member enters the set in either case; self
      // symmetry merely excuses a repeat.
      if (!frame.Check(members.insert(RelationshipMemberDataUnit(member)).second || selfSymmetry,
                       ResultTypeMembersDoNotMatch)) {
        return;
      }
    }
    count += group.GetSize();
  }
  // A call without any members passes this test. With four expected, three are too few and five
  // too many, each with its own code.
  if (!selfSymmetry && count >= 1) {
    const int expected = found->GetNumberOfMemberData();
    if (!frame.Check(count <= expected, ResultTypeTooManyMembers) ||
        !frame.Check(count >= expected, ResultTypeTooFewMembers)) {
      return;
    }
  }
  // Self symmetry has its own rule in place of the expected number: no members, or a pair.
  if (selfSymmetry && !frame.Check(count == 0 || count == 2, ResultTypeBadInput)) return;
  if (members.empty()) return;
  // The comparison is handed result itself, so both its return value and the frame's state must be
  // good before going on.
  if (!found->AreMemberDataIdenticalWith(members, &result) || !frame.Passed()) return;
  GeometricFinder* finder = found->GetGeometricFinder();
  const GeometricFindRelationshipType type = found->GetFoundRelationshipType();
  // The distinctness test needs a finder to look the indices up in, and is left out for self
  // symmetry and for these two relationship types.
  if (!finder || selfSymmetry || type == GeometricFindRelationshipTypeCoplaxis ||
      type == GeometricFindRelationshipTypeSymmetric) {
    return;
  }
  frame.Check(AreRelationshipMemberObjectsDistinct(frame, *finder, members),
              ResultTypeMemberInstanceConflict);
}

void Implementation::ValidateGeometricFindData(const Interface& interface,
                                               const ZELMO::GeometricFindData& data,
                                               ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const GeometricFindOptions* options = frame->GetGeometricFindOptions();
  if (!options) return;
  // Both Max values are exclusive bounds, so the two loops visit each pair of relationship and
  // geometry type once.
  for (int relationship = 0; relationship < GeometricFindRelationshipTypeMax; ++relationship) {
    for (int geometry = 0; geometry < GeometricFindGeometryTypeMax; ++geometry) {
      const auto r = static_cast<GeometricFindRelationshipType>(relationship);
      const auto g = static_cast<GeometricFindGeometryType>(geometry);
      // Refuses only a pair that the data marks as not supported while the session's options
      // support it. The reverse passes, as do pairs on which both say not supported and those
      // where neither does.
      if (!frame.Check(data.GetFindLevel(r, g) != GeometricFindLevelNotSupported ||
                           options->GetFindLevel(r, g) == GeometricFindLevelNotSupported,
                       ResultTypeBadFindLevel)) {
        return;
      }
    }
  }
}

void Implementation::ValidateGeometryAndBody(const Interface& interface, int geometry, int body,
                                             ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  // Partitions are compared first, so entities of different partitions get that code whatever the
  // geometry's owner may be.
  if (!frame.Check(utils.EntityGetPartition(geometry) == utils.EntityGetPartition(body),
                   ResultTypeWrongPartition)) {
    return;
  }
  const ZELMOBody owner = GetOwningBody(geometry);
  // Geometry that no body owns passes here, without a look at its topology.
  if (owner.IsNull()) return;
  std::vector<Tag> topology;
  utils.GeomGetTopology(geometry, &topology);
  // Owned geometry must meet two conditions: its owner is not the given body, and no topology is
  // attached to it. Geometry already in that body, or carrying a face or edge elsewhere, is
  // refused with the same code.
  frame.Check(owner != ZELMOBody(body) && topology.empty(), ResultTypeWrongOwner);
}

}  // namespace ZELMOUNIT017
