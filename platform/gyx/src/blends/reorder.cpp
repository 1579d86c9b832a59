// Reordering blends: all that are concerned are taken off, and their edges are blended again in the
// other order. A blend that had an edge of its own keeps its tag. One that had none only ran on
// from another blend of its chain, round a blend that now comes after it; it is merged into the
// first blend of its chain that was made again, so that what named it names that one.

#include <algorithm>
#include <set>

#include "blends/blend_enquiry.h"
#include "blends/making.h"
#include "corvane/geom/body_shape.h"
#include "graft/attempts.h"
#include "gyx/modelling.h"
#include "stored/labels.h"
#include "stored/upkeep.h"

namespace gyx {
namespace {

struct OldBlend {
  Tag face = SLB_null_tag;
  GYX_blend_data_s data;
  Vec3 centre;  // Of its box.
  bool labelled = false;
};

// Blends that are made again at one time, with the whole chains that they came from.
struct Layer {
  std::vector<OldBlend> blends;
  std::vector<Tags> chains;
};

// The whole chains of the blends, without the faces that are taken already.
Layer TakeChains(SLB_tags blends, double tolerance, Tags& taken) {
  GYX_FACE_identify_blends_r_s found;
  ThrowIfError(GYX_FACE_identify_blends(
      blends, GYX_identify_exclusive_chain_c,
      {.want_data = true, .labelled_blends = true, .tolerance = tolerance}, &found));
  Layer layer;
  for (const GYX_blend_chain_s& chain : found.chains) {
    for (std::size_t i = 0; i < chain.faces.size(); ++i) {
      const Tag face = chain.faces[i];
      if (std::ranges::count(taken, face)) continue;
      taken.push_back(face);
      layer.blends.push_back(
          {face, chain.data[i], BoundsOfTopology(face).Centre(), LabelOf(face).has_value()});
    }
    layer.chains.push_back(chain.faces);
  }
  return layer;
}

// Of the edges in which the blend's two unders now meet, the nearest to where it was.
Tag EdgeOf(const OldBlend& blend, const Descent& descent) {
  if (blend.data.unders.size() != 2 || blend.data.parameters.empty()) return SLB_null_tag;
  std::array<std::set<Tag>, 2> sides;
  for (std::size_t side = 0; side < sides.size(); ++side) {
    for (Tag under : blend.data.unders[side]) {
      for (Tag face : descent.Of(under)) sides[side].insert(face);
    }
  }
  Tags edges;
  for (Tag face : sides[0]) {
    std::ranges::copy_if(EdgesOf(face), std::back_inserter(edges), [&](Tag edge) {
      return sides[1].contains(OtherFace(edge, face)) && !IsSmooth(*SidesOfEdge(edge));
    });
  }
  const auto gapTo = [&](Tag edge) { return ArcOfEdge(edge).Project(blend.centre).distance; };
  return edges.empty() ? SLB_null_tag : std::ranges::min(edges, {}, gapTo);
}

// Answers whether any of its blends had an edge. The others are made by running on from those.
bool Remake(Editor& editor, Tag body, const Layer& layer, ParkedFaces& parked) {
  const Descent descent(editor);
  std::vector<EdgeToBlend> edges;
  for (const OldBlend& blend : layer.blends) {
    if (const Tag edge = EdgeOf(blend, descent)) {
      edges.push_back({edge, blend.data.parameters.front(), blend.face});
    }
  }
  RemakeBlends(editor, edges, parked, BlendCheck::kRequireSound);
  editor.RebuildShells(body);
  return !edges.empty();
}

void Reorder(Editor& editor, SLB_tags overs, SLB_tags unders, double tolerance) {
  const Tag body = BodyOf(overs.front());
  const Tags rolling = DependentBlendsOf(unders);
  Require(std::ranges::find_first_of(overs, rolling) != overs.end(), GYX_ERROR_bad_references_c);

  Tags taken;
  std::vector<Layer> layers{TakeChains(overs, tolerance, taken),
                            TakeChains(unders, tolerance, taken)};
  // Whatever else rolls on them goes on top again, the nearer first.
  for (Tag blend : DependentBlendsOf(taken)) {
    Layer layer = TakeChains({&blend, 1}, tolerance, taken);
    if (!layer.blends.empty() && layer.blends.front().data.unders.size() == 2)
      layers.push_back(std::move(layer));
  }

  ParkedFaces parked(body);
  ThrowIfError(GYX_FACE_delete(parked.Park(editor, taken), {}, nullptr));
  for (const Layer& layer : layers)
    Require(Remake(editor, body, layer, parked), GYX_ERROR_blend_failed_c);
  for (const Layer& layer : layers) parked.MergeIntoChains(editor, layer.chains);
  parked.Finish(editor);
  for (const Layer& layer : layers) {
    for (const OldBlend& blend : layer.blends) {
      if (blend.labelled) Relabel(editor, blend.face);
    }
  }
  Remeasure(editor, taken);
  DeleteLapsedItems(editor, body);
}

}  // namespace
}  // namespace gyx

using namespace gyx;

GYX_error GYX_FACE_reorder_blends(SLB_tags overs, SLB_tags unders,
                                  const GYX_FACE_reorder_blends_o_s& options,
                                  GYX_ENTITY_track_r_s* tracking) {
  return Change(overs, [&](Editor& editor) {
    Require(!overs.empty() && !unders.empty(), GYX_ERROR_empty_list_c);
    Tags faces(overs.begin(), overs.end());
    faces.insert(faces.end(), unders.begin(), unders.end());
    RequireFaceList(faces);
    UnpackConstructions(editor, BodyOf(faces.front()));
    for (Tag face : faces) {
      Require(BodyOf(face) == BodyOf(faces.front()), GYX_ERROR_wrong_body_c);
      Require(BlendDataOf(face, GYX_section_conic_c).has_value(), GYX_ERROR_not_a_blend_c);
    }
    Reorder(editor, overs, unders, options.tolerance);
    HandOutTracking(NetRecords(editor.TrackRecords()), tracking);
  });
}
