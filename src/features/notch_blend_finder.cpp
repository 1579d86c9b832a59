// Deciding whether one face is a notch blend. A face first has to be a candidate: a cylinder,
// torus or sphere whose planar unders are tangent to it and lie in one plane, and that stands no
// higher above that floor than its radius. A candidate with notch neighbours is settled by its
// chain (notch_blend_chains.cpp); one without must pass the solitary test, which asks for sharp
// edges all round and no coaxial company.

#include "features/notch_blend_finder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cache/blend_data_unit.h"
#include "finding/found_relationship.h"
#include "finding/geometric_finder.h"
#include "finding/geometric_finder_cache.h"
#include "finding/relation_query.h"
#include "foundation/line_plane_geometry.h"
#include "foundation/tolerance.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

namespace {

// The most that a blend tangent to its floor can turn before it rises above its own radius.
constexpr double kQuarterTurn = std::numbers::pi / 2;
// Edges sharper than this count as sharp for a notch: its free edges must be crisp.
constexpr double kSmoothEdgeAngle = std::numbers::pi / 6;
// A neighbour that stands above the floor must clear the part of the blend that is flatter than
// the smooth-edge angle, 1 - cos 30 degrees of the radius.
const double kRiseFactor = 1.0 - std::cos(kSmoothEdgeAngle);
// Together with the lower limit below, this leaves a solitary cylinder with exactly four edges.
constexpr std::size_t kMostSolitaryEdges = 4;
constexpr std::size_t kFewestEdges = 4;
// A full ring of torus has just its two circles.
constexpr std::size_t kRingTorusEdges = 2;

bool IsNotchSurfaceClass(EntityClass surfaceClass) {
  return surfaceClass == EntityClass::kCylinder || surfaceClass == EntityClass::kTorus ||
         surfaceClass == EntityClass::kSphere;
}

// An extent of exactly a quarter turn is neither within nor beyond, and neither is one inside the
// margin above it. Such faces are measured instead.
bool IsStrictlyWithinQuarterTurn(double extent) { return extent > 0.0 && extent < kQuarterTurn; }

bool IsBeyondQuarterTurn(double extent) { return extent > kQuarterTurn + kCoarseAngularMargin; }

struct Plane {
  Dir normal;
  Vec origin;
};

// The face must be planar. The frame's second direction is not needed, hence the null.
Plane PlaneOf(const SLBUtils& utils, Tag face) {
  Plane plane;
  utils.PlanarFaceGetFrame(face, &plane.normal, nullptr, &plane.origin);
  return plane;
}

}  // namespace

// The notch finder's own searches look neither for chamfers nor at what the interaction knows of
// blends: the notch question is asked while that knowledge is being built.
class NotchBlendFinder::TemporaryGeometricFinder final : public GeometricFinder {
 public:
  explicit TemporaryGeometricFinder(Interaction* interaction)
      : GeometricFinder(interaction, /*useCallback=*/false, /*clearEachSeed=*/true) {}

  bool HasChamferEntity(const std::vector<Tag>&) override { return false; }
  // Asking the interaction for its blends from here would lead back to the question being decided.
  bool UsesKnownBlends() const override { return false; }
};

NotchBlendFinder::NotchBlendFinder(Interaction* interaction) : interaction_(*interaction) {}

NotchBlendFinder::~NotchBlendFinder() = default;

// ---- Deciding a face ----

bool NotchBlendFinder::FaceIsNotchBlend(Tag face, BlendDataUnit* data) {
  const BlendDataUnit* notch = GetNotchBlend(face);
  // The caller's record is overwritten in either case, with a blank one when the face is no notch
  // blend.
  if (data) *data = notch ? *notch : BlendDataUnit();
  return notch != nullptr;
}

// The chain is tried before the solitary test, because a member of a chain may have smooth edges
// towards its neighbours, which the solitary test would refuse.
BlendDataUnit* NotchBlendFinder::GetNotchBlend(Tag face) {
  if (const auto cached = notches_.find(face); cached != notches_.end()) return cached->second;
  {
    const ScopedTimer timer(interaction_.GetInfoCollector(), InfoCollectorType::kNotchIsInAChain);
    if (BlendDataUnit* candidate = GetNotchCandidate(face);
        candidate && GetNotchChain(candidate).size() > 1) {
      // The entry is sure to exist, since GetNotchChain records each member of a chain longer than
      // one.
      return notches_.at(face);
    }
  }
  // The answer is read from the table and not from the candidate, whose record a failed chain or a
  // failed test may have destroyed. A spherical corner outside a chain gets no entry, which also
  // reads as no notch blend.
  IsSolitaryNotch(face);
  const auto found = notches_.find(face);
  return found != notches_.end() ? found->second : nullptr;
}

