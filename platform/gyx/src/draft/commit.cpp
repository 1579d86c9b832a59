/*
 * Writes the changed records of a draft as editor calls, in an order in which each step finds the
 * tags that it needs. Vertices come first, then edges, then faces; ids below zero, given to what
 * the draft made, get their tags in `made_` on the way. Boundaries can then name edges, and the
 * dead can be merged into heirs that exist. Shells are rebuilt last, from the faces that remain.
 */
#include "draft/commit.h"

#include <algorithm>
#include <set>

#include "stored/upkeep.h"

namespace gyx {
namespace {

class Writer {
 public:
  Writer(const Draft& draft, Editor& editor) : draft_(draft), editor_(editor) {}

  std::map<Id, Tag> Run() {
    // The draft reads the model on demand, so all reading comes before the first write.
    for (Id face : Living(draft_.ChangedFaces(), &Draft::Face)) {
      // Loops are kept here in draft ids and turned into tags only in WriteBoundaries, when the
      // new edges have theirs.
      if (draft_.Face(face).rewired) boundaries_.emplace_back(face, draft_.LoopsOfFace(face));
      if (!IsInModel(face)) neighbours_[face] = ModelFaceNear(face);
    }

    WriteVertices();
    WriteEdges();
    WriteFaces();
    // A split may come from something that is itself dead in the draft, so origins are noted
    // before Bury takes it out of the model.
    NoteOrigins(draft_.ChangedVertices(), &Draft::Vertex);
    NoteOrigins(draft_.ChangedEdges(), &Draft::Edge);
    NoteOrigins(draft_.ChangedFaces(), &Draft::Face);
    // Living faces get their new boundaries before the dead edges go, and the dead go faces first,
    // vertices last, so that each is let go by what used it.
    WriteBoundaries();
    Bury(draft_.ChangedFaces(), &Draft::Face);
    Bury(draft_.ChangedEdges(), &Draft::Edge);
    Bury(draft_.ChangedVertices(), &Draft::Vertex);
    if (draft_.ShellsChanged()) editor_.RebuildShells(draft_.Body());
    return std::move(made_);
  }

 private:
  template <typename Record>
  using Getter = const Record& (Draft::*)(Id) const;

  template <typename Record>
  Ids Living(Ids ids, Getter<Record> get) const {
    std::erase_if(ids, [&](Id id) { return (draft_.*get)(id).lineage.dead; });
    return ids;
  }

  // Null for what was made and died again in the draft.
  Tag TagOf(Id id) const {
    if (id >= 0) return id;
    const auto found = made_.find(id);
    return found == made_.end() ? SLB_null_tag : found->second;
  }

  // A face whose shells a new face can share; null when it is in a shell of new faces alone.
  Tag ModelFaceNear(Id face) const {
    Ids reached{face};
    // With `kOutside` counted as seen, the search does not go on across the border of a sheet.
    std::set<Id> seen{face, kOutside};
    for (std::size_t i = 0; i < reached.size(); ++i) {
      for (Fin fin : draft_.FinsOfFace(reached[i])) {
        const Id other = draft_.FaceOf(fin.Mate());
        if (IsInModel(other)) return other;
        if (seen.insert(other).second) reached.push_back(other);
      }
    }
    return SLB_null_tag;
  }

  void WriteVertices() {
    for (Id id : Living(draft_.ChangedVertices(), &Draft::Vertex)) {
      const DraftVertex& vertex = draft_.Vertex(id);
      if (IsInModel(id)) {
        editor_.SetPosition(id, vertex.position);
      } else {
        made_[id] = editor_.MakeVertex(draft_.Body(), vertex.position);
      }
      editor_.SetTolerance(TagOf(id), vertex.tolerance);
    }
  }

  void WriteEdges() {
    for (Id id : Living(draft_.ChangedEdges(), &Draft::Edge)) {
      const DraftEdge& edge = draft_.Edge(id);
      const Tag start = TagOf(edge.start), end = TagOf(edge.end);
      if (!IsInModel(id)) {
        made_[id] = editor_.MakeEdge(draft_.Body(), edge.arc.curve, edge.sense, start, end);
      } else {
        editor_.SetCurve(id, edge.arc.curve, edge.sense);
        if (GetEdge(id).start != start || GetEdge(id).end != end)
          editor_.SetVertices(id, start, end);
      }
      // Compared with the model's record after the edge is written, so a new edge too is given a
      // tolerance only where it differs.
      if (GetEdge(TagOf(id)).tolerance != edge.tolerance) {
        editor_.SetTolerance(TagOf(id), edge.tolerance);
      }
    }
  }

