// Drags one face of a solid, and lets the engine work out from the geometry which faces follow.
//
//   drag_face
//       builds a bracket with a slot, a blend and two holes, raises one top of the slot, and tells
//       what was found, which faces followed, and the faces and volume before and after;
//   drag_face IN.step X Y Z DX DY DZ OUT.step [ALGORITHM]
//       drags the face at (X, Y, Z) by (DX, DY, DZ), in millimetres, with configure algorithm 1
//       (the default) or 2, and writes the result.
//
// It exits 0 when the result is written, 1 when the edit is refused and 2 for bad arguments, a
// file that cannot be read or no face at the point.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "corvane/boolean.h"
#include "corvane/measures.h"
#include "corvane/memory.h"
#include "corvane/primitive.h"
#include "corvane/session.h"
#include "corvane/step.h"
#include "corvane/topology.h"
#include "zelmo/zelmo.h"

namespace {

constexpr int kDone = 0;
constexpr int kRefused = 1;
constexpr int kBadInput = 2;
constexpr double kMetresPerMillimetre = 0.001;
constexpr double kCubicMetresPerCubicMillimetre = 1e-9;
// The level of a relation option that is looked for about every face a drag reaches.
constexpr int kEveryLevel = std::numeric_limits<int>::max();

struct Drag {
  SLB_vector_s at;
  SLB_vector_s by;
};

std::vector<SLB_tag> FacesOf(SLB_tag body) {
  corvane::Owned<SLB_tag> faces;
  SLB_BODY_ask_faces(body, &faces.count, &faces.data);
  return faces.ToVector();
}

double VolumeOf(SLB_tag body) {
  SLB_mass_props_s properties;
  SLB_TOPOL_eval_mass_props({&body, 1}, &properties);
  return properties.amount;
}

// The face that the point lies inside; null when there is none.
SLB_tag FaceAt(SLB_tag body, const SLB_vector_s& point) {
  for (SLB_tag face : FacesOf(body)) {
    SLB_tag on = SLB_null_tag;
    if (SLB_FACE_contains_vectors(face, {&point, 1}, &on) == SLB_ERROR_none_c && on == face) {
      return face;
    }
  }
  return SLB_null_tag;
}

// A point inside each face. A face that no longer holds its point has moved: one that was only
// stretched or trimmed still does.
std::map<SLB_tag, SLB_vector_s> PointsOf(SLB_tag body) {
  std::map<SLB_tag, SLB_vector_s> points;
  for (SLB_tag face : FacesOf(body)) SLB_FACE_find_interior_vec(face, &points[face]);
  return points;
}

bool HasMoved(SLB_tag face, const SLB_vector_s& point) {
  SLB_tag on = SLB_null_tag;
  return SLB_FACE_contains_vectors(face, {&point, 1}, &on) != SLB_ERROR_none_c ||
         on == SLB_null_tag;
}

SLB_tag Block(SLB_vector_s low, SLB_vector_s high) {
  SLB_tag block = SLB_null_tag;
  SLB_BODY_create_solid_block(high.x - low.x, high.y - low.y, high.z - low.z, {.location = low},
                              &block);
  return block;
}

SLB_tag Hole(SLB_vector_s bottom, double radius, double depth) {
  SLB_tag cylinder = SLB_null_tag;
  SLB_BODY_create_solid_cyl(radius, depth, {.location = bottom}, &cylinder);
  return cylinder;
}

// An L-shaped bracket, 100 mm long, 60 wide, with a wall 50 high at one end; a slot across its
// floor, a blend where the floor meets the wall, and two holes near the far end.
SLB_tag MakeBracket() {
  const SLB_tag bracket = Block({0, 0, 0}, {0.1, 0.06, 0.01});
  const SLB_tag wall = Block({0, 0, 0}, {0.01, 0.06, 0.05});
  SLB_BODY_unite(bracket, {&wall, 1});
  SLB_tag corner = SLB_null_tag;
  for (SLB_tag face : FacesOf(bracket)) {
    corvane::Owned<SLB_tag> edges;
    SLB_FACE_ask_edges(face, &edges.count, &edges.data);
    for (SLB_tag edge : edges) {
      SLB_tag on = SLB_null_tag;
      const SLB_vector_s middle{0.01, 0.03, 0.01};
      if (SLB_EDGE_contains_vector(edge, middle, &on) == SLB_ERROR_none_c && on == edge) {
        corner = edge;
      }
    }
  }
  if (corner != SLB_null_tag) SLB_EDGE_make_blends({&corner, 1}, 0.005);
  const SLB_tag slot = Block({0.05, -0.01, 0.005}, {0.07, 0.07, 0.02});
  SLB_BODY_subtract(bracket, {&slot, 1});
  const SLB_tag holes[] = {Hole({0.085, 0.02, -0.01}, 0.004, 0.03),
                           Hole({0.085, 0.04, -0.01}, 0.004, 0.03)};
  SLB_BODY_subtract(bracket, holes);
  return bracket;
}

// Coplanar, coaxial and tangent faces are looked for; blends are found by default. The first
// algorithm finds relations between faces, the second classes of alike faces.
void FindWhatFollows(ZELMO::Interface& session, ZELMO::ConfigureAlgorithm algorithm) {
  using namespace ZELMO;
  if (algorithm == ConfigureAlgorithm2) {
    session.SetGeometricFindAlgorithm(GeometricFindAlgorithmEquivalenceClassBased);
    GeometricFindData levels;
    session.GetGeometricFindData(levels);
    levels.SetFindLevel(GeometricFindRelationshipTypeIdentical, GeometricFindGeometryTypePlane,
                        GeometricFindLevelAll);
    levels.SetFindLevel(GeometricFindRelationshipTypeSameAxis, GeometricFindGeometryTypeCylinder,
                        GeometricFindLevelAll);
    // A level is for every pair that the type takes part in. A torus or a ball that is a blend is
    // not tied to the faces it joins: the finder leaves its tangency aside, and it is made again
    // from them.
    for (GeometricFindGeometryType type :
         {GeometricFindGeometryTypePlane, GeometricFindGeometryTypeCylinder,
          GeometricFindGeometryTypeCone, GeometricFindGeometryTypeTorus,
          GeometricFindGeometryTypeSphere}) {
      levels.SetFindLevel(GeometricFindRelationshipTypeTangentAtEdge, type, GeometricFindLevelAll);
    }
    session.SetGeometricFindData(levels);
    return;
  }
  session.SetFindRelationGeometryOption(FindRelationTypeCoPlanar, FindGeometryTypePlane,
                                        FindGeometryTypePlane, 1);
  for (FindGeometryType cylinder :
       {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial}) {
    session.SetFindRelationGeometryOption(FindRelationTypeConcentric, cylinder, cylinder, 1);
  }
  // A plane meets a cylinder, a cone or a torus tangentially along an edge, whether the round face
  // goes only part of the way round or all of it: a bore that opens into a slot as wide as itself
  // is closed round beyond the slot, and still runs smoothly into the slot's walls. A plane touches
  // a sphere at a point, never along an edge.
  for (FindGeometryType round :
       {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial, FindGeometryTypeConeFull,
        FindGeometryTypeConePartial, FindGeometryTypeTorusMajorFull,
        FindGeometryTypeTorusMajorPartial}) {
    session.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, FindGeometryTypePlane,
                                          round, 1);
  }
  // Two cones meet smoothly along a ruling where a wall's rounds that run into each other are
  // chamfered: the chamfer on one round then keeps touching the chamfer on the next.
  for (FindGeometryType cone : {FindGeometryTypeConeFull, FindGeometryTypeConePartial}) {
    for (FindGeometryType other : {FindGeometryTypeConeFull, FindGeometryTypeConePartial}) {
      session.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, cone, other, 1);
    }
  }
  // A round that turns a corner runs on smoothly into the rounds of the sides, a torus into each
  // cylinder along a circle of its tube. Found so, the corner goes with the sides as one: held one
  // by one, each face at a foot of its own, a torus could not keep to both of its cylinders.
  for (FindGeometryType torus :
       {FindGeometryTypeTorusMajorFull, FindGeometryTypeTorusMajorPartial}) {
    for (FindGeometryType cylinder :
         {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial}) {
      session.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, cylinder, torus, 1);
    }
  }
  // A sphere that runs on from a round face is asked for at every level: the round end of a bore,
  // or a dome, goes with the face that it closes wherever that face is found to follow, as when it
  // is coaxial with the dragged one.
  for (FindGeometryType round :
       {FindGeometryTypeCylinderFull, FindGeometryTypeCylinderPartial, FindGeometryTypeConeFull,
        FindGeometryTypeConePartial, FindGeometryTypeTorusMajorFull,
        FindGeometryTypeTorusMajorPartial}) {
    for (FindGeometryType sphere : {FindGeometryTypeSphereFull, FindGeometryTypeSpherePartial}) {
      session.SetFindRelationGeometryOption(FindRelationTypeTangentAtEdge, round, sphere,
                                            kEveryLevel);
    }
  }
}