// Null means that the face was examined and refused. Otherwise the record belongs to candidates_
// and the pointer holds until RemoveNotch drops the face.
BlendDataUnit* NotchBlendFinder::GetNotchCandidate(Tag face) {
  if (const auto kept = candidates_.find(face); kept != candidates_.end())
    return kept->second.get();
  auto record = std::make_unique<BlendDataUnit>();
  EntityClass surfaceClass = EntityClass::kNone;
  bool passed = false;
  {
    const ScopedTimer timer(interaction_.GetInfoCollector(), InfoCollectorType::kInitialChecks);
    passed = PassesInitialChecks(face, surfaceClass);
  }
  if (passed) {
    passed = surfaceClass == EntityClass::kSphere
                 ? IsSphereCandidate(face, *record)
                 : IsTorusOrCylinderCandidate(face, surfaceClass, *record);
  }
  if (!passed) {
    MarkNoCandidate(face);
    return nullptr;
  }
  // Only a record that has passed every check enters the table; a half-filled one goes with the
  // local pointer.
  return (candidates_[face] = std::move(record)).get();
}

void NotchBlendFinder::MarkNoCandidate(Tag face) {
  // A face that already has an entry is left as it is, so a live candidate cannot be overwritten.
  // A new entry holds a null record.
  if (!candidates_.try_emplace(face).second) return;
  notches_[face] = nullptr;
  chains_[face] = {};
}

// The surface class is set only once the tag is known to be a face, and the caller may use it only
// when this returns true.
bool NotchBlendFinder::PassesInitialChecks(Tag face, EntityClass& surfaceClass) {
  const SLBUtils& utils = interaction_.GetSLBUtils();
  if (!utils.IsFace(face)) return false;
  surfaceClass = utils.GetGeometryClassOfTopol(face);
  if (!IsNotchSurfaceClass(surfaceClass) || utils.FaceHasRedundantEdges(face)) return false;
  std::vector<Tag> edges;
  utils.FaceGetEdges(face, edges);
  // A laminar edge has a face on one side only, while the later tests need to look at the face
  // across each edge.
  if (std::ranges::any_of(edges, [&](Tag edge) { return utils.EdgeIsLaminar(edge); })) {
    return false;
  }
  InfoCollector& collector = interaction_.GetInfoCollector();
  {
    const ScopedTimer timer(collector, InfoCollectorType::kCPFCheck);
    if (interaction_.EntityHasDependentComplexFeature(face)) return false;
  }
  const ScopedTimer timer(collector, InfoCollectorType::kOffsetCheck);
  return !interaction_.FaceIsInOffset(face);
}

// Fills the record as it goes. On false it may be half filled, and the caller discards it.
bool NotchBlendFinder::IsTorusOrCylinderCandidate(Tag face, EntityClass surfaceClass,
                                                  BlendDataUnit& record) {
  const ScopedTimer timer(interaction_.GetInfoCollector(), InfoCollectorType::kTorusOrCylinder);
  const SLBUtils& utils = interaction_.GetSLBUtils();
  record.SetBlendFace(face);
  record.SetIsNotchBlend(true);
  Dir axis;
  double radius = 0.0;
  utils.GetGeometryData(face, {.direction = &axis, .radius = &radius});
  // The radius of the blend is that of the tube, not that of the ring it runs along.
  if (surfaceClass == EntityClass::kTorus) radius = utils.FaceGetTorusMinorRadius(face);

  std::vector<Tag> edges;
  utils.FaceGetEdges(face, edges);
  // A cylinder needs four edges or more. A torus may also have just its two circles, but one with
  // three edges is refused.
  const bool enoughEdges = edges.size() >= kFewestEdges ||
                           (surfaceClass == EntityClass::kTorus && edges.size() == kRingTorusEdges);
  if (!enoughEdges) return false;

  const std::vector<Tag> unders = FindValidUnders(face, surfaceClass, axis);
  if (unders.empty()) return false;
  {
    const ScopedTimer rangeTimer(interaction_.GetInfoCollector(),
                                 InfoCollectorType::kSurfaceRangeCheck);
    if (!PassesSurfaceRangeCheck(face, unders)) return false;
  }
  // One group of unders, all of them floor planes, whereas a spherical corner has two groups of
  // one blend each.
  record.SetNotchBlendLiveUnders({unders});
  record.SetBlendParameterType(BlendParameterTypeFaceOffset);
  record.SetBlendParameters(radius);
  SetNotchOrientation(record);
  return true;
}

