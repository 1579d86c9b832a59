/*
 * Finds, makes and removes the relations between faces: offsets, shell sides, coincidence and edge
 * offsets. Offset queries meet in AskOffset, which asks about one relation type;
 * ToolkitFaceGetOffsetData runs it for opposed and then aligned, and the functions that gather
 * faces build on that. Gathering goes through a std::set, which drops duplicates and orders by
 * tag, except in ToolkitFaceFindOffsetRelatedFaces, which keeps the order found. Calls that change
 * relations hold a journal guard, and most options get the caller's version first.
 */
#include "toolkit/offsets.h"

#include <algorithm>
#include <optional>
#include <set>

#include "kernel/slb_utils.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// Leaves `data` empty when the face has no relation of the type.
GYX_error AskOffset(int version, Tag face, GYX_offset_type type,
                    std::optional<GYXOffsetData>& data) {
  const GYX_FACE_find_offset_relns_o_s options{.behaviour = GetToolkitVersion(version),
                                               .type = type};
  GYX_FACE_find_offset_relns_r_s found;
  const GYX_error error = GYX_FACE_find_offset_relns(face, options, &found);
  if (!error && !found.relations.empty()) {
    // Only the first relation of the type is used. Its face lists are moved out, which is fine
    // because `found` is local and ends here.
    GYX_offset_reln_s& first = found.relations.front();
    data = {std::move(first.first_faces), std::move(first.second_faces), first.distance,
            first.dominance, type};
  }
  return error;
}

// Takes in both sides of the relations. No result is passed on, so to the callers a failed query
// looks like a face without offsets.
void InsertOffsetFaces(int version, Tag face, std::set<Tag>& faces) {
  Tags first, second;
  ToolkitFaceFindOffsetFaces(version, face, &first, &second);
  faces.insert(first.begin(), first.end());
  faces.insert(second.begin(), second.end());
}

// The faces next to this one that belong to a complex feature, which are the stepping stones of
// the border search below.
Tags ComplexFeatureNeighbours(int version, Tag face) {
  Tags neighbours = NeighboursOfFace(face);
  std::erase_if(neighbours, [&](Tag other) { return !ToolkitFaceHasComplexFeat(version, other); });
  return neighbours;
}

void InsertBorderNeighbours(int version, Tag face, std::set<Tag>& faces) {
  for (Tag neighbour : NeighboursOfFace(face)) {
    if (ToolkitFaceIsBorderFace(version, neighbour)) faces.insert(neighbour);
  }
}

}  // namespace

// Anything but aligned becomes opposed. Use the checked form when the value may be something else.
GYX_offset_type ToToolkitOffsetType(AlignmentType alignment) {
  return alignment == AlignmentTypeAligned ? GYX_offset_aligned_c : GYX_offset_opposed_c;
}

// Falls back to AlignmentTypeOpposed for any type but aligned, so FromToolkitOffsetType tests the
// type first.
AlignmentType FromToolkitOffsetTypeOrZero(GYX_offset_type type) {
  return type == GYX_offset_aligned_c ? AlignmentTypeAligned : AlignmentTypeOpposed;
}

bool ToToolkitOffsetTypeChecked(AlignmentType alignment, GYX_offset_type& type) {
  // On a refusal `type` keeps the value the caller gave it.
  if (alignment != AlignmentTypeOpposed && alignment != AlignmentTypeAligned) return false;
  type = ToToolkitOffsetType(alignment);
  return true;
}

bool FromToolkitOffsetType(GYX_offset_type type, AlignmentType& alignment) {
  if (type != GYX_offset_opposed_c && type != GYX_offset_aligned_c) return false;
  alignment = FromToolkitOffsetTypeOrZero(type);
  return true;
}

