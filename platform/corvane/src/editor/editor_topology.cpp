// Making topology and reconnecting it.

#include <algorithm>
#include <map>
#include <set>

#include "editor/editing_steps.h"

namespace corvane {
namespace {

// Makes the vertices, edges, faces and loops of a body and rewires those it has, by writing
// records to the store. MakeLoop, SetLoop and SetBoundary are thin calls of ReplaceLoops, which
// checks the plans, picks old loops and fins to reuse through Salvage, fills the loops with
// FillLoop and discards what is left over. Reuse lets loops and fins keep their tags across an
// edit. Reversals change records in place, and have to turn the fins together with the edge or
// face.
void RequireEnds(Tag body, Tag start, Tag end) {
  if (start == SLB_null_tag && end == SLB_null_tag) return;
  RequireMember(start, SLB_CLASS_vertex, body);
  RequireMember(end, SLB_CLASS_vertex, body);
}

// A plan has either fins or a lone vertex, never both and never neither, and all that it names
// must lie in the body.
void RequirePlan(Tag body, const LoopPlan& plan) {
  Require(plan.uses.empty() != (plan.vertex == SLB_null_tag), SLB_ERROR_bad_topology_c);
  if (plan.uses.empty()) RequireMember(plan.vertex, SLB_CLASS_vertex, body);
  for (const EdgeUse& use : plan.uses) RequireMember(use.edge, SLB_CLASS_edge, body);
}

// The loops and fins that are being replaced, for the new ones to draw on.
class Salvage {
 public:
  // Fins are keyed by edge and direction. It is a multimap because loops can use an edge twice in
  // the same direction, and each of those fins must be there to take.
  explicit Salvage(SLB_tags loops) : order_(loops), loops_(loops.begin(), loops.end()) {
    for (Tag loop : loops) {
      for (Tag fin : GetLoop(loop).fins) {
        fins_.emplace(EdgeUse{GetFin(fin).edge, GetFin(fin).positive}, fin);
      }
    }
  }

  // The old loop that has one of the plan's fins or its vertex; null when there is none.
  Tag TakeLoopLike(const LoopPlan& plan) {
    // Erasing from loops_ both tests that the loop is still free and claims it, so no loop goes to
    // two plans. The fin itself stays in fins_ until FillLoop takes it.
    for (const EdgeUse& use : plan.uses) {
      const auto fin = fins_.find(use);
      if (fin != fins_.end() && loops_.erase(GetFin(fin->second).loop)) {
        return GetFin(fin->second).loop;
      }
    }
    // The vertex may also have loops that are not being replaced. For those erase returns 0 and
    // the search goes on.
    if (plan.vertex != SLB_null_tag) {
      for (Tag loop : LoopsOf(plan.vertex)) {
        if (loops_.erase(loop)) return loop;
      }
    }
    return SLB_null_tag;
  }

  // Gives the first unclaimed loop in the caller's order, or null when none is left. Loops that
  // TakeLoopLike has claimed are still in order_, so each is tested against loops_.
  Tag TakeAnyLoop() {
    for (; !order_.empty(); order_ = order_.subspan(1)) {
      if (loops_.erase(order_.front())) return order_.front();
    }
    return SLB_null_tag;
  }

  // Removes one matching fin, so that a second use of the same edge and direction gets another fin
  // or null, never the same one.
  Tag TakeFin(const EdgeUse& use) {
    const auto entry = fins_.extract(use);
    return entry ? entry.mapped() : SLB_null_tag;
  }

  // Must come after the last FillLoop: until then a fin or loop still held here may be wanted by a
  // plan.
  void DiscardRest() {
    for (const auto& [use, fin] : fins_) Discard(fin);
    for (Tag loop : loops_) Discard(loop);
  }

