// Checks of the input of calls that make model objects: coplaxis planes, control and
// interpolation points, equivalence classes, loops, mirrors, profiles, relations, wire bodies and
// their end connections, and wrap cuts. Where an object class has a check of its own, it decides.

#include <map>
#include <set>

#include "api/validation/validator_frame.h"
#include "corvane/topology.h"
#include "corvane/types.h"
#include "foundation/api_geometry.h"
#include "foundation/curve_data.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/datums/coplaxis_plane.h"
#include "model/equivalence/member_analyser.h"
#include "model/parts/profile.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/sheet_metal/wrap_cut.h"
#include "options/wire_body_options.h"
#include "session/interaction.h"
#include "session/profile_model_utils.h"

namespace ZELMOUNIT017 {
namespace {

// The number of points of the reference's curve that can be picked: the control points of a
// B-curve that is not fitted through points and is open or periodic, the three of a conic.
// Zero for a curve of any other kind.
int CountControlPoints(const SLBUtils& utils, Tag entity) {
  const EntityClass geometry = utils.GetGeometricClass(entity);
  // A conic ends here, before the B-curve data is built, so its points are always numbered 0 to 2.
  if (geometry == EntityClass::kConic) return 3;
  if (geometry != EntityClass::kBCurve) return 0;
  const BcurveData curve(entity, &utils);
  // A zero from here makes ValidateCreateControlPoint report a wrong entity kind rather than a bad
  // index. An open B-curve without extra data and with 6 vertices gives 6, so indices 0 to 5 pass
  // there.
  if (curve.HasExtraData() || (curve.closed && !curve.periodic)) return 0;
  return static_cast<int>(curve.vertices.size());
}

// The result has one entry per tag, in the order of the tags. A tag that finds no reference leaves
// a null entry rather than being skipped, so positions still match the input.
std::vector<Reference*> FindReferences(const ValidatorFrame& frame, const Array<int>& tags) {
  std::vector<Reference*> references;
  for (Tag tag : tags) references.push_back(frame.Find<Reference>(tag));
  return references;
}

// Every circle and ellipse of the bodies turns about the z axis.
bool AreArcsAboutZ(const ValidatorFrame& frame, const std::vector<ZELMOBody>& bodies) {
  // Edges and bare geometries go into one list because a body may hold its curves in either form.
  // The first arc with another axis ends the search, and bodies without circles or ellipses pass.
  const SLBUtils& utils = frame.Utils();
  for (const ZELMOBody& body : bodies) {
    std::vector<Tag> entities;
    body.GetEdges(frame.OwnVersion(), &entities);
    std::vector<Tag> geometries;
    body.GetGeoms(frame.OwnVersion(), geometries);
    entities.insert(entities.end(), geometries.begin(), geometries.end());
    for (Tag entity : entities) {
      const EntityClass geometry = utils.GetGeometricClass(entity);
      if (geometry != EntityClass::kCircle && geometry != EntityClass::kEllipse) continue;
      Vec position;
      Dir axis;
      // An edge has to be exchanged for its geometry before position and axis can be read, while a
      // bare geometry is read directly.
      utils.GetGeometryData(utils.IsEdge(entity) ? utils.GetGeometry(entity) : entity,
                            {.position = &position, .direction = &axis});
      if (!axis.IsEqual(Dir::ZAxis())) return false;
    }
  }
  return true;
}

Vec PointAt(const SLBUtils& utils, Tag curve, double parameter) {
  Vec point;
  utils.CurveEvalWithCurvature(curve, parameter, &point);
  return point;
}

// One curve of a wire body with the stretch of it to use; ResultTypeOk when it can be used.
ResultType CheckWireCurve(const ValidatorFrame& frame, Tag curve,
                          const ZELMO::DoubleDoublePair& stretch, const std::set<Tag>& given) {
  const SLBUtils& utils = frame.Utils();
  std::vector<Tag> edges;
  // The binary search below gives a right answer only while this list is in ascending order of
  // tag.
  const std::vector<Tag> created = frame->GetCreatedGeometries();
  if (!utils.IsCurve(curve) || utils.CurveGetEdges(curve, edges) != 0 ||
      !std::binary_search(created.begin(), created.end(), curve)) {
    return ResultTypeWrongEntityKind;
  }
  std::vector<Tag> offsets;
  // A curve accepted here skips everything below, so its stretch is not compared with the curve's
  // interval.
  if (utils.CurveHasNoDiscontinuity(curve) && utils.GetOffsetGroupEntities(curve, &offsets)) {
    return ResultTypeOk;
  }
  const double start = stretch.GetValue1();
  const double end = stretch.GetValue2();
  // An offset curve is judged against its base instead of by the order and bounds tests further
  // down. The base must be among the curves of the same call, and the curve must match its offset
  // definition at both ends of the stretch.
  if (utils.GetEntityClass(curve) == EntityClass::kOffsetCurve) {
    Tag base = kNullTag;
    if (!utils.GetOffsetCurveData(curve, &base) || !given.count(base)) {
      return ResultTypeWrongEntityKind;
    }
    const bool ends = utils.OffsetCurveMatchesDefinition(curve, start) &&
                      utils.OffsetCurveMatchesDefinition(curve, end);
    return ends ? ResultTypeOk : ResultTypeWrongEntityKind;
  }
  // A reversed stretch is refused unless the curve has no length between the two parameters, which
  // lets through a start and end that differ only by a negligible amount.
  if (end < start && !utils.CurveIsZeroLengthBetween(curve, start, end)) {
    return ResultTypeValueOutOfRange;
  }
  SLB_interval_s bounds;
  // Testing start against the low bound and end against the high one is enough, as the order was
  // settled above. With bounds 0 to 10, a stretch of 12 to 15 fails on its end. An overshoot is
  // tolerated when the curve has no length between the bound and the parameter. A curve that
  // reports no interval skips this step.
  if (utils.CurveGetInterval(curve, bounds)) {
    if ((start < bounds.low && !utils.CurveIsZeroLengthBetween(curve, start, bounds.low)) ||
        (end > bounds.high && !utils.CurveIsZeroLengthBetween(curve, end, bounds.high))) {
      return ResultTypeValueOutOfRange;
    }
  }
  const EntityClass geometry = utils.GetEntityClass(curve);
  // Despite its name this is also true for a line. Lines and circles may have a stretch that
  // shrinks to nothing, and a curve of any other class may not.
  const bool round = geometry == EntityClass::kLine || geometry == EntityClass::kCircle;
  const bool collapses = utils.CurveIsZeroLengthBetween(curve, start, end);
  if (collapses && !round) return ResultTypeValueOutOfRange;
  // A curve that already has references in the interaction is refused, even when its stretch is
  // good.
  std::vector<Reference*> references;
  Reference::FindInteractionReferences(&*frame, curve, references, true);
  return references.empty() ? ResultTypeOk : ResultTypeWrongEntityKind;
}

}  // namespace

// A tag that finds no reference gets the class kNone and so fails the same test as a reference to
// something other than a plane or line. The first bad entry ends the loop, and an empty list
// passes.
void Implementation::ValidateCoplaxisPlaneReferences(const Interface& interface,
                                                     const Array<int>& references,
                                                     ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  for (Tag tag : references) {
    const Reference* reference = frame.Find<Reference>(tag);
    const EntityClass kind =
        reference ? frame.Utils().GetEntityClass(reference->GetEntityTag()) : EntityClass::kNone;
    if (!frame.Check(kind == EntityClass::kPlane || kind == EntityClass::kLine,
                     ResultTypeBadInput)) {
      return;
    }
  }
}

// Works in two stages: the tags are screened one by one, then CoplaxisPlane judges the references
// together. The second frame is opened with kKeep so that the outcome of the first stage is still
// there for Passed(). After a failed first stage the class check is not reached, so it gets no
// null references.
void Implementation::ValidateCoplaxisPlane(const Interface& interface, const Array<int>& references,
                                           ResultType& result) {
  ValidateCoplaxisPlaneReferences(interface, references, result);
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame || !frame.Passed()) return;
  ResultType verdict = ResultTypeOk;
  CoplaxisPlane::AreDirectionReferencesValid(&*frame, FindReferences(frame, references), &verdict);
  frame.Take(verdict);
}

