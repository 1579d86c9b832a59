/*
 * Turns a face replacement or a feature edit into the lists that the solve and the update ask for:
 * seeds, bodies, faces to change and faces not to be treated as blends. The constructors fix the
 * input, and the getters answer from it. Faces, replacements and senses run in parallel by index.
 * Extended surfaces are recorded during the update under the replacement they stand in for, and
 * from then on the surface queries prefer them. The non-blend faces are computed on first demand
 * and kept until a reset or a new extension clears them.
 */
#include "solver/operations/solver_replace.h"

#include <algorithm>

#include "kernel/slb_utils.h"
#include "options/replace_options.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "toolkit/blends.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/features.h"
#include "toolkit/identify_blends_options.h"

namespace ZELMOUNIT017 {
namespace {

using Tags = SolverOperation::Tags;

bool Contains(const Tags& tags, Tag tag) { return std::ranges::find(tags, tag) != tags.end(); }

// Keeps the order of the remaining tags, and repeated ones stay repeated.
Tags Without(const Tags& tags, const Tags& removed) {
  Tags kept;
  for (const Tag tag : tags) {
    if (!Contains(removed, tag)) kept.push_back(tag);
  }
  return kept;
}

// The blends that depend on the faces, mutually dependent blends included.
Tags IdentifyDependentBlends(const GYXIdentifyBlendsOptions& options, const Tags& faces) {
  Tags blends;
  // With no faces the toolkit is not called and the answer is an empty list.
  if (!faces.empty()) {
    ToolkitFaceIdentifyBlends(options, faces, GYX_identify_dependent_c, nullptr, &blends);
  }
  return blends;
}

// The surface of each face of a sheet body.
void AppendSurfacesOfBody(const SLBUtils& kernel, int version, const ZELMOBody& body,
                          Tags& surfaces, bool surfacesOnly) {
  Tags faces;
  body.GetFaces(version, &faces);
  for (const Tag face : faces) {
    const Tag geometry = kernel.GetGeometry(face);
    // With surfacesOnly false the geometry of each face is taken whatever its class, so the list
    // has one entry per face.
    if (!surfacesOnly || kernel.IsSurf(geometry)) surfaces.push_back(geometry);
  }
}

}  // namespace

SolverReplace::SolverReplace(Interaction* interaction, const Tags& features)
    : SolverEvaluate(interaction) {
  // The split must come first, because CollectBodies reads the rigid and complex lists it fills.
  SplitFeaturesToEdit(features);
  CollectBodies();
}

SolverReplace::SolverReplace(Interaction* interaction, const Tags& faces,
                             const Replacements& replacements, const Senses& senses,
                             ReplaceOptions* options)
    : SolverEvaluate(interaction),
      faces_(faces),
      replacements_(replacements),
      senses_(senses),
      options_(options) {
  // The options pointer is kept and not deleted here, so it has to outlive its use in
  // SetUpFaceChangeOptions. Null is accepted there.
  CollectBodies();
}

SolverReplace::~SolverReplace() {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  // The update used an extended surface: the surface it stood in for goes.
  for (const auto& [replacement, extended] : extendedSurfaces_) {
    const Tag replaced = replacement.first;
    // Nothing is deleted unless at least one face uses the extension and the replaced tag is
    // itself a surface. A replacement given as a face or a body therefore keeps its geometry.
    if (!kernel.IsSurf(extended) || kernel.SurfGetFaces(extended, nullptr) < 1 ||
        !kernel.IsSurf(replaced)) {
      continue;
    }
    ZELMOBody owner = GetOwningBody(replaced);
    Tags geometries;
    // If the surface is the only geometry of its body, the body goes as a whole; otherwise only
    // the surface is deleted and the body's other geometry remains.
    if (!owner.IsNull() && owner.GetGeoms(version, geometries) && geometries.size() < 2) {
      owner.Delete(version);
    } else {
      kernel.EntityDelete(replaced);
    }
  }
  // Must follow the loop above, since it empties the map that the loop walks.
  DeleteUnusedExtendedSurfaces();
}

// Deletes the extensions that no face uses, then forgets all of them. Those in use stay in the
// model, but later queries fall back to the replacement as given.
void SolverReplace::DeleteUnusedExtendedSurfaces() {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const auto& [replacement, extended] : extendedSurfaces_) {
    if (kernel.IsEntity(extended) && kernel.IsSurf(extended) &&
        kernel.SurfGetFaces(extended, nullptr) == 0) {
      kernel.EntityDelete(extended);
    }
  }
  extendedSurfaces_.clear();
}

