// Patterns around the solve. Before the face change, every member of every occurrence gets the
// change that keeps its pattern consistent with the centre occurrence and the spacings that the
// solver solved; after it, the pattern records take the solved spacings and transforms, the
// transform of every occurrence is kept for the application, and the application hears how each
// rigid feature moved.
//
// Transform products apply the right-hand factor first; a change T seen from another placement X
// is X T X^-1.

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/api_geometry.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/pattern.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/user_defined_pattern.h"
#include "session/interaction.h"
#include "solver/constructions/entity_pattern_star.h"
#include "solver/constructions/pattern_edit_actions.h"
#include "solver/constructions/solver_construction.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry.h"
#include "solver/graph/pattern_nodes.h"
#include "solver/graph/set.h"
#include "solver/graph/solved_motion.h"
#include "solver/operations/pattern_spacing_ops.h"
#include "update/update_manager.h"
#include "zelmo/callbacks.h"

namespace ZELMOUNIT017 {

namespace {

// Spacings closer than this are the same spacing.
constexpr double kSpacingTolerance = 1e-8;

// The level says whose spacing changes: at 1 that of the sub-patterns, at 2 that of the pattern of
// patterns itself. Both the behaviour and the level have to match.
bool IsChangeSpacing(const StructureObject* pattern, int level) {
  const auto [behaviour, patternLevel] = pattern->GetStructureObjectBehaviour();
  return behaviour == StructureObjectBehaviourTypeChangeSpacing && patternLevel == level;
}

// The sub-pattern that an occurrence of a pattern of patterns holds, when it holds exactly one.
Pattern* SingleSubPattern(const Pattern* pattern, int occurrence) {
  // A null result covers an occurrence that cannot be read and one with several members or none,
  // so callers can skip on null without telling these apart.
  Pattern::Members members;
  if (!pattern->GetOccurrence(occurrence, members, false) || members.size() != 1) return nullptr;
  return AsPattern(members.front());
}

using EditLists =
    std::pair<std::vector<EditFacePatternActionType>, std::vector<EditFacePatternActionType>>;

// The edit's lists as the star takes them; none when no edit is pending.
std::optional<PatternEditActions> EditActionsFor(const EditLists& edit) {
  // The callers turn an empty result into a null pointer for CalculatePatternMultipliers, so "no
  // edit" and "an edit with empty lists" reach the star the same way.
  if (edit.first.empty() && edit.second.empty()) return std::nullopt;
  return PatternEditActions{edit.first, edit.second};
}

}  // namespace

// ---- The transform of each occurrence, for the application

bool UpdateManager::GetOccurrenceTransform(Pattern* pattern, int occurrence,
                                           Xform& transform) const {
  // The key is the pattern together with the occurrence number. When nothing was recorded, the
  // caller's transform is left untouched and false is returned, which differs from a recorded
  // identity.
  const auto found = patternOccurrenceXforms_.find({pattern, occurrence});
  if (found == patternOccurrenceXforms_.end()) return false;
  transform = found->second;
  return true;
}

void UpdateManager::RecordPatternOccurrenceTransforms(const EntityChangesForUpdate& changes) {
  for (Pattern* pattern : interaction_->GetPatterns()) {
    // A plain face pattern is settled here by its own flags. Rigid occurrences take their
    // transform from their faces, one for the whole pattern when the spacing is fixed and one for
    // each occurrence otherwise. Occurrences that may change shape have no single transform and
    // are recorded as identity.
    if (!pattern->IsParentPattern()) {
      // A face pattern inside a pattern of patterns is recorded through its parent.
      if (!pattern->GetStructureObjectParents().empty()) continue;
      if (pattern->GetRigidOccurrences()) {
        const bool shared = pattern->GetSpacingBehaviour() == FacePatternSpacingBehaviourTypeFixed;
        RecordOccurrenceTransformsFromFaces(pattern, changes, shared);
      } else {
        RecordIdentityOccurrenceTransforms(pattern);
      }
      continue;
    }
    enum class Record { kNothing, kIdentity, kShared, kPerOccurrence };
    const auto apply = [&](Pattern* target, Record record) {
      if (record == Record::kIdentity) RecordIdentityOccurrenceTransforms(target);
      if (record == Record::kShared) RecordOccurrenceTransformsFromFaces(target, changes, true);
      if (record == Record::kPerOccurrence) {
        RecordOccurrenceTransformsFromFaces(target, changes, false);
      }
    };
    // For a pattern of patterns the behaviour decides separately what the sub-patterns and the
    // pattern itself record. A combination not listed here keeps kNothing for both, so this pass
    // adds no entry for them.
    const auto [behaviour, level] = pattern->GetStructureObjectBehaviour();
    Record children = Record::kNothing;
    Record self = Record::kNothing;
    if (behaviour == StructureObjectBehaviourTypeAllRigid) {
      children = self = Record::kShared;
    } else if (behaviour == StructureObjectBehaviourTypeChangeLeafShape) {
      children = self = Record::kIdentity;
    } else if (behaviour == StructureObjectBehaviourTypeChangeSpacing && level == 1) {
      // With the inner spacing changing, the occurrences within a sub-pattern move differently
      // while the outer pattern stands still.
      children = Record::kPerOccurrence;
      self = Record::kIdentity;
    } else if (behaviour == StructureObjectBehaviourTypeChangeSpacing && level == 2) {
      // With the outer spacing changing, a sub-pattern moves as one piece, so its occurrences
      // share a transform. With three sub-patterns, the outer pattern records three transforms,
      // one for each.
      children = Record::kShared;
      self = Record::kPerOccurrence;
    }
    for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
      Pattern::Members members;
      pattern->GetOccurrence(occurrence, members, false);
      // The list is declared inside the loop, so an occurrence that yields nothing is seen as
      // empty and not as the one before it. The first member alone decides whether the occurrence
      // holds a sub-pattern.
      if (members.empty() || !members.front()) continue;
      if (Pattern* child = AsPattern(members.front())) apply(child, children);
    }
    apply(pattern, self);
  }
}

