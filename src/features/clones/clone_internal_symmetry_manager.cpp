/*
 * Works out how a sample maps onto itself and chooses the origin and axes that its clones share. A
 * sample of several faces has its self-matches grouped by rotation axis; the z axis is settled
 * first, then a possible end-for-end reversal, then the symmetries that count and the origin they
 * imply, and last the x axis, because each step reads the one before. A sample of one face gets
 * its symmetries from its surface class instead. The outcome is kept as parallel lists headed by
 * the identity, plus normalisation data saying whether a clone may be reversed and its origin
 * slid. Assemblies accept symmetries about axes across z, while parts keep those about z alone.
 */
#include "features/clones/clone_internal_symmetry_manager.h"

#include <numeric>

#include "features/clones/clone_internal_symmetry_type.h"
#include "features/clones/clone_sample_feature.h"
#include "features/clones/clone_sample_feature_csys_manager.h"
#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

using Numbering = std::map<CloneEntityPair, int>;

Numbering NumberEntities(const std::vector<CloneEntityPair>& entities) {
  Numbering numbering;
  for (std::size_t i = 0; i < entities.size(); ++i) {
    // For an entity listed twice, emplace keeps the first index.
    numbering.emplace(entities[i], static_cast<int>(i));
  }
  return numbering;
}

std::vector<int> IdentityOrder(std::size_t count) {
  std::vector<int> order(count);
  std::iota(order.begin(), order.end(), 0);
  return order;
}

// Entry i is the index of the face that face i is matched with; an entity the numbering lacks
// counts as index 0.
std::vector<int> Permutation(const CloneEntityPairMap& mapping, const Numbering& numbering,
                             std::size_t count) {
  // Starting from the identity leaves a face that the mapping omits matched with itself. With
  // entities {A, B, C} and a mapping of A to B and B to A, the result is {1, 0, 2}.
  std::vector<int> order = IdentityOrder(count);
  const auto indexOf = [&](const CloneEntityPair& entity) {
    const auto found = numbering.find(entity);
    return found == numbering.end() ? 0 : found->second;
  };
  for (const auto& [face, image] : mapping) {
    const int index = indexOf(face);
    // With no entities the count is 0 and even index 0 fails this test, so nothing is written into
    // the empty list.
    if (index < static_cast<int>(count)) order[index] = indexOf(image);
  }
  return order;
}

Dir Unrotated(const Rot& rotation, const Dir& direction) {
  // Gives the direction that the rotation carries onto `direction`, not the image of `direction`
  // itself.
  Rot inverse;
  rotation.Invert(inverse);
  return inverse * direction;
}

// Some coordinate differs by at least the linear tolerance.
bool HasMoved(const Vec& from, const Vec& to) {
  // Each coordinate is tested alone, not the distance: a shift of 0.9 tolerances along all three
  // axes is about 1.56 tolerances long but still counts as no move.
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(to[axis] - from[axis]) >= LinearTolerance) return true;
  }
  return false;
}

// The part of `along` across z, with its sense reversed; false when there is none.
bool AcrossWithSenseReversed(const Dir& along, const Dir& z, Dir& across) {
  // Crossing with z twice removes the part along z and negates the rest. For along (1, 0, 0) and z
  // (0, 0, 1) the first product is (0, -1, 0) and the second (-1, 0, 0).
  const Vec part = Vec(along).Cross(z).Cross(z);
  if (part.IsZero()) return false;
  across = Dir(part);
  return across.IsPerpendicular(z);
}

// The x axis of a symmetric or swept sample: towards the centre that its origin moved to, else
// across the new z from the old x, else from the old z.
Dir PreferredXAxis(const Vec& sampleOrigin, const Vec& origin, const Dir& sampleZ, const Dir& x,
                   const Dir& z) {
  // The direction to the new centre is used only when it lies across z. An origin that moved
  // partly along z falls through to the old axes.
  if (HasMoved(sampleOrigin, origin)) {
    const Dir towards(origin - sampleOrigin);
    if (towards.IsPerpendicular(z)) return towards;
  }
  Dir across;
  // The old x is useless when the new z runs along it; the old z then serves as the source of a
  // direction across the new one.
  if (!x.IsParallel(z) && AcrossWithSenseReversed(x, z, across)) return across;
  if (!sampleZ.IsParallel(x) && AcrossWithSenseReversed(sampleZ, z, across)) return across;
  return x;
}

