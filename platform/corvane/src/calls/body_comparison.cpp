// Compares two bodies by shape. Edges are paired first, each with the nearest of the other body,
// and then each face with the one that has most of its edges' partners.

#include <algorithm>
#include <map>
#include <set>

#include "calls/debug_report.h"
#include "corvane/call.h"
#include "corvane/geom/body_shape.h"

using namespace corvane;

namespace {

// Topology farther apart than this share of the body's size is not paired at all.
constexpr double kPairingReach = 1e-2;
// Six spans give seven samples with both ends included: on a range from 0 to 12 they fall at 0, 2,
// 4, 6, 8, 10 and 12.
constexpr int kSampleSpans = 6;

// One pair that was compared and what was found different in it. The second tag stays null when
// the first has no counterpart.
struct Entry {
  Tag first = SLB_null_tag;
  Tag second = SLB_null_tag;
  std::vector<SLB_difference_s> differences;
};

// The gate before the costly work: unless the body type and these six counts agree, no pairing is
// tried and the result stays at its defaults.
bool HaveSameCounts(Tag first, Tag second) {
  constexpr SLB_class kCounted[] = {SLB_CLASS_region, SLB_CLASS_shell, SLB_CLASS_face,
                                    SLB_CLASS_loop,   SLB_CLASS_edge,  SLB_CLASS_vertex};
  return BodyTypeOf(first) == BodyTypeOf(second) &&
         std::ranges::all_of(kCounted, [&](SLB_class counted) {
           return CountMembers(first, counted) == CountMembers(second, counted);
         });
}

// --- Edges and vertices ---

// An edge or a vertex as a set of points.
class Trace {
 public:
  // A vertex gives one sample, an edge without a curve gives its vertices, and an edge with a
  // curve gives points along its range. An edge with neither curve nor vertices ends up with no
  // samples, which PairNearest has to allow for.
  explicit Trace(Tag topology) {
    if (ClassOf(topology) == SLB_CLASS_vertex) {
      samples_.push_back(PositionOf(topology));
    } else if (GeometryOf(topology) == SLB_null_tag) {
      for (Tag vertex : VerticesOf(topology)) samples_.push_back(PositionOf(vertex));
    } else {
      arc_ = {CurveOf(topology), EdgeRange(topology)};
      for (int i = 0; i <= kSampleSpans; ++i) {
        samples_.push_back(arc_.curve.Position(arc_.range.At(double(i) / kSampleSpans)));
      }
    }
  }

  const std::vector<Vec3>& Samples() const { return samples_; }

  Box3 Bounds() const {
    // For a vertex or an edge without a curve the arc is empty, so the box comes from the samples
    // alone.
    Box3 box = arc_.curve ? arc_.curve.Bounds(arc_.range) : Box3{};
    for (const Vec3& sample : samples_) box.Add(sample);
    return box;
  }

  // How far a point of either can be from the other.
  double GapTo(const Trace& other) const {
    // Both directions are needed. For a segment from 0 to 1 lying on one from 0 to 10, the short
    // one's samples are at distance 0 from the long one, but the long one's far end is 9 from the
    // short one, so the gap is 9.
    return std::max(ReachFrom(other), other.ReachFrom(*this));
  }

 private:
  double ReachFrom(const Trace& other) const {
    double reach = 0;
    for (const Vec3& point : other.samples_) {
      // Without a curve the distance starts at infinity and the samples decide. With no samples
      // either it stays infinite, so an empty trace does not pass for a near one.
      double distance = arc_.curve ? arc_.curve.Project(point, arc_.range).distance : kInfinity;
      for (const Vec3& sample : samples_) distance = std::min(distance, Distance(point, sample));
      reach = std::max(reach, distance);
    }
    return reach;
  }