// A missing occurrence gets no entry rather than an identity, so GetOccurrenceTransform can still
// answer false for it.
void UpdateManager::RecordIdentityOccurrenceTransforms(Pattern* pattern) {
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    if (!pattern->IsOccurrenceMissing(occurrence)) {
      patternOccurrenceXforms_[{pattern, occurrence}] = Xform::Identity();
    }
  }
}

// In shared mode the first occurrence that has a changed face supplies the transform for the whole
// pattern. If occurrences 0 and 1 have no change and 2 moved by T, then T is recorded for 0, 1, 2
// and the rest. Otherwise each occurrence is looked up by itself, and identity stands for "no face
// changed".
void UpdateManager::RecordOccurrenceTransformsFromFaces(Pattern* pattern,
                                                        const EntityChangesForUpdate& changes,
                                                        bool shared) {
  // The transform of the first face of the occurrence that has a change, whatever its bits.
  const auto transformOf = [&](int occurrence, Xform& transform) {
    std::vector<Reference*> faces;
    pattern->GetFilteredFacesFromOccurrence(occurrence, faces);
    for (const Reference* face : faces) {
      const Tag tag = face->GetEntityTag();
      GeometryChangeForUpdate change;
      if (changes.EntityHasAChange(interaction_->EntityGetParentBody(tag), tag, &change)) {
        transform = change.GetXform();
        return true;
      }
    }
    return false;
  };
  const int count = pattern->GetOccurrenceCount();
  Xform common = Xform::Identity();
  if (shared) {
    for (int occurrence = 0; occurrence < count; ++occurrence) {
      // The lookup leaves its output alone when it fails, so with no changed face in the whole
      // pattern the common transform stays identity.
      if (transformOf(occurrence, common)) break;
    }
  }
  for (int occurrence = 0; occurrence < count; ++occurrence) {
    // Missing occurrences are left out of the records here too, although the shared search above
    // may pass over them.
    if (pattern->IsOccurrenceMissing(occurrence)) continue;
    Xform transform = common;
    if (!shared && !transformOf(occurrence, transform)) transform = Xform::Identity();
    patternOccurrenceXforms_[{pattern, occurrence}] = transform;
  }
}

// Serves two callbacks with different rules. The transform callback hears just of features that
// really moved, while the post-apply callback hears of each gathered feature, moved or not, with a
// flag saying whether a transform was found.
void UpdateManager::CallFeatureTransformCallbacks() {
  const ZELMO::FeatureTransformCallback transformCallback =
      interaction_->GetFeatureTransformCallback();
  const bool postApply = interaction_->GetFeaturePostApplyCallback() != nullptr;
  if (!transformCallback && !postApply) return;

  // A feature can be known both to the solver and from its representative face. The set merges the
  // two sources, so it is reported once, and in ascending order of its tag.
  std::set<Tag> features;
  if (solver_) {
    std::vector<Tag> rigid;
    solver_->GetRigidFeatures(rigid);
    features.insert(rigid.begin(), rigid.end());
  }
  for (const auto& [feature, face] : rigidFeatureRepresentativeFaces_) features.insert(feature);

  // A recreated feature is reported under its new tag, while what is known of it stays under the
  // old one.
  const auto reported = [this](Tag feature) {
    const auto recreated = recreatedRigidFeatures_.find(feature);
    return recreated == recreatedRigidFeatures_.end() ? feature : recreated->second;
  };
  const auto toolBodyOf = [this](Tag feature) {
    const auto tool = temporaryToolBodies_.find(feature);
    return tool == temporaryToolBodies_.end() ? kNullTag : tool->second.body;
  };
  for (const Tag feature : features) {
    Xform transform = Xform::Identity();
    bool found = false;
    GetFeatureTransform(feature, transform, &found);
    if (transformCallback && !(transform.rotation.IsIdentity() && transform.HasNoTranslation())) {
      // The value the application puts here is dropped, so a failure it reports for one feature
      // does not stop the reports for the others.
      ResultType ignored = ResultTypeOk;
      transformCallback(interaction_->GetTag(), reported(feature), ToApiTransform(transform),
                        ignored);
    }
    if (postApply) {
      // The tool body is looked up under the old tag, because that is the key of the map; just the
      // feature's own tag is translated to the new one.
      interaction_->CallFeaturePostApplyCallback(reported(feature), toolBodyOf(feature), transform,
                                                 found);
    }
  }
  if (!postApply) return;
  // Features that have a temporary tool body but are not in the set above are reported as well, to
  // the post-apply callback alone. Without a solver they are reported with identity and not found.
  for (const auto& [feature, tool] : temporaryToolBodies_) {
    if (features.contains(feature)) continue;
    Xform transform = Xform::Identity();
    bool found = false;
    if (solver_) solver_->GetFeatureTransform(feature, transform, &found);
    interaction_->CallFeaturePostApplyCallback(reported(feature), tool.body, transform, found);
  }
}

// ---- The pattern records after the update