// Sorts the features into rigid and complex ones, then adds the complex features reached by
// traversal from the given complex ones.
void SolverReplace::SplitFeaturesToEdit(const Tags& features) {
  const int version = interaction_->GetVersion();
  for (const Tag feature : features) {
    (ToolkitFeatAskType(version, feature) == GYX_feat_rigid_c ? rigidFeatures_ : complexFeatures_)
        .push_back(feature);
  }
  TagSet known(complexFeatures_.begin(), complexFeatures_.end());
  // The count is taken before the list grows, so features found by the walk are not walked
  // themselves. Indexing is needed because push_back can invalidate iterators.
  const size_t given = complexFeatures_.size();
  for (size_t i = 0; i < given; ++i) {
    const Tag feature = complexFeatures_[i];
    Tags walked;
    ToolkitFeatTraverseByType(version, feature,
                              interaction_->GetFeatureMultipleBodyParameters(feature), walked);
    for (const Tag entity : walked) {
      // The insertion into known also tests for duplicates: a feature that was given, or reached
      // from two others, is listed once.
      if (ToolkitFeatAskType(version, entity) == GYX_feat_complex_c && known.insert(entity).second) {
        complexFeatures_.push_back(entity);
      }
    }
  }
}

// Bodies come from the faces and features being edited, not from the replacing entities. The set
// keeps one entry per body.
void SolverReplace::CollectBodies() {
  for (const Tags* tags : {&faces_, &rigidFeatures_, &complexFeatures_}) {
    for (const Tag tag : *tags) {
      const ZELMOBody body = interaction_->EntityGetParentBody(tag);
      if (!body.IsNull()) bodies_.insert(body);
    }
  }
}

void SolverReplace::AddSolverData(Solver* solver, bool) {
  // The replacing tags are handed over before the base class adds its data. Replacements given as
  // bodies have a null tag and are left out.
  Tags replacing;
  for (const Replacement& replacement : replacements_) {
    if (replacement.first != kNullTag) replacing.push_back(replacement.first);
  }
  solver->AddEntitiesToSet(replacing);
  SolverEvaluate::AddSolverData(solver, false);
}

// Only the second set is filled. Going through a set removes the repeats that GetNonBlendFaces may
// return.
void SolverReplace::GetBlendData(TagSet&, TagSet& nonBlendFaces) {
  Tags faces;
  GetNonBlendFaces(faces);
  nonBlendFaces.insert(faces.begin(), faces.end());
}

void SolverReplace::GetSeedData(Pairs& seeds) {
  for (const Tag face : faces_) seeds.push_back({face, nullptr});
  for (const Tag feature : rigidFeatures_) {
    Tags topologies;
    ToolkitFeatAskFirstTopols(feature, interaction_->GetFeatureMultipleBodyParameters(feature),
                              topologies);
    for (const Tag topology : topologies) seeds.push_back({topology, nullptr});
  }
  for (const Tag feature : complexFeatures_) {
    Tags topologies;
    ToolkitFeatAskFirstTopols(feature, interaction_->GetFeatureMultipleBodyParameters(feature),
                              topologies);
    for (const Tag topology : topologies) {
      // Complex features seed only the topologies that remain variational, whereas rigid features
      // above seed all of their first ones.
      if (interaction_->TopolIsRemainVariational(topology)) seeds.push_back({topology, nullptr});
    }
  }
  AppendLiftedPairs(seeds);
  GetRelationSeedData(seeds);
}

void SolverReplace::ResetConfigure() {
  DeleteUnusedExtendedSurfaces();
  nonBlendFaces_.clear();
  nonBlendFacesValid_ = false;
}

bool SolverReplace::Reset() {
  // Unlike ResetConfigure, this leaves the recorded extensions in place; they are dealt with when
  // the operation ends.
  nonBlendFaces_.clear();
  nonBlendFacesValid_ = false;
  MarkInvalid();
  return false;
}

bool SolverReplace::GetFacesToChange(Tags& faces) {
  faces.insert(faces.end(), faces_.begin(), faces_.end());
  return true;
}

void SolverReplace::GetBodies(BodySet& bodies) { bodies.insert(bodies_.begin(), bodies_.end()); }

bool SolverReplace::GetReplacementData(Tags& replacedFeatures, Tags& replacedFaces,
                                       Replacements& replacements) {
  // Only rigid features are reported as replaced. The complex ones go out through GetSeedCPFs.
  replacedFaces = faces_;
  replacements = replacements_;
  replacedFeatures = rigidFeatures_;
  return true;
}

