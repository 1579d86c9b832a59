// Which references a mirror maps onto each other: for a seed, through a tree of nested mirrors, and
// between two rigid groups.

#include <span>
#include <unordered_set>

#include "model/references/reference.h"
#include "model/structures/structure_analyser.h"

namespace ZELMOUNIT017 {
namespace {

using References = StructureAnalyser::References;
using Path = std::span<const int>;

// Every level of a path doubles the leaves at its end. Missing ones are appended as nulls.
void CollectLeavesAtPath(Object* object, Path path, References& leaves) {
  const Mirror* mirror = AsMirror(object);
  // A reference reached before the path is used up adds a single leaf, however many places are
  // left. The list then falls short of a full level, and GetMirroredPairAtPath turns it down by
  // its size.
  if (AsReference(object)) {
    leaves.push_back(AsReference(object));
  } else if (!mirror || path.empty()) {
    // A gap with k places still to go stands for 2^k leaves: with two left, four nulls are
    // appended. That keeps the leaves after it at their index, so the same index still means the
    // same place on both sides.
    leaves.resize(leaves.size() + (std::size_t{1} << path.size()));
  } else {
    for (const std::size_t side : {Mirror::kSide1, Mirror::kSide2}) {
      CollectLeavesAtPath(mirror->GetSideXObjectAt(side, path.back()), path.first(path.size() - 1),
                          leaves);
    }
  }
}

// The first pair of leaves at the end of the path that is complete.
bool GetMirroredPairAtPath(Mirror& mirror, Path path, MirrorSymmetry& symmetry) {
  // The last entry of the path is the place in this mirror, and the ones before it lead on through
  // the mirrors nested there, so the path must not be empty. With {2, 0}, the object at place 0 of
  // each side is taken, and place 2 of both its sides gives two leaves for each list.
  const Path below = path.first(path.size() - 1);
  References side1;
  References side2;
  CollectLeavesAtPath(mirror.GetSideXObjectAt(Mirror::kSide1, path.back()), below, side1);
  CollectLeavesAtPath(mirror.GetSideXObjectAt(Mirror::kSide2, path.back()), below, side2);
  const std::size_t count = std::size_t{1} << below.size();
  if (side1.size() != count || side2.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (mirror.MakeMirrorSymmetry(side1[i], side2[i], symmetry)) return true;
  }
  return false;
}

// The places come out in ascending order, which set_intersection relies on. Once a list has given
// a place, the next one is not searched, so of a group spread over both sides only the members in
// the first list count.
std::vector<std::size_t> GetPositionsInFirstHoldingList(const StructureAnalyser::Group& group,
                                                        const std::vector<References>& lists) {
  const std::unordered_set<const Object*> wanted(group.begin(), group.end());
  std::vector<std::size_t> places;
  for (const References& list : lists) {
    for (std::size_t place = 0; place < list.size(); ++place) {
      if (list[place] && wanted.contains(list[place])) places.push_back(place);
    }
    if (!places.empty()) break;
  }
  return places;
}

}  // namespace

// ---- From the records

Reference* StructureAnalyser::GetMirrorPartner(const StructureRecord& record, Object* object,
                                               MirrorSymmetry& symmetry) {
  Mirror* mirror = AsMirror(record.object);
  Reference* reference = AsReference(object);
  if (!mirror || !reference) return nullptr;
  for (const std::size_t side : {Mirror::kSide1, Mirror::kSide2}) {
    const References& list = record.referenceLists[side];
    const auto entry = std::ranges::find(list, reference);
    if (entry == list.end()) continue;
    // The lists of the two sides run parallel, so the partner stands at the same index in the
    // other list. If no symmetry can be made with it the answer is null, and the second side is
    // not tried.
    Reference* partner = record.referenceLists[1 - side][entry - list.begin()];
    return mirror->MakeMirrorSymmetry(partner, reference, symmetry) ? partner : nullptr;
  }
  return nullptr;
}

void StructureAnalyser::GetAllMirrorSymmetriesFromSeed(Reference& seed,
                                                       Symmetries& symmetries) const {
  for (const StructureRecord* record : records_) {
    const Mirror* mirror = AsMirror(record->object);
    if (!mirror || !record->Holds(&seed)) continue;
    const bool isPlane = mirror->GetMirrorPlaneReference() == &seed;
    // Each place of side 1 already stands for a pair, so a plane as seed needs no walk over side
    // 2. The plane of a nested mirror can also stand in the reference lists of the outer one,
    // which then gives the pair it forms with its copy.
    for (Reference* each : isPlane ? record->referenceLists[Mirror::kSide1] : References{&seed}) {
      MirrorSymmetry symmetry;
      if (GetMirrorPartner(*record, each, symmetry)) symmetries.push_back(symmetry);
    }
  }
}

bool StructureAnalyser::SymmetryInvolvesReference(const MirrorSymmetry& symmetry,
                                                  const Reference* reference, bool includePlane) {
  return symmetry.first == reference || symmetry.second == reference ||
         (includePlane && symmetry.mirror->GetMirrorPlaneReference() == reference);
}

// Pools all mirrors that share the plane, and succeeds when each reference is on exactly one side
// among them. One that is on side 1 of one mirror and on side 2 of another counts as both, which
// gives false. Read `sameSide` only after true: it is left untouched when no mirror has the plane.
bool StructureAnalyser::ClassifyMirrorSides(Reference* plane, const Reference* a,
                                            const Reference* b, bool& sameSide) const {
  const std::vector<Mirror*> mirrors = GetMirrorsWithPlane(plane);
  if (mirrors.empty()) return false;
  const auto isOn = [&](std::size_t side, const Reference* reference) {
    return std::ranges::any_of(mirrors, [&](const Mirror* mirror) {
      const StructureRecord* record = GetStructureRecord(mirror);
      return record && std::ranges::count(record->referenceLists[side], reference) > 0;
    });
  };
  const bool a1 = isOn(Mirror::kSide1, a), a2 = isOn(Mirror::kSide2, a);
  const bool b1 = isOn(Mirror::kSide1, b), b2 = isOn(Mirror::kSide2, b);
  sameSide = (a1 && b1) || (a2 && b2);
  return a1 != a2 && b1 != b2;
}

// ---- Between rigid groups

void StructureAnalyser::AppendCommonMirrorPositions(const StructureRecord& record, const Group& a,
                                                    const Group& b, RigidSymmetryPair& pair) {
  // A place counts when both groups have a member there, on whichever side. With one group at
  // places 0 and 2 and the other at 2 and 3, only place 2 is added. Side 1 goes to `first` even if
  // it came from `b`.
  std::vector<std::size_t> common;
  std::ranges::set_intersection(GetPositionsInFirstHoldingList(a, record.referenceLists),
                                GetPositionsInFirstHoldingList(b, record.referenceLists),
                                std::back_inserter(common));
  for (const std::size_t place : common) {
    pair.first.push_back(record.referenceLists[Mirror::kSide1][place]);
    pair.second.push_back(record.referenceLists[Mirror::kSide2][place]);
  }
}

// Gives a pair the same form whichever group came first. Sorting each side by itself gives up the
// match by index, so partners must afterwards be looked up in the record, as MatchMirrorSides
// does.
void StructureAnalyser::CanonicaliseRigidSymmetryPair(RigidSymmetryPair& pair) {
  std::ranges::sort(pair.first, TaggedEntityPtrLessThan());
  std::ranges::sort(pair.second, TaggedEntityPtrLessThan());
  if (!ObjectGroupLessThan()(pair.first, pair.second)) pair.first.swap(pair.second);
}

bool StructureAnalyser::MatchMirrorSides(const RigidSymmetryPair& pair,
                                         Symmetries& symmetries) const {
  const StructureRecord* record = GetStructureRecord(pair.mirror);
  std::unordered_multiset<const Reference*> unmatched(pair.second.begin(), pair.second.end());
  for (Reference* reference : pair.first) {
    MirrorSymmetry symmetry;
    const Reference* partner = record ? GetMirrorPartner(*record, reference, symmetry) : nullptr;
    // Takes out one entry for each match, so a partner needed twice must be listed twice. On
    // false, the symmetries found before the failure stay in the list.
    if (!partner || !unmatched.extract(partner)) return false;
    symmetries.push_back(symmetry);
  }
  return true;
}

// ---- Through nested mirrors

void StructureAnalyser::RecordMirrorSymmetriesOfReference(Mirror* mirror, Reference* reference) {
  if (reference != mirror->GetMirrorPlaneReference()) {
    const int place = mirror->GetMirrorSideArrayIndexFromObject(reference);
    if (place != Mirror::kNoPlace) RecordSymmetriesUpMirrorPath(mirror, {place});
    return;
  }
  // Side 1 is enough, because the way down from the top visits both sides. A nested mirror is
  // entered through its own plane, and the climb from its leaves passes through this mirror again.
  for (int place = 0; place < std::ssize(mirror->GetSide1Objects()); ++place) {
    if (mirror->GetSide1ReferenceAt(place)) {
      RecordSymmetriesUpMirrorPath(mirror, {place});
    } else if (Mirror* child = mirror->GetSide1MirrorAt(place)) {
      RecordMirrorSymmetriesOfReference(child, child->GetMirrorPlaneReference());
    }
  }
}

// Climbs to every top, from which the way down covers both sides at each level. So a path that has
// been climbed once, from whichever side, has nothing more to give.
void StructureAnalyser::RecordSymmetriesUpMirrorPath(Mirror* mirror, const SidePath& path) {
  std::vector<Mirror*> parents;
  GetParentMirrors(mirror, parents);
  if (parents.empty()) RecordSymmetriesDownMirrorPath(mirror, path);
  for (Mirror* parent : parents) {
    // The place in the parent goes to the end, so the path reads from the innermost mirror
    // outwards. A leaf at place 2 of a child that is at place 0 of its parent gives {2, 0}.
    SidePath longer = path;
    longer.push_back(parent->GetMirrorSideArrayIndexFromObject(mirror));
    if (longer.back() != Mirror::kNoPlace && visitedMirrorPaths_.emplace(parent, longer).second) {
      RecordSymmetriesUpMirrorPath(parent, longer);
    }
  }
}

void StructureAnalyser::RecordSymmetriesDownMirrorPath(Mirror* mirror, SidePath path) {
  if (!mirror || path.empty()) return;
  MirrorSymmetry found;
  // Different climbs can lead to the same pair, so the set decides whether it is new before the
  // list takes it. A level without a complete pair does not stop the descent.
  if (GetMirroredPairAtPath(*mirror, path, found) &&
      knownSymmetries_.emplace(found.mirror, found.first, found.second).second) {
    symmetries_.push_back(found);
  }
  // Drops the place that belongs to this mirror, so that the last entry is again the place in the
  // mirror entered next. A place that holds no mirror ends the descent.
  const int place = path.back();
  path.pop_back();
  RecordSymmetriesDownMirrorPath(mirror->GetSide1MirrorAt(place), path);
  RecordSymmetriesDownMirrorPath(mirror->GetSide2MirrorAt(place), path);
}

void StructureAnalyser::AppendRecordedSymmetries(const Reference* reference, bool includePlane,
                                                 Symmetries& symmetries) const {
  for (const MirrorSymmetry& symmetry : symmetries_) {
    if (SymmetryInvolvesReference(symmetry, reference, includePlane))
      symmetries.push_back(symmetry);
  }
}

}  // namespace ZELMOUNIT017
