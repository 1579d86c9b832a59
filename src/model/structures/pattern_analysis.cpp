// What configure needs to know of a pattern before it goes to the solver: which faces to ignore,
// which only repeat another occurrence, and whether it is complete enough to be solved sparsely.

#include <algorithm>
#include <ranges>

#include "features/identify_chamfers_options.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/structures/pattern.h"
#include "session/interaction.h"
#include "toolkit/features.h"

namespace ZELMOUNIT017 {
namespace {

// What a blend or chamfer rests on. One within a rigid feature goes with that, and has none.
std::vector<Tag> UndersOf(Interaction& interaction, Tag entity) {
  // An empty result makes IdentifyPatternFaceTypes call the face patterned, so a face that is
  // neither blend nor chamfer, or that belongs to a rigid feature, is never ignored on account of
  // its unders.
  std::vector<Tag> unders;
  if (entity == kNullTag || interaction.TopolHasRigidFeature(entity)) return unders;
  // Chamfers are tried only when the blend enquiry fails, so a blend never reaches the chamfer
  // options.
  if (!interaction.EntityGetBlendUnders(entity, unders)) {
    const auto options = interaction.GetDefaultEntityIdentifyChamfersOptions();
    interaction.EntityGetChamferUnders(entity, &unders, &options);
  }
  return unders;
}

// The tag is null and the list empty for a member without a rigid feature. StandsOn is then false
// for any face, so a true answer also proves that the tag is set.
struct RigidFeature {
  Tag tag = kNullTag;
  std::vector<Tag> unders;

  bool StandsOn(Tag face) const { return std::ranges::count(unders, face) > 0; }
};

// EntityOfMember gives the null tag for whatever is not a reference, so a child pattern yields an
// empty feature here and a parent pattern contributes no RPFs of its own.
RigidFeature RigidFeatureOf(Interaction& interaction, Object* member) {
  RigidFeature feature;
  const Tag entity = EntityOfMember(member);
  if (entity != kNullTag) feature.tag = interaction.TopolGetRigidFeature(entity);
  if (feature.tag != kNullTag) {
    ToolkitFeatAskUnders(feature.tag, interaction.GetFeatureMultipleBodyParameters(entity),
                         feature.unders);
  }
  return feature;
}

// Only a reference whose entity still exists counts. The children of a parent pattern are not
// references, so all its occurrences have a live count of 0.
bool IsLive(const SLBUtils& utils, Object* member) {
  return AsReference(member) && utils.IsEntity(EntityOfMember(member));
}

bool MeetsOnlyOneOtherAtEachEnd(const SLBUtils& utils, Tag edge, const std::set<Tag>& edges) {
  std::vector<Tag> vertices;
  utils.GetEdgeVertices(edge, vertices);
  // An edge without vertices passes, as it has no end at which another could meet it. One with a
  // single vertex fails.
  if (!vertices.empty() && vertices.size() != 2) return false;
  return std::ranges::all_of(vertices, [&](Tag vertex) {
    if (vertex == kNullTag) return true;
    std::vector<Tag> meeting;
    utils.VertexGetOrientedEdges(vertex, meeting);
    // Exactly two edges must meet, and both must belong to the pattern. A third edge at the vertex
    // fails the test even if it is a member too.
    return meeting.size() == 2 && edges.contains(meeting[0]) && edges.contains(meeting[1]);
  });
}

}  // namespace

// A face is ignored when its unders lie partly in the occurrence and partly outside. With unders
// {a, b} and only a in the occurrence, outside is 2 - 1 = 1, which is between 0 and 2, so it is
// ignored. With both inside (0) or both outside (2) it is patterned. The members come from the
// argument, not from the stored occurrences.
bool Pattern::IdentifyPatternFaceTypes(const Members& occurrence, int faceIndex) {
  if (faceIndex < 0 || faceIndex >= std::ssize(occurrence)) return false;
  // This stands before the member check, so an ignored index succeeds even where this occurrence
  // has no reference.
  if (IsIgnored(faceIndex)) return true;
  if (!AsReference(occurrence[faceIndex])) return false;

  const std::vector<Tag> unders =
      UndersOf(*GetInteraction(), EntityOfMember(occurrence[faceIndex]));
  auto outside = std::ssize(unders);
  for (const Tag under : unders) outside -= std::ranges::count(occurrence, under, EntityOfMember);
  const bool straddles = outside > 0 && outside < std::ssize(unders);
  return SetPatternFaceType(straddles ? PatternFaceType::kIgnored : PatternFaceType::kPatterned,
                            faceIndex);
}

// ---- Redundancy

void Pattern::InsertRedundantData(bool sparse, std::set<Tag>& redundantFaces,
                                  RPFToPattern& rpfToPattern, PatternRPFs& patternRpfs) {
  InsertRedundantRuleFaces(sparse, redundantFaces);
  Occurrences filtered;
  OccurrenceGroups groups;
  int faceCount = 0;
  int maxLiveFaceCount = 0;
  GroupOccurrencesByLiveFaceCount(filtered, groups, faceCount, maxLiveFaceCount);
  std::vector<int> referenceOccurrences;
  SelectReferenceOccurrences(groups, maxLiveFaceCount, referenceOccurrences);
  InsertRedundantRPFs(referenceOccurrences, faceCount, rpfToPattern, patternRpfs);
}

// Occurrences are grouped by live filtered members. Live counts of 4, 3 and 4 give the groups 3:
// {1} and 4: {0, 2}, with a maximum of 4. `groups` is not cleared here, so it must come in empty.
void Pattern::GroupOccurrencesByLiveFaceCount(Occurrences& filtered, OccurrenceGroups& groups,
                                              int& faceCount, int& maxLiveFaceCount) const {
  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  faceCount = maxLiveFaceCount = 0;
  GetFilteredOccurrences(filtered);
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    const auto live = static_cast<int>(
        std::ranges::count_if(filtered[i], [&](Object* member) { return IsLive(utils, member); }));
    groups[live].push_back(i);
    maxLiveFaceCount = std::max(maxLiveFaceCount, live);
    // The size is taken from the first occurrence that has a member list, since a cleared one
    // would give 0. It counts places, filled or not.
    if (faceCount == 0) faceCount = static_cast<int>(filtered[i].size());
  }
}

