// Which blends and chamfers there are at some faces, how they form chains, and what rolls on what.

#include "blends/blend_enquiry.h"

#include <algorithm>
#include <map>
#include <set>

#include "blends/recognition.h"
#include "stored/labels.h"
#include "stored/measures.h"

namespace gyx {
namespace {

// ---- Labels ----

// A side that shows nothing, such as a consumed one, is taken to lie like the others.
void CompleteOrientations(Tag face, GYX_blend_data_s& data) {
  // The resize gives one entry per side of the unders. With two sides of which just the second
  // shows behind, the list goes from {unknown, behind} to {behind, behind}, and an open convexity
  // becomes convex.
  std::vector<GYX_orientation>& orientations = data.orientations;
  orientations.resize(data.unders.size(), GYX_orientation_unknown_c);
  for (std::size_t side = 0; side < orientations.size(); ++side) {
    for (Tag under : data.unders[side]) {
      // A side may list several unders: they are tried in order until one shows an orientation. A
      // null tag ends the side, since there is nothing to compare the face with.
      if (IsKnown(orientations[side]) || under == SLB_null_tag) break;
      orientations[side] =
          OrientationAgainst(face, under, data.section).value_or(GYX_orientation_unknown_c);
    }
  }
  const auto known = std::ranges::find_if(orientations, IsKnown);
  if (known == orientations.end()) return;
  std::ranges::replace_if(orientations, std::not_fn(IsKnown), GYX_orientation(*known));
  // A convexity that the label states is kept. Otherwise the first side decides; it is known by
  // now, because the gaps were filled just above.
  if (data.convexity != GYX_convexity_any_c) return;
  data.convexity = orientations.front() == GYX_orientation_behind_c ? GYX_convexity_convex_c
                                                                    : GYX_convexity_concave_c;
}

void CompleteParameters(Tag face, GYX_blend_data_s& data) {
  // Stored values win, and then their parameter type stays as it was too; the type below is set
  // only for values measured here.
  if (!data.parameters.empty()) return;
  if (data.section == GYX_section_conic_c) {
    if (const auto radius = BallRadiusOf(SurfaceOf(face))) data.parameters = {*radius, *radius};
  } else if (data.unders.size() == 2) {
    // This needs exactly two sides to measure between, so a vertex chamfer leaves with its
    // parameters still empty.
    const auto measured =
        MeasureChamfer(face, data.unders[0], data.unders[1], GYX_parameter_face_offset_c);
    if (measured) data.parameters = *measured;
  }
  if (!data.parameters.empty()) data.parameter_type = GYX_parameter_face_offset_c;
}

// With what the labeller left out read from the model.
std::optional<GYX_blend_data_s> CompleteLabelOf(Tag face) {
  // No label gives none, and callers take that as their cue to try the geometry instead.
  std::optional<GYX_blend_data_s> data = LabelOf(face);
  if (data) {
    CompleteOrientations(face, *data);
    CompleteParameters(face, *data);
  }
  return data;
}

// ---- The finder ----

bool HasUnder(const GYX_blend_data_s& data, Tag face) {
  return std::ranges::any_of(data.unders,
                             [&](const Tags& side) { return std::ranges::count(side, face) > 0; });
}

// A strip runs between two sides; a third side marks the patch where strips meet. Chaining treats
// the two differently.
bool IsCorner(const GYX_blend_data_s& data) { return data.unders.size() > 2; }

bool ShareAnUnder(const GYX_blend_data_s& a, const GYX_blend_data_s& b) {
  return std::ranges::any_of(a.unders, [&](const Tags& side) {
    // Null unders are skipped, or two blends that each lost a side would seem to share one.
    return std::ranges::any_of(side, [&](Tag under) { return under && HasUnder(b, under); });
  });
}

// How far a chain is followed.
enum class Reach { kExclusive, kInclusive, kMaximal };

// Answers the questions of one call, and judges each face once.
class BlendFinder {
 public:
  explicit BlendFinder(const GYX_FACE_identify_blends_o_s& options) : options_(options) {}

  // Null unless the face is of a kind that the options ask for.
  const GYX_blend_data_s* DataOf(Tag face) {
    // Refusals are remembered as well as data. The pointer handed out stays valid while further
    // faces are judged, because a std::map does not move its entries; AreChained holds two such
    // pointers at once. The answers describe the model as it was when first asked, so a finder
    // must not be kept across a change to it.
    auto found = judged_.find(face);
    if (found == judged_.end()) found = judged_.emplace(face, Judge(face)).first;
    return found->second ? &*found->second : nullptr;
  }

