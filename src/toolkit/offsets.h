#pragma once

// Stored relations between faces: offsets, coincidence and the controls of laminar edges.

#include <vector>

#include "gyx/relations.h"
#include "toolkit/call_frame.h"

namespace ZELMOUNIT017 {

// One offset relation of a face. See GYX_offset_reln_s for the sign of the distance.
struct GYXOffsetData {
  std::vector<Tag> firstFaces;
  std::vector<Tag> secondFaces;
  double distance = 0.0;
  GYX_dominance dominance = GYX_dominance_none_c;
  GYX_offset_type type = GYX_offset_opposed_c;
};

// The edge controls of one entity, in its member `offsets`.
class ToolkitArrayRecord : public GYX_ENTITY_ask_edge_offsets_r_s {};

// ---- The API's values and the toolkit's ----

// Anything but Aligned counts as opposed.
GYX_offset_type ToToolkitOffsetType(AlignmentType alignment);
AlignmentType FromToolkitOffsetTypeOrZero(GYX_offset_type type);
// False, with the output untouched, for a value that has no counterpart.
bool ToToolkitOffsetTypeChecked(AlignmentType alignment, GYX_offset_type& type);
bool FromToolkitOffsetType(GYX_offset_type type, AlignmentType& alignment);
OffsetDominanceType FromToolkitOffsetRelationType(GYX_dominance dominance);

// ---- Offsets ----
// The lists are replaced. The result is Ok, or Failure when the toolkit could not be asked.

GYX_error ToolkitBodyMakeOffset(int version, Tag body,
                                const std::vector<GYX_offset_reln_s>& relations,
                                GYX_BODY_make_offset_o_s options);

// The face's relation of one type, if it has one.
bool ToolkitFaceFindOffsetRelations(int version, Tag face, GYX_offset_type type,
                                    std::vector<Tag>* firstFaces, std::vector<Tag>* secondFaces,
                                    double* distance = nullptr, GYX_dominance* dominance = nullptr,
                                    ResultType* result = nullptr);
// The sides of its opposed relation, followed by those of its aligned one.
bool ToolkitFaceFindOffsetFaces(int version, Tag face, std::vector<Tag>* firstFaces,
                                std::vector<Tag>* secondFaces, ResultType* result = nullptr);
// The faces that the face's offset relations tie to it, the face among them; the face alone when
// it has none. Replaces the list.
void ToolkitFaceFindOffsetRelatedFaces(int version, Tag face, std::vector<Tag>& faces);
// Its opposed relation, then its aligned one; returns how many there are.
int ToolkitFaceGetOffsetData(int version, Tag face, std::vector<GYXOffsetData>* data,
                             ResultType* result = nullptr);

// Both lists are replaced; they are empty for a face in no wall.
GYX_error ToolkitFaceFindShellSides(Tag face, std::vector<Tag>& firstFaces,
                                    std::vector<Tag>& secondFaces, double& thickness);
bool ToolkitFaceRemoveShellRelations(int version, Tag face, GYX_options_s options = {.version = 2});

// The faces that must be treated together with one, in tag order: the faces of its offsets, or else
// itself; and for a border face of a plate, the border faces beyond the complex features next to
// it.
void ToolkitFaceCollectOffsetAndBorderFaces(int version, Tag face, std::vector<Tag>& faces);

// ---- Coincidence ----
// The result is the toolkit's answer, mapped.

// Appends the face's group, itself included, and returns its size; 0 when it is in none.
int ToolkitFaceAskCoincident(int version, Tag face, std::vector<Tag>* faces,
                             ResultType* result = nullptr);
void ToolkitFaceSetCoincident(int version, const std::vector<Tag>& faces,
                              ResultType* result = nullptr);
void ToolkitFaceRemoveCoiRelns(int version, const std::vector<Tag>& faces,
                               ResultType* result = nullptr);

// Puts the faces of the chosen relations in front of `faces`, in tag order, and tells whether the
// list then holds any.
bool ToolkitFaceCollectCoincident(int version, Tag face, std::vector<Tag>& faces, bool withOffsets,
                                  bool withCoincident);

// ---- Edge controls ----

GYX_error ToolkitEdgeSetEdgeOffset(int version, Tag edge, Tag entity, double offset);
bool ToolkitEntityAskEdgeOffsets(int version, Tag entity, ToolkitArrayRecord& record);

}  // namespace ZELMOUNIT017
