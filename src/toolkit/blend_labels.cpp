// Chamfers as the toolkit recognises them, and the labels of blends and chamfers.

#include "toolkit/blends.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

std::vector<GYX_chamfer_chain_s> IdentifyChamfer(int version, Tag face, bool wantData,
                                                 ResultType* result) {
  const GYX_FACE_identify_chamfers_o_s options{.behaviour = GetToolkitVersion(version),
                                               .want_data = wantData};
  GYX_FACE_identify_chamfers_r_s found;
  Report(GYX_FACE_identify_chamfers({&face, 1}, GYX_identify_within_c, options, &found), result);
  return std::move(found.chains);
}

}  // namespace

bool ToolkitFaceIdentifyChamfers(int version, Tag face, ResultType* result) {
  return !IdentifyChamfer(version, face, /*wantData=*/false, result).empty();
}

bool ToolkitFaceIdentifyChamferDetails(int version, Tag face, std::vector<Tags>& unders,
                                       std::vector<GYX_orientation>& orientations,
                                       GYX_parameter_type& type, std::vector<double>& parameters,
                                       ResultType* result) {
  const auto chains = IdentifyChamfer(version, face, /*wantData=*/true, result);
  if (chains.size() == 1 && chains.front().data.size() == 1) {
    const GYX_chamfer_data_s& data = chains.front().data.front();
    Append(unders, data.unders);
    Append(orientations, data.orientations);
    type = data.parameter_type;
    Append(parameters, data.parameters);
  }
  return !chains.empty();
}

void ToolkitFaceSetBlend(int version, Tag face, const GYX_blend_data_s& data, ResultType& result) {
  const KernelJournalGuard journal("GYX_FACE_set_blend");
  Report(GYX_FACE_set_blend(face, data, OptionsFor(version)), &result);
}

void ToolkitFaceUnsetBlends(int version, const Tags& faces, ResultType& result) {
  if (faces.empty()) return;
  const KernelJournalGuard journal("GYX_FACE_unset_blends");
  Report(GYX_FACE_unset_blends(faces, OptionsFor(version)), &result);
}

void ToolkitFaceSetChamfer(int version, Tag face, const GYX_chamfer_data_s& data,
                           ResultType* result) {
  const KernelJournalGuard journal("GYX_FACE_set_chamfer");
  Set(result, ToolkitErrorToResult(GYX_FACE_set_chamfer(face, data, OptionsFor(version))));
}

void ToolkitFaceUnsetChamfers(int version, const Tags& faces, ResultType* result) {
  const KernelJournalGuard journal("GYX_FACE_unset_chamfers");
  Report(GYX_FACE_unset_chamfers(faces, OptionsFor(version)), result);
}

GYX_error ToolkitFaceMakeBlendUnders(int version, const Tags& faces,
                                     const std::vector<GYX_blend_data_s>& data,
                                     GYX_FACE_make_blend_unders_o_s options, Tags& newFaces,
                                     GYX_ENTITY_track_r_s* tracking) {
  const KernelJournalGuard journal("GYX_FACE_make_blend_unders");
  Owned<Tag> made;
  const GYX_error error = GYX_FACE_make_blend_unders(faces, data, ForVersion(options, version),
                                                     &made.count, &made.data, tracking);
  newFaces = made.ToVector();
  return error;
}

}  // namespace ZELMOUNIT017
