#pragma once

// Changes of wire bodies, made directly in the kernel. A failure leaves the model half changed, so
// these are for Model, which runs them under partition marks.

#include <map>
#include <utility>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/xform.h"
#include "gyx/face_change.h"

namespace ZELMOUNIT017 {

class CreateWireBodiesOptions;
class GeometryChangeForUpdate;
class Interaction;

// Moves edges[i] by the transform of changes[changeIndices[i]]. A vertex without a transform of its
// own goes where its two straight edges meet.
bool EdgeChangeApplyTransforms(Interaction* interaction, const std::vector<Tag>& edges,
                               const std::vector<int>& changeIndices,
                               const std::vector<GYX_FACE_change_s>& changes,
                               const std::map<Tag, Xform>& vertexTransforms);

// An edge that gets its length back runs with its curve unless `edgeSenses` says otherwise.
bool ZeroLengthEdgeApplyChanges(Interaction* interaction,
                                const std::map<Tag, GeometryChangeForUpdate>& edgeChanges,
                                const std::map<Tag, GeometryChangeForUpdate>& vertexChanges,
                                const std::map<Tag, bool>& edgeSenses);

// Appends one wire body, and replaces `edges` by the edge of each curve.
bool CreateWireBodiesFromEdges(Interaction* interaction, const std::vector<Tag>& curves,
                               const std::vector<std::pair<double, double>>& intervals,
                               const CreateWireBodiesOptions* options, std::vector<Tag>& bodies,
                               std::vector<Tag>& edges, ResultType& result);

}  // namespace ZELMOUNIT017
