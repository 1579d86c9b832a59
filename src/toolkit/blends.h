#pragma once

// Blends and chamfers: identifying them, and labelling them.

#include <map>
#include <vector>

#include "gyx/blends.h"
#include "toolkit/call_frame.h"
#include "toolkit/identify_blends_options.h"

namespace ZELMOUNIT017 {

// What one identification found: the toolkit's whole answer, and the part of it that was accepted.
// The blend data belong to the record, which can be moved but not copied.
class IdentifiedBlendsRecord {
 public:
  IdentifiedBlendsRecord() = default;
  IdentifiedBlendsRecord(IdentifiedBlendsRecord&&) = default;
  IdentifiedBlendsRecord& operator=(IdentifiedBlendsRecord&&) = default;

  // `data` has one entry for each face, and points into the toolkit's answer. A face that is in
  // some chain already keeps its first entry.
  void AddChain(std::vector<Tag> faces, const std::vector<const GYX_blend_data_s*>& data);

  std::size_t GetChainCount() const { return chains_.size(); }
  const std::vector<Tag>& GetChain(std::size_t index) const { return chains_[index]; }
  const std::vector<std::vector<Tag>>& GetChains() const { return chains_; }
  // Null for a face that was not accepted.
  const GYX_blend_data_s* GetFaceBlendData(Tag face) const;

  GYX_FACE_identify_blends_r_s& GetToolkitResult() { return toolkitResult_; }

 private:
  GYX_FACE_identify_blends_r_s toolkitResult_;
  std::vector<std::vector<Tag>> chains_;
  std::map<Tag, const GYX_blend_data_s*> dataByFace_;
};

// ---- Identifying blends ----

// The toolkit's answer as it stands.
GYX_error ToolkitFaceIdentifyBlendsCall(int version, const std::vector<Tag>& faces,
                                        GYX_identify_mode mode,
                                        GYX_FACE_identify_blends_o_s options,
                                        GYX_FACE_identify_blends_r_s& found);

// The faces of one chain of an answer, and their data; null when there is no such chain.
const std::vector<Tag>* IdentifiedBlendsResultGetBlend(const GYX_FACE_identify_blends_r_s& found,
                                                       int index);
const std::vector<GYX_blend_data_s>* IdentifiedBlendsResultGetBlendData(
    const GYX_FACE_identify_blends_r_s& found, int index);

// The toolkit's answer, less the blends that lie in or on a complex feature that must not vary, the
// bends of sheet metal and, unless the options include them, mutually dependent blends. Appends the
// accepted faces and returns their number. The record starts afresh. With no faces, nothing at all
// is written.
int ToolkitFaceIdentifyBlends(const GYXIdentifyBlendsOptions& options,
                              const std::vector<Tag>& faces, GYX_identify_mode mode,
                              IdentifiedBlendsRecord* record, std::vector<Tag>* accepted = nullptr,
                              ResultType* result = nullptr);

// Replaces `groups` by the sides of the blend that the face is, and leaves it alone if it is none.
// With includeMutuallyDependentBlends, the faces coincident with it are asked too; with
// identifyLabelledBlends, each under stands for its whole coincident group.
void ToolkitFaceBlendGroups(const GYXIdentifyBlendsOptions& options, Tag face,
                            std::vector<std::vector<Tag>>& groups);

// Whether the face is an under of one of its own unders; those are appended to `through`.
bool ToolkitFaceIsInCoincidentBlendChain(const GYXIdentifyBlendsOptions& options, Tag face,
                                         std::vector<Tag>* through = nullptr);

// Whether the face has a blend label.
bool ToolkitFaceIsBlend(int version, Tag face);

// Whether the face is a blend on a layer of a plate, in exactly one rigid feature, whose attribute
// holds a 1 at `index` of the named field.
bool ToolkitFaceRigidFeatureFlag(int version, Tag face, double tolerance, Tag attdef,
                                 const char* field, int index);

// Equal in parameters, convexity and number of sides. Null equals nothing.
bool ToolkitDataValuesEqual(const GYX_blend_data_s* first, const GYX_blend_data_s* second);

// ---- Blends in wire bodies ----

// An arc of less than a half turn that joins two other wire edges smoothly.
bool WireEdgeIsBlend(Tag edge, double tolerance, std::vector<Tag>& neighbours, double& radius);

// Answers for wire edges as the toolkit does for faces, each blend a chain of its own. In
// GYX_identify_dependent_c the edges' neighbours are examined, in every other mode the edges.
GYX_error WireBodyIdentifyBlends(const std::vector<Tag>& edges, GYX_identify_mode mode,
                                 const GYX_FACE_identify_blends_o_s& options,
                                 GYX_FACE_identify_blends_r_s* found);

// ---- Identifying chamfers ----

bool ToolkitFaceIdentifyChamfers(int version, Tag face, ResultType* result = nullptr);
// As that, and when there is exactly one chamfer, of one face, appends its sides, orientations and
// parameters and writes their type.
bool ToolkitFaceIdentifyChamferDetails(int version, Tag face, std::vector<std::vector<Tag>>& unders,
                                       std::vector<GYX_orientation>& orientations,
                                       GYX_parameter_type& type, std::vector<double>& parameters,
                                       ResultType* result = nullptr);

// ---- Labels ----

void ToolkitFaceSetBlend(int version, Tag face, const GYX_blend_data_s& data, ResultType& result);
// With no faces, the result is left as it is.
void ToolkitFaceUnsetBlends(int version, const std::vector<Tag>& faces, ResultType& result);
// The result is the toolkit's answer, mapped: LabelAlreadyApplied for a second label.
void ToolkitFaceSetChamfer(int version, Tag face, const GYX_chamfer_data_s& data,
                           ResultType* result = nullptr);
void ToolkitFaceUnsetChamfers(int version, const std::vector<Tag>& faces,
                              ResultType* result = nullptr);

// `data` has one record for each face. Replaces `newFaces`.
GYX_error ToolkitFaceMakeBlendUnders(int version, const std::vector<Tag>& faces,
                                     const std::vector<GYX_blend_data_s>& data,
                                     GYX_FACE_make_blend_unders_o_s options,
                                     std::vector<Tag>& newFaces, GYX_ENTITY_track_r_s* tracking);

}  // namespace ZELMOUNIT017
