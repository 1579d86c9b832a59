#include "blends/making.h"

#include <algorithm>

#include "blends/recognition.h"
#include "corvane/boolean.h"
#include "stored/labels.h"
#include "stored/measures.h"

namespace gyx {
namespace {

// Answers the face that each edge has become.
std::map<Tag, Tag> MakeBlends(const Tags& edges, double radius) {
  Editor editor;
  Require(SLB_EDGE_make_blends(edges, radius) == SLB_ERROR_none_c, GYX_ERROR_blend_failed_c);
  std::map<Tag, Tag> blends;
  for (const TrackRecord& record : editor.TrackRecords()) {
    if (record.type == SLB_track_create_c && record.sources.size() == 1 &&
        IsA(record.products.front(), SLB_CLASS_face)) {
      blends.emplace(record.sources.front(), record.products.front());
    }
  }
  editor.Commit();
  return blends;
}

}  // namespace

void RemakeBlends(Editor& editor, const std::vector<EdgeToBlend>& edges, ParkedFaces& parked) {
  std::vector<EdgeToBlend> left = edges;
  std::ranges::stable_sort(left, std::greater{}, &EdgeToBlend::radius);
  while (!left.empty()) {
    const double radius = left.front().radius;
    const auto smaller = std::ranges::find_if(
        left, [&](const EdgeToBlend& edge) { return edge.radius < radius - kLinearTolerance; });
    Tags batch;
    for (auto edge = left.begin(); edge != smaller; ++edge) {
      // An edge that has gone was taken in by a blend that ran on over it.
      if (IsLive(edge->edge) && !std::ranges::count(batch, edge->edge)) batch.push_back(edge->edge);
    }
    std::map<Tag, Tag> blends = batch.empty() ? std::map<Tag, Tag>{} : MakeBlends(batch, radius);
    Tag body = SLB_null_tag;
    for (auto edge = left.begin(); edge != smaller; ++edge) {
      if (!parked.Holds(edge->formerBlend) || !blends.contains(edge->edge)) continue;
      parked.Restore(editor, edge->formerBlend, blends.extract(edge->edge).mapped());
      body = BodyOf(edge->formerBlend);
    }
    if (body) editor.RebuildShells(body);
    left.erase(left.begin(), smaller);
  }
}

void Relabel(Editor& editor, Tag blend) {
  if (!IsLive(blend)) return;
  if (const auto data = RecogniseBlend(blend, kStoredTolerance)) SetLabel(editor, blend, *data);
}

}  // namespace gyx
