// Checks of face patterns and mirrors before they are made or edited: the patterns or references
// of their occurrences, their counts and directions, their axes, their edits, the driving child of
// a structure, the groups of a symmetric structure, and pairs of mirrored objects.

#include <cmath>
#include <numbers>
#include <set>

#include "api/validation/validator_frame.h"
#include "foundation/tolerance.h"
#include "foundation/xform.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/parts/zelmo_part.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/structures/circular_pattern.h"
#include "model/structures/mirror.h"
#include "model/structures/rectangular_pattern.h"
#include "model/structures/static_structure_analyser.h"
#include "model/structures/structure_object.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

// The kernel's class tokens of wire geometry.
constexpr int kLineToken = 3001;
constexpr int kCircleToken = 3002;
constexpr int kEllipseToken = 3003;

// What differs between the two forms of the check of one occurrence.
enum class ClassKind {
  kEngine,  // The engine's entity classes; faces, or profile and sketch entities but vertices.
  kKernel,  // The kernel's class tokens; faces, or edges of wire bodies.
};

// The part is tested for null before the comparison. Otherwise two bodies that both lie in no part
// would compare equal and count as being together.
bool AreInOnePart(Interaction& interaction, const ZELMOBody& a, const ZELMOBody& b) {
  const ZELMOPart first(&interaction, a);
  const ZELMOPart second(&interaction, b);
  return first.GetPart() && first.GetPart() == second.GetPart();
}

// The angle is in radians, since it goes straight to std::sin and std::cos.
Dir Rotated(const Dir& direction, const Dir& axis, double angle) {
  Rot rotation;
  rotation.SetAxisSinCos(axis, std::sin(angle), std::cos(angle));
  return rotation * direction;
}

// The direction of the geometry of a reference's entity.
bool GetReferenceDirection(const SLBUtils& utils, const Reference* reference, Dir& direction) {
  // A missing reference gives false, and so does an entity whose geometry has no class. The
  // direction may be used only after a true return.
  if (!reference) return false;
  Vec position;
  return utils.GetGeometryData(reference->GetEntityTag(),
                               {.position = &position, .direction = &direction}) !=
         EntityClass::kNone;
}

// Whether the wire geometry may be patterned under the interaction's profile solver.
bool IsPatternableWireGeometry(ProfileSolverType solver, ClassKind kind, int geometry) {
  // The same int means different things for the two kinds, so it must be read with the kind it was
  // made under. The 3D solver allows lines and circles in both forms. Other solvers add ellipses
  // in both, but B-curves, points and conics in the engine form only: an ellipse token passes with
  // those solvers and fails with the 3D one.
  if (kind == ClassKind::kEngine) {
    const auto entityClass = static_cast<EntityClass>(geometry);
    if (entityClass == EntityClass::kLine) return true;
    if (solver == ProfileSolverType3D) return entityClass == EntityClass::kCircle;
    return entityClass == EntityClass::kCircle || entityClass == EntityClass::kEllipse ||
           entityClass == EntityClass::kBCurve || entityClass == EntityClass::kPoint ||
           entityClass == EntityClass::kConic;
  }
  if (geometry == kLineToken) return true;
  if (solver == ProfileSolverType3D) return geometry == kCircleToken;
  return geometry == kCircleToken || geometry == kEllipseToken;
}

