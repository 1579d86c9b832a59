// Making, finding, checking and destroying references.

#include "model/references/reference.h"

#include <algorithm>

#include "corvane/topology.h"
#include "kernel/slb_utils.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/relations/relation.h"
#include "session/interaction.h"
#include "update/section.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// The geometry of a laminar edge follows from something else, and so does that of its vertices.
bool IsRuledByLaminarEdge(Interaction& interaction, Tag edgeOrVertex, const ZELMOBody& body) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  const bool isEdge = utils.IsEdge(edgeOrVertex);
  // For a construction body the topology alone decides: the edge itself must be laminar, or the
  // vertex must have a laminar edge. In other bodies the interaction's record of laminar edge
  // control decides instead.
  if (body.IsConstruction(interaction.GetVersion())) {
    return isEdge ? utils.EdgeIsLaminar(edgeOrVertex)
                  : utils.VertexGetLaminarEdges(edgeOrVertex, nullptr);
  }
  std::vector<Tag> edges = {edgeOrVertex};
  // A vertex is judged through its edges, and one edge under laminar control is enough to rule it.
  if (!isEdge) utils.VertexGetOrientedEdges(edgeOrVertex, edges);
  return std::ranges::any_of(
      edges, [&](Tag edge) { return interaction.EntityHasLaminarEdgeControl(edge); });
}

// A section entity is as bound as the entities that it was cut from.
bool IsRuledByComplexFeature(Interaction& interaction, Tag entity) {
  std::vector<Tag> entities = {entity};
  if (interaction.IsASectionEntity(entity)) interaction.GetSourceEntities(entity, entities);
  return std::ranges::any_of(entities, [&](Tag topol) {
    return interaction.TopolHasAssociatedNonVariationalComplexFeature(topol);
  });
}

// Returns the first objection met, so the order of the tests decides which reason a caller sees.
// An edge that is both ruled by a laminar edge and part of a complex feature is reported as not
// variational. The test for a live entity stands at the top because the later ones ask the kernel
// for its body and class.
ResultType CheckEntity(Interaction& interaction, Tag entity) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  if (interaction.FindInUnreferenceableEntityList(entity) || !utils.IsEntity(entity)) {
    return ResultTypeBadInput;
  }
  const ZELMOBody body = GetOwningBody(entity);
  const bool isVertex = utils.IsVertex(entity);
  if ((isVertex || utils.IsEdge(entity)) && IsRuledByLaminarEdge(interaction, entity, body)) {
    return ResultTypeEntityNotVariational;
  }
  // Free geometry has no owning body and skips this test.
  if (body.IsNotNull() && IsRuledByComplexFeature(interaction, entity)) {
    return ResultTypeEntityInComplexFeature;
  }
  if (isVertex && body.GetType() == SLB_BODY_type_minimum_c) return ResultTypeWrongEntityKind;
  return ResultTypeOk;
}

// The instance must belong to the same interaction and place the very part that the entity lies
// in; one of another part would give a pair that means nothing.
bool Places(const Instance& instance, Interaction* interaction, Tag entity) {
  return instance.GetInteraction() == interaction &&
         instance.GetZELMOPart() == ZELMOPart(interaction, entity);
}

// Gives the caller a list of its own, which stays steady while the caller destroys or changes the
// references in it.
std::vector<Reference*> ReferencesTo(Interaction* interaction, Tag entity) {
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(interaction, entity, references);
  return references;
}

}  // namespace

// Sets the entity only. The behaviour keeps its default, Modelling, until CreateInBody puts
// another in its place.
Reference::Reference(Interaction* interaction, Tag entity, Instance* instance)
    : Undoable(interaction, ObjectTypeReference, instance) {
  fields_.entity = entity;
}

// ---- Making and finding

