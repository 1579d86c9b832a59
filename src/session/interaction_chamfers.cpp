// Questions about chamfers, and the walk down a stack of blends and chamfers.

#include <algorithm>
#include <ranges>

#include "cache/model_data_cache.h"
#include "configure/framework/configure_options.h"
#include "features/identify_chamfers_options.h"
#include "options/geometric_find_options.h"
#include "session/interaction_state.h"
#include "session/scoped_model_data_cache.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;
using TagLists = Interaction::TagLists;

// Passes a test on, and writes the code when it has failed.
bool Require(bool holds, ResultType code, ResultType* result) {
  // On success the code is left as it was, so an earlier failure is not wiped out.
  if (!holds && result) *result = code;
  return holds;
}

// Serves both public overloads: a flat list of unders, or one list for each side.
template <typename Unders>
int GetChamferUnders(Interaction& session, Tag entity, Unders* unders,
                     const EntityIdentifyChamfersOptions* options, ResultType* result) {
  if (!Require(session.GetSLBUtils().IsEntity(entity), ResultTypeBadInput, result)) {
    // Clears the output, so that a caller who ignores the code does not read unders from an
    // earlier call.
    if (unders) unders->clear();
    return 0;
  }
  return ScopedModelDataCache(session)->EntityGetChamferUnders(
      entity, options ? *options : session.GetDefaultEntityIdentifyChamfersOptions(), unders,
      result);
}

TagLists ChamferUndersOf(Interaction& session, Tag chamfer) {
  TagLists unders;
  session.EntityGetChamferUnders(chamfer, &unders);
  return unders;
}

// A face that is offset together with a chamfer rests where the chamfer does. One that is offset
// from a chamfer rests on the faces that are offset from the chamfer's unders.
bool AddUndersThroughOffsets(Interaction& session, Tag face, TagLists& unders) {
  Tags ownSide, otherSide;
  if (!session.FindChamfersInOffsets(face, &ownSide, &otherSide)) return false;
  for (Tag chamfer : ownSide) {
    std::ranges::copy(ChamferUndersOf(session, chamfer), std::back_inserter(unders));
  }
  // Chamfers on the face's own side settle the matter. Those on the other side are followed only
  // when there are none.
  if (!ownSide.empty()) return true;
  for (Tag chamfer : otherSide) {
    const TagLists sides = ChamferUndersOf(session, chamfer);
    // Say chamfer C rests on A and B, and this face is offset from C. If A1 is offset from A and
    // B1 from B, the face gets the unders {A1} and {B1}.
    for (Tag under : sides | std::views::join) {
      Tags companions, partners;
      session.FaceGetOffsetFaces(under, companions, partners);
      if (!partners.empty()) unders.push_back(partners);
    }
  }
  // True even when no under had a partner: the face still belongs to a chamfer's offset, though
  // nothing was added to the list.
  return true;
}

// Whether the face rests on anything, and on what, side by side.
bool FindUnders(Interaction& session, Tag face, TagLists& unders) {
  // Has to run first because it fills the list. A chamfer then replaces that answer, while the
  // offsets below add to it.
  const bool isBlend = session.EntityGetBlendUnders(face, unders);
  if (session.EntityIsChamfer(face)) {
    unders = ChamferUndersOf(session, face);
    return true;
  }
  // The offsets stand on the left so that they are followed for a blend too.
  return AddUndersThroughOffsets(session, face, unders) || isBlend;
}

void AppendMissing(const Tags& faces, Tags& set) {
  for (Tag face : faces) {
    if (std::ranges::count(set, face) == 0) set.push_back(face);
  }
}

// Keeps the sets disjoint: all that share a face with `side` become one.
void MergeInto(TagLists& sets, const Tags& side) {
  // Comparing with the side alone is enough. The sets were disjoint before, so only the new side
  // can link two of them.
  const auto touches = [&side](const Tags& set) {
    return std::ranges::find_first_of(set, side) != set.end();
  };
  const auto first = std::ranges::find_if(sets, touches);
  if (first == sets.end()) return sets.push_back(side);
  // With sets {1,2}, {3,4}, {5} and side {2,3}, the first set grows to {1,2,3}, then takes 4 from
  // the second. The second is erased, leaving {1,2,3,4} and {5}.
  AppendMissing(side, *first);
  for (const Tags& later : std::ranges::subrange(first + 1, sets.end())) {
    if (touches(later)) AppendMissing(later, *first);
  }
  // Starts after the first set, which touches the side as well and would otherwise be erased with
  // the sets it took in.
  sets.erase(std::remove_if(first + 1, sets.end(), touches), sets.end());
}

}  // namespace

EntityIdentifyChamfersOptions Interaction::GetDefaultEntityIdentifyChamfersOptions() const {
  EntityIdentifyChamfersOptions options;
  options.version = GetVersion();
  if (const GeometricFindOptions* find = GetGeometricFindOptions()) {
    options.findGeometricChamfers = find->GetFindGeometricChamfers();
    // One setting of the find options switches both flags. Without find options, all three values
    // keep the defaults of the struct.
    options.identifyUnlabelledChamfers = options.findGeometricChamfers;
    options.minUnderRatio = find->GetFindGeometricChamfersMinUnderRatio();
  }
  if (const ConfigureOptions* configure = GetConfigureOptions()) {
    options.identifyLabelledChamfers = configure->GetIdentifyLabelledChamfers();
  }
  return options;
}