// Returns the coplanar planes that the blend is tangent to, or nothing as soon as two of them
// differ.
std::vector<Tag> NotchBlendFinder::FindValidUnders(Tag face, EntityClass surfaceClass,
                                                   const Dir& axis) {
  const ScopedTimer timer(interaction_.GetInfoCollector(), InfoCollectorType::kFindValidUnders);
  const SLBUtils& utils = interaction_.GetSLBUtils();
  std::vector<Tag> neighbours;
  utils.FaceGetAdjacentFacesSorted(face, neighbours);
  std::vector<Tag> unders;
  Plane floor;
  for (Tag neighbour : neighbours) {
    if (utils.GetGeometryClassOfTopol(neighbour) != EntityClass::kPlane) continue;
    const Plane plane = PlaneOf(utils, neighbour);
    // A cylinder lies along its floor, so the floor's normal is square to the axis. A torus curves
    // round an upright axis, so the normal runs along it.
    const bool facesAxis = surfaceClass == EntityClass::kCylinder
                               ? plane.normal.IsPerpendicular(axis)
                               : plane.normal.IsParallel(axis);
    if (!facesAxis) continue;
    {
      const ScopedTimer tangency(interaction_.GetInfoCollector(),
                                 InfoCollectorType::kTangencyCheck);
      // Asked only of planes that already lie the right way, since it needs a query of the finder.
      if (!AreTangent(face, neighbour)) continue;
    }
    if (unders.empty()) {
      floor = plane;
    } else if (!ArePlanesCoincident(floor.origin, floor.normal, plane.origin, plane.normal)) {
      // A second floor refuses the face altogether and does not just skip the plane: a fillet
      // between a floor and a wall is tangent to both and is no notch blend.
      return {};
    }
    unders.push_back(neighbour);
  }
  return unders;
}

bool NotchBlendFinder::AreTangent(Tag first, Tag second) {
  const SLBUtils& utils = interaction_.GetSLBUtils();
  for (Tag face : {first, second}) {
    const EntityClass surfaceClass = utils.GetGeometryClassOfTopol(face);
    // Free-form and blend surfaces count as tangent without being asked about.
    if (surfaceClass == EntityClass::kBSurface || surfaceClass == EntityClass::kBlendSurface) {
      return true;
    }
  }
  RelationQuery* query = Finder().GetRelationQuery();
  bool satisfied = false;
  // A missing query object or a query that fails counts as not tangent.
  return query &&
         query->DoTangentAtEdgeIsSatisfiedQuery(RefDefPair{first, nullptr},
                                                RefDefPair{second, nullptr}, satisfied) &&
         satisfied;
}