// The two lists of groups must be equally long and both single tags must name references. All
// three conditions share one result code, so a caller can't tell which of them failed.
void Implementation::ValidateCorrespondingReferences(const Interface& interface,
                                                     const Array<Array<int>>& first,
                                                     const Array<Array<int>>& second,
                                                     int firstReference, int secondReference,
                                                     ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  frame.Check(first.GetSize() == second.GetSize() && frame.Find<Reference>(firstReference) &&
                  frame.Find<Reference>(secondReference),
              ResultTypeBadInput);
}

// The tests run from the reference to its curve to the index, and the first failure decides the
// result. A reference to a curve with no pickable points is thus a wrong entity kind whatever the
// index is.
void Implementation::ValidateCreateControlPoint(const Interface& interface, int reference,
                                                int index, int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  const Reference* found = frame.Find<Reference>(reference);
  // The order matters: the second test dereferences found, and it is reached only when the first
  // one has shown that it isn't null.
  if (!frame.Check(found != nullptr, ResultTypeBadInput) ||
      !frame.Check(!found->IsEquivalenceClassHeadReference(), ResultTypeWrongEntityKind)) {
    return;
  }
  const int points = CountControlPoints(frame.Utils(), found->GetEntityTag());
  if (!frame.Check(points > 0, ResultTypeWrongEntityKind)) return;
  // A non-zero reserved value is reported with the same code as a bad index. For a conic, which
  // has 3 points, index 2 passes and index 3 does not.
  frame.Check(reserved == 0 && index >= 0 && index < points, ResultTypeValueOutOfRange);
}

