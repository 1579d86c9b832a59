#pragma once

// Whole bodies: their construction bodies, their pieces, and the relations stored on them.

#include <vector>

#include "gyx/bodies.h"
#include "toolkit/call_frame.h"

namespace ZELMOUNIT017 {

// ---- Construction bodies ----

GYX_error ToolkitBodyAddConstruction(int version, Tag body, Tag construction);
// Replaces the list on success.
GYX_error ToolkitBodyAskConstruction(int version, Tag body, GYX_BODY_ask_construction_o_s options,
                                     std::vector<Tag>& constructions);
GYX_error ToolkitBodyIsConstruction(int version, Tag body, bool& isConstruction, Tag& parent);
GYX_error ToolkitBodyContractConstruction(int version, Tag body);

// ---- Pieces ----

// Appends the pieces.
bool ToolkitBodyDisjoin(Tag body, const GYX_options_s& options, std::vector<Tag>& pieces);
// The null tag on failure.
Tag ToolkitBodyRejoin(const std::vector<Tag>& bodies);

// ---- Stored relations ----

GYX_error ToolkitBodyExtractRelations(int version, Tag body,
                                      GYX_BODY_extract_relations_o_s options);
GYX_error ToolkitBodyRestoreRelations(int version, Tag body, GYX_options_s options = {});
GYX_error ToolkitBodyHasRelations(int version, Tag body, GYX_relations_state& state);
GYX_error ToolkitBodyIsPasteTool(int version, Tag body, GYX_options_s options, bool& isTool);
GYX_error ToolkitEntityRemoveRelation(int version, Tag entity, GYX_relation_type type);

// Gives one flag for each entity, 1 where something was repaired, and tells whether anything was.
// The result is written only on failure.
bool ToolkitEntityRepairRelations(int version, const std::vector<Tag>& entities,
                                  std::vector<int>& repaired, ResultType& result);

// Whether the body, or a construction body of it, stores anything of the kind.
bool ToolkitIsLabelledBlendBody(int version, Tag body);
bool ToolkitIsLabelledChamferBody(int version, Tag body);
bool ToolkitIsCoiControlBody(int version, Tag body);
bool ToolkitIsOffsetBody(int version, Tag body);
bool ToolkitIsLaminarEdgeControlBody(int version, Tag body);
bool ToolkitIsSheetMetalBody(int version, Tag body);
bool ToolkitIsFeatureBody(int version, Tag body);

}  // namespace ZELMOUNIT017