void Pattern::InsertRedundantRuleFaces(bool sparse, std::set<Tag>& faces) const {
  if (!HasRedundantRuleFaces()) return;
  if (IsParentPattern()) {
    std::vector<Tag> repeated;
    for (int i = 1; i < GetOccurrenceCount(); ++i) {
      // This overload appends, so one list gathers the faces of every child after the first. The
      // first child is the master here, whatever `sparse` says.
      if (const Pattern* child = GetChildPatternAt(i)) child->GetFilteredFaces(repeated);
    }
    faces.insert(repeated.begin(), repeated.end());
    return;
  }

  Occurrences filtered;
  OccurrenceGroups groups;
  int faceCount = 0;
  int maxLiveFaceCount = 0;
  GroupOccurrencesByLiveFaceCount(filtered, groups, faceCount, maxLiveFaceCount);
  // This also covers a pattern without occurrences, for which there would be no master to index
  // below.
  if (maxLiveFaceCount == 0) return;
  // Groups are filled in ascending order, so the front is the lowest of the fullest occurrences. A
  // sparse solve keeps occurrence 0 even if others are fuller, and places that it lacks then make
  // nothing redundant.
  const int master = sparse ? 0 : groups[maxLiveFaceCount].front();

  const SLBUtils& utils = GetInteraction()->GetSLBUtils();
  for (int faceIndex = 0; faceIndex < std::ssize(filtered[master]); ++faceIndex) {
    if (!IsLive(utils, filtered[master][faceIndex])) continue;
    for (int i = 0; i < GetOccurrenceCount(); ++i) {
      // The unfiltered member will do, because an ignored index is null in the filtered master and
      // was skipped above. GetMemberAt also answers null where this occurrence is shorter than the
      // master.
      Object* member = GetMemberAt(i, faceIndex);
      if (i != master && IsLive(utils, member)) faces.insert(EntityOfMember(member));
    }
  }
}

