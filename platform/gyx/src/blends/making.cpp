/*
 * Rolls blends onto edges in batches of like radius, largest first. Each batch is worked out on a
 * draft of its own and committed before the next begins, so a later batch starts from the body as
 * the earlier ones left it. A parked former blend then takes the place of the new face and is
 * answered under its old tag.
 */
#include "blends/making.h"

#include <algorithm>

#include "blends/edge_blending.h"
#include "blends/recognition.h"
#include "draft/check.h"
#include "draft/commit.h"
#include "stored/labels.h"
#include "stored/measures.h"

namespace gyx {
namespace {

// Answers the face that each edge has become.
std::map<Tag, Tag> MakeBlends(Editor& editor, const Tags& edges, double radius, BlendCheck check) {
  if (edges.empty()) return {};
  Draft draft(BodyOf(edges.front()));
  std::map<Id, Id> blends = BlendEdges(draft, edges, radius);
  // This comes before Commit, so a draft that fails the check is not written to the body.
  Require(check == BlendCheck::kLeaveToCaller || Check(draft).IsSound(), GYX_ERROR_blend_failed_c);
  const std::map<Id, Tag> made = Commit(draft, editor);
  for (auto& [edge, face] : blends) face = made.at(face);
  return blends;
}

}  // namespace

Tags RemakeBlends(Editor& editor, const std::vector<EdgeToBlend>& edges, ParkedFaces& parked,
                  BlendCheck check) {
  std::map<double, std::vector<EdgeToBlend>, std::greater<>> batches;
  for (const EdgeToBlend& edge : edges) {
    // The map descends, so this finds the largest batch radius that is not above the edge's by
    // more than the tolerance. A batch keeps the radius of its first edge.
    const auto alike = batches.lower_bound(edge.radius + kLinearTolerance);
    const bool isKnown = alike != batches.end() && alike->first >= edge.radius - kLinearTolerance;
    (isKnown ? alike->second : batches[edge.radius]).push_back(edge);
  }
  Tags faces;
  for (const auto& [radius, batch] : batches) {
    Tags sharp;
    for (const EdgeToBlend& wanted : batch) {
      // An edge that has gone was taken in by a blend that ran on over it.
      if (IsLive(wanted.edge) && !std::ranges::count(sharp, wanted.edge))
        sharp.push_back(wanted.edge);
    }
    std::map<Tag, Tag> blends = MakeBlends(editor, sharp, radius, check);
    for (const EdgeToBlend& wanted : batch) {
      // A second request for the same edge may find nothing here, as a restored blend is erased.
      // Edges that were only run on over stay in `blends` and are added below.
      const auto blend = blends.find(wanted.edge);
      if (blend == blends.end() || !parked.Holds(wanted.formerBlend)) continue;
      parked.Restore(editor, wanted.formerBlend, blend->second);
      faces.push_back(wanted.formerBlend);
      blends.erase(blend);
    }
    for (const auto& [edge, blend] : blends) faces.push_back(blend);
  }
  return faces;
}

void Relabel(Editor& editor, Tag blend) {
  if (!IsLive(blend)) return;
  if (const auto data = RecogniseBlend(blend, kStoredTolerance)) SetLabel(editor, blend, *data);
}

}  // namespace gyx
