#include "solver/operations/solver_taper.h"

#include <algorithm>
#include <set>

#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "toolkit/blends.h"
#include "toolkit/identify_blends_options.h"
#include "update/replacement_generator.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = SolverOperation::Tags;

bool Contains(const Tags& tags, Tag tag) { return std::ranges::find(tags, tag) != tags.end(); }

Tags DependentBlendsLess(const GYXIdentifyBlendsOptions& options, const Tags& faces,
                         const Tags& removed) {
  Tags blends, kept;
  if (!faces.empty()) {
    ToolkitFaceIdentifyBlends(options, faces, GYX_identify_dependent_c, nullptr, &blends);
  }
  for (const Tag blend : blends) {
    if (!Contains(removed, blend)) kept.push_back(blend);
  }
  return kept;
}

}  // namespace

SolverTaper::SolverTaper(Interaction* interaction, const Tags& faces,
                         const std::vector<Tags>& referenceEntities,
                         const std::vector<double>& angles, const Vec& direction,
                         TaperOptions* options)
    : SolverEvaluate(interaction),
      faces_(faces),
      referenceEntities_(referenceEntities),
      angles_(angles),
      direction_(direction),
      options_(options) {
  const SLBUtils& kernel = interaction->GetSLBUtils();
  for (int i = 0; i < static_cast<int>(faces_.size()); ++i) {
    faceIndex_[faces_[i]] = i;
    if (i >= static_cast<int>(referenceEntities_.size())) continue;
    for (const Tag entity : referenceEntities_[i]) {
      if (kernel.IsFace(entity)) referenceFaceUsers_[entity].push_back(faces_[i]);
    }
  }
}

SolverTaper::~SolverTaper() { DeleteGeneratedSheets(generatedSurfaces_); }

void SolverTaper::AddSolverData(Solver* solver, bool) {
  solver->AddEntitiesToSet(faces_);
  SolverEvaluate::AddSolverData(solver, false);
}

void SolverTaper::GetBlendData(TagSet&, TagSet& nonBlendFaces) {
  Tags faces;
  GetNonBlendFaces(faces);
  nonBlendFaces.insert(faces.begin(), faces.end());
}

ResultType SolverTaper::GetDirection(Vec& direction) const {
  direction = direction_;
  return ResultTypeOk;
}

void SolverTaper::GetSeedData(Pairs& seeds) {
  for (const Tag face : faces_) seeds.push_back({face, nullptr});
  AppendLiftedPairs(seeds);
}

void SolverTaper::ResetConfigure() {
  nonBlendFaces_.clear();
  nonBlendFacesValid_ = false;
}

bool SolverTaper::Reset() {
  ResetConfigure();
  MarkInvalid();
  return false;
}

bool SolverTaper::GetFacesToChange(Tags& faces) {
  faces.insert(faces.end(), faces_.begin(), faces_.end());
  return true;
}

bool SolverTaper::GetReplacementData(Tags&, Tags& replacedFaces, Replacements& replacements) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const Tag face : faces_) {
    const auto generated = generatedSurfaces_.find(face);
    const Tag sheetFace = generated == generatedSurfaces_.end() ? kNullTag : generated->second;
    replacedFaces.push_back(face);
    replacements.emplace_back(sheetFace ? kernel.GetGeometry(sheetFace) : kNullTag, ZELMOBody());
  }
  return true;
}

void SolverTaper::FindFacesToTaper(int index, Tags& faces, std::vector<Tags>& referenceEntities,
                                   std::vector<double>& angles) const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const auto append = [&](int at) {
    faces.push_back(faces_[at]);
    referenceEntities.push_back(at < static_cast<int>(referenceEntities_.size())
                                    ? referenceEntities_[at]
                                    : Tags());
    angles.push_back(at < static_cast<int>(angles_.size()) ? angles_[at] : 0.0);
  };
  TagSet group = {faces_[index]};
  append(index);
  for (size_t next = 0; next < faces.size(); ++next) {
    const Tag face = faces[next];
    if (const auto users = referenceFaceUsers_.find(face); users != referenceFaceUsers_.end()) {
      for (const Tag user : users->second) {
        if (group.insert(user).second) append(faceIndex_.at(user));
      }
    }
    // A reference face that is not tapered itself links nothing and is not tapered: it has no
    // references or angle of its own to take.
    for (const Tag entity : referenceEntities[next]) {
      const auto tapered = faceIndex_.find(entity);
      if (!kernel.IsFace(entity) || tapered == faceIndex_.end()) continue;
      if (group.insert(entity).second) append(tapered->second);
    }
  }
}

