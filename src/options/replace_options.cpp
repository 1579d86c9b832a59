#include "options/replace_options.h"

#include "kernel/kernel_values.h"
#include "options/face_change_options.h"
#include "options/setting_forms.h"

namespace ZELMOUNIT017 {
namespace {

using EdgeEntry = ReplaceFields::EdgeEntry;

template <typename T>
T ValueAt(const std::vector<T>& values, std::size_t index) {
  return index < values.size() ? values[index] : T{};
}

std::vector<GYX_help_s> MakeHelp(const std::vector<Tag>& entities, const std::vector<Vec>& points) {
  std::vector<GYX_help_s> help;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    help.push_back({entities[i], ToKernel(ValueAt(points, i))});
  }
  return help;
}

// A tolerant edge has no curve of its own; its fins have.
bool CarriesCurveOnFin(Tag edge, Tag curve) {
  const SLBUtils utils;
  if (utils.GetGeometry(edge) != kNullTag) return false;
  std::vector<Tag> fins;
  utils.EdgeGetFins(edge, fins);
  return std::ranges::any_of(fins, [&](Tag fin) { return utils.GetGeometryTag(fin) == curve; });
}

Tag CurveToAttach(const std::vector<Tag>& edges, Tag curve) {
  const auto hasIt = [curve](Tag edge) { return CarriesCurveOnFin(edge, curve); };
  return std::ranges::all_of(edges, hasIt) ? kNullTag : curve;
}

// ---- The toolkit's terms ----

GYX_edge_use ToToolkit(ReplaceEdgesUseType type) {
  if (type == ReplaceEdgesUseTypeYes) return GYX_edge_use_yes_c;
  return type == ReplaceEdgesUseTypeExisting ? GYX_edge_use_existing_c : GYX_edge_use_attempt_c;
}

GYX_edge_method ToToolkit(EdgeChangeMethodType method) {
  switch (method) {
    case EdgeChangeMethodTypeSwept:
      return GYX_edge_method_swept_c;
    case EdgeChangeMethodTypeRuled:
      return GYX_edge_method_ruled_c;
    case EdgeChangeMethodTypeProjected:
      return GYX_edge_method_projected_c;
    default:
      return GYX_edge_method_entity_c;
  }
}

GYX_replace_merge ToToolkit(ReplaceMergeType type) {
  if (type == ReplaceMergeTypeIn) return GYX_replace_merge_in_c;
  return type == ReplaceMergeTypeOut ? GYX_replace_merge_out_c : GYX_replace_merge_no_c;
}

FaceChangeOptions::EdgeChange InSimpleForm(const EdgeEntry& entry, ReplaceEdgesUseType useType) {
  return {{.edges = {entry.edge},
           .entity = entry.curveToAttach,
           .tolerance = entry.data.tolerance,
           .use = ToToolkit(useType)}};
}

FaceChangeOptions::EdgeChange InFullForm(const EdgeEntry& entry) {
  const ReplaceEdgeData& data = entry.data;
  FaceChangeOptions::EdgeChange full{{.edges = data.edges,
                                      .method = ToToolkit(data.method),
                                      .direction = ToKernel(data.direction),
                                      .entity = entry.curveToAttach,
                                      .reversed = data.reversal,
                                      .offset = data.offset,
                                      .tolerance = data.tolerance,
                                      .use = ToToolkit(data.useType)}};
  data.transform.GetTransform(full.transform);
  return full;
}

// ---- Snapshots ----
// A replace usually consumes some of what its options name. That must not fail a later snapshot, so
// dead edges and curves are written as zeros, and the entries of other dead entities not at all.

// As the attributes <prefix>X, <prefix>Y and <prefix>Z.
bool DoIOCoordinates(SnapshotXMLIO& io, const std::string& prefix, auto& vector) {
  return io.DoIO((prefix + "X").c_str(), vector.x) && io.DoIO((prefix + "Y").c_str(), vector.y) &&
         io.DoIO((prefix + "Z").c_str(), vector.z);
}

bool DoIOEdgeEntry(SnapshotXMLIO& io, EdgeEntry& entry) {
  const auto doEntity = [&io](Tag& tag, const char* id, const char* className, const char* body) {
    return DoIOEntityTag(io, tag, nullptr, id, className, body, /*keepNull=*/true);
  };
  ReplaceEdgeData& data = entry.data;
  return DoIOEntityTagArray(io, "edgeArray", data.edges, /*keepNull=*/true) &&
         doEntity(entry.edge, "edgeId", "edgeClass", "edgeBodyId") &&
         doEntity(data.curve, "curveId", "curveClass", "curveBodyId") &&
         doEntity(entry.curveToAttach, "curveAttachedId", "curveAttachedClass", "curveBodyId") &&
         io.DoIO("tolerance", data.tolerance) && DoIOCoordinates(io, "direction", data.direction) &&
         EnumAttributeIO(io, "method", data.method) && io.DoIO("reversal", data.reversal) &&
         io.DoIO("offset", data.offset) && io.DoIO(data.transform, /*asElement=*/true) &&
         EnumAttributeIO(io, "useType", data.useType);
}

bool AsEdgeEntries(SnapshotXMLIO& io, const char* key, std::vector<EdgeEntry>& entries) {
  return DoIOChildren(io, key, entries, [&](EdgeEntry& entry) { return DoIOEdgeEntry(io, entry); });
}

bool AsVertexEntries(SnapshotXMLIO& io, const char* key, std::vector<GYX_vertex_change_s>& list) {
  return DoIOLiveChildren(io, key, list, &GYX_vertex_change_s::vertex, [&io](auto& entry) {
    return DoIOEntity(io, entry.vertex) && DoIOCoordinates(io, "replace", entry.position) &&
           io.DoIO("tolerance", entry.tolerance);
  });
}

bool AsHelp(SnapshotXMLIO& io, const char* key, std::vector<GYX_help_s>& list) {
  return DoIOLiveChildren(io, key, list, &GYX_help_s::topology, [&io](GYX_help_s& help) {
    return DoIOEntity(io, help.topology) && DoIOCoordinates(io, "help", help.point);
  });
}

}  // namespace

