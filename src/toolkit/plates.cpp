/*
 * Wraps the toolkit's plate and joint calls behind functions that take a version and report
 * through an optional result. Edits go through CheckedEdit, which tests the tags and journals the
 * call; single values are read through CheckedValue, and lists are copied from toolkit arrays into
 * vectors. On top of these sit queries that combine several calls, such as the partners of a
 * plate, the joint between two plates or the plates touched by a feature. Several of them keep a
 * local outcome, so they can tell a failed step from an empty answer even when the caller passes
 * no result.
 */
#include "toolkit/plates.h"

#include <set>

#include "kernel/slb_utils.h"
#include "toolkit/features.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// Pairs an API value with its toolkit counterpart, so that one table serves the conversion in both
// directions.
struct AxisTypeRow {
  ConnectorAxisType api;
  GYX_joint_axis toolkit;
};

// The first row must stay first: FindAxisType falls back to it for a value that is not in the
// table.
constexpr AxisTypeRow kAxisTypes[] = {
    {ConnectorAxisTypeDefault, GYX_joint_axis_unknown_c},
    {ConnectorAxisTypeInside, GYX_joint_axis_inside_c},
    {ConnectorAxisTypeInsidePlusOffset, GYX_joint_axis_inside_offset_c},
    {ConnectorAxisTypeOutside, GYX_joint_axis_outside_c},
    {ConnectorAxisTypeOutsidePlusOffset, GYX_joint_axis_outside_offset_c},
};

// Looks a value up in the column that the member pointer selects and returns the whole row, from
// which the caller takes the other column. An unlisted value gives BadInput with the first row, so
// the caller receives Default or unknown. Those two values are themselves listed and give Ok,
// which means only the result tells the cases apart.
template <typename T>
AxisTypeRow FindAxisType(T AxisTypeRow::*column, T value, ResultType* result) {
  const auto row = std::ranges::find(kAxisTypes, value, column);
  const bool isKnown = row != std::end(kAxisTypes);
  Set(result, isKnown ? ResultTypeOk : ResultTypeBadInput);
  return isKnown ? *row : kAxisTypes[0];
}

// A checked wrapper of a call that changes the model.
template <typename Call>
void CheckedEdit(const char* name, bool inputIsGood, ResultType* result, Call&& call) {
  // Journalling sits inside the function handed to Checked, so an entry is made only if Checked
  // goes on to run the call.
  Checked(inputIsGood, result, [&] { return Journalled(name, call); });
}

// The joints of a plate with the two plates of each; stops at the first that cannot be read.
struct JointEnds {
  Tag joint = kNullTag;
  Tag first = kNullTag;
  Tag second = kNullTag;

  // The toolkit may name the plates of a joint in either order, so both ends are compared.
  bool Has(Tag plate) const { return first == plate || second == plate; }
};

// Reads everything before the callers start to look, and leaves the last outcome in `result`.
// After a failure the list still holds the joints read up to then, so callers must decide whether
// a partial list is of use to them.
std::vector<JointEnds> JointsWithEnds(int version, Tag plate, ResultType& result) {
  Tags joints;
  ToolkitPlateAskJoints(version, plate, &joints, &result);
  std::vector<JointEnds> found;
  for (Tag joint : joints) {
    JointEnds ends{joint};
    ToolkitJointAskPlates(version, joint, &ends.first, &ends.second, &result);
    // Leaving before push_back keeps a joint with unread plates out of the list, and keeps a later
    // success from overwriting the failure.
    if (result != ResultTypeOk) break;
    found.push_back(ends);
  }
  return found;
}

}  // namespace

// ---- Plates ----

Tag ToolkitFaceMakePlate(int version, const Tags& firstLayer, const Tags& secondLayer,
                         int identifier, GYX_FACE_make_plate_o_s options, ResultType* result) {
  Tag plate = kNullTag;
  // Both layers need at least one face. The tag starts as null, which is what the caller gets if
  // the call is not made.
  CheckedEdit("GYX_FACE_make_plate", !firstLayer.empty() && !secondLayer.empty(), result, [&] {
    return GYX_FACE_make_plate(firstLayer, secondLayer, identifier, ForVersion(options, version),
                               &plate);
  });
  return plate;
}