// One occurrence, against the body and the classes of those before it.
void CheckOccurrence(ValidatorFrame& frame, ClassKind kind, const Array<int>& occurrence,
                     Tag& bodyTag, Array<int>& classes, bool allowEmpty, bool allowZeros) {
  const SLBUtils& utils = frame.Utils();
  // Works on a copy of the carried body. The tag is written back at the very end, so a failed
  // occurrence leaves the caller's body alone, although the classes may already have grown.
  ZELMOBody body(bodyTag);
  std::set<Tag> entities;
  bool anyTag = false;
  for (int i = 0; i < occurrence.GetSize(); ++i) {
    const Tag tag = occurrence[i];
    // A null keeps its place in the occurrence: the index still moves on, so later references are
    // compared with the right position. Its class is neither set nor tested.
    if (tag == kNullTag) {
      if (!frame.Check(allowZeros, ResultTypeBadInput)) return;
      continue;
    }
    anyTag = true;
    // The tag must first be found as an object of the reference type; only then is the interaction
    // asked for the reference itself, so tags of other kinds fail the next check.
    const auto* object = frame.FindObject(tag, ObjectTypeReference);
    const Reference* reference = object ? frame->FindReferenceFromTag(tag) : nullptr;
    // References with an instance are refused, as are tags that name no reference.
    if (!frame.Check(reference && !reference->GetInstance(), ResultTypeBadInput)) return;
    const Tag entity = reference->GetEntityTag();
    const ZELMOBody owner = GetOwningBody(entity);
    if (!frame.Check(!owner.IsNull(), ResultTypeBadInput)) return;
    const EntityClass entityClass = utils.GetEntityClass(entity);
    const bool wire = owner.IsWire();
    // A face is accepted in both forms. Beyond that the engine form takes what is not a vertex on
    // a profile or sketch body, and the kernel form takes edges of wire bodies.
    const bool shape = entityClass == EntityClass::kFace ||
                       (kind == ClassKind::kEngine ? entityClass != EntityClass::kVertex &&
                                                         frame->IsProfileOrSketchBody(owner)
                                                   : entityClass == EntityClass::kEdge && wire);
    if (!frame.Check(shape, ResultTypeBadInput)) return;
    // Two different bodies may still belong together. Both must be wire or both not; wire bodies
    // need the same profile and the same sketch, others the same part, which must not be null. The
    // first reference with no carried body skips this.
    if (!body.IsNull() && body != owner) {
      const ZELMOPart here(&*frame, entity);
      const ZELMOPart carried(&*frame, body);
      const bool together =
          body.IsWire() == wire && (wire ? here.GetProfile() == carried.GetProfile() &&
                                               here.GetSketch() == carried.GetSketch()
                                         : here.GetPart() && here.GetPart() == carried.GetPart());
      if (!frame.Check(together, ResultTypeBadInput)) return;
    }
    // Entities are compared, not tags, so two references to one entity count as a duplicate. The
    // set lives for one call, so the same entity in another occurrence is not caught here.
    if (!frame.Check(entities.insert(entity).second, ResultTypeBadInput)) return;
    // The class is that of the underlying geometry, not of the face or edge. The numbers differ
    // between the two kinds, so a classes array filled under one must not be passed on under the
    // other.
    const int geometry = kind == ClassKind::kEngine
                             ? static_cast<int>(utils.GetEntityClass(utils.GetGeometry(entity)))
                             : static_cast<int>(utils.GetClassToken(utils.GetGeometry(entity)));
    while (classes.GetSize() <= i) classes.Add(0);
    // Zero marks a position whose class is not known yet. If the first occurrence is [a, null] and
    // the second [b, c], then b must match the class of a, while c is the first to set position 1.
    if (classes[i] == 0) classes[i] = geometry;
    if (!frame.Check(classes[i] == geometry, ResultTypeBadInput)) return;
    if (wire &&
        !frame.Check(IsPatternableWireGeometry(frame->GetProfileSolverType(), kind, geometry),
                     ResultTypeBadInput)) {
      return;
    }
    // The body moves along with the loop, so a reference is compared with the owner of the one
    // before it, not with that of the first.
    body = owner;
  }
  // An occurrence with nothing but nulls, or with no entries at all, reaches this line without a
  // failure; allowEmpty decides whether it may pass.
  if (!frame.Check(anyTag || allowEmpty, ResultTypeBadInput)) return;
  bodyTag = body.GetTag();
}

// The reference patterns are of occurrences that hold references; each is checked as one
// occurrence, carrying the body, and an occurrence that settles no body holds only zeros.
void CheckReferenceOccurrences(ValidatorFrame& frame, const Array<Array<int>>& occurrences,
                               Tag& body) {
  // One array serves all occurrences, which is what makes position i of a later occurrence match
  // position i of an earlier one. Making it inside the loop would drop that comparison.
  Array<int> classes;
  for (const Array<int>& occurrence : occurrences) {
    // The validator writes into the frame's own result, so Passed right after it reads that call's
    // verdict.
    Implementation::ValidateOccurrenceReferences(frame.GetInterface(), occurrence, body, classes,
                                                 true, true, frame.Result());
    if (!frame.Passed()) return;
    if (body == kNullTag) {
      for (Tag tag : occurrence) {
        if (!frame.Check(tag == kNullTag, ResultTypeBadInput)) return;
      }
    }
  }
}

// The body that the occurrences of a new pattern lie in. They hold references, or else patterns,
// which must be alike and turn about the axis by `step` from one to the next.
Tag SettleOccurrencesBody(ValidatorFrame& frame, const Array<Array<int>>& occurrences, Tag axis,
                          double step) {
  // The kinds come first because they decide which check follows. They also refuse occurrences
  // that hold only nulls and mixtures of kinds, so past the next test kind is one of the three
  // types.
  int kind = 0;
  Implementation::ValidateStructureKinds(frame.GetInterface(), occurrences, kind, frame.Result());
  Tag body = kNullTag;
  // A failure returns the null tag, and a later failure can return a body that was only partly
  // checked. Callers must therefore ask Passed before they use the tag.
  if (!frame.Passed()) return body;
  if (kind == ObjectTypeReference) {
    CheckReferenceOccurrences(frame, occurrences, body);
  } else {
    Implementation::ValidateChosenFacePatterns(frame.GetInterface(), occurrences, axis, step, body,
                                               frame.Result());
  }
  return body;
}