OffsetDominanceType FromToolkitOffsetRelationType(GYX_dominance dominance) {
  switch (dominance) {
    case GYX_dominance_first_c:
      return OffsetDominanceTypeFirst;
    case GYX_dominance_second_c:
      return OffsetDominanceTypeSecond;
    case GYX_dominance_symmetric_c:
      return OffsetDominanceTypeSymmetric;
    default:
      return OffsetDominanceTypeNone;
  }
}

GYX_error ToolkitBodyMakeOffset(int version, Tag body,
                                const std::vector<GYX_offset_reln_s>& relations,
                                GYX_BODY_make_offset_o_s options) {
  // Must be a named local: a temporary would be destroyed before the toolkit call on the next
  // line.
  const KernelJournalGuard journal("GYX_BODY_make_offset");
  return GYX_BODY_make_offset(body, relations, ForVersion(options, version));
}

bool ToolkitFaceFindOffsetRelations(int version, Tag face, GYX_offset_type type, Tags* firstFaces,
                                    Tags* secondFaces, double* distance, GYX_dominance* dominance,
                                    ResultType* result) {
  std::optional<GYXOffsetData> found;
  Report(AskOffset(version, face, type, found), result);
  // Without a relation the outputs are overwritten with the defaults of GYXOffsetData. False
  // covers both no relation and a failure, and only the result tells them apart.
  const GYXOffsetData data = found.value_or(GYXOffsetData());
  Set(firstFaces, data.firstFaces);
  Set(secondFaces, data.secondFaces);
  Set(distance, data.distance);
  Set(dominance, data.dominance);
  return found.has_value();
}

// Joins the sides over both relation types. A face that is on the same side of both appears twice
// in that list.
bool ToolkitFaceFindOffsetFaces(int version, Tag face, Tags* firstFaces, Tags* secondFaces,
                                ResultType* result) {
  std::vector<GYXOffsetData> offsets;
  ToolkitFaceGetOffsetData(version, face, &offsets, result);
  Tags first, second;
  for (const GYXOffsetData& offset : offsets) {
    Append(first, offset.firstFaces);
    Append(second, offset.secondFaces);
  }
  Set(firstFaces, std::move(first));
  Set(secondFaces, std::move(second));
  return !offsets.empty();
}

void ToolkitFaceFindOffsetRelatedFaces(int version, Tag face, Tags& faces) {
  Tags first, second;
  ToolkitFaceFindOffsetFaces(version, face, &first, &second);
  faces.clear();
  for (const Tags* side : {&first, &second}) {
    for (const Tag tag : *side) {
      // A linear search keeps the order of first appearance: sides {4, 9} and {9, 2} give 4, 9, 2.
      if (std::ranges::find(faces, tag) == faces.end()) faces.push_back(tag);
    }
  }
  // The list is never empty: a face without offsets stands for itself.
  if (faces.empty()) faces.push_back(face);
}

int ToolkitFaceGetOffsetData(int version, Tag face, std::vector<GYXOffsetData>* data,
                             ResultType* result) {
  std::vector<GYXOffsetData> offsets;
  for (GYX_offset_type type : {GYX_offset_opposed_c, GYX_offset_aligned_c}) {
    std::optional<GYXOffsetData> found;
    // Stops at the first failure but keeps what came before. If opposed is found and the aligned
    // query then fails, the count is 1 and the list holds the opposed entry.
    if (!Report(AskOffset(version, face, type, found), result)) break;
    if (found) offsets.push_back(std::move(*found));
  }
  const int count = static_cast<int>(offsets.size());
  Set(data, std::move(offsets));
  return count;
}

GYX_error ToolkitFaceFindShellSides(Tag face, Tags& firstFaces, Tags& secondFaces,
                                    double& thickness) {
  Owned<Tag> first, second;
  const GYX_error error = GYX_FACE_find_shell_sides(face, &first.count, &first.data, &second.count,
                                                    &second.data, &thickness);
  // Both lists are replaced whatever the error says, so look at the error before using them.
  firstFaces = first.ToVector();
  secondFaces = second.ToVector();
  return error;
}