void ReportFound(ZELMO::Interface& session) {
  ZELMO::Array<int> found;
  session.GetObjectsOfType(ZELMO::ObjectTypeFoundData, &found);
  std::printf("Found:");
  for (int data : found.AsVector()) {
    // The names are FoundDataTypeRelation and so on.
    const std::string name = ZELMO::EnumToString(session.FoundDataGetType(data).value);
    std::printf(" %s", name.substr(std::string("FoundDataType").size()).c_str());
  }
  std::printf(found.AsVector().empty() ? " nothing\n" : "\n");
}

// One attempt on a lump of faces, as "cut succeeded".
std::string DescribeAttempt(ZELMO::AppliedUpdateMethod method,
                            ZELMO::AppliedUpdateMethodResult result) {
  using namespace ZELMO;
  std::string text;
  switch (method) {
    case AppliedUpdateMethodCut:
      text = "cut";
      break;
    case AppliedUpdateMethodPaste:
      text = "paste";
      break;
    case AppliedUpdateMethodFaceChange:
      text = "face change";
      break;
    default:
      text = "method " + std::to_string(method);
  }
  switch (result) {
    case AppliedUpdateMethodResultSucceeded:
      return text + " succeeded";
    case AppliedUpdateMethodResultFailed:
      return text + " failed";
    case AppliedUpdateMethodResultBlendCheckFailed:
      return text + " failed its blend check";
  }
  return text + " ended with " + std::to_string(result);
}