  void WriteFaces() {
    // If faces 10 and 12 share a surface and both move to the same plane, 10 is given the plane
    // and entered here under the old surface; 12 then finds 10 and shares its new one. The key
    // must be read before the face is written.
    std::map<Tag, Tags> leavers;  // By their old surface.
    for (Id id : Living(draft_.ChangedFaces(), &Draft::Face)) {
      const auto& [surface, sense] = draft_.Face(id).shape;
      if (!IsInModel(id)) {
        const Tag neighbour = neighbours_.at(id);
        made_[id] = neighbour ? editor_.MakeFaceBeside(neighbour, surface, sense)
                              : editor_.MakeFace(draft_.Body(), surface, sense);
      } else if (surface == SurfaceOf(id)) {
        editor_.SetSense(id, sense);
      } else {
        Tags& others = leavers[GetFace(id).surface];
        const auto twin =
            std::ranges::find_if(others, [&](Tag other) { return SurfaceOf(other) == surface; });
        if (twin != others.end()) {
          editor_.ShareSurface(id, *twin, sense);
        } else {
          editor_.SetSurface(id, surface, sense);
          others.push_back(id);
        }
      }
    }
  }

  template <typename Record>
  void NoteOrigins(const Ids& changed, Getter<Record> get) {
    for (Id id : Living(changed, get)) {
      if (IsInModel(id)) continue;
      // Climbs past ancestors made in the draft. If -3 was split from -2, and -2 from model face
      // 40, the new face is noted as split from 40. If the climb ends at something that was not
      // split, that ancestor's `madeFrom` counts.
      const Lineage* lineage = &(draft_.*get)(id).lineage;
      while (lineage->splitFrom < 0) lineage = &(draft_.*get)(lineage->splitFrom).lineage;
      const Tag tag = TagOf(id);
      if (IsInModel(lineage->splitFrom)) {
        editor_.NoteSplit(lineage->splitFrom, tag);
      } else {
        editor_.Track(SLB_track_create_c,
                      IsInModel(lineage->madeFrom) ? Tags{lineage->madeFrom} : Tags{}, {&tag, 1});
      }
    }
  }

  void WriteBoundaries() {
    for (const auto& [face, loops] : boundaries_) {
      std::vector<LoopPlan> plans;
      for (const Fins& loop : loops) {
        LoopPlan& plan = plans.emplace_back();
        for (Fin fin : loop) plan.uses.push_back({TagOf(fin.edge), fin.positive});
      }
      for (Id apex : draft_.Face(face).apexes) plans.push_back({.vertex = TagOf(apex)});
      editor_.SetBoundary(TagOf(face), plans);
    }
  }

  // An heir is always in the draft, since it was changed when it inherited.
  template <typename Record>
  void Bury(const Ids& changed, Getter<Record> get) {
    for (Id id : changed) {
      if (!IsInModel(id) || !(draft_.*get)(id).lineage.dead) continue;
      Id heir = id;
      // Heirs may have died in turn: if 7 left its place to 9 and 9 to 12, 7 is merged into 12. A
      // chain that ends in kNone means deletion.
      while (heir != kNone && (draft_.*get)(heir).lineage.dead) {
        heir = (draft_.*get)(heir).lineage.heir;
      }
      if (heir == kNone) {
        editor_.Delete(id);
      } else {
        // Noted while both faces are still in the model.
        if (IsA(id, SLB_CLASS_face)) NoteFaceMerge(editor_, TagOf(heir), id);
        editor_.MergeInto(id, TagOf(heir));
      }
    }
  }

  const Draft& draft_;
  Editor& editor_;
  std::vector<std::pair<Id, std::vector<Fins>>> boundaries_;
  std::map<Id, Tag> neighbours_;
  std::map<Id, Tag> made_;
};

}  // namespace

std::map<Id, Tag> Commit(const Draft& draft, Editor& editor) { return Writer(draft, editor).Run(); }

}  // namespace gyx
