// Whether a section edge can carry a connection that configure expands, and which entities and
// behaviours go with it: the edge, its source faces, and the unders of source faces that are
// blends. Nothing here changes the solver.

#include <algorithm>

#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "solver/core/solver_kernel.h"
#include "solver/graph/geometry.h"
#include "update/section.h"

namespace ZELMOUNIT017 {

namespace {

// A blend whose under is itself a blend cannot be followed through a section.
constexpr int kUnderIsBlend = 93;

}  // namespace

// True makes AddSectionCluster hold the edge in a rigid group instead of tying it by bonds. One
// source that passes is enough, and a general curve is accepted without asking the section.
bool Solver::IsSectionEdgeOnFreeformGeometry(Tag entity, Section* section) const {
  if (Geometry::IsGeneralCurveEntity(entity)) return true;
  std::vector<Tag> sources;
  section->GetSourceEntities(entity, sources);
  return std::any_of(sources.begin(), sources.end(), Geometry::HasSupportedSurfaceClass);
}

// False with reason unchanged means that the face is not a blend or that there is no interaction;
// only an under that is itself a blend sets reason. Callers start reason at zero to tell the two
// apart.
bool Solver::CollectBlendWithUnders(
    Tag face, Instance* instance, Section* /*section*/,
    std::map<RefDefPair, ReferenceBehaviour, RefDefPairLessThan>& records, int& reason) {
  if (!interaction_ || !interaction_->EntityIsBlend(face)) return false;
  std::vector<Tag> unders;
  interaction_->EntityGetBlendUnders(face, unders);
  // The unders are tested before anything is recorded, so a refused blend leaves records as they
  // were.
  if (std::any_of(unders.begin(), unders.end(),
                  [&](Tag under) { return interaction_->EntityIsBlend(under); })) {
    reason = kUnderIsBlend;
    return false;
  }
  const auto add = [&](Tag entity) {
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    Reference::FindBehaviourForEntity(interaction_, entity, behaviour);
    // The first behaviour recorded for a pair stays. If under A is in the map already, a blend F
    // on A and B adds only F and B.
    records.try_emplace({entity, instance}, behaviour);
  };
  add(face);
  for (Tag under : unders) add(under);
  return true;
}

bool Solver::CollectSectionBlendFace(Tag edge, Tag face, Instance* instance, Section* section,
                                     std::vector<ReferenceBehaviourPair>* records,
                                     std::vector<RefDefPair>* pairs, int* reason) {
  std::map<RefDefPair, ReferenceBehaviour, RefDefPairLessThan> found;
  int why = 0;
  const bool ok = CollectBlendWithUnders(face, instance, section, found, why);
  if (!ok) {
    if (reason && why != 0) *reason = why;
    return false;
  }
  // Without records this is only a test. The edge goes into pairs just when records are wanted
  // too, and with no instance.
  if (records) {
    records->insert(records->end(), found.begin(), found.end());
    if (pairs) pairs->push_back({edge, nullptr});
  }
  return true;
}

bool Solver::CollectSectionEdgeData(Tag edge, const std::vector<Tag>& candidates,
                                    Instance* instance, Section* section,
                                    std::vector<ReferenceBehaviourPair>* records,
                                    std::vector<RefDefPair>* pairs) {
  // With neither output wanted, the first success is the answer. Otherwise the search goes on: a
  // supported edge and two blend faces append three batches, and a pair shared between batches can
  // appear in records more than once.
  const bool collecting = records || pairs;
  bool found = false;
  if (CollectSectionEdgeDataIfSupported(edge, instance, section, records, pairs)) {
    found = true;
    if (!collecting) return true;
  }
  for (Tag candidate : candidates) {
    if (!Geometry::HasSupportedSurfaceClass(candidate)) continue;
    if (CollectSectionBlendFace(edge, candidate, instance, section, records, pairs)) {
      found = true;
      if (!collecting) return true;
    }
  }
  return found;
}

bool Solver::CollectSectionEdgeDataIfSupported(Tag edge, Instance* instance, Section* section,
                                               std::vector<ReferenceBehaviourPair>* records,
                                               std::vector<RefDefPair>* pairs) {
  const SLBUtils own;
  // The order matters: the section is asked only about edges, and the collecting call, which
  // appends to the outputs, runs last, so an edge refused earlier adds nothing.
  return KernelOf(interaction_, own).IsEdge(edge) &&
         IsSectionEdgeOnFreeformGeometry(edge, section) &&
         CollectSectionEntityPairs(edge, instance, section, records, pairs);
}

bool Solver::CollectSectionEdgeDataFromSources(Tag edge, Instance* instance, Section* section,
                                               std::vector<ReferenceBehaviourPair>* records,
                                               std::vector<RefDefPair>* pairs) {
  std::vector<Tag> sources;
  section->GetSourceEntities(instance, edge, sources);
  return CollectSectionEdgeData(edge, sources, instance, section, records, pairs);
}

bool Solver::CollectSectionEdgeDataFromDependentBlends(Tag edge, Tag blend, Instance* instance,
                                                       Section* section,
                                                       std::vector<ReferenceBehaviourPair>* records,
                                                       std::vector<RefDefPair>* pairs) {
  std::vector<Tag> sources, dependents, candidates;
  section->GetSourceEntities(instance, edge, sources);
  if (interaction_ && interaction_->EntityGetDependentBlends(blend, dependents)) {
    for (Tag source : sources) {
      for (Tag dependent : dependents) {
        // Sources that also depend on the blend become candidates: sources A, B, C and dependents
        // B, C, D give B and C. With no match the edge itself is still tried.
        if (dependent == source) candidates.push_back(source);
      }
    }
  }
  return CollectSectionEdgeData(edge, candidates, instance, section, records, pairs);
}

bool Solver::CollectSectionEntityPairs(Tag entity, Instance* instance, Section* section,
                                       std::vector<ReferenceBehaviourPair>* records,
                                       std::vector<RefDefPair>* planes) {
  std::map<RefDefPair, ReferenceBehaviour, RefDefPairLessThan> found;
  const auto insert = [&](Tag tag, Instance* in) {
    ReferenceBehaviour behaviour = ReferenceBehaviourModelling;
    Reference::FindBehaviourForEntity(interaction_, tag, behaviour);
    found.try_emplace({tag, in}, behaviour);
  };
  // The cut curve is recorded under the section's instance, its sources under the instance being
  // cut.
  insert(entity, section->GetSectionInstance(instance));
  std::vector<Tag> sources;
  section->GetSourceEntities(instance, entity, sources);
  for (Tag source : sources) {
    insert(source, instance);
    int reason = 0;
    // The return value is ignored because false is also the answer for a source that is no blend.
    // A nonzero reason refuses the whole entity, and as the outputs are filled only after the
    // loop, nothing has been appended by then.
    CollectBlendWithUnders(source, instance, section, found, reason);
    if (reason != 0) return false;
  }
  // Without records the call is only a check, and planes is left alone even when it was given.
  if (!records) return true;
  records->insert(records->end(), found.begin(), found.end());
  if (planes && section->GetSectionPlane()) {
    planes->push_back(section->GetSectionPlane()->GetRefDefPair());
  }
  return true;
}

}  // namespace ZELMOUNIT017