// The point where the axes meet, starting from `centre`. A lone axis that is not along z gives the
// middle of the centre and its image; otherwise at least two axes must meet the first of them at
// one point.
bool FindCommonCentre(const CloneInternalSymmetryAxes& axes, const std::vector<std::size_t>& others,
                      bool noneAlongZ, Vec& centre) {
  if (noneAlongZ && axes.axes.size() == 1) {
    // For a half turn, the middle of a point and its image is the point's foot on the axis: about
    // the x axis, (2, 3, 0) goes to (2, -3, 0) and the middle is (2, 0, 0).
    centre = (centre + axes.transforms.front().TransformedPoint(centre)) * 0.5;
    return true;
  }
  // A single axis beside one along z does not settle a centre.
  if (others.size() < 2) return false;
  const std::size_t first = others.front();
  for (std::size_t i = 1; i < others.size(); ++i) {
    Vec onFirst;
    Vec onOther;
    const std::size_t other = others[i];
    // One axis that fails to meet the first rejects the whole set. By then `centre` may hold the
    // point of an earlier pair, so the caller must read it only when the function returns true.
    if (!ClosestPointsBetweenLines(axes.axisPoints[first], axes.axes[first], axes.axisPoints[other],
                                   axes.axes[other], &onFirst, &onOther) ||
        !onFirst.IsCoincident(onOther)) {
      return false;
    }
    centre = onFirst;
  }
  return true;
}

bool IsReversibleBySingleFace(Tag face) {
  // These surfaces look the same after a half turn across their axis. A cone does not, as the turn
  // would swap its narrow and wide ends.
  const EntityClass surfaceClass = SLBUtils().GetGeometryClassOfTopol(face);
  return surfaceClass == EntityClass::kCylinder || surfaceClass == EntityClass::kSphere ||
         surfaceClass == EntityClass::kTorus;
}

}  // namespace

CloneInternalSymmetryManager::CloneInternalSymmetryManager(CloneInternalSymmetryType type)
    : type_(type) {}

void CloneInternalSymmetryManager::Init(const CloneSampleFeature& sample,
                                        const CloneSampleFeatureCsysManager& csys,
                                        const std::vector<CloneEntityPairMap>& faceMappings,
                                        const std::vector<Xform>& transforms, ResultType& result) {
  // The sample is reduced to the few facts the work needs, so the other overload can run from
  // plain values without a sample object.
  const SampleTraits traits = {.singleFace = sample.GetIsCloneSingleFace(),
                               .axial = sample.GetIsCloneAxial(),
                               .swept = sample.GetIsSwept(),
                               .sweepDirection = sample.GetSweepDir(),
                               .entities = sample.GetFlattenedFilteredSampleEntities()};
  Init(traits, csys, faceMappings, transforms, result);
}

void CloneInternalSymmetryManager::Init(const SampleTraits& sample,
                                        const CloneSampleFeatureCsysManager& csys,
                                        const std::vector<CloneEntityPairMap>& faceMappings,
                                        const std::vector<Xform>& transforms, ResultType& result) {
  Frame frame;
  // Everything below is built on the sample's own frame, so that frame must have been computed
  // before this call.
  if (!csys.GetSampleCoordinateSystem(frame.origin, frame.z, frame.x)) {
    result = ResultTypeBadInput;
    return;
  }
  if (sample.singleFace) {
    InitForSingleFace(sample, frame);
  } else {
    InitFromSelfMatches(sample, frame, faceMappings, transforms);
  }
  // `result` is written only on failure and otherwise keeps the caller's value.
  if (!initCompleted_) result = ResultTypeNotSupported;
}

CloneInternalSymmetryAxes CloneInternalSymmetryManager::GroupTransformsByAxis(
    const std::vector<CloneEntityPairMap>& faceMappings, const std::vector<Xform>& transforms) {
  CloneInternalSymmetryAxes axes;
  axes.transforms = transforms;
  axes.faceMappings = faceMappings;
  for (std::size_t i = 0; i < transforms.size(); ++i) {
    Vec point;
    Dir axis;
    double angle = 0.0;
    Vec along;
    // A transform with no screw axis joins no group. It still keeps its place in
    // `axes.transforms`, so the indices stored for the groups refer to the full list.
    if (!transforms[i].GetScrewMotion(point, axis, angle, along)) continue;
    std::size_t k = 0;
    // The first transform of a group supplies the axis and point that later ones are compared
    // with; being parallel is not enough, since two parallel axes apart from each other are
    // different symmetries. If transforms 0 and 2 share an axis and 1 has its own, the counts are
    // {2, 1} and the indices {0, 2} and {1}.
    while (k < axes.axes.size() && !(axes.axes[k].IsParallel(axis) &&
                                     IsPointOnLine(point, axes.axisPoints[k], axes.axes[k]))) {
      ++k;
    }
    if (k == axes.axes.size()) {
      axes.axes.push_back(axis);
      axes.axisPoints.push_back(point);
      axes.transformCounts.push_back(0);
      axes.transformIndices.emplace_back();
    }
    ++axes.transformCounts[k];
    axes.transformIndices[k].push_back(static_cast<int>(i));
  }
  return axes;
}