// Walks the actions of one direction against its count; `missing(p)` tells whether position p has
// no occurrence left.
template <typename Missing>
bool AreActionsValid(const Array<EditFacePatternActionType>& actions, int count, Missing missing) {
  int position = 0;
  int walked = 0;
  for (EditFacePatternActionType action : actions) {
    if (action == EditFacePatternActionTypeRemove) {
      // The range is tested before missing is called, so the callback never gets a position at or
      // past the count. A remove is accepted only where the occurrence is already gone.
      if (position >= count || !missing(position)) return false;
    } else if (action == EditFacePatternActionTypeKeep) {
      if (position >= count) return false;
    } else {
      // Other actions take up no position. With count 3, the actions keep, some other, remove,
      // keep walk positions 0, 1 and 2 and pass if position 1 is missing; two keeps alone stop at
      // 2 and fail.
      continue;
    }
    ++position;
    ++walked;
  }
  return position == count && walked == count;
}

// The pattern and every pattern that is the only object of one of its occurrences; false when
// such an occurrence holds null.
template <typename T>
bool CollectEditedPatterns(T& pattern, std::vector<T*>& patterns) {
  // The pattern itself is put first, so it faces the same tests as its children. The search goes
  // one level down and does not look into the children's own occurrences.
  patterns = {&pattern};
  for (const auto& occurrence : pattern.GetOccurrences()) {
    // An occurrence with several objects, or none, adds nothing and is no failure.
    if (occurrence.size() != 1) continue;
    if (!occurrence.front()) return false;
    // A single object of another class, such as a reference, is passed over: an edit has to suit
    // only the children of the same kind as the pattern.
    if (auto* child = dynamic_cast<T*>(occurrence.front())) patterns.push_back(child);
  }
  return true;
}

}  // namespace

void Implementation::ValidateStructureKinds(const Interface& interface,
                                            const Array<Array<int>>& occurrences, int& kind,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // Zero stands for no kind yet, both here and in found below, so the comparison works only while
  // none of the three tried types has the value 0.
  kind = 0;
  bool any = false;
  for (const Array<int>& occurrence : occurrences) {
    for (Tag tag : occurrence) {
      if (tag == kNullTag) continue;
      any = true;
      int found = 0;
      for (ObjectType type :
           {ObjectTypeReference, ObjectTypeRectangularFacePattern, ObjectTypeCircularFacePattern}) {
        // Each try writes the shared result, so a reference passes at once while a circular
        // pattern first fails twice. These passing failures do no harm: the loop ends on the first
        // success, and a tag that fits no type is refused below.
        ValidateTypedTag(interface, type, tag, result);
        if (frame.Passed()) {
          found = type;
          break;
        }
      }
      // The first tag that is not null settles the kind and later ones must repeat it. A reference
      // next to a rectangular pattern fails even when they stand in different occurrences.
      if (!frame.Check(found != 0 && (kind == 0 || kind == found), ResultTypeBadInput)) return;
      kind = found;
    }
  }
  // Without this, occurrences made up of nulls would pass with kind 0, and the callers would have
  // nothing to choose their next check by.
  frame.Check(any, ResultTypeBadInput);
}

// Checks a single occurrence in the engine form. The body and the classes go in and come out, so a
// caller with several occurrences passes the same two variables to each call in turn, starting
// from a null body and an empty array.
void Implementation::ValidateOccurrenceReferences(const Interface& interface,
                                                  const Array<int>& occurrence, Tag& body,
                                                  Array<int>& classes, bool allowEmpty,
                                                  bool allowZeros, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame)
    CheckOccurrence(frame, ClassKind::kEngine, occurrence, body, classes, allowEmpty, allowZeros);
}

// The kernel form of ValidateOccurrenceReferences: same steps and same carried values, but class
// tokens instead of entity classes, and edges of wire bodies instead of profile and sketch
// entities.
void Implementation::ValidateOccurrences(const Interface& interface, const Array<int>& occurrence,
                                         int& body, Array<int>& classes, bool allowEmpty,
                                         bool allowZeros, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) {
    CheckOccurrence(frame, ClassKind::kKernel, occurrence, body, classes, allowEmpty, allowZeros);
  }
}

// Compares tags over all occurrences together, where the check of one occurrence compares entities
// within it. Nulls may repeat. Two separate references to one entity have different tags and so
// pass here.
void Implementation::ValidateOccurrencesUnique(const Interface& interface,
                                               const Array<Array<int>>& occurrences,
                                               ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  std::set<Tag> seen;
  for (const Array<int>& occurrence : occurrences) {
    for (Tag tag : occurrence) {
      if (tag != kNullTag && !frame.Check(seen.insert(tag).second, ResultTypeBadInput)) return;
    }
  }
}

void Implementation::ValidatePatternDirection(const Interface& interface, int count, int reference,
                                              int body, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // With a single occurrence there is no step to take, so a direction must not be given at all;
  // one that is given anyway is refused, not ignored.
  if (count <= 1) {
    frame.Check(reference == kNullTag, ResultTypeBadInput);
    return;
  }
  const auto* direction =
      dynamic_cast<Reference*>(frame.FindObject(reference, ObjectTypeReference));
  if (!frame.Check(direction != nullptr, ResultTypeBadInput)) return;
  const Tag entity = direction->GetEntityTag();
  // An entity of the patterned body itself, named without an instance, has to be a line. Otherwise
  // the question is whether it lies in the same part as the body, and its class is not tested
  // here.
  if (frame->EntityGetParentBody(entity) == ZELMOBody(body) && !direction->GetInstance()) {
    frame.Check(frame.Utils().GetEntityClass(entity) == EntityClass::kLine, ResultTypeBadInput);
  } else {
    frame.Check(
        ZELMOPart(&*frame, ZELMOBody(body)) == ZELMOPart::EntityGetZELMOPart(&*frame, entity),
        ResultTypeBadInput);
  }
}

