/*
 * Finds the counterparts of a feature on the bodies of a part and chooses one to stand for them
 * all. A rigid feature that may span bodies is looked up by identifier in a table, which a search
 * over the bodies fills on the first miss; any other feature is its own sole counterpart.
 * Representatives are chosen from that list, and lists of features are reduced through the
 * representatives. The steps share one set of caches, so an answer given once is repeated until
 * the caches are emptied.
 */
#include "toolkit/feature_parameters.h"

#include <set>

#include "foundation/feature_properties.h"
#include "foundation/timer.h"
#include "kernel/zelmo_body.h"
#include "toolkit/features.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

// Adds the time of its scope to the total.
struct ResolutionTimer {
  ResolutionTimer() { AccumulatedTimer::SiblingFeatures().Start(); }
  // Runs on every way out of the scope, so the early returns of a lookup stop the clock as well.
  ~ResolutionTimer() { AccumulatedTimer::SiblingFeatures().Stop(); }
};

// Asks only on a miss and stores whatever comes back, a null tag included. A feature that once had
// no representative therefore keeps that answer.
template <typename Value, typename Ask>
Value Remembered(std::map<Tag, Value>& cache, Tag feature, Ask&& ask) {
  const auto known = cache.find(feature);
  return known != cache.end() ? known->second : cache.emplace(feature, ask()).first->second;
}

}  // namespace

FeatureMultipleBodyParameters::FeatureMultipleBodyParameters(Tags bodies, int version,
                                                             Tag featurePropertiesAttDef,
                                                             bool multipleBodies,
                                                             bool collectAllIdentifiers)
    : bodies_(std::move(bodies)),
      version_(version),
      featurePropertiesAttDef_(featurePropertiesAttDef),
      multipleBodies_(multipleBodies),
      collectAllIdentifiers_(collectAllIdentifiers) {}

FeatureMultipleBodyParameters::FeatureMultipleBodyParameters(Tag body, int version,
                                                             Tag featurePropertiesAttDef,
                                                             bool multipleBodies,
                                                             bool collectAllIdentifiers)
    : FeatureMultipleBodyParameters(Tags{body}, version, featurePropertiesAttDef, multipleBodies,
                                    collectAllIdentifiers) {}

FeatureMultipleBodyParameters FeatureMultipleBodyParameters::WithoutCaches() const {
  // Built from the settings instead of copied from this object, which is what leaves the caches
  // empty.
  return {bodies_, version_, featurePropertiesAttDef_, multipleBodies_, collectAllIdentifiers_};
}

void FeatureMultipleBodyParameters::SetMultipleBodies(bool multipleBodies) {
  if (multipleBodies == multipleBodies_) return;
  multipleBodies_ = multipleBodies;
  // Cached answers depend on the flag. With it off, a rigid feature represents itself; with it on,
  // the same feature may be represented by a counterpart on another body.
  caches_ = {};
}

bool FeatureMultipleBodyParameters::MaySpanBodies(Tag feature) {
  // The cheap tests come first and spare the type query. A feature marked as shared goes on even
  // if only one body is listed.
  if (!multipleBodies_ || (bodies_.size() < 2 && !GetFeatureProperty(feature))) return false;
  const auto askType = [&] { return ToolkitFeatAskType(version_, feature); };
  return Remembered(caches_.type, feature, askType) == GYX_feat_rigid_c;
}

// Files the rigid features with the identifier, or those of every identifier not yet filed.
bool FeatureMultipleBodyParameters::FileRigidFeatures(int identifier) {
  // The entry for the wanted identifier exists from the start. A search that finds nothing is thus
  // filed as an empty list and is not repeated.
  std::map<int, Tags> found = {{identifier, {}}};
  for (Tag body : bodies_) {
    if (body == kNullTag) continue;
    Tags features;
    if (!ToolkitPartFindFeatsOfType(version_, body, collectAllIdentifiers_ ? 0 : identifier,
                                    GYX_feat_rigid_c, features)) {
      // Leaves before the merge, so an incomplete search is never filed as the full set of
      // counterparts.
      return false;
    }
    for (Tag feature : features) {
      caches_.owningBody[feature] = body;
      found[ToolkitFeatAskIdentifier(feature)].push_back(feature);
    }
  }
  // Merging skips identifiers that are already filed. If 7 is filed and the search found 7 and 9,
  // the list of 7 stays as it was and 9 is added.
  caches_.featuresByIdentifier.merge(found);
  return true;
}