int Interaction::EntityIdentifyChamfers(const Tags& entities, ChamferIdentifyType type,
                                        const EntityIdentifyChamfersOptions& options,
                                        Tags* chamfers,
                                        std::vector<std::vector<ChamferDataUnit>>* chains,
                                        ResultType* result) {
  return ScopedModelDataCache(*this)->EntityIdentifyChamfers(entities, type, options, chamfers,
                                                             chains, result);
}

bool Interaction::EntityIsChamfer(Tag entity, ResultType* result) {
  // Only a tag that is no entity writes the failure code here. An entity of the wrong kind gives a
  // plain false, and the cache is not asked.
  return Require(state_->utils.IsEntity(entity), ResultTypeFailure, result) &&
         (state_->utils.IsFace(entity) || EntityIsProfileOrSketchEdge(entity)) &&
         ScopedModelDataCache(*this)->EntityIsChamfer(
             entity, GetDefaultEntityIdentifyChamfersOptions(), result);
}

bool Interaction::FaceIsChamfer(Tag face, ResultType* result) {
  return Require(state_->utils.IsFace(face), ResultTypeFailure, result) &&
         EntityIsChamfer(face, result);
}

bool Interaction::FaceIsChamferUnder(Tag face, ResultType* result) {
  return Require(state_->utils.IsFace(face), ResultTypeFailure, result) &&
         ScopedModelDataCache(*this)->EntityIsChamferUnder(
             face, GetDefaultEntityIdentifyChamfersOptions(), result);
}

int Interaction::EntityGetChamferUnders(Tag entity, Tags* unders,
                                        const EntityIdentifyChamfersOptions* options,
                                        ResultType* result) {
  return GetChamferUnders(*this, entity, unders, options, result);
}

int Interaction::EntityGetChamferUnders(Tag entity, TagLists* unders,
                                        const EntityIdentifyChamfersOptions* options,
                                        ResultType* result) {
  return GetChamferUnders(*this, entity, unders, options, result);
}

bool Interaction::FindChamfersInOffsets(Tag face, Tags* first, Tags* second, ResultType* result) {
  Tags sides[2];
  FaceGetOffsetFaces(face, sides[0], sides[1]);
  ResultType code = ResultTypeOk;
  for (Tags& side : sides) {
    // After the first failure the remaining faces are erased without being asked about, and the
    // code of that failure is kept.
    std::erase_if(side, [&](Tag each) { return code || !FaceIsChamfer(each, &code); });
  }
  // A failure on either side empties both, so callers never get half an answer.
  if (code) sides[0] = sides[1] = {};
  if (first) *first = sides[0];
  if (second) *second = sides[1];
  if (result) *result = code;
  return !sides[0].empty() || !sides[1].empty();
}

bool Interaction::IsSupportingOffsetChamferConstructions() const {
  const GeometricFindOptions* options = GetGeometricFindOptions();
  if (GetProfiles().empty() || !options || !options->GetFindGeometricChamfers()) return false;
  const GeometricFindLevel level =
      options->GetFindLevel(GeometricFindRelationshipTypeOffset, GeometricFindGeometryTypeLine);
  return level != GeometricFindLevelNone && level != GeometricFindLevelNotSupported;
}

bool Interaction::FindTerminalUndersOfBlendOrChamfer(Tag face, int maxLevel,
                                                     TagLists& terminalUnders) {
  terminalUnders.clear();
  std::set<Tag> visited;
  // Skipping visited faces keeps the walk from going round in circles when faces rest on one
  // another.
  const auto isExcluded = [&](Tag under) {
    return visited.contains(under) || TopolHasAssociatedNonVariationalComplexFeature(under);
  };

  bool restsOnAnything = false;
  TagLists sides = {{face}};
  // Level 0 is the face itself, and a maxLevel of 0 or less means no limit. With maxLevel 1 the
  // unders are looked at, but what they rest on in turn is not.
  for (int level = 0; !sides.empty() && (maxLevel <= 0 || level <= maxLevel); ++level) {
    // Takes the sides of this level and leaves the list empty to collect those of the next.
    for (const Tags& side : std::exchange(sides, {})) {
      bool isTerminal = true;
      for (Tag each : side) {
        TagLists unders;
        // One face that rests on something is enough to keep its whole side from being terminal.
        if (FindUnders(*this, each, unders)) isTerminal = false;
        visited.insert(each);
        for (Tags& underSide : unders) {
          std::erase_if(underSide, isExcluded);
          if (!underSide.empty()) sides.push_back(std::move(underSide));
        }
      }
      // If B rests on {P} and {C}, and C on {Q} and {P}, level 1 yields {P}, and level 2 yields
      // {Q} because P was visited. With maxLevel 1 only {P} is found. The level test keeps the
      // starting face out.
      if (isTerminal && level > 0) MergeInto(terminalUnders, side);
      restsOnAnything |= !isTerminal;
    }
  }
  // Can be true while the list is empty, for instance when every under was excluded or lay beyond
  // maxLevel.
  return restsOnAnything;
}

}  // namespace ZELMOUNIT017
