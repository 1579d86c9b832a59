// Working out regions and shells from how the topology is connected.

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_set>

#include "corvane/geom/body_shape.h"
#include "editor/editing_steps.h"

namespace corvane {
namespace {

// Gathers what can be reached from each seed, a seed that was reached already giving nothing.
template <typename Neighbours>
std::vector<Tags> Flood(const Tags& seeds, Neighbours&& neighboursOf) {
  // Since all seeds share `reached`, each entity ends up in one piece at most.
  std::vector<Tags> pieces;
  std::unordered_set<Tag> reached;
  for (Tag seed : seeds) {
    if (!reached.insert(seed).second) continue;
    Tags piece{seed};
    // The piece grows while it is walked and so serves as its own queue. An index is used because
    // push_back may invalidate iterators.
    for (std::size_t i = 0; i < piece.size(); ++i) {
      for (Tag next : neighboursOf(piece[i])) {
        if (reached.insert(next).second) piece.push_back(next);
      }
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

Tags Touching(Tag topology) {
  Tags touching;
  const auto add = [&](const Tags& tags) {
    touching.insert(touching.end(), tags.begin(), tags.end());
  };
  if (ClassOf(topology) == SLB_CLASS_vertex) {
    add(EdgesOf(topology));
    // A face can touch a vertex through a loop that has no edges. Other faces at the vertex are
    // reached by way of its edges.
    for (Tag loop : LoopsOf(topology)) touching.push_back(GetLoop(loop).face);
  } else {
    // An edge leads to its faces, and a face to its edges.
    add(ClassOf(topology) == SLB_CLASS_edge ? FacesOf(topology) : EdgesOf(topology));
    add(VerticesOf(topology));
  }
  return touching;
}

// A face, a wire edge or a lone vertex: what a shell is made of.
bool IsShellMember(Tag topology) {
  if (ClassOf(topology) == SLB_CLASS_face) return true;
  if (ClassOf(topology) == SLB_CLASS_edge) return FinsOf(topology).empty();
  return EdgesOf(topology).empty() && LoopsOf(topology).empty();
}

Tags ShellMembersOf(Tag body, SLB_class memberClass) {
  Tags members = MembersOf(body, memberClass);
  std::erase_if(members, std::not_fn(IsShellMember));
  return members;
}

bool IsClosed(const Tags& faces) {
  return std::ranges::all_of(faces, [](Tag face) {
    return std::ranges::all_of(FinsOf(face), [](Tag fin) {
      // An edge with one fin is a rim, and its set of faces is open. Two or four fins can be
      // paired off. A face without fins, such as a whole sphere, passes, as there is nothing to
      // test.
      return TheStore().table.Referrers(GetFin(fin).edge, SLB_CLASS_fin).size() % 2 == 0;
    });
  });
}

// A closed set of faces, with the region just inside it.
struct Enclosure {
  Tags faces;
  // Stays at 1 if Nest has nothing to compare, so a lone enclosure counts as looking outwards.
  double volume = 1;  // Negative when the faces look inwards, round a cavity.
  int parent = -1;    // The enclosure next outside it.
};

// The faces of an enclosure as geometry, to find out what lies inside them.
class EnclosureShape {
 public:
  explicit EnclosureShape(const Tags& faces) {
    for (Tag face : faces) faces_.push_back(ShapeOfFace(face));
    tree_ = TreeOf(faces_);
    volume_ = VolumeOf(faces_).amount;
  }

  Box3 Bounds() const { return tree_.Bounds(); }
  double Volume() const { return volume_; }

  bool Surrounds(const EnclosureShape& other) const {
    // Volumes are compared by size because cavities have negative ones. The test also rules out
    // that an enclosure surrounds itself or that two surround each other.
    if (std::abs(other.volume_) >= std::abs(volume_)) return false;
    // One point decides, as enclosures are taken to lie wholly inside or outside one another. A
    // point on the boundary tells nothing, so the next face is tried, and if no face decides the
    // answer is no.
    for (const TrimmedFace& face : other.faces_) {
      const std::optional<SurfaceFoot> sample = face.InteriorPoint();
      if (!sample) continue;
      if (!Bounds().Contains(sample->position)) return false;
      const Containment where = Classify(sample->position, faces_, tree_);
      if (where != Containment::kOn) return where == Containment::kInside;
    }
    return false;
  }

 private:
  std::vector<TrimmedFace> faces_;
  BoxTree tree_;
  double volume_ = 0;
};

void Nest(std::vector<Enclosure>& enclosures) {
  // A single one can only be the outside of the body, so the usual case needs no geometry.
  if (enclosures.size() < 2) return;
  // Both lists have the same order as the enclosures, so one index serves all three.
  std::vector<EnclosureShape> shapes;
  std::vector<Box3> boxes;
  for (Enclosure& enclosure : enclosures) {
    enclosure.volume = shapes.emplace_back(enclosure.faces).Volume();
    boxes.push_back(shapes.back().Bounds());
  }
  const BoxTree tree(boxes);
  for (std::size_t i = 0; i < enclosures.size(); ++i) {
    int& parent = enclosures[i].parent;
    for (int other : tree.Overlapping(boxes[i])) {
      // The parent is the smallest enclosure that surrounds this one. With sizes 1000, 100 and 10,
      // each inside the one before, the last gets the parent of size 100, whichever is met first.
      // The cheap comparison goes first to spare calls of Surrounds.
      const bool isTighter =
          parent < 0 || std::abs(shapes[other].Volume()) < std::abs(shapes[parent].Volume());
      if (isTighter && shapes[other].Surrounds(shapes[i])) parent = other;
    }
  }
}

// Says which shells of a face are meant. Edges and vertices have a single shell, for which the
// side makes no difference.
enum class Sides { kBack, kFront, kBoth };

// Hands out regions and shells, old ones where it can, and deletes those that are left.
class ShellBuilder {
 public:
  explicit ShellBuilder(Tag body) : body_(body) {
    const Tags regions = MembersOf(body, SLB_CLASS_region);
    // The first region is the outside of the body. It is not put among the spare ones, so it is
    // neither given to an enclosure nor deleted. The body must have at least this region.
    outside_ = regions.front();
    spare_.insert(regions.begin() + 1, regions.end());
    for (Tag shell : ShellsOf(body)) spare_.insert(shell);
  }

  Tag Outside() const { return outside_; }

  Tag RegionBeside(const Tags& faces, Sides side, bool solid) {
    for (Tag face : faces) {
      const Tag shell = OldShell(face, side);
      // The erase is part of the test: it claims the region and tells whether it was still free. A
      // region that another enclosure took, or the outside, is passed over. Checking the shell
      // first also keeps a null tag from GetShell.
      if (!spare_.contains(shell) || !spare_.erase(GetShell(shell).region)) continue;
      const Tag region = GetShell(shell).region;
      TheStore().Update<RegionRecord>(region, [&](RegionRecord& record) { record.solid = solid; });
      return region;
    }
    return TheStore().CreateIn(body_, RegionRecord{solid});
  }

  void AddShell(const Tags& members, Sides sides, Tag region) {
    // The first member whose old shell is still unclaimed passes it on, so shells keep their tags
    // where they can. When a shell has split in two, the second part gets a new one.
    const auto old = std::ranges::find_if(
        members, [&](Tag member) { return spare_.contains(OldShell(member, sides)); });
    const Tag shell = old == members.end() ? TheStore().CreateIn(body_, ShellRecord{region})
                                           : OldShell(*old, sides);
    spare_.erase(shell);
    TheStore().Update<ShellRecord>(shell, [&](ShellRecord& record) { record.region = region; });
    for (Tag member : members) Enter(member, sides, shell);
  }

  void Finish() {
    for (SLB_class boundaryClass : {SLB_CLASS_edge, SLB_CLASS_vertex}) {
      for (Tag topology : MembersOf(body_, boundaryClass)) {
        // An edge or vertex that had a shell of its own may bound a face by now, as when a wire
        // edge gains fins. It has to let go of the shell.
        if (OldShell(topology, Sides::kBoth) != SLB_null_tag && !IsShellMember(topology)) {
          Enter(topology, Sides::kBoth, SLB_null_tag);
        }
      }
    }
    // What nobody claimed is out of date. This has to wait until all members have been entered, or
    // shells that are still needed would go.
    for (Tag tag : spare_) Discard(tag);
  }

 private:
  static Tag OldShell(Tag member, Sides sides) {
    const Record& record = TheStore().Get(member);
    if (const auto* edge = record.As<EdgeRecord>()) return edge->shell;
    if (const auto* vertex = record.As<VertexRecord>()) return vertex->shell;
    // For both sides of a face the front shell stands in.
    return sides == Sides::kBack ? GetFace(member).backShell : GetFace(member).frontShell;
  }

  static void Enter(Tag member, Sides sides, Tag shell) {
    Record record = TheStore().Get(member);
    if (auto* edge = record.As<EdgeRecord>()) edge->shell = shell;
    if (auto* vertex = record.As<VertexRecord>()) vertex->shell = shell;
    if (auto* face = record.As<FaceRecord>()) {
      // A face that has one side entered keeps the shell on its other side, so an enclosure can
      // enter front and back in two calls.
      if (sides != Sides::kFront) face->backShell = shell;
      if (sides != Sides::kBack) face->frontShell = shell;
    }
    TheStore().Write(member, std::move(record));
  }

  Tag body_;
  Tag outside_ = SLB_null_tag;
  // Regions and shells from before the rebuild that have not been claimed yet.
  std::set<Tag> spare_;
};

void AddEnclosures(const std::vector<Enclosure>& enclosures, bool holdMaterial,
                   ShellBuilder& builder) {
  Tags regions;
  // All regions are chosen before the first shell is added. An enclosure may come before its
  // parent in the list, and RegionBeside needs the old shells still unclaimed.
  for (const Enclosure& enclosure : enclosures) {
    // The region inside lies behind faces that look outwards and in front of those that look into
    // a cavity. A cavity is not solid.
    const bool looksOut = enclosure.volume > 0;
    regions.push_back(builder.RegionBeside(enclosure.faces, looksOut ? Sides::kBack : Sides::kFront,
                                           looksOut && holdMaterial));
  }
  for (std::size_t i = 0; i < enclosures.size(); ++i) {
    const Enclosure& enclosure = enclosures[i];
    const Tag around = enclosure.parent < 0 ? builder.Outside() : regions[enclosure.parent];
    const bool looksOut = enclosure.volume > 0;
    // In a block of volume 1000 with a cavity of -100, the block has the outside in front and its
    // own region behind. The cavity has its own region in front and that of the block behind.
    builder.AddShell(enclosure.faces, Sides::kFront, looksOut ? around : regions[i]);
    builder.AddShell(enclosure.faces, Sides::kBack, looksOut ? regions[i] : around);
  }
}

}  // namespace

std::vector<Tags> ConnectedPieces(Tag body) {
  Tags seeds;
  for (SLB_class memberClass : {SLB_CLASS_face, SLB_CLASS_edge, SLB_CLASS_vertex}) {
    std::ranges::copy(ShellMembersOf(body, memberClass), std::back_inserter(seeds));
  }
  std::vector<Tags> pieces = Flood(seeds, Touching);
  for (Tags& piece : pieces) {
    // The flood also passes through edges and vertices that bound faces, which belong to no shell.
    // The seed is a shell member, so no piece becomes empty.
    std::erase_if(piece, std::not_fn(IsShellMember));
    SortByIdentifier(piece);
  }
  return pieces;
}

SLB_BODY_type NaturalBodyType(Tag body) {
  const Tags faces = FacesOf(body);
  const Tags wireEdges = ShellMembersOf(body, SLB_CLASS_edge);
  const bool hasLoneVertex = !ShellMembersOf(body, SLB_CLASS_vertex).empty();
  if (faces.empty()) return wireEdges.empty() ? SLB_BODY_type_minimum_c : SLB_BODY_type_wire_c;
  // An edge of no length sweeps no face, and does not stop the rest from being a sheet.
  const auto hasLength = [](Tag edge) { return GetEdge(edge).curve != SLB_null_tag; };
  // Faces together with a wire edge that has a curve, or with a lone vertex, fit none of the
  // simpler types.
  if (std::ranges::any_of(wireEdges, hasLength) || hasLoneVertex) return SLB_BODY_type_general_c;

  // Solid until an edge says otherwise. A cube has two fins on each edge and is solid. Without one
  // face, four edges have a single fin and it is a sheet. Three fins on any edge make the body
  // general at once.
  SLB_BODY_type type = SLB_BODY_type_solid_c;
  for (Tag edge : EdgesOf(body)) {
    const std::size_t finCount = FinsOf(edge).size();
    if (finCount > 2) return SLB_BODY_type_general_c;
    if (finCount == 1) type = SLB_BODY_type_sheet_c;
  }
  return type;
}

void Editor::RebuildShells(Tag body) {
  std::vector<Enclosure> enclosures;
  std::unordered_set<Tag> enclosing;
  for (Tags& faces : Flood(FacesOf(body), NeighboursOf)) {
    if (!IsClosed(faces)) continue;
    // Has to come before the move on the next line, which empties the list.
    enclosing.insert(faces.begin(), faces.end());
    enclosures.push_back({.faces = std::move(faces)});
  }
  Nest(enclosures);

  ShellBuilder builder(body);
  // The closed sets claim old regions and shells first. In a sheet body what they enclose is not
  // solid.
  AddEnclosures(enclosures, BodyTypeOf(body) != SLB_BODY_type_sheet_c, builder);
  // When closed sets take in all faces and there are no wire edges or lone vertices, the second
  // flood can be left out.
  const bool isAllClosed = std::ssize(enclosing) == CountMembers(body, SLB_CLASS_face) &&
                           ShellMembersOf(body, SLB_CLASS_edge).empty() &&
                           ShellMembersOf(body, SLB_CLASS_vertex).empty();
  if (!isAllClosed) {
    for (Tags& piece : ConnectedPieces(body)) {
      // A piece may join closed faces to wires or open faces. The closed ones have their shells
      // already, and the rest of the piece forms one shell in the outside region, with both sides
      // of its faces in it.
      std::erase_if(piece, [&](Tag member) { return enclosing.contains(member); });
      if (!piece.empty()) builder.AddShell(piece, Sides::kBoth, builder.Outside());
    }
  }
  // Comes last, since it deletes the regions and shells that the steps above did not claim.
  builder.Finish();
}

}  // namespace corvane
