// Offsets and coincidences between faces, and the search for everything that hangs on a face.

#include <algorithm>
#include <ranges>

#include "cache/chamfer_data_unit.h"
#include "cache/model_data_cache.h"
#include "cache/offset_data_units.h"
#include "configure/framework/coincident_control_data.h"
#include "configure/framework/offset_data.h"
#include "configure/framework/reblend_chain.h"
#include "features/identify_chamfers_options.h"
#include "foundation/tolerance.h"
#include "model/structures/pattern.h"
#include "options/chamfer_chain_array.h"
#include "session/interaction_state.h"
#include "solver/operations/operations_manager.h"
#include "toolkit/offsets.h"
#include "toolkit/shell_like_faces.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = std::vector<Tag>;

Tags NeighboursOf(Interaction& session, Tag face, bool useBlendUnders) {
  Tags neighbours;
  if (useBlendUnders) {
    session.EntityGetBlendUnders(face, neighbours);
  } else {
    session.GetSLBUtils().FaceGetSmoothNeighbours(face, /*analyticOnly=*/false, neighbours);
  }
  return neighbours;
}

// Walks depth first from some faces to the blends, chamfers, offset partners and coincident faces
// that hang on them, and on from those.
class DependentDataSearch {
 public:
  DependentDataSearch(Interaction& session, bool includeMutuallyDependent,
                      const DependentData& data)
      : session_(session),
        includeMutuallyDependent_(includeMutuallyDependent),
        chamferOptions_(session.GetDefaultEntityIdentifyChamfersOptions()),
        data_(data) {}

  ResultType Run(const std::set<Tag>& faces) {
    met_ = faces;
    Tags pending(faces.rbegin(), faces.rend());
    while (!pending.empty()) {
      const Tag face = pending.back();
      pending.pop_back();
      AddBlends(face);
      if (const ResultType failure = AddChamfers(face)) return failure;
      AddOffsets(face);
      AddLaminarEdgeControls(face);
      AddCoincidentFaces(face);
      pending.insert(pending.end(), next_.rbegin(), next_.rend());
      next_.clear();
    }
    return ResultTypeOk;
  }

 private:
  void Follow(const Tags& faces) {
    for (Tag face : faces) {
      if (met_.insert(face).second) next_.insert(face);
    }
  }

  void AddBlends(Tag face) {
    Tags blends;
    if (includeMutuallyDependent_) {
      session_.EntityGetDependentBlendsWithMutuallyDependent(face, blends);
    } else {
      session_.EntityGetDependentBlends(face, blends);
    }
    if (blends.empty()) return;
    // A chain with one new blend is walked whole, so that its blends are met in one order.
    if (!std::ranges::all_of(blends, [this](Tag blend) { return met_.contains(blend); })) {
      met_.insert(blends.begin(), blends.end());
      next_.insert(blends.begin(), blends.end());
    }
    data_.reblends.AddDependentChain(face, ReblendChain(blends, /*radius=*/0.0));
  }

  ResultType AddChamfers(Tag face) {
    std::vector<std::vector<ChamferDataUnit>> chains;
    ResultType result = ResultTypeOk;
    session_.EntityIdentifyChamfers({face}, ChamferIdentifyTypeDependent, chamferOptions_, nullptr,
                                    &chains, &result);
    if (result != ResultTypeOk) return result;
    for (const std::vector<ChamferDataUnit>& chain : chains) {
      for (const ChamferDataUnit& chamfer : chain) Follow({chamfer.GetChamferEntity()});
      data_.chamfers.AddChain(chain);
    }
    return ResultTypeOk;
  }

  void AddOffsets(Tag face) {
    if (data_.offsets.GetOffsetDataConst(face)) return;
    std::vector<ZELMOOffsetData> offsets;
    session_.FaceGetOffsetData(face, offsets);
    for (const ZELMOOffsetData& offset : offsets) {
      Follow(offset.GetSide1Faces());
      Follow(offset.GetSide2Faces());
      data_.offsets.AddOffsetData(OffsetData(offset.GetSide1Faces(), offset.GetSide2Faces(),
                                             offset.GetThickness(),
                                             ToToolkitOffsetType(offset.GetAllignmentType())));
    }
  }

  void AddLaminarEdgeControls(Tag face) {
    std::vector<LaminarEdgeControlDataUnit> controls;
    session_.EntityGetLaminarEdgeControls(face, controls);
    for (const LaminarEdgeControlDataUnit& control : controls)
      data_.laminarEdgeControls.Add(control);
  }

  void AddCoincidentFaces(Tag face) {
    Tags faces;
    CoincidentControlData known;
    if (!session_.FaceGetCoiControlFaces(face, faces)) return;
    if (data_.coincidentControls.ContainsFace(face, known)) return;
    data_.coincidentControls.AddCoincidentControlData(CoincidentControlData(faces));
    Follow(faces);
  }

  Interaction& session_;
  const bool includeMutuallyDependent_;
  const EntityIdentifyChamfersOptions chamferOptions_;
  const DependentData& data_;
  std::set<Tag> met_;
  std::set<Tag> next_;  // What the face in hand has led to.
};

}  // namespace