void SolverReplace::GetSeedCPFs(Tags& features) { features = complexFeatures_; }

void SolverReplace::SetUpFaceChangeOptions(FaceChangeOptions& options) {
  if (options_) options_->SetUpGYXFaceChangeOptions(options);
}

OperationType SolverReplace::GetType() const {
  // Faces take precedence, so the type is an edit of features only when there are no faces.
  if (!faces_.empty()) return OperationTypeReplace;
  if (!rigidFeatures_.empty() || !complexFeatures_.empty()) return OperationTypeEditFeatures;
  return OperationTypeNone;
}

void SolverReplace::GetNonBlendFaces(Tags& faces) {
  // The list is built on the first request and reused, which spares repeated blend identification.
  if (!nonBlendFacesValid_) ComputeNonBlendFaces();
  faces.insert(faces.end(), nonBlendFaces_.begin(), nonBlendFaces_.end());
}

// Starts from the replaced faces, adds blends that must not be treated as such, and finally the
// offset faces of all those. The flag is set last, once the list is complete.
void SolverReplace::ComputeNonBlendFaces() {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  nonBlendFaces_ = faces_;
  GYXIdentifyBlendsOptions options = interaction_->GetDefaultFaceIdentifyBlendsOptions();
  options.includeMutuallyDependentBlends = true;

  // Faces replaced by a proper surface, and the rest.
  Tags bySurface, others;
  for (size_t i = 0; i < faces_.size(); ++i) {
    // A face with no replacement at its index counts as one not replaced by a surface. So do faces
    // replaced by a blend surface, a face or a body.
    const Tag tag = i < replacements_.size() ? replacements_[i].first : kNullTag;
    const bool isSurface = tag != kNullTag && kernel.IsEntity(tag) && kernel.IsSurf(tag) &&
                           kernel.GetEntityClass(tag) != EntityClass::kBlendSurface;
    (isSurface ? bySurface : others).push_back(faces_[i]);
  }
  // For faces not replaced by a proper surface, all dependent blends are added directly; the
  // blends of the other group are tested one by one.
  const Tags fromOthers = IdentifyDependentBlends(options, others);
  nonBlendFaces_.insert(nonBlendFaces_.end(), fromOthers.begin(), fromOthers.end());

  const Tags first = IdentifyDependentBlends(options, bySurface);
  if (!first.empty()) {
    // Keeps a second-level blend only if the dependence is mutual. If blend A is in first, B
    // depends on A and A also depends on B, then B is added; if A does not depend on B, it is not.
    for (const Tag blend : Without(IdentifyDependentBlends(options, first), faces_)) {
      const Tags onIt = Without(IdentifyDependentBlends(options, {blend}), faces_);
      if (std::ranges::any_of(onIt, [&first](Tag face) { return Contains(first, face); })) {
        nonBlendFaces_.push_back(blend);
      }
    }
    // Gathers the geometry of all replacements, to find blends that already lie on one of them. A
    // tag that is not geometry itself contributes the geometry beneath it.
    Tags surfaces;
    for (const Replacement& replacement : replacements_) {
      if (replacement.first != kNullTag) {
        surfaces.push_back(kernel.IsGeom(replacement.first) ? replacement.first
                                                            : kernel.GetGeometry(replacement.first));
      } else if (!replacement.second.IsNull()) {
        AppendSurfacesOfBody(kernel, version, replacement.second, surfaces, false);
      }
    }
    for (const Tag surface : surfaces) {
      for (const Tag blend : first) {
        // A blend coincident with a replacing surface would be indistinguishable from the new face
        // by its geometry, so it joins the non-blend faces.
        if (kernel.GeomIsCoincidentTags(kernel.GetGeometry(blend), surface)) {
          nonBlendFaces_.push_back(blend);
        }
      }
    }
  }

  // Works on a copy, because appending to the list while iterating over it would invalidate the
  // iterators. Offset faces of the added faces are not followed further.
  const Tags taken = nonBlendFaces_;
  for (const Tag face : taken) {
    Tags firstSide, secondSide;
    if (!interaction_->FaceGetOffsetFaces(face, firstSide, secondSide)) continue;
    nonBlendFaces_.insert(nonBlendFaces_.end(), firstSide.begin(), firstSide.end());
    nonBlendFaces_.insert(nonBlendFaces_.end(), secondSide.begin(), secondSide.end());
  }
  nonBlendFacesValid_ = true;
}