// The counterpart of ValidatePatternDirection for wire bodies. Here the part test is an extra
// condition rather than an alternative, so the class of the axis is tested wherever it lies.
void Implementation::ValidatePatternDirectionCircle(const Interface& interface, int count, Tag axis,
                                                    Tag body, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  if (count <= 1) {
    frame.Check(axis == kNullTag, ResultTypeBadInput);
    return;
  }
  const auto* reference = dynamic_cast<Reference*>(frame.FindObject(axis, ObjectTypeReference));
  if (!frame.Check(reference != nullptr, ResultTypeBadInput)) return;
  const Tag entity = reference->GetEntityTag();
  // The part is compared only when the axis is not a plain entity of the body itself; the short
  // circuit leaves that case to the class test below.
  if (!(frame->EntityGetParentBody(entity) == ZELMOBody(body) && !reference->GetInstance()) &&
      !frame.Check(
          ZELMOPart(&*frame, ZELMOBody(body)) == ZELMOPart::EntityGetZELMOPart(&*frame, entity),
          ResultTypeBadInput)) {
    return;
  }
  // The circle must be geometry in its own right. Topology is ruled out explicitly, whatever class
  // it reports.
  frame.Check(!frame.Utils().IsTopol(entity) &&
                  frame.Utils().GetEntityClass(entity) == EntityClass::kCircle,
              ResultTypeBadInput);
}

void Implementation::ValidateChosenFacePatterns(const Interface& interface,
                                                const Array<Array<int>>& patterns, int axis,
                                                double step, int& body, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  std::set<Tag> seen;
  Tag first = kNullTag;
  for (const Array<int>& group : patterns) {
    // Each occurrence must hold exactly one entry, which may be null. ValidateCircularFacePatterns
    // reads entry 0 without looking at the size and depends on this test having run.
    if (!frame.Check(group.GetSize() == 1, ResultTypeBadInput)) return;
    const Tag tag = group[0];
    if (tag == kNullTag) continue;
    if (!frame.Check(seen.insert(tag).second, ResultTypeBadInput)) return;
    // The first tag that is not null picks the checker for the whole list; the checkers deal with
    // the rest.
    if (first == kNullTag) first = tag;
  }
  const TaggedEntity* object = frame.FindObject(first);
  // If no object is found the type becomes Unknown, which matches neither branch and ends as
  // BadInput.
  const ObjectType type = object ? object->GetObjectType() : ObjectTypeUnknown;
  Tag settled = body;
  if (type == ObjectTypeRectangularFacePattern) {
    ValidateRectangularFacePatterns(interface, *frame, patterns, axis, step, settled, result);
  } else if (type == ObjectTypeCircularFacePattern) {
    ValidateCircularFacePatterns(interface, *frame, patterns, axis, step, settled, result);
  } else {
    result = ResultTypeBadInput;
    return;
  }
  // The body is written back whatever the checker decided, so a caller has to look at the result
  // before using it.
  body = settled;
}