bool UpdateManager::UpdatePatternsFromSolver() {
  // The pending edit is applied to the records first, and the solved spacings are taken after it.
  // The edited pattern is remembered throughout, because a closed circular pattern accepts a new
  // spacing of its own just when it is the one being edited. The first failure ends the work and
  // is returned.
  bool ok = true;
  Pattern* edited = nullptr;
  if (SolverOperation* operation = interaction_->GetOperation()) {
    // The casts below are static, so the operation's type is what guarantees its class. A new
    // operation type added to one of these branches has to be of the class that the branch casts
    // to.
    const OperationType type = operation->GetType();
    if (type == OperationTypeEditFacePattern) {
      const auto* edit = static_cast<const SolverEditPattern*>(operation);
      edited = edit->GetPattern();
      const auto& first = edit->GetFirstDirectionActions();
      const auto& second = edit->GetSecondDirectionActions();
      ok = edited->ApplyEditActions(first, second);
      // The copies of the edited pattern in the other occurrences of its parents take the edit.
      for (StructureObject* parent : edited->GetStructureObjectParents()) {
        for (size_t occurrence = 0; ok && occurrence < parent->GetOccurrences().size();
             ++occurrence) {
          const auto& members = parent->GetOccurrences()[occurrence];
          // A copy is recognised as the single member of a parent's occurrence. The edited pattern
          // is itself one of those members and has had its edit, so it is passed over; applying
          // the actions to it again would edit it twice.
          if (members.size() != 1) continue;
          Pattern* copy = AsPattern(members.front());
          if (copy && copy != edited) ok = copy->ApplyEditActions(first, second);
        }
      }
    } else if (type == OperationTypeDragCircularFacePatternSpacing ||
               type == OperationTypeDragRectangularFacePatternXSpacing ||
               type == OperationTypeDragRectangularFacePatternYSpacing) {
      edited = static_cast<const SolverEditPatternSpacing*>(operation)->GetPattern();
    }
  }
  for (Pattern* pattern : interaction_->GetPatterns()) {
    if (!ok) break;
    EntityPatternStarBase* star = solver_ ? solver_->GetEntityPatternStar(pattern) : nullptr;
    // A user-defined pattern stores a transform for each occurrence, while rectangular and
    // circular ones store spacings. A pattern without a star has nothing solved to take and keeps
    // its records.
    if (auto* userDefined = dynamic_cast<UserDefinedPattern*>(pattern); userDefined && star) {
      ok = UpdateUserDefinedOccurrences(userDefined, *star);
    } else if (star && (dynamic_cast<RectangularPattern*>(pattern) ||
                        dynamic_cast<CircularPattern*>(pattern))) {
      // A pattern of patterns that refuses its own spacing still brings its children's up to
      // date below; its refusal does not fail the update.
      ok = UpdatePatternSpacingFromStar(pattern, star, edited) || pattern->IsParentPattern();
    }
    // At level 1 the solved spacing belongs to the sub-patterns, and those without a star of their
    // own have to get it through their parent.
    if (ok && pattern->IsParentPattern() && star && IsChangeSpacing(pattern, 1)) {
      ok = UpdateChildSpacingsFromStar(pattern, edited);
    }
  }
  return ok;
}

// An occurrence without a solved motion keeps its stored transform. A pattern with non-rigid
// occurrences therefore fails just when one of them has a motion; if none has, it passes
// untouched.
bool UpdateManager::UpdateUserDefinedOccurrences(UserDefinedPattern* pattern,
                                                 EntityPatternStarBase& star) {
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    const StarElement* element = star.GetStarElement(occurrence);
    const Set* set = element ? element->GetMainSet() : nullptr;
    Xform change;
    if (!GetSolvedMotion(set, change)) continue;
    // Occurrences that may change shape have no one transform to store.
    if (!pattern->GetRigidOccurrences()) return false;
    pattern->SetOccurrenceXform(occurrence, change);
  }
  return true;
}

bool UpdateManager::UpdateChildSpacingsFromStar(Pattern* pattern, Pattern* edited) {
  // The first child with a star of its own lends it to the children that have none.
  EntityPatternStarBase* childStar = nullptr;
  for (int occurrence = 0; !childStar && occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    if (Pattern* child = SingleSubPattern(pattern, occurrence)) {
      childStar = solver_->GetEntityPatternStar(child);
    }
  }
  // Children with a star of their own are skipped, as that star and not a borrowed one holds their
  // spacing. If no child has a star, the borrowed one stays null, and the spacing update treats
  // that as nothing to do.
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    Pattern* child = SingleSubPattern(pattern, occurrence);
    if (!child || solver_->GetEntityPatternStar(child)) continue;
    if (!UpdatePatternSpacingFromStar(child, childStar, edited)) return false;
  }
  return true;
}

// True means that nothing was refused, which includes having no star, no solved spacing or a
// pattern that is neither rectangular nor circular. False means that a solved spacing differs from
// the stored one and the pattern may not take it.
bool UpdateManager::UpdatePatternSpacingFromStar(Pattern* pattern, EntityPatternStarBase* star,
                                                 Pattern* edited) {
  if (auto* rectangular = dynamic_cast<RectangularPattern*>(pattern)) {
    if (!star) return true;
    // A non-rigid pattern may not change its spacing; a change within rounding is no change.
    const auto take = [&](double current, double solved, auto setter) {
      // For a non-rigid pattern stored at 10, a solved 10.000000001 is off by 1e-9 and is accepted
      // and stored, while 10.001 is refused and the record stays at 10. A rigid pattern takes
      // either.
      if (pattern->GetRigidOccurrences() || std::abs(current - solved) < kSpacingTolerance) {
        (rectangular->*setter)(solved);
        return true;
      }
      return false;
    };
    bool ok = true;
    double spacing = 0.0;
    // A direction takes part just when the pattern has a reference for it, the star has a node for
    // it and a spacing was solved; otherwise its stored spacing stays.
    if (rectangular->GetXDirectionReference() && star->GetXPatternNode() &&
        star->GetXSpacing(spacing)) {
      ok = take(rectangular->GetXSpacing(), spacing, &RectangularPattern::SetXSpacing);
    }
    if (rectangular->GetYDirectionReference() && star->GetYPatternNode() &&
        star->GetYSpacing(spacing)) {
      // The flag comes last in the expression so that Y is still tried after X was refused. The
      // other way round, a refused X would leave Y at its old spacing.
      ok = take(rectangular->GetYSpacing(), spacing, &RectangularPattern::SetYSpacing) && ok;
    }
    return ok;
  }
  if (auto* circular = dynamic_cast<CircularPattern*>(pattern)) {
    if (!star || !circular->GetAxisReference() || !star->GetAxisPatternNode()) return true;
    double spacing = 0.0;
    if (!star->GetAxisSpacing(spacing)) return true;
    // A closed pattern keeps its spacing unless it is the one being edited.
    if (circular->IsClosed() && circular != edited &&
        std::abs(circular->GetSpacing() - spacing) >= kSpacingTolerance &&
        star->GetPattern() == pattern) {
      return false;
    }
    circular->SetSpacing(spacing);
    return true;
  }
  return true;
}