  Tags Among(SLB_tags faces) {
    Tags blends;
    std::ranges::copy_if(faces, std::back_inserter(blends), [&](Tag face) { return DataOf(face); });
    return blends;
  }

  Tags ChainsThrough(SLB_tags faces, Reach reach) {
    Tags blends = Among(faces);
    std::set<Tag> seen(blends.begin(), blends.end());
    // The list grows while it is read, hence the index: an iterator would not survive push_back.
    // The blends asked about come first, then those reached from them.
    for (std::size_t i = 0; i < blends.size(); ++i) {
      for (Tag next : Continuations(blends[i], reach)) {
        if (seen.insert(next).second) blends.push_back(next);
      }
    }
    return blends;
  }

  // `admits(blend, under)` may refuse one step. The faces given are listed if they are reached.
  template <typename Admits>
  Tags Dependents(SLB_tags faces, Admits admits) {
    Tags unders(faces.begin(), faces.end()), blends;
    // Two sets, because the given faces are queued from the start but must still be listed if they
    // turn out to roll on something. Given P and a blend B on P, B is already queued, yet it is
    // listed when P is expanded.
    std::set<Tag> queued(faces.begin(), faces.end()), listed;
    for (std::size_t i = 0; i < unders.size(); ++i) {
      // Copied, since the push into the same vector below may reallocate it.
      const Tag under = unders[i];
      for (Tag blend : BlendsOn(under)) {
        if (!admits(blend, under)) continue;
        if (listed.insert(blend).second) blends.push_back(blend);
        if (queued.insert(blend).second) unders.push_back(blend);
      }
    }
    return blends;
  }

  // Each chain runs from one of its ends, if it has any.
  std::vector<Tags> SortIntoChains(const Tags& blends, Reach reach) {
    // Chains run only through the blends given: two that are linked solely by a blend not in the
    // list come out as two chains.
    std::set<Tag> left(blends.begin(), blends.end());
    std::vector<Tags> chains;
    for (Tag blend : blends) {
      if (!left.contains(blend)) continue;
      const Tags members = Walk(blend, reach, left);
      // The first walk only finds the members. They are put back so that the second can take them
      // again in running order. For a chain A-B-C entered at B, the first walk may give B, A, C; A
      // has one continuation, so the second gives A, B, C. A closed ring has no such end and
      // starts where it was entered.
      left.insert(members.begin(), members.end());
      const auto end = std::ranges::find_if(members, [&](Tag member) {
        return std::ranges::count_if(Continuations(member, reach),
                                     [&](Tag next) { return left.contains(next); }) < 2;
      });
      chains.push_back(Walk(end == members.end() ? blend : *end, reach, left));
    }
    return chains;
  }

  // Chains that roll on each other keep their order.
  std::vector<Tags> TopmostFirst(const std::vector<Tags>& chains) {
    std::map<Tag, std::size_t> chainOf;
    for (std::size_t i = 0; i < chains.size(); ++i) {
      for (Tag blend : chains[i]) chainOf[blend] = i;
    }
    std::vector<Tags> ordered;
    std::vector<bool> visited(chains.size());
    const auto place = [&](std::size_t chain, const auto& self) -> void {
      if (visited[chain]) return;
      // Marked before the recursion, so that chains which roll on each other cannot recurse for
      // ever.
      visited[chain] = true;
      for (Tag under : chains[chain]) {
        for (Tag blend : BlendsOn(under)) {
          if (chainOf.contains(blend)) self(chainOf[blend], self);
        }
      }
      // Placed after the chains that roll on it. If B rolls on A, and A comes first in the input,
      // placing A first places B, which gives B, A.
      ordered.push_back(chains[chain]);
    };
    for (std::size_t i = 0; i < chains.size(); ++i) place(i, place);
    return ordered;
  }

 private:
  std::optional<GYX_blend_data_s> Judge(Tag face) const {
    std::optional<GYX_blend_data_s> data = CompleteLabelOf(face);
    if (data) {
      const bool isChamfer = data->section == GYX_section_chamfer_c;
      // A label settles the matter: a labelled face of a kind not asked for is refused here, and
      // its geometry is not tried.
      if (!(isChamfer ? options_.labelled_chamfers : options_.labelled_blends)) return {};
    } else if (options_.unlabelled_blends) {
      data = RecogniseBlend(face, options_.tolerance);
    }
    const bool isAnyWanted = options_.convexity == GYX_convexity_any_c;
    // A blend whose own convexity is still open passes only when any convexity is wanted.
    return data && (isAnyWanted || data->convexity == options_.convexity) ? data : std::nullopt;
  }

