/*
 * Offers the solver faces that are to become offsets of base faces, and makes the offset sheets
 * that replace them. Offset groups, base groups, distances and alignments are parallel lists
 * matched by index. GetReplacementData lists the faces with whatever surfaces exist by then, and
 * GenerateReplacementSurfaceForFace makes a missing one on request. Both share the map of
 * generated sheet faces, which the destructor uses to delete the sheets.
 */
#include "solver/operations/solver_create_offset.h"

#include <algorithm>

#include "kernel/slb_utils.h"
#include "options/create_offset.h"
#include "session/interaction.h"
#include "solver/core/solver.h"
#include "update/replacement_generator.h"

namespace ZELMOUNIT017 {

SolverCreateOffset::SolverCreateOffset(Interaction* interaction, const Groups& offsetFaces,
                                       const Groups& baseFaces,
                                       const std::vector<double>& distances,
                                       CreateOffsetOptions* options)
    : SolverEvaluate(interaction),
      offsetFaceGroups_(offsetFaces),
      baseFaceGroups_(baseFaces),
      distances_(distances),
      options_(options) {
  if (options_) alignments_ = options_->GetAlignments();
  // The default fills in only when the options give no alignment at all. A list that is merely
  // shorter than the groups is covered where it is read, by a check of the index.
  if (alignments_.empty()) alignments_.assign(offsetFaceGroups_.size(), GYX_offset_opposed_c);
}

SolverCreateOffset::~SolverCreateOffset() { DeleteGeneratedSheets(generatedSurfaces_); }

void SolverCreateOffset::AddSolverData(Solver* solver, bool) {
  Tags faces;
  for (const Groups* groups : {&offsetFaceGroups_, &baseFaceGroups_}) {
    for (const Tags& group : *groups) faces.insert(faces.end(), group.begin(), group.end());
  }
  // The faces go in before the base class adds its data. Passing false to it rules out several
  // rigid groups, so in adaptive lift mode one group is made from the selection.
  solver->AddEntitiesToSet(faces);
  SolverEvaluate::AddSolverData(solver, false);
}

void SolverCreateOffset::GetRefDefPairsToFix(Pairs& pairs) {
  for (const Tags& group : baseFaceGroups_) {
    for (const Tag face : group) pairs.push_back({face, nullptr});
  }
}

void SolverCreateOffset::GetSeedData(Pairs& seeds) {
  for (const Tags& group : offsetFaceGroups_) {
    for (const Tag face : group) seeds.push_back({face, nullptr});
  }
  AppendLiftedPairs(seeds);
}

bool SolverCreateOffset::Reset() {
  MarkInvalid();
  return false;
}

bool SolverCreateOffset::GetFacesToChange(Tags& faces) {
  for (const Tags& group : offsetFaceGroups_) faces.insert(faces.end(), group.begin(), group.end());
  return true;
}

bool SolverCreateOffset::GetReplacementData(Tags&, Tags& replacedFaces,
                                            Replacements& replacements) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  for (const Tags& group : offsetFaceGroups_) {
    for (const Tag face : group) {
      const auto generated = generatedSurfaces_.find(face);
      const Tag sheetFace = generated == generatedSurfaces_.end() ? kNullTag : generated->second;
      replacedFaces.push_back(face);
      // The two lists grow in step, one entry per face, so that a reader can match them by index.
      // A null tag marks a face whose surface has not been made yet or could not be made.
      replacements.emplace_back(sheetFace ? kernel.GetGeometry(sheetFace) : kNullTag,
                                ZELMOBody());
    }
  }
  return true;
}

Tag SolverCreateOffset::GenerateReplacementSurfaceForFace(Tag face) {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  // A failed attempt is stored as a null tag and found here too, so it is not tried again.
  if (const auto generated = generatedSurfaces_.find(face); generated != generatedSurfaces_.end()) {
    return generated->second ? kernel.GetGeometry(generated->second) : kNullTag;
  }
  const auto group = std::ranges::find_if(
      offsetFaceGroups_, [face](const Tags& faces) { return std::ranges::find(faces, face) != faces.end(); });
  if (group == offsetFaceGroups_.end()) return kNullTag;
  // The position of the group selects its base faces and distance. If either is absent the face
  // gets no surface, and nothing is stored for it.
  const size_t index = group - offsetFaceGroups_.begin();
  if (index >= baseFaceGroups_.size() || baseFaceGroups_[index].empty() ||
      index >= distances_.size()) {
    return kNullTag;
  }
  const GYX_offset_type alignment =
      index < alignments_.size() ? alignments_[index] : GYX_offset_opposed_c;
  // Each face gets a sheet of its own, even when faces share their base.
  Tag sheetFace = kNullTag;
  const ZELMOBody sheet = ReplacementGenerator(interaction_).CreateOffsetSheetBody(
      baseFaceGroups_[index].front(), distances_[index], alignment, sheetFace);
  Tag surface = kNullTag;
  // The surface tag is read from the sheet's face, and the sheet is then moved to the
  // interaction's partition.
  if (!sheet.IsNull() && sheetFace != kNullTag) {
    surface = kernel.GetGeometry(sheetFace);
    sheet.ChangePartition(interaction_->GetVersion(), interaction_->GetZELMOPartition());
  }
  // The face of the sheet is stored, not its surface, because the destructor has to find the
  // owning body from it.
  generatedSurfaces_[face] = sheet.IsNull() ? kNullTag : sheetFace;
  return surface;
}

void SolverCreateOffset::GetOffsetsForBody(const ZELMOBody& body, Groups& offsetFaces,
                                           Groups& baseFaces, std::vector<double>& distances,
                                           std::vector<int>& alignments) const {
  for (size_t i = 0; i < offsetFaceGroups_.size(); ++i) {
    const Tags& group = offsetFaceGroups_[i];
    // The first face stands for its whole group. The four outputs grow together, with an empty
    // group, 0.0 or the opposed alignment filling in for a missing entry, so their indices keep
    // matching.
    if (group.empty() || interaction_->EntityGetParentBody(group.front()) != body) continue;
    offsetFaces.push_back(group);
    baseFaces.push_back(i < baseFaceGroups_.size() ? baseFaceGroups_[i] : Tags());
    distances.push_back(i < distances_.size() ? distances_[i] : 0.0);
    alignments.push_back(i < alignments_.size() ? alignments_[i] : GYX_offset_opposed_c);
  }
}

}  // namespace ZELMOUNIT017
