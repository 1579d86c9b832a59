/*
 * Finds the connected sets of doomed faces in a draft and carries out the ways to close them.
 * WoundsOf records each set with its seams and rims as ids and fins of the draft, and the closing
 * functions read that record without changing it, so one wound can be tried on several copies of
 * the draft. Most ways first flatten the wound, then drop, contract or hand over its rims;
 * FuseStrips works on the faces loop by loop instead. They change the topology and loosen what
 * must move, and leave it to the caller to solve the geometry and check it.
 */
#include "delete/wound.h"

#include <algorithm>
#include <set>

#include "change/contact.h"
#include "change/solver.h"
#include "corvane/geom/face_checks.h"
#include "draft/surgery.h"

namespace gyx {
namespace {

// Follows the border from fin to fin, and at a seam crosses to the doomed face beyond and goes on
// there. Two four-sided faces with one common edge have eight fins, of which two are seams, and
// give one rim of six. Where all fins are seams, as when a whole closed shell is doomed, there are
// no rims.
std::vector<Fins> TraceRims(const Draft& draft, const Fins& fins, const std::set<Id>& doomed) {
  const auto isSeam = [&](Fin fin) { return doomed.contains(draft.FaceOf(fin.Mate())); };
  std::vector<Fins> rims;
  std::set<Fin> traced;
  for (Fin fin : fins) {
    if (isSeam(fin) || traced.contains(fin)) continue;
    Fins& rim = rims.emplace_back();
    while (traced.insert(fin).second) {
      rim.push_back(fin);
      for (fin = draft.Next(fin); isSeam(fin);) fin = draft.Next(fin.Mate());
    }
  }
  return rims;
}

// The neighbour of which the rim is a whole loop; none if it has several, or more than the rim.
Id OwnerOf(const Draft& draft, const Fins& rim) {
  // Equal length and every mate in the rim together mean that loop and rim have the same edges. A
  // round hole's rim of two arcs passes; the rim of a face with four different neighbours fails,
  // because the first one's loop has edges outside the rim.
  const Fins loop = draft.LoopThrough(rim.front().Mate());
  const bool isWhole = loop.size() == rim.size() && std::ranges::all_of(loop, [&](Fin fin) {
                         return std::ranges::count(rim, fin.Mate());
                       });
  return isWhole ? draft.FaceOf(loop.front()) : kNone;
}

// The trimmed face is given this loop alone, hence index 0.
LoopKind KindInOwner(const Draft& draft, const Fins& rim) {
  const Fin mate = rim.front().Mate();
  const OrientedSurface& shape = draft.Face(draft.FaceOf(mate)).shape;
  return TrimmedFace(shape.surface, shape.sense, {draft.ShapeOfLoop(draft.LoopThrough(mate))})
      .KindOfLoop(0);
}

// Such a surface can be a face without any loop, which is why DropRim lets it stay.
bool IsClosedSurface(const Surface& surface) {
  return surface.As<Sphere>() || (surface.Periods().u > 0 && surface.Periods().v > 0);
}

// Takes out the seams, so that each rim is one loop. They are then loops of the first face, and the
// others are dead.
void Flatten(Draft& draft, const Wound& wound) {
  const Id first = wound.faces.front();
  for (const Fins& rim : wound.rims) {
    // The fins of rims and seams all pass to the first face, so a seam has the same face on both
    // sides when it is dissolved.
    for (Fin fin : rim) draft.SetFace(fin, first);
  }
  for (Id seam : wound.seams) {
    for (bool positive : {true, false}) draft.SetFace({seam, positive}, first);
  }
  // The first face dies too, and its id only holds the rims until they get another face. FindCap
  // still reads the shapes of these dead faces.
  for (Id face : wound.faces) draft.KillFace(face);
  for (Id seam : wound.seams) DissolveEdge(draft, seam);
}

// The vertices are collected while the edges still exist to give them. A ring edge has none, hence
// the test for kNone.
void KillRim(Draft& draft, const Fins& rim) {
  Ids vertices;
  for (Fin fin : rim) vertices.push_back(draft.Start(fin));
  for (Fin fin : rim) draft.KillEdge(fin.edge);
  for (Id vertex : vertices) {
    if (vertex != kNone) draft.KillVertex(vertex);
  }
}

void DropRim(Draft& draft, const Fins& rim, Id owner) {
  // The kind has to be read before KillRim takes away the edges that it is worked out from.
  const LoopKind kind = KindInOwner(draft, rim);
  KillRim(draft, rim);
  const Surface& surface = draft.Face(owner).shape.surface;
  if (kind == LoopKind::kInner || IsClosedSurface(surface)) return;
  if (draft.FinsOfFace(owner).empty()) {
    draft.KillFace(owner);
  } else if (const Cone* cone = surface.As<Cone>(); cone && kind == LoopKind::kWinding) {
    // Without the loop that went round it, the cone runs on to its tip, as when the flat top of a
    // truncated cone is deleted, so the face needs a vertex there.
    draft.SetApex(draft.AddVertex(cone->Apex(), {.madeFrom = owner}), owner);
  }
}

void ContractAll(Draft& draft, const Fins& fins) {
  for (Fin fin : fins) ContractEdge(draft, fin.edge);
}

bool IsSmoothFin(const Draft& draft, Fin fin) {
  const DraftEdge& edge = draft.Edge(fin.edge);
  return !edge.IsLaminar() && edge.arc.curve && IsSmooth(draft, edge);
}

// The two fins of a loop that run along the strip; none if it is no strip.
Fins LongSides(const Draft& draft, const Fins& loop, const Ids& unders) {
  // Two fins are the sides as they are. In longer loops the sides are the fins that border
  // `unders` or, without any, the smooth ones, if there are exactly two. Failing that, a loop of
  // four gives its longer opposite pair: lengths 10, 1, 10, 1 compare 20 with 2 and give fins 0
  // and 2.
  if (loop.size() <= 2) return loop.size() == 2 ? loop : Fins{};
  Fins sides;
  std::ranges::copy_if(loop, std::back_inserter(sides), [&](Fin fin) {
    return unders.empty() ? IsSmoothFin(draft, fin)
                          : std::ranges::count(unders, draft.FaceOf(fin.Mate())) > 0;
  });
  if (sides.size() == 2) return sides;
  if (loop.size() != 4) return {};
  const auto length = [&](int i) { return RoughLength(draft.Edge(loop[i].edge).arc); };
  const int first = length(0) + length(2) >= length(1) + length(3) ? 0 : 1;
  return {loop[first], loop[first + 2]};
}

// ---- Caps ----

std::optional<Surface> PlaneThrough(const Draft& draft, const Fins& rim) {
  constexpr int kSteps = 4;
  const Vec3 origin = draft.Edge(rim.front().edge).PointAt(0);
  Vec3 area, last;
  for (Fin fin : rim) {
    for (int i = 0; i < kSteps; ++i) {
      // A reversed fin is sampled from 1 down to 0.25, a positive one from 0 up to 0.75. The end
      // is left out, being the start of the next fin.
      const double fraction = static_cast<double>(fin.positive ? i : kSteps - i) / kSteps;
      const Vec3 arm = draft.Edge(fin.edge).PointAt(fraction) - origin;
      area += Cross(std::exchange(last, arm), arm);
    }
  }
  area += Cross(last, draft.Edge(rim.front().edge).PointAt(rim.front().positive ? 0 : 1) - origin);
  // A rim that encloses next to no area, such as one along a straight line, has no usable normal.
  if (Length(area) <= Square(kLinearTolerance)) return std::nullopt;
  return Plane{Frame::About(origin, area)};
}

// A surface and sense with which the rims are the loops of one sound face.
std::optional<OrientedSurface> FindCap(const Draft& draft, const Wound& wound,
                                       std::span<const Fins> rims, const CapOptions& options) {
  std::vector<Surface> surfaces;
  if (options.surface) {
    surfaces.push_back(options.surface);
  } else if (const std::optional<Surface> plane = PlaneThrough(draft, rims.front())) {
    surfaces.push_back(*plane);
  }
  // The order is one of preference: the plane, then the neighbours' surfaces, then those of the
  // doomed faces.
  if (!options.surface && !options.planar) {
    for (Fin fin : rims.front())
      surfaces.push_back(draft.Face(draft.FaceOf(fin.Mate())).shape.surface);
    for (Id face : wound.faces) surfaces.push_back(draft.Face(face).shape.surface);
  }

  std::vector<TrimLoop> loops;
  for (const Fins& rim : rims) loops.push_back(draft.ShapeOfLoop(rim));
  for (const Surface& surface : surfaces) {
    // A surface that coincides with every doomed face would only put back what was deleted. One
    // that matches some of several faces is still a candidate.
    const bool repeats = std::ranges::all_of(wound.faces, [&](Id face) {
      return AreCoincident(surface, draft.Face(face).shape.surface);
    });
    if (repeats && !options.mayRepeat) continue;
    for (bool sense : {true, false}) {
      if (CheckFace(TrimmedFace(surface, sense, loops)).empty())
        return OrientedSurface{surface, sense};
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<Wound> WoundsOf(const Draft& draft, const Ids& faces) {
  const std::set<Id> doomed(faces.begin(), faces.end());
  std::set<Id> reached;
  std::vector<Wound> wounds;
  for (Id seed : faces) {
    // This passes over duplicates in `faces` as well as faces already gathered into an earlier
    // wound.
    if (!reached.insert(seed).second) continue;
    Wound wound{.faces = {seed}};
    Fins fins;
    // The list grows while it is walked, so it is indexed; iterators would not survive the
    // push_back.
    for (std::size_t i = 0; i < wound.faces.size(); ++i) {
      for (Fin fin : draft.FinsOfFace(wound.faces[i])) {
        fins.push_back(fin);
        const Id other = draft.FaceOf(fin.Mate());
        if (!doomed.contains(other)) continue;
        // Both fins of a seam come by, and taking the positive one lists the edge once. An edge
        // with the same doomed face on both sides is a seam too.
        if (fin.positive) wound.seams.push_back(fin.edge);
        if (reached.insert(other).second) wound.faces.push_back(other);
      }
    }
    wound.rims = TraceRims(draft, fins, doomed);
    wounds.push_back(std::move(wound));
  }
  return wounds;
}

// True for a wound without rims. Any loop will do on a sphere, which is whole once the loop is
// gone.
bool HasOnlyInnerRims(const Draft& draft, const Wound& wound) {
  return std::ranges::all_of(wound.rims, [&](const Fins& rim) {
    const Id owner = OwnerOf(draft, rim);
    return owner != kNone && (draft.Face(owner).shape.surface.As<Sphere>() ||
                              KindInOwner(draft, rim) == LoopKind::kInner);
  });
}

bool IsSmoothStrip(const Draft& draft, const Wound& wound) {
  std::map<Id, int> smoothSides;
  for (const Fins& rim : wound.rims) {
    // Adding zero still makes an entry, so a face with only sharp rim fins fails the test below.
    // Faces without a rim fin are not looked at.
    for (Fin fin : rim) smoothSides[draft.FaceOf(fin)] += IsSmoothFin(draft, fin);
  }
  return std::ranges::all_of(smoothSides, [&](const auto& entry) {
    return entry.second > 0 && TubeOf(draft.Face(entry.first).shape.surface);
  });
}

bool ShrinkRims(Draft& draft, const Wound& wound) {
  Flatten(draft, wound);
  // Around a single rim the rest of the shell stays connected. With several it may come apart, and
  // with none a whole shell goes.
  if (wound.rims.size() != 1) draft.NoteShellsChanged();
  for (const Fins& rim : wound.rims) {
    if (const Id owner = OwnerOf(draft, rim)) {
      DropRim(draft, rim, owner);
    } else {
      // The neighbours' edges now all run to one vertex, which VertexSearch takes apart later.
      ContractAll(draft, rim);
    }
  }
  return true;
}

bool GrowOver(Draft& draft, const Wound& wound, int rim) {
  if (wound.rims.size() != 2) return false;
  const Fins &own = wound.rims[rim], &other = wound.rims[1 - rim];
  const Id owner = OwnerOf(draft, own);
  // If the owner also bordered the other rim, growing would put it on both sides of an edge.
  const auto bordersOwner = [&](Fin fin) { return draft.FaceOf(fin.Mate()) == owner; };
  if (owner == kNone || std::ranges::any_of(other, bordersOwner)) return false;

  Flatten(draft, wound);
  KillRim(draft, own);
  for (Fin fin : other) {
    draft.SetFace(fin, owner);
    // These edges must move to where the owner, extended, meets the neighbours beyond. For a
    // chamfer between a flat top and a cylinder, the top loses its own circle and takes the
    // cylinder's, which then has to shift along the cylinder.
    draft.Loosen(fin.edge, Fit::kNear);
    if (const Id vertex = draft.Start(fin)) draft.Loosen(vertex);
  }
  return true;
}

bool FuseStrips(Draft& draft, const Wound& wound, const std::map<Id, Ids>& unders) {
  for (Id seam : wound.seams) {
    // A ring has no two ends to draw together. Earlier seams may already be contracted by now, so
    // the draft is of no use after false.
    if (draft.Edge(seam).IsRing()) return false;
    ContractEdge(draft, seam);
  }
  for (Id face : wound.faces) {
    for (const Fins& loop : draft.LoopsOfFace(face)) {
      if (draft.Edge(loop.front().edge).IsRing()) return false;
      const Fins sides = LongSides(draft, loop, unders.contains(face) ? unders.at(face) : Ids{});
      Fins ends = loop;
      std::erase_if(ends, [&](Fin fin) { return std::ranges::count(sides, fin); });
      // The ends go first, so that the two sides meet at both ends when they are fused. A loop
      // without sides is contracted entirely.
      ContractAll(draft, ends);
      if (!sides.empty()) FuseEdges(draft, sides[0], sides[1]);
    }
  }
  return true;
}

bool CapRims(Draft& draft, const Wound& wound, const CapOptions& options) {
  const auto isLaminar = [&](const Fins& rim) {
    return std::ranges::any_of(rim, [&](Fin fin) { return draft.Edge(fin.edge).IsLaminar(); });
  };
  // A laminar edge has no neighbour, whose surface FindCap would want to read.
  if (wound.rims.empty() || std::ranges::any_of(wound.rims, isLaminar)) return false;
  Flatten(draft, wound);
  if (wound.rims.size() != 1) draft.NoteShellsChanged();
  const auto cap = [&](std::span<const Fins> rims) {
    const std::optional<OrientedSurface> shape = FindCap(draft, wound, rims, options);
    if (!shape) return false;
    const Id face = draft.AddFace(*shape, {.madeFrom = wound.faces.front()});
    for (const Fins& rim : rims) {
      for (Fin fin : rim) draft.SetFace(fin, face);
    }
    return true;
  };
  // One face across all rims is tried first, then a cap for each. For a tube wall with two
  // circular rims, a plane through one circle misses the other, so each gets its own disc. The
  // first attempt adds nothing to the draft when it fails, so the second starts from the same
  // state.
  return cap(wound.rims) || std::ranges::all_of(wound.rims, [&](const Fins& rim) {
           return cap({&rim, 1});
         });
}

}  // namespace gyx
