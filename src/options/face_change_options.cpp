#include "options/face_change_options.h"

#include <algorithm>
#include <optional>

#include "kernel/kernel_values.h"
#include "kernel/slb_utils.h"
#include "update/geometry_change.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

// The entity itself when the application keeps no alternate bodies.
std::optional<Tag> FindAlternate(Tag entity, SLB_class entityClass) {
  if (!ZELMO::StaticData::GetGetAlternateBodyCallback()) return entity;
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(entity, entityClass, alternates);
  if (alternates.GetSize() != 1) return std::nullopt;
  return alternates[0];
}

Tag AlternateOrSelf(Tag entity, SLB_class entityClass) {
  return FindAlternate(entity, entityClass).value_or(entity);
}

template <typename Entry>
void AppendAlternates(const std::vector<Entry>& entries, Tag Entry::*entity, SLB_class entityClass,
                      std::vector<Entry>& list) {
  for (const Entry& entry : entries) {
    if (const auto alternate = FindAlternate(entry.*entity, entityClass)) {
      list.emplace_back(entry).*entity = *alternate;
    }
  }
}

template <typename T>
void Append(const std::vector<T>& more, std::vector<T>& list) {
  list.insert(list.end(), more.begin(), more.end());
}

Tag MakeResizedCircle(Tag edge, double radiusChange) {
  const SLBUtils utils;
  Vec centre;
  Dir axis;
  double radius = 0.0;
  utils.GetGeometryData(edge, {.position = &centre, .direction = &axis, .radius = &radius});
  return utils.GeomCreate(EntityClass::kCircle, utils.EntityGetPartition(edge), {},
                          {.position = centre, .axis = axis, .radius = radius + radiusChange});
}

}  // namespace

FaceChangeOptions::~FaceChangeOptions() {
  const SLBUtils utils;
  for (const GYX_edge_change_s& change : record_.edge_changes) {
    // A rollback may have taken it already.
    if (utils.IsEntity(change.transform)) utils.EntityDelete(change.transform);
  }
}

void FaceChangeOptions::AddFaceChange(Tag edge, Tag entity, double offset, double tolerance,
                                      Tag transform, EdgeSenseType sense) {
  edge = AlternateOrSelf(edge, SLB_CLASS_edge);
  if (!edges_.insert(edge).second) return;

  EdgeChange entry{{.edges = {edge},
                    .entity = entity,
                    .reversed = sense == EdgeSenseTypeReversed,
                    .offset = offset,
                    .tolerance = tolerance}};
  if (transform != kNullTag) SLBUtils().TransfGetMatrix(transform, entry.transform);
  edgeChanges_.push_back(entry);
}

void FaceChangeOptions::AddEdgeGeometryChange(Tag edge, const GeometryChangeForUpdate& change,
                                              double tolerance) {
  edge = AlternateOrSelf(edge, SLB_CLASS_edge);
  if (!edges_.insert(edge).second) return;

  const Tag curve = change.GetChange() & kChangeRadius ? MakeResizedCircle(edge, change.GetRadius())
                                                       : SLBUtils().GetGeometry(edge);
  edgeChanges_.push_back(
      {{.edges = {edge}, .entity = curve, .tolerance = tolerance},
       change.GetChange() & kChangeTransform ? change.GetTransform() : kIdentityMatrix});
}

void FaceChangeOptions::AddVertexPosition(Tag vertex, const Vec& position, double tolerance) {
  vertex = AlternateOrSelf(vertex, SLB_CLASS_vertex);
  if (vertices_.insert(vertex).second) {
    record_.vertex_changes.push_back({vertex, ToKernel(position), tolerance});
  }
}

void FaceChangeOptions::Merge(const FaceChangeOptions& other) {
  for (const EdgeChange& entry : other.edgeChanges_) {
    const auto hasEntry = [this](Tag edge) { return edges_.contains(edge); };
    if (std::ranges::none_of(entry.change.edges, hasEntry)) edgeChanges_.push_back(entry);
  }
  for (const GYX_vertex_change_s& entry : other.record_.vertex_changes) {
    if (!HasVertexPosition(entry.vertex)) record_.vertex_changes.push_back(entry);
  }
  Append(other.record_.edge_help, record_.edge_help);
  Append(other.record_.vertex_help, record_.vertex_help);
  edges_.insert(other.edges_.begin(), other.edges_.end());
  vertices_.insert(other.vertices_.begin(), other.vertices_.end());
}

void FaceChangeOptions::SetUpReplaceEdges(const std::vector<EdgeChange>& entries) {
  for (const EdgeChange& entry : entries) {
    for (Tag& edge : edgeChanges_.emplace_back(entry).change.edges) {
      edges_.insert(edge);
      edge = AlternateOrSelf(edge, SLB_CLASS_edge);
    }
  }
}

void FaceChangeOptions::SetUpReplaceEdgeChangeData(const std::vector<EdgeChange>& entries) {
  for (const EdgeChange& entry : entries) {
    std::vector<Tag>& chain = edgeChanges_.emplace_back(entry).change.edges;
    chain.clear();
    for (const Tag edge : entry.change.edges) {
      edges_.insert(edge);
      if (const auto alternate = FindAlternate(edge, SLB_CLASS_edge)) chain.push_back(*alternate);
    }
  }
}

void FaceChangeOptions::SetUpVertexData(const std::vector<GYX_vertex_change_s>& entries) {
  AppendAlternates(entries, &GYX_vertex_change_s::vertex, SLB_CLASS_vertex, record_.vertex_changes);
  for (const GYX_vertex_change_s& entry : record_.vertex_changes) vertices_.insert(entry.vertex);
}

void FaceChangeOptions::SetUpEdgeHelp(const std::vector<GYX_help_s>& help) {
  AppendAlternates(help, &GYX_help_s::topology, SLB_CLASS_edge, record_.edge_help);
}

void FaceChangeOptions::SetUpVertexHelp(const std::vector<GYX_help_s>& help) {
  AppendAlternates(help, &GYX_help_s::topology, SLB_CLASS_vertex, record_.vertex_help);
}

const GYX_FACE_change_o_s& FaceChangeOptions::GetGYXOptions() {
  if (std::exchange(built_, true)) return record_;
  const SLBUtils utils;
  for (const auto& [change, matrix] : edgeChanges_) {
    record_.edge_changes.emplace_back(change).transform =
        SLBUtils::MatrixIsIdentity(matrix) ? kNullTag : utils.TransfCreateFromMatrix(matrix);
  }
  return record_;
}

}  // namespace ZELMOUNIT017