void ToolkitPlateAddBorderFaces(int version, Tag plate, const Tags& faces, ResultType* result) {
  CheckedEdit("GYX_PLATE_add_border_faces", plate != kNullTag && !faces.empty(), result,
              [&] { return GYX_PLATE_add_border_faces(plate, faces, OptionsFor(version)); });
}

void ToolkitFaceRemoveFromPlate(int version, const Tags& faces, ResultType* result) {
  CheckedEdit("GYX_FACE_remove_from_plate", !faces.empty(), result,
              [&] { return GYX_FACE_remove_from_plate(faces, OptionsFor(version)); });
}

void ToolkitPlateSetIdentifier(int version, Tag plate, int identifier, ResultType* result) {
  // Zero is refused as an identifier, here and for joints.
  CheckedEdit("GYX_PLATE_set_identifier", plate != kNullTag && identifier != 0, result,
              [&] { return GYX_PLATE_set_identifier(plate, identifier, OptionsFor(version)); });
}

int ToolkitPlateAskIdentifier(int version, Tag plate, ResultType* result) {
  return CheckedValue(GYX_PLATE_ask_identifier, version, plate, result);
}

double ToolkitPlateAskThickness(int version, Tag plate, ResultType* result) {
  return CheckedValue(GYX_PLATE_ask_thickness, version, plate, result);
}

void ToolkitPlateAskLayerFaces(int version, Tag plate, Tags& faces, ResultType* result) {
  Tags second;
  ToolkitPlateAskLayerFacesBySide(version, plate, &faces, &second, result);
  // The order is relied on elsewhere: callers take the front of the list as a face of the first
  // layer. It comes from the second layer only if the first has no faces.
  Append(faces, second);
}

void ToolkitPlateAskLayerAndBorderFaces(int version, Tag plate, Tags& faces, ResultType* result) {
  ResultType outcome = ResultTypeOk;
  Tags border;
  ToolkitPlateAskLayerFaces(version, plate, faces, &outcome);
  if (outcome == ResultTypeOk) ToolkitPlateAskBorderFaces(version, plate, &border, &outcome);
  // A failure in either step drops the layer faces already found, so that the caller does not take
  // them for the complete set. The border query is skipped once the layers have failed.
  if (outcome != ResultTypeOk) faces.clear();
  Append(faces, border);
  Set(result, outcome);
}

void ToolkitPlateAskLayerFacesBySide(int version, Tag plate, Tags* firstLayer, Tags* secondLayer,
                                     ResultType* result) {
  Owned<Tag> first, second;
  Checked(plate != kNullTag, result, [&] {
    return GYX_PLATE_ask_layer_faces(plate, OptionsFor(version), &first.count, &first.data,
                                     &second.count, &second.data);
  });
  // The lists are set whatever the outcome, so nothing from an earlier call remains in them.
  // Either pointer may be null when the caller wants only one side.
  Set(firstLayer, first.ToVector());
  Set(secondLayer, second.ToVector());
}

void ToolkitPlateAskBorderFaces(int version, Tag plate, Tags* faces, ResultType* result) {
  Owned<Tag> found;
  Checked(plate != kNullTag, result, [&] {
    return GYX_PLATE_ask_border_faces(plate, OptionsFor(version), &found.count, &found.data);
  });
  Set(faces, found.ToVector());
}

bool ToolkitPlateAskAllFaces(int version, Tag plate, Tags& faces) {
  ResultType result = ResultTypeOk;
  ToolkitPlateAskLayerAndBorderFaces(version, plate, faces, &result);
  return result == ResultTypeOk;
}

