// Look-ups among coordinate systems, virtual vertices and sections.

#include <algorithm>

#include "model/datums/coordinate_system.h"
#include "model/datums/virtual_vertex.h"
#include "model/references/reference.h"
#include "session/interaction_state.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/items.h"
#include "update/section.h"

namespace ZELMOUNIT017 {
namespace {

// Answers the first match in list order, or null. Callers that only want a yes or no let the
// pointer convert to bool.
template <typename T, typename Predicate>
T* FindFirst(const std::vector<T*>& objects, Predicate predicate) {
  const auto found = std::ranges::find_if(objects, predicate);
  return found == objects.end() ? nullptr : *found;
}

// Whether `holds(system, body)` for some system and the entity's parent body.
template <typename Holds>
bool IsInBodyOfSystem(const Interaction& session, Tag entity, CoordinateSystem** found,
                      Holds holds) {
  // Without systems the answer is known, and the look-up of the parent body is saved.
  if (session.GetCoordinateSystems().empty()) return false;
  const ZELMOBody body = session.EntityGetParentBody(entity);
  if (body.IsNull()) return false;
  CoordinateSystem* system = FindFirst(session.GetCoordinateSystems(),
                                       [&](CoordinateSystem* each) { return holds(*each, body); });
  // `found` is written only on success; otherwise the caller's pointer keeps its old value.
  if (system && found) *found = system;
  return system != nullptr;
}

}  // namespace

// ---- Coordinate systems ----

CoordinateSystem* Interaction::FindCoordinateSystem(Tag entity,
                                                    const std::vector<Tag>* counterparts) {
  if (GetCoordinateSystems().empty()) return nullptr;
  std::vector<Tag> candidates;
  // A feature may be represented by counterparts, and a system may stand on one of those instead.
  // A caller that has the counterparts already can pass them and save the look-up.
  if (ToolkitIsFeature(GetVersion(), entity)) {
    candidates = counterparts ? *counterparts
                              : GetFeatureMultipleBodyParameters(entity).GetCounterparts(entity);
  }
  // The entity itself is always a candidate, and the only one when it is no feature.
  candidates.push_back(entity);
  // The order of the systems decides, not that of the candidates: with candidates 7, 9, 5 and
  // systems on 5 and then 7, the system on 5 is found.
  return FindFirst(GetCoordinateSystems(), [&candidates](const CoordinateSystem* system) {
    return std::ranges::count(candidates, system->GetCoordinateSystemEntity()) > 0;
  });
}

bool Interaction::IsEntityInBodyWithBodyCoordinateSystem(Tag entity,
                                                         CoordinateSystem** found) const {
  return IsInBodyOfSystem(*this, entity, found, [](const CoordinateSystem& system, ZELMOBody body) {
    CoordinateSystemKind kind;
    // `kind` has no value until GetEntityKind answers true, so that call must stay in front of the
    // comparison.
    return system.GetEntityKind(kind) && kind == CoordinateSystemKind::kBody &&
           system.GetBody() == body;
  });
}

bool Interaction::IsEntityInCoordinateSystemAuxiliaryBody(Tag entity,
                                                          CoordinateSystem** found) const {
  return IsInBodyOfSystem(*this, entity, found, [](const CoordinateSystem& system, ZELMOBody body) {
    return system.GetAuxiliaryBody() == body;
  });
}

// ---- Virtual vertices ----

VirtualVertex* Interaction::FindExistingVirtualVertex(const std::vector<ReferenceBase*>& references,
                                                      const Vec* position) const {
  // An empty list must leave here: front() below needs an element, and all_of would accept any
  // vertex for no references.
  if (references.empty()) return nullptr;
  // A match has to use every reference, so the users of the first one already include all possible
  // answers.
  std::vector<VirtualVertex*> candidates = references.front()->GetUsers<VirtualVertex>();
  // Sorting makes the choice among several matching vertices independent of the order in which the
  // reference lists its users.
  std::ranges::sort(candidates, TaggedEntityPtrLessThan());
  return FindFirst(candidates, [&](const VirtualVertex* vertex) {
    const auto isUsed = [vertex](const ReferenceBase* reference) {
      return std::ranges::count(reference->GetUsers<VirtualVertex>(), vertex) > 0;
    };
    // Without a position, sharing all the references is enough.
    return std::ranges::all_of(references, isUsed) &&
           (!position || vertex->GetVirtualPointPosition().IsCoincident(*position));
  });
}

// ---- Sections ----

void Interaction::GetSectionEntities(Tag source, std::vector<Tag>& entities) const {
  // The same list goes to each section in turn and is not cleared here first.
  for (const Section* section : GetSections()) section->GetSectionEntities(source, entities);
}

void Interaction::GetSectionEntitiesIncludingVertices(Tag source,
                                                      std::vector<Tag>& entities) const {
  for (const Section* section : GetSections()) {
    section->GetSectionEntitiesIncludingVertices(source, entities);
  }
}

void Interaction::GetSourceEntities(Tag sectionEntity, std::vector<Tag>& sources) const {
  for (const Section* section : GetSections()) section->GetSourceEntities(sectionEntity, sources);
}

bool Interaction::IsASectionEntity(Tag entity) const {
  return FindFirst(GetSections(), [=](Section* each) { return each->IsASectionEntity(entity); });
}

bool Interaction::IsASourceEntityForSection(Tag entity, std::vector<Section*>* sections) const {
  bool isSource = false;
  for (Section* section : GetSections()) {
    if (!section->IsASourceEntityForSection(entity)) continue;
    // Without a list one section settles the question. With a list the loop goes on: if the first
    // and third of three sections match, both are added, behind whatever the list held before.
    if (!sections) return true;
    sections->push_back(section);
    isSource = true;
  }
  return isSource;
}

bool Interaction::IsTheInstanceSectioned(Instance* instance) const {
  return FindFirst(GetSections(), [=](Section* each) { return each->IsInstanceCut(instance); });
}

bool Interaction::GetSectionsOfReference(const RefDefPair& pair,
                                         std::vector<Section*>& sections) const {
  // Unlike IsASourceEntityForSection, this empties the caller's list first, so the result reflects
  // this reference alone. A pair that is not in the reference map gives an empty list and false.
  sections.clear();
  if (const Reference* reference = FindInReferenceMap(pair)) reference->GetSections(sections);
  return !sections.empty();
}

bool Interaction::FindSectionReferringToSections(const RefDefPair& pair, Section*& section) const {
  // `section` is overwritten in every case, with null when no section matches.
  section =
      FindFirst(GetSections(), [&](Section* each) { return each->DoesReferToSections(pair); });
  return section != nullptr;
}

}  // namespace ZELMOUNIT017
