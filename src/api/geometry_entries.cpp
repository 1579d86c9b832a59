// Free geometry and the wire bodies made of it, and the construction objects on references: each
// entry hands the application's record to the interaction or to the object's maker.

#include <optional>
#include <utility>

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "foundation/api_geometry.h"
#include "foundation/curve_data.h"
#include "kernel/slb_utils.h"
#include "model/datums/coplaxis_plane.h"
#include "model/datums/virtual_vertex.h"
#include "model/parts/three_d_sketch.h"
#include "model/references/curve_point.h"
#include "model/references/reference.h"
#include "options/wire_body_options.h"

namespace ZELMOUNIT017 {

using ZELMO::CircleData;
using ZELMO::ConicData;
using ZELMO::DoubleDoublePair;
using ZELMO::EllipseData;
using ZELMO::LineData;
using ZELMO::OffsetCurveData;
using ZELMO::PlaneData;
using ZELMO::Position;
using ZELMO::SplineCurveData;
using ZELMO::TagIndexPair;
using ZELMO::Vector;

namespace {

// A direction needs a length, and one from which its direction can be worked out: a vector that
// holds no number, or whose length is lost in normalising it, would be read as +z or as no
// direction. Without the checks of arguments nothing else has tested it.
template <typename Direction>
bool HasDirection(EntryFrame& frame, const Direction& direction) {
  // The test is made on the plain vector, before the callers build a Dir from it, since afterwards
  // the loss could no longer be seen.
  const Vec vector = ToVec(direction);
  return frame.Require(!vector.IsZero() && vector.HasDirection(), ResultTypeBadInput);
}

// Turns each tag and index into a curve end and keeps the order, which matters because the two
// lists of connected ends must have the same length and are handed over side by side.
std::vector<CurveEnd> CurveEndsOf(const Array<TagIndexPair>& ends) {
  std::vector<CurveEnd> curveEnds;
  curveEnds.reserve(ends.GetSize());
  for (const TagIndexPair& end : ends) curveEnds.emplace_back(end.GetTag(), end.GetIndex());
  return curveEnds;
}

// The reverse of CurveEndsOf: a curve end unpacks into the curve and the index of its end, in the
// order in which TagIndexPair takes them.
Array<TagIndexPair> ApiCurveEnds(const std::vector<CurveEnd>& ends) {
  Array<TagIndexPair> pairs;
  for (const auto& [curve, end] : ends) pairs.Add(TagIndexPair(curve, end));
  return pairs;
}

}  // namespace

// ---- Free geometry ----

int Implementation::CreatePoint(const Handle& handle, const Position& position,
                                ResultType& result) {
  EntryFrame frame(handle, result);
  // A point has no direction to test, so the frame is the only condition here and further failures
  // come from the interaction through the result.
  return frame ? frame->CreatePoint(ToVec(position), result) : kNullTag;
}

int Implementation::CreateLine(const Handle& handle, const LineData& line, ResultType& result) {
  EntryFrame frame(handle, result);
  // Stands ahead of the Dir built from the same vector, so the interaction receives only a
  // direction that has passed the test.
  if (!HasDirection(frame, line.GetDirection())) return kNullTag;
  return frame->CreateLine(ToVec(line.GetPosition()), Dir(ToVec(line.GetDirection())), result);
}

int Implementation::CreatePlane(const Handle& handle, const PlaneData& plane, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!HasDirection(frame, plane.GetNormal())) return kNullTag;
  return frame->CreatePlane(ToVec(plane.GetPosition()), Dir(ToVec(plane.GetNormal())), result);
}

int Implementation::CreateCircle(const Handle& handle, const CircleData& circle,
                                 ResultType& result) {
  EntryFrame frame(handle, result);
  // Each axis is tested by itself, the x axis only once the main axis has passed. The angle
  // between them is not part of this test.
  if (!HasDirection(frame, circle.GetAxis()) || !HasDirection(frame, circle.GetXAxis())) {
    return kNullTag;
  }
  // The circle's x axis is passed by address, so it needs a named object that outlives the call.
  // The ellipse takes its x axis directly and can be given a temporary.
  const Dir xAxis(ToVec(circle.GetXAxis()));
  return frame->CreateCircle(ToVec(circle.GetCentre()), Dir(ToVec(circle.GetAxis())),
                             circle.GetRadius(), &xAxis, result);
}

int Implementation::CreateEllipse(const Handle& handle, const EllipseData& ellipse,
                                  ResultType& result) {
  EntryFrame frame(handle, result);
  if (!HasDirection(frame, ellipse.GetAxis()) || !HasDirection(frame, ellipse.GetXAxis())) {
    return kNullTag;
  }
  return frame->CreateEllipse(ToVec(ellipse.GetCentre()), Dir(ToVec(ellipse.GetAxis())),
                              Dir(ToVec(ellipse.GetXAxis())), ellipse.GetMajorRadius(),
                              ellipse.GetMinorRadius(), result);
}