// Accepts the B-curves that CountControlPoints turns away for their extra data, so a B-curve
// offers either control points or interpolation points, not both. A conic is accepted by both
// calls with the same index range.
void Implementation::ValidateCreateInterpolationPoint(const Interface& interface, int reference,
                                                      int index, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  const Reference* found = frame.Find<Reference>(reference);
  if (!frame.Check(found != nullptr, ResultTypeBadInput) ||
      !frame.Check(!found->IsEquivalenceClassHeadReference(), ResultTypeWrongEntityKind)) {
    return;
  }
  const SLBUtils& utils = frame.Utils();
  const Tag entity = found->GetEntityTag();
  const EntityClass geometry = utils.GetGeometricClass(entity);
  if (geometry == EntityClass::kConic) {
    frame.Check(index >= 0 && index <= 2, ResultTypeValueOutOfRange);
    return;
  }
  if (!frame.Check(geometry == EntityClass::kBCurve, ResultTypeWrongEntityKind)) return;
  const BcurveData curve(entity, &utils);
  const int points = static_cast<int>(curve.interpolation.points.size());
  // The index is tested before the closed and periodic flags. A closed curve that isn't periodic
  // therefore reports a bad index first, and a wrong entity kind only when the index is in range.
  if (!frame.Check(curve.HasExtraData(), ResultTypeWrongEntityKind) ||
      !frame.Check(index >= 0 && index < points, ResultTypeValueOutOfRange)) {
    return;
  }
  frame.Check(!curve.closed || curve.periodic, ResultTypeWrongEntityKind);
}

void Implementation::ValidateCreateEquivalenceClass(const Interface& interface,
                                                    EquivalenceClassType type,
                                                    const Array<int>& members,
                                                    const Array<int>& instances,
                                                    ResultType& result) {
  ValidatorFrame frame(interface, result);
  // Instances are optional as a whole, but once given there must be one for each member, because
  // the loop pairs the two lists by position. Three members go with no instances or with three.
  if (!frame || !frame.Check(!members.IsEmpty() &&
                                 (instances.IsEmpty() || instances.GetSize() == members.GetSize()),
                             ResultTypeBadInput)) {
    return;
  }
  // One analyser takes all the members in turn. Creating it inside the loop would lose whatever it
  // holds from the members added before.
  EquivalenceClassMemberAnalyser analyser(type);
  analyser.SetIgnoreSameTypeParent(false);
  for (int i = 0; i < members.GetSize(); ++i) {
    auto* member = frame.Find<Object>(members[i]);
    const Tag instanceTag = instances.IsEmpty() ? kNullTag : instances[i];
    Instance* instance = frame.Find<Instance>(instanceTag);
    // A null tag means a member without an instance and is allowed. Any other tag must find an
    // instance, otherwise the input is bad.
    if (!frame.Check(member && (instanceTag == kNullTag || instance), ResultTypeBadInput)) return;
    ResultType answer = ResultTypeOk;
    analyser.AddMember(member, instance, &answer);
    if (!frame.Take(answer)) return;
  }
}