Reference* Reference::Create(Interaction* interaction, Tag entity, Instance* instance,
                             ResultType* result, bool* existed) {
  ResultType ignored;
  // Callers may pass no `result`, so the code is bound to a local then and the rest can write to
  // it without testing.
  ResultType& code = result ? *result : ignored;
  code = ResultTypeOk;

  // The lookup comes before the checks, so an existing reference is returned even if its entity
  // would not pass them now. It is also what keeps a pair from getting a second reference.
  if (Reference* reference = interaction->FindInReferenceMap(entity, instance)) {
    if (existed) *existed = true;
    return reference;
  }
  // When this or the next check fails, `existed` is left as the caller set it.
  if (instance && !Places(*instance, interaction, entity)) {
    code = ResultTypeBadInput;
    return nullptr;
  }
  if (!CanReferenceEntity(interaction, entity, code)) return nullptr;

  if (existed) *existed = false;
  if (GetOwningBody(entity).IsNotNull()) {
    ReferenceBehaviour behaviour;
    // A new reference takes over the behaviour that the entity's other references have, for
    // instance Positioning from one in another instance. The return value can be ignored, since
    // `behaviour` is set either way.
    FindBehaviourForEntity(interaction, entity, behaviour);
    return CreateInBody(interaction, entity, instance, behaviour);
  }
  // Free geometry has no part to keep a record in, and is found through the reference map alone.
  auto* reference = new Reference(interaction, entity, instance);
  reference->NotifyCreated();
  reference->NotifyAdded();
  return reference;
}

Reference* Reference::CreateInBody(Interaction* interaction, Tag entity, Instance* instance,
                                   ReferenceBehaviour behaviour) {
  auto* reference = new Reference(interaction, entity, instance);
  reference->fields_.behaviour = behaviour;
  reference->NotifyCreated();
  interaction->ProcessInputTag(entity);
  reference->NotifyAdded();
  if (instance) instance->AddReference(reference);
  // This does not look for an earlier record, so it belongs here, where the reference has just
  // been made.
  reference->WriteCorvaneData();
  return reference;
}

// The return value and `result` agree: true goes with ResultTypeOk and false with the reason.
bool Reference::CanReferenceEntity(Interaction* interaction, Tag entity, ResultType& result) {
  result = CheckEntity(*interaction, entity);
  return result == ResultTypeOk;
}

bool Reference::FindBehaviourForEntity(Interaction* interaction, Tag entity,
                                       ReferenceBehaviour& behaviour) {
  std::vector<Reference*> references;
  // One reference is enough to look at, because all those to an entity share one behaviour
  // whatever their instance.
  FindInteractionReferences(interaction, entity, references, /*firstOnly=*/true);
  behaviour = references.empty() ? ReferenceBehaviourModelling : references[0]->GetBehaviour();
  return !references.empty();
}

bool Reference::IsEntityInPattern(Interaction* interaction, Tag entity) {
  return std::ranges::any_of(ReferencesTo(interaction, entity),
                             [](const Reference* found) { return found->GetPatternCount() > 0; });
}

void Reference::DestroyEntityAndReferences(Interaction* interaction, Tag entity) {
  // The references go first, while the entity is still there to find them by.
  for (Reference* reference : ReferencesTo(interaction, entity)) reference->Destroy();
  const SLBUtils& utils = interaction->GetSLBUtils();
  // The tag may have been dead from the start, so it is tested before the kernel is asked to
  // delete it.
  if (utils.IsEntity(entity)) utils.EntityDelete(entity);
}

void Reference::GetRefDefPairs(const std::vector<ReferenceBase*>& references,
                               std::vector<RefDefPair>& pairs) {
  pairs.clear();
  // The pairs match the references index by index. The list must hold no null, since every element
  // is dereferenced.
  for (const ReferenceBase* reference : references) pairs.push_back(reference->GetRefDefPair());
}

void Reference::GetRefDefBehaviourPairs(const std::vector<ReferenceBase*>& references,
                                        std::vector<RefDefBehaviourPair>& pairs) {
  pairs.clear();
  for (const ReferenceBase* reference : references) {
    // Nulls are skipped here, so the result can be shorter than the input and its indices need not
    // match.
    if (reference) pairs.push_back(reference->GetRefDefBehaviourPair());
  }
}

// ---- What is referred to

bool Reference::GetIsDangling() const { return !SLBUtils().IsEntity(fields_.entity); }

void Reference::SetBehaviour(ReferenceBehaviour behaviour) {
  for (Reference* reference : ReferencesTo(GetInteraction(), fields_.entity)) {
    reference->Modify().behaviour = behaviour;
  }
}

void Reference::ReplaceEntityTag(Tag entity) {
  // The old tag is kept because the kernel record and the map entry are still filed under it.
  const Tag oldEntity = std::exchange(Modify().entity, entity);
  Interaction* interaction = GetInteraction();
  if (!interaction) return;
  MoveRecord(oldEntity);
  // The map is keyed by entity and instance, so the entry has to move with the tag. Otherwise
  // Create would still find this reference for the old entity, and would make a second one for the
  // new.
  interaction->RemoveFromReferenceMap(oldEntity, GetInstance(), this);
  interaction->AddToReferenceMap(entity, GetInstance(), this);
}