int Implementation::CreateConic(const Handle& handle, const ConicData& conic, ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return kNullTag;
  // The order of the points matters: start, control, end. Rho goes beside them as a separate
  // value.
  const ConicDataUnit unit(
      {ToVec(conic.GetStart()), ToVec(conic.GetControl()), ToVec(conic.GetEnd())}, conic.GetRho());
  return frame->CreateConic(unit, result);
}

int Implementation::CreateOffsetCurve(const Handle& handle, const OffsetCurveData& curve,
                                      ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(curve.GetBaseCurve());
  // The tests run from left to right and stop at the first failure. A distance of 0.0 is accepted;
  // -1.0 gives ResultTypeValueOutOfRange before the base curve is examined. A distance that is not
  // a number is refused too, because its comparison is false. The distance carries no sign, since
  // the side is an argument of its own.
  if (!frame || !frame.Require(curve.GetDistance() >= 0.0, ResultTypeValueOutOfRange) ||
      !frame.Require(SLBUtils::IsOffsetBaseCurve(curve.GetBaseCurve()),
                     ResultTypeIncompatibleGeometry)) {
    return kNullTag;
  }
  // The approximate curve may be missing. The shape then stays empty and a null pointer is passed
  // on below.
  std::optional<BcurveData> shape;
  if (const SplineCurveData* approximation = curve.GetApproximateCurve()) {
    // The emplace makes the shape before the conversion fills it, so after a failed conversion the
    // optional is not empty. That is why the result is tested and not the shape.
    ConvertSplineCurveData(*approximation, shape.emplace(), result);
    if (result != ResultTypeOk) return kNullTag;
  }
  // The pointer leads into the local optional, which lives until this call has returned.
  return frame->CreateOffsetCurve(curve.GetBaseCurve(), curve.GetDistance(), curve.GetSide(),
                                  shape ? &*shape : nullptr, result);
}

int Implementation::CreateSplineCurve(const Handle& handle, const SplineCurveData& spline,
                                      ResultType& result) {
  EntryFrame frame(handle, result);
  if (!frame) return kNullTag;
  BcurveData curve;
  ConvertSplineCurveData(spline, curve, result);
  // A spline that could not be converted never reaches the interaction, and the code from the
  // conversion remains in the result.
  return result == ResultTypeOk ? frame->CreateSplineCurve(curve, result) : kNullTag;
}

void Implementation::CreateWireBodies(const Handle& handle, const Array<int>& curves,
                                      const Array<DoubleDoublePair>& intervals, int options,
                                      Array<int>& bodies, Array<int>& edges, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(curves);
  const CreateWireBodiesOptions* found = nullptr;
  // Intervals belong to curves by position, so the numbers must agree: 3 curves with 2 intervals
  // are bad input.
  if (!frame.FindOptional(options, found) ||
      !frame.Require(curves.GetSize() == intervals.GetSize(), ResultTypeBadInput)) {
    return;
  }
  std::vector<std::pair<double, double>> stretches;
  stretches.reserve(intervals.GetSize());
  for (const DoubleDoublePair& interval : intervals) {
    stretches.emplace_back(interval.GetValue1(), interval.GetValue2());
  }
  // The tags are collected in locals, so a failed call leaves the caller's bodies and edges as
  // they were. On success both arrays are replaced, not extended.
  std::vector<Tag> madeBodies;
  std::vector<Tag> madeEdges;
  if (!frame->CreateWireBodies(curves.AsVector(), stretches, found, madeBodies, madeEdges,
                               &result)) {
    // The call can return false while the result still reads ResultTypeOk. This turns such a case
    // into ResultTypeFailure and keeps a more particular code when there is one.
    frame.Require(result != ResultTypeOk, ResultTypeFailure);
    return;
  }
  bodies = Array<int>(madeBodies);
  edges = Array<int>(madeEdges);
}

void Implementation::CreateWireBodiesOptionsGetEndConnections(const Handle& handle, int options,
                                                              Array<TagIndexPair>& first,
                                                              Array<TagIndexPair>& second,
                                                              ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<CreateWireBodiesOptions>(options);
  if (!found) return;
  std::vector<CurveEnd> firstEnds;
  std::vector<CurveEnd> secondEnds;
  found->GetConnectedEnds(firstEnds, secondEnds);
  // Both arrays are replaced together, and only when the options were found, so they always come
  // from the same pair of lists.
  first = ApiCurveEnds(firstEnds);
  second = ApiCurveEnds(secondEnds);
}