bool ToolkitFaceRemoveShellRelations(int version, Tag face, GYX_options_s options) {
  const KernelJournalGuard journal("GYX_FACE_remove_shell_relns");
  // The toolkit's error is zero on success, hence the negation.
  return !GYX_FACE_remove_shell_relns(face, ForVersion(options, version));
}

void ToolkitFaceCollectOffsetAndBorderFaces(int version, Tag face, Tags& faces) {
  std::set<Tag> collected;
  const bool isFace = SLBUtils().IsFace(face);
  if (isFace) InsertOffsetFaces(version, face, collected);
  // The face itself is added only when no offset faces turned up; otherwise it is in the list only
  // if a relation names it or the border search reaches it.
  if (collected.empty()) collected.insert(face);

  if (isFace && ToolkitFaceIsBorderFace(version, face)) {
    // Looks across one or two feature faces. With border face A, feature faces B and C, and border
    // face D in a row, B is the neighbour of A, C is found beyond B, and D is collected as a
    // border neighbour of C. A third feature face in between would put D out of reach.
    for (Tag featureFace : ComplexFeatureNeighbours(version, face)) {
      InsertBorderNeighbours(version, featureFace, collected);
      for (Tag beyond : ComplexFeatureNeighbours(version, featureFace)) {
        InsertBorderNeighbours(version, beyond, collected);
      }
    }
  }
  faces.assign(collected.begin(), collected.end());
}

int ToolkitFaceAskCoincident(int version, Tag face, Tags* faces, ResultType* result) {
  Owned<Tag> found;
  const GYX_error error = JournalledIfVerbose("GYX_FACE_ask_coincident", [&] {
    return GYX_FACE_ask_coincident(face, OptionsFor(version), &found.count, &found.data);
  });
  Set(result, ToolkitErrorToResult(error));
  // Appends, unlike the offset queries, which replace their lists. The count returned is that of
  // the faces found now, not the length of the list.
  if (faces) Append(*faces, found);
  return found.count;
}

void ToolkitFaceSetCoincident(int version, const Tags& faces, ResultType* result) {
  const KernelJournalGuard journal("GYX_FACE_set_coincident");
  Set(result, ToolkitErrorToResult(GYX_FACE_set_coincident(faces, OptionsFor(version))));
}

void ToolkitFaceRemoveCoiRelns(int version, const Tags& faces, ResultType* result) {
  const KernelJournalGuard journal("GYX_FACE_remove_coi_relns");
  Set(result, ToolkitErrorToResult(GYX_FACE_remove_coi_relns(faces, OptionsFor(version))));
}

bool ToolkitFaceCollectCoincident(int version, Tag face, Tags& faces, bool withOffsets,
                                  bool withCoincident) {
  std::set<Tag> collected;
  if (withOffsets) InsertOffsetFaces(version, face, collected);
  if (withCoincident) {
    Tags group;
    ToolkitFaceAskCoincident(version, face, &group);
    collected.insert(group.begin(), group.end());
  }
  // Puts the new faces in front of those already there without comparing the two: {7} with 3 and 7
  // collected becomes {3, 7, 7}. The return value speaks for the whole list, so it is also true
  // when only the caller's own faces are in it.
  faces.insert(faces.begin(), collected.begin(), collected.end());
  return !faces.empty();
}

GYX_error ToolkitEdgeSetEdgeOffset(int version, Tag edge, Tag entity, double offset) {
  const KernelJournalGuard journal("GYX_EDGE_set_edge_offset");
  return GYX_EDGE_set_edge_offset(edge, entity, offset, OptionsFor(version));
}

// True means that the question succeeded, not that the entity has edge offsets; the record tells
// that.
bool ToolkitEntityAskEdgeOffsets(int version, Tag entity, ToolkitArrayRecord& record) {
  return !GYX_ENTITY_ask_edge_offsets(entity, OptionsFor(version), &record);
}

}  // namespace ZELMOUNIT017
