#include "finding/offset_entity_group.h"

#include <algorithm>
#include <cmath>

#include "finding/found_relationship.h"
#include "finding/normalised_face_boundary.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "model/parts/profile.h"
#include "session/interaction.h"
#include "toolkit/connectors.h"
#include "toolkit/feature_parameters.h"

namespace ZELMOUNIT017 {

OffsetEntityGroup::OffsetEntityGroup(Interaction* interaction,
                                     const std::vector<RefDefPair>& members,
                                     std::vector<GeometryData> geometries)
    : interaction_(interaction) {
  Clear();
  members_ = members;
  if (Initialise(std::move(geometries))) FindOffsetPairs();
}

OffsetEntityGroup::~OffsetEntityGroup() { Clear(); }

void OffsetEntityGroup::Clear() {
  members_.clear();
  table_.clear();
  memberOf_.clear();
  membersByValue_.clear();
  allPairs_.clear();
  processedPairs_.clear();
  pairRecords_.clear();
}

bool OffsetEntityGroup::IsEdgeGroup() const {
  const GeometricFindGeometryType type = baseGeometry_.GetEffectiveClass();
  return type == GeometricFindGeometryTypeLine || type == GeometricFindGeometryTypeCircle;
}

const OffsetEntityGroup::Member* OffsetEntityGroup::FindMember(Tag entity) const {
  const auto found = std::ranges::lower_bound(memberOf_, std::pair(entity, 0));
  return found != memberOf_.end() && found->first == entity ? &table_[found->second] : nullptr;
}

const NormalisedEntityBoundary* OffsetEntityGroup::BoundaryOf(Tag entity) const {
  const Member* member = FindMember(entity);
  return member ? member->boundary.get() : nullptr;
}

double OffsetEntityGroup::ValueOf(Tag entity) const {
  const Member* member = FindMember(entity);
  return member ? member->value : 0.0;
}

// ---- Making

bool OffsetEntityGroup::Initialise(std::vector<GeometryData> geometries) {
  const bool given = geometries.size() == members_.size();
  table_.resize(members_.size());
  for (std::size_t k = 0; k < members_.size(); ++k) {
    Member& member = table_[k];
    member.entity = members_[k].entity;
    member.geometry = given ? std::move(geometries[k]) : GeometryData(members_[k]);
    memberOf_.emplace_back(member.entity, static_cast<int>(k));
  }
  // A member given twice answers with its last entry.
  std::ranges::sort(memberOf_, [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second > b.second;
  });
  const auto repeated = std::ranges::unique(
      memberOf_, [](const auto& a, const auto& b) { return a.first == b.first; });
  memberOf_.erase(repeated.begin(), repeated.end());

  if (members_.size() < 2) return true;
  if (!ComputeBaseGeometry()) return false;
  for (int k = 0; k < static_cast<int>(table_.size()); ++k) {
    Member& member = table_[k];
    member.value = ComputeOffsetValue(member.geometry);
    membersByValue_[member.value].push_back(k);
    if (IsExcludedEntity(member.entity)) continue;
    if (IsEdgeGroup()) {
      member.boundary = NormalisedEdgeBoundary::Create(member.entity, baseGeometry_);
    } else {
      member.boundary = NormalisedFaceBoundary::Create(member.entity, baseGeometry_);
    }
  }
  return true;
}

namespace {

// The direction of the longest straight edge of the first face that has one, laid in the plane;
// false for none. The extents of planar faces are measured along it, so that a face's overlap
// with its partners does not depend on how the part lies in the model.
bool LongestEdgeDirection(const std::vector<RefDefPair>& members, const Dir& normal, Dir& along) {
  const SLBUtils utils;
  std::vector<Tag> edges;
  std::vector<Vec> ends;
  for (const RefDefPair& member : members) {
    if (!utils.IsFace(member.entity)) continue;
    utils.FaceGetEdges(member.entity, edges);
    double longest = 0.0;
    for (const Tag edge : edges) {
      if (!utils.EdgeIsLinear(edge)) continue;
      utils.EdgeGetEndPoints(edge, ends);
      if (ends.size() < 2) continue;
      Vec chord = ends.back() - ends.front();
      chord = chord - Vec(normal) * chord.Dot(normal);
      if (chord.Length() <= longest + LinearTolerance) continue;
      longest = chord.Length();
      along = Dir(chord);
    }
    if (longest > 0.0) return true;
  }
  return false;
}

}  // namespace

bool OffsetEntityGroup::ComputeBaseGeometry() {
  const GeometryData& first = table_.front().geometry;
  Dir axis = first.direction;
  axis.OrientToNearestAxis();
  Dir reference = axis.GetOrthogonal();
  const auto profilePlane = [&](Vec& position, Dir& normal, Dir& xDirection) {
    for (const RefDefPair& member : members_) {
      Profile* profile = nullptr;
      if (!interaction_->IsProfileEntity(member.entity, &profile) || !profile) continue;
      position = profile->GetPlanePosition();
      normal = profile->GetPlaneNormal();
      xDirection = profile->GetPlaneXDirection();
      return true;
    }
    return false;
  };
  switch (first.GetEffectiveClass()) {
    case GeometricFindGeometryTypePlane:
      baseGeometry_ = GeometryData::CreatePlane(first.position, axis);
      LongestEdgeDirection(members_, axis, reference);
      break;
    case GeometricFindGeometryTypeCylinder:
      baseGeometry_ = GeometryData::CreateCylinder(first.position, axis, first.radius);
      break;
    case GeometricFindGeometryTypeTorus:
      baseGeometry_ =
          GeometryData::CreateTorus(first.position, axis, first.radius, first.minorRadius);
      break;
    case GeometricFindGeometryTypeSphere:
      baseGeometry_ = GeometryData::CreateSphere(first.position, axis, first.radius);
      break;
    case GeometricFindGeometryTypeCone: {
      // The cone whose apex lies furthest back along the axis, scaled to radius 1.
      GeometryData back = first;
      Vec backApex;
      back.GetConeApex(backApex);
      for (const Member& member : table_) {
        const GeometryData& cone = member.geometry;
        Vec apex;
        if (!cone.GetConeApex(apex)) continue;
        if ((apex - backApex).Dot(back.direction) < 0) {
          back = cone;
          backApex = apex;
        }
      }
      // The point of the axis where the radius is 1, found from the half angle so that a cone
      // read at its apex, of radius 0, serves too.
      const Vec unitPoint = backApex + back.direction * (1.0 / std::tan(back.halfAngle));
      baseGeometry_ = GeometryData::CreateCone(unitPoint, back.direction, 1.0, back.halfAngle);
      reference = back.direction.GetOrthogonal();
      break;
    }
    case GeometricFindGeometryTypeLine: {
      Vec planePoint;
      Dir normal, xDirection;
      // Lines of no profile have no plane to measure their offsets in.
      if (!profilePlane(planePoint, normal, xDirection)) return false;
      Vec foot;
      ProjectPointOnPlane(foot, Vec(), planePoint, normal);
      baseGeometry_ = GeometryData::CreateLine(foot, first.direction);
      reference = normal;
      break;
    }
    case GeometricFindGeometryTypeCircle: {
      Vec planePoint;
      Dir normal, xDirection;
      if (!profilePlane(planePoint, normal, xDirection)) return false;
      Vec centre;
      ProjectPointOnPlane(centre, first.position, planePoint, normal);
      baseGeometry_ = GeometryData::CreateCircle(centre, normal, first.radius);
      reference = xDirection;
      break;
    }
    default:
      return false;
  }
  if (reference.IsPerpendicular(baseGeometry_.direction)) {
    baseGeometry_.SetReferenceDirection(reference);
  }
  return true;
}

double OffsetEntityGroup::ComputeOffsetValue(const GeometryData& member) const {
  const GeometryData& base = baseGeometry_;
  switch (base.GetEffectiveClass()) {
    case GeometricFindGeometryTypePlane:
      return (member.position - base.position).Dot(base.direction);
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeSphere:
    case GeometricFindGeometryTypeCircle:
      return member.radius;
    case GeometricFindGeometryTypeTorus:
      return member.minorRadius;
    case GeometricFindGeometryTypeCone: {
      Vec memberApex, baseApex;
      if (!member.GetConeApex(memberApex) || !base.GetConeApex(baseApex)) return 0.0;
      return -(memberApex - baseApex).Length() * std::sin(base.halfAngle);
    }
    case GeometricFindGeometryTypeLine: {
      if (!base.hasReferenceDirection) return 0.0;
      const Dir across(Vec(base.direction).Cross(base.referenceDirection));
      return (member.position - base.position).Dot(across);
    }
    default:
      return 0.0;
  }
}

bool OffsetEntityGroup::IsExcludedEntity(Tag entity) const {
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const EntityClass type = kernel.GetEntityClass(entity);
  if (type == EntityClass::kEdge) return false;
  if (type != EntityClass::kFace) return true;
  if (interaction_->FaceIsLayerFace(entity) || kernel.FaceHasSameShellOnBothSides(entity)) {
    return true;
  }
  if (!interaction_->FaceIsThicknessFace(entity)) return false;
  // A thickness face that a bend feature holds belongs to the bend, not to the walls.
  std::vector<Tag> features;
  interaction_->EntityGetDependentComplexFeatures(entity, features);
  for (Tag feature : features) {
    std::vector<Tag> faces;
    FeatureMultipleBodyParameters& parameters =
        interaction_->GetFeatureMultipleBodyParameters(feature);
    if (ToolkitFeatureFaceAnalysis(interaction_->GetVersion(), feature, parameters, faces) > 0) {
      return true;
    }
  }
  return false;
}

// ---- Queries

const EntityOffsetPairs* OffsetEntityGroup::FindPairRecord(Tag entity) const {
  const auto found = std::ranges::lower_bound(pairRecords_, entity, {}, &EntityOffsetPairs::entity);
  return found != pairRecords_.end() && found->entity == entity ? &*found : nullptr;
}

int OffsetEntityGroup::GetOffsetPairsOfEntity(Tag entity,
                                              std::vector<OffsetEntityPairs>& pairs) const {
  pairs.clear();
  const EntityOffsetPairs* record = FindPairRecord(entity);
  if (!record) return 0;
  pairs = record->pairLists;
  return static_cast<int>(pairs.size());
}

int OffsetEntityGroup::GetOffsetPairsAtDistance(Tag entity, double distance,
                                                OffsetEntityPairs& pairs) const {
  pairs.clear();
  const EntityOffsetPairs* record = FindPairRecord(entity);
  if (!record) return 0;
  if (interaction_->GetSLBUtils().IsEdge(entity) && !IsEntityDirectionAlignedWithBase(entity)) {
    distance = -distance;
  }
  const OffsetEntityPairs* list = record->FindListAtDistance(distance);
  if (!list) return 0;
  pairs = *list;
  return static_cast<int>(pairs.size());
}

int OffsetEntityGroup::GetOffsetPairsBetweenIdenticalClasses(const FoundRelationship* first,
                                                             const FoundRelationship* second,
                                                             OffsetEntityPairs& pairs) {
  pairs.clear();
  std::vector<RefDefPair> firstMembers;
  std::vector<RefDefPair> secondMembers;
  first->GetMembers(firstMembers);
  second->GetMembers(secondMembers);
  if (firstMembers.empty() || secondMembers.empty()) return 0;
  const double offset =
      std::abs(ValueOf(firstMembers.front().entity) - ValueOf(secondMembers.front().entity));
  for (const RefDefPair& x : firstMembers) {
    const EntityOffsetPairs* record = FindPairRecord(x.entity);
    for (const RefDefPair& y : secondMembers) {
      double overlap = 0.0;
      if (const double* found = record ? record->FindOverlap(y.entity) : nullptr) overlap = *found;
      if (overlap > 0.0) pairs.emplace_back(x.entity, y.entity, offset, overlap, false);
    }
  }
  return static_cast<int>(pairs.size());
}

bool OffsetEntityGroup::IsFoundOffsetEntityPair(Tag first, Tag second,
                                                OffsetEntityPair* pair) const {
  const auto found = allPairs_.find(OffsetEntityPair(first, second, 0.0, 0.0, false));
  if (found == allPairs_.end()) return false;
  if (pair) *pair = *found;
  return true;
}

bool OffsetEntityGroup::IsOffsetPairProcessed(const OffsetEntityPair& pair) const {
  return processedPairs_.contains(pair);
}

void OffsetEntityGroup::SetOffsetPairAsProcessed(const OffsetEntityPair& pair) {
  processedPairs_.insert(pair);
}

int OffsetEntityGroup::FindSideOfOffsetPartner(Tag entity, Tag partner) const {
  if (!interaction_->GetSLBUtils().IsEdge(entity)) return 1;
  const int side = ValueOf(partner) > ValueOf(entity) ? 1 : -1;
  return IsEntityDirectionAlignedWithBase(entity) ? side : -side;
}

bool OffsetEntityGroup::IsEntityDirectionAlignedWithBase(Tag entity) const {
  const Member* member = FindMember(entity);
  if (member && member->aligned) return *member->aligned;
  if (!member) {
    if (const auto cached = alignment_.find(entity); cached != alignment_.end()) {
      return cached->second;
    }
  }
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  const GeometryData geometry =
      member ? member->geometry : GeometryData(RefDefPair{entity, nullptr});
  const Dir& base = baseGeometry_.direction;
  bool aligned = true;
  switch (geometry.GetEffectiveClass()) {
    case GeometricFindGeometryTypePlane: {
      // A plane read from a face knows which way the face looks.
      Dir normal = geometry.GetAxisDirection(true);
      aligned = (geometry.sense != 0 || kernel.PlanarFaceGetNormalAndOrigin(entity, normal)) &&
                normal.IsEqual(base);
      break;
    }
    case GeometricFindGeometryTypeCylinder:
    case GeometricFindGeometryTypeCone:
    case GeometricFindGeometryTypeTorus:
    case GeometricFindGeometryTypeSphere:
      aligned = kernel.IsGeometryAligned(entity);
      break;
    case GeometricFindGeometryTypeLine: {
      Dir tangent;
      aligned = kernel.EdgeEvalAtMidParameter(entity, tangent) && tangent.IsEqual(base);
      break;
    }
    case GeometricFindGeometryTypeCircle: {
      const Dir axis = kernel.IsGeometryAligned(entity) ? geometry.direction : -geometry.direction;
      aligned = axis.IsEqual(base);
      break;
    }
    default:
      break;
  }
  if (member) {
    member->aligned = aligned;
  } else {
    alignment_[entity] = aligned;
  }
  return aligned;
}

const NormalisedEntityBoundary* OffsetEntityGroup::TestGetNormalisedEntityBoundary(
    Tag entity) const {
  return BoundaryOf(entity);
}

double OffsetEntityGroup::TestComputeEffectiveOverlapOnEntity(
    Tag entity, const OffsetEntityPairs& pairs) const {
  return ComputeEffectiveOverlapOnEntity(entity, pairs);
}

GeometryData OffsetEntityGroup::TestComputeReferenceGeometryForOverlap(Tag first,
                                                                       Tag second) const {
  return ComputeReferenceGeometryForOverlap(GeometryData(RefDefPair{first, nullptr}),
                                            GeometryData(RefDefPair{second, nullptr}));
}

}  // namespace ZELMOUNIT017