// The unders are the floor planes of a cylinder or torus, or the two side blends of a spherical
// corner. The angular extent decides the plain cases, and the rest are measured.
bool NotchBlendFinder::PassesSurfaceRangeCheck(Tag face, const std::vector<Tag>& unders) {
  const SLBUtils& utils = interaction_.GetSLBUtils();
  if (!utils.IsEntity(face)) return false;
  Vec location;
  double radius = 0.0;
  const EntityClass surfaceClass =
      utils.GetGeometryData(face, {.position = &location, .radius = &radius});
  if (surfaceClass == EntityClass::kTorus) radius = utils.FaceGetTorusMinorRadius(face);
  double uWidth = 0.0, vWidth = 0.0;
  utils.FaceGetUVBox(face, uWidth, vWidth);

  // A quarter turn or less cannot rise above the radius; more than that plainly does.
  if (surfaceClass == EntityClass::kCylinder || surfaceClass == EntityClass::kTorus) {
    // The angle round the section is the first parameter on a cylinder but the second on a torus,
    // whose first runs round the ring.
    const double extent = surfaceClass == EntityClass::kCylinder ? uWidth : vWidth;
    if (IsStrictlyWithinQuarterTurn(extent)) return true;
    if (IsBeyondQuarterTurn(extent)) return false;
  } else if (surfaceClass == EntityClass::kSphere) {
    // Both extents must agree before a sphere is settled by angle. With one below and one beyond a
    // quarter turn it goes on to be measured.
    if (IsStrictlyWithinQuarterTurn(uWidth) && IsStrictlyWithinQuarterTurn(vWidth)) return true;
    if (IsBeyondQuarterTurn(uWidth) && IsBeyondQuarterTurn(vWidth)) return false;
  }

  // The floor's frame: that of a planar first under, or for a sphere between two cylinders, the
  // point where the two meet and the direction from it to the centre. Without either there is no
  // floor to measure from, and the face is refused.
  Dir up, along, across;
  Vec base;
  if (!unders.empty() && utils.GetGeometryClassOfTopol(unders[0]) == EntityClass::kPlane) {
    utils.PlanarFaceGetFrame(unders[0], &up, &along, &base);
    across = Dir::Cross(up, along);
  } else if (unders.size() == 2 &&
             utils.GetGeometryClassOfTopol(unders[0]) == EntityClass::kCylinder &&
             utils.GetGeometryClassOfTopol(unders[1]) == EntityClass::kCylinder) {
    std::vector<Tag> common;
    // Exactly one shared vertex gives a definite point on the floor. It must also differ from the
    // centre, or there would be no direction to call up.
    if (utils.FacesGetCommonVertices(unders[0], unders[1], common) != 1 ||
        !utils.VertexGetPosition(common[0], base) || (location - base).IsZero()) {
      return false;
    }
    utils.GetGeometryData(unders[0], {.direction = &along});
    utils.GetGeometryData(unders[1], {.direction = &across});
    up = Dir(location - base);
  } else {
    return false;
  }
  Vec extreme;
  if (!utils.FaceFindExtreme(face, up, along, across, extreme)) return false;
  const double rise = DistancePointToPlane(extreme, base, up);
  // The highest point may reach the radius but not pass it: with radius 5, a rise of 3 or 5 is
  // accepted and a rise of 6 is refused.
  return IsLinearEqual(rise, radius) || radius - rise >= LinearTolerance;
}

// Reads the face and the kind of notch from the record, so these must be set before the call.
void NotchBlendFinder::SetNotchOrientation(BlendDataUnit& record) {
  const SLBUtils utils;
  record.SetBlendConvexityType(BlendConvexityTypeAny);
  bool aligned = false;
  utils.GetOrientedGeometry(record.GetBlendFace(), aligned);
  if (record.IsCylindricalOrToroidalNotch()) {
    // Both sides get the same orientation, as the two sides of a notch blend rest on one floor.
    const BlendOrientationType side =
        aligned ? BlendOrientationTypeBehind : BlendOrientationTypeInFront;
    record.SetBlendOrientationTypes({side, side});
  } else {
    // A spherical corner has no sides to orient, so the sense of its face is kept as a convexity
    // in place of the neutral value set above.
    record.SetBlendConvexityType(aligned ? BlendConvexityTypeConvex : BlendConvexityTypeConcave);
  }
}

