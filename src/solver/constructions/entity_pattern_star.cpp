// What every pattern star shares: its elements and the rigid sets of its occurrences, pattern
// nodes, pattern constraints and spacing bonds, the step counts under an edit, the patterned
// entities and vertices of a full star, and the solve status.

#include "solver/constructions/entity_pattern_star.h"

#include <algorithm>

#include "finding/geometry_data.h"
#include "foundation/text.h"
#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/pattern.h"
#include "model/structures/pattern_position.h"
#include "model/structures/rectangular_pattern.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"
#include "solver/constructions/rigid_group.h"
#include "solver/core/solver.h"
#include "solver/graph/analytic_nodes.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"
#include "solver/operations/operations_manager.h"

namespace ZELMOUNIT017 {

namespace {

// Returned by the two list searches below when nothing matches. The rectangular builder also
// stores it as the centre when an edit keeps no row or no column.
constexpr int kNoOccurrence = -1;

// Old occurrence numbers advance on every action except an addition, because an added occurrence
// had no number before the edit. A removed one still uses up its old number.
bool Consumes(EditFacePatternActionType action) { return action != EditFacePatternActionTypeAdd; }

}  // namespace

// ---- Life

EntityPatternStarBase::EntityPatternStarBase(Solver* solver, Pattern* pattern)
    : Star(solver),
      pattern_(pattern),
      childAxesShared_(pattern && pattern->IsParentPattern() && pattern->AreChildAxesShared()) {}

EntityPatternStarBase::~EntityPatternStarBase() {
  for (auto& [occurrence, element] : elements_) delete element;
}

// Null until the centre element has been stored, so callers test the result before they tie
// anything to it.
StarElement* EntityPatternStarBase::GetStarCentre() const {
  return GetStarElement(centreOccurrence_);
}

StarElement* EntityPatternStarBase::GetStarElement(int occurrence) const {
  const auto found = elements_.find(occurrence);
  return found == elements_.end() ? nullptr : found->second;
}

// Counts only filled slots, since a slot may hold null.
int EntityPatternStarBase::CountStarElements() const {
  return static_cast<int>(std::count_if(elements_.begin(), elements_.end(),
                                        [](const auto& entry) { return entry.second != nullptr; }));
}

// Takes ownership of the element. Whatever the slot held is deleted first, so pointers to the
// former element die here, and the element passed in must not be the one already stored.
void EntityPatternStarBase::StoreElement(int occurrence, StarElement* element) {
  StarElement*& slot = elements_[occurrence];
  delete slot;
  slot = element;
}

// ---- Spacings

bool EntityPatternStarBase::GetXSpacing(double& spacing) const {
  spacing = xNode_ ? xNode_->GetValue() : 0.0;
  return xNode_ != nullptr;
}

bool EntityPatternStarBase::GetAxisSpacing(double& spacing) const {
  spacing = axisNode_ ? axisNode_->GetValue() : 0.0;
  return axisNode_ != nullptr;
}

namespace {

// A spacing bond holds the value that its node was made with: for a half-offset stagger that is
// half the pattern's Y spacing, and the bond must agree with the node.
PatternSpacing* GetOrMakeSpacingDim(Solver& solver, PatternNode* node, PatternSpacing*& bond) {
  // The bond is a reference to the caller's member, so the one made here is found again on the
  // next call and the solver gets it once. If creation gives null, nothing is registered and a
  // later call tries again.
  if (!bond && node) {
    bond = PatternSpacing::Create(solver.GetDimSys(), node, node->GetInitialValue());
    if (bond) solver.AddBondToGLR(bond);
  }
  return bond;
}

}  // namespace

PatternSpacing* EntityPatternStarBase::GetOrMakeXSpacingDim() {
  return GetOrMakeSpacingDim(*solver_, xNode_, xSpacing_);
}

PatternSpacing* EntityPatternStarBase::GetOrMakeYSpacingDim() {
  return GetOrMakeSpacingDim(*solver_, yNode_, ySpacing_);
}

PatternSpacing* EntityPatternStarBase::GetOrMakeAxisSpacingDim() {
  return GetOrMakeSpacingDim(*solver_, axisNode_, axisSpacing_);
}

// ---- Centre geometry

bool EntityPatternStarBase::GetCentreGeometry(int faceIndex, int vertexIdentifier,
                                              GeometryBase*& geometry) const {
  // Cleared first, so a failed lookup never leaves the caller with an old pointer.
  geometry = nullptr;
  if (vertexIdentifier == 0) {
    const auto found = centreGeometries_.find(faceIndex);
    if (found != centreGeometries_.end()) geometry = found->second;
  } else {
    // Any identifier other than 0 and 1 reads the second slot. The pair may be half filled, in
    // which case the empty slot gives null and the result is false.
    const auto found = centreVertexGeometries_.find(faceIndex);
    if (found != centreVertexGeometries_.end()) {
      geometry = vertexIdentifier == 1 ? found->second.first : found->second.second;
    }
  }
  return geometry != nullptr;
}

// Merges two kinds of index: those of entities recorded at the centre, and those of child
// occurrences whose lines were made. An index present in both appears once.
std::set<int> EntityPatternStarBase::GetFaceIndices() const {
  std::set<int> indices;
  for (const auto& [index, geometry] : centreGeometries_) indices.insert(index);
  for (const auto& [index, lines] : childOccurrenceLines_) indices.insert(index);
  return indices;
}

// ---- Step counts under an edit

void EntityPatternStarBase::AdjustPatternMultiplierForAddRemoveActions(
    int first, int last, int& multiplier, const std::vector<EditFacePatternActionType>& actions) {
  // The direction is settled from the sign on entry and does not change if removals carry the
  // count through zero. Zero counts as positive. With -2 on entry, one addition gives -3 and one
  // removal gives -1.
  const int away = multiplier < 0 ? -1 : 1;
  // The range is clipped to the list, so callers may pass -1 or an index past the end. A last
  // index below the first leaves the count alone.
  for (int index = std::max(first, 0); index <= last && index < static_cast<int>(actions.size());
       ++index) {
    if (actions[index] == EditFacePatternActionTypeAdd) multiplier += away;
    if (actions[index] == EditFacePatternActionTypeRemove) multiplier -= away;
  }
}

// Walks the list while numbering the old occurrences. For add, keep, remove, keep, the old
// occurrences 0, 1 and 2 are at indices 1, 2 and 3, and occurrence 3 gives -1.
int EntityPatternStarBase::ActionIndexOfOldOccurrence(
    int occurrence, const std::vector<EditFacePatternActionType>& actions) {
  int old = 0;
  for (int index = 0; index < static_cast<int>(actions.size()); ++index) {
    if (!Consumes(actions[index])) continue;
    if (old == occurrence) return index;
    ++old;
  }
  return kNoOccurrence;
}

// The result is an old occurrence number, not an index into the actions. For remove, add, keep it
// is 1: the removal used up number 0, the addition used none, and the kept one is at action index
// 2.
int EntityPatternStarBase::FirstKeptIndex(const std::vector<EditFacePatternActionType>& actions) {
  int old = 0;
  for (const EditFacePatternActionType action : actions) {
    if (action == EditFacePatternActionTypeKeep) return old;
    if (Consumes(action)) ++old;
  }
  return kNoOccurrence;
}

namespace {

// The steps from one old occurrence to another, counted over the edit between them.
int StepsBetween(int from, int to, const std::vector<EditFacePatternActionType>* actions) {
  // Starts from the plain difference, then corrects it by the actions strictly between the two
  // occurrences. From 0 to 2 over keep, add, keep, keep, the ends are at indices 0 and 3, the
  // addition at 1 lies between, and 2 becomes 3. Over keep, remove, keep the 2 becomes 1.
  int steps = to - from;
  if (actions && !actions->empty()) {
    // The ends are left out by the +1 and -1, so the fate of the two occurrences themselves does
    // not alter the count. When both are the same the range is empty and the count stays 0.
    EntityPatternStarBase::AdjustPatternMultiplierForAddRemoveActions(
        EntityPatternStarBase::ActionIndexOfOldOccurrence(from, *actions) + 1,
        EntityPatternStarBase::ActionIndexOfOldOccurrence(to, *actions) - 1, steps, *actions);
  }
  return steps;
}

// Direction 0 is X, or the way round the axis of a circular pattern; direction 1 is Y. Null means
// that there is no edit, which the users of this treat like an empty list.
const std::vector<EditFacePatternActionType>* ActionsOf(const PatternEditActions* actions,
                                                        int direction) {
  return actions ? &(*actions)[direction] : nullptr;
}

}  // namespace

// From the last occurrence round to the centre: over the edit after the last one, then over the
// edit before the centre.
int EntityPatternStarBase::CalculatePatternMultipliersForClosingCircularPattern(
    const PatternEditActions* actions) const {
  const int last = pattern_->GetOccurrenceCount() - 1;
  // This comes to -1 minus the centre number, whatever the size. With 6 occurrences and centre 0
  // it is 5 - 0 - 6 = -1, one step on from the last. It is negative to match the sign that
  // circular patterns get from CalculatePatternMultipliers.
  int steps = last - centreOccurrence_ - pattern_->GetOccurrenceCount();
  const std::vector<EditFacePatternActionType>* list = ActionsOf(actions, 0);
  if (list && !list->empty()) {
    // Additions after the last old occurrence widen the closing gap. For keep, keep, keep, add
    // with centre 0, the last is at index 2, the addition at 3 counts, and -1 becomes -2.
    AdjustPatternMultiplierForAddRemoveActions(ActionIndexOfOldOccurrence(last, *list) + 1,
                                               static_cast<int>(list->size()) - 1, steps, *list);
    // The count carries on from the first adjustment. A centre at action index 0 gives the range 0
    // to -1, which is empty.
    AdjustPatternMultiplierForAddRemoveActions(
        0, ActionIndexOfOldOccurrence(centreOccurrence_, *list) - 1, steps, *list);
  }
  return steps;
}

bool EntityPatternStarBase::CalculatePatternMultipliers(int occurrence, int& xMultiplier,
                                                        int& yMultiplier, bool& removed,
                                                        const PatternEditActions* actions) const {
  int x = 0;
  int y = 0;
  const ObjectType kind = pattern_->GetObjectType();
  if (const auto* grid = dynamic_cast<const RectangularPattern*>(pattern_)) {
    const bool hasX = grid->GetXDirectionReference() != nullptr;
    const bool hasY = grid->GetYDirectionReference() != nullptr;
    // Occurrences are numbered along X first, then by row. With an X count of 4, occurrence 6 is
    // at x 2, y 1. The test on the count also keeps the division away from zero.
    if (hasX && hasY && grid->GetXCount() > 0) {
      x = occurrence % grid->GetXCount();
      y = occurrence / grid->GetXCount();
    } else if (hasX) {
      // With a single direction the occurrence number is itself the step index, and the other
      // index stays 0.
      x = occurrence;
    } else if (hasY) {
      y = occurrence;
    }
  } else if (kind == ObjectTypeCircularPattern) {
    x = occurrence;
  }
  removed = false;
  // Both counts start at index 0 of their direction, not at the centre occurrence.
  xMultiplier = StepsBetween(0, x, ActionsOf(actions, 0));
  yMultiplier = StepsBetween(0, y, ActionsOf(actions, 1));
  for (int direction = 0; direction < 2; ++direction) {
    const std::vector<EditFacePatternActionType>* list = ActionsOf(actions, direction);
    if (!list || list->empty()) continue;
    const int index = ActionIndexOfOldOccurrence(direction == 0 ? x : y, *list);
    removed = index >= 0 && (*list)[index] != EditFacePatternActionTypeKeep;
  }
  // The sign is turned only after the edit has been counted, so the adjustment above works on a
  // positive count. Occurrence 2 of an unedited circular pattern gives -2.
  if (kind == ObjectTypeCircularPattern) xMultiplier = -xMultiplier;
  return true;
}

// ---- Elements, nodes and constraints

StarElement* EntityPatternStarBase::MakeStarElement(int occurrence, const Xform* transform,
                                                    bool construction) {
  const bool rigid = pattern_->GetRigidOccurrences();
  // A construction element stands for an occurrence without faces of its own to hold, so no rigid
  // set is built for it. A null set is passed on in that case, and also when the occurrences are
  // not rigid.
  Set* set = rigid && !construction ? MakeOccurrenceSet(occurrence) : nullptr;
  auto* element = new StarElement(this, transform, nullptr, set, nullptr, pattern_, occurrence);
  element->SetIsConstruction(construction);
  // Applies to rigid constructions as well, which were given no set above, so this relies on the
  // element having a main set even then.
  if (rigid) element->GetMainSet()->Fix(false);
  return element;
}

Set* EntityPatternStarBase::MakeOccurrenceSet(int occurrence) {
  std::vector<Reference*> references;
  pattern_->GetFilteredFacesFromOccurrence(occurrence, references);
  // Tested before any child directions are appended, so an occurrence with no faces gets no set
  // merely because its child has directions.
  if (references.empty()) return nullptr;
  // Directions that each child has for itself belong to its body and join the rigid group with the
  // faces. Shared ones are kept out of the group and reach the set as copies further down.
  if (pattern_->IsParentPattern() && !childAxesShared_) {
    pattern_->AppendChildDirectionReferencesAt(occurrence, references);
  }
  RigidGroup* group = solver_->MakeRigidGroupWithEdgeVertices(references);
  Set* set = group ? group->GetBodyLevelSet(nullptr) : nullptr;
  // The copies need a finished set to go into, so this has to follow the making of the group.
  if (set && pattern_->IsParentPattern() && childAxesShared_) {
    if (Pattern* child = pattern_->GetChildPatternAt(occurrence)) {
      solver_->AddPatternDirectionCopies(child, set);
    }
  }
  return set;
}

void EntityPatternStarBase::MakePatternConstraints(StarElement* a, StarElement* b,
                                                   PatternNode* node, int multiplier) {
  // Callers may pass a node that was never built, for instance for a direction without a
  // reference. Nothing is tied then.
  if (!a || !b || !node) return;
  struct Frame {
    GLine* from;
    GLine* to;
    const char* label;
  };
  // Two constraints tie the pair, one for the X lines and one for the Y lines, both with the same
  // node and step count. The labels differ so that the two can be told apart.
  const Frame frames[2] = {{a->GetOrientationLineX(), b->GetOrientationLineX(),
                            "Pattern(%d)[%d] frameX of occ %d%s => occ %d%s (x%d)"},
                           {a->GetOrientationLineY(), b->GetOrientationLineY(),
                            "Pattern(%d)[%d] frameY of occ %d%s => occ %d%s (x%d)"}};
  const auto mark = [](const StarElement* element) {
    return element->IsConstruction() ? "(con)" : "";
  };
  for (const Frame& frame : frames) {
    PatternConstraint* constraint =
        PatternConstraint::Create(solver_->GetDimSys(), node, multiplier, {frame.from, frame.to});
    // The two frames are independent: if one constraint cannot be made, the other is still tried.
    if (!constraint) continue;
    constraint->SetInfoString(FormatString(frame.label, pattern_->GetTag(), pattern_->GetId(),
                                           a->GetPatternOccurence(), mark(a),
                                           b->GetPatternOccurence(), mark(b), multiplier));
    solver_->AddBondToGLR(constraint);
    // The solve status is folded from this list, so a constraint that was not recorded here would
    // be left out of it.
    patternConstraints_.push_back(constraint);
  }
}

PatternNode* EntityPatternStarBase::MakePatternNode(DimSysPatternType type, Reference* direction,
                                                    double spacing) {
  // A null direction, or one without geometry, gives a null node. That leaves the spacing getters
  // at false and makes the pattern constraints do nothing.
  GeometryBase* geometry = direction ? solver_->GetOrMakeGeometry(direction) : nullptr;
  if (!geometry) return nullptr;
  // The direction geometry goes to the solver before the node that is built on it.
  geometry->AddToGaltor();
  // Stays 1 unless the pattern says otherwise. A grid is asked about the direction given, while a
  // circular pattern's sense applies only when the direction is its axis reference.
  int sense = 1;
  if (const auto* grid = dynamic_cast<const RectangularPattern*>(pattern_)) {
    sense = grid->GetReferenceSense(direction);
  } else if (const auto* circle = dynamic_cast<const CircularPattern*>(pattern_)) {
    if (direction == circle->GetAxisReference()) sense = circle->GetAxisSense();
  }
  PatternNode* node = PatternNode::Create(solver_->GetDimSys(), type, geometry, spacing, sense);
  if (node) node->AddToGaltor();
  return node;
}

// Rigid occurrences, or any behaviour other than fixed, free the spacing at once. A fixed spacing
// is free only while an operation is editing this very pattern's spacing, and without an
// interaction or operations manager it stays fixed.
bool EntityPatternStarBase::IsSpacingFree() const {
  if (pattern_->GetRigidOccurrences() ||
      pattern_->GetSpacingBehaviour() != FacePatternSpacingBehaviourTypeFixed) {
    return true;
  }
  Interaction* interaction = solver_->GetInteraction();
  OperationsManager* operations = interaction ? interaction->GetOperationsManager() : nullptr;
  return operations && operations->IsFacePatternSpacingBeingEdited(pattern_);
}

void EntityPatternStarBase::FixDirectionGeometry(bool allDirections) {
  for (Reference* reference : GetDirectionReferences()) {
    if (GeometryBase* geometry = reference ? solver_->GetOrMakeGeometry(reference) : nullptr) {
      geometry->AddToGaltor();
      geometry->Fix(true);
    }
    // Stops after the first reference whether or not it had geometry, so a null first reference
    // means that nothing is fixed.
    if (!allDirections) break;
  }
}

std::vector<Reference*> EntityPatternStarBase::GetDirectionReferences() const {
  std::vector<Reference*> references;
  pattern_->AppendDirectionReferences(references);
  return references;
}

Xform EntityPatternStarBase::TransformBetween(int from, int to) const {
  Xform transform;
  // A leaf number is split into parent and child occurrence. With 4 children per parent, leaf 6 is
  // the path 1, 2 and leaf 9 is 2, 1.
  const bool found = leafChildCount_ > 0
                         ? pattern_->GetTransformBetweenOccurrencePaths(
                               {from / leafChildCount_, from % leafChildCount_},
                               {to / leafChildCount_, to % leafChildCount_}, transform)
                         : pattern_->GetTransformBetweenOccurrences(from, to, transform);
  // Whatever a failed lookup may have left in the transform is thrown away.
  if (!found) transform = Xform();
  return transform;
}

Geometry* EntityPatternStarBase::GetOrMakePartFrameNode(Tag entity) {
  Geometry* node = solver_->GetOrMakeGeometry({entity, nullptr}, /*addOffsetConstruction=*/true,
                                              /*acceptAnyClass=*/false);
  if (node) node->AddToGaltor();
  return node;
}

// ---- The full star: what it is given after it is built

StarElement* EntityPatternStar::GetOrMakeStarElement(int occurrence) {
  if (StarElement* element = GetStarElement(occurrence)) return element;
  // The centre is never made here, and no other element can be made without it, because each is
  // placed by a transform from the centre.
  if (occurrence == centreOccurrence_ || !GetStarCentre()) return nullptr;
  const Xform transform = TransformBetween(centreOccurrence_, occurrence);
  // A missing occurrence still gets its element, as a construction, so that its place in the
  // pattern exists without faces.
  StarElement* element =
      MakeStarElement(occurrence, &transform, pattern_->IsOccurrenceMissing(occurrence));
  StoreElement(occurrence, element);
  return element;
}

// An occurrence can have both an ordinary and a staggered element. The staggered one wins, because
// the occurrence's geometry stands at the shifted place.
StarElement* EntityPatternStar::ElementForOccurrence(int occurrence) const {
  const auto staggered = staggeredElements_.find(occurrence);
  if (staggered != staggeredElements_.end() && staggered->second) return staggered->second;
  return GetStarElement(occurrence);
}

void EntityPatternStar::AddPatternedEntities(int faceIndex,
                                             const std::vector<Reference*>& references, Pattern*) {
  // Each face index is taken once. The empty test comes first, so a call made before there are
  // elements does not use up the index. Later failures do, and a second call with that index
  // returns here.
  if (elements_.empty() || !faceIndicesAdded_.insert(faceIndex).second) return;
  // The first reference that exists stands for the whole face index, and its place in the list is
  // its occurrence number.
  const auto first = std::find_if(references.begin(), references.end(),
                                  [](const Reference* reference) { return reference; });
  if (first == references.end()) return;
  const int firstOccurrence = static_cast<int>(first - references.begin());
  const Tag firstEntity = (*first)->GetEntityTag();
  // Only this first entity is tested for a class that can be constrained. If it has none, the
  // entire face index is dropped.
  if (!Solver::FindConstrainableGeomClassFromEntity(solver_->GetInteraction(), firstEntity, nullptr,
                                                    nullptr)) {
    return;
  }

  const bool rigid = pattern_->GetRigidOccurrences();
  GeometryBase* centre = nullptr;
  for (int occurrence = 0; occurrence < static_cast<int>(references.size()); ++occurrence) {
    GeometryBase* node = nullptr;
    if (const Reference* reference = references[occurrence]) {
      const RefDefPair pair{reference->GetEntityTag(), nullptr};
      if (reference->GetBehaviour() == ReferenceBehaviourPositioning) {
        node = solver_->FindGeometry(pair);
        if (!node) {
          // A positioning reference may have no geometry yet. Adding it to the body star map is
          // meant to provide it, so the lookup is repeated, and if it still finds none the
          // occurrence is skipped below.
          solver_->AddToBodyStarMap(pair, ReferenceBehaviourPositioning, GeometrySubtype::kWhole);
          node = solver_->FindGeometry(pair);
        }
      } else {
        node = GetOrMakePartFrameNode(pair.entity);
      }
    } else if (occurrence == centreOccurrence_) {
      // A missing centre is stood for by a copy of the first entity placed at the centre.
      Xform transform = TransformBetween(firstOccurrence, centreOccurrence_);
      // The transform between occurrences is that of the plain pattern, while this entity stands
      // shifted by the stagger. Taking the offset off the translation brings the copy to the
      // unshifted centre: a translation of (-10, 0, 0) with an offset of (0, 5, 0) becomes (-10,
      // -5, 0).
      if (staggeredElements_.contains(firstOccurrence)) {
        transform.translation = transform.translation - staggerOffset_;
      }
      Geometry* proxy =
          Geometry::Create(solver_->GetDimSys(), {firstEntity, nullptr}, &transform,
                           {.faceOrientation = solver_->UseFaceNormalForPlanarFace(firstEntity)});
      if (proxy) {
        proxy->AddToGaltor();
        proxyGeoms_.push_back(proxy);
      }
      node = proxy;
    }
    if (!node) continue;
    // The first node found is what the later ones are tied to, and it joins no element itself.
    // With centre 0 missing and entities B and C at 1 and 2, the copy of B made at 0 takes this
    // role, and B and C are both tied to it.
    if (!centre) {
      centre = node;
      continue;
    }
    if (StarElement* element = ElementForOccurrence(occurrence)) {
      element->AddGeometry(
          node, rigid ? ReferenceBehaviourPositioning : ReferenceBehaviourModelling, centre);
    }
  }
  // Recorded once the whole list has been walked, and only if some occurrence gave a node.
  // GetCentreGeometry and GetFaceIndices read it from here.
  if (centre) centreGeometries_.emplace(faceIndex, centre);
}

void EntityPatternStar::AddPatternedVertices(const std::vector<Tag>& vertices) {
  // The vertex of occurrence 0 is the master and also the key: a list whose first vertex is absent
  // or was already taken is ignored as a whole.
  if (vertices.empty() || !vertices.front() || !masterVertices_.insert(vertices.front()).second) {
    return;
  }
  Geometry* centre = GetOrMakePartFrameNode(vertices.front());
  if (!centre) return;
  // Starts at 1 because the vertex at 0 is the one that the others are tied to.
  for (int occurrence = 1; occurrence < static_cast<int>(vertices.size()); ++occurrence) {
    const Tag vertex = vertices[occurrence];
    if (!vertex) continue;
    Geometry* node = GetOrMakePartFrameNode(vertex);
    StarElement* element = GetStarElement(occurrence);
    if (node && element) element->AddGeometry(node, ReferenceBehaviourModelling, centre);
    // Recorded even when no node or element was found, so the set tells which vertices were met,
    // not which were tied.
    nonMasterVertices_.insert(vertex);
  }
}

bool EntityPatternStar::GetYSpacing(double& spacing) const {
  // With a half-offset stagger the node holds half the pattern's spacing, so a node value of 6 is
  // reported as 12, and YNodeValueForSpacing turns 12 back into 6.
  spacing = yNode_ ? yNode_->GetValue() * (halfOffset_ ? 2.0 : 1.0) : 0.0;
  return yNode_ != nullptr;
}

double EntityPatternStar::YNodeValueForSpacing(double spacing) const {
  return halfOffset_ ? spacing / 2.0 : spacing;
}

bool EntityPatternStar::ComputeSolveStatus(SolveStatus& status) {
  status = SolveStatusUndecided;
  // Ordinary and staggered elements are gathered under their occurrence number, so the bonds and
  // nodes go into the lists occurrence by occurrence, the ordinary element before the staggered
  // one.
  std::map<int, std::vector<StarElement*>> byOccurrence;
  for (const auto& [occurrence, element] : elements_) byOccurrence[occurrence].push_back(element);
  for (const auto& [occurrence, element] : staggeredElements_) {
    byOccurrence[occurrence].push_back(element);
  }
  // A copy, since the elements' constraints and the spacing bonds are appended to it and must not
  // enter the member list.
  std::vector<Bond*> bonds = patternConstraints_;
  std::vector<GNode*> nodes;
  const bool rigid = pattern_->GetRigidOccurrences();
  for (const auto& [occurrence, elements] : byOccurrence) {
    for (const StarElement* element : elements) {
      if (!element) continue;
      bonds.insert(bonds.end(), element->GetRTCons().begin(), element->GetRTCons().end());
      // Main sets count only for rigid occurrences, where they were left free to move. The RT node
      // is taken in either case when there is one.
      if (rigid && element->GetMainSet()) nodes.push_back(element->GetMainSet());
      if (element->GetRTNode()) nodes.push_back(element->GetRTNode());
    }
  }
  // The casts give the braced list one element type. Spacing bonds are made on demand, so those
  // still null are passed over.
  for (Bond* spacing : {static_cast<Bond*>(xSpacing_), static_cast<Bond*>(ySpacing_),
                        static_cast<Bond*>(axisSpacing_), static_cast<Bond*>(staggerSpacing_)}) {
    if (spacing) bonds.push_back(spacing);
  }
  return solver_->FoldSolveStatus(bonds, nodes, status);
}

// ---- The sparse star

SparseEntityPatternStar::SparseEntityPatternStar(Solver* solver, Pattern* pattern,
                                                 const PatternEditActions* actions)
    : EntityPatternStarBase(solver, pattern), actions_(actions) {
  // Without a pattern or occurrences nothing is built and the centre stays -1. The edit actions
  // are kept as a pointer and read again whenever a position is constrained, so they must live as
  // long as positions are being added.
  if (!pattern || pattern->GetOccurrenceCount() < 1) return;
  if (pattern->GetObjectType() == ObjectTypeCircularPattern) {
    BuildCircular();
  } else if (pattern->GetObjectType() == ObjectTypeRectangularPattern) {
    BuildRectangular();
  }
}

SparseEntityPatternStar::~SparseEntityPatternStar() = default;

void SparseEntityPatternStar::BuildCircular() {
  const auto* circle = static_cast<const CircularPattern*>(pattern_);
  // The centre is the first occurrence that is present. If 0 and 1 are missing and 2 is not, it is
  // 2.
  for (int occurrence = 0; occurrence < pattern_->GetOccurrenceCount(); ++occurrence) {
    if (!pattern_->IsOccurrenceMissing(occurrence)) {
      centreOccurrence_ = occurrence;
      break;
    }
  }
  // The centre is chosen before this exit, so elements can still be made without an axis. The
  // spacing then counts as not free, and no pattern constraints follow.
  if (!circle->GetAxisReference()) return;
  axisNode_ =
      MakePatternNode(DimSysPatternTypeCircular, circle->GetAxisReference(), circle->GetSpacing());
  spacingFree_ = IsSpacingFree();
  if (!spacingFree_) {
    FixDirectionGeometry(/*allDirections=*/false);
    return;
  }
  // Every occurrence hangs directly off the centre. The map is filled only when the spacing is
  // free, which is also the only case in which it is used for constraints.
  for (int occurrence = 0; occurrence < pattern_->GetOccurrenceCount(); ++occurrence) {
    occurrenceToMaster_[occurrence] = centreOccurrence_;
  }
}

void SparseEntityPatternStar::BuildRectangular() {
  const auto* grid = static_cast<const RectangularPattern*>(pattern_);
  const std::vector<EditFacePatternActionType>* xActions = ActionsOf(actions_, 0);
  const std::vector<EditFacePatternActionType>* yActions = ActionsOf(actions_, 1);
  // Without an edit the centre is in column 0 and row 0. With one it is the first column and row
  // that survive, so that the star does not hang from an occurrence about to be removed.
  const int column = xActions && !xActions->empty() ? FirstKeptIndex(*xActions) : 0;
  const int row = yActions && !yActions->empty() ? FirstKeptIndex(*yActions) : 0;
  // If either direction keeps nothing there is no centre. Otherwise, with an X count of 4, column
  // 1 and row 2 give occurrence 9.
  centreOccurrence_ = column == kNoOccurrence || row == kNoOccurrence
                          ? kNoOccurrence
                          : row * grid->GetXCount() + column;
  if (grid->GetXDirectionReference()) {
    xNode_ = MakePatternNode(DimSysPatternTypeLinear, grid->GetXDirectionReference(),
                             grid->GetXSpacing());
  }
  if (grid->GetYDirectionReference()) {
    yNode_ = MakePatternNode(DimSysPatternTypeLinear, grid->GetYDirectionReference(),
                             grid->GetYSpacing());
  }
  // Leaves the spacing marked as not free, so positions get elements and geometry but no pattern
  // constraints.
  if (!xNode_ && !yNode_) return;
  spacingFree_ = IsSpacingFree();
  if (!spacingFree_) {
    FixDirectionGeometry(/*allDirections=*/true);
    return;
  }
  for (int occurrence = 0; occurrence < pattern_->GetOccurrenceCount(); ++occurrence) {
    int x = 0, y = 0;
    grid->GetXYFromOccurrenceNum(occurrence, x, y);
    // The masters form a tree: an occurrence hangs off the centre column of its own row, and that
    // column hangs off the centre. With an X count of 4 and centre 0, occurrence 6 has master 4,
    // and 4 has master 0.
    occurrenceToMaster_[occurrence] =
        x == column ? centreOccurrence_ : grid->GetOccurrenceNum(column, y);
  }
}

StarElement* SparseEntityPatternStar::GetOrMakeStarElement(int occurrence) {
  if (StarElement* element = GetStarElement(occurrence)) return element;
  const bool centre = occurrence == centreOccurrence_;
  // The centre has to exist before any other element. The call goes one level deep at most,
  // because there the occurrence is the centre itself.
  if (!centre && !GetOrMakeStarElement(centreOccurrence_)) return nullptr;
  Xform transform;
  if (!centre) {
    PatternPosition position;
    position.pattern = pattern_;
    position.occurrence = occurrence;
    position.GetTransformFrom(centreOccurrence_, transform);
  }
  const bool rigid = pattern_->GetRigidOccurrences();
  // The centre is the star's own frame and gets no transform. The others are placed by their
  // transform from it.
  auto* element = new StarElement(this, centre ? nullptr : &transform, nullptr,
                                  rigid ? MakeOccurrenceSet(occurrence) : nullptr, nullptr,
                                  pattern_, occurrence);
  if (rigid) element->GetMainSet()->Fix(false);
  StoreElement(occurrence, element);
  return element;
}

void SparseEntityPatternStar::AddPatternPosition(const PatternPosition& position) {
  if (position.IsAxisOccurrence()) return;
  StarElement* centre = GetOrMakeStarElement(centreOccurrence_);
  StarElement* element = GetOrMakeStarElement(position.occurrence);
  if (!centre || !element) return;

  // A position that names the whole occurrence brings no geometry. It still has its element made
  // above and its constraints added below.
  if (position.faceIndex != PatternPosition::kWholeOccurrence) {
    const auto [behaviour, level] = pattern_->GetStructureObjectBehaviour();
    const bool spacingOfChildren =
        behaviour == StructureObjectBehaviourTypeChangeSpacing && level == 1;
    // The entity itself is tied in a plain pattern, when the structure changes the leaf shape, or
    // when children change their spacing and the position names an axis. In that last case a face
    // index from 0 up names a child occurrence, which is handled by lines instead. Other
    // combinations add no geometry.
    if (!pattern_->IsParentPattern() || behaviour == StructureObjectBehaviourTypeChangeLeafShape ||
        (spacingOfChildren && position.IsAxisFaceIndex())) {
      AddPositionEntity(position, element);
    } else if (spacingOfChildren && position.faceIndex >= 0) {
      AddChildOccurrenceLines(position, element);
    }
  }
  if (spacingFree_) AddPositionConstraints(position.occurrence, element);
}

void SparseEntityPatternStar::AddPositionEntity(const PatternPosition& position,
                                                StarElement* element) {
  Tag entity = kNullTag;
  if (!position.GetFEV(entity) || !entity ||
      !Solver::FindConstrainableGeomClassFromEntity(solver_->GetInteraction(), entity, nullptr,
                                                    nullptr)) {
    return;
  }
  // Made before the test for the centre occurrence, so that a position at the centre records its
  // own geometry for later ones to use.
  GeometryBase* centre = GetOrMakeCentreGeometry(position);
  if (!centre) return;
  const bool vertex = position.HasVertexIdentifier();
  if (position.occurrence == centreOccurrence_) {
    if (vertex) masterVertices_.insert(entity);
    return;
  }
  // A vertex can be reached through several edges. Once it, or one coincident with it, has been
  // tied, a further tie would only repeat the first.
  if (vertex && nonMasterVertices_.contains(entity)) return;
  Geometry* node = GetOrMakePartFrameNode(entity);
  if (!node) return;
  // Two occurrences may share an entity, and a node is not tied to itself.
  if (node != centre) element->AddGeometry(node, ReferenceBehaviourModelling, centre);
  if (!vertex) return;
  std::vector<Tag> coincident;
  solver_->GetInteraction()->GetProfileModelUtils().ProfileEntityGetCoincidentEntities(entity,
                                                                                       coincident);
  nonMasterVertices_.insert(entity);
  // Coincident entities are marked along with the vertex, so that when one of them turns up later
  // the test above skips it.
  nonMasterVertices_.insert(coincident.begin(), coincident.end());
  // The centre is held as the base type, and only a Geometry has the entity tag that is recorded
  // as master.
  if (const auto* centreNode = dynamic_cast<const Geometry*>(centre)) {
    masterVertices_.insert(centreNode->GetEntityTag());
  }
}

GeometryBase* SparseEntityPatternStar::GetOrMakeCentreGeometry(const PatternPosition& position) {
  const int vertex = static_cast<int>(position.GetVertexIdentifier());
  GeometryBase* recorded = nullptr;
  if (GetCentreGeometry(position.faceIndex, vertex, recorded)) return recorded;
  // The same face index and vertex, looked up at the centre occurrence. If the centre has no such
  // entity the result is null and the caller ties nothing.
  PatternPosition atCentre = position;
  atCentre.occurrence = centreOccurrence_;
  Tag entity = kNullTag;
  if (!atCentre.GetFEV(entity) || !entity) return nullptr;
  Geometry* node = GetOrMakePartFrameNode(entity);
  if (!node) return nullptr;
  if (vertex == 0) {
    centreGeometries_.emplace(position.faceIndex, node);
  } else {
    // Each end of an edge has its own slot under the shared face index, so recording one vertex
    // leaves the other to be filled by its own position.
    auto& slots = centreVertexGeometries_[position.faceIndex];
    GeometryBase*& slot = vertex == 1 ? slots.first : slots.second;
    if (!slot) slot = node;
  }
  return node;
}

// In a pattern of patterns whose children change their own spacing, the positions name child
// occurrences by their face index: the lines of the centre's child occurrence are tied to those of
// the same child occurrence in the position's occurrence. The position's lines are the centre's
// lines for that child occurrence carried by the parent, so that the pair agrees before the solve.
void SparseEntityPatternStar::AddChildOccurrenceLines(const PatternPosition& position,
                                                      StarElement* element) {
  using LinePair = std::pair<GLine*, GLine*>;
  const int k = position.faceIndex;
  StarElement* centre = GetStarCentre();
  const auto linesInChild = [&](int occurrence, const LinePair& from, const Xform& transform,
                                LinePair& lines) {
    Pattern* child = pattern_->GetChildPatternAt(occurrence);
    std::vector<Reference*> faces;
    // Fails for a missing child or for a child occurrence without faces, and the caller then gives
    // up on the position before any lines are attached or tied.
    if (!child || !child->GetFilteredFacesFromOccurrence(k, faces) || faces.empty()) return false;
    RigidGroup* group = solver_->MakeRigidGroupWithEdgeVertices(faces);
    Set* set = group ? group->GetBodyLevelSet(nullptr) : nullptr;
    if (!set) return false;
    set->MakeOrientationLinesFromGeoms(from.first, from.second, transform, lines);
    return lines.first && lines.second;
  };

  // The centre's lines for a child occurrence are made once and reused for every later position
  // that names it, so all of them are tied to the same pair.
  auto found = childOccurrenceLines_.find(k);
  if (found == childOccurrenceLines_.end()) {
    Pattern* child = pattern_->GetChildPatternAt(centreOccurrence_);
    Xform inChild;
    LinePair lines{nullptr, nullptr};
    // The centre element's own orientation lines are carried from child occurrence 0 to the named
    // one. For child occurrence 0 that is no move at all.
    if (!child || !child->GetTransformBetweenOccurrences(0, k, inChild) ||
        !linesInChild(centreOccurrence_,
                      {centre->GetOrientationLineX(), centre->GetOrientationLineY()}, inChild,
                      lines)) {
      return;
    }
    centre->AddAdditionalOrientationLines(lines);
    found = childOccurrenceLines_.emplace(k, lines).first;
  }
  // A position at the centre is finished once its lines are recorded, since there is nothing to
  // tie them to but themselves.
  if (position.occurrence == centreOccurrence_) return;
  LinePair lines{nullptr, nullptr};
  if (!linesInChild(position.occurrence, found->second, TransformBetween(0, position.occurrence),
                    lines)) {
    return;
  }
  element->AddAdditionalOrientationLines(lines);
  element->ConstrainLinePairs(found->second, lines);
}

void SparseEntityPatternStar::AddPositionConstraints(int occurrence, StarElement* element) {
  const auto master = occurrenceToMaster_.find(occurrence);
  StarElement* masterElement =
      GetOrMakeStarElement(master == occurrenceToMaster_.end() ? 0 : master->second);
  int x = 0, y = 0;
  bool removed = false;
  CalculatePatternMultipliers(occurrence, x, y, removed, actions_);
  if (x != 0) {
    // X goes before Y, so an occurrence off both axes is tied only along its row, and the Y step
    // is carried by its master. With an X count of 4 and centre 0, occurrence 6 is two X steps
    // from 4, and 4 is one Y step from 0. Circular patterns have no X node and use the axis node.
    MakePatternConstraints(masterElement, element, xNode_ ? xNode_ : axisNode_, x);
  } else if (y != 0) {
    MakePatternConstraints(masterElement, element, yNode_, y);
  }
  const auto* circle = dynamic_cast<const CircularPattern*>(pattern_);
  // In a closed circular pattern the gap from the last occurrence back to the centre is held to
  // the same spacing as the others, which takes an extra tie. It is left out when the last
  // occurrence is itself the centre.
  if (circle && circle->IsClosed() && occurrence == pattern_->GetOccurrenceCount() - 1 &&
      occurrence != centreOccurrence_) {
    MakePatternConstraints(element, GetStarCentre(), axisNode_,
                           CalculatePatternMultipliersForClosingCircularPattern(actions_));
  }
}

bool SparseEntityPatternStar::GetYSpacing(double& spacing) const {
  // No stagger is handled here, so the node holds the pattern's full Y spacing and nothing is
  // doubled.
  spacing = yNode_ ? yNode_->GetValue() : 0.0;
  return yNode_ != nullptr;
}

bool SparseEntityPatternStar::ComputeSolveStatus(SolveStatus& status) {
  status = SolveStatusUndecided;
  std::vector<Bond*> bonds = patternConstraints_;
  std::vector<GNode*> nodes;
  const bool rigid = pattern_->GetRigidOccurrences();
  for (const auto& [occurrence, element] : elements_) {
    if (!element) continue;
    bonds.insert(bonds.end(), element->GetRTCons().begin(), element->GetRTCons().end());
    // Without rigid occurrences no nodes are gathered at all, and the status rests on the bonds
    // alone. Unlike the full star, this one does not collect the elements' RT nodes.
    if (rigid && element->GetMainSet()) nodes.push_back(element->GetMainSet());
  }
  for (Bond* spacing : {static_cast<Bond*>(xSpacing_), static_cast<Bond*>(ySpacing_),
                        static_cast<Bond*>(axisSpacing_)}) {
    if (spacing) bonds.push_back(spacing);
  }
  return solver_->FoldSolveStatus(bonds, nodes, status);
}

}  // namespace ZELMOUNIT017
