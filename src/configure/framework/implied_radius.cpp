/*
 * Decides whether something holds the radius of a face or edge, and gives one answer to all
 * entities tied to it. A question goes first to the remembered answers; on a miss, a worklist
 * follows seven kinds of tie from the entity to its group, the members are examined until one is
 * constrained, and the result is stored for each of them. The owner supplies the relations and
 * operation data. The record of ties already asked for outlives a single question, so a later
 * group can come out smaller and then leans on answers stored before.
 */
#include "configure/framework/implied_radius.h"

#include "finding/geometry_data.h"
#include "foundation/analytic_geometry.h"
#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "toolkit/offsets.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

// Only these two class types make a parent class count as a radius tie; see
// GetEquivalenceClassPartners for what happens when no parent is of either type.
bool TiesRadii(const EquivalenceClass& equivalenceClass) {
  return equivalenceClass.GetType() == EquivalenceClassTypeIdentical ||
         equivalenceClass.GetType() == EquivalenceClassTypeSameShape;
}

// Whether a circle in which a section cuts a cylinder or a torus has the radius of its tube.
bool IsCrossSectionOf(const GeometryData& circle, const GeometryData& source) {
  if (circle.geometryType != GeometricFindGeometryTypeCircle) return false;
  // A plane cuts a cylinder in a circle only when it is square to the axis, so the radii agree.
  if (source.geometryType == GeometricFindGeometryTypeCylinder) return true;
  // A torus also gives circles that are centred on its axis. With major radius 10 and minor radius
  // 2, a cut through the axis gives circles of radius 2 centred 10 from the middle, which pass; a
  // cut across the axis at mid height gives radii 12 and 8 centred at the middle, which fail.
  return source.geometryType == GeometricFindGeometryTypeTorus &&
         IsPointOnCircle(circle.position, source.position, source.direction, source.radius);
}

}  // namespace

bool EntitiesWithImpliedRadius::IsRadiusConstrained(Tag entity, bool* fixed, bool* minor) {
  // The methods below use owner_ unchecked, so this test is what keeps a cache without an owner
  // from reaching them.
  const Answer answer = owner_ ? Lookup(entity) : Answer();
  if (fixed) *fixed = answer.fixed;
  if (minor) *minor = answer.minor;
  return answer.constrained;
}

const EntitiesWithImpliedRadius::Answer& EntitiesWithImpliedRadius::Lookup(Tag entity) {
  if (!answers_.contains(entity)) {
    Tags group = GatherGroup(entity);
    // When nothing holds the group, the flags are those of the member that was examined last.
    group.push_back(entity);
    const Answer answer = ComputeForGroup(group);
    // The seed stands in the group twice, but emplace keeps the first entry, so neither the repeat
    // nor a member answered earlier is overwritten.
    for (Tag member : group) answers_.emplace(member, answer);
  }
  return answers_.at(entity);
}

EntitiesWithImpliedRadius::Answer EntitiesWithImpliedRadius::ComputeForGroup(
    const Tags& group) const {
  // An answer stored for any member settles the group before anything is examined. If B was
  // answered earlier and C is now found tied to B, C takes over B's answer.
  for (Tag member : group) {
    if (const auto known = answers_.find(member); known != answers_.end()) return known->second;
  }
  Answer answer;
  for (size_t i = 0; i < group.size() && !answer.constrained; ++i) {
    answer = IsMemberConstrained(group[i]);
  }
  return answer;
}

EntitiesWithImpliedRadius::Answer EntitiesWithImpliedRadius::IsMemberConstrained(Tag entity) const {
  // Fixed always implies constrained here: both flags are set together, or the second is derived
  // from the first below. What merely drives the radius makes it constrained but not fixed.
  if (owner_->IsEntityInRigidGroup(entity)) return {.constrained = true, .fixed = true};
  Answer answer = IsRadiusConstrainedByRelation(entity);
  answer.fixed = answer.fixed || owner_->GetInteraction()->TopolHasRigidFeature(entity);
  answer.constrained = answer.constrained || answer.fixed || IsRadiusDriven(entity);
  return answer;
}