bool NotchBlendFinder::IsSphereCandidate(Tag face, BlendDataUnit& record) {
  const ScopedTimer timer(interaction_.GetInfoCollector(), InfoCollectorType::kSphere);
  const SLBUtils& utils = interaction_.GetSLBUtils();
  record.SetBlendFace(face);
  record.SetIsNotchBlend(true);
  Vec centre;
  double radius = 0.0;
  if (utils.GetGeometryData(face, {.position = &centre, .radius = &radius}) !=
      EntityClass::kSphere) {
    return false;
  }
  // The floor touches a spherical corner at a point only.
  std::vector<Tag> touching;
  utils.FaceGetKernelAdjacentFaces(face, touching, /*includeNeighbours=*/false);
  std::vector<Tag> floors;
  for (Tag other : touching) {
    if (utils.GetGeometryClassOfTopol(other) != EntityClass::kPlane) continue;
    const Plane plane = PlaneOf(utils, other);
    // A plane touches the sphere when it lies exactly one radius from the centre; other planes
    // that meet the face are walls or cuts.
    if (IsLinearEqual(DistancePointToPlane(centre, plane.origin, plane.normal), radius)) {
      floors.push_back(other);
    }
  }
  // Between the sphere and its floor lie two cylindrical or toroidal notch candidates on that
  // floor; there must be just one such floor.
  std::vector<Tag> pair;
  int floorsFound = 0;
  for (Tag floor : floors) {
    std::vector<Tag> between;
    utils.FacesGetCommonNeighbours({face, floor}, between);
    // Any other number of faces between the corner and the floor means that it does not join just
    // two sides.
    if (between.size() != 2) continue;
    const bool rests = std::ranges::all_of(between, [&](Tag side) {
      const EntityClass sideClass = utils.GetGeometryClassOfTopol(side);
      if (sideClass != EntityClass::kCylinder && sideClass != EntityClass::kTorus) return false;
      if (!AreTangent(face, side)) return false;
      // This cannot come back to a sphere, because the side is known to be a cylinder or torus and
      // their test asks for no other candidates.
      const BlendDataUnit* candidate = GetNotchCandidate(side);
      if (!candidate) return false;
      std::vector<Tag> unders;
      candidate->GetNotchBlendFlattenedLiveUnders(unders);
      // The side must rest on this very floor, not merely on some floor of its own.
      return std::ranges::find(unders, floor) != unders.end();
    });
    if (!rests) continue;
    ++floorsFound;
    // Overwritten by each floor that fits, which does no harm: the pair is used only when there
    // was exactly one.
    pair = between;
  }
  if (floorsFound != 1 || !PassesSurfaceRangeCheck(face, pair)) return false;
  // Ordering by kernel identifier keeps the record the same whichever side the kernel lists first.
  if (utils.EntityGetIdentifier(pair[1]) < utils.EntityGetIdentifier(pair[0])) {
    std::swap(pair[0], pair[1]);
  }
  record.SetNotchBlendLiveUnders({{pair[0]}, {pair[1]}});
  // Unlike a side blend, the corner carries no radius among its parameters.
  record.SetBlendParameterType(BlendParameterTypeNone);
  SetNotchOrientation(record);
  return true;
}

// ---- A notch blend on its own ----

bool NotchBlendFinder::IsSolitaryNotch(Tag face) {
  // On success the face is entered in notches_; on failure a cylinder or torus is forgotten as a
  // candidate too.
  const ScopedTimer timer(interaction_.GetInfoCollector(), InfoCollectorType::kNotchIsSolitary);
  const SLBUtils& utils = interaction_.GetSLBUtils();
  BlendDataUnit* candidate = GetNotchCandidate(face);
  if (!candidate) {
    MarkNoCandidate(face);
    return false;
  }
  // A spherical corner is a notch blend only as a member of a chain.
  if (!candidate->IsCylindricalOrToroidalNotch()) return false;

  // The refusals are gathered in one function so that each of them leads to the same removal
  // below.
  const auto decide = [&] {
    std::vector<Tag> edges, unders;
    utils.FaceGetEdges(face, edges);
    candidate->GetNotchBlendFlattenedLiveUnders(unders);
    if (edges.size() > kMostSolitaryEdges || unders.empty()) return false;
    // For a radius of 10 this is about 1.34, so a parallel face 5 above the floor is clear of the
    // flat part and one 1 above it is not.
    const double clearance = candidate->GetBlendRadius() * kRiseFactor;
    for (Tag under : unders) {
      const Plane floor = PlaneOf(utils, under);
      for (Tag edge : edges) {
        const Tag across = utils.EdgeGetOtherFace(face, edge);
        // The edge on the floor is tangent by construction and is the one edge that need not be
        // sharp against this under.
        if (across == under) continue;
        if (utils.GetGeometryClassOfTopol(across) != EntityClass::kPlane) return false;
        if (!utils.FacesShareNonRedundantVertex(across, under)) {
          // A face clear of the floor must stand above it, parallel, by more than the flat part.
          const Plane plane = PlaneOf(utils, across);
          const double height =
              plane.normal.IsParallel(floor.normal)
                  ? DistanceBetweenPlanes(floor.origin, floor.normal, plane.origin, plane.normal)
                  : 0.0;
          // A face that is not parallel to the floor has height 0 here and so is refused as well.
          if (height - clearance < LinearTolerance) return false;
        }
        if (EdgeIsSmooth(edge)) return false;
      }
    }
    const ScopedTimer checks(interaction_.GetInfoCollector(), InfoCollectorType::kFindingChecks);
    // The search over the body comes last, once the tests on the face's own edges have passed.
    return PassesFindingChecks(face);
  };
  if (!decide()) {
    // Destroys the record, so the candidate pointer must not be used after this.
    RemoveNotch(face);
    return false;
  }
  notches_[face] = candidate;
  return true;
}

