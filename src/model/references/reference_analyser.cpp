/*
 * Decides whether a set of references could serve a relation or a rule, before one is made from
 * them. The constructors turn the references into descriptions, and Analyse sorts these once by
 * instance, body and part into counts, flags and index sets. The two combination tests then read
 * that state and add checks of their own on number, duplicates, geometry and wireframe use. The
 * results describe the moment of construction, so a change to the model or to the descriptions
 * calls for a new analyser. The static tests at the end look at single references and need no
 * analysis.
 */
#include "model/references/reference_analyser.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>

#include "kernel/slb_utils.h"
#include "model/equivalence/equivalence_class.h"
#include "model/parts/zelmo_part.h"
#include "model/references/instance.h"
#include "model/references/loop.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/graph/geometry.h"

namespace ZELMOUNIT017 {
namespace {

using enum EntityClass;

constexpr int kThirdReference = 2;  // The plane or direction of a relation between the other two.

bool IsOneOf(EntityClass entityClass, std::initializer_list<EntityClass> classes) {
  return std::ranges::find(classes, entityClass) != classes.end();
}

// kNone for geometry that the solver cannot constrain.
EntityClass ConstrainableClass(Tag entity) {
  EntityClass entityClass = kNone;
  Geometry::FindConstrainableGeomClassFromEntity(entity, &entityClass);
  return entityClass;
}

bool IsCountValid(RelationType type, std::size_t count) {
  switch (type) {
    case RelationTypeHalfAngle:
    case RelationTypeRadius:
    case RelationTypeMinorRadius:
      return count == 1;
    case RelationTypeDistance:
    case RelationTypeAngle:
    case RelationTypeEqualRadius:
    case RelationTypeSimilar:
    case RelationTypeParallel:
    case RelationTypePerpendicular:
    case RelationTypeCoincident:
    case RelationTypeConcentric:
    case RelationTypeTangent:
    case RelationTypeCoPlanar:
    case RelationTypeEqualDirection:
    case RelationTypeEqualCurvature:
      return count == 2;
    case RelationTypeDirectedDistance:
    case RelationTypePlanarAngle:
    case RelationTypeSymmetric:
    case RelationTypeCoPlaxis:
    case RelationTypeMidPoint:
      return count == 3;
    case RelationTypeOffset:
      return count == 2 || count == 3;
    case RelationTypeFixed:
    case RelationTypeRigid:
    case RelationTypeLength:
      return count >= 1;
    default:
      // A type without a case passes with whatever number, so a new relation type is held to a
      // count only once it is listed above.
      return true;
  }
}

// 0 for the rules that are not made from references.
int ReferenceCountOfRule(RuleType type) {
  switch (type) {
    case RuleTypeKeepCoincident:
    case RuleTypeKeepParallel:
    case RuleTypeKeepDistance:
    case RuleTypeKeepRigid:
    case RuleTypeKeepPerpendicular:
      return 2;
    case RuleTypeKeepPlanarAngle:
      return 3;
    default:
      // Relies on the order of the enumerators: the types from DoNotMove to TreatAsBlend take one
      // reference. The rules for two and three are picked out first, so it does not matter whether
      // they lie inside that range.
      return type >= RuleTypeDoNotMove && type <= RuleTypeTreatAsBlend ? 1 : 0;
  }
}

bool DoesSubtypeSuitRule(ReferenceSubtype subtype, RuleType type) {
  switch (subtype) {
    case ReferenceSubtypeBoundary:
      return true;
    case ReferenceSubtypeCentre:
      return type == RuleTypeDoNotMove || type == RuleTypeTranslateInDir ||
             type == RuleTypeMinimiseTranslation;
    case ReferenceSubtypeAxis:
      // This too depends on the enumerator order: a rule type added before MinimiseTranslation
      // would accept an axis without further ado.
      return type <= RuleTypeMinimiseTranslation;
  }
  return false;
}

// Tells whether the geometry has the part that the subtype names. A cylinder has an axis but no
// centre, a sphere a centre but no axis, and a circle or torus has both. Otherwise the entity
// itself is meant, and it only has to be constrainable.
bool HasComponent(EntityClass entityClass, ReferenceSubtype subtype) {
  if (subtype == ReferenceSubtypeAxis) {
    return IsOneOf(entityClass, {kCylinder, kCone, kTorus, kCircle});
  }
  if (subtype == ReferenceSubtypeCentre) return IsOneOf(entityClass, {kCircle, kSphere, kTorus});
  return entityClass != kNone;
}

bool CanBeKeptCoincident(EntityClass first, EntityClass second) {
  if (first == second) return IsOneOf(first, {kPlane, kCylinder, kLine});
  // Puts the plane first so that one test serves both orders: point and plane become plane and
  // point, which is allowed. Line and cylinder hold no plane, stay as they are and fail.
  if (second == kPlane) std::swap(first, second);
  return first == kPlane && IsOneOf(second, {kPoint, kLine});
}

// The order of the arguments matters, so a caller that does not know which is the offset curve has
// to try both.
bool IsOffsetCurveOnBase(EntityClass offset, EntityClass base) {
  return offset == kOffsetCurve && SLBUtils::IsOffsetBaseCurveClass(base);
}

// An edge that a section made is as constrainable as the entities that it was cut from.
bool AreSourcesConstrainable(const Interaction& interaction, Tag entity) {
  // Entities other than edges pass without a look at their sources. An edge for which no sources
  // are found passes as well, since none_of holds for an empty list.
  if (!interaction.GetSLBUtils().IsEdge(entity)) return true;
  std::vector<Tag> sources;
  interaction.GetSourceEntities(entity, sources);
  return std::ranges::none_of(sources,
                              [](Tag source) { return ConstrainableClass(source) == kNone; });
}

// Works on a copy, so the caller's list does not gain the further reference.
std::vector<Reference*> With(std::vector<Reference*> references, Reference* further) {
  references.push_back(further);
  return references;
}

}  // namespace

// The `reference` member is left out on purpose of equality: two reference objects that describe
// the same thing compare as equal. Loop references all have a null entity tag, so it is the last
// key, the referenced object, that tells two loops in the same instance apart.
bool ReferenceDescriptionLessThan::operator()(const ReferenceDescription& a,
                                              const ReferenceDescription& b) const {
  if (a.entity != b.entity) return a.entity < b.entity;
  const RollableEntityPtrLessThan less;
  if (a.instance != b.instance) return less(a.instance, b.instance);
  if (a.behaviour != b.behaviour) return a.behaviour < b.behaviour;
  return less(a.referencedObject, b.referencedObject);
}

// ---- Analysis

ReferenceAnalyser::ReferenceAnalyser(Interaction* interaction,
                                     const std::vector<Reference*>& references)
    : ReferenceAnalyser(interaction, DescribeReferences(references)) {}

ReferenceAnalyser::ReferenceAnalyser(Interaction* interaction,
                                     const std::vector<ReferenceBase*>& references)
    : ReferenceAnalyser(interaction, DescribeReferences(references)) {}

ReferenceAnalyser::ReferenceAnalyser(Interaction* interaction,
                                     const std::vector<Reference*>& references, Reference* further)
    : ReferenceAnalyser(interaction, With(references, further)) {}

ReferenceAnalyser::ReferenceAnalyser(Interaction* interaction,
                                     std::vector<ReferenceDescription> descriptions)
    : descriptions(std::move(descriptions)), interaction_(interaction) {
  // In this body the name `descriptions` means the parameter, which has been moved from. Analyse
  // is a member function and reads the filled member.
  Analyse();
}

ReferenceDescription ReferenceAnalyser::DescribeReference(ReferenceBase* reference) {
  // A null reference gives an empty description, whose `reference` is null too;
  // CheckEquivalenceClasses skips such entries.
  if (!reference) return {};
  return {reference->GetEntityTag(), reference->GetInstance(), reference->GetBehaviour(),
          reference->GetReferencedObject(), reference};
}

// The first loop files each description by where it lives, the flags are then derived from the
// counts, and only a set that may lie in one part goes on to the comparison of parts.
void ReferenceAnalyser::Analyse() {
  std::map<ZELMOBody, std::vector<int>> indicesByBody;
  std::set<const Instance*> instances;
  // Files the index under the entity's parent body and returns whether there is one.
  const auto addToBodyOf = [&](Tag entity, int index) {
    const ZELMOBody body = interaction_->EntityGetParentBody(entity);
    if (body.IsNotNull()) indicesByBody[body].push_back(index);
    return body.IsNotNull();
  };

  for (int i = 0; i < std::ssize(descriptions); ++i) {
    const ReferenceDescription& described = descriptions[i];
    if (described.instance) {
      // An instance takes precedence, so an instanced reference is not filed under a body.
      // Instances are gathered in a set: two references in the same instance count once.
      instances.insert(described.instance);
    } else if (!described.referencedObject) {
      if (!addToBodyOf(described.entity, i)) ++withoutBodyCount;
    } else if (const auto* loop = dynamic_cast<const Loop*>(described.referencedObject)) {
      for (const Reference* edge : loop->GetEdgeReferences()) {
        // The loop's own index is filed, once for each edge in a body. Four edges in one body file
        // it four times, which does no harm, because only the number of bodies and sets of indices
        // are taken from the map.
        if (edge) addToBodyOf(edge->GetEntityTag(), i);
      }
    }
    if (described.behaviour == ReferenceBehaviourPositioning) ++positioningCount;
    if (described.reference && described.reference->IsCoplaxisPlaneReference()) {
      coplaxisPlaneIndices.insert(i);
    }
  }

  instanceCount = static_cast<int>(instances.size());
  bodyCount = static_cast<int>(indicesByBody.size());
  allInstanced = instanceCount > 0 && bodyCount == 0;
  allWithoutBody = withoutBodyCount > 0 && withoutBodyCount == std::ssize(descriptions);
  // True for instances and free geometry in whatever mixture: one of each gives 1 + 1 > 0. An
  // empty list leaves it false.
  noBodies = instanceCount + withoutBodyCount > 0 && bodyCount == 0;
  // Provisional: one positioning, instanced or free reference rules it out, and the parts are
  // compared below.
  allInOnePart = bodyCount > 0 && positioningCount + instanceCount + withoutBodyCount == 0;
  // Returning here leaves the profile and sketch indices empty, so the wireframe test has nothing
  // to object to.
  if (!allInOnePart) return;

  std::optional<ZELMOPart> firstPart;
  for (const auto& [body, indices] : indicesByBody) {
    const ZELMOPart part(interaction_, body, /*bodyIsParent=*/true);
    if (part.GetProfile()) profileIndices.insert(indices.begin(), indices.end());
    if (part.GetSketch()) sketchIndices.insert(indices.begin(), indices.end());
    if (!firstPart) firstPart = part;
    // Several bodies may still belong to one part, so parts are compared and not bodies. The loop
    // runs on after a mismatch, which fills the index sets for the remaining bodies too.
    if (part != *firstPart) allInOnePart = false;
  }
}

// ---- Tests that relations and rules share

bool ReferenceAnalyser::HasDuplicateReferences() const {
  // The set drops equal descriptions: three of which two are equal leave 2, which differs from 3.
  const std::set<ReferenceDescription, ReferenceDescriptionLessThan> distinct(descriptions.begin(),
                                                                              descriptions.end());
  return distinct.size() != descriptions.size();
}

// Profiles keep to themselves, and so do sketches.
bool ReferenceAnalyser::AreWireframeReferencesConsistent(bool coplaxisPlanesAllowed,
                                                         bool thirdIsExempt) const {
  for (const std::set<int>* wireframe : {&profileIndices, &sketchIndices}) {
    // With no reference of this kind there is nothing to keep apart.
    if (wireframe->empty()) continue;
    for (int i = 0; i < std::ssize(descriptions); ++i) {
      const bool exempt = (thirdIsExempt && i == kThirdReference) ||
                          (coplaxisPlanesAllowed && coplaxisPlaneIndices.contains(i));
      // One reference outside the set is enough to fail. With profile indices {0, 1} and three
      // references, index 2 fails unless the third is exempt.
      if (!exempt && !wireframe->contains(i)) return false;
    }
  }
  return true;
}

// ---- Relations

bool ReferenceAnalyser::WouldReferenceCombinationBeValid(RelationType type, bool partTest,
                                                         ResultType* result) const {
  const bool oneIsEnough =
      type == RelationTypeFixed || (type == RelationTypeRadius && instanceCount == 0);
  // References outside one part must lie in no body at all and offer two places that can move
  // against each other. Two faces in the same instance give instanceCount 1, which is less than 2,
  // and fail; in two instances they pass. A fixed relation, or a radius without an instance, needs
  // only one place.
  const bool placesSuit = !partTest || allInOnePart ||
                          (noBodies && withoutBodyCount + instanceCount >= (oneIsEnough ? 1 : 2));
  const bool coplaxisPlanesAllowed =
      type == RelationTypePerpendicular || type == RelationTypeCoincident;
  const bool thirdIsExempt = type == RelationTypeDirectedDistance ||
                             type == RelationTypePlanarAngle || type == RelationTypeSymmetric ||
                             type == RelationTypeCoPlaxis;

  ResultType verdict = ResultTypeOk;
  // The count is tested first because the geometry test for offsets reads the first two classes by
  // index.
  if (!IsCountValid(type, descriptions.size()) || HasDuplicateReferences() ||
      !IsGeometryValidForRelation(type) || !placesSuit ||
      !AreWireframeReferencesConsistent(coplaxisPlanesAllowed, thirdIsExempt)) {
    verdict = ResultTypeIncompatibleInput;
  } else if (!CheckEquivalenceClasses(type)) {
    // Reported only when nothing else is wrong, so the more general verdict hides this one.
    verdict = ResultTypeClassesDoNotSuitRelation;
  }
  if (result) *result = verdict;
  return verdict == ResultTypeOk;
}

bool ReferenceAnalyser::IsGeometryValidForRelation(RelationType type) const {
  if (type == RelationTypeRigid) return true;

  std::vector<EntityClass> classes;
  bool constrainable = true;
  for (const ReferenceDescription& described : descriptions) {
    // References to objects add no class, so comparing the sizes later shows whether there were
    // any.
    if (described.referencedObject) continue;
    classes.push_back(ConstrainableClass(described.entity));
    // Once one entity has failed, the sources of the rest are not looked up, but their classes are
    // still collected.
    constrainable = constrainable && classes.back() != kNone &&
                    AreSourcesConstrainable(*interaction_, described.entity);
  }
  if (type != RelationTypeOffset) return constrainable;

  // Loops are offset from loops only. Surfaces that the solver cannot take, the toolkit can.
  if (classes.size() != descriptions.size()) return classes.empty();
  // Three references pass without a comparison. Two constrainable ones must be of the same class,
  // or an offset curve and a curve of a class that it can be based on, in either order.
  return !constrainable || classes.size() > 2 || classes[0] == classes[1] ||
         IsOffsetCurveOnBase(classes[0], classes[1]) || IsOffsetCurveOnBase(classes[1], classes[0]);
}

bool ReferenceAnalyser::CheckEquivalenceClasses(RelationType type) const {
  std::vector<std::optional<EquivalenceClassType>> types;
  std::vector<EntityClass> geometries;
  for (const ReferenceDescription& described : descriptions) {
    // Both lists skip the same entries, so type and geometry stay matched by index.
    if (!described.reference) continue;
    EquivalenceClass* headed = nullptr;
    described.reference->IsEquivalenceClassHeadReference(&headed);
    // A reference that heads no equivalence class still takes a place in the lists, with no type
    // and kNone as its geometry.
    types.push_back(headed ? std::optional(headed->GetType()) : std::nullopt);
    geometries.push_back(headed ? headed->GetGeometryDefinition() : kNone);
  }
  return EquivalenceClass::IsRelationTypeAllowed(type, types, geometries);
}

// ---- Rules

bool ReferenceAnalyser::WouldRuleReferenceCombinationBeValid(RuleType type,
                                                             ReferenceSubtype subtype) const {
  const int count = ReferenceCountOfRule(type);
  // The count has to be tested before the geometry, which reads two classes by index for some
  // rules. A count of 0 turns away rule types that take no references.
  if (count == 0 || count != std::ssize(descriptions) || HasDuplicateReferences() ||
      !DoesSubtypeSuitRule(subtype, type) || !IsGeometryValidForRule(type, subtype)) {
    return false;
  }
  // A rule on one reference needs no second place to move against. A rule on two in the same
  // instance fails, since that instance counts once.
  if (!allInOnePart) return noBodies && (count == 1 || withoutBodyCount + instanceCount > 1);
  return AreWireframeReferencesConsistent(/*coplaxisPlanesAllowed=*/false,
                                          /*thirdIsExempt=*/type == RuleTypeKeepPlanarAngle);
}

bool ReferenceAnalyser::IsGeometryValidForRule(RuleType type, ReferenceSubtype subtype) const {
  std::vector<EntityClass> classes;
  for (const ReferenceDescription& described : descriptions) {
    classes.push_back(ConstrainableClass(described.entity));
    // This also turns away geometry that the solver cannot constrain, because kNone has none of
    // the components.
    if (!HasComponent(classes.back(), subtype)) return false;
  }
  const auto allAmong = [&](std::initializer_list<EntityClass> allowed) {
    return std::ranges::all_of(classes, [&](EntityClass one) { return IsOneOf(one, allowed); });
  };

  switch (type) {
    case RuleTypeKeepParallel:
    case RuleTypeKeepPlanarAngle:
    case RuleTypeKeepPerpendicular:
      // These classes have a direction to compare, be it a normal, an axis or the line's own.
      return allAmong({kPlane, kCylinder, kCone, kTorus, kLine, kCircle});
    case RuleTypeKeepDistance:
      return allAmong({kPlane, kLine, kPoint});
    case RuleTypeKeepCoincident:
    case RuleTypeKeepRigid:
      // Both rules take two references, so the count test made by the caller guarantees these two
      // entries.
      return CanBeKeptCoincident(classes[0], classes[1]);
    default:
      return true;
  }
}

// ---- Single references

bool ReferenceAnalyser::IsLiveEntityWithoutBodyOrInstance(const ReferenceDescription& description) {
  // The entity is tested for life before its body is asked for, so a dead tag gives false and is
  // not taken for free geometry.
  return !description.instance && SLBUtils().IsEntity(description.entity) &&
         GetOwningBody(description.entity).IsNull();
}

bool ReferenceAnalyser::IsReferenceToEntityOfBody(const ReferenceBase* reference,
                                                  const ZELMOBody& body) {
  const Tag entity = reference->GetEntityTag();
  // An instanced reference gives false even when its entity lies in this body.
  return !reference->GetInstance() && SLBUtils().IsEntity(entity) && GetOwningBody(entity) == body;
}

bool ReferenceAnalyser::IsReferenceToUnusedGeometry(const ReferenceBase* reference) {
  return reference->GetInteraction()->GetSLBUtils().IsUnusedGeom(reference->GetEntityTag(),
                                                                 /*mustBeUnused=*/true);
}

}  // namespace ZELMOUNIT017