  Arc arc_;
  std::vector<Vec3> samples_;
};

struct Partner {
  Tag tag = SLB_null_tag;
  double gap = 0;
};

// Pairs each of `firsts` with the nearest of `seconds` that is still free.
std::map<Tag, Partner> PairNearest(const Tags& firsts, const Tags& seconds, double reach) {
  // Traces, boxes and taken flags share the index of `seconds`, which is also the index the tree
  // hands to gapTo.
  std::vector<Trace> traces;
  std::vector<Box3> boxes;
  for (Tag second : seconds) boxes.push_back(traces.emplace_back(second).Bounds());
  const BoxTree tree(boxes);
  std::vector<bool> taken(seconds.size());

  std::map<Tag, Partner> partners;
  // The pairing is greedy: an earlier edge or vertex keeps its partner even if a later one lies
  // nearer to it, so the order of `firsts` can matter.
  for (Tag first : firsts) {
    const Trace trace(first);
    if (trace.Samples().empty()) continue;
    // A taken candidate counts as infinitely far, which keeps it from being chosen twice.
    const auto gapTo = [&](int i) { return taken[i] ? kInfinity : trace.GapTo(traces[i]); };
    // One sample is enough to search with. The gap to a candidate is at least the distance from
    // this sample to it, and so at least the distance to its box, which means boxes that are too
    // far can be ruled out without measuring the gap.
    const std::optional<int> nearest =
        tree.Nearest(Box3::Around(trace.Samples().front()), gapTo, reach);
    if (!nearest) continue;
    // The gap must be read before the candidate is marked as taken, since gapTo answers infinity
    // afterwards.
    partners[first] = {seconds[*nearest], gapTo(*nearest)};
    taken[*nearest] = true;
  }
  return partners;
}

// Compares directions at the middle of the edge and at the nearest point of the other. An edge
// without a curve has no direction to compare and counts as agreeing.
bool RunTheSameWay(Tag edge, Tag other) {
  if (GeometryOf(edge) == SLB_null_tag || GeometryOf(other) == SLB_null_tag) return true;
  const double middle = EdgeRange(edge).Middle();
  const Curve& otherCurve = CurveOf(other);
  const CurveFoot foot = otherCurve.Project(CurveOf(edge).Position(middle), EdgeRange(other));
  const bool curvesAgree =
      Dot(CurveOf(edge).Tangent(middle), otherCurve.Tangent(foot.parameter)) > 0;
  // Two reversals cancel out: if the tangents are opposed and the senses differ as well, false
  // equals false and the edges run the same way.
  return curvesAgree == (GetEdge(edge).sense == GetEdge(other).sense);
}

// Vertices that have edges are left out because CompareEdges reaches them through their edges.
Tags LoneVerticesOf(Tag body) {
  Tags vertices = VerticesOf(body);
  std::erase_if(vertices, [](Tag vertex) { return !EdgesOf(vertex).empty(); });
  return vertices;
}

// --- Faces ---

Vec3 PointInside(Tag face) {
  const std::optional<SurfaceFoot> inside = ShapeOfFace(face).InteriorPoint();
  return inside ? inside->position : SurfaceOf(face).Position(SurfaceOf(face).Range().Middle());
}

// How far the face strays from the other's surface.
double SurfaceGap(Tag face, Tag other) {
  // This measures one way only, from samples of the face to the other's surface, so CompareFaces
  // calls it both ways and takes the larger value.
  const Surface& surface = SurfaceOf(other);
  if (SurfaceOf(face) == surface) return 0;
  double gap = std::abs(surface.SignedDistance(PointInside(face)));
  for (Tag edge : EdgesOf(face)) {
    const Trace trace(edge);
    for (const Vec3& sample : trace.Samples()) {
      // The sample is first brought onto the face's own surface, so that an edge lying slightly
      // off its face is not counted as a difference between the surfaces.
      const Vec3 onFace = SurfaceOf(face).Project(sample).position;
      gap = std::max(gap, std::abs(surface.SignedDistance(onFace)));
    }
  }
  return gap;
}

bool LookTheSameWay(Tag face, Tag other) {
  const bool sameSense = GetFace(face).sense == GetFace(other).sense;
  // On equal surfaces the normals agree everywhere, so the senses alone decide.
  if (SurfaceOf(face) == SurfaceOf(other)) return sameSense;
  const Vec3 point = PointInside(face);
  // As with edges, two reversals cancel: different senses on surfaces with opposed normals still
  // make faces that look the same way.
  return sameSense ==
         (Dot(SurfaceOf(face).Project(point).normal, SurfaceOf(other).Project(point).normal) > 0);
}

// Edges and lone vertices are paired once, in the constructor, while faces get their partners
// during Run, from the votes of those pairs. Differences gather in current_, which FinishEntry
// turns into an entry, and seen_ keeps shared topology from being compared twice.
class Comparison {
 public:
  Comparison(Tag first, Tag second, std::size_t maxEntries)
      : first_(first), second_(second), maxEntries_(maxEntries) {
    // A body with a diagonal of 200 pairs topology up to 2 apart, plus the tolerance. The
    // tolerance keeps the reach above zero for a body without extent.
    const double reach = kPairingReach * BoundsOfTopology(first).Diagonal() + kLinearTolerance;
    partners_ = PairNearest(EdgesOf(first), EdgesOf(second), reach);
    partners_.merge(PairNearest(LoneVerticesOf(first), LoneVerticesOf(second), reach));
  }