EntitiesWithImpliedRadius::Answer EntitiesWithImpliedRadius::IsRadiusConstrainedByRelation(
    Tag entity) const {
  const auto has = [&](RelationType type) {
    return owner_->HasRelationOfType(entity, type, nullptr);
  };
  const RelationSubtype boundary = RelationSubtypeBoundary;
  if (has(RelationTypeRigid) || owner_->HasRelationOfType(entity, RelationTypeFixed, &boundary)) {
    return {.constrained = true, .fixed = true};
  }

  // The radius that a torus shares with its partners is the minor one.
  const EntityClass geometryClass = SLBUtils().GetGeometryData(entity);
  // For a torus the minor-radius relation is the dimension that counts, and equal-radius relations
  // are ignored. An ellipse with nothing but a minor-radius relation yields constrained false,
  // fixed false and minor true. An equal-radius relation alone constrains without fixing.
  const bool isTorus = geometryClass == EntityClass::kTorus;
  const bool isDimensioned = has(isTorus ? RelationTypeMinorRadius : RelationTypeRadius);
  return {.constrained = isDimensioned || (!isTorus && has(RelationTypeEqualRadius)),
          .fixed = isDimensioned && !owner_->HasRelationOfTypeToDrag(entity, RelationTypeRadius),
          .minor = geometryClass == EntityClass::kEllipse && has(RelationTypeMinorRadius)};
}

bool EntitiesWithImpliedRadius::IsRadiusDriven(Tag entity) const {
  return owner_->HasSectionCircleCoincidentWithCircle(entity) ||
         owner_->IsKnownToKeepRadius(entity) || owner_->IsUnderBlendRadiusChangeControl(entity) ||
         owner_->IsSeedOfOffsetFacesDrag(entity) ||
         owner_->IsEntityTiedByEvaluateRelations(entity) ||
         owner_->IsSeedOrEffectivelyScaledRefDefPair({entity}) ||
         owner_->IsDependentOffsetOfReplacedEntity(entity) ||
         owner_->IsReblendWithoutRadiusConstraint(entity) ||
         owner_->HasAlgorithmRadiusConstraint(entity);
}

// Breadth-first walk in which the vector is both the queue and the result. It grows while it is
// read, hence the index instead of iterators; the set drops repeats, so ties that lead back to the
// seed still end the loop.
EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GatherGroup(Tag seed) {
  Tags group = {seed};
  std::set<Tag> members = {seed};
  for (size_t next = 0; next < group.size(); ++next) {
    for (Tag partner : GetTiedEntities(group[next])) {
      if (members.insert(partner).second) group.push_back(partner);
    }
  }
  return group;
}

EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GetTiedEntities(Tag entity) {
  using Cache = EntitiesWithImpliedRadius;
  // The position in this table is also the index into asked_, so each kind of tie keeps its own
  // set.
  static constexpr std::array kTies = {
      &Cache::GetPatternPartners,      &Cache::GetMirrorPartners,
      &Cache::GetRelatedPartners,      &Cache::GetCoincidentControlPartners,
      &Cache::GetOffsetPartners,       &Cache::GetEquivalenceClassPartners,
      &Cache::GetSectionCirclePartners};
  asked_.resize(kTies.size());

  owner_->FindBeforeGatheringRadiusTies(entity);
  Tags tied;
  for (size_t kind = 0; kind < kTies.size(); ++kind) {
    if (!asked_[kind].insert(entity).second) continue;
    // The partners would only name each other again.
    for (Tag partner : (this->*kTies[kind])(entity)) {
      // If A names B and C as pattern partners, neither is asked for pattern partners again, but
      // both are still asked for the other six kinds when the walk reaches them.
      asked_[kind].insert(partner);
      tied.push_back(partner);
    }
  }
  return tied;
}

EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GetPatternPartners(Tag entity) const {
  std::vector<Pattern*> patterns;
  owner_->GetInteraction()->FindPatternsContainingEntity(entity, patterns);
  Tags partners;
  for (const Pattern* pattern : patterns) {
    int faceIndex = 0;
    std::vector<Reference*> faces;
    if (!pattern->GetPatternedFaces(entity, faceIndex, faces, /*includeMissing=*/true)) continue;
    if (pattern->GetObjectType() == ObjectTypeRectangularPattern ||
        pattern->GetObjectType() == ObjectTypeCircularPattern) {
      pattern->ExpandPatternedFacesFromChildren(faceIndex, faces, /*includeMissing=*/true);
    }
    for (const Reference* face : faces) {
      // Missing faces were asked for, so entries may be null or have no entity; both are left out.
      if (face && face->GetEntityTag() != kNullTag) partners.push_back(face->GetEntityTag());
    }
  }
  return partners;
}

EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GetMirrorPartners(Tag entity) const {
  Tags partners;
  owner_->GetStructurePartnerTags(entity, partners);
  return partners;
}

EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GetRelatedPartners(Tag entity) const {
  Tags partners;
  owner_->GetSymmetricAndOffsetPartners(entity, partners);
  return partners;
}

EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GetCoincidentControlPartners(
    Tag entity) const {
  Tags partners;
  // The owner's own data comes first; the interaction is asked only when that data lacks the face.
  if (!owner_->GetCoincidentControlFaces(entity, partners)) {
    owner_->GetInteraction()->FaceGetCoiControlFaces(entity, partners);
  }
  return partners;
}

EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GetOffsetPartners(Tag entity) const {
  Tags partners;
  if (!owner_->GetOffsetsFaces(entity, partners) && SLBUtils().IsFace(entity)) {
    ToolkitFaceCollectCoincident(owner_->GetInteraction()->GetVersion(), entity, partners,
                                 /*withOffsets=*/true, /*withCoincident=*/false);
  }
  return partners;
}

EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GetEquivalenceClassPartners(
    Tag entity) const {
  std::vector<EquivalenceClass*> classes;
  if (const Reference* reference = owner_->GetInteraction()->FindInReferenceMap(entity)) {
    reference->GetEquivalenceClasses(classes);
  }
  // An entity in no class, or in several, gets no partners from this kind of tie.
  if (classes.size() != 1) return {};

  std::vector<EquivalenceClass*> parents;
  std::vector<Instance*> parentInstances;
  classes.front()->GetParents(parents, parentInstances);
  std::vector<RefDefPair> pairs;
  for (const EquivalenceClass* parent : parents) {
    if (TiesRadii(*parent)) parent->GetAllReferences(pairs, /*includeHeadReferences=*/true);
  }
  // The entity's own class serves, whatever its type, when no parent of a fitting type supplied a
  // reference.
  if (pairs.empty()) classes.front()->GetAllReferences(pairs, /*includeHeadReferences=*/true);

  Tags partners;
  for (const RefDefPair& pair : pairs) partners.push_back(pair.entity);
  return partners;
}

EntitiesWithImpliedRadius::Tags EntitiesWithImpliedRadius::GetSectionCirclePartners(
    Tag entity) const {
  std::vector<Section*> sections;
  if (!owner_->GetInteraction()->IsASourceEntityForSection(entity, &sections)) return {};
  Tags partners;
  for (const Section* section : sections) section->GetSectionEntities(entity, partners);

  const GeometryData source({entity});
  // Keeps only true cross-sections whose radius is constrained but not fixed by their own
  // relations. A circle with just an equal-radius relation stays; one with a dimension that the
  // operation leaves alone is fixed and goes.
  std::erase_if(partners, [&](Tag cut) {
    if (!IsCrossSectionOf(GeometryData({cut}), source)) return true;
    const Answer answer = IsRadiusConstrainedByRelation(cut);
    return !answer.constrained || answer.fixed;
  });
  return partners;
}

}  // namespace ZELMOUNIT017