  // Those that have the face as an under.
  Tags BlendsOn(Tag under) {
    Tags blends;
    std::set<Tag> seen;
    const auto consider = [&](Tag face) {
      // The sources below overlap, so a face may arrive more than once; it is considered the first
      // time only.
      if (!IsA(face, SLB_CLASS_face) || !seen.insert(face).second) return;
      const GYX_blend_data_s* data = DataOf(face);
      if (data && HasUnder(*data, under)) blends.push_back(face);
    };
    std::ranges::for_each(LabelledOn(under), consider);
    if (!options_.unlabelled_blends) return blends;
    for (Tag edge : EdgesOf(under)) {
      const Tag other = OtherFace(edge, under);
      // Without a label to point at them, blends are sought among the neighbours. A rolling blend
      // leaves its under smoothly and is curved, so planes and sharp edges are ruled out cheaply
      // before a face is judged.
      if (other && !SurfaceOf(other).As<Plane>() && IsSmoothEdge(edge)) consider(other);
    }
    // The farther strips of a blend that is split lengthways do not touch the under.
    for (std::size_t i = 0; i < blends.size(); ++i) {
      // Strips found here are appended to the list being read, so their neighbours get their turn
      // as well, however many strips lie side by side. Each must still name the face as an under.
      std::ranges::for_each(NeighboursOf(blends[i]), consider);
    }
    return blends;
  }

  bool AreAlike(const GYX_blend_data_s& a, const GYX_blend_data_s& b) const {
    const auto isSame = [&](double x, double y) { return std::abs(x - y) <= options_.tolerance; };
    // Order is ignored, because neighbouring blends may list their sides the other way round: {2,
    // 3} is like {3, 2}. Lists of different length are never alike, and two empty ones are.
    return std::ranges::is_permutation(a.parameters, b.parameters, isSame);
  }

  // Whether two blends that share the edge are of one chain. It is the same from either side.
  bool AreChained(Tag edge, Tag face, Tag other, Reach reach) {
    // The first face must already be known as a blend, as its data is used without a test; the
    // other may be anything.
    const GYX_blend_data_s *a = DataOf(face), *b = DataOf(other);
    if (!b || a->section != b->section) return false;
    if (IsCorner(*a) || IsCorner(*b)) {
      // A corner links to the strips it has as unders, or that have it as one, whatever their
      // sizes. An inclusive chain thus passes through a corner into the strips beyond, while an
      // exclusive one stops before it.
      return reach != Reach::kExclusive && (HasUnder(*a, other) || HasUnder(*b, face));
    }
    // Between strips, one rolling on the other is dependence, not continuation.
    if (HasUnder(*a, other) || HasUnder(*b, face)) return false;
    // Radii of 2 and 3 break a chain here unless the maximal reach is asked for.
    if (reach != Reach::kMaximal && !AreAlike(*a, *b)) return false;
    if (IsSmoothEdge(edge)) return true;
    // A mitre. Chamfers have no other way to turn a corner.
    return (reach != Reach::kExclusive || a->section == GYX_section_chamfer_c) &&
           a->convexity == b->convexity && ShareAnUnder(*a, *b);
  }

  Tags Linked(Tag blend, Reach reach) {
    Tags linked;
    for (Tag edge : EdgesOf(blend)) {
      const Tag other = OtherFace(edge, blend);
      // Two faces may share several edges. One edge that fails does not settle it, since the next
      // may link them; once linked, the face is not added again.
      if (other && !std::ranges::count(linked, other) && AreChained(edge, blend, other, reach)) {
        linked.push_back(other);
      }
    }
    return linked;
  }

  // Whether a third blend ends where these two do.
  bool MeetAtBranch(Tag blend, Tag next) {
    // This asks Linked, not Continuations, which calls back here. Three chamfers mitred at one
    // vertex are linked pairwise, so each pair finds the third and all three chains end there.
    // Three round a triangular face are linked pairwise too, but at different corners, so the
    // vertex test keeps them in one chain.
    const Tags others = Linked(next, Reach::kExclusive);
    return !IsSmoothJoint(blend, next) &&
           std::ranges::any_of(Linked(blend, Reach::kExclusive), [&](Tag third) {
             return std::ranges::count(others, third) && ShareAVertex(blend, next, third);
           });
  }

  static bool IsSmoothJoint(Tag blend, Tag next) {
    return std::ranges::any_of(EdgesOf(blend), [&](Tag edge) {
      return OtherFace(edge, blend) == next && IsSmoothEdge(edge);
    });
  }