Tag SolverTaper::GenerateReplacementSurfaceForFace(Tag face) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  if (const auto generated = generatedSurfaces_.find(face); generated != generatedSurfaces_.end()) {
    return generated->second ? kernel.GetGeometry(generated->second) : kNullTag;
  }
  const auto index = faceIndex_.find(face);
  if (index == faceIndex_.end()) return kNullTag;

  Tags group;
  std::vector<Tags> references;
  std::vector<double> angles;
  FindFacesToTaper(index->second, group, references, angles);
  Tags sheetFaces;
  const ZELMOBody sheet = ReplacementGenerator(interaction_).CreateTaperFacesSheetBody(
      group, references, angles, direction_, options_, sheetFaces);
  for (size_t k = 0; k < group.size(); ++k) {
    generatedSurfaces_[group[k]] =
        !sheet.IsNull() && k < sheetFaces.size() ? sheetFaces[k] : kNullTag;
  }
  if (sheet.IsNull()) return kNullTag;
  sheet.ChangePartition(interaction_->GetVersion(), interaction_->GetZELMOPartition());
  const Tag first = sheetFaces.empty() ? kNullTag : sheetFaces.front();
  return first ? kernel.GetGeometry(first) : kNullTag;
}

void SolverTaper::GetNonBlendFaces(Tags& faces) {
  if (!nonBlendFacesValid_) ComputeNonBlendFaces();
  faces.insert(faces.end(), nonBlendFaces_.begin(), nonBlendFaces_.end());
}

void SolverTaper::ComputeNonBlendFaces() {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  nonBlendFaces_.clear();
  for (const Tag face : faces_) {
    Tags firstSide, secondSide;
    if (interaction_->FaceGetOffsetFaces(face, firstSide, secondSide)) {
      nonBlendFaces_.insert(nonBlendFaces_.end(), firstSide.begin(), firstSide.end());
      nonBlendFaces_.insert(nonBlendFaces_.end(), secondSide.begin(), secondSide.end());
    } else {
      nonBlendFaces_.push_back(face);
    }
  }
  std::set<Tag> edgeFaces;
  for (const Tags& references : referenceEntities_) {
    for (const Tag entity : references) {
      if (!kernel.IsEdge(entity)) continue;
      Tags faces;
      kernel.EdgeGetFaces(entity, faces);
      for (const Tag face : faces) {
        if (!Contains(nonBlendFaces_, face)) edgeFaces.insert(face);
      }
    }
  }
  nonBlendFaces_.insert(nonBlendFaces_.end(), edgeFaces.begin(), edgeFaces.end());

  GYXIdentifyBlendsOptions options = interaction_->GetDefaultFaceIdentifyBlendsOptions();
  options.includeMutuallyDependentBlends = true;
  options.honourKnownNonBlendFaces = false;
  const Tags first = DependentBlendsLess(options, nonBlendFaces_, nonBlendFaces_);
  if (!first.empty()) {
    const Tags second = DependentBlendsLess(options, first, nonBlendFaces_);
    for (const Tag blend : second) {
      const Tags onIt = DependentBlendsLess(options, {blend}, nonBlendFaces_);
      if (std::ranges::any_of(onIt, [&first](Tag face) { return Contains(first, face); })) {
        nonBlendFaces_.push_back(blend);
      }
    }
  }
  nonBlendFacesValid_ = true;
}

void SolverTaper::GetTapersForBody(const ZELMOBody& body, Tags& faces,
                                   std::vector<Tags>& referenceEntities,
                                   std::vector<double>& angles) const {
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (interaction_->EntityGetParentBody(faces_[i]) != body) continue;
    faces.push_back(faces_[i]);
    referenceEntities.push_back(i < referenceEntities_.size() ? referenceEntities_[i] : Tags());
    angles.push_back(i < angles_.size() ? angles_[i] : 0.0);
  }
}

}  // namespace ZELMOUNIT017
