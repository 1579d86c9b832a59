// The walks from topology to the topology next to it.

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "corvane/model.h"
#include "store/store.h"
#include "store/unique_tags.h"

namespace corvane {
namespace {

SLB_class LiveClassOf(Tag tag) { return TheStore().ClassOf(tag); }

// Gives tags of its own rather than the table's span, which the next swap would end.
Tags Referrers(Tag target, SLB_class referrerClass) {
  return TheStore().table.ReferrerTags(target, referrerClass);
}

// Where each fin of a loop stands in it, by fin tag. A profile face of a long extrusion has one
// loop of thousands of fins, and every vertex on it steps along that loop.
struct FinPositions {
  std::vector<std::pair<Tag, std::ptrdiff_t>> byFin;
};

constexpr std::ptrdiff_t kLongLoop = 32;  // Fins; a shorter loop is searched.

// Gives the number of fins when the fin is not in the loop, by either path. `fins` must be the
// loop's own list, because the sorted positions are cached under the loop's tag.
std::ptrdiff_t PositionInLoop(Tag loop, const Tags& fins, Tag fin) {
  if (std::ssize(fins) <= kLongLoop) return std::find(fins.begin(), fins.end(), fin) - fins.begin();
  const auto positions = Cached<FinPositions>(loop, [&] {
    FinPositions made;
    for (std::ptrdiff_t i = 0; i < std::ssize(fins); ++i) made.byFin.emplace_back(fins[i], i);
    std::ranges::sort(made.byFin);
    return made;
  });
  const auto found =
      std::ranges::lower_bound(positions->byFin, fin, {}, &std::pair<Tag, std::ptrdiff_t>::first);
  return found != positions->byFin.end() && found->first == fin ? found->second : std::ssize(fins);
}

Tag FinAlong(Tag fin, int step) {
  const Tag loop = GetFin(fin).loop;
  const Tags& fins = GetLoop(loop).fins;
  const auto count = std::ssize(fins);
  // Adding `count` keeps the dividend from going negative when stepping back: in a loop of four,
  // position 0 and step -1 give 3 % 4 = 3, while position 3 and step 1 give 8 % 4 = 0. A lone fin
  // is its own neighbour both ways.
  return fins[(PositionInLoop(loop, fins, fin) + step + count) % count];
}

void AddLoopVertices(Tag loop, UniqueTags& vertices) {
  const LoopRecord& record = GetLoop(loop);
  vertices.Add(record.vertex);
  // Starts are enough, since each fin ends where the next one in the loop starts.
  for (Tag fin : record.fins) vertices.Add(FinStart(fin));
}

// The fin of the edge that leaves the vertex by this end, or else arrives by it.
Tag FinAt(const EdgeEnd& end, bool leaving) {
  for (Tag fin : FinsOf(end.edge)) {
    // A positive fin runs from the edge's start to its end, so it leaves by the start; a negative
    // one leaves by the end. The two flags are therefore equal exactly when the fin leaves the
    // vertex by this end.
    if ((GetFin(fin).positive == end.atStart) == leaving) return fin;
  }
  return SLB_null_tag;
}

// The next end anticlockwise: across the face to the left of the edge as it leaves the vertex.
std::optional<EdgeEnd> NextEndAround(const EdgeEnd& end) {
  const Tag leaving = FinAt(end, true);
  if (leaving == SLB_null_tag) return std::nullopt;
  // The fin before the leaving one in the same loop arrives at this vertex. If it is positive it
  // comes in by its edge's end, hence the negated flag below.
  const FinRecord& arriving = GetFin(PreviousFin(leaving));
  return EdgeEnd{arriving.edge, !arriving.positive};
}

}  // namespace

Tags MembersOf(Tag body, SLB_class memberClass) {
  RequireClass(body, SLB_CLASS_body);
  Tags members = TheStore().table.Members(body, memberClass);
  // The table counts the body among its own members when the class asked for covers bodies;
  // callers want only what is inside it.
  if (IsSubclass(SLB_CLASS_body, memberClass)) std::erase(members, body);
  return members;
}

int CountMembers(Tag body, SLB_class memberClass) {
  RequireClass(body, SLB_CLASS_body);
  return TheStore().table.CountMembers(body, memberClass) - IsSubclass(SLB_CLASS_body, memberClass);
}

Tags FacesOf(Tag topology) {
  UniqueTags faces;
  switch (LiveClassOf(topology)) {
    case SLB_CLASS_edge:
      for (Tag fin : FinsOf(topology)) faces.Add(FaceOfFin(fin));
      return faces.Take();
    case SLB_CLASS_vertex:
      for (const EdgeEnd& end : EdgeEndsAt(topology)) faces.Add(FacesOf(end.edge));
      // Loops that name the vertex directly are added too, as no edge end need lead to their
      // faces.
      for (Tag loop : LoopsOf(topology)) faces.Add(GetLoop(loop).face);
      return faces.Take();
    case SLB_CLASS_shell: {
      Tags inShell = FacesOf(BodyOf(topology));
      // Keeps a face with either side in the shell. This looks at every face of the body, so it
      // costs as much for a small shell as for a large one.
      std::erase_if(inShell, [&](Tag face) {
        return GetFace(face).backShell != topology && GetFace(face).frontShell != topology;
      });
      return inShell;
    }
    default:
      // Whatever has no case of its own must be a body, as MembersOf requires; the other walks
      // here end the same way.
      return MembersOf(topology, SLB_CLASS_face);
  }
}

Tags LoopsOf(Tag topology) {
  const SLB_class topologyClass = LiveClassOf(topology);
  if (topologyClass == SLB_CLASS_face || topologyClass == SLB_CLASS_vertex) {
    return Referrers(topology, SLB_CLASS_loop);
  }
  return MembersOf(topology, SLB_CLASS_loop);
}

Tags FinsOf(Tag topology) {
  Tags fins;
  switch (LiveClassOf(topology)) {
    case SLB_CLASS_loop:
      return GetLoop(topology).fins;
    case SLB_CLASS_face:
      for (Tag loop : LoopsOf(topology)) {
        const Tags& inLoop = GetLoop(loop).fins;
        fins.insert(fins.end(), inLoop.begin(), inLoop.end());
      }
      return fins;
    case SLB_CLASS_edge: {
      const auto referrers = TheStore().table.Referrers(topology, SLB_CLASS_fin);
      fins.reserve(referrers.size());
      // Positive fins come first, then negative ones, each group in identifier order.
      for (bool positive : {true, false}) {
        for (const Referrer& fin : referrers) {
          if (GetFin(fin.tag).positive == positive) fins.push_back(fin.tag);
        }
      }
      return fins;
    }
    default:
      return MembersOf(topology, SLB_CLASS_fin);
  }
}

Tags EdgesOf(Tag topology) {
  switch (LiveClassOf(topology)) {
    case SLB_CLASS_vertex:
      return Referrers(topology, SLB_CLASS_edge);
    case SLB_CLASS_face:
    case SLB_CLASS_loop: {
      UniqueTags edges;
      for (Tag fin : FinsOf(topology)) edges.Add(GetFin(fin).edge);
      return edges.Take();
    }
    default:
      return MembersOf(topology, SLB_CLASS_edge);
  }
}

Tags VerticesOf(Tag topology) {
  UniqueTags vertices;
  switch (LiveClassOf(topology)) {
    case SLB_CLASS_edge:
      vertices.Add(GetEdge(topology).start);
      vertices.Add(GetEdge(topology).end);
      return vertices.Take();
    case SLB_CLASS_loop:
      AddLoopVertices(topology, vertices);
      return vertices.Take();
    case SLB_CLASS_face:
      for (Tag loop : LoopsOf(topology)) AddLoopVertices(loop, vertices);
      return vertices.Take();
    default:
      return MembersOf(topology, SLB_CLASS_vertex);
  }
}

Tags ShellsOf(Tag topology) {
  UniqueTags shells;
  switch (LiveClassOf(topology)) {
    case SLB_CLASS_region:
      return Referrers(topology, SLB_CLASS_shell);
    case SLB_CLASS_face:
      shells.Add(GetFace(topology).backShell);
      shells.Add(GetFace(topology).frontShell);
      return shells.Take();
    case SLB_CLASS_edge:
      shells.Add(GetEdge(topology).shell);
      // The edge's own shell comes first, then those on both sides of its faces; a shell met more
      // than once is listed once.
      for (Tag face : FacesOf(topology)) shells.Add(ShellsOf(face));
      return shells.Take();
    case SLB_CLASS_vertex:
      shells.Add(GetVertex(topology).shell);
      for (Tag edge : EdgesOf(topology)) shells.Add(ShellsOf(edge));
      for (Tag loop : LoopsOf(topology)) shells.Add(ShellsOf(GetLoop(loop).face));
      return shells.Take();
    default:
      return MembersOf(topology, SLB_CLASS_shell);
  }
}

Tags NeighboursOf(Tag face) {
  RequireClass(face, SLB_CLASS_face);
  UniqueTags neighbours;
  for (Tag fin : FinsOf(face)) {
    for (const Referrer& other : TheStore().table.Referrers(GetFin(fin).edge, SLB_CLASS_fin)) {
      // The face itself is left out, also where both fins of an edge lie in it.
      if (FaceOfFin(other.tag) != face) neighbours.Add(FaceOfFin(other.tag));
    }
  }
  return neighbours.Take();
}

// Null when no other face meets the edge, be it a border or an edge with the same face on both
// sides. Where several others meet, the one whose fin has the lowest identifier wins.
Tag OtherFace(Tag edge, Tag face) {
  RequireClass(edge, SLB_CLASS_edge);
  for (const Referrer& fin : TheStore().table.Referrers(edge, SLB_CLASS_fin)) {
    if (FaceOfFin(fin.tag) != face) return FaceOfFin(fin.tag);
  }
  return SLB_null_tag;
}

Tag OtherVertex(Tag edge, Tag vertex) {
  const EdgeRecord& record = GetEdge(edge);
  // A closed edge gives the same vertex back, and a vertex that is not on the edge gives the
  // start.
  return record.start == vertex ? record.end : record.start;
}

Tag FaceOfFin(Tag fin) {
  RequireClass(fin, SLB_CLASS_fin);
  const EntityTable& table = TheStore().table;
  // A loop always has its face, so null means a loop that is not there: let the records say so.
  const Tag face = table.HolderOf(table.HolderOf(fin));
  return face != SLB_null_tag ? face : GetLoop(GetFin(fin).loop).face;
}
Tag NextFin(Tag fin) { return FinAlong(fin, 1); }
Tag PreviousFin(Tag fin) { return FinAlong(fin, -1); }

Tag MateOf(Tag fin) {
  const auto fins = TheStore().table.Referrers(GetFin(fin).edge, SLB_CLASS_fin);
  // Only an edge with exactly two fins pairs them; one with a single fin, or with three or more,
  // has no mate to give.
  if (fins.size() != 2) return SLB_null_tag;
  return fins[0].tag == fin ? fins[1].tag : fins[0].tag;
}

Tag FinStart(Tag fin) {
  const FinRecord& record = GetFin(fin);
  return record.positive ? GetEdge(record.edge).start : GetEdge(record.edge).end;
}

Tag FinEnd(Tag fin) {
  const FinRecord& record = GetFin(fin);
  return record.positive ? GetEdge(record.edge).end : GetEdge(record.edge).start;
}

std::vector<EdgeEnd> EdgeEndsAt(Tag vertex) {
  RequireClass(vertex, SLB_CLASS_vertex);
  std::vector<EdgeEnd> ends;
  for (Tag edge : EdgesOf(vertex)) {
    // Two separate tests, not an else, so that an edge that starts and ends here yields both of
    // its ends.
    if (GetEdge(edge).start == vertex) ends.push_back({edge, true});
    if (GetEdge(edge).end == vertex) ends.push_back({edge, false});
  }
  if (ends.empty()) return ends;

  // An open fan starts at the end that no face arrives by.
  const auto border = std::ranges::find_if(
      ends, [](const EdgeEnd& end) { return FinAt(end, false) == SLB_null_tag; });
  std::vector<EdgeEnd> fan;
  // Each step lands on an end that some fin arrives by, so a border end can never be reached from
  // another and has to come first. Without a border the fan may be closed, and any end will do as
  // a start.
  std::optional<EdgeEnd> next = border == ends.end() ? ends.front() : *border;
  // Stops at a border, on coming back to an end already taken, or on an end that is not in the
  // list, so the walk cannot run for ever.
  while (next && std::ranges::count(ends, *next) > std::ranges::count(fan, *next)) {
    fan.push_back(*next);
    next = NextEndAround(*next);
  }
  // One fan may not hold every end, as when separate groups of faces meet only at this vertex.
  // With five ends of which the walk reached three, all five are returned in the order of EdgesOf,
  // so callers cannot count on the order around the vertex.
  return fan.size() == ends.size() ? fan : ends;
}

}  // namespace corvane