  static bool ShareAVertex(Tag a, Tag b, Tag c) {
    return std::ranges::any_of(VerticesOf(a), [&](Tag vertex) {
      const Tags faces = FacesOf(vertex);
      return std::ranges::count(faces, b) && std::ranges::count(faces, c);
    });
  }

  Tags Continuations(Tag blend, Reach reach) {
    Tags linked = Linked(blend, reach);
    if (reach == Reach::kExclusive) {
      std::erase_if(linked, [&](Tag next) { return MeetAtBranch(blend, next); });
    }
    return linked;
  }

  // Depth first through `left`, from which it takes what it reaches.
  Tags Walk(Tag start, Reach reach, std::set<Tag>& left) {
    Tags walked, pending{start};
    while (!pending.empty()) {
      const Tag blend = pending.back();
      pending.pop_back();
      // A blend can be pending more than once, or lie outside the set; erase fails for both and
      // they are passed over.
      if (!left.erase(blend)) continue;
      walked.push_back(blend);
      const Tags next = Continuations(blend, reach);
      // Pushed in reverse, so that the first continuation is popped first and the walk follows one
      // direction to its end before it turns to another.
      pending.insert(pending.end(), next.rbegin(), next.rend());
    }
    return walked;
  }

  // A copy, since some callers build their options in place and those are gone once the finder is
  // constructed.
  GYX_FACE_identify_blends_o_s options_;
  std::map<Tag, std::optional<GYX_blend_data_s>> judged_;
};

// ---- The calls ----

Tags Without(Tags faces, SLB_tags others) {
  const std::set<Tag> dropped(others.begin(), others.end());
  std::erase_if(faces, [&](Tag face) { return dropped.contains(face); });
  return faces;
}

Reach ReachOf(GYX_identify_mode mode) {
  if (mode == GYX_identify_inclusive_chain_c) return Reach::kInclusive;
  // The modes that follow no chain, within and the dependent ones, still have their finds sorted
  // into chains, by the exclusive rule.
  return mode == GYX_identify_maximal_chain_c ? Reach::kMaximal : Reach::kExclusive;
}

Tags Select(BlendFinder& finder, SLB_tags faces, GYX_identify_mode mode) {
  const auto always = [](Tag, Tag) { return true; };
  switch (mode) {
    case GYX_identify_within_c:
      return finder.Among(faces);
    case GYX_identify_exclusive_chain_c:
    case GYX_identify_inclusive_chain_c:
    case GYX_identify_maximal_chain_c:
      return finder.ChainsThrough(faces, ReachOf(mode));
    case GYX_identify_dependent_c:
      // Here the given faces are dropped even if they roll on one another; the mode below keeps
      // those.
      return Without(finder.Dependents(faces, always), faces);
    case GYX_identify_dependent_within_c:
      return finder.Dependents(faces, always);
  }
  Fail(GYX_ERROR_bad_option_c);
}

// A face that is given twice counts once: callers gather their lists from several sources.
Tags DistinctFaces(SLB_tags faces) {
  Require(!faces.empty(), GYX_ERROR_empty_list_c);
  RequireAll(faces, SLB_CLASS_face);
  Tags distinct;
  std::set<Tag> seen;
  std::ranges::copy_if(faces, std::back_inserter(distinct),
                       [&](Tag face) { return seen.insert(face).second; });
  return distinct;
}

GYX_convexity ConvexityFor(GYX_orientation orientation) {
  // An unknown orientation is no filter at all. The finder knows only convexity, so the chamfer
  // call translates its option by the same rule that completes a label.
  if (!IsKnown(orientation)) return GYX_convexity_any_c;
  return orientation == GYX_orientation_behind_c ? GYX_convexity_convex_c : GYX_convexity_concave_c;
}

// From its edge on the first under to the second under.
double WidthOf(Tag chamfer, const GYX_blend_data_s& data) {
  std::vector<Tag> edges(2, SLB_null_tag);
  for (Tag edge : EdgesOf(chamfer)) {
    for (std::size_t side = 0; side < edges.size(); ++side) {
      if (std::ranges::count(data.unders[side], OtherFace(edge, chamfer))) edges[side] = edge;
    }
  }
  // With no pair of opposite edges there is nothing to measure, and a width of 0 stays within any
  // limit that is not negative.
  if (IsCorner(data) || !edges[0] || !edges[1]) return 0;
  // Measured from the middle of the first edge alone, to the curve under the second edge.
  return CurveOf(edges[1])
      .Project(CurveOf(edges[0]).Position(EdgeRange(edges[0]).Middle()))
      .distance;
}

}  // namespace

std::optional<GYX_blend_data_s> BlendDataOf(Tag face, GYX_section section) {
  if (std::optional<GYX_blend_data_s> label = CompleteLabelOf(face)) {
    // A label of the other section means none, without a try at the geometry.
    return label->section == section ? label : std::nullopt;
  }
  return section == GYX_section_chamfer_c ? RecogniseChamfer(face)
                                          : RecogniseBlend(face, kStoredTolerance);
}

Tags DependentBlendsOf(SLB_tags faces) {
  BlendFinder finder({.labelled_blends = true, .tolerance = kStoredTolerance});
  const auto radiusOf = [](const GYX_blend_data_s& data) {
    return data.parameters.empty() ? 0 : data.parameters.front();
  };
  const auto isNoLargerPartner = [&](Tag blend, Tag under) {
    const GYX_blend_data_s* other = finder.DataOf(under);
    // Only a pair in which each has the other as an under is judged by size. With radii 5 and 2,
    // the step from the 5 to the 2 is admitted and the one back is refused; equal radii admit
    // both. A blend without parameters counts as radius 0.
    return !other || !HasUnder(*other, blend) ||
           radiusOf(*finder.DataOf(blend)) <= radiusOf(*other) + kStoredTolerance;
  };
  return Without(finder.Dependents(faces, isNoLargerPartner), faces);
}

std::vector<Tags> ChainsOf(SLB_tags blends) {
  // Needed because an empty list is an error for DistinctFaces, whereas here it simply has no
  // chains.
  if (blends.empty()) return {};
  BlendFinder finder({.labelled_blends = true, .tolerance = kStoredTolerance});
  constexpr GYX_identify_mode kMode = GYX_identify_exclusive_chain_c;
  // Selecting first extends the blends to whole chains; sorting must then use the same reach, or
  // it would cut them differently.
  return finder.SortIntoChains(Select(finder, DistinctFaces(blends), kMode), ReachOf(kMode));
}

}  // namespace gyx