  std::vector<Entry> Run() {
    for (Tag face : FacesOf(first_)) {
      // The limit counts entries, not the differences in them. Faces without a difference use up
      // none of it.
      if (entries_.size() < maxEntries_) CompareFaces(face, PartnerOfFace(face));
    }
    // Most work is done by now if the body has faces. Edges already met through a face return at
    // once from CompareBoundary and leave no entry, so this picks up edges of unmatched faces,
    // edges without faces and lone vertices.
    for (const Tags& topologies : {EdgesOf(first_), LoneVerticesOf(first_)}) {
      for (Tag topology : topologies) {
        if (entries_.size() >= maxEntries_) break;
        current_ = {topology, PartnerOf(topology).tag};
        CompareBoundary(topology);
        FinishEntry();
      }
    }
    // The entries are moved out of the member, so Run is meant to be called once for a Comparison.
    return std::move(entries_);
  }

 private:
  Partner PartnerOf(Tag topology) const {
    return partners_.contains(topology) ? partners_.at(topology) : Partner{};
  }

  // Writes to the entry in progress, so current_ must have been set for the pair at hand before
  // this is called.
  void Note(SLB_difference_kind kind, Tag first, Tag second, double value = 0, double other = 0) {
    current_.differences.push_back({kind, {first, second}, {value, other}});
  }

  void FinishEntry() {
    if (!current_.differences.empty()) entries_.push_back(std::move(current_));
  }

  // The free faces of the second body, by how many partners of the face's edges they have on the
  // same side.
  std::map<Tag, int> VotesFor(Tag face) const {
    std::map<Tag, int> votes;
    for (Tag fin : FinsOf(face)) {
      const Tag edge = GetFin(fin).edge;
      const Tag partner = PartnerOf(edge).tag;
      if (partner == SLB_null_tag) continue;
      // A fin's side is relative to its edge's direction, so it is flipped when the partner runs
      // the other way.
      const bool positive = GetFin(fin).positive == RunTheSameWay(edge, partner);
      for (Tag other : FinsOf(partner)) {
        // A face on the matching side gets 2 and the one across the edge gets 1. For a box face
        // with its four edges paired, the true counterpart collects 8 and a neighbour only 1.
        votes[FaceOfFin(other)] += GetFin(other).positive == positive ? 2 : 1;
      }
    }
    // A face without edges, such as a whole sphere, has nothing to vote with. Free faces without
    // edges get one vote each, which leaves the choice to the surface gap.
    if (EdgesOf(face).empty()) {
      for (Tag other : FacesOf(second_)) {
        if (EdgesOf(other).empty()) votes[other] = 1;
      }
    }
    std::erase_if(votes, [&](const auto& vote) { return seen_.contains(vote.first); });
    return votes;
  }

  Tag PartnerOfFace(Tag face) {
    Tag best = SLB_null_tag;
    int bestVotes = 0;
    for (const auto& [other, votes] : VotesFor(face)) {
      // Votes here are at least 1, so the first candidate wins on votes alone and `best` is not
      // null by the time a tie calls for SurfaceGap.
      if (votes > bestVotes ||
          (votes == bestVotes && SurfaceGap(face, other) < SurfaceGap(face, best))) {
        best = other;
        bestVotes = votes;
      }
    }
    // Claims the face, so that VotesFor drops it for the faces that follow.
    seen_.insert(best);
    return best;
  }

  void CompareCounts(SLB_difference_kind kind, Tags (*list)(Tag), Tag face, Tag other) {
    const auto count = static_cast<double>(list(face).size());
    const auto otherCount = static_cast<double>(list(other).size());
    if (count != otherCount) Note(kind, face, other, count, otherCount);
  }

  void CompareFaces(Tag face, Tag other) {
    current_ = {face, other};
    // The edges of an unmatched face are not visited here. They stay unseen, and another face or
    // the second loop in Run takes them up.
    if (other == SLB_null_tag) {
      Note(SLB_difference_unmatched_c, face, other);
      return FinishEntry();
    }
    CompareCounts(SLB_difference_loop_count_c, LoopsOf, face, other);
    CompareCounts(SLB_difference_edge_count_c, EdgesOf, face, other);
    // The class is noted apart from the gap, because surfaces of different classes can cover the
    // same points.
    if (SurfaceOf(face).Kind() != SurfaceOf(other).Kind()) {
      Note(SLB_difference_surface_class_c, face, other);
    }
    const double gap = std::max(SurfaceGap(face, other), SurfaceGap(other, face));
    if (gap > kLinearTolerance) Note(SLB_difference_surface_c, face, other, gap);
    if (!LookTheSameWay(face, other)) Note(SLB_difference_orientation_c, face, other);
    // Differences of an edge go into the entry of the first matched face that meets it. The
    // neighbour across the edge does not repeat them.
    for (Tag edge : EdgesOf(face)) CompareBoundary(edge);
    FinishEntry();
  }