void CloneInternalSymmetryManager::InitFromSelfMatches(
    const SampleTraits& sample, const Frame& sampleFrame,
    const std::vector<CloneEntityPairMap>& faceMappings, const std::vector<Xform>& transforms) {
  const Numbering numbering = NumberEntities(sample.entities);
  const CloneInternalSymmetryAxes axes = GroupTransformsByAxis(faceMappings, transforms);

  Frame frame = sampleFrame;
  bool axisFound = false;
  // A sweep direction outranks any symmetry axis, and an axial sample keeps the z of its own
  // frame.
  if (sample.swept && !sample.axial) {
    frame.z = sample.sweepDirection;
  } else if (!sample.axial && !axes.axes.empty()) {
    // The axis with the most symmetries; the first of equals.
    std::size_t best = 0;
    for (std::size_t k = 1; k < axes.axes.size(); ++k) {
      // The strict comparison keeps the earliest of equals: counts {1, 3, 3} select index 1.
      if (axes.transformCounts[k] > axes.transformCounts[best]) best = k;
    }
    frame.z = axes.axes[best];
    axisFound = true;
  }
  if (sample.axial || sample.swept) {
    // Being across z is judged against the final axis, so this must follow the choice of z above.
    FindReversal(axes, frame.z, numbering, static_cast<int>(sample.entities.size()));
  }

  std::vector<int> collected;
  if (sample.axial || sample.swept || axisFound) {
    // This may move `frame.origin`. The untouched `sampleFrame` still has the old origin, which
    // the choice of x compares with the new one.
    const bool any = CollectAxisTransforms(axes, frame.z, frame.origin, collected);
    if (!sample.axial && (any || sample.swept)) {
      frame.x = PreferredXAxis(sampleFrame.origin, frame.origin, sampleFrame.z, frame.x, frame.z);
    } else if (!sample.axial) {
      CloneSampleFeature::CalculateAndSetCoordSystemForNonRotationalSample(sample.entities, frame.x,
                                                                           frame.z);
    }
  } else {
    // Reached when the sample is neither axial nor swept and no rotation maps it onto itself.
    // `collected` is then empty, and the identity is the only symmetry stored.
    CloneSampleFeature::CalculateAndSetCoordSystemForNonRotationalSample(sample.entities, frame.x,
                                                                         frame.z);
  }
  StoreSymmetries(sample, frame, axes, collected, numbering);
}

// A half turn across z that maps the sample onto itself turns a clone end for end.
void CloneInternalSymmetryManager::FindReversal(const CloneInternalSymmetryAxes& axes, const Dir& z,
                                                const Numbering& numbering, int count) {
  for (std::size_t k = 0; k < axes.axes.size(); ++k) {
    // A full set of self-matches that held a quarter turn would hold the turns by 180 and 270
    // degrees about the same axis too. A lone transform on an axis is therefore taken to be a half
    // turn.
    if (!axes.axes[k].IsPerpendicular(z) || axes.transformCounts[k] != 1) continue;
    const int index = axes.transformIndices[k].front();
    normalisation_.reversible = true;
    // A half turn is its own inverse, so the inverted transform and the face order read from the
    // forward mapping describe the same turn.
    normalisation_.reversalTransform = axes.transforms[index].Inverse();
    normalisation_.reversalFaceOrder = Permutation(axes.faceMappings[index], numbering, count);
    return;
  }
}

bool CloneInternalSymmetryManager::CollectAxisTransforms(const CloneInternalSymmetryAxes& axes,
                                                         const Dir& z, Vec& origin,
                                                         std::vector<int>& collected) {
  // An index equal to the number of axes means that none runs along z; the loop stops at the first
  // one that does.
  std::size_t along = axes.axes.size();
  for (std::size_t k = 0; k < axes.axes.size() && along == axes.axes.size(); ++k) {
    if (axes.axes[k].IsParallel(z)) along = k;
  }
  if (along < axes.axes.size()) {
    const std::vector<int>& indices = axes.transformIndices[along];
    collected.insert(collected.end(), indices.begin(), indices.end());
    // The origin slides onto the symmetry axis while keeping its height along z: with an axis
    // through (5, 0, 0), origin (0, 0, 2) becomes (5, 0, 2). The copy keeps the input point apart
    // from the one being written.
    ProjectPointOnLine(origin, Vec(origin), axes.axisPoints[along], z);
  }
  // A part stops here, so symmetries about axes that are not along z do not enter its lists.
  if (type_ != CloneInternalSymmetryType::kAssembly) return !collected.empty();

  // In an assembly the other axes count when they all pass through one centre.
  std::vector<std::size_t> others;
  for (std::size_t k = 0; k < axes.axes.size(); ++k) {
    if (k != along) others.push_back(k);
  }
  Vec centre = origin;
  // Works on a copy of the origin, so a failed search leaves the projected origin as it was and
  // the symmetries about the other axes are left out.
  const bool found = FindCommonCentre(axes, others, along == axes.axes.size(), centre);
  if (found) {
    for (const std::size_t k : others) {
      const std::vector<int>& indices = axes.transformIndices[k];
      collected.insert(collected.end(), indices.begin(), indices.end());
    }
    origin = centre;
    // The common centre already fixes the origin along z; sliding it afterwards would take it off
    // the other axes.
    normalisation_.originCanBeNormalised = false;
  }
  return !collected.empty();
}