bool ToolkitPlateGroupQuery(int version, Tag feature, Tag entity,
                            FeatureMultipleBodyParameters& parameters, Tags& entities) {
  entities.clear();
  // The list has been emptied by now, so each refusal leaves it empty. True with an empty list
  // means that the feature was read but touches no other plate.
  if (!ToolkitFeatIsOfType(version, feature, GYX_feat_complex_c)) return false;
  Tags faces, unders;
  ToolkitFeatAskTopols2(version, feature, parameters, &faces, nullptr, nullptr);
  if (!ToolkitFeatAskUnders(feature, parameters, unders)) return false;
  Append(faces, unders);

  // In ascending order, so that walks over the group do not depend on how the feature was made.
  const Tag own = ToolkitFaceAskPlate(version, entity);
  std::set<Tag> plates;
  for (Tag face : faces) {
    const Tag plate = ToolkitFaceAskPlate(version, face);
    // The set removes repeats: faces on plates 12, 7, 12 and 9, asked for an entity on plate 9,
    // give 7 and 12.
    if (plate != kNullTag && plate != own) plates.insert(plate);
  }
  entities.assign(plates.begin(), plates.end());
  return true;
}

bool ToolkitPlateFirstLayerHasFace(int version, Tag face, Tag plate) {
  Tags firstLayer;
  ToolkitPlateAskLayerFacesBySide(version, plate, &firstLayer, nullptr);
  // A face of the second layer gives false, just as a face outside the plate does.
  return Contains(firstLayer, face);
}

EntityClass ToolkitPlateFirstLayerFaceClass(int version, Tag plate) {
  Tags faces;
  ToolkitPlateAskLayerFaces(version, plate, faces);
  // Judged by one face alone, so a layer of mixed geometry is reported by the class of its front
  // face.
  return faces.empty() ? EntityClass::kNone : GeometryClassOf(faces.front());
}

Vec ToolkitPlateLayerPlacement(int version, Tag plate, Vec* point, ResultType* result,
                               bool firstLayer) {
  Tags first, second;
  ToolkitPlateAskLayerFacesBySide(version, plate, &first, &second, result);
  // With a layer missing, the point is left untouched and the result stays as the layer query set
  // it.
  if (first.empty() || second.empty()) return {};

  const Shape chosen(firstLayer ? first.front() : second.front());
  const auto isAlike = [&](Tag face) { return GeometryClassOf(face) == chosen.type; };
  // One position and direction can describe the plate only if every face of both layers has the
  // same class, plane or cylinder. Otherwise the input is reported as bad.
  if (!(chosen.IsPlane() || chosen.IsCylinder()) || !std::ranges::all_of(first, isAlike) ||
      !std::ranges::all_of(second, isAlike)) {
    Set(result, ResultTypeBadInput);
    return {};
  }
  Set(point, chosen.position);
  // For a flat plate the normal comes from the first layer whichever layer was chosen, so
  // `firstLayer` moves the point but does not turn the direction. For a curved plate the axis is
  // that of the chosen face.
  return chosen.IsPlane() ? SLBUtils().PlanarFaceGetOrientedNormal(first.front()) : chosen.axis;
}

// ---- From topology to its plate ----

Tag ToolkitFaceAskPlate(int version, Tag face, ResultType* result) {
  return CheckedValue(GYX_FACE_ask_plate, version, face, result);
}

Tag ToolkitEdgeAskPlate(int version, Tag edge) {
  for (Tag face : FacesOfEdge(edge)) {
    // The tag is tested as a condition, which relies on the null tag being zero. Where an edge
    // borders two plates, the one whose face is listed first is returned.
    if (const Tag plate = ToolkitFaceAskPlate(version, face)) return plate;
  }
  return kNullTag;
}

Tag ToolkitVertexFindPlate(int version, Tag vertex) {
  Tags edges;
  SLBUtils().VertexGetOrientedEdges(vertex, edges);
  for (Tag edge : edges) {
    // The search widens from the vertex to its edges and then to their faces, and stops at the
    // first plate found.
    if (const Tag plate = ToolkitEdgeAskPlate(version, edge)) return plate;
  }
  return kNullTag;
}

