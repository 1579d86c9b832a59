#pragma once

#include <map>
#include <vector>

#include "foundation/tag.h"
#include "gyx/features.h"

namespace ZELMOUNIT017 {

// The context in which a feature is resolved over the bodies of one part.
//
// The toolkit keeps a feature within one body. A rigid feature that spans several is stored as one
// toolkit feature on each, its counterparts, which share an identifier. Every feature query takes
// these parameters and answers for all counterparts together.
//
// What is looked up is cached and never checked again: after features are made or deleted, start
// from fresh parameters.
class FeatureMultipleBodyParameters {
 public:
  // Without `multipleBodies` every feature stands alone. With `collectAllIdentifiers` the first
  // search files all rigid features at once, which pays when many will be asked about.
  FeatureMultipleBodyParameters(std::vector<Tag> bodies, int version, Tag featurePropertiesAttDef,
                                bool multipleBodies, bool collectAllIdentifiers);
  FeatureMultipleBodyParameters(Tag body, int version, Tag featurePropertiesAttDef,
                                bool multipleBodies, bool collectAllIdentifiers);

  // The same settings, with empty caches.
  FeatureMultipleBodyParameters WithoutCaches() const;

  const std::vector<Tag>& GetBodies() const { return bodies_; }
  int GetVersion() const { return version_; }
  Tag GetFeaturePropertiesAttDef() const { return featurePropertiesAttDef_; }
  bool GetMultipleBodies() const { return multipleBodies_; }
  // A change of value empties the caches.
  void SetMultipleBodies(bool multipleBodies);

  // The feature's counterparts, itself among them. A feature that stands alone is appended to the
  // list; otherwise the list is replaced. False for a rigid feature without an identifier.
  bool GetFeaturesSharingIdentifier(Tag feature, std::vector<Tag>& counterparts);
  // The same list; empty on failure.
  std::vector<Tag> GetCounterparts(Tag feature);
  // The body of a counterpart that has been resolved; else the null tag.
  Tag GetCounterpartBody(Tag counterpart) const;

  // Whether the feature's properties attribute marks it as one of several counterparts.
  bool GetFeatureProperty(Tag feature);
  // Marked so, or found to be so.
  bool IsSharedFeature(Tag feature);

  // The one counterpart that stands for them all; the null tag when there are none.
  Tag GetRepresentativeFeature(Tag feature);
  // Leaves each representative once, in order of first occurrence. False, with the list unchanged,
  // when some feature has none.
  bool ReplaceByRepresentatives(std::vector<Tag>& features);

 private:
  struct Caches {
    std::map<int, std::vector<Tag>> featuresByIdentifier;
    std::map<Tag, Tag> owningBody;
    std::map<Tag, GYX_feat_type> type;
    std::map<Tag, Tag> representative;
    std::map<Tag, int> identifier;
    std::map<Tag, bool> property;
  };

  bool MaySpanBodies(Tag feature);
  bool FileRigidFeatures(int identifier);

  std::vector<Tag> bodies_;
  int version_;
  Tag featurePropertiesAttDef_;
  bool multipleBodies_;
  bool collectAllIdentifiers_;
  Caches caches_;
};

// For questions that need look no further than the entity's own body.
FeatureMultipleBodyParameters SingleBodyParameters(int version, Tag entity);

// The time that the whole process has spent on finding counterparts.
void ResetFeatureResolutionTimer();
double GetFeatureResolutionSeconds();

}  // namespace ZELMOUNIT017