// Looks first for a direct match with a given tag or a recorded extension, across all
// replacements. Only then does it compare the surfaces beneath faces and in sheet bodies, which
// takes kernel queries.
SolverOperation::Replacement SolverReplace::FindReplacementOfSurface(Tag surface) const {
  for (const Replacement& replacement : replacements_) {
    const auto extended = extendedSurfaces_.find(replacement);
    if (replacement.first == surface ||
        (extended != extendedSurfaces_.end() && extended->second == surface)) {
      return replacement;
    }
  }
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  for (const Replacement& replacement : replacements_) {
    if (replacement.first != kNullTag && kernel.IsFace(replacement.first) &&
        kernel.GetGeometry(replacement.first) == surface) {
      return replacement;
    }
    if (!replacement.second.IsNull()) {
      Tags surfaces;
      AppendSurfacesOfBody(kernel, version, replacement.second, surfaces, true);
      if (Contains(surfaces, surface)) return replacement;
    }
  }
  return {kNullTag, ZELMOBody()};
}

bool SolverReplace::SetExtendedReplacementSurfaceData(Tag oldSurface, Tag newSurface) {
  // The cached faces depend on the replacements' geometry, so they are computed afresh after an
  // extension.
  nonBlendFaces_.clear();
  nonBlendFacesValid_ = false;
  const Replacement replacement = FindReplacementOfSurface(oldSurface);
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const auto [entry, isNew] = extendedSurfaces_.try_emplace(replacement, newSurface);
  if (!isNew) {
    // Only the latest extension stands in.
    if (kernel.IsEntity(replacement.first) && kernel.IsSurf(entry->second)) {
      kernel.EntityDelete(entry->second);
    }
    entry->second = newSurface;
  }
  return true;
}

SolverOperation::TagSet SolverReplace::GetSurfaceInputParameters() const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  TagSet surfaces;
  for (const Replacement& replacement : replacements_) {
    // A recorded extension takes precedence over whatever was given, even where the replacement
    // was a face or a body.
    if (const auto extended = extendedSurfaces_.find(replacement);
        extended != extendedSurfaces_.end()) {
      surfaces.insert(extended->second);
    } else if (replacement.first != kNullTag && kernel.IsSurf(replacement.first)) {
      surfaces.insert(replacement.first);
    }
  }
  return surfaces;
}

SolverOperation::TagSet SolverReplace::GetSurfacesOfAllInputParameters() const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const int version = interaction_->GetVersion();
  TagSet surfaces;
  for (const Replacement& replacement : replacements_) {
    if (const auto extended = extendedSurfaces_.find(replacement);
        extended != extendedSurfaces_.end()) {
      surfaces.insert(extended->second);
    } else if (replacement.first != kNullTag) {
      if (kernel.IsSurf(replacement.first)) {
        surfaces.insert(replacement.first);
      } else if (kernel.IsFace(replacement.first) &&
                 kernel.IsSurf(kernel.GetGeometry(replacement.first))) {
        surfaces.insert(kernel.GetGeometry(replacement.first));
      }
    } else {
      // A null tag means that the replacement is a sheet body, so its faces supply the surfaces.
      Tags ofBody;
      AppendSurfacesOfBody(kernel, version, replacement.second, ofBody, true);
      surfaces.insert(ofBody.begin(), ofBody.end());
    }
  }
  return surfaces;
}

void SolverReplace::GetFaceReplacementDataForBody(const ZELMOBody& body, Tags& faces,
                                                  Replacements& replacements,
                                                  Senses& senses) const {
  const int version = interaction_->GetVersion();
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (GetOwningParentBody(version, faces_[i]) != body) continue;
    faces.push_back(faces_[i]);
    // A face without a sense at its index gets 0, which keeps the output lists parallel.
    senses.push_back(i < senses_.size() ? senses_[i] : 0);
    const Replacement& replacement = replacements_[i];
    const auto extended = extendedSurfaces_.find(replacement);
    // An extension goes out as a plain surface with a null body, whatever form the replacement
    // had.
    replacements.push_back(extended != extendedSurfaces_.end()
                               ? Replacement{extended->second, ZELMOBody()}
                               : replacement);
  }
}

void SolverReplace::GetExtendedSurfaceToOldSurfaceMap(std::map<Tag, Tag>& map) const {
  // The map runs from new surface to old tag. For a replacement given as a body, the old tag is
  // null.
  for (const auto& [replacement, extended] : extendedSurfaces_) map[extended] = replacement.first;
}

}  // namespace ZELMOUNIT017
