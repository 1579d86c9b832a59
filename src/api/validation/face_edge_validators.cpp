// Checks of faces and profile edges to delete, of a reference for the selection, of edge changes,
// and of whether the interaction may use entities and their partitions.

#include <set>

#include "api/validation/validator_frame.h"
#include "foundation/api_geometry.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/references/reference_analyser.h"
#include "model/selection_manager.h"
#include "session/interaction.h"
#include "zelmo/interface_manager.h"

namespace ZELMOUNIT017 {
namespace {

bool IsValidEdgeChange(const SLBUtils& utils, const ZELMO::EdgeChangeData& change) {
  if (change.GetEdges().IsEmpty()) return false;
  for (Tag edge : change.GetEdges()) {
    if (!utils.IsEdge(edge)) return false;
  }
  const EdgeChangeMethodType method = change.GetMethod();
  if (method < EdgeChangeMethodTypeEntity || method > EdgeChangeMethodTypeProjected) return false;
  if (method == EdgeChangeMethodTypeSwept && ToVec(change.GetDirection()).IsZero()) return false;
  const Tag entity = change.GetEntity();
  if (entity != kNullTag && !(utils.IsEntity(entity) && utils.IsGeom(entity))) return false;
  const ReplaceEdgesUseType use = change.GetUseType();
  return use >= ReplaceEdgesUseTypeAttempt && use <= ReplaceEdgesUseTypeExisting;
}

}  // namespace

void Implementation::ValidateDeleteFaces(const Interface& interface, const Array<int>& faces,
                                         int reserved, ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  if (frame.Passed()) frame.Check(reserved == 0, ResultTypeBadInput);
  for (Tag face : faces) {
    if (!frame.Passed() || !frame.Check(frame.Utils().IsFace(face), ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateDeleteProfileEdges(const Interface& interface, const Array<int>& edges,
                                                ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  const SLBUtils& utils = frame.Utils();
  std::set<Tag> distinct;
  ZELMOBody profileBody;
  for (Tag edge : edges) {
    if (!frame.Check(utils.IsEntity(edge), ResultTypeBadInput) ||
        !frame.Check(utils.IsEdge(edge), ResultTypeWrongEntityClass) ||
        !frame.Check(distinct.insert(edge).second, ResultTypeDuplicateEntity)) {
      return;
    }
    const ZELMOBody body = GetOwningBody(edge);
    if (distinct.size() == 1) profileBody = body;
    if (!frame.Check(body == profileBody, ResultTypeDifferentBodies)) return;
  }
  if (!frame.Check(!profileBody.IsNull(), ResultTypeFailure)) return;
  std::vector<Tag> bodyEdges;
  profileBody.GetEdges(frame.OwnVersion(), &bodyEdges);
  if (distinct.size() < bodyEdges.size()) {
    frame.Check(profileBody.IsWire() && frame->GetProfile(profileBody), ResultTypeBadWireBody);
  } else {
    result = ResultTypeCannotDeleteAllEdges;
  }
}

void Implementation::ValidateDirectSelectionReference(const Interface& interface, int reference,
                                                      ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  auto* found = dynamic_cast<Reference*>(frame.FindObject(reference, ObjectTypeReference));
  if (!frame.Check(found != nullptr, ResultTypeBadInput)) return;
  const EntityClass kind = frame.Utils().GetGeometryData(found->GetEntityTag());
  if (!frame.Check(kind == EntityClass::kLine || kind == EntityClass::kCircle ||
                       kind == EntityClass::kCylinder,
                   ResultTypeBadInput)) {
    return;
  }
  std::vector<Reference*> references = frame->GetSelectionManager().GetSelectedReferences();
  if (references.empty()) return;
  references.push_back(found);
  const ReferenceAnalyser analyser(&*frame, references);
  frame.Check(analyser.allInOnePart || analyser.noBodies, ResultTypeBadInput);
}

void Implementation::ValidateEdgeChangeData(const Interface& interface,
                                            const Array<ZELMO::EdgeChangeData>& changes,
                                            ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame || !frame.Check(!changes.IsEmpty(), ResultTypeBadInput)) return;
  for (const ZELMO::EdgeChangeData& change : changes) {
    if (!frame.Check(IsValidEdgeChange(frame.Utils(), change), ResultTypeBadInput)) return;
  }
}

void Implementation::ValidateEntitiesPartitionUsage(const Interface& interface,
                                                    const Array<Array<int>>& groups,
                                                    ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (!frame) return;
  std::vector<Tag> entities;
  for (const Array<int>& group : groups) {
    entities.insert(entities.end(), group.begin(), group.end());
  }
  frame.Take(CheckPartitionsUsage(frame, entities));
}

void Implementation::ValidateEntityArrayPartitionUsage(const Interface& interface,
                                                       const Array<int>& entities,
                                                       ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) frame.Take(CheckPartitionsUsage(frame, entities.AsVector()));
}

void Implementation::ValidateEntityFace(const Interface& interface, int face, int reserved,
                                        ResultType& result) {
  ValidatorFrame frame(interface, result, ResultStart::kKeep);
  if (!frame) return;
  if (frame.Passed()) frame.Check(reserved == 0, ResultTypeBadInput);
  if (frame.Passed()) frame.Check(frame.Utils().IsFace(face), ResultTypeBadInput);
}

void Implementation::ValidateEntityInteractionUsage(const Interface& interface, int entity,
                                                    ResultType& result) {
  ValidatorFrame frame(interface, result);
  if (frame) {
    result = ZELMO::InterfaceManager::CheckEntityForInteractionUsage(frame.InterfaceTag(), entity);
  }
}

}  // namespace ZELMOUNIT017