  // An edge or a lone vertex, when it is first met.
  void CompareBoundary(Tag topology) {
    if (!seen_.insert(topology).second) return;
    const Partner partner = PartnerOf(topology);
    if (partner.tag == SLB_null_tag) {
      Note(SLB_difference_unmatched_c, topology, partner.tag);
    } else if (ClassOf(topology) == SLB_CLASS_vertex) {
      CompareVertices(topology, partner.tag);
    } else {
      CompareEdges(topology, partner.tag, partner.gap);
    }
  }

  void CompareEdges(Tag edge, Tag other, double gap) {
    const EdgeRecord& record = GetEdge(edge);
    const EdgeRecord& otherRecord = GetEdge(other);
    const bool sameWay = RunTheSameWay(edge, other);
    if (gap > kLinearTolerance) Note(SLB_difference_curve_c, edge, other, gap);
    if (ClassOf(record.curve) != ClassOf(otherRecord.curve)) {
      Note(SLB_difference_curve_class_c, edge, other);
    }
    if (!sameWay) Note(SLB_difference_edge_sense_c, edge, other);
    if (record.tolerance != otherRecord.tolerance) {
      Note(SLB_difference_edge_precision_c, edge, other, record.tolerance, otherRecord.tolerance);
    }
    // When only one of the two is a ring, there are no two pairs of ends to compare, so a single
    // difference stands for the mismatch. Two rings need nothing here.
    if (record.IsRing() != otherRecord.IsRing()) {
      Note(SLB_difference_unmatched_c, record.start, otherRecord.start);
    } else if (!record.IsRing()) {
      // A vertex shared by several edges is compared through the first of them. When the edges run
      // opposite ways, start is held against end.
      if (seen_.insert(record.start).second) {
        CompareVertices(record.start, sameWay ? otherRecord.start : otherRecord.end);
      }
      if (seen_.insert(record.end).second) {
        CompareVertices(record.end, sameWay ? otherRecord.end : otherRecord.start);
      }
    }
  }

  void CompareVertices(Tag vertex, Tag other) {
    const double gap = Distance(PositionOf(vertex), PositionOf(other));
    if (gap > kLinearTolerance) Note(SLB_difference_point_c, vertex, other, gap);
    // Any difference in tolerance counts, however small, and only its size is recorded, whereas an
    // edge's difference holds both tolerances.
    const double spread = std::abs(GetVertex(vertex).tolerance - GetVertex(other).tolerance);
    if (spread > 0) Note(SLB_difference_vertex_precision_c, vertex, other, spread);
  }

  Tag first_;
  Tag second_;
  std::size_t maxEntries_;
  std::map<Tag, Partner> partners_;
  // The tags can share one set because an edge, a vertex and a face never have the same tag, even
  // when a body is compared with itself.
  std::set<Tag> seen_;  // Edges and vertices of the first body, and faces of the second.
  Entry current_;
  std::vector<Entry> entries_;
};

// Runs only after HaveSameCounts has passed, which is why the overall state is the same whatever
// the entries say. The entry array and the difference array in each entry are separate allocations
// that SLB_DEBUG_BODY_compare_r_f releases.
SLB_DEBUG_BODY_compare_r_s ResultOf(const std::vector<Entry>& entries) {
  SLB_DEBUG_BODY_compare_r_s result{
      SLB_compare_overall_same_c,
      entries.empty() ? SLB_compare_local_same_c : SLB_compare_local_different_c,
      static_cast<int>(entries.size()), NewArray<SLB_compare_entry_s>(entries.size())};
  std::ranges::transform(entries, result.entries, [](const Entry& entry) {
    return SLB_compare_entry_s{{entry.first, entry.second},
                               static_cast<int>(entry.differences.size()),
                               CopyArray(entry.differences)};
  });
  return result;
}

}  // namespace

SLB_error SLB_DEBUG_BODY_compare(SLB_tag body1, SLB_tag body2,
                                 const SLB_DEBUG_BODY_compare_o_s& options,
                                 SLB_DEBUG_BODY_compare_r_s* result) {
  return Enquiry([&] {
    // The limit must be positive before it becomes a std::size_t, where a negative number would
    // turn into a huge one.
    Require(options.max_entries > 0 && result);
    *result = HaveSameCounts(body1, body2)
                  ? ResultOf(Comparison(body1, body2, options.max_entries).Run())
                  : SLB_DEBUG_BODY_compare_r_s{};
    NoteComparison(body1, body2, *result);
  });
}

SLB_error SLB_DEBUG_BODY_compare_r_f(SLB_DEBUG_BODY_compare_r_s* result) {
  if (!result) return SLB_ERROR_none_c;
  // The inner arrays go first, as their pointers are held in the outer one. Clearing the result
  // afterwards leaves no pointer to freed memory.
  for (const SLB_compare_entry_s& entry : std::span(result->entries, result->entry_count)) {
    SLB_MEMORY_free(entry.differences);
  }
  SLB_MEMORY_free(result->entries);
  *result = {};
  return SLB_ERROR_none_c;
}