// ---- The members of the occurrences before the face change

void UpdateManager::RemoveEntityChangeOnBody(Interaction* interaction, Tag entity, ZELMOBody body,
                                             EntityChangesForUpdate& changes) {
  // A null body asks for the owner to be looked up, and an entity without an owner is passed over.
  // Callers use this just before adding a change, so that the new one replaces the earlier one
  // instead of being combined with it.
  if (body.IsNull()) body = interaction->EntityGetParentBody(entity);
  if (!body.IsNull()) changes.RemoveEntityChange(body, entity);
}

namespace {

// The vertices of a member edge that count as parts of the member: those of a profile or sketch
// edge with two different ends.
std::vector<Tag> MemberEdgeVertices(Interaction* interaction, Tag entity) {
  // The order of the two vertices carries meaning: the first becomes part 1 and the second part 2
  // of the member, for the centre and for the other occurrences alike. A closed edge, whose ends
  // are one vertex, gives an empty list, and the edge is then handled alone.
  const SLBUtils& utils = interaction->GetSLBUtils();
  std::vector<Tag> vertices;
  if (!utils.IsEdge(entity) || !interaction->IsProfileOrSketchEntity(entity)) return vertices;
  utils.GetEdgeVertices(entity, vertices);
  if (vertices.size() != 2 || vertices[0] == vertices[1] || vertices[0] == kNullTag) {
    vertices.clear();
  }
  return vertices;
}

}  // namespace

// Non-rigid occurrences copy the solved change of each centre member, because their shape may
// change. Rigid ones move as a whole, by a transform worked out from spacing and axis or
// directions. The transforms gathered here are needed just during the call; the lasting result is
// in the changes.
void UpdateManager::TransformFacePatternMembers(Pattern* pattern, SolverChanges& changes) {
  if (!pattern->GetRigidOccurrences()) {
    TransformNonRigidPatternOccurrences(pattern, changes);
    return;
  }
  const auto& parents = pattern->GetStructureObjectParents();
  // With such a parent, TransformNestedPatternSpacing solves one sub-pattern and carries the
  // result to its siblings.
  if (!parents.empty() && IsChangeSpacing(parents.front(), 1)) return;  // The parent moves it.
  OccurrenceTransforms transforms;
  if (dynamic_cast<RectangularPattern*>(pattern)) {
    TransformRectangularPatternOccurrences(pattern, changes, transforms);
  } else if (dynamic_cast<CircularPattern*>(pattern)) {
    TransformCircularPatternOccurrences(pattern, changes, transforms);
  }
}

// Without a star for the outer pattern nothing is done here. Leaf shape changes are copied from
// the centre leaf to the others, and level 1 repeats one sub-pattern's motion in its siblings. At
// level 2 the outer pattern is treated like a plain one, with whole sub-patterns as its
// occurrences.
void UpdateManager::TransformPatternOfPatternsMembers(Pattern* pattern, SolverChanges& changes) {
  const auto [behaviour, level] = pattern->GetStructureObjectBehaviour();
  const bool hasStar = solver_ && solver_->GetEntityPatternStar(pattern);
  if (behaviour == StructureObjectBehaviourTypeChangeLeafShape && hasStar) {
    TransformNestedPatternLeafShapes(pattern, changes);
  } else if (behaviour == StructureObjectBehaviourTypeChangeSpacing && hasStar) {
    if (level == 1) {
      TransformNestedPatternSpacing(pattern, changes);
    } else if (level == 2) {
      OccurrenceTransforms transforms;
      if (dynamic_cast<RectangularPattern*>(pattern)) {
        TransformRectangularPatternOccurrences(pattern, changes, transforms);
      } else if (dynamic_cast<CircularPattern*>(pattern)) {
        TransformCircularPatternOccurrences(pattern, changes, transforms);
      }
    }
  }
}

// Fills a map from member index and part number to the solved change, where part 0 is the member
// itself and parts 1 and 2 are its end vertices. Without a star the map stays empty. Callers rely
// on this: once it is not empty, they use the solver and the star without testing them again.
void UpdateManager::GetPatternCentreOccurrenceChanges(Pattern* pattern,
                                                      PatternCentreChanges& centre) {
  EntityPatternStarBase* star = solver_ ? solver_->GetEntityPatternStar(pattern) : nullptr;
  if (!star) return;
  const bool wireEdges = pattern->IsWireBodyEdgePattern();
  const SLBUtils& utils = interaction_->GetSLBUtils();
  for (const int index : star->GetFaceIndices()) {
    GeometryBase* geometry = nullptr;
    if (!star->GetCentreGeometry(index, 0, geometry) || !geometry) continue;
    GeometryChangeForUpdate change;
    GetGeometryTransformFromSolver(geometry, &change);
    centre[{index, 0}] = change;
    const auto* entityGeometry = dynamic_cast<const Geometry*>(geometry);
    if (!wireEdges || !entityGeometry || !utils.IsCurve(entityGeometry->GetEntityTag())) continue;
    std::vector<Tag> edges;
    // The vertices belong to an edge, but the star holds its curve. Just when the curve has
    // exactly one edge is it clear which vertices are meant.
    if (utils.CurveGetEdges(entityGeometry->GetEntityTag(), edges) != 1) continue;
    const std::vector<Tag> vertices = MemberEdgeVertices(interaction_, edges.front());
    for (size_t end = 0; end < vertices.size(); ++end) {
      // Part 0 is taken by the member, so the ends are numbered from 1.
      // TransformPatternMemberFromCentre builds its list in the same order and looks changes up by
      // position, so the two numberings have to stay in step.
      const int identifier = static_cast<int>(end) + 1;
      GeometryBase* vertexGeometry = nullptr;
      if (!star->GetMasterVerticesAdded().contains(vertices[end]) ||
          !star->GetCentreGeometry(index, identifier, vertexGeometry) || !vertexGeometry) {
        continue;
      }
      GeometryChangeForUpdate vertexChange;
      GetGeometryTransformFromSolver(vertexGeometry, &vertexChange);
      centre[{index, identifier}] = vertexChange;
    }
  }
}

