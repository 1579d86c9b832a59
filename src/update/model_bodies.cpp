// The guarded operations that add and remove faces, or work on whole bodies and free geometry.

#include "cache/wireframe_changes.h"
#include "kernel/kernel_calls.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "session/interaction.h"
#include "toolkit/blends.h"
#include "toolkit/modelling.h"
#include "update/model.h"

namespace ZELMOUNIT017 {
namespace {

// Turns a plain yes or no into the kernel's error type. Every failure gives the same
// kOperationFailed, so a caller can't learn the cause from the code.
SLB_error ErrorUnless(bool succeeded) {
  return succeeded ? SLB_ERROR_none_c : Model::kOperationFailed;
}

}  // namespace

// ---- The three frames

GYX_error Model::RunWithAttributes(Tag marked, GYX_ENTITY_track_r_s& tracking,
                                   const ToolkitCall& call) {
  // Tracking has to be set up before the toolkit call, while the entities still are as the
  // references know them. FollowReferences at the end relies on it.
  SetupReferenceTracking();
  // Without marks the toolkit is not called at all, and the caller gets caller_failed instead of a
  // toolkit error.
  if (!CreatePMarks({marked})) return GYX_ERROR_caller_failed_c;
  const GYX_error error = call();
  // Two failures meet here. An error from the toolkit goes back unchanged; if the toolkit reported
  // none but the handling failed, TrackingFailed supplies the error.
  if (!HandleGYXError(error)) return error ? error : TrackingFailed(tracking);

  // The call has filled tracking by now, because the callers' lambdas pass the same object to the
  // toolkit. The records must be added before the references are followed.
  AddGYXTrackRecords(tracking);
  return FollowReferences() ? GYX_ERROR_none_c : TrackingFailed(tracking);
}

// For the calls that copy groups with the faces, so that a group no longer tells what became of
// one.
GYX_error Model::RunWithTrackRecords(Tag marked, GYX_ENTITY_track_r_s& tracking,
                                     VertexChanges vertices, const ToolkitCall& call) {
  // The map takes the place of SetupReferenceTracking from the frame above. It is built before the
  // call, since afterwards the faces may already be changed.
  BuildReferenceMap();
  if (!CreatePMarks({marked})) return GYX_ERROR_caller_failed_c;
  const GYX_error error = call();
  // The vertex setting goes to the error handling as well as to the collecting below, so both work
  // with the same choice.
  if (!HandleGYXError(error, vertices)) return error ? error : TrackingFailed(tracking);

  AddGYXTrackRecords(tracking);
  CollectTrackedReferenceRecords();
  // Vertex records are gathered on request: FaceCut and BodyPaste set keep, while FaceCopy passes
  // the default. They must be collected before ApplyReferenceRecords, which comes last.
  if (vertices.keep) CollectVertexReferenceRecords();
  return ApplyReferenceRecords() ? GYX_ERROR_none_c : TrackingFailed(tracking);
}

// Used where references need not be followed. The && keeps the call from running when the marks
// fail. Whether marking or handling fails, the result is kOperationFailed and not the kernel's own
// code. Unlike the two frames above, it takes a whole list of tags to mark.
SLB_error Model::RunUntracked(const Tags& marked, const std::function<SLB_error()>& call) {
  return ErrorUnless(CreatePMarks(marked) && HandleSLBError(call()));
}

// ---- Faces

GYX_error Model::FaceCopy(Interaction* interaction, const Tags& faces,
                          const GYX_FACE_copy_o_s& options, Tag& tool,
                          GYX_ENTITY_track_r_s& tracking) {
  // An empty list counts as success and leaves tool and tracking untouched. The test must come
  // first, because front() on an empty vector is undefined.
  if (faces.empty()) return GYX_ERROR_none_c;
  return Model(interaction).RunWithTrackRecords(faces.front(), tracking, {}, [&] {
    return ToolkitFaceCopy(interaction->GetVersion(), faces, options, tool, &tracking);
  });
}

GYX_error Model::FaceCut(Interaction* interaction, const Tags& faces,
                         const GYX_FACE_cut_o_s& options, Tag& tool,
                         GYX_ENTITY_track_r_s& tracking) {
  if (faces.empty()) return GYX_ERROR_none_c;
  // The temporary Model lives until the end of this full expression, so it is still there while
  // the lambda runs the toolkit call.
  return Model(interaction).RunWithTrackRecords(faces.front(), tracking, {.keep = true}, [&] {
    return ToolkitFaceCut(interaction->GetVersion(), faces, options, tool, &tracking);
  });
}

GYX_error Model::FaceDelete(Interaction* interaction, const Tags& faces,
                            const GYX_FACE_delete_o_s& options, GYX_ENTITY_track_r_s& tracking) {
  if (faces.empty()) return GYX_ERROR_none_c;
  // Deleting uses the attribute frame, not the record frame of copy and cut.
  return Model(interaction).RunWithAttributes(faces.front(), tracking, [&] {
    return ToolkitFaceDelete(interaction->GetVersion(), faces, options, &tracking);
  });
}

// The new faces lie in construction bodies, and no referenced entity is touched.
GYX_error Model::FaceMakeBlendUnders(Interaction* interaction, const Tags& faces,
                                     const std::vector<GYX_blend_data_s>& data,
                                     const GYX_FACE_make_blend_unders_o_s& options, Tags& newFaces,
                                     GYX_ENTITY_track_r_s& tracking) {
  if (faces.empty()) return GYX_ERROR_none_c;
  // The steps are written out here because neither frame fits: no reference tracking is set up,
  // yet the track records are still added and applied.
  Model scope(interaction);
  if (!scope.CreatePMarks({faces.front()})) return GYX_ERROR_caller_failed_c;
  const GYX_error error = ToolkitFaceMakeBlendUnders(interaction->GetVersion(), faces, data,
                                                     options, newFaces, &tracking);
  if (!scope.HandleGYXError(error)) return error ? error : TrackingFailed(tracking);

  scope.AddGYXTrackRecords(tracking);
  return scope.ApplyReferenceRecords() ? GYX_ERROR_none_c : TrackingFailed(tracking);
}

GYX_error Model::FaceReorderBlends(Interaction* interaction, const Tags& overs, const Tags& unders,
                                   const GYX_FACE_reorder_blends_o_s& options,
                                   GYX_ENTITY_track_r_s& tracking) {
  // Only overs is tested, since its first face is the one that gets marked. An empty unders is
  // passed on to the toolkit.
  if (overs.empty()) return GYX_ERROR_none_c;
  return Model(interaction).RunWithAttributes(overs.front(), tracking, [&] {
    return ToolkitFaceReorderBlends(interaction->GetVersion(), overs, unders, options, &tracking);
  });
}

// ---- Bodies

GYX_error Model::BodyHollow(Interaction* interaction, const ZELMOBody& body, double outward,
                            double inward, double tolerance, GYX_BODY_hollow_o_s options,
                            GYX_ENTITY_track_r_s& tracking) {
  // The options come by value, so these two settings don't reach the caller's copy. The caller's
  // own grow value remains when the interaction has no usable one.
  options.grow = GetGrowToken(*interaction, options.grow);
  options.clash_callback = FaceClashCallback;
  return Model(interaction).RunWithAttributes(body.GetTag(), tracking, [&] {
    return ToolkitBodyHollow(interaction->GetVersion(), body.GetTag(), outward, inward, tolerance,
                             options, &tracking);
  });
}

GYX_error Model::BodyPaste(Interaction* interaction, const ZELMOBody& target, const ZELMOBody& tool,
                           Tag transform, const GYX_BODY_paste_o_s& options,
                           GYX_ENTITY_track_r_s& tracking) {
  // The scope has a name because it is needed again after the frame has returned, to remove the
  // pasted reference owners.
  Model scope(interaction);
  const GYX_error error = scope.RunWithTrackRecords(target.GetTag(), tracking, {.keep = true}, [&] {
    return ToolkitBodyPaste(interaction->GetVersion(), target.GetTag(), tool.GetTag(), transform,
                            options, &tracking);
  });
  // Done after a complete success only, when the references have already been brought up to date.
  if (error == GYX_ERROR_none_c) scope.DeletePastedReferenceOwners(target, tool);
  return error;
}

// A tool that was copied from the target may carry the records of the target's own references.
// Their originals must stay.
void Model::DeletePastedReferenceOwners(const ZELMOBody& target, const ZELMOBody& tool) {
  // Finds attributes on the target that lead to a reference of the tool but are not the attribute
  // which that reference itself names. If a reference names attribute 50 and the target also
  // carries 71 for it, the owner of 71 is deleted and the owner of 50 is not picked on account of
  // 50.
  std::vector<Reference*> references;
  Reference::FindInteractionReferencesForBody(interaction_, tool, references);
  if (references.empty()) return;
  const std::set<const Reference*> ofTool(references.begin(), references.end());

  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tags attributes, groups;
  target.GetAllAttribs(interaction_->GetVersion(), interaction_->GetReferenceAttDefTag(),
                       attributes);
  for (const Tag attribute : attributes) {
    const Reference* reference = Reference::GetReferenceFromAttribute(interaction_, attribute);
    if (ofTool.contains(reference) && reference->GetAttTag() != attribute) {
      // Owners are gathered first and deleted together after the loop, so no attribute still to be
      // visited disappears during the walk.
      groups.push_back(utils.AttribGetOwner(attribute));
    }
  }
  if (!groups.empty()) utils.EntitiesDelete(groups);
}

bool Model::BodyTransform(Interaction* interaction, const ZELMOBody& body, Tag transform,
                          double tolerance, const SLB_BODY_transform_o_s* options) {
  Model scope(interaction);
  scope.SetupReferenceTracking();
  if (!scope.CreatePMarks({body.GetTag()})) return false;

  kernel_calls::TrackResult tracking;
  kernel_calls::LocalResult local;
  // The move counts when the call succeeds and the local status is ok or unchecked; any other
  // status is a failure even if Transform returned true. The && means the status is read only
  // after a successful call.
  const bool moved =
      body.Transform(transform, tolerance, options, &tracking, &local) &&
      (local.status == SLB_local_status_ok_c || local.status == SLB_local_status_unchecked_c);
  if (!scope.HandleGYXError(ErrorUnless(moved))) return false;

  // The body call yields SLB track records, so they are added by a different method from the one
  // the toolkit calls use. FollowReferences then decides the result.
  scope.AddSLBTrackRecords(tracking);
  return scope.FollowReferences();
}

// ---- Sections and free geometry

SLB_error Model::BodyMakeSection(Interaction* interaction, const std::vector<ZELMOBody>& bodies,
                                 const Tags& tools, std::vector<ZELMOBody>& sections,
                                 SLB_TOPOL_track_r_s& tracking) {
  // Both the tools and the bodies are marked. The copy keeps the caller's tool list as it was,
  // because that list is still passed to the section call.
  Tags marked = tools;
  for (const ZELMOBody& body : bodies) marked.push_back(body.GetTag());
  return Model(interaction).RunUntracked(marked, [&] {
    return interaction->GetSLBUtils().BodiesMakeSectionWithSurfaces(bodies, tools, sections,
                                                                    &tracking);
  });
}

SLB_error Model::BodyMakeSectionOnFaceset(Interaction* interaction, const Tags& faces,
                                          const Tags& tools, std::vector<ZELMOBody>& sections,
                                          SLB_TOPOL_track_r_s& tracking) {
  Tags marked = tools;
  // Faces are marked along with the tools, as the bodies are in BodyMakeSection.
  kernel_calls::Append(&marked, faces);
  return Model(interaction).RunUntracked(marked, [&] {
    return interaction->GetSLBUtils().FacesMakeSectionWithSurfaces(faces, tools, sections,
                                                                   &tracking);
  });
}

SLB_error Model::GeomTransform(Interaction* interaction, const Tags& geometries, Tag transform) {
  return Model(interaction).RunUntracked(geometries, [&] {
    return ErrorUnless(interaction->GetSLBUtils().GeomsTransform(geometries, transform));
  });
}

bool Model::RunGuardedEdit(Interaction* interaction, const Tags& curves,
                           const std::vector<std::pair<double, double>>& intervals,
                           const CreateWireBodiesOptions* options, Tags& bodies, Tags& edges,
                           ResultType* result) {
  // Failure is the starting value because the lambda does not run when marking fails; result then
  // still receives a meaningful value.
  ResultType outcome = ResultTypeFailure;
  const SLB_error error = Model(interaction).RunUntracked(curves, [&] {
    return ErrorUnless(
        CreateWireBodiesFromEdges(interaction, curves, intervals, options, bodies, edges, outcome));
  });
  // The outcome is handed over on failure too, and a caller that doesn't want it may pass null.
  if (result) *result = outcome;
  return error == SLB_ERROR_none_c;
}

}  // namespace ZELMOUNIT017
