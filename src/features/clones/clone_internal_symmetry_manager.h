#pragma once

// Turns the sample's self-matches (the rigid transforms that carry the sample onto itself, the
// identity excepted) into what the application needs to place a clone in every way it matches: a
// preferred frame for the sample, the symmetric transforms with the identity first, the face
// permutation and the z and x directions of each, and whether clones may be normalised or
// reversed.
//
// In a part only rotations about the preferred z axis count; in an assembly rotations about every
// axis through one common centre do, and the z directions are recorded as well. A single face has
// no self-matches: a cylinder, sphere or torus face is reversed by the half turn about its x axis.

#include <map>
#include <vector>

#include "features/clones/clone_entity_pair.h"
#include "features/clones/clone_internal_symmetry_type.h"
#include "features/clones/clone_normalisation_data.h"
#include "foundation/api_enums.h"
#include "foundation/vec.h"
#include "foundation/xform.h"

namespace ZELMOUNIT017 {

class CloneSampleFeature;
class CloneSampleFeatureCsysManager;

// The self-transforms grouped by their rotation axes. The lists of axes, points, counts and index
// lists are parallel; the indices point into the transforms, which parallel the face mappings.
struct CloneInternalSymmetryAxes {
  std::vector<Dir> axes;
  std::vector<Vec> axisPoints;
  std::vector<int> transformCounts;
  std::vector<std::vector<int>> transformIndices;
  std::vector<Xform> transforms;
  std::vector<CloneEntityPairMap> faceMappings;
};

class CloneInternalSymmetryManager {
 public:
  explicit CloneInternalSymmetryManager(CloneInternalSymmetryType type);

  // Analyses the self-matches, given as parallel lists of face maps and transforms. Sets result 1
  // when the sample has no coordinate system, and 4 when the analysis cannot finish: a single face
  // that is not axial, or a single face under an unknown symmetry type.
  void Init(const CloneSampleFeature& sample, const CloneSampleFeatureCsysManager& csys,
            const std::vector<CloneEntityPairMap>& faceMappings,
            const std::vector<Xform>& transforms, ResultType& result);

  // What Init reads of the sample, so that the analysis can run on any sample description.
  struct SampleTraits {
    bool singleFace = false;
    bool axial = false;
    bool swept = false;
    Dir sweepDirection;
    std::vector<CloneEntityPair> entities;  // the flattened filtered sample faces
  };
  void Init(const SampleTraits& sample, const CloneSampleFeatureCsysManager& csys,
            const std::vector<CloneEntityPairMap>& faceMappings,
            const std::vector<Xform>& transforms, ResultType& result);

  bool InitCompleted() const { return initCompleted_; }
  CloneInternalSymmetryType GetInternalSymmetryType() const { return type_; }
  const Vec& GetPreferredOrigin() const { return origin_; }
  const Dir& GetPreferredZAxis() const { return zAxis_; }
  const Dir& GetPreferredXAxis() const { return xAxis_; }
  std::vector<Dir> GetPreferredXDirections() const { return xDirections_; }
  std::vector<Dir> GetPreferredZDirections() const { return zDirections_; }
  std::vector<Xform> GetPreferredTransforms() const { return transforms_; }
  std::vector<std::vector<int>> GetPreferredFaceMappings() const { return faceMappings_; }
  const std::vector<CloneEntityPair>& GetSampleEntities() const { return sampleEntities_; }
  const CloneNormalisationData& GetNormalisationData() const { return normalisation_; }

  // Groups self-transforms by axis: parallel axes through a common line are one. Transforms
  // without a rotation have no axis and join no group.
  static CloneInternalSymmetryAxes GroupTransformsByAxis(
      const std::vector<CloneEntityPairMap>& faceMappings, const std::vector<Xform>& transforms);

 private:
  // The sample's frame as the analysis makes it preferred.
  struct Frame {
    Vec origin;
    Dir z;
    Dir x;
  };

  void InitFromSelfMatches(const SampleTraits& sample, const Frame& sampleFrame,
                           const std::vector<CloneEntityPairMap>& faceMappings,
                           const std::vector<Xform>& transforms);
  void InitForSingleFace(const SampleTraits& sample, const Frame& sampleFrame);
  // Appends the indices of the transforms that keep z, moving the origin onto their axis or
  // common centre. True when any was collected.
  bool CollectAxisTransforms(const CloneInternalSymmetryAxes& axes, const Dir& z, Vec& origin,
                             std::vector<int>& collected);
  void FindReversal(const CloneInternalSymmetryAxes& axes, const Dir& z,
                    const std::map<CloneEntityPair, int>& numbering, int count);
  void StoreSymmetries(const SampleTraits& sample, const Frame& frame,
                       const CloneInternalSymmetryAxes& axes, const std::vector<int>& collected,
                       const std::map<CloneEntityPair, int>& numbering);

  Vec origin_;
  Dir zAxis_;
  Dir xAxis_;
  std::vector<Dir> xDirections_;
  std::vector<Dir> zDirections_;
  std::vector<Xform> transforms_;
  std::vector<CloneEntityPair> sampleEntities_;
  std::vector<std::vector<int>> faceMappings_;
  CloneInternalSymmetryType type_;
  CloneNormalisationData normalisation_;
  bool initCompleted_ = false;
};

}  // namespace ZELMOUNIT017