void UpdateManager::TransformNonRigidPatternOccurrences(Pattern* pattern, SolverChanges& changes) {
  PatternCentreChanges centre;
  GetPatternCentreOccurrenceChanges(pattern, centre);
  if (centre.empty()) return;
  const EntityPatternStarBase* star = solver_->GetEntityPatternStar(pattern);
  const int centreOccurrence = star->GetCentreOccurrenceNum();
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    Pattern::Members members;
    if (!pattern->GetOccurrence(occurrence, members, false) || members.empty()) continue;
    Xform transform;
    // This is the placement that carries the centre occurrence onto the present one. An occurrence
    // without such a transform is left out, as the centre's change cannot be restated for it.
    if (!pattern->GetTransformBetweenOccurrences(centreOccurrence, occurrence, transform)) continue;
    const Xform inverse = transform.Inverse();
    // The index counts members that are not references too, because the centre's changes are keyed
    // by position in the occurrence.
    for (int index = 0; index < static_cast<int>(members.size()); ++index) {
      if (Reference* member = AsReference(members[index])) {
        TransformPatternMemberFromCentre(pattern, centre, member, index, occurrence, transform,
                                         inverse, changes);
      }
    }
  }
}

// Gives one member the change of the centre member with the same index, restated at the member's
// own place. Callers pass the inverse ready made, since it is the same for the whole occurrence,
// and it has to belong to the transform passed with it.
void UpdateManager::TransformPatternMemberFromCentre(Pattern*, const PatternCentreChanges& centre,
                                                     Reference* member, int index, int,
                                                     const Xform& transform, const Xform& inverse,
                                                     SolverChanges& changes) {
  if (centre.empty()) return;
  const SLBUtils& utils = interaction_->GetSLBUtils();
  const Tag entity = member->GetEntityTag();
  std::vector<Tag> parts = {entity};
  for (const Tag vertex : MemberEdgeVertices(interaction_, entity)) parts.push_back(vertex);
  // Tested once on the member, and its vertices follow the answer, so an edge and its ends are
  // recorded in the same collection.
  const bool unused = utils.IsUnusedGeom(entity, true);
  // True when the occurrence stands exactly where the centre does, so that the solved change fits
  // as it is.
  const bool placed = transform.rotation.IsIdentity() && transform.HasNoTranslation();
  for (int part = 0; part < static_cast<int>(parts.size()); ++part) {
    const auto found = centre.find({index, part});
    if (found == centre.end() || found->second.GetChange() == 0) continue;
    GeometryChangeForUpdate change = found->second;
    if (!placed) {
      // If the centre moves by (1, 0, 0) and the occurrence is placed by a quarter turn about z,
      // the product turns back, moves and turns again, which is a move by (0, 1, 0). The
      // occurrence thus moves along its own direction and not along the centre's.
      change.SetTransform(transform * change.GetXform() * inverse);
      if (change.GetChange() == kChangeBcurve || change.GetChange() == kChangeConic) {
        // The solved curve data describes the curve where the centre has it, so it is carried over
        // by the placement itself, not by the three-part product used for the transform.
        change.TransformSolvedCurveData(transform);
      }
    }
    const Tag target = parts[part];
    const ZELMOBody body = interaction_->EntityGetParentBody(target);
    RemoveEntityChangeOnBody(interaction_, target, body, changes.entityChanges);
    if (unused) {
      changes.virtualGeometryChangesB[target] = change;
    } else {
      changes.entityChanges.AddOrUpdateEntityChange(body, target, change);
    }
    changes.changedEntities.insert(target);
  }
}

void UpdateManager::TransformNestedPatternLeafShapes(Pattern* pattern, SolverChanges& changes) {
  PatternCentreChanges centre;
  GetPatternCentreOccurrenceChanges(pattern, centre);
  if (centre.empty()) return;
  // The star numbers the leaves through all sub-patterns in turn, so dividing by the size of a
  // sub-pattern gives the outer occurrence and the remainder gives the inner one. With 4 leaves in
  // each, leaf 6 is inner occurrence 2 of outer occurrence 1. This relies on sub-patterns of equal
  // size.
  const int centreOccurrence = solver_->GetEntityPatternStar(pattern)->GetCentreOccurrenceNum();
  int running = 0;
  for (int outer = 0; outer < pattern->GetOccurrenceCount(); ++outer) {
    Pattern* child = SingleSubPattern(pattern, outer);
    if (!child) continue;
    const int count = child->GetOccurrenceCount();
    // An empty sub-pattern has no leaves to change, and its count would be a divisor of zero
    // below.
    if (count == 0) continue;
    Xform outerTransform;
    if (!pattern->GetTransformBetweenOccurrences(centreOccurrence / count, outer, outerTransform)) {
      continue;
    }
    for (int inner = 0; inner < count; ++inner, ++running) {
      Pattern::Members members;
      if (!child->GetOccurrence(inner, members, false) || members.empty()) continue;
      Xform innerTransform;
      if (!child->GetTransformBetweenOccurrences(centreOccurrence % count, inner, innerTransform)) {
        continue;
      }
      // The outer placement acts first and brings the centre leaf to the same position in this
      // sub-pattern; the inner one then steps along within it. From leaf 2 of sub-pattern 1 to
      // leaf 3 of sub-pattern 2, that is 1 to 2 first and then 2 to 3.
      const Xform transform = innerTransform * outerTransform;
      // The inverse of a product has its factors in reverse order, so the inner step is undone
      // before the outer one.
      const Xform inverse = outerTransform.Inverse() * innerTransform.Inverse();
      for (int index = 0; index < static_cast<int>(members.size()); ++index) {
        if (Reference* member = AsReference(members[index])) {
          TransformPatternMemberFromCentre(child, centre, member, index, running, transform,
                                           inverse, changes);
        }
      }
    }
  }
}