// Takes the first pattern found as the model and measures the others against it: count, spacing,
// closedness, part, and an axis turned by the step. It writes the result only on failure, so the
// caller must bring in a result that is already Ok.
void Implementation::ValidateCircularFacePatterns(const Interface& /*interface*/,
                                                  Interaction& interaction,
                                                  const Array<Array<int>>& patterns, Tag axis,
                                                  double step, Tag& body, ResultType& result) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  Dir givenAxis;
  if (axis != kNullTag) {
    // An axis that names no reference has no direction to turn the patterns about.
    const Tag entity = EntityOfObject(interaction.FindTaggedEntityFromTag(axis));
    Vec position;
    if (entity == kNullTag ||
        utils.GetGeometryData(entity, {.position = &position, .direction = &givenAxis}) ==
            EntityClass::kNone) {
      result = ResultTypeBadInput;
      return;
    }
  }
  const CircularPattern* reference = nullptr;
  int referenceIndex = 0;
  Dir referenceAxis;
  bool aligned = false;
  const Part* part = nullptr;
  const auto fail = [&result] { result = ResultTypeBadInput; };
  for (int i = 0; i < patterns.GetSize(); ++i) {
    const Tag tag = patterns[i][0];
    if (tag == kNullTag) continue;
    const auto* pattern = dynamic_cast<CircularPattern*>(interaction.FindTaggedEntityFromTag(tag));
    // Patterns whose members are themselves structure objects are refused, which limits the
    // nesting to a pattern of patterns of something else.
    if (!pattern || pattern->GetObjectType() != ObjectTypeCircularFacePattern ||
        pattern->GetMemberObjectType() == MemberObjectType::kStructureObjectMember) {
      return fail();
    }
    Vec position;
    Dir direction;
    if (!reference) {
      reference = pattern;
      // The index is remembered because the model need not stand first: nulls before it are
      // skipped but still count as places.
      referenceIndex = i;
      if (!pattern->GetAxis(position, referenceAxis)) return fail();
      // An axis parallel to the given one does not change when turned about it, so the later
      // patterns are then compared with the model's axis directly, without computing a rotation.
      aligned = axis != kNullTag && referenceAxis.IsParallel(givenAxis);
      const ZELMOBody patternBody = pattern->GetBody();
      // A null body is settled by the model pattern. A body brought in by the caller must be the
      // pattern's own or share a part with it.
      if (body == kNullTag) {
        body = patternBody.GetTag();
      } else if (ZELMOBody(body) != patternBody &&
                 !AreInOnePart(interaction, ZELMOBody(body), patternBody)) {
        return fail();
      }
      // Kept for the loop, so that later patterns compare their part with that of the settled body
      // without looking it up each time.
      part = ZELMOPart(&interaction, ZELMOBody(body)).GetPart();
      continue;
    }
    const ZELMOBody patternBody = pattern->GetBody();
    // The spacing is an angle, hence the angular tolerance. The comparison is written as a negated
    // less-than, so a difference that is not a number fails as well. The axis is fetched last, and
    // a pattern that has none fails too.
    if ((patternBody != ZELMOBody(body) &&
         ZELMOPart(&interaction, patternBody).GetPart() != part) ||
        pattern->GetOccurrenceCount() != reference->GetOccurrenceCount() ||
        !(std::abs(pattern->GetSpacing() - reference->GetSpacing()) < AngularTolerance) ||
        pattern->IsClosed() != reference->IsClosed() || !pattern->GetAxis(position, direction)) {
      return fail();
    }
    // The angle follows the place in the list, nulls included. With the model at index 1 and a
    // step of 0.5, the pattern at index 3 must have its axis turned by (3 - 1) * 0.5 = 1.0.
    const Dir expected =
        aligned ? referenceAxis : Rotated(referenceAxis, givenAxis, (i - referenceIndex) * step);
    if (!direction.IsEqual(expected)) return fail();
  }
}

void Implementation::ValidateRectangularFacePatterns(const Interface& /*interface*/,
                                                     Interaction& interaction,
                                                     const Array<Array<int>>& patterns, Tag axis,
                                                     double step, Tag& body, ResultType& result) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  const auto fail = [&result] { result = ResultTypeBadInput; };
  const RectangularPattern* reference = nullptr;
  int referenceIndex = 0;
  std::optional<Dir> referenceX;
  std::optional<Dir> referenceY;
  for (int i = 0; i < patterns.GetSize(); ++i) {
    const Tag tag = patterns[i].IsEmpty() ? kNullTag : patterns[i][0];
    const auto* pattern =
        tag == kNullTag
            ? nullptr
            : dynamic_cast<RectangularPattern*>(interaction.FindTaggedEntityFromTag(tag));
    // Nulls, empty entries and tags of other kinds are passed over here. Mixed lists are refused
    // earlier, by ValidateStructureKinds, when the call comes through SettleOccurrencesBody.
    if (!pattern) continue;
    if (pattern->GetMemberObjectType() == MemberObjectType::kStructureObjectMember) return fail();
    const ZELMOBody patternBody = pattern->GetBody();
    if (!reference) {
      reference = pattern;
      referenceIndex = i;
      Dir direction;
      // A direction is taken only where the pattern has at least two places along it. With a count
      // of 1 there is no direction to compare, and the optional stays empty so that the later test
      // leaves it out.
      if (pattern->GetXCount() >= 2 &&
          GetReferenceDirection(utils, pattern->GetXDirectionReference(), direction)) {
        referenceX = direction;
      }
      if (pattern->GetYCount() >= 2 &&
          GetReferenceDirection(utils, pattern->GetYDirectionReference(), direction)) {
        referenceY = direction;
      }
      if (body == kNullTag) {
        body = patternBody.GetTag();
      } else if (ZELMOBody(body) != patternBody &&
                 !AreInOnePart(interaction, ZELMOBody(body), patternBody)) {
        return fail();
      }
      // The model must give at least one direction, or there would be nothing to measure the turn
      // of the other patterns by.
      if (!referenceX && !referenceY) return fail();
      continue;
    }
    // Counts must match exactly and spacings within the linear tolerance, X with X and Y with Y: a
    // 2 by 3 pattern does not match a 3 by 2 one.
    if ((patternBody != ZELMOBody(body) &&
         !(ZELMOPart(&interaction, patternBody) == ZELMOPart(&interaction, ZELMOBody(body)))) ||
        pattern->GetXCount() != reference->GetXCount() ||
        pattern->GetYCount() != reference->GetYCount() ||
        !IsLinearEqual(pattern->GetXSpacing(), reference->GetXSpacing()) ||
        !IsLinearEqual(pattern->GetYSpacing(), reference->GetYSpacing())) {
      return fail();
    }
    Dir x;
    Dir y;
    pattern->GetXDir(x);
    pattern->GetYDir(y);
    Rot turn;
    if (axis != kNullTag) {
      Vec position;
      Dir direction;
      const EntityClass geometry =
          utils.GetGeometryData(EntityOfObject(interaction.FindTaggedEntityFromTag(axis)),
                                {.position = &position, .direction = &direction});
      const ZELMOBody common(body);
      // The kind of the common body fixes what the axis has to be: a line where IsMinimum holds, a
      // circle for a wire body. Bodies of other kinds are refused once an axis is given.
      if ((common.IsMinimum() && geometry != EntityClass::kLine) ||
          (common.IsWire() && geometry != EntityClass::kCircle) ||
          (!common.IsMinimum() && !common.IsWire())) {
        return fail();
      }
      // The same rule as for circular patterns: places between the model and this pattern, times
      // the step, in radians.
      const double angle = (i - referenceIndex) * step;
      turn.SetAxisSinCos(direction, std::sin(angle), std::cos(angle));
    }
    // Only directions the model has are compared. The model's direction is turned first and must
    // then equal the one the pattern has.
    if ((referenceX && !(turn * *referenceX).IsEqual(x)) ||
        (referenceY && !(turn * *referenceY).IsEqual(y))) {
      return fail();
    }
  }
}

