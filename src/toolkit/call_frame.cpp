/*
 * Two constant tables, each searched row by row, turn API versions into toolkit behaviour versions
 * and toolkit error codes into API results. The version search takes the first row that the given
 * version reaches, so it depends on the order of its table, while the error search wants an exact
 * match. A version number found in the environment is returned for every API version, and the
 * table is then not consulted.
 */
#include "toolkit/call_frame.h"

#include <cstdlib>

#include "foundation/environment.h"

namespace ZELMOUNIT017 {
namespace {

// A row holds from its API version up to that of the row before it: 1599 stops at {1502, 300004},
// while 1600 already gives 300000.
struct Release {
  int firstApiVersion;
  int behaviour;
};

// Newest first. Late updates of an API release took up a newer toolkit than the first version of
// the next release did, so the behaviours do not always fall.
constexpr Release kReleases[] = {
    {1700, 300104}, {1603, 300004}, {1600, 300000}, {1502, 300004}, {1500, 300000}, {1400, 290000},
    {1305, 290100}, {1302, 290000}, {1300, 280100}, {1200, 280000}, {1100, 270000}, {1000, 260000},
    {800, 70000},   {702, 60001},   {700, 60000},   {600, 50000},   {500, 40000},   {401, 30100},
    {400, 30000},   {300, 20000},   {202, 10300},   {201, 10201},   {2, 10200},     {1, 10100},
};

constexpr int kNoOverride = -1;

// An unset or empty variable, and the text -1, leave the table in force. Text that does not start
// with a number reads as 0, and 0 counts as an override.
int ReadVersionOverride() {
  const char* text = GetEnvVar("ZELMO_DEBUG_GYX_VERSION");
  return text && *text ? static_cast<int>(std::strtol(text, nullptr, 10)) : kNoOverride;
}

struct ErrorResult {
  GYX_error error;
  ResultType result;
};

// No code occurs twice, so the order of these rows does not matter.
constexpr ErrorResult kErrorResults[] = {
    {GYX_ERROR_none_c, ResultTypeOk},
    {GYX_ERROR_wrong_partition_c, ResultTypeWrongOwner},
    {GYX_ERROR_paste_failed_c, ResultTypePasteFailed},
    {GYX_ERROR_geometry_failed_c, ResultTypeModellingFailed},
    {GYX_ERROR_duplicate_member_c, ResultTypeDuplicateFeatureMember},
    {GYX_ERROR_face_clash_c, ResultTypeFacesClash},
    {GYX_ERROR_distant_clash_c, ResultTypeDistantClashRepairOff},
    {GYX_ERROR_blend_failed_c, ResultTypeBlendFailed},
    {GYX_ERROR_offset_failed_c, ResultTypeOffsetFailed},
    {GYX_ERROR_taper_failed_c, ResultTypeTaperFailed},
    {GYX_ERROR_conflict_c, ResultTypeIncompatibleFaces},
    {GYX_ERROR_already_chamfer_c, ResultTypeLabelAlreadyApplied},
    {GYX_ERROR_not_coincident_c, ResultTypePlaneNotCoincident},
    {GYX_ERROR_bad_blend_cap_c, ResultTypeBadBlendCap},
    {GYX_ERROR_not_offset_c, ResultTypeFacesNotOffset},
    {GYX_ERROR_dependency_cycle_c, ResultTypeChangeDependencyCycle},
    {GYX_ERROR_bad_tolerance_c, ResultTypeBadTolerance},
    {GYX_ERROR_wrong_entity_c, ResultTypeWrongEntityKind},
    {GYX_ERROR_wrong_body_c, ResultTypeDifferentBodies},
    {GYX_ERROR_not_laminar_c, ResultTypeWrongEntityClass},
    {GYX_ERROR_duplicate_c, ResultTypeDuplicateEntity},
    {GYX_ERROR_no_overlap_c, ResultTypeToolMissesTarget},
    {GYX_ERROR_body_negated_c, ResultTypeBodyNegated},
    {GYX_ERROR_unsupported_c, ResultTypeUpdateMethodNotSupported},
    {GYX_ERROR_wrong_body_type_c, ResultTypeWrongBodyType},
    {GYX_ERROR_bad_count_c, ResultTypeInconsistentValues},
    {GYX_ERROR_bad_value_c, ResultTypeValueOutOfRange},
    {GYX_ERROR_not_a_blend_c, ResultTypeNotABlend},
    {GYX_ERROR_not_a_paste_tool_c, ResultTypeNotAPasteTool},
    {GYX_ERROR_cannot_cap_c, ResultTypeCannotCap},
    {GYX_ERROR_bad_option_c, ResultTypeBadToolkitOption},
    {GYX_ERROR_cannot_heal_c, ResultTypeCannotHeal},
    {GYX_ERROR_bad_references_c, ResultTypeIncompatibleInput},
    {GYX_ERROR_construction_body_c, ResultTypeBadConstructionBody},
    {GYX_ERROR_relations_extracted_c, ResultTypeRelationsExtracted},
};

}  // namespace

int GetToolkitVersion(int version) {
  static const int forced = ReadVersionOverride();
  if (forced != kNoOverride) return forced;
  // A version between two rows gets the older one: 1650 passes over 1700 and stops at 1603. A row
  // added out of order could hide those below it.
  for (const Release& release : kReleases) {
    if (version >= release.firstApiVersion) return release.behaviour;
  }
  // Reached only by versions below 1, the lowest in the table.
  return 0;
}

ResultType ToolkitErrorToResult(GYX_error error) {
  for (const ErrorResult& row : kErrorResults) {
    if (row.error == error) return row.result;
  }
  return ResultTypeFailure;
}

const char* GetUnitName() { return "ZELMOUNIT017"; }

}  // namespace ZELMOUNIT017