 private:
  SLB_tags order_;
  std::set<Tag> loops_;
  std::multimap<EdgeUse, Tag> fins_;
};

void FillLoop(Tag loop, Tag face, const LoopPlan& plan, Salvage& salvage) {
  Store& store = TheStore();
  LoopRecord next{.face = face, .vertex = plan.vertex};
  next.fins.reserve(plan.uses.size());
  for (const EdgeUse& use : plan.uses) {
    const FinRecord record{loop, use.edge, use.positive};
    Tag fin = salvage.TakeFin(use);
    if (fin == SLB_null_tag) {
      fin = store.CreateIn(BodyOf(face), record);
    } else {
      // The whole record is replaced, since a reused fin may come from another of the replaced
      // loops.
      store.Update<FinRecord>(fin, [&](FinRecord& old) { old = record; });
    }
    next.fins.push_back(fin);
  }
  store.Update<LoopRecord>(loop, [&](LoopRecord& old) {
    // The same cycle from another start is no change.
    if (!old.fins.empty()) {
      // With old fins 5, 6, 7 and new fins 7, 5, 6 the list is turned to 5, 6, 7 and equals the
      // old one. If the old first fin is not among the new, find gives the end and rotate leaves
      // the planned order.
      std::ranges::rotate(next.fins, std::ranges::find(next.fins, old.fins.front()));
    }
    old = std::move(next);
  });
}

void FlipFins(SLB_tags fins) {
  for (Tag fin : fins) {
    TheStore().Update<FinRecord>(fin,
                                 [](FinRecord& record) { record.positive = !record.positive; });
  }
}

}  // namespace

void RequireMember(Tag entity, SLB_class entityClass, Tag body) {
  RequireClass(entity, entityClass);
  Require(BodyOf(entity) == body, SLB_ERROR_wrong_part_c);
}

Tags ReplaceLoops(Tag face, SLB_tags loops, std::span<const LoopPlan> plans) {
  RequireClass(face, SLB_CLASS_face);
  const Tag body = BodyOf(face);
  // All plans are checked before a loop is claimed or a record written.
  for (const LoopPlan& plan : plans) RequirePlan(body, plan);

  Salvage salvage(loops);
  Tags homes;
  // Likeness is settled for all plans before any other loop is given out or any fin rewritten.
  // Otherwise a plan without a match could take the loop that a later plan resembles, and
  // TakeLoopLike would read fins that already name their new loop.
  for (const LoopPlan& plan : plans) homes.push_back(salvage.TakeLoopLike(plan));
  for (std::size_t i = 0; i < plans.size(); ++i) {
    // With two old loops and three plans, one of them like an old loop, the next plan takes the
    // other old loop and the last gets a new one.
    if (homes[i] == SLB_null_tag) homes[i] = salvage.TakeAnyLoop();
    if (homes[i] == SLB_null_tag) homes[i] = TheStore().CreateIn(body, LoopRecord{.face = face});
    FillLoop(homes[i], face, plans[i], salvage);
  }
  salvage.DiscardRest();
  return homes;
}

// Reads a loop back into the form that ReplaceLoops takes, with the fins in their order round the
// loop.
LoopPlan PlanOf(Tag loop) {
  const LoopRecord& record = GetLoop(loop);
  LoopPlan plan{.vertex = record.vertex};
  for (Tag fin : record.fins) plan.uses.push_back({GetFin(fin).edge, GetFin(fin).positive});
  return plan;
}

Tag Editor::MakeBody(SLB_BODY_type type, Tag partition) {
  Store& store = TheStore();
  if (partition == SLB_null_tag) partition = store.currentPartition;
  RequireClass(partition, SLB_CLASS_partition);
  const Tag body = store.CreateFree(BodyRecord{.type = type}, partition);
  // A body starts with one region that is not solid. RequireConsistent refuses a part that has no
  // region at all.
  store.CreateIn(body, RegionRecord{.solid = false});
  return body;
}

void Editor::SetBodyType(Tag body, SLB_BODY_type type) {
  TheStore().Update<BodyRecord>(body, [&](BodyRecord& record) { record.type = type; });
}

Tag Editor::MakeVertex(Tag body, const std::optional<Vec3>& position) {
  // A vertex may do without a position, and then has a null point. A position that is given must
  // be finite.
  Require(!position || IsFinite(*position), SLB_ERROR_bad_geometry_c);
  Store& store = TheStore();
  return store.CreateIn(
      body, VertexRecord{.point = position ? store.CreateIn(body, *position) : SLB_null_tag});
}

Tag Editor::MakeEdge(Tag body, const Curve& curve, bool sense, Tag start, Tag end) {
  RequireEnds(body, start, end);
  Store& store = TheStore();
  return store.CreateIn(
      body, EdgeRecord{curve ? store.CreateIn(body, curve) : SLB_null_tag, sense, start, end});
}

Tag Editor::MakeFace(Tag body, const Surface& surface, bool sense) {
  Store& store = TheStore();
  return store.CreateIn(body,
                        FaceRecord{surface ? store.CreateIn(body, surface) : SLB_null_tag, sense});
}

Tag Editor::MakeFaceBeside(Tag neighbour, const Surface& surface, bool sense) {
  const FaceRecord& beside = GetFace(neighbour);
  const Tag face = MakeFace(BodyOf(neighbour), surface, sense);
  // MakeFace sets no shells, so the new face takes those of its neighbour, back for back and front
  // for front.
  TheStore().Update<FaceRecord>(face, [&](FaceRecord& record) {
    record.backShell = beside.backShell;
    record.frontShell = beside.frontShell;
  });
  return face;
}

Tag Editor::MakeLoop(Tag face, const LoopPlan& plan) {
  // There are no old loops to draw on, so the one plan gives exactly one new loop.
  return ReplaceLoops(face, {}, {&plan, 1}).front();
}

void Editor::SetLoop(Tag loop, const LoopPlan& plan) {
  // The only old loop is taken either for its likeness or as the one left over, so the loop keeps
  // its tag whatever the plan says.
  ReplaceLoops(GetLoop(loop).face, {&loop, 1}, {&plan, 1});
}

void Editor::SetBoundary(Tag face, std::span<const LoopPlan> plans) {
  ReplaceLoops(face, LoopsOf(face), plans);
}

void Editor::MoveLoop(Tag loop, Tag face) {
  // The loop must stay within its body. Its fins name the loop and not the face, so they need no
  // change.
  RequireMember(face, SLB_CLASS_face, BodyOf(loop));
  TheStore().Update<LoopRecord>(loop, [&](LoopRecord& record) { record.face = face; });
}

void Editor::SetVertices(Tag edge, Tag start, Tag end) {
  RequireEnds(BodyOf(edge), start, end);
  TheStore().Update<EdgeRecord>(edge, [&](EdgeRecord& record) {
    record.start = start;
    record.end = end;
  });
}

void Editor::ReverseEdge(Tag edge) {
  TheStore().Update<EdgeRecord>(edge, [](EdgeRecord& record) {
    // The fins are flipped below so that each loop still runs the same way. A fin that goes from A
    // to B is positive on the edge A-B and must be negative once the edge is B-A.
    std::swap(record.start, record.end);
    record.sense = !record.sense;
  });
  FlipFins(FinsOf(edge));
}

void Editor::ReverseFace(Tag face) {
  Store& store = TheStore();
  store.Update<FaceRecord>(face, [](FaceRecord& record) {
    record.sense = !record.sense;
    std::swap(record.backShell, record.frontShell);
  });
  FlipFins(FinsOf(face));
  for (Tag loop : LoopsOf(face)) {
    // Flipped fins join up only in reverse order. A-B, B-C, C-A become B-A, C-B, A-C, and read
    // backwards they give the cycle A-C, C-B, B-A.
    store.Update<LoopRecord>(loop, [](LoopRecord& record) { std::ranges::reverse(record.fins); });
  }
}

}  // namespace corvane