void Implementation::ValidateCircularPatternDefinition(const Interface& interface,
                                                       const Array<Array<int>>& occurrences,
                                                       int count, bool fullCircle, double angle,
                                                       int axis, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // Without a full circle the angle is already the step between neighbours. With one the step is a
  // full turn over the count: 4 gives 2 * pi / 4, about 1.57. A count of 1 or less gives 0, which
  // also keeps a zero count out of the division.
  const double step = !fullCircle ? angle : count > 1 ? 2.0 * std::numbers::pi / count : 0.0;
  const Tag body = SettleOccurrencesBody(frame, occurrences, axis, step);
  if (!frame.Passed()) return;
  // The body just settled decides what the axis may be, so this choice cannot be made before the
  // occurrences have been checked.
  if (ZELMOBody(body).IsWire()) {
    ValidatePatternDirectionCircle(interface, count, axis, body, result);
  } else {
    ValidatePatternDirection(interface, count, axis, body, result);
  }
}

void Implementation::ValidateRectangularPatternDefinition(const Interface& interface,
                                                          const Array<Array<int>>& occurrences,
                                                          int xCount, int yCount, int xDirection,
                                                          int yDirection, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The null axis and zero step say that nested patterns are shifted along the rows and not
  // turned, so they must all point the same way.
  const Tag body = SettleOccurrencesBody(frame, occurrences, kNullTag, 0.0);
  if (!frame.Passed()) return;
  ValidatePatternDirection(interface, xCount, xDirection, body, result);
  // The second call starts the result afresh, so it may run only after the first has passed;
  // otherwise a good Y direction would wipe out a bad X one.
  if (frame.Passed()) ValidatePatternDirection(interface, yCount, yDirection, body, result);
}

void Implementation::ValidateEditCircularFacePatternData(
    const Interface& interface, int pattern, const ZELMO::EditCircularFacePatternData& edit,
    int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  auto* found = frame.Find<CircularPattern>(pattern);
  std::vector<CircularPattern*> patterns;
  // The null test must come first, since the pattern is dereferenced to collect its children.
  if (!frame.Check(found && CollectEditedPatterns(*found, patterns), ResultTypeBadInput)) return;
  double spacing = 0.0;
  // Only whether a new spacing was given matters here. The value itself is not examined.
  const bool newSpacing = edit.GetNewSpacing(spacing);
  const auto& actions = edit.GetActions();
  for (const CircularPattern* each : patterns) {
    // The edit goes to the pattern and its single children alike, so each must have an axis and
    // rigid occurrences. A closed pattern takes no new spacing. An empty action list means no
    // change and skips the walk, which would otherwise fail for any count above 0.
    const bool valid = each->GetAxisReference() && each->GetRigidOccurrences() &&
                       !(each->IsClosed() && newSpacing) &&
                       (actions.IsEmpty() ||
                        AreActionsValid(actions, each->GetOccurrenceCount(), [each](int position) {
                          return each->IsOccurrenceMissing(position);
                        }));
    if (!frame.Check(valid, ResultTypeBadInput)) return;
  }
  frame.Check(reserved == 0, ResultTypeBadInput);
}