void Pattern::SelectReferenceOccurrences(const OccurrenceGroups& /*groups*/,
                                         int /*maxLiveFaceCount*/,
                                         std::vector<int>& /*occurrences*/) const {}

const std::vector<int>* Pattern::FindFullOccurrences(const OccurrenceGroups& groups,
                                                     int maxLiveFaceCount) const {
  const auto ignored = std::ranges::count(fields_.faceTypes, PatternFaceType::kIgnored);
  const auto group = groups.find(maxLiveFaceCount - static_cast<int>(ignored));
  // The result points into `groups`, so the caller must keep that map alive while using it.
  return group != groups.end() && group->second.size() >= 2 ? &group->second : nullptr;
}

void Pattern::InsertRedundantRPFs(const std::vector<int>& referenceOccurrences, int faceCount,
                                  RPFToPattern& rpfToPattern, PatternRPFs& patternRpfs) {
  std::vector<Tag> unders;
  if (!FindCommonRPFUnders(referenceOccurrences, faceCount, unders)) return;
  for (int i = 0; i < GetOccurrenceCount(); ++i) {
    // The reference occurrences keep their RPFs, as the spacing is measured from them.
    if (std::ranges::count(referenceOccurrences, i) > 0) continue;
    InsertRPFsInOccurrence(i, GetOccurrences()[i], unders, rpfToPattern, patternRpfs);
  }
}

bool Pattern::FindCommonRPFUnders(const std::vector<int>& occurrences, int faceCount,
                                  std::vector<Tag>& unders) const {
  const auto findCommonUnder = [&](int faceIndex) {
    Tag common = kNullTag;
    for (const int occurrence : occurrences) {
      const RigidFeature feature =
          RigidFeatureOf(*GetInteraction(), GetMemberAt(occurrence, faceIndex));
      // The candidate is the first under of the first occurrence, and each later one must list it
      // too: {a, b} and then {c, a} give a. An occurrence without a rigid feature ends the search
      // with null.
      if (common == kNullTag && !feature.unders.empty()) common = feature.unders.front();
      if (!feature.StandsOn(common)) return kNullTag;
    }
    return common;
  };
  bool found = false;
  for (int faceIndex = 0; faceIndex < faceCount; ++faceIndex) {
    // One entry is pushed for each index, null ones included, because callers read `unders` by
    // face index. The list must therefore be empty on entry.
    unders.push_back(IsIgnored(faceIndex) ? kNullTag : findCommonUnder(faceIndex));
    found = found || unders.back() != kNullTag;
  }
  return found;
}

void Pattern::InsertRPFsInOccurrence(int occurrence, const Members& members,
                                     const std::vector<Tag>& unders, RPFToPattern& rpfToPattern,
                                     PatternRPFs& patternRpfs) {
  // The occurrence may be shorter than `unders`, or empty when it was cleared.
  for (std::size_t i = 0; i < std::min(members.size(), unders.size()); ++i) {
    if (unders[i] == kNullTag) continue;
    const RigidFeature feature = RigidFeatureOf(*GetInteraction(), members[i]);
    if (!feature.StandsOn(unders[i])) continue;
    // A feature can be met at several face indices, but the set keeps it once for each occurrence.
    patternRpfs[this].emplace(feature.tag, occurrence);
    // emplace leaves an existing entry alone, so the first pattern to claim a feature keeps it.
    rpfToPattern.emplace(feature.tag, this);
  }
}

// ---- Completeness

bool Pattern::CheckOccurrenceCompleteness(CompletenessKind kind, bool& result) const {
  if (const auto cached = completeness_.find(kind); cached != completeness_.end()) {
    result = cached->second;
    return true;
  }
  // A kind without an answer leaves this true and is not cached, so callers must look at the
  // return value or accept true as the default.
  result = true;
  if (!EvaluateCompleteness(kind, result)) return false;
  completeness_[kind] = result;
  return true;
}