void Reference::SwapToAlternate() {
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(fields_.entity, SLBUtils().GetClassToken(fields_.entity),
                                          alternates);
  // The first alternate is taken and the others are ignored. Without one the reference keeps its
  // entity.
  if (alternates.GetSize() > 0) ReplaceEntityTag(alternates.GetAt(0));
}

// ---- Enquiries

Loop* Reference::GetLoop() const {
  const std::vector<Loop*> loops = GetUsers<Loop>();
  return loops.empty() ? nullptr : loops.front();
}

bool Reference::HasEndData() const {
  std::vector<Relation*> relations;
  GetEndDataRelations(relations);
  return !relations.empty();
}

void Reference::GetEndDataRelations(std::vector<Relation*>& relations) const {
  relations = GetUsers<Relation>();
  std::erase_if(relations, [](const Relation* user) { return user->GetEndDataMap().empty(); });
}

Section* Reference::DoesReferToSections() const {
  Section* section = nullptr;
  GetInteraction()->FindSectionReferringToSections(GetRefDefPair(), section);
  return section;
}

bool Reference::IsSectionPlaneReference() const {
  return std::ranges::any_of(GetInteraction()->GetSections(), [this](const Section* section) {
    // Compares pointers, so a reference to the same plane in another instance does not count.
    return section->GetSectionPlane() == this;
  });
}

void Reference::FindReferencesOfRefDefPair(bool alsoWithoutInstance,
                                           std::vector<Reference*>& references) const {
  GetInteraction()->FindInReferenceMap(fields_.entity, GetInstance(), references);
  // A reference without an instance has had this search already; the test keeps its results from
  // being appended twice.
  if (alsoWithoutInstance && GetInstance()) {
    GetInteraction()->FindInReferenceMap(fields_.entity, nullptr, references);
  }
}

// ---- Life and checks

void Reference::Destroy() {
  RemoveCorvaneData();
  ReferenceBase::Destroy();
}

// Collects all the faults instead of stopping at the first. The final answer is read from
// `objects`, so entries that the caller left there also make it false.
bool Reference::CheckValidity(std::vector<TaggedEntity*>& objects,
                              std::vector<InvalidityType>& reasons) {
  Object::CheckValidity(objects, reasons);
  const auto require = [&](bool condition, InvalidityType reason) {
    if (!condition) ReportInvalid(reason, objects, reasons);
  };
  const SLBUtils utils;
  const Tag entity = fields_.entity;

  require(GetObjectType() == ObjectTypeReference, InvalidityTypeBadObject);
  require(utils.HasKnownClass(entity) || utils.IsUnusedGeom(entity, true),
          InvalidityTypeDeadEntity);
  CheckInstance(objects, reasons);
  CheckUsingObjects(objects, reasons);
  // The checks below need the interaction, and a reference without one counts as invalid.
  if (!GetInteraction()) return false;

  std::vector<Reference*> ofThisPair;
  FindReferencesOfRefDefPair(false, ofThisPair);
  // The list normally holds this reference itself, so a size of 1 is right. A size of 0 passes
  // too, and 2 means that the pair is held twice.
  require(ofThisPair.size() <= 1, InvalidityTypeDuplicateReference);
  require(CheckAttribute(), InvalidityTypeBadAttribute);
  require(CheckGroup(), InvalidityTypeBadGroup);
  return objects.empty();
}

// ---- Test support

Reference* Reference::TestCreate(Interaction* interaction, Tag entity, Instance* instance) {
  return CreateInBody(interaction, entity, instance, ReferenceBehaviourModelling);
}

void Reference::TestDestroyInvalid(Damage damage) {
  // Relies on the order of the enumerators: the kinds from 1 to 9 lose their record here, while
  // kIdAboveCounter, which is 10, keeps it.
  if (damage >= Damage::kObjectType && damage <= Damage::kSecondGroupMember) RemoveCorvaneData();
  // Goes straight to TaggedEntity, past the Destroy of Reference and of ReferenceBase.
  TaggedEntity::Destroy();
}

}  // namespace ZELMOUNIT017