// The update information lists each lump of faces, moving as one, that the update cut out of the
// body to change the rest without it, with every attempt on it in order.
std::string DescribeLumps(const ZELMO::UpdateInformation& information) {
  using namespace ZELMO;
  std::string text;
  for (const LumpUpdateInformation& lump : information.GetLumpUpdateInformationArray()) {
    text += text.empty() ? "\n  faces" : ";\n  faces";
    for (int face : lump.GetOriginalFaces().AsVector()) text += " " + std::to_string(face);
    text += " were cut out:";
    const std::vector<AppliedUpdateMethod>& methods = lump.GetAppliedUpdateMethodArray().AsVector();
    const std::vector<AppliedUpdateMethodResult>& results =
        lump.GetAppliedUpdateMethodResultArray().AsVector();
    for (std::size_t i = 0; i < methods.size() && i < results.size(); ++i) {
      text += (i ? ", " : " ") + DescribeAttempt(methods[i], results[i]);
    }
    if (methods.empty()) text += " nothing was tried";
  }
  return text.empty() ? "; no faces were cut out" : text;
}

// Configures, starts, steps and ends a linear drag of the face; the reason when it is refused.
std::string DragFace(ZELMO::Interface& session, SLB_tag face, const Drag& drag) {
  using namespace ZELMO;
  const Position start{drag.at.x, drag.at.y, drag.at.z};
  const Position end{drag.at.x + drag.by.x, drag.at.y + drag.by.y, drag.at.z + drag.by.z};
  const Vector by{drag.by.x, drag.by.y, drag.by.z};
  const double length = std::sqrt(by.x * by.x + by.y * by.y + by.z * by.z);
  if (length == 0) return "the drag has no length";
  const Result<int> reference = session.CreateReference(face, 0);
  if (reference.code) {
    return std::string("the face cannot be referenced, ") + EnumToString(reference.code);
  }
  if (const ResultType code = session.AddSelectedReference(reference.value).code) {
    return std::string("the face cannot be selected, ") + EnumToString(code);
  }
  session.OperationSetDragLinear(start, {by.x / length, by.y / length, by.z / length}, start);
  const Result<bool> configured = session.OperationConfigure();
  if (!configured.value) {
    return std::string("configure refused it, ") + EnumToString(configured.code);
  }
  ReportFound(session);
  session.OperationStart();
  session.OperationStepDragLinear(end);
  const Result<UpdateStatus> update = session.OperationUpdate();
  if (update.code || update.value != UpdateStatusUpdated) {
    // Asked before the abort, which forgets what the update tried.
    const Result<UpdateInformation> information = session.OperationGetUpdateInformation();
    session.OperationAbort();
    session.OperationClear();
    const std::string why = update.value == UpdateStatusNothingToApply
                                ? "no solution of the drag moves the face, "
                                : "the model could not take it, ";
    return why + EnumToString(update.value) + " with " + EnumToString(update.code) +
           DescribeLumps(information.value);
  }
  session.OperationEnd();
  session.OperationClear();
  return {};
}