bool ToolkitFaceIsLayerFace(int version, Tag face, ResultType* result) {
  return CheckedValue(GYX_FACE_is_layer_face, version, face, result);
}

bool ToolkitFaceIsBorderFace(int version, Tag face, ResultType* result) {
  return CheckedValue(GYX_FACE_is_border_face, version, face, result);
}

// ---- Joints ----

Tag ToolkitPlateMakeJoint(int version, Tag firstPlate, Tag secondPlate, int identifier,
                          GYX_PLATE_make_joint_o_s options, ResultType* result) {
  Tag joint = kNullTag;
  // A joint needs both plates; with either one null the input counts as bad and the returned joint
  // stays null.
  const bool hasPlates = firstPlate != kNullTag && secondPlate != kNullTag;
  CheckedEdit("GYX_PLATE_make_joint", hasPlates, result, [&] {
    return GYX_PLATE_make_joint(firstPlate, secondPlate, identifier, ForVersion(options, version),
                                &joint);
  });
  return joint;
}

void ToolkitJointDelete(int version, Tag joint, ResultType* result) {
  CheckedEdit("GYX_JOINT_delete", joint != kNullTag, result,
              [&] { return GYX_JOINT_delete(joint, OptionsFor(version)); });
}

void ToolkitJointAskPlates(int version, Tag joint, Tag* firstPlate, Tag* secondPlate,
                           ResultType* result) {
  // Cleared before the call, so that callers can test a plate for null instead of asking for the
  // result, as ToolkitJointPlatesFaceEachOther does.
  Set(firstPlate, kNullTag);
  Set(secondPlate, kNullTag);
  Checked(joint != kNullTag, result, [&] {
    return GYX_JOINT_ask_plates(joint, OptionsFor(version), firstPlate, secondPlate);
  });
}

GYX_joint_axis ToolkitJointAskAxisType(int version, Tag joint, ResultType* result) {
  return CheckedValue(GYX_JOINT_ask_axis_type, version, joint, result, GYX_joint_axis_unknown_c);
}

double ToolkitJointAskRadius(int version, Tag joint, ResultType* result) {
  return CheckedValue(GYX_JOINT_ask_radius, version, joint, result);
}

int ToolkitJointAskIdentifier(int version, Tag joint, ResultType* result) {
  return CheckedValue(GYX_JOINT_ask_identifier, version, joint, result);
}

void ToolkitJointSetAxisType(int version, Tag joint, GYX_joint_axis type, ResultType* result) {
  CheckedEdit("GYX_JOINT_set_axis_type", joint != kNullTag, result,
              [&] { return GYX_JOINT_set_axis_type(joint, type, OptionsFor(version)); });
}

void ToolkitJointSetRadius(int version, Tag joint, double radius, ResultType* result) {
  // Only the joint is tested here; the radius goes to the toolkit as given.
  CheckedEdit("GYX_JOINT_set_radius", joint != kNullTag, result,
              [&] { return GYX_JOINT_set_radius(joint, radius, OptionsFor(version)); });
}

void ToolkitJointSetIdentifier(int version, Tag joint, int identifier, ResultType* result) {
  CheckedEdit("GYX_JOINT_set_identifier", joint != kNullTag && identifier != 0, result,
              [&] { return GYX_JOINT_set_identifier(joint, identifier, OptionsFor(version)); });
}

int ToolkitPlateAskJoints(int version, Tag plate, Tags* joints, ResultType* result) {
  Owned<Tag> found;
  Checked(plate != kNullTag, result, [&] {
    return GYX_PLATE_ask_joints(plate, OptionsFor(version), &found.count, &found.data);
  });
  Set(joints, found.ToVector());
  // The count is returned separately from the list, so a caller that only needs the number can
  // leave out `joints`.
  return found.count;
}