// Collects the references while checking each one, then lets the topology computation decide
// whether the edges form a loop. That last call writes straight into result, so its outcome is the
// outcome of the whole check.
void Implementation::ValidateCreateLoop(const Interface& interface, const Array<int>& references,
                                        ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  std::vector<Reference*> edges;
  std::set<const Profile*> profiles;
  for (Tag tag : references) {
    Reference* reference = frame.Find<Reference>(tag);
    // Duplicates are looked for among the edges accepted so far, so the second occurrence of a
    // reference is the one reported.
    if (!frame.Check(reference != nullptr, ResultTypeBadInput) ||
        !frame.Check(std::find(edges.begin(), edges.end(), reference) == edges.end(),
                     ResultTypeDuplicate)) {
      return;
    }
    Profile* profile = nullptr;
    const Tag entity = reference->GetEntityTag();
    if (!frame.Check(frame.Utils().IsEdge(entity) && frame->IsProfileEntity(entity, &profile),
                     ResultTypeWrongOwner)) {
      return;
    }
    // The set holds the distinct profiles met so far. The first edge makes its size 1, and an edge
    // of another profile makes it 2, which is refused as a wrong owner.
    profiles.insert(profile);
    if (!frame.Check(profiles.size() == 1, ResultTypeWrongOwner) ||
        !frame.Check(!reference->GetLoop(), ResultTypeReferenceAlreadyInLoop)) {
      return;
    }
    edges.push_back(reference);
  }
  LoopTopology loop;
  frame->GetProfileModelUtils().ComputeLoopTopology(edges, loop, result);
}

// Entries of the two sides are paired by index, so side1[0] is mirrored to side2[0]. The sizes
// have to be compared before the loop, which indexes both lists by the length of the first.
void Implementation::ValidateCreateMirror(const Interface& interface, int plane,
                                          const Array<int>& side1, const Array<int>& side2,
                                          ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  Reference* mirrorPlane = frame.Find<Reference>(plane);
  const Tag entity = mirrorPlane ? mirrorPlane->GetEntityTag() : kNullTag;
  if (!frame.Check(mirrorPlane && frame.Utils().IsGeom(entity) &&
                       frame.Utils().GetEntityClass(entity) == EntityClass::kPlane &&
                       !side1.IsEmpty() && side1.GetSize() == side2.GetSize(),
                   ResultTypeBadInput)) {
    return;
  }
  for (int i = 0; i < side1.GetSize(); ++i) {
    if (!frame.Check(ValidateMirrorPair(*frame, *mirrorPlane, side1[i], side2[i]),
                     ResultTypeBadInput)) {
      return;
    }
  }
}

void Implementation::ValidateCreateProfile(const Interface& interface, const Array<int>& bodies,
                                           const ZELMO::Position* position,
                                           const ZELMO::Vector* normal,
                                           const ZELMO::Vector* xDirection, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame || !frame.Check(position && normal && xDirection, ResultTypeBadProfilePlane)) return;
  const Vec n = ToVec(*normal);
  const Vec x = ToVec(*xDirection);
  const Vec origin = ToVec(*position);
  // Both vectors need a direction before the normal is turned into a Dir. They needn't have unit
  // length: a normal of (0, 0, 5) with an x direction of (2, 0, 0) passes.
  if (!frame.Check(n.HasDirection() && x.HasDirection() && n.IsPerpendicularTo(x),
                   ResultTypeBadProfilePlane)) {
    return;
  }
  const Dir unitNormal(n);
  // With the 2D solver the profile must lie in the plane z = 0 with its normal along z. A position
  // of (3, 4, 0) is accepted and (3, 4, 10) is not. Other solver types skip this test and the one
  // on arc axes at the end.
  const bool planar = frame->GetProfileSolverType() == ProfileSolverType2D;
  if (planar && !frame.Check(unitNormal.IsEqual(Dir::ZAxis()) &&
                                 IsPointOnPlane(origin, Vec::Origin(), Dir::ZAxis()),
                             ResultTypeBadProfilePlane)) {
    return;
  }
  if (!frame.Check(!bodies.IsEmpty(), ResultTypeBadInput)) return;
  std::vector<ZELMOBody> wires;
  for (Tag tag : bodies) {
    const ZELMOBody body(tag);
    // The tag must be known to be a body before its type is asked for. A minimum body is let
    // through beside wires, and both must then pass the bare body test.
    if (!frame.Check(frame.Utils().IsBody(tag), ResultTypeBadInput) ||
        !frame.Check(body.IsWire() || body.GetType() == SLB_BODY_type_minimum_c,
                     ResultTypeBadWireBody) ||
        !frame.Check(IsUsableBareBody(*frame, body), ResultTypeBadWireBody)) {
      return;
    }
    wires.push_back(body);
  }
  ResultType answer = ResultTypeOk;
  // The in-plane check runs once over all bodies, after each has passed on its own, and before the
  // arc axes are looked at.
  Profile::CheckWireBodiesInPlane(&*frame, wires, origin, unitNormal, &answer);
  if (!frame.Take(answer)) return;
  if (planar) frame.Check(AreArcsAboutZ(frame, wires), ResultTypeBadAxes);
}

