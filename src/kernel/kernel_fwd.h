#pragma once

// Names the kernel's and the toolkit's types that appear in this layer's signatures, so that its
// headers need not include theirs. To use a value or a field, include the header beside it.

#include <utility>

#include "foundation/tag.h"

using TagPair = std::pair<Tag, Tag>;

// The value types of src/foundation
struct Vec;
struct Dir;
struct Xform;
struct AlignedBox;
struct BcurveData;
struct ConicDataUnit;
struct EllipseGeometryData;

// "corvane/attribute.h"
struct SLB_ATTDEF_sf_s;
struct SLB_ATTDEF_callbacks_s;
struct SLB_ATTDEF_callback_flags_s;
// "corvane/checking.h"
enum SLB_check_state : int;
struct SLB_check_fault_s;
// "corvane/debug.h"
struct SLB_DEBUG_BODY_compare_o_s;
struct SLB_DEBUG_BODY_compare_r_s;
// "corvane/evaluation.h"
enum SLB_param_direction : int;
// "corvane/geometry.h"
enum SLB_GEOM_category : int;
// "corvane/hole.h"
enum SLB_detail_kind : int;
struct SLB_BODY_identify_details_o_s;
struct SLB_FACE_classify_details_o_s;
struct SLB_FACE_classify_details_r_s;
// "corvane/intersections.h"
enum SLB_intersect_type : int;
// "corvane/measures.h"
enum SLB_EDGE_convexity : int;
enum SLB_LOOP_type : int;
// "corvane/memory.h"
struct SLB_MEMORY_block_s;
// "corvane/part_file.h"
enum SLB_part_format : int;
struct SLB_PART_receive_o_s;
struct SLB_PART_transmit_o_s;
// "corvane/report.h"
struct SLB_REPORT_r_s;
struct SLB_REPORT_record_s;
// "corvane/session.h"
struct SLB_SESSION_version_s;
// "corvane/sheet.h"
struct SLB_BODY_thicken_o_s;
struct SLB_FACE_make_sheet_bodies_o_s;
// "corvane/splines.h"
enum SLB_BSURF_form : int;
struct SLB_BSURF_sf_s;
// "corvane/topology.h"
enum SLB_BODY_type : int;
// "corvane/tracking.h"
struct SLB_TOPOL_local_r_s;
struct SLB_TOPOL_track_r_s;
// "corvane/transform.h"
struct SLB_BODY_transform_o_s;

// "gyx/types.h", "gyx/bodies.h", "gyx/features.h" and "gyx/relations.h"
enum GYX_offset_type : int;
struct GYX_BODY_extract_relations_o_s;
enum GYX_feat_type : int;
enum GYX_dominance : int;

// "foundation/api_enums.h"
namespace ZELMO {
inline namespace Enums {
enum ResultType : int;
}
}  // namespace ZELMO

namespace ZELMOUNIT017 {
using ZELMO::Enums::ResultType;
class ZELMOBody;
}  // namespace ZELMOUNIT017