auto ReplaceOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"mergeType", &Fields::mergeType, AsName, Exactly},
      {"edgeUseType", &Fields::edgeUseType, AsName, Exactly},
      {"maintainShell", &Fields::maintainShell, AsFlag(true), Exactly},
      {"useEdgeGeomData", &Fields::useEdgeGeomData, AsFlag(false), Exactly},
      {"EdgeData", &Fields::edgeEntries, AsEdgeEntries, ByCount},
      {"VertexData", &Fields::vertexEntries, AsVertexEntries, NotCompared},
      {"EdgeHelp", &Fields::edgeHelp, AsHelp, NotCompared},
      {"VertexHelp", &Fields::vertexHelp, AsHelp, NotCompared},
      {"ReblendFace", &Fields::reblendFaces, AsEntities, ByCount},
      {"RechamferFace", &Fields::rechamferFaces, AsEntities, ByCount},
      {nullptr, &Fields::faceReplaceModes, NotStored, NotCompared},
  };
  return table;
}

void ReplaceOptions::SetEdges(const std::vector<Tag>& edges, const std::vector<Tag>& curves,
                              const std::vector<double>& tolerances, ReplaceEdgesUseType useType) {
  if (fields_.useEdgeGeomData) return;
  Fields& fields = Modify();
  fields.edgeUseType = useType;
  fields.edgeEntries.clear();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Tag curve = ValueAt(curves, i);
    fields.edgeEntries.push_back({.data = {.curve = curve, .tolerance = ValueAt(tolerances, i)},
                                  .edge = edges[i],
                                  .curveToAttach = CurveToAttach({edges[i]}, curve)});
  }
}

void ReplaceOptions::SetEdgeChangeData(const std::vector<ReplaceEdgeData>& data) {
  Fields& fields = Modify();
  fields.useEdgeGeomData = true;
  fields.edgeEntries.clear();
  for (const ReplaceEdgeData& chain : data) {
    fields.edgeEntries.push_back(
        {chain, ValueAt(chain.edges, 0), CurveToAttach(chain.edges, chain.curve)});
  }
}

std::vector<ReplaceEdgeData> ReplaceOptions::GetEdgeChangeData() const {
  std::vector<ReplaceEdgeData> data;
  for (const EdgeEntry& entry : fields_.edgeEntries) data.push_back(entry.data);
  return data;
}

void ReplaceOptions::SetVertexData(const std::vector<Tag>& vertices,
                                   const std::vector<Vec>& positions,
                                   const std::vector<double>& tolerances) {
  std::vector<GYX_vertex_change_s>& entries = Modify().vertexEntries;
  entries.clear();
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    entries.push_back({vertices[i], ToKernel(ValueAt(positions, i)), ValueAt(tolerances, i)});
  }
}

void ReplaceOptions::SetEdgeHelp(const std::vector<Tag>& edges, const std::vector<Vec>& points) {
  Modify().edgeHelp = MakeHelp(edges, points);
}

void ReplaceOptions::SetVertexHelp(const std::vector<Tag>& vertices,
                                   const std::vector<Vec>& points) {
  Modify().vertexHelp = MakeHelp(vertices, points);
}

GYX_FACE_change_replace_o_s ReplaceOptions::GetGYXReplaceOptions() const {
  return {.merge = ToToolkit(fields_.mergeType)};
}

GYX_replace_match ReplaceOptions::GetFaceReplaceToken(int faceIndex) const {
  return faceIndex >= 0 && ValueAt(fields_.faceReplaceModes, faceIndex) == kMatchParameters
             ? GYX_replace_match_parameters_c
             : GYX_replace_match_nearest_c;
}

void ReplaceOptions::SetUpGYXFaceChangeOptions(FaceChangeOptions& options) const {
  std::vector<FaceChangeOptions::EdgeChange> changes;
  for (const EdgeEntry& entry : fields_.edgeEntries) {
    changes.push_back(fields_.useEdgeGeomData ? InFullForm(entry)
                                              : InSimpleForm(entry, fields_.edgeUseType));
  }
  if (fields_.useEdgeGeomData) {
    options.SetUpReplaceEdgeChangeData(changes);
  } else {
    options.SetUpReplaceEdges(changes);
  }
  options.SetUpVertexData(fields_.vertexEntries);
  options.SetUpEdgeHelp(fields_.edgeHelp);
  options.SetUpVertexHelp(fields_.vertexHelp);
}

}  // namespace ZELMOUNIT017