int Edit(SLB_tag body, const Drag& drag, ZELMO::ConfigureAlgorithm algorithm) {
  const SLB_tag face = FaceAt(body, drag.at);
  if (face == SLB_null_tag) {
    std::fprintf(stderr, "There is no face at the point.\n");
    return kBadInput;
  }
  if (const ZELMO::LoadResult loaded = ZELMO::LoadUnit(); loaded.code) {
    std::fprintf(stderr, "%s\n", loaded.message.c_str());
    return kRefused;
  }
  ZELMO::Result<ZELMO::Interface*> made = ZELMO::CreateInteraction();
  if (made.code) {
    std::fprintf(stderr, "No session: code %d\n", made.code);
    return kRefused;
  }
  ZELMO::Interface& session = *made.value;
  session.SetConfigureAlgorithm(algorithm);
  FindWhatFollows(session, algorithm);

  const std::map<SLB_tag, SLB_vector_s> before = PointsOf(body);
  const double volume = VolumeOf(body);
  const std::string refusal = DragFace(session, face, drag);
  session.Destroy();
  if (!refusal.empty()) {
    std::fprintf(stderr, "The drag is refused: %s.\n", refusal.c_str());
    return kRefused;
  }
  std::printf("Faces that followed face %d:", face);
  int followed = 0;
  for (SLB_tag other : FacesOf(body)) {
    const auto was = before.find(other);
    if (other != face && was != before.end() && HasMoved(other, was->second)) {
      std::printf(" %d", other);
      ++followed;
    }
  }
  if (followed == 0) std::printf(" none");
  // A drag that ends with more faces than it began with has split a face that nobody asked to
  // split: the result is written all the same, and the count shows it.
  std::printf("\nFaces: %zu before, %zu after\n", before.size(), FacesOf(body).size());
  std::printf("Volume: %.6g mm3 before, %.6g mm3 after\n", volume / kCubicMetresPerCubicMillimetre,
              VolumeOf(body) / kCubicMetresPerCubicMillimetre);
  return kDone;
}

bool ReadNumbers(char** text, int count, double* numbers) {
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    numbers[i] = std::strtod(text[i], &end);
    if (end == text[i] || *end != '\0') return false;
  }
  return true;
}

int EditFile(int argc, char** argv) {
  double numbers[6];
  if (argc < 9 || argc > 10 || !ReadNumbers(argv + 2, 6, numbers)) {
    std::fprintf(stderr, "Use: drag_face IN.step X Y Z DX DY DZ OUT.step [ALGORITHM]\n");
    return kBadInput;
  }
  const std::string algorithmText = argc == 10 ? argv[9] : "1";
  if (algorithmText != "1" && algorithmText != "2") {
    std::fprintf(stderr, "The configure algorithm is 1 or 2.\n");
    return kBadInput;
  }
  const corvane::StepContents contents = corvane::ReadStep(argv[1]);
  if (contents.bodies.size() != 1) {
    std::fprintf(stderr, "%s holds no single solid: %s\n", argv[1],
                 contents.refusal.empty() ? "there are several" : contents.refusal.c_str());
    return kBadInput;
  }
  const Drag drag{{numbers[0] * kMetresPerMillimetre, numbers[1] * kMetresPerMillimetre,
                   numbers[2] * kMetresPerMillimetre},
                  {numbers[3] * kMetresPerMillimetre, numbers[4] * kMetresPerMillimetre,
                   numbers[5] * kMetresPerMillimetre}};
  const ZELMO::ConfigureAlgorithm algorithm =
      algorithmText == "1" ? ZELMO::ConfigureAlgorithm1 : ZELMO::ConfigureAlgorithm2;
  const int outcome = Edit(contents.bodies.front(), drag, algorithm);
  if (outcome != kDone) return outcome;
  if (corvane::WriteStep(contents.bodies, argv[8]) != SLB_ERROR_none_c) {
    std::fprintf(stderr, "%s cannot be written.\n", argv[8]);
    return kBadInput;
  }
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  if (SLB_SESSION_start() != SLB_ERROR_none_c) {
    std::fprintf(stderr, "The kernel does not start.\n");
    return kRefused;
  }
  int outcome = kDone;
  if (argc == 1) {
    const SLB_tag bracket = MakeBracket();
    // The top of the floor beyond the slot, raised by 2 mm.
    outcome = Edit(bracket, {{0.08, 0.01, 0.01}, {0, 0, 0.002}}, ZELMO::ConfigureAlgorithm1);
  } else {
    outcome = EditFile(argc, argv);
  }
  SLB_SESSION_stop();
  return outcome;
}