// Loop references are accepted beside plain ones. The list may mix the two kinds, and an empty
// list passes.
void Implementation::ValidateCreateRelationReferences(const Interface& interface,
                                                      const Array<int>& references,
                                                      ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  for (Tag tag : references) {
    if (!frame.Check(frame.FindObject(tag, ObjectTypeReference) ||
                         frame.FindObject(tag, ObjectTypeLoopReference),
                     ResultTypeBadInput)) {
      return;
    }
  }
}

void Implementation::ValidateCreateWireBodies(const Interface& interface, const Array<int>& curves,
                                              const Array<ZELMO::DoubleDoublePair>& intervals,
                                              int options, ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  // The pointer is null both when no options were given and when the tag finds none of the right
  // type. The check below tells these apart by looking at the tag again.
  const auto* wireOptions = options == kNullTag
                                ? nullptr
                                : dynamic_cast<CreateWireBodiesOptions*>(
                                      frame.FindObject(options, ObjectTypeCreateWireBodiesOptions));
  if (!frame.Check((options == kNullTag || wireOptions) && !curves.IsEmpty() &&
                       curves.GetSize() == intervals.GetSize(),
                   ResultTypeBadInput) ||
      !frame.Check(!frame->GetCreatedGeometries().empty(), ResultTypeWrongEntityKind)) {
    return;
  }
  // Holds all the curves before the first is checked, so an offset curve may come ahead of its
  // base in the list.
  const std::set<Tag> given(curves.begin(), curves.end());
  std::set<Tag> seen;
  std::map<Tag, ZELMO::DoubleDoublePair> accepted;
  for (int i = 0; i < curves.GetSize(); ++i) {
    const Tag curve = curves[i];
    // insert() reports false for a tag that is already in the set, which makes the second
    // occurrence a duplicate.
    if (!frame.Check(seen.insert(curve).second, ResultTypeDuplicate) ||
        !frame.Check(frame.Utils().IsEntity(curve), ResultTypeBadInput) ||
        !frame.Take(CheckWireCurve(frame, curve, intervals[i], given))) {
      return;
    }
    accepted.emplace(curve, intervals[i]);
  }
  // Without options there are no connected ends to compare, so the curves alone decide.
  if (!wireOptions) return;
  std::vector<CurveEnd> first;
  std::vector<CurveEnd> second;
  wireOptions->GetConnectedEnds(first, second);
  // Finds the point at one end of a curve's stretch, not of the whole curve. For a stretch of 2 to
  // 7, end 0 is evaluated at 2 and any other end number at 7. It returns false for a curve that
  // isn't among those given.
  const auto endPoint = [&](const CurveEnd& end, Vec& point) {
    const auto found = accepted.find(end.first);
    if (found == accepted.end()) return false;
    const double parameter =
        end.second == 0 ? found->second.GetValue1() : found->second.GetValue2();
    point = PointAt(frame.Utils(), end.first, parameter);
    return true;
  };
  for (std::size_t i = 0; i < first.size() && i < second.size(); ++i) {
    Vec a;
    Vec b;
    // An end on an unknown curve and two ends that lie apart give the same result. The points are
    // compared only after both have been found.
    if (!frame.Check(endPoint(first[i], a) && endPoint(second[i], b) && a.IsCoincident(b),
                     ResultTypeCurveEndsDoNotMeet)) {
      return;
    }
  }
}

void Implementation::ValidateCreateWireConnections(const Interface& interface,
                                                   const Array<ZELMO::TagIndexPair>& first,
                                                   const Array<ZELMO::TagIndexPair>& second,
                                                   ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  // A failure already present in result is left as it is, and the ends are not examined.
  if (!frame || !frame.Passed()) return;
  if (!frame.Check(first.GetSize() == second.GetSize(), ResultTypeBadInput)) return;
  // An end is a curve with index 0 or 1. Whether paired ends meet is not tested here, as the pairs
  // carry no parameters to evaluate.
  const auto isEnd = [&](const ZELMO::TagIndexPair& end) {
    return frame.Utils().IsCurve(end.GetTag()) && (end.GetIndex() == 0 || end.GetIndex() == 1);
  };
  for (int i = 0; i < first.GetSize(); ++i) {
    if (!frame.Check(isEnd(first[i]) && isEnd(second[i]), ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateCreateWrapCut(const Interface& interface, const Array<int>& references,
                                           ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) {
    // The references go to WrapCut as one list in the order of the tags, and the result it returns
    // becomes the outcome.
    frame.Take(WrapCut::CheckReferencesForInvalidities(&*frame, FindReferences(frame, references)));
  }
}

}  // namespace ZELMOUNIT017