void Implementation::ValidateEditRectangularFacePatternData(
    const Interface& interface, int pattern, const ZELMO::EditRectangularFacePatternData& edit,
    int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  auto* found = frame.Find<RectangularPattern>(pattern);
  std::vector<RectangularPattern*> patterns;
  if (!frame.Check(found && CollectEditedPatterns(*found, patterns), ResultTypeBadInput)) return;
  double spacing = 0.0;
  const auto& xActions = edit.GetXDirectionActions();
  const auto& yActions = edit.GetYDirectionActions();
  // A direction counts as changed by a new spacing or by actions along it. Only a changed
  // direction needs its reference below, so a pattern with just an X direction can still be edited
  // along X.
  const bool xChanged = edit.GetNewXDirectionSpacing(spacing) || !xActions.IsEmpty();
  const bool yChanged = edit.GetNewYDirectionSpacing(spacing) || !yActions.IsEmpty();
  // In this mode patterns without rigid occurrences are accepted too; the other conditions stay as
  // they are.
  const bool shellLike = frame->GetGeometricFindOptions()->GetShellLikeMode() == 1;
  for (const RectangularPattern* each : patterns) {
    const int xCount = each->GetXCount();
    const int yCount = each->GetYCount();
    // Removing position x along X takes out a whole column, so all of its occurrences must be
    // missing already. In a pattern of 3 by 2, position 1 asks about (1, 0) and (1, 1), and one
    // that is still there refuses the action.
    const auto columnMissing = [each, yCount](int x) {
      for (int y = 0; y < yCount; ++y) {
        if (!each->IsOccurrenceMissing(each->GetOccurrenceNum(x, y))) return false;
      }
      return true;
    };
    // The same test for a position along Y, which stands for a whole row across the X count.
    const auto rowMissing = [each, xCount](int y) {
      for (int x = 0; x < xCount; ++x) {
        if (!each->IsOccurrenceMissing(each->GetOccurrenceNum(x, y))) return false;
      }
      return true;
    };
    const bool valid = (each->GetRigidOccurrences() || shellLike) &&
                       (!xChanged || each->GetXDirectionReference()) &&
                       (!yChanged || each->GetYDirectionReference()) &&
                       (xActions.IsEmpty() || AreActionsValid(xActions, xCount, columnMissing)) &&
                       (yActions.IsEmpty() || AreActionsValid(yActions, yCount, rowMissing));
    if (!frame.Check(valid, ResultTypeBadInput)) return;
  }
  frame.Check(reserved == 0, ResultTypeBadInput);
}

// User-defined patterns pass whatever their members are. Rectangular and circular ones pass only
// when they hold references, so a pattern of patterns stays BadInput.
void Implementation::ValidateFacePattern(const Interface& interface, int pattern,
                                         ResultType& result) {
  result = ResultTypeBadInput;
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  const auto* found = frame.Find<Pattern>(pattern);
  if (!found) return;
  const ObjectType type = found->GetObjectType();
  if (type == ObjectTypeUserDefinedFacePattern ||
      ((type == ObjectTypeRectangularFacePattern || type == ObjectTypeCircularFacePattern) &&
       found->GetMemberObjectType() == MemberObjectType::kReferenceMember)) {
    result = ResultTypeOk;
  }
}

void Implementation::ValidateStructureSpacingDriver(const Interface& interface, int structure,
                                                    int child,
                                                    StructureObjectBehaviourType behaviour,
                                                    ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const auto* found = frame.Find<StructureObject>(structure);
  // A null child is allowed at this point, because some of the cases below require it. A child
  // that is given must be a structure object.
  if (!frame.Check(found && (child == kNullTag || frame.Find<StructureObject>(child)),
                   ResultTypeBadInput)) {
    return;
  }
  const bool changesSpacing = behaviour == StructureObjectBehaviourTypeChangeSpacing;
  switch (found->GetMemberObjectType()) {
    case MemberObjectType::kMirrorSideMember:
      // Mirrors have no spacing to drive, so the child and the behaviour are not even looked at.
      result = ResultTypeNotSupported;
      return;
    case MemberObjectType::kReferenceMember:
      // A pattern of references drives its own spacing, and nothing else drives it.
      frame.Check(changesSpacing ? child == structure : child == kNullTag, ResultTypeBadInput);
      return;
    case MemberObjectType::kStructureObjectMember:
      // Leaves the switch for the longer rules below, which apply only to structures made of other
      // structures.
      break;
  }
  if (!changesSpacing) {
    frame.Check(child == kNullTag, ResultTypeBadInput);
    return;
  }
  // The structure may drive its own spacing, which ends the check with the result still good. Any
  // other child has to be found among the occurrences.
  if (!frame.Check(child != kNullTag, ResultTypeBadInput) || child == structure) return;
  bool drives = false;
  for (const auto& occurrence : found->GetOccurrences()) {
    // The child must be the only object of an occurrence. One that shares an occurrence with
    // others does not count, and null entries are skipped before their tag is read.
    drives = drives || (occurrence.size() == 1 && occurrence.front() &&
                        static_cast<const TaggedEntity*>(occurrence.front())->GetTag() == child);
  }
  frame.Check(drives, ResultTypeBadInput);
}