void UpdateManager::TransformPatternOccurrence(Pattern* pattern, int occurrence,
                                               const Xform& transform,
                                               OccurrenceTransforms& transforms,
                                               SolverChanges& changes) {
  // Kept by occurrence number so that TransformNestedPatternSpacing can repeat the same motion in
  // the sibling sub-patterns.
  transforms[occurrence] = transform;
  std::vector<Reference*> faces;
  pattern->GetFilteredFacesFromOccurrence(occurrence, faces);
  Tags entities;
  for (const Reference* face : faces) entities.push_back(face->GetEntityTag());
  // With identity for the first two placements, the product formed there is just this transform,
  // applied in the pattern's own place.
  TransformPatternOccurrenceFaces(entities, Xform::Identity(), Xform::Identity(), transform,
                                  pattern->IsWireBodyEdgePattern(), changes);
  // When the occurrence is a whole sub-pattern, the references that give its directions have to
  // move with its faces; otherwise the sub-pattern would keep the directions of its old place.
  // They are recorded as virtual changes.
  if (!pattern->IsParentPattern()) return;
  std::vector<Reference*> directions;
  pattern->AppendChildDirectionReferencesAt(occurrence, directions);
  for (const Reference* direction : directions) {
    GeometryChangeForUpdate change;
    change.SetChange(kChangeTransform);
    change.SetTransform(transform);
    changes.virtualGeometryChangesB[direction->GetEntityTag()] = change;
  }
}

void UpdateManager::TransformPatternOccurrenceFaces(const Tags& entities, const Xform& a,
                                                    const Xform& b, const Xform& c,
                                                    bool withVertices, SolverChanges& changes) {
  const SLBUtils& utils = interaction_->GetSLBUtils();
  // The factor b acts first, then c, then a. A caller that passes a placement as a and its inverse
  // as b gets the motion c as seen from that placement.
  const Xform transform = a * (c * b);
  const bool identity = transform.rotation.IsIdentity() && transform.HasNoTranslation();
  GeometryChangeForUpdate change;
  change.SetChange(kChangeTransform);
  change.SetTransform(transform);
  const auto record = [&](Tag entity) {
    changes.changedEntities.insert(entity);
    // An entity that stays put is still listed as changed, but no transform is recorded for it,
    // and a change recorded earlier is not removed.
    if (identity) return;
    if (utils.IsUnusedGeom(entity, true)) {
      changes.virtualGeometryChangesB[entity] = change;
      return;
    }
    const ZELMOBody body = interaction_->EntityGetParentBody(entity);
    // The earlier change is dropped first, so recording an entity twice leaves the last transform
    // and does not apply both.
    RemoveEntityChangeOnBody(interaction_, entity, body, changes.entityChanges);
    changes.entityChanges.AddOrUpdateEntityChange(body, entity, change);
  };
  std::set<Tag> vertices;
  for (const Tag entity : entities) {
    record(entity);
    if (!withVertices) continue;
    std::vector<Tag> ends;
    utils.GetEdgeVertices(entity, ends);
    for (const Tag end : ends) {
      // Neighbouring edges share a vertex. The set lets it through the first time, so it is
      // recorded once however many edges end there.
      if (end != kNullTag && vertices.insert(end).second) record(end);
    }
  }
}

void UpdateManager::TransformSubPatternDirectionReferences(Pattern* from, Pattern* to,
                                                           const Xform& transform,
                                                           SolverChanges& changes) {
  // The sub-pattern that was solved is its own source, and its references already have their
  // motion from the solver.
  if (from == to) return;
  std::vector<Reference*> fromDirections;
  std::vector<Reference*> toDirections;
  from->AppendDirectionReferences(fromDirections);
  to->AppendDirectionReferences(toDirections);
  // The references are paired by position in the two lists, so lists of different lengths cannot
  // be matched and are left alone.
  if (fromDirections.size() != toDirections.size()) return;
  const Xform inverse = transform.Inverse();
  for (size_t k = 0; k < fromDirections.size(); ++k) {
    GeometryBase* geometry = solver_->FindGeometry(fromDirections[k]);
    if (!geometry) continue;
    GeometryChangeForUpdate change;
    // A return of zero means that the solver changed nothing about this reference, so its
    // counterpart gets no entry.
    if (GetGeometryTransformFromSolver(geometry, &change) == 0) continue;
    change.SetTransform(transform * change.GetXform() * inverse);
    changes.virtualGeometryChangesB[toDirections[k]->GetEntityTag()] = change;
  }
}

