/*
 * Runs a table of cases against the FaceChanger checks that tell whether an operation's parameters
 * and options are still usable once some faces are removed. Each row holds a callable that builds
 * one operation's input and hands it, with the removed set, to the static check for that kind of
 * operation. The single test body calls the row and compares the answer with the one the row
 * expects. The tags are plain numbers with no entity made for them, so the rows work by tag value
 * alone.
 */
#include <gmock/gmock.h>

#include <functional>

#include "update/face_changer.h"

namespace ZELMOUNIT017 {
namespace {

// The two tags must differ: were they equal, the row of kept faces would name the removed one and
// fail.
constexpr Tag kRemoved = 7;
constexpr Tag kKept = 8;

struct ValidityCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // Builds its input inside the call, so the options it points to outlive the check, and one
  // signature serves checks with different parameter types.
  std::function<bool(const std::set<Tag>&)> test;
  bool valid;
};

class OperationValidityTest : public testing::TestWithParam<ValidityCase> {};

TEST_P(OperationValidityTest, AnOperationIsValidUnlessItNamesARemovedFace) {
  EXPECT_EQ(GetParam().test({kRemoved}), GetParam().valid);
}

using F = FaceChanger;

INSTANTIATE_TEST_SUITE_P(
    Cases, OperationValidityTest,
    testing::Values(
        ValidityCase{"OffsetFromARemovedFace",
                     [](const std::set<Tag>& removed) {
                       const GYX_FACE_change_offset_o_s options{.reference_face = kRemoved};
                       return F::TestOffsetOperationParamsAndOptionsValidWithFacesRemoved(
                           {}, &options, removed);
                     },
                     false},
        ValidityCase{"OffsetWithoutOptions",
                     [](const std::set<Tag>& removed) {
                       // Null options name no face, so the check has to accept them.
                       return F::TestOffsetOperationParamsAndOptionsValidWithFacesRemoved(
                           {}, nullptr, removed);
                     },
                     true},
        ValidityCase{"TaperAboutARemovedFace",
                     [](const std::set<Tag>& removed) {
                       // The removed tag comes second, so a check that read just the first
                       // reference would fail this row.
                       const GYX_FACE_change_data_taper_s data{.references = {kKept, kRemoved}};
                       return F::TestTaperOperationParamsAndOptionsValidWithFacesRemoved(
                           data, nullptr, removed);
                     },
                     false},
        ValidityCase{"TaperWhoseOptionsNameARemovedEdge",
                     [](const std::set<Tag>& removed) {
                       // The reference is kept, so the refusal has to come from the edge in the
                       // options; edges are looked up in the same set as faces.
                       const GYX_FACE_change_data_taper_s data{.references = {kKept}};
                       const GYX_FACE_change_taper_o_s options{.parting_edges = {kRemoved}};
                       return F::TestTaperOperationParamsAndOptionsValidWithFacesRemoved(
                           data, &options, removed);
                     },
                     false},
        ValidityCase{"TransformSteppingAtARemovedFace",
                     [](const std::set<Tag>& removed) {
                       const GYX_FACE_change_transf_o_s options{.step_edges = {kRemoved}};
                       return F::TestTransformOperationParamsAndOptionsValidWithFacesRemoved(
                           {}, &options, removed);
                     },
                     false},
        ValidityCase{"TransformWithAnEmptyList",
                     [](const std::set<Tag>& removed) {
                       // Unlike null options, these exist but list no step edges, which must also
                       // count as valid.
                       const GYX_FACE_change_transf_o_s options;
                       return F::TestTransformOperationParamsAndOptionsValidWithFacesRemoved(
                           {}, &options, removed);
                     },
                     true},
        ValidityCase{"ReplaceByARemovedTag",
                     [](const std::set<Tag>& removed) {
                       return F::TestReplaceOperationParamsAndOptionsValidWithFacesRemoved(
                           {.surface = kRemoved}, nullptr, removed);
                     },
                     false},
        ValidityCase{"BlendOnARemovedUnder",
                     [](const std::set<Tag>& removed) {
                       // This check takes its data by pointer, and null data must not stop it from
                       // reading the options.
                       GYX_FACE_change_blend_o_s options;
                       options.unders = {kKept, kRemoved};
                       return F::TestBlendOperationParamsAndOptionsValidWithFacesRemoved(
                           nullptr, &options, removed);
                     },
                     false},
        ValidityCase{"BendFixingARemovedFace",
                     [](const std::set<Tag>& removed) {
                       return F::TestBendOperationParamsAndOptionsValidWithFacesRemoved(
                           {.fixed_face = kRemoved}, nullptr, removed);
                     },
                     false},
        ValidityCase{"PatchPairingARemovedFace",
                     [](const std::set<Tag>& removed) {
                       // The tool and the pair's first face are kept, so the pair's second face
                       // alone must cause the refusal.
                       const GYX_FACE_change_patch_o_s options{.pairs = {{kKept, kRemoved}}};
                       return F::TestPatchOperationParamsAndOptionsValidWithFacesRemoved(
                           {.tool = kKept}, &options, removed);
                     },
                     false},
        ValidityCase{"PatchOfKeptFaces",
                     [](const std::set<Tag>& removed) {
                       // Same shape as the row above with kept tags only, which shows that having
                       // a tool and a pair is no ground for refusal.
                       const GYX_FACE_change_patch_o_s options{.pairs = {{kKept, kKept}}};
                       return F::TestPatchOperationParamsAndOptionsValidWithFacesRemoved(
                           {.tool = kKept}, &options, removed);
                     },
                     true},
        ValidityCase{"DeformFixingARemovedFace",
                     [](const std::set<Tag>& removed) {
                       const GYX_FACE_change_deform_o_s options{.fixed_faces = {kRemoved}};
                       return F::TestDeformOperationParamsAndOptionsValidWithFacesRemoved(
                           {}, &options, removed);
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ZELMOUNIT017
