/*
 * Records what a set of faces is like at its border, so that it can be joined and blended again.
 * Rim blends are sorted out first and edges are then noted from the faces that remain, so the
 * notes sit where those faces end once the blends are stripped. A lump can afterwards be carried
 * over to copied faces or turned inside out.
 */
#include "graft/lump.h"

#include <algorithm>
#include <set>

#include "blends/blend_enquiry.h"
#include "corvane/geom/body_shape.h"
#include "stored/labels.h"

namespace gyx {
namespace {

bool AnyUnder(const GYX_blend_data_s& data, const std::function<bool(Tag)>& test) {
  return std::ranges::any_of(data.unders,
                             [&](const Tags& side) { return std::ranges::any_of(side, test); });
}

// The blends that roll on a face outside, or on such a blend; but not if nothing else would be
// left.
std::set<Tag> RimBlendsAmong(SLB_tags faces) {
  std::map<Tag, GYX_blend_data_s> blends;
  for (Tag face : faces) {
    if (auto data = BlendDataOf(face, GYX_section_conic_c)) blends.emplace(face, std::move(*data));
  }
  std::set<Tag> core(faces.begin(), faces.end()), rimBlends;
  const std::set<Tag> all = core;
  // Taking out one blend can expose the next, so this repeats until a pass removes nothing. If A
  // rolls on an inside and an outside face it goes first, and B, which rolls on A, follows. The
  // count starts one too high so that the first pass runs.
  for (std::size_t count = all.size() + 1; core.size() < count;) {
    count = core.size();
    for (const auto& [face, data] : blends) {
      if (AnyUnder(data, [&](Tag under) { return all.contains(under); }) &&
          AnyUnder(data, [&](Tag under) { return under && !core.contains(under); })) {
        core.erase(face);
        rimBlends.insert(face);
      }
    }
  }
  return core.empty() ? core : rimBlends;
}

// None for an edge that tells nothing, being smooth without a blend.
std::optional<RimNote> NoteAt(Tag edge, Tag face) {
  const std::optional<EdgeSides> sides = SidesOfEdge(edge);
  if (!sides) return {};
  const Tag other = OtherFace(edge, face);
  const auto data = other ? BlendDataOf(other, GYX_section_conic_c) : std::nullopt;
  // A blend across the edge counts only if it rolls on this face. Convexity and radius then come
  // from the blend, as the edge itself may be smooth.
  if (data && !data->parameters.empty() &&
      AnyUnder(*data, [&](Tag under) { return under == face; })) {
    return RimNote{data->convexity == GYX_convexity_convex_c, data->parameters.front(), other,
                   LabelOf(other).has_value()};
  }
  const Convexity convexity = ConvexityOf(*sides);
  if (convexity != Convexity::kConvex && convexity != Convexity::kConcave) return {};
  return RimNote{.convex = convexity == Convexity::kConvex};
}

}  // namespace

Lump DescribeLump(SLB_tags faces) {
  const std::set<Tag> all(faces.begin(), faces.end()), rimBlends = RimBlendsAmong(faces);
  Lump lump{.faces = {faces.begin(), faces.end()}};
  double convexLength = 0;
  for (Tag face : faces) {
    if (rimBlends.contains(face)) {
      lump.rimBlends.push_back(face);
      continue;
    }
    for (Tag edge : EdgesOf(face)) {
      const Tag other = OtherFace(edge, face);
      // Edges towards a rim blend count as border, just as those towards faces outside do.
      if (all.contains(other) && !rimBlends.contains(other)) continue;
      if (const std::optional<RimNote> note = NoteAt(edge, face)) {
        lump.notes.emplace(edge, *note);
        convexLength += (note->convex ? 1 : -1) * LengthOf(ArcOfEdge(edge)).amount;
      }
    }
  }
  // A tie, or a lump without notes, counts as not convex.
  lump.convex = convexLength > 0;
  return lump;
}

Lump CopyOf(const Lump& lump, const CopyMap& copies) {
  Lump copy{.convex = lump.convex};
  for (Tag face : lump.faces) copy.faces.push_back(copies.at(face));
  for (Tag face : lump.rimBlends) copy.rimBlends.push_back(copies.at(face));
  for (auto [edge, note] : lump.notes) {
    // A blend that was not copied is dropped from the note, but its radius stays.
    note.blend = copies.contains(note.blend) ? copies.at(note.blend) : SLB_null_tag;
    copy.notes.emplace(copies.at(edge), note);
  }
  return copy;
}

void TurnInsideOut(Editor& editor, Lump& lump) {
  for (Tag face : lump.faces) editor.ReverseFace(face);
  // The material changes sides, so convex edges become concave and the reverse; radii stay.
  for (auto& [edge, note] : lump.notes) note.convex = !note.convex;
  lump.convex = !lump.convex;
}

}  // namespace gyx