void Implementation::ValidateSymmetricGroups(const Interface& interface,
                                             const Array<Array<int>>& groups, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // One set serves all groups, so a tag repeated in another group is refused just like one
  // repeated in its own. The set is used again below to look up every tag.
  std::set<Tag> seen;
  Object* first = nullptr;
  for (const Array<int>& group : groups) {
    for (Tag tag : group) {
      const TaggedEntity* object = frame.FindObject(tag);
      if (!frame.Check(seen.insert(tag).second, ResultTypeBadInput) ||
          !frame.Check(object && (object->GetObjectType() == ObjectTypeMirror ||
                                  object->GetObjectType() == ObjectTypeReference),
                       ResultTypeBadInput)) {
        return;
      }
      // The first object is the starting point of the analysis. The others are then tested for
      // belonging to the same structure.
      if (!first) first = frame.Find<Object>(tag);
    }
  }
  // Groups that hold nothing have no structure to belong to.
  if (!first) return;
  const StaticStructureAnalyser analyser(*first, StructureAnalysisType::kPersistent, *frame);
  std::vector<StructureObject*> structures;
  analyser.GetStructureObjectsInDepthOrder(structures);
  const auto& members = analyser.GetAllMembersOfStructure();
  for (Tag tag : seen) {
    const auto* object = frame.Find<Object>(tag);
    // Being in either list is enough, since a tag may name a reference among the members or a
    // mirror among the structure objects.
    const bool inStructure =
        std::find(members.begin(), members.end(), object) != members.end() ||
        std::find(structures.begin(), structures.end(), object) != structures.end();
    if (!frame.Check(inStructure, ResultTypeBadInput)) return;
  }
}

// Answers with a plain bool and sets no result. An object may face another of its own type, or an
// empty place; two filled places must also suit a symmetric relation about the plane.
bool Implementation::ValidateMirrorPair(Interaction& interaction, Reference& plane, Tag first,
                                        Tag second) {
  const auto isMirrorOrReference = [](const TaggedEntity* object) {
    return object && (object->GetObjectType() == ObjectTypeReference ||
                      object->GetObjectType() == ObjectTypeMirror);
  };
  TaggedEntity* a = first == kNullTag ? nullptr : interaction.FindTaggedEntityFromTag(first);
  TaggedEntity* b = second == kNullTag ? nullptr : interaction.FindTaggedEntityFromTag(second);
  // Two null tags are an empty pair and pass. If both tags are given but one finds nothing, the
  // pair fails. With one null, the other must be a mirror or reference, and a tag that finds
  // nothing fails there too because the test refuses null.
  if (!a || !b) {
    if (first == kNullTag && second == kNullTag) return true;
    if (first != kNullTag && second != kNullTag) return false;
    return isMirrorOrReference(a ? a : b);
  }
  // Testing the kind of the first is enough for both, as the second must have the same type.
  if (!isMirrorOrReference(a) || a->GetObjectType() != b->GetObjectType()) return false;
  std::vector<Reference*> pair;
  if (a->GetObjectType() == ObjectTypeMirror) {
    const auto& m1 = static_cast<const Mirror&>(*a);
    const auto& m2 = static_cast<const Mirror&>(*b);
    const int count = m1.GetMirrorPairCount();
    if (count != m2.GetMirrorPairCount()) return false;
    // Mirrors must match place by place on both sides. An empty place counts as Unknown, so it
    // matches only another empty place: a reference opposite nothing fails.
    for (std::size_t side = 0; side < 2; ++side) {
      for (int place = 0; place < count; ++place) {
        const auto* x = static_cast<const TaggedEntity*>(m1.GetSideXObjectAt(side, place));
        const auto* y = static_cast<const TaggedEntity*>(m2.GetSideXObjectAt(side, place));
        if ((x ? x->GetObjectType() : ObjectTypeUnknown) !=
            (y ? y->GetObjectType() : ObjectTypeUnknown)) {
          return false;
        }
      }
    }
    // Two mirrors are judged by a pair of their references. Fewer than two gives nothing to
    // relate, and any beyond the second are dropped so that the analyser gets exactly one pair.
    if (!GetPrimaryMirrorReferences(m1, m2, pair) || pair.size() < 2) return false;
    pair.resize(2);
  } else {
    const SLBUtils& utils = interaction.GetSLBUtils();
    auto* ra = static_cast<Reference*>(a);
    auto* rb = static_cast<Reference*>(b);
    for (const Reference* reference : {ra, rb}) {
      const Tag entity = reference->GetEntityTag();
      // The entity must be live in the kernel before it is classified. Profile entities are
      // refused, and what remains must have a known class or be geometry.
      if (!utils.IsEntity(entity) || interaction.IsProfileEntity(entity) ||
          !(utils.HasKnownClass(entity) || utils.IsGeom(entity))) {
        return false;
      }
    }
    // Both must have the same kind of geometry, so a plane cannot be mirrored to a cylinder.
    if (utils.GetGeometryData(ra->GetEntityTag()) != utils.GetGeometryData(rb->GetEntityTag())) {
      return false;
    }
    pair = {ra, rb};
  }
  // The matching above only sorts out pairs that cannot fit. Whether the two references could
  // really be symmetric about the plane is left to the analyser.
  const ReferenceAnalyser analyser(&interaction, pair, &plane);
  return analyser.WouldReferenceCombinationBeValid(RelationTypeSymmetric, false);
}

}  // namespace ZELMOUNIT017