// A cylinder that shares its axis with another face (a hole, a boss) is part of something else.
bool NotchBlendFinder::PassesFindingChecks(Tag face) {
  const RefDefPair seed{face, nullptr};
  GeometricFinder& finder = Finder();
  // The seed is completed against the faces of its own body only. If that fails, the face is
  // refused, as its company is unknown.
  if (!finder.CompleteSeed(seed, /*initialSeed=*/true, &BodyFaces(GetOwningBody(face)))) {
    return false;
  }
  std::vector<FoundRelationship*> found;
  finder.GetFoundData().GetFoundRelationships(seed, found);
  const auto sameAxis = std::ranges::find_if(found, [](const FoundRelationship* relationship) {
    return relationship->GetType() == GeometricFindRelationshipTypeSameAxis;
  });
  // A relationship with a single member holds the seed alone, so no other face shares the axis.
  return sameAxis == found.end() || (*sameAxis)->GetMemberCount() == 1;
}

bool NotchBlendFinder::EdgeIsSmooth(Tag edge) {
  // The false is only a placeholder, replaced at once for a new edge. Keeping the answer pays
  // because chains and solitary tests ask about the same edges, often from both faces.
  const auto [entry, isNew] = smoothEdges_.try_emplace(edge, false);
  if (isNew) {
    const ScopedTimer timer(interaction_.GetInfoCollector(),
                            InfoCollectorType::kEdgeSmoothnessCheck);
    entry->second = interaction_.GetSLBUtils().EdgeIsSmooth(edge, kSmoothEdgeAngle);
  }
  return entry->second;
}

// Built at the first need and kept, so the options are set up once for all later faces.
GeometricFinder& NotchBlendFinder::Finder() {
  if (finder_) return *finder_;
  // Only shared axes of round faces are searched for.
  findOptions_ = std::make_unique<GeometricFindOptions>(nullptr);
  // Everything is switched off first, so that no default level of the options brings in other
  // relationships; the three wanted ones are switched on afterwards.
  for (int type = 0; type < GeometricFindRelationshipTypeMax; ++type) {
    for (int geometry = 0; geometry < GeometricFindGeometryTypeMax; ++geometry) {
      findOptions_->SetFindLevel(static_cast<GeometricFindRelationshipType>(type),
                                 static_cast<GeometricFindGeometryType>(geometry),
                                 GeometricFindLevelNone);
    }
  }
  for (GeometricFindGeometryType geometry :
       {GeometricFindGeometryTypeCylinder, GeometricFindGeometryTypeCone,
        GeometricFindGeometryTypeTorus}) {
    findOptions_->SetFindLevel(GeometricFindRelationshipTypeSameAxis, geometry,
                               GeometricFindLevelAll);
  }
  finder_ = std::make_unique<TemporaryGeometricFinder>(&interaction_);
  finder_->SetInteraction(&interaction_);
  // Comes last, when the options hold their final levels and the finder has its interaction.
  finder_->Initialise(true, findOptions_.get());
  return *finder_;
}

// The faces of a body are listed once and kept, since many faces of the same body are likely to be
// tested. The caller gets a reference to the kept list, not a copy.
const std::vector<RefDefPair>& NotchBlendFinder::BodyFaces(const ZELMOBody& body) {
  const auto [entry, isNew] = bodyFaces_.try_emplace(body);
  if (isNew) {
    std::vector<Tag> faces;
    body.GetFaces(interaction_.GetVersion(), &faces);
    for (Tag face : faces) entry->second.push_back(RefDefPair{face, nullptr});
  }
  return entry->second;
}

}  // namespace ZELMOUNIT017
