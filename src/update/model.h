#pragma once

#include <vector>

#include "foundation/api_enums.h"
#include "gyx/modelling.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Interaction;
class Reference;

// The modelling calls, each under partition marks: rolled back on failure and tracked on success.
class Model {
 public:
  // Moves geometry in place. Zero on success; a failure rolls nothing back.
  static int GeomTransform(Interaction* interaction, const std::vector<Tag>& geometries,
                           Tag transform);

  // Part of the unit's reset: forgets the scopes and the references that are being tracked.
  static void ClearStaticData();
  // Finds or makes the attribute definition whose callbacks follow referenced entities.
  static Tag CreateReferenceTrackingAttDef();

  // Moves all of `other` into `body`.
  static bool BodyCombineIntoRegion(Interaction* interaction, const ZELMOBody& body,
                                    const ZELMOBody& other);

  // ---- The toolkit's calls ----

  static GYX_error FaceCopy(Interaction* interaction, const std::vector<Tag>& faces,
                            const GYX_FACE_copy_o_s& options, Tag& tool,
                            GYX_ENTITY_track_r_s& tracking);
  static GYX_error FaceCut(Interaction* interaction, const std::vector<Tag>& faces,
                           const GYX_FACE_cut_o_s& options, Tag& tool,
                           GYX_ENTITY_track_r_s& tracking);
  static GYX_error FaceDelete(Interaction* interaction, const std::vector<Tag>& faces,
                              const GYX_FACE_delete_o_s& options, GYX_ENTITY_track_r_s& tracking);
  static GYX_error FaceMakeBlendUnders(Interaction* interaction, const std::vector<Tag>& faces,
                                       const std::vector<GYX_blend_data_s>& data,
                                       const GYX_FACE_make_blend_unders_o_s& options,
                                       std::vector<Tag>& newFaces, GYX_ENTITY_track_r_s& tracking);
  static GYX_error FaceReorderBlends(Interaction* interaction, const std::vector<Tag>& overs,
                                     const std::vector<Tag>& unders,
                                     const GYX_FACE_reorder_blends_o_s& options,
                                     GYX_ENTITY_track_r_s& tracking);
  // The interaction's grow type and clash callback replace those of the options.
  static GYX_error BodyHollow(Interaction* interaction, const ZELMOBody& body, double outward,
                              double inward, double tolerance, GYX_BODY_hollow_o_s options,
                              GYX_ENTITY_track_r_s& tracking);
  static GYX_error BodyPaste(Interaction* interaction, const ZELMOBody& target,
                             const ZELMOBody& tool, Tag transform,
                             const GYX_BODY_paste_o_s& options, GYX_ENTITY_track_r_s& tracking);

  // ---- Edges ----

  static bool TopolDeleteRedundant(Interaction* interaction, const ZELMOBody& body,
                                   const std::vector<Tag>& entities);
  // Each pair is the vertex that stays and the one that is merged into it.
  static bool MergeCoincidentVertices(Interaction* interaction, const ZELMOBody& body,
                                      const std::vector<TagPair>& pairs);
  static ResultType DeleteProfileEdges(Interaction* interaction, const std::vector<Tag>& edges,
                                       DeleteProfileEdgesOptionsHealAction healAction);

  // ---- Reference tracking ----

  // The references that named the entity when the running operation began; false for none.
  static bool GetReferencesOfEntity(Tag entity, std::vector<Reference*>& references);
};

}  // namespace ZELMOUNIT017
