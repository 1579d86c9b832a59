/*
 * Fills relation records, gives them keys for lookup, and turns a record into a relation object of
 * the interaction. A record starts from plain members or from a solver relationship, which is
 * first translated to the finder's types and faces. Accept sets the flag that marks it as wanted;
 * CreateRelationObject does not test that flag, but makes the references and the relation and
 * marks the record consumed. The array looks records up by the same key, and its index counts as
 * in step when it has as many entries as there are records.
 */
#include "finding/found_relation_data.h"
#include "finding/relation_finder.h"
#include "foundation/assertion.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "solver/graph/dim_sys_records.h"

namespace ZELMOUNIT017 {

namespace {

// A type not listed here becomes 0, the value that a default-constructed record holds.
RelationType RelationTypeOfRelationship(ZOBRelationshipType type) {
  switch (type) {
    case ZOBRelationshipTypeCoplanar: return RelationTypeCoPlanar;
    case ZOBRelationshipTypeCoaxial: return RelationTypeConcentric;
    case ZOBRelationshipTypeParallel: return RelationTypeParallel;
    case ZOBRelationshipTypePerpendicular: return RelationTypePerpendicular;
    case ZOBRelationshipTypeCoplaxis: return RelationTypeCoPlaxis;
    case ZOBRelationshipTypeTangent: return RelationTypeTangent;
    case ZOBRelationshipTypeSymmetric: return RelationTypeSymmetric;
    case ZOBRelationshipTypeSimilar: return RelationTypeSimilar;
    default: return static_cast<RelationType>(0);
  }
}

int IdOf(const Instance* instance) { return instance ? instance->GetId() : 0; }
int TagOf(const Instance* instance) { return instance ? instance->GetTag() : 0; }

}  // namespace

FoundRelationData::FoundRelationData(Interaction* interaction, int level, RelationType type,
                                     Instance* fromInstance, Tag from, Instance* toInstance,
                                     Tag to, Instance* otherInstance, Tag other)
    : interaction_(interaction), level_(level), type_(type), fromInstance_(fromInstance),
      from_(from), toInstance_(toInstance), to_(to), otherInstance_(otherInstance),
      other_(other) {}

// Delegating first sets the type and members, which the body then reads and adjusts. The
// interaction must not be null, since its kernel is asked at once.
FoundRelationData::FoundRelationData(Interaction* interaction, const ZOBFoundRelationship& found,
                                     int level)
    : FoundRelationData(interaction, level, RelationTypeOfRelationship(found.type),
                        static_cast<Instance*>(found.first.pointer), found.first.tag,
                        static_cast<Instance*>(found.second.pointer), found.second.tag,
                        static_cast<Instance*>(found.third.pointer), found.third.tag) {
  const SLBUtils& kernel = interaction->GetSLBUtils();
  if (type_ == RelationTypeSymmetric && other_ != kNullTag && kernel.IsEntity(other_)) {
    // The solver names the plane by its surface; the finder works with the face on it.
    std::vector<Tag> faces;
    // The first face stands for the surface; a surface without faces keeps its own tag here.
    if (kernel.SurfGetFaces(other_, &faces) > 0 && !faces.empty()) other_ = faces.front();
  }
  const int members = GetMemberCount();
  // Members that share one instance are recorded without it, as a relation inside that instance.
  // With from and to both in instance 7 the two pointers become null; with 7 and 9 both stay. A
  // three-member record loses them only when other is in the same instance as well.
  if (members == 2 && fromInstance_ == toInstance_) {
    fromInstance_ = toInstance_ = nullptr;
  } else if (members == 3 && fromInstance_ == toInstance_ && toInstance_ == otherInstance_) {
    fromInstance_ = toInstance_ = otherInstance_ = nullptr;
  }
}

int FoundRelationData::GetMemberCount() const {
  switch (type_) {
    case RelationTypeEqualRadius:
    case RelationTypeSimilar:
    case RelationTypeParallel:
    case RelationTypePerpendicular:
    case RelationTypeCoincident:
    case RelationTypeConcentric:
    case RelationTypeTangent:
    case RelationTypeCoPlanar:
    case RelationTypeRigid:
      return 2;
    case RelationTypeSymmetric:
    case RelationTypeCoPlaxis:
      return 3;
    case RelationTypeFixed:
      return 1;
    default:
      return 0;
  }
}

// The key ignores the level and the flags, and puts the member with the lower tag first. From 40
// and to 25, both without instance, give 25, 0, 40, 0, then other, its instance id and the type;
// from 25 and to 40 give the same.
FoundRelationKey FoundRelationData::MakeKey() const {
  // Equal tags put the to member first, so swapped records meet.
  const bool fromFirst = from_ < to_;
  const Tag low = fromFirst ? from_ : to_;
  const Instance* lowInstance = fromFirst ? fromInstance_ : toInstance_;
  const Tag high = fromFirst ? to_ : from_;
  const Instance* highInstance = fromFirst ? toInstance_ : fromInstance_;
  return {{low, IdOf(lowInstance), high, IdOf(highInstance), other_, IdOf(otherInstance_),
           static_cast<int32_t>(type_)}};
}

// The callback is asked only on the step from not accepted to accepted, and having no options or
// no callback counts as consent. A record that is accepted already is not asked about again, and
// clearing the flag never asks.
bool FoundRelationData::Accept(bool accept, bool askApplication) {
  if (accept && !accepted_ && askApplication) {
    const GeometricFindOptions* options = interaction_->GetGeometricFindOptions();
    const ZELMO::FindAcceptRelationCallback callback =
        options ? options->GetFindAcceptRelationCallback() : nullptr;
    accepted_ = !callback || callback(interaction_->GetTag(), level_, type_, from_,
                                      TagOf(fromInstance_), to_, TagOf(toInstance_), other_,
                                      TagOf(otherInstance_));
    return accepted_;
  }
  accepted_ = accept;
  return accepted_;
}

Relation* FoundRelationData::CreateRelationObject() {
  const std::pair<Tag, Instance*> members[] = {
      {from_, fromInstance_}, {to_, toInstance_}, {other_, otherInstance_}};
  std::vector<Reference*> references;
  std::vector<Reference*> made;
  for (int i = 0; i < GetMemberCount(); ++i) {
    const auto [entity, instance] = members[i];
    // Looked up before Create, because afterwards a new reference could not be told from one that
    // stood before.
    const bool existed = interaction_->FindInReferenceMap(entity, instance) != nullptr;
    Reference* reference = Reference::Create(interaction_, entity, instance);
    if (!reference) return nullptr;
    references.push_back(reference);
    if (!existed) made.push_back(reference);
  }
  Relation* relation = Relation::Create(interaction_, type_, references);
  if (!relation) {
    // A reference that stood before may be the application's, unused as it is.
    for (Reference* reference : made) {
      if (reference->GetObjectCount() == 0) reference->Destroy();
    }
    return nullptr;
  }
  RelationFinder& finder = interaction_->GetRelationFinder();
  finder.AddCreatedRelation(relation);
  finder.AddFoundRelation(relation, level_);
  consumed_ = true;
  return relation;
}

// ---- The array's index

bool FoundRelationDataArray::Find(const FoundRelationData& record, int& position) {
  if (!IndexInStep()) {
    // The string literal is never null, so its negation is false and the assertion holds only for
    // an empty index.
    ZELMO_ASSERT(index_.empty() || !"the index of found records was out of step");
    index_.clear();
    for (size_t i = 0; i < records_.size(); ++i) {
      index_[records_[i].MakeKey()] = static_cast<int>(i);
    }
  }
  const auto found = index_.find(record.MakeKey());
  if (found == index_.end()) return false;
  position = found->second;
  return true;
}

// Keeps the first record of each key and the order of what remains, and rebuilds the index on the
// way. Keys A, B, A leave A at 0 and B at 1, and 2 is returned.
int FoundRelationDataArray::RemoveDuplicates() {
  if (IndexInStep()) return GetSize();
  index_.clear();
  std::vector<FoundRelationData> records = std::move(records_);
  records_.clear();
  for (FoundRelationData& record : records) {
    if (index_.emplace(record.MakeKey(), static_cast<int>(records_.size())).second) {
      records_.push_back(std::move(record));
    }
  }
  return GetSize();
}

}  // namespace ZELMOUNIT017
