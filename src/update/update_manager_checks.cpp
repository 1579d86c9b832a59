// What a test may ask of the model after a solve has been applied: that the plates of the bodies
// touched are sound, that the solver's length relations still hold, that the ends of height-locked
// B-curves are where the solver put them, that the sketches are valid bodies and that the offset
// curves of profiles still carry their groups. Each check runs, whatever the others found.
//
// Nothing records where the pending operations expect their vertices, so those are not checked.

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/assertion.h"
#include "foundation/xform.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"
#include "solver/constructions/solver_height_locked_bcurve.h"
#include "solver/core/solver.h"
#include "solver/graph/geometry_base.h"
#include "solver/graph/solved_motion.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {
namespace {

// Records a failed check at its assertion site.
bool Holds(bool condition) {
  ZELMO_ASSERT(condition);
  return condition;
}

// The bodies of the entities, or the entities themselves where they are bodies.
std::set<ZELMOBody> BodiesOf(const Interaction& interaction, const std::set<Tag>& entities) {
  std::set<ZELMOBody> bodies;
  for (Tag entity : entities) {
    const ZELMOBody body = interaction.GetSLBUtils().IsBody(entity)
                               ? ZELMOBody(entity)
                               : interaction.EntityGetParentBody(entity);
    if (!body.IsNull()) bodies.insert(body);
  }
  return bodies;
}

bool ArePlatesSound(Interaction& interaction, const std::set<Tag>& entities) {
  bool sound = true;
  for (const ZELMOBody& body : BodiesOf(interaction, entities)) {
    std::vector<Tag> tags;
    std::vector<InvalidityType> faults;
    sound = Holds(interaction.CheckBodyPlates(body, tags, faults) == 0) && sound;
  }
  return sound;
}

// Where the solver has moved a point that it made from a vertex's first position.
bool GetSolvedPoint(const GeometryBase& point, Vec& solved) {
  if (!point.GetLocation(solved, /*inModelSpace=*/true)) return false;
  Xform motion;
  if (GetSolvedMotion(&point, motion)) solved = motion.TransformedPoint(solved);
  return true;
}

// The ends of each height-locked B-curve that the solver reports lie where it solved them.
bool AreHeightLockedEndsInPlace(const Interaction& interaction, Solver& solver) {
  std::map<Tag, std::pair<Tag, Tag>> ends;
  std::map<Tag, double> values;
  solver.DebugGenerateHeightLockedProfileEdges(ends, values);
  const auto& curves = solver.TestGetSolverHeightLockedBcurveMap();
  bool inPlace = true;
  for (const auto& [edge, unused] : ends) {
    const auto curve = curves.find(edge);
    if (curve == curves.end() || !curve->second) continue;
    for (const auto& [vertex, point] : curve->second->TestGetVertexGeometries()) {
      Vec solved;
      Vec actual;
      if (!point || !GetSolvedPoint(*point, solved)) continue;
      const Tag edgeVertex = curve->second->GetEdgeVertex(vertex);
      inPlace = Holds(interaction.GetSLBUtils().VertexGetPosition(edgeVertex, actual) &&
                      (actual - solved).Length() <= LinearTolerance) &&
                inPlace;
    }
  }
  return inPlace;
}

bool AreSketchesValid(Interaction& interaction,
                      const std::map<ZELMOBody, ThreeDSketch*>& sketches) {
  bool valid = true;
  for (const auto& [body, sketch] : sketches) {
    valid = Holds(interaction.CheckForBodyInvalidities(body, nullptr, nullptr) == 0) && valid;
  }
  return valid;
}

// Every curve of an offset group carries its label in the group, and each offset's data reads.
bool AreOffsetCurveGroupsWhole(const Interaction& interaction, const ZELMOBody& body) {
  const SLBUtils& utils = interaction.GetSLBUtils();
  const int version = interaction.GetVersion();
  bool whole = true;
  std::vector<Tag> attribs;
  utils.GetOffsetCurveGroupAttribs(version, body, attribs);
  for (Tag attrib : attribs) {
    const Tag group = utils.EntityGetOwner(attrib);
    std::vector<Tag> curves;
    utils.GroupGetEntities(group, curves);
    for (Tag curve : curves) whole = Holds(utils.GroupGetEntityLabel(group, curve) != 0) && whole;
  }
  utils.GetOffsetCurveDataAttribs(version, body, attribs);
  for (Tag attrib : attribs) {
    whole = Holds(utils.GetOffsetCurveData(utils.EntityGetOwner(attrib), nullptr)) && whole;
  }
  return whole;
}

bool AreProfileOffsetsWhole(const Interaction& interaction) {
  std::vector<ZELMOBody> bodies;
  interaction.GetSeenBodies(bodies);
  bool whole = true;
  for (const ZELMOBody& body : bodies) {
    if (!body.IsWire() || !interaction.IsProfileOrSketchBody(body)) continue;
    whole = AreOffsetCurveGroupsWhole(interaction, body) && whole;
  }
  return whole;
}

}  // namespace

bool UpdateManager::DoPostSolverOperationSanityChecks(const std::set<Tag>& entities,
                                                      bool ignoreSolverState) {
  bool sound = ArePlatesSound(*interaction_, entities);
  if (solver_ && !ignoreSolverState) sound = Holds(solver_->AreLengthRelationsSatisfied()) && sound;
  if (solver_) sound = AreHeightLockedEndsInPlace(*interaction_, *solver_) && sound;
  sound = AreSketchesValid(*interaction_, sketchMap_) && sound;
  return AreProfileOffsetsWhole(*interaction_) && sound;
}

}  // namespace ZELMOUNIT017