namespace {

// The pattern's axis or direction moved by the solver's change of its reference node.
void MoveBySolverChange(Solver& solver, Reference* reference, Vec* position, Dir& direction) {
  // Without a reference, a solver node or a solved motion, the values stay as the pattern stores
  // them, so callers fill them in first. A direction has no place in space and comes with a null
  // position; an axis has its position moved as a point as well.
  if (!reference) return;
  GeometryBase* geometry = solver.FindGeometry(reference);
  Xform change;
  if (!geometry || !GetSolvedMotion(geometry, change)) return;
  if (position) *position = change.TransformedPoint(*position);
  direction = change.TransformDirection(direction);
}

// The rotation by `angle` about the axis through `position`.
Xform RotationAbout(const Vec& position, const Dir& axis, double angle) {
  Xform rotation;
  rotation.rotation.SetAxisAngle(axis, angle);
  // The translation is chosen so that the point on the axis stays fixed. For a quarter turn about
  // z through (1, 0, 0), the rotation alone takes the point to (0, 1, 0); adding (1, -1, 0) brings
  // it back.
  rotation.translation = position - rotation.rotation * position;
  return rotation;
}

}  // namespace

bool UpdateManager::TransformCircularPatternOccurrences(Pattern* pattern, SolverChanges& changes,
                                                        OccurrenceTransforms& transforms) {
  auto* circular = dynamic_cast<CircularPattern*>(pattern);
  EntityPatternStarBase* star = solver_ ? solver_->GetEntityPatternStar(pattern) : nullptr;
  // False tells the caller that no occurrence was handled, and TransformNestedPatternSpacing then
  // leaves the siblings alone.
  if (!circular || !star) return false;
  EditLists edit;
  GetEditFacePatternData(pattern, edit);
  const std::optional<PatternEditActions> actions = EditActionsFor(edit);

  Vec position;
  Dir axis;
  circular->GetAxis(position, axis);
  // The stored spacing is the starting value and stands when the star has no solved one.
  double spacing = circular->GetSpacing();
  star->GetAxisSpacing(spacing);
  // The occurrences turn about the axis as solved, so the stored axis is moved before the loop
  // uses it.
  MoveBySolverChange(*solver_, circular->GetAxisReference(), &position, axis);
  Xform centreMove;
  GetStarTransform(centreMove, star->GetStarCentre());

  const int centre = star->GetCentreOccurrenceNum();
  for (int occurrence = 0; occurrence < pattern->GetOccurrenceCount(); ++occurrence) {
    Xform placement;
    if (!pattern->GetTransformBetweenOccurrences(centre, occurrence, placement)) continue;
    int index = 0;
    int unused = 0;
    bool skip = false;
    star->CalculatePatternMultipliers(occurrence, index, unused, skip,
                                      actions ? &*actions : nullptr);
    // Occurrences that the star marks as skipped get neither a transform nor an entry among the
    // changed entities.
    if (skip) continue;
    // The occurrence is first carried back onto the centre, then turned on by its steps from it.
    // The star counts a circle's steps negated, and the pattern turns right-handed.
    const Xform rotation = RotationAbout(position, axis, -(index + centre) * spacing);
    TransformPatternOccurrence(pattern, occurrence, rotation * (centreMove * placement.Inverse()),
                               transforms, changes);
  }
  return true;
}

// The cast is static, so callers have to make sure that the pattern is rectangular. A direction
// without a reference stays marked as not present, and its entry must not be used. Spacings begin
// with the stored values and are replaced where the star has solved ones.
void UpdateManager::GetRectangularPatternSolvedDirections(Pattern* pattern,
                                                          EntityPatternStarBase* star,
                                                          std::array<double, 2>& spacings,
                                                          std::array<Dir, 2>& directions,
                                                          std::array<bool, 2>& present) {
  auto* rectangular = static_cast<RectangularPattern*>(pattern);
  const std::array<Reference*, 2> references = {rectangular->GetXDirectionReference(),
                                                rectangular->GetYDirectionReference()};
  spacings = {rectangular->GetXSpacing(), rectangular->GetYSpacing()};
  present = {false, false};
  for (int k = 0; k < 2; ++k) {
    if (!references[k]) continue;
    present[k] = k == 0 ? rectangular->GetXDir(directions[k]) : rectangular->GetYDir(directions[k]);
    if (k == 0) star->GetXSpacing(spacings[k]);
    if (k == 1) star->GetYSpacing(spacings[k]);
    MoveBySolverChange(*solver_, references[k], nullptr, directions[k]);
  }
}

std::vector<std::vector<int>> UpdateManager::GroupRectangularPatternOccurrences(
    Pattern* pattern, EntityPatternStarBase* star) const {
  auto* rectangular = static_cast<RectangularPattern*>(pattern);
  std::vector<std::vector<int>> groups;
  const int count = pattern->GetOccurrenceCount();
  const SolverOperation* operation = interaction_->GetOperation();
  double x = 0.0;
  double y = 0.0;
  // The spacings are compared exactly, without a tolerance. Sharing one transform within a group
  // holds just while the spacing is unchanged; with a new spacing, occurrences at different
  // distances from the centre move by different amounts.
  const bool edited = operation && operation->GetType() == OperationTypeEditFacePattern &&
                      star->GetXSpacing(x) && star->GetYSpacing(y) &&
                      x == rectangular->GetXSpacing() && y == rectangular->GetYSpacing();
  if (!edited) {
    for (int occurrence = 0; occurrence < count; ++occurrence) groups.push_back({occurrence});
    return groups;
  }
  // Occurrences that the edit shifts by the same number of steps move together.
  EditLists edit;
  GetEditFacePatternData(pattern, edit);
  const std::optional<PatternEditActions> actions = EditActionsFor(edit);
  std::map<std::pair<int, int>, std::vector<int>> byShift;
  for (int occurrence = 0; occurrence < count; ++occurrence) {
    int starX = 0;
    int starY = 0;
    bool skip = false;
    star->CalculatePatternMultipliers(occurrence, starX, starY, skip,
                                      actions ? &*actions : nullptr);
    int ownX = 0;
    int ownY = 0;
    rectangular->GetXYFromOccurrenceNum(occurrence, ownX, ownY);
    // The key is how far the edit moves an occurrence in whole steps. Own positions 3 and 4 that
    // the star counts as 2 and 3 both have a shift of -1 and form one group, while a position that
    // keeps its number has shift 0. Occurrences are added in ascending order, so a group's first
    // is its lowest.
    byShift[{starX - ownX, starY - ownY}].push_back(occurrence);
  }
  for (auto& [shift, members] : byShift) groups.push_back(std::move(members));
  return groups;
}