void CloneInternalSymmetryManager::StoreSymmetries(const SampleTraits& sample, const Frame& frame,
                                                   const CloneInternalSymmetryAxes& axes,
                                                   const std::vector<int>& collected,
                                                   const Numbering& numbering) {
  const std::size_t count = sample.entities.size();
  // Entry 0 of each list is the identity, and entry i + 1 comes from `collected[i]`. Whatever is
  // added to one list must be added to the others to keep them parallel. A block with half turns
  // about three axes through its centre ends with four entries in an assembly.
  transforms_ = {Xform::Identity()};
  faceMappings_ = {IdentityOrder(count)};
  zDirections_ = {frame.z};
  xDirections_ = {frame.x};
  for (const int index : collected) {
    const Xform& transform = axes.transforms[index];
    transforms_.push_back(transform);
    faceMappings_.push_back(Permutation(axes.faceMappings[index], numbering, count));
    // Stores the direction that the symmetry turns into the preferred one. For a quarter turn
    // about z and x (1, 0, 0), the stored x direction is (0, -1, 0).
    zDirections_.push_back(Unrotated(transform.rotation, frame.z));
    xDirections_.push_back(Unrotated(transform.rotation, frame.x));
  }
  origin_ = frame.origin;
  zAxis_ = frame.z;
  xAxis_ = frame.x;
  sampleEntities_ = sample.entities;
  // Around an axial sample no x direction is distinguished, so an empty list tells readers that
  // there is none to choose from.
  if (sample.axial) xDirections_.clear();
  if (type_ == CloneInternalSymmetryType::kPart) zDirections_.clear();
  initCompleted_ = true;
}

void CloneInternalSymmetryManager::InitForSingleFace(const SampleTraits& sample,
                                                     const Frame& sampleFrame) {
  // Needs at least one entity; `at` throws on an empty list.
  const Tag face = sample.entities.at(0).first;
  if (IsReversibleBySingleFace(face)) {
    // The half turn about the line through the origin along x.
    Rot halfTurn;
    // Sine 0 and cosine -1 are the exact values for 180 degrees, which avoids rounding from an
    // angle in radians.
    halfTurn.SetAxisSinCos(sampleFrame.x, 0.0, -1.0);
    normalisation_.reversible = true;
    // The translation makes the turn leave the origin in place. For origin (0, 0, 3) and x (1, 0,
    // 0), the rotation gives (0, 0, -3), the translation is (0, 0, 6), and their sum is (0, 0, 3)
    // again.
    normalisation_.reversalTransform =
        Xform(halfTurn, sampleFrame.origin - halfTurn * sampleFrame.origin);
    normalisation_.reversalFaceOrder = {0};
  }
  // A face that is not axial leaves initialisation incomplete, which Init reports as not
  // supported. Any reversal recorded above stays in the normalisation data.
  if (!sample.axial) return;
  const bool assembly = type_ == CloneInternalSymmetryType::kAssembly;
  if (!assembly && type_ != CloneInternalSymmetryType::kPart) return;
  origin_ = sampleFrame.origin;
  zAxis_ = sampleFrame.z;
  xAxis_ = sampleFrame.x;
  sampleEntities_ = sample.entities;
  transforms_ = {Xform::Identity()};
  faceMappings_ = {IdentityOrder(sample.entities.size())};
  if (assembly) zDirections_ = {sampleFrame.z};
  // Only an assembly lists the reversal as a symmetry of its own, giving two entries. A part lists
  // the identity alone and has the reversal just in the normalisation data.
  if (assembly && normalisation_.reversible) {
    const Xform& reversal = normalisation_.reversalTransform;
    origin_ = (sampleFrame.origin + reversal.TransformedPoint(sampleFrame.origin)) * 0.5;
    normalisation_.originCanBeNormalised = false;
    transforms_.push_back(reversal);
    faceMappings_.push_back(normalisation_.reversalFaceOrder);
    // The turn is about x, which lies across z, so it points z the opposite way.
    zDirections_.push_back(-sampleFrame.z);
  }
  initCompleted_ = true;
}

}  // namespace ZELMOUNIT017