void Implementation::CreateWireBodiesOptionsSetEndConnections(const Handle& handle, int options,
                                                              const Array<TagIndexPair>& first,
                                                              const Array<TagIndexPair>& second,
                                                              ResultType& result) {
  EntryFrame frame(handle, result);
  auto* found = frame.Find<CreateWireBodiesOptions>(options);
  // Two lists of 2 ends pass, while 2 and 1 are bad input and leave the stored ends alone. Two
  // empty lists also pass, and empty lists are then set.
  if (found && frame.Require(first.GetSize() == second.GetSize(), ResultTypeBadInput)) {
    found->SetConnectedEnds(CurveEndsOf(first), CurveEndsOf(second));
  }
}

// ---- Construction objects ----

int Implementation::CreateCoplaxisPlane(const Handle& handle, const Array<int>& references,
                                        const Position& point, const Vector& normal,
                                        ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> directions;
  // The references are resolved before the normal is tested, so when both are wrong it is the
  // references that decide the result.
  if (!frame.FindAll(references, directions) || !HasDirection(frame, normal)) return kNullTag;
  // Create answers twice, with the object and through the result. MadeOrFailed is given both and
  // makes the entry's one answer of them.
  return MadeOrFailed(
      frame, result,
      CoplaxisPlane::Create(frame.Get(), directions, ToVec(point), Dir(ToVec(normal)), &result));
}

int Implementation::CoplaxisPlaneGetPlane(const Handle& handle, int coplaxisPlane,
                                          ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<CoplaxisPlane>(coplaxisPlane);
  // The tag is that of the reference to the plane, not of the coplaxis plane object whose tag was
  // given.
  return found ? TagOf(found->GetPlaneReference()) : kNullTag;
}

int Implementation::CreateVirtualVertex(const Handle& handle, const Array<int>& references,
                                        const Position& position, ResultType& result) {
  EntryFrame frame(handle, result);
  std::vector<Reference*> defining;
  // The references are the only input tested here. The position is handed to Create as it came.
  if (!frame.FindAll(references, defining)) return kNullTag;
  return MadeOrFailed(frame, result,
                      VirtualVertex::Create(frame.Get(), defining, ToVec(position), result));
}

int Implementation::VirtualVertexGetPoint(const Handle& handle, int virtualVertex,
                                          ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<VirtualVertex>(virtualVertex);
  // As with the coplaxis plane, the answer names the reference to the point and not the virtual
  // vertex itself.
  return found ? TagOf(found->GetPointReference()) : kNullTag;
}

int Implementation::CreateControlPoint(const Handle& handle, int reference, int index,
                                       ResultType& result) {
  EntryFrame frame(handle, result);
  auto* owner = frame.Find<Reference>(reference);
  if (!owner) return kNullTag;
  // The application's index is the one that ControlPointGetIndex reads back as the U index. The
  // value after it is fixed at 0 and cannot be chosen through this entry.
  return MadeOrFailed(frame, result, ControlPoint::Create(frame.Get(), owner, index, 0, &result));
}

int Implementation::ControlPointGetIndex(const Handle& handle, int point, ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ControlPoint>(point);
  // The refusal is -1 and not kNullTag as in the entries around it, because the answer is an index
  // and not a tag.
  return found ? found->GetUIndex() : -1;
}

int Implementation::CreateInterpolationPoint(const Handle& handle, int reference, int index,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  auto* owner = frame.Find<Reference>(reference);
  // The owner must be an existing reference before a point can be made on it. The index is not
  // tested here and goes on to Create.
  if (!owner) return kNullTag;
  return MadeOrFailed(frame, result,
                      InterpolationPoint::Create(frame.Get(), owner, index, &result));
}

int Implementation::CreateThreeDSketch(const Handle& handle, const Array<int>& bodies,
                                       ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(bodies);
  // The frame is tested after the bodies are processed, so refused bodies are never wrapped and no
  // sketch is begun with them.
  if (!frame) return kNullTag;
  // Each tag is wrapped as a ZELMOBody, in the order in which the application gave them.
  const std::vector<ZELMOBody> wires(bodies.begin(), bodies.end());
  return MadeOrFailed(frame, result, ThreeDSketch::Create(frame.Get(), wires, &result));
}

Array<int> Implementation::ThreeDSketchGetBodies(const Handle& handle, int sketch,
                                                 ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<ThreeDSketch>(sketch);
  // An unknown sketch gives an empty array, so the result has to be read before the array is taken
  // to mean a sketch without bodies.
  return found ? BodyTags(found->GetWireBodies()) : Array<int>();
}

}  // namespace ZELMOUNIT017