bool UpdateManager::TransformRectangularPatternOccurrences(Pattern* pattern, SolverChanges& changes,
                                                           OccurrenceTransforms& transforms) {
  auto* rectangular = dynamic_cast<RectangularPattern*>(pattern);
  EntityPatternStarBase* star = solver_ ? solver_->GetEntityPatternStar(pattern) : nullptr;
  // Staggered rows do not lie on the plain grid of steps that is used below, so they are declined
  // before anything is recorded.
  if (!rectangular || !star || rectangular->GetYStaggerType() != StaggerTypeNone) return false;
  EditLists edit;
  GetEditFacePatternData(pattern, edit);
  const std::optional<PatternEditActions> actions = EditActionsFor(edit);
  std::array<double, 2> spacings = {};
  std::array<Dir, 2> directions;
  std::array<bool, 2> present = {};
  GetRectangularPatternSolvedDirections(pattern, star, spacings, directions, present);
  Xform centreMove;
  GetStarTransform(centreMove, star->GetStarCentre());
  const int centre = star->GetCentreOccurrenceNum();
  int centreX = 0;
  int centreY = 0;
  bool centreRemoved = false;
  // The star's steps of the centre are needed because the offsets are measured from it. They are
  // taken with the same edit actions as the other occurrences, so both are counted alike.
  star->CalculatePatternMultipliers(centre, centreX, centreY, centreRemoved,
                                    actions ? &*actions : nullptr);

  for (const std::vector<int>& group : GroupRectangularPatternOccurrences(pattern, star)) {
    const int first = group.front();
    int x = 0;
    int y = 0;
    bool skip = false;
    star->CalculatePatternMultipliers(first, x, y, skip, actions ? &*actions : nullptr);
    if (skip) continue;
    // Starts at zero, and a direction that is not present adds nothing. With the centre at step 1,
    // an occurrence at step 3 and a solved spacing of 12, the offset is 24 along the solved
    // direction.
    Vec offset;
    // The group is carried back onto the centre, then out by its steps from it.
    if (present[0]) offset = offset + Vec(directions[0]) * ((x - centreX) * spacings[0]);
    if (present[1]) offset = offset + Vec(directions[1]) * ((y - centreY) * spacings[1]);
    Xform placement;
    if (!pattern->GetTransformBetweenOccurrences(centre, first, placement)) continue;
    // Read from the right: back onto the centre, along with the centre's own motion, then out to
    // the solved place. If the spacing grows from 10 to 12 and the occurrence is two steps out,
    // that is -20 and then +24, so it moves by 4 when the centre stands still.
    const Xform transform = Xform(Rot(), offset) * (centreMove * placement.Inverse());
    for (const int occurrence : group) {
      // The transform worked out for the group's first occurrence serves the whole group, but it
      // is recorded for each member separately.
      TransformPatternOccurrence(pattern, occurrence, transform, transforms, changes);
    }
  }
  return true;
}

// Solves the motion within one sub-pattern, the one at the outer star's centre, and repeats it in
// the others. The solver and the outer star are used without a test, so the caller has to have
// found the star first.
void UpdateManager::TransformNestedPatternSpacing(Pattern* pattern, SolverChanges& changes) {
  const EntityPatternStarBase* star = solver_->GetEntityPatternStar(pattern);
  const int centreOccurrence = star->GetCentreOccurrenceNum();
  Pattern* centreChild = SingleSubPattern(pattern, centreOccurrence);
  if (!centreChild) return;
  OccurrenceTransforms transforms;
  bool moved = false;
  if (dynamic_cast<RectangularPattern*>(centreChild)) {
    moved = TransformRectangularPatternOccurrences(centreChild, changes, transforms);
  } else if (dynamic_cast<CircularPattern*>(centreChild)) {
    moved = TransformCircularPatternOccurrences(centreChild, changes, transforms);
  }
  // Covers a centre sub-pattern that is neither rectangular nor circular, and one that its own
  // routine declined. There is then no motion to repeat.
  if (!moved) return;
  for (int outer = 0; outer < pattern->GetOccurrenceCount(); ++outer) {
    Pattern* child = SingleSubPattern(pattern, outer);
    if (!child) continue;
    Xform placement;
    if (!pattern->GetTransformBetweenOccurrences(centreOccurrence, outer, placement)) continue;
    // The directions follow the same placement as the faces, so that a sibling's stored directions
    // agree with where its occurrences end up.
    TransformSubPatternDirectionReferences(centreChild, child, placement, changes);
    const Xform inverse = placement.Inverse();
    for (int inner = 0; inner < child->GetOccurrenceCount(); ++inner) {
      const auto found = transforms.find(inner);
      // Inner occurrences are matched by number. One that has no transform in the centre
      // sub-pattern, or stays put there, is left alone in the siblings too.
      if (found == transforms.end() || found->second.IsIdentity()) continue;
      std::vector<Reference*> faces;
      child->GetFilteredFacesFromOccurrence(inner, faces);
      Tags entities;
      for (const Reference* face : faces) entities.push_back(face->GetEntityTag());
      // The centre sub-pattern passes through this loop again. Recording replaces an earlier
      // change, so its motion is not applied twice. For a sibling, the motion is taken back to the
      // centre's place, carried out there and returned.
      TransformPatternOccurrenceFaces(entities, placement, inverse, found->second,
                                      child->IsWireBodyEdgePattern(), changes);
    }
  }
}

}  // namespace ZELMOUNIT017