bool FeatureMultipleBodyParameters::GetFeaturesSharingIdentifier(Tag feature, Tags& counterparts) {
  const ResolutionTimer timer;
  if (!MaySpanBodies(feature)) {
    // Recorded here too, so that GetCounterpartBody also works for a feature that stands alone.
    caches_.owningBody[feature] = GetOwningBodyTag(feature);
    counterparts.push_back(feature);
    return true;
  }
  const int identifier =
      Remembered(caches_.identifier, feature, [&] { return ToolkitFeatAskIdentifier(feature); });
  // Zero names no group, and the body search would take it as every identifier. The caller's list
  // is left as it was.
  if (identifier == 0) return false;

  counterparts.clear();
  if (!caches_.featuresByIdentifier.contains(identifier) && !FileRigidFeatures(identifier)) {
    return false;
  }
  // Holds what was found on the listed bodies, and so may be empty although the lookup succeeded.
  counterparts = caches_.featuresByIdentifier[identifier];
  return true;
}

Tags FeatureMultipleBodyParameters::GetCounterparts(Tag feature) {
  Tags counterparts;
  GetFeaturesSharingIdentifier(feature, counterparts);
  return counterparts;
}

// Reads the cache without searching, so resolve the feature first.
Tag FeatureMultipleBodyParameters::GetCounterpartBody(Tag counterpart) const {
  const auto known = caches_.owningBody.find(counterpart);
  return known == caches_.owningBody.end() ? kNullTag : known->second;
}

bool FeatureMultipleBodyParameters::GetFeatureProperty(Tag feature) {
  if (featurePropertiesAttDef_ == kNullTag) return false;
  return Remembered(caches_.property, feature, [&] {
    return FeaturePropertiesAttribData(featurePropertiesAttDef_, version_, feature).GetThirdFlag();
  });
}

bool FeatureMultipleBodyParameters::IsSharedFeature(Tag feature) {
  // The mark is tested first, since it can save a search over all bodies.
  return GetFeatureProperty(feature) || GetCounterparts(feature).size() > 1;
}

Tag FeatureMultipleBodyParameters::GetRepresentativeFeature(Tag feature) {
  return Remembered(caches_.representative, feature, [&] {
    const Tags counterparts = GetCounterparts(feature);
    // An empty list means that the lookup failed or found nothing, hence the null tag.
    if (counterparts.size() < 2) return counterparts.empty() ? kNullTag : feature;

    // The counterpart that holds the unders is the one that outlives the members.
    Tags underHolders;
    for (Tag counterpart : counterparts) {
      int nCanonical = 0, nCanonicalUnders = 0;
      ToolkitFeatAskNCanonicalOfCopy(version_, counterpart, nCanonical, nCanonicalUnders);
      if (nCanonical == 0 && GetFeatureProperty(counterpart)) underHolders.push_back(counterpart);
    }
    // Taking the smallest tag gives the same choice whichever counterpart was asked about. Of 12,
    // 30 and 45 it is 12, but 30 if that alone is marked and has no canonical members.
    return std::ranges::min(underHolders.empty() ? counterparts : underHolders);
  });
}

bool FeatureMultipleBodyParameters::ReplaceByRepresentatives(Tags& features) {
  Tags representatives;
  std::set<Tag> seen;
  for (Tag feature : features) {
    const Tag representative = GetRepresentativeFeature(feature);
    if (representative == kNullTag) return false;
    // The set only detects repeats; the vector keeps the order. If 12 stands for 12 and 30, the
    // list 30, 7, 12 becomes 12, 7.
    if (seen.insert(representative).second) representatives.push_back(representative);
  }
  features = std::move(representatives);
  return true;
}

FeatureMultipleBodyParameters SingleBodyParameters(int version, Tag entity) {
  // With multiple bodies off and no attribute definition, each feature is its own representative
  // and no body search is made.
  return {GetOwningBodyTag(entity), version, kNullTag, /*multipleBodies=*/false,
          /*collectAllIdentifiers=*/true};
}

void ResetFeatureResolutionTimer() { AccumulatedTimer::SiblingFeatures().Reset(); }

double GetFeatureResolutionSeconds() {
  return AccumulatedTimer::SiblingFeatures().GetTotalSeconds();
}

}  // namespace ZELMOUNIT017