bool Pattern::EvaluateCompleteness(CompletenessKind kind, bool& result) const {
  const auto all = std::views::iota(0, GetOccurrenceCount());
  switch (kind) {
    // Without occurrences this is true, as all_of holds for an empty range.
    case CompletenessKind::kAllComplete:
      result = std::ranges::all_of(all, [this](int i) { return IsOccurrenceComplete(i); });
      return true;
    case CompletenessKind::kFirstComplete:
      result = IsOccurrenceComplete(0);
      return true;
    case CompletenessKind::kFirstPresent:
      result = IsOccurrencePresent(0);
      return true;
    case CompletenessKind::kAllPresent:
      result = std::ranges::all_of(all, [this](int i) { return IsOccurrencePresent(i); });
      return true;
    case CompletenessKind::kWireBodyLVertex:
      result = DetermineWireBodyLVertexPattern();
      return true;
    default:
      return false;
  }
}

void Pattern::ClearCompletenessCache() {
  completeness_.clear();
  NotifyModified();
}

void Pattern::TestSetNotCompleteEnoughForSparseSolving() {
  using enum CompletenessKind;
  // The planted answers are found before anything is evaluated, and last until the cache is next
  // cleared.
  for (const auto kind : {kFirstPresent, kFirstComplete, kAllComplete}) completeness_[kind] = false;
}

// Rigid occurrences move as one piece, so one that is merely present can be placed. Otherwise
// every member is needed. Solving only the first of a pattern that is not rigid thus asks for
// kFirstComplete, and solving all of a rigid one for kAllPresent.
bool Pattern::IsCompleteEnoughForSparseSolving(bool firstOccurrenceOnly,
                                               CompletenessKind firstOfRigid) const {
  if (IsRigidAsAWhole() || (IsWireBodyEdgePattern() && AreChildAxesShared())) return false;
  using enum CompletenessKind;
  const CompletenessKind ifRigid = firstOccurrenceOnly ? firstOfRigid : kAllPresent;
  const CompletenessKind ifNot = firstOccurrenceOnly ? kFirstComplete : kAllComplete;
  bool complete = true;
  CheckOccurrenceCompleteness(GetRigidOccurrences() ? ifRigid : ifNot, complete);
  return complete;
}

// ---- Patterns of wire edges

bool Pattern::IsWireBodyEdgePattern() const {
  // The first member that is not null settles the answer, and a child settles it for its parent. A
  // pattern with nothing but nulls is no edge pattern.
  for (Object* member : GetOccurrences() | std::views::join) {
    if (const Pattern* child = AsPattern(member)) return child->IsWireBodyEdgePattern();
    if (member) return GetInteraction()->EntityIsProfileOrSketchEdge(EntityOfMember(member));
  }
  return false;
}

bool Pattern::IsWireBodyLVertexPattern() const {
  bool result = false;
  return CheckOccurrenceCompleteness(CompletenessKind::kWireBodyLVertex, result) && result;
}

bool Pattern::DetermineWireBodyLVertexPattern() const {
  std::vector<Tag> members;
  for (Object* member : GetOccurrences() | std::views::join) {
    if (AsReference(member)) members.push_back(EntityOfMember(member));
  }
  // Children add only their filtered faces, while the pattern's own references above are taken
  // whether ignored or not.
  for (const Pattern* child : GetChildPatterns()) child->GetFilteredFaces(members);

  const std::set<Tag> edges(members.begin(), members.end());
  const Interaction& interaction = *GetInteraction();
  // The empty case is excluded because all_of would accept it. The edge test comes first so that
  // vertices are asked only of wire edges, as members may also be faces.
  return !edges.empty() && std::ranges::all_of(edges, [&](Tag edge) {
    return interaction.EntityIsProfileOrSketchEdge(edge) &&
           MeetsOnlyOneOtherAtEachEnd(interaction.GetSLBUtils(), edge, edges);
  });
}

}  // namespace ZELMOUNIT017
