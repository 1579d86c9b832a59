#pragma once

// Replacing the surfaces of faces: by other surfaces, or by the faces of a tool body.

#include <vector>

#include "foundation/xform.h"
#include "gyx/face_change.h"
#include "options/option_object.h"

namespace ZELMOUNIT017 {

class FaceChangeOptions;

// New geometry for a chain of edges. GYX_edge_change_s says what the values mean.
struct ReplaceEdgeData {
  std::vector<Tag> edges;
  EdgeChangeMethodType method = EdgeChangeMethodTypeEntity;
  Vec direction;
  Tag curve = kNullTag;
  bool reversal = false;
  double offset = 0.0;
  Xform transform;
  double tolerance = 0.0;
  ReplaceEdgesUseType useType = ReplaceEdgesUseTypeExisting;
};

struct ReplaceFields {
  // In the simple form an entry has no chain, and only its edge, curve and tolerance count.
  struct EdgeEntry {
    ReplaceEdgeData data;
    Tag edge = kNullTag;           // The first of the chain.
    Tag curveToAttach = kNullTag;  // Null when the fins of all the edges have the curve already.
  };

  ReplaceMergeType mergeType = ReplaceMergeTypeNo;
  bool maintainShell = true;  // The other side of a wall follows.
  std::vector<Tag> reblendFaces;
  std::vector<Tag> rechamferFaces;
  std::vector<int> faceReplaceModes;  // One for each replaced face; see kMatchParameters.

  bool useEdgeGeomData = false;  // The full form of the edge entries is in force.
  ReplaceEdgesUseType edgeUseType = ReplaceEdgesUseTypeAttempt;  // Of the simple form.
  std::vector<EdgeEntry> edgeEntries;
  std::vector<GYX_vertex_change_s> vertexEntries;
  std::vector<GYX_help_s> edgeHelp;
  std::vector<GYX_help_s> vertexHelp;
};

// Comparisons look only at how many entities each list has.
class ReplaceOptions final
    : public OptionObject<ReplaceOptions, ReplaceFields, ObjectTypeReplaceOptions> {
 public:
  using OptionObject::OptionObject;
  static const Table& GetSettingTable();

  // The face replace mode that keeps a face at its parameters, rather than nearest in space.
  static constexpr int kMatchParameters = 1;

  ReplaceMergeType GetMergeType() const { return fields_.mergeType; }
  void SetMergeType(ReplaceMergeType value) { Modify().mergeType = value; }
  bool GetMaintainShell() const { return fields_.maintainShell; }
  void SetMaintainShell(bool value) { Modify().maintainShell = value; }
  const std::vector<Tag>& GetReblendFaces() const { return fields_.reblendFaces; }
  void SetReblendFaces(const std::vector<Tag>& value) { Modify().reblendFaces = value; }
  const std::vector<Tag>& GetRechamferFaces() const { return fields_.rechamferFaces; }
  void SetRechamferFaces(const std::vector<Tag>& value) { Modify().rechamferFaces = value; }
  const std::vector<int>& GetFaceReplaceModes() const { return fields_.faceReplaceModes; }
  void SetFaceReplaceModes(const std::vector<int>& value) { Modify().faceReplaceModes = value; }
  int GetFaceReplaceModeCount() const { return static_cast<int>(fields_.faceReplaceModes.size()); }

  // ---- Steering edges and vertices. A value that a shorter list lacks counts as zero. ----

  // The simple form. Ignored once the full form has been set.
  void SetEdges(const std::vector<Tag>& edges, const std::vector<Tag>& curves,
                const std::vector<double>& tolerances, ReplaceEdgesUseType useType);
  // The full form.
  void SetEdgeChangeData(const std::vector<ReplaceEdgeData>& data);
  std::vector<ReplaceEdgeData> GetEdgeChangeData() const;
  bool IsUsingEdgeGeomData() const { return fields_.useEdgeGeomData; }

  void SetVertexData(const std::vector<Tag>& vertices, const std::vector<Vec>& positions,
                     const std::vector<double>& tolerances);
  void SetEdgeHelp(const std::vector<Tag>& edges, const std::vector<Vec>& points);
  void SetVertexHelp(const std::vector<Tag>& vertices, const std::vector<Vec>& points);

  // ---- For the face change ----

  GYX_FACE_change_replace_o_s GetGYXReplaceOptions() const;
  // For the face at that place in the operation's list; the default outside the list of modes.
  GYX_replace_match GetFaceReplaceToken(int faceIndex) const;
  // Fills options that are still empty.
  void SetUpGYXFaceChangeOptions(FaceChangeOptions& options) const;
};

// The application has no settings here yet.
class ReplaceFacesWithSheetOptions final
    : public OptionObject<ReplaceFacesWithSheetOptions, NoFields,
                          ObjectTypeReplaceFacesWithSheetOptions> {
 public:
  using OptionObject::OptionObject;

  GYX_check_clash GetCheckClash() const { return GYX_check_clash_yes_c; }
};

}  // namespace ZELMOUNIT017