using namespace gyx;

GYX_error GYX_FACE_identify_blends(SLB_tags faces, GYX_identify_mode mode,
                                   const GYX_FACE_identify_blends_o_s& options,
                                   GYX_FACE_identify_blends_r_s* result) {
  return Ask(faces, [&] {
    RequireTolerance(options.tolerance);
    BlendFinder finder(options);
    std::vector<Tags> chains =
        finder.SortIntoChains(Select(finder, DistinctFaces(faces), mode), ReachOf(mode));
    // For deletion, a blend has to go before the faces on which it rolls.
    if (options.chain_order == GYX_chain_order_for_delete_c) chains = finder.TopmostFirst(chains);

    GYX_FACE_identify_blends_r_s found;
    for (const Tags& blends : chains) {
      GYX_blend_chain_s& chain = found.chains.emplace_back(GYX_blend_chain_s{.faces = blends});
      if (!options.want_data) continue;
      // The data runs parallel to the chain's faces. It is there for each of them, because the
      // finder selects only faces that it has data for.
      for (Tag blend : blends) chain.data.push_back(*finder.DataOf(blend));
    }
    Answer(result, found);
  });
}

GYX_error GYX_FACE_identify_chamfers(SLB_tags faces, GYX_identify_mode mode,
                                     const GYX_FACE_identify_chamfers_o_s& options,
                                     GYX_FACE_identify_chamfers_r_s* result) {
  return Ask(faces, [&] {
    RequireTolerance(options.tolerance);
    BlendFinder finder({.convexity = ConvexityFor(options.orientation),
                        .labelled_chamfers = true,
                        .unlabelled_blends = false,
                        .tolerance = options.tolerance});
    Tags chamfers = Select(finder, DistinctFaces(faces), mode);
    // Filtered before sorting, so a chamfer that is too wide also splits the chain it was in. With
    // a limit of 5 and a tolerance of 0.01, a width of 5.005 stays.
    std::erase_if(chamfers, [&](Tag chamfer) {
      return options.limit_width &&
             WidthOf(chamfer, *finder.DataOf(chamfer)) > options.max_width + options.tolerance;
    });

    GYX_FACE_identify_chamfers_r_s found;
    for (const Tags& members : finder.SortIntoChains(chamfers, ReachOf(mode))) {
      GYX_chamfer_chain_s& chain = found.chains.emplace_back(GYX_chamfer_chain_s{.faces = members});
      if (!options.want_data) continue;
      for (Tag chamfer : members) chain.data.push_back(AsChamferData(*finder.DataOf(chamfer)));
    }
    Answer(result, found);
  });
}