// ---- Offsets and coincidence ----

bool Interaction::FaceIsInOffset(Tag face) {
  if (ModelDataCache* cache = state_->currentCache) return cache->FaceIsInOffset(face);
  return state_->utils.IsFace(face) &&
         ToolkitFaceFindOffsetFaces(GetVersion(), face, nullptr, nullptr);
}

bool Interaction::FaceGetOffsetData(Tag face, std::vector<ZELMOOffsetData>& offsets) {
  if (ModelDataCache* cache = state_->currentCache) return cache->FaceGetOffsetData(face, offsets);
  if (!state_->utils.IsFace(face)) return false;
  std::vector<GYXOffsetData> found;
  ToolkitFaceGetOffsetData(GetVersion(), face, &found);
  for (const GYXOffsetData& offset : found) offsets.emplace_back(offset);
  return !found.empty();
}

bool Interaction::FaceGetOpposedOffsetData(Tag face, ZELMOOffsetData& offset) {
  if (ModelDataCache* cache = state_->currentCache) {
    return cache->FaceGetOpposedOffsetData(face, offset);
  }
  GYXOffsetData found;
  if (!state_->utils.IsFace(face) ||
      !ToolkitFaceFindOffsetRelations(GetVersion(), face, GYX_offset_opposed_c, &found.firstFaces,
                                      &found.secondFaces, &found.distance, &found.dominance)) {
    return false;
  }
  offset = ZELMOOffsetData(found);
  return true;
}

bool Interaction::FaceGetOffsetFaces(Tag face, Tags& firstSide, Tags& secondSide) {
  if (ModelDataCache* cache = state_->currentCache) {
    return cache->FaceGetOffsetFaces(face, firstSide, secondSide);
  }
  return state_->utils.IsFace(face) &&
         ToolkitFaceFindOffsetFaces(GetVersion(), face, &firstSide, &secondSide);
}

bool Interaction::FaceGetCoiControlFaces(Tag face, Tags& faces) {
  if (ModelDataCache* cache = state_->currentCache)
    return cache->FaceGetCoiControlFaces(face, faces);
  return state_->utils.IsFace(face) && ToolkitFaceAskCoincident(GetVersion(), face, &faces) > 0;
}

bool Interaction::AreFacesShellLike(Tag first, Tag second, bool useBlendUnders, TagLists& groups) {
  double thickness = 0.0;
  if (first == second || !FacesAreShellLike(first, second, thickness)) return false;
  const Tags neighbours = NeighboursOf(*this, first, useBlendUnders);
  const Tags candidates = NeighboursOf(*this, second, useBlendUnders);
  if (neighbours.empty() || candidates.empty()) return false;

  for (Tag neighbour : neighbours) {
    Tags group = {neighbour};
    std::ranges::copy_if(candidates, std::back_inserter(group), [&](Tag candidate) {
      double distance = 0.0;
      return FacesAreShellLike(neighbour, candidate, distance) &&
             IsLinearEqual(distance, thickness);
    });
    if (group.size() == 1) {
      groups.clear();
      return false;
    }
    groups.push_back(std::move(group));
  }
  groups.push_back({first, second});
  return true;
}

// ---- What hangs on faces ----

ResultType Interaction::FindAllDependentDataRecursivelyFromFaces(bool includeMutuallyDependent,
                                                                 const std::set<Tag>& faces,
                                                                 const DependentData& data) {
  return DependentDataSearch(*this, includeMutuallyDependent, data).Run(faces);
}

void Interaction::FindPatternSpacingEditFaces(std::set<Tag>& faces) {
  for (Pattern* pattern : std::vector(GetPatterns())) {
    if (!IsOperationSet() || !state_->operations->IsFacePatternSpacingBeingEdited(pattern))
      continue;
    Tags members;
    pattern->GetFilteredFaces(members);
    for (Tag member : members) {
      Tags companions, partners;
      FaceGetOffsetFaces(member, companions, partners);
      faces.insert(member);
      faces.insert(partners.begin(), partners.end());
    }
  }
  if (faces.empty()) return;

  const Tags moving(faces.begin(), faces.end());
  if (Tags blends; EntityGetDependentBlends(moving, blends)) {
    faces.insert(blends.begin(), blends.end());
  }
  if (Tags chamfers;
      EntityIdentifyChamfers(moving, ChamferIdentifyTypeDependent,
                             GetDefaultEntityIdentifyChamfersOptions(), &chamfers, nullptr) > 0) {
    faces.insert(chamfers.begin(), chamfers.end());
  }
}

void Interaction::FindConnectedFaces(Tag face, const std::set<Tag>& candidates,
                                     std::set<Tag>& found) {
  if (!candidates.contains(face)) return;
  const SLBUtils utils;
  found.insert(face);
  for (Tags pending = {face}; !pending.empty();) {
    Tags neighbours;
    utils.FaceGetAdjacentFaces(pending.back(), neighbours);
    pending.pop_back();
    for (Tag neighbour : neighbours) {
      if (candidates.contains(neighbour) && found.insert(neighbour).second)
        pending.push_back(neighbour);
    }
  }
}

}  // namespace ZELMOUNIT017