int ToolkitPlateAskJointPartners(int version, Tag plate, Tags* partners, ResultType* result) {
  ResultType outcome = ResultTypeOk;
  Tags found;
  for (const JointEnds& ends : JointsWithEnds(version, plate, outcome)) {
    // The partners keep the order of the joints, and ToolkitPlateNeighbourReachesFurther depends
    // on that to match them by index. A plate joined twice is listed twice.
    found.push_back(ends.first == plate ? ends.second : ends.first);
  }
  Set(partners, found);
  Set(result, outcome);
  // After a failure the count is 0, although `partners` may hold those found before it. The count
  // and the size of the list agree only when the outcome is Ok.
  return outcome == ResultTypeOk ? static_cast<int>(found.size()) : 0;
}

bool ToolkitPlatePairAskJoint(int version, Tag plate, Tag otherPlate, Tag* joint,
                              ResultType* result) {
  ResultType outcome = ResultTypeOk;
  for (const JointEnds& ends : JointsWithEnds(version, plate, outcome)) {
    if (!ends.Has(otherPlate)) continue;
    Set(joint, ends.joint);
    // A joint that was found counts as success even if reading a later joint of the plate failed.
    Set(result, ResultTypeOk);
    return true;
  }
  Set(joint, kNullTag);
  // False with Ok means that all joints were read and none leads to the other plate; any other
  // outcome means that the search was cut short.
  Set(result, outcome);
  return false;
}

Tag ToolkitPlatesAskJoint(int version, Tag plate, Tag otherPlate) {
  ResultType ignored = ResultTypeOk;
  Tag last = kNullTag;
  for (const JointEnds& ends : JointsWithEnds(version, plate, ignored)) {
    // Later matches replace earlier ones. If joints 4 and 8, in that order, both link the plates,
    // this returns 8, whereas ToolkitPlatePairAskJoint gives 4.
    if (ends.Has(otherPlate)) last = ends.joint;
  }
  return last;
}

// A flat plate whose joined plates rise from both of its layers, as the middle of a Z, has no side
// that its joints make the inside of every bend: which side leads is left open.
bool ToolkitPlateJointsCheck(int version, Tag plate) {
  ResultType result = ResultTypeOk;
  Vec origin;
  const Dir normal(ToolkitPlateLayerPlacement(version, plate, &origin, &result, true));
  // The placement also succeeds for cylindrical plates, so the class has to be tested separately:
  // the heights below need a flat reference.
  if (result != ResultTypeOk ||
      ToolkitPlateFirstLayerFaceClass(version, plate) != EntityClass::kPlane) {
    return false;
  }
  bool towardsFirst = false, towardsSecond = false;
  // The lambda returns its list by value, and the loop keeps that temporary alive until it ends.
  for (const Tag partner : [&] {
         Tags partners;
         ToolkitPlateAskJointPartners(version, plate, &partners);
         return partners;
       }()) {
    Tags layers;
    ToolkitPlateAskLayerFaces(version, partner, layers);
    Vec point;
    if (layers.empty() || !SLBUtils().FaceFindInteriorVector(layers.front(), point)) continue;
    // Height is measured from the first layer along its normal, using one point inside the
    // partner's front layer face. Partners at 10 and -12 set both flags and give true; partners at
    // 10 and 15, as in a U, set only one.
    const double height = (point - origin).Dot(Vec(normal));
    // A point level with the first layer favours neither side, so that partner is passed over.
    if (IsLinearZero(height)) continue;
    (height > 0 ? towardsFirst : towardsSecond) = true;
  }
  return towardsFirst && towardsSecond;
}

ConnectorAxisType FromToolkitJointAxisType(GYX_joint_axis type, ResultType* result) {
  return FindAxisType(&AxisTypeRow::toolkit, type, result).api;
}

GYX_joint_axis ToToolkitJointAxisType(ConnectorAxisType type, ResultType* result) {
  return FindAxisType(&AxisTypeRow::api, type, result).toolkit;
}

}  // namespace ZELMOUNIT017
