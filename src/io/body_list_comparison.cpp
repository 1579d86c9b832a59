// Comparing lists of bodies, and what the toolkit and the engine keep on a body.

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>

#include "foundation/feature_properties.h"
#include "io/comparison.h"
#include "io/unit_access_data.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/csys_attrib_data.h"
#include "model/parts/zelmo_part.h"
#include "model/sheet_metal/connector_properties.h"
#include "session/interaction.h"
#include "toolkit/body_snapshot.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

constexpr int kAnyIdentifier = 0;

// What differs, or null.
using Difference = const char*;

auto TopologyKey(Version version, const ZELMOBody& body) {
  // The tuple compares from left to right, so the body itself, in last place, only settles ties
  // between bodies that agree in everything before it.
  return std::tuple(body.GetType(), body.GetFaces(version, nullptr),
                    body.GetEdges(version, nullptr), body.GetVertices(version, nullptr), body);
}

// Takes its list by value, so the caller's order is left alone.
std::vector<ZELMOBody> SortedByTopology(Version version, std::vector<ZELMOBody> bodies) {
  std::ranges::sort(bodies, {}, [version](ZELMOBody body) { return TopologyKey(version, body); });
  return bodies;
}

// ---- Rigid features ----

// A feature's identifier and canonical count, which a copy of its body keeps.
using FeatureKey = std::pair<int, int>;

// Gives a list and not a map, so features that share a key are still counted one by one in
// CompareRigidFeatures.
std::vector<std::pair<FeatureKey, Tag>> RigidFeaturesOf(Interaction& interaction,
                                                        const ZELMOBody& body) {
  const Version version = interaction.GetVersion();
  FeatureMultipleBodyParameters parameters(
      body.GetTag(), version, interaction.GetFeaturePropertiesAttDefTag(),
      /*multipleBodies=*/false, /*collectAllIdentifiers=*/true);
  std::vector<Tag> features;
  body.FindFeaturesOfType(version, kAnyIdentifier, GYX_feat_rigid_c, parameters, features);
  std::vector<std::pair<FeatureKey, Tag>> keyed;
  for (const Tag feature : features) {
    // The query answers both counts; only the first goes into the key.
    int canonical = 0, canonicalUnders = 0;
    ToolkitFeatAskNCanonical(version, feature, parameters, canonical, canonicalUnders);
    keyed.push_back({{ToolkitFeatAskIdentifier(feature), canonical}, feature});
  }
  return keyed;
}

// A kind of attribute of which a rigid feature has at most one.
struct FeatureAttribute {
  // A pointer to the getter and not a tag, because the tag belongs to an interaction and is not
  // known when the constant table is built.
  Tag (Interaction::*definition)();
  // Called only when each of the two features has exactly one such attribute.
  bool (*agree)(Interaction& interaction, Tag first, Tag second);
  Difference several;
  Difference missing;
  Difference different;
};

// Reads both attributes into temporary data through the same interaction, so clearing the object
// tag affects the comparison and not the attributes themselves.
bool CoordinateSystemsAgree(Interaction& interaction, Tag first, Tag second) {
  const auto read = [&interaction](Tag attribute) {
    CSysAttribData data(attribute, &interaction);
    data.ReadAttributeData();
    data.objectTag = kNullTag;  // Each session has its own.
    return data;
  };
  return read(first).CompareReadWriteData(read(second), /*compareVersions=*/true);
}

// Here the data is compared just as it was read, with no field cleared first.
bool FeaturePropertiesAgree(Interaction& interaction, Tag first, Tag second) {
  const auto read = [&interaction](Tag attribute) {
    return FeaturePropertiesAttribData::FromAttribute(
        interaction.GetVersion(), interaction.GetFeaturePropertiesAttDefTag(), attribute);
  };
  return read(first).CompareReadWriteData(read(second), /*compareVersion=*/true);
}

// Checked in this order, so when both kinds differ the coordinate system is the one reported.
constexpr FeatureAttribute kFeatureAttributes[] = {
    {&Interaction::GetCoordinateSystemAttDefTag, CoordinateSystemsAgree,
     "RPF has more than one coordinate system attribute", "Missing RPF coordinate system attribute",
     "RPF coordinate systems differ"},
    {&Interaction::GetFeaturePropertiesAttDefTag, FeaturePropertiesAgree,
     "RPF has more than one feature properties attribute",
     "Missing RPF feature properties attribute", "RPF feature properties differ"},
};

Difference CompareFeatureAttributes(Interaction& interaction, Tag first, Tag second) {
  for (const FeatureAttribute& kind : kFeatureAttributes) {
    const Tag definition = (interaction.*kind.definition)();
    std::vector<Tag> a, b;
    interaction.GetSLBUtils().EntityGetAttribs(first, definition, a);
    interaction.GetSLBUtils().EntityGetAttribs(second, definition, b);
    // Tested before the counts are compared: two attributes against none is reported as several,
    // not as missing. None on either side counts as agreement.
    if (a.size() > 1 || b.size() > 1) return kind.several;
    if (a.size() != b.size()) return kind.missing;
    if (!a.empty() && !kind.agree(interaction, a.front(), b.front())) return kind.different;
  }
  return nullptr;
}

Difference CompareRigidFeatures(Interaction& interaction, const ZELMOBody& first,
                                const ZELMOBody& second) {
  const auto a = RigidFeaturesOf(interaction, first);
  const auto b = RigidFeaturesOf(interaction, second);
  // The loop below walks only the first body's features, so without this check an extra one on the
  // second body would go unnoticed.
  if (a.size() != b.size()) return "RPF counts differ";
  // A map built from a range keeps the first of equal keys, so the list is fed in backwards to let
  // its last one win.
  const std::map<FeatureKey, Tag> partners(b.rbegin(), b.rend());  // The last of a key counts.
  for (const auto& [key, feature] : a) {
    const auto partner = partners.find(key);
    if (partner == partners.end()) return "RPF node ids do not match";
    if (Difference difference = CompareFeatureAttributes(interaction, feature, partner->second)) {
      return difference;
    }
  }
  return nullptr;
}

// ---- Connectors ----

std::map<int, Tag> ConnectorsByIdentifier(Version version, const ZELMOBody& body) {
  std::vector<Tag> joints;
  body.FindJointsById(version, kAnyIdentifier, &joints);
  std::map<int, Tag> connectors;
  // emplace keeps the first joint of each identifier, so the sizes compared later count distinct
  // identifiers, not joints.
  for (const Tag joint : joints) connectors.emplace(SLBUtils().EntityGetIdentifier(joint), joint);
  return connectors;
}

Difference CompareConnectors(Interaction& interaction, const ZELMOBody& first,
                             const ZELMOBody& second) {
  const Version version = interaction.GetVersion();
  const std::map<int, Tag> a = ConnectorsByIdentifier(version, first);
  const std::map<int, Tag> b = ConnectorsByIdentifier(version, second);
  if (a.size() != b.size()) return "Connector counts differ";
  // Both maps are sorted by identifier and equal in size, so they are walked in step and only one
  // end needs testing. Connectors pair up by rank: identifiers 3 and 7 against 4 and 9 pair 3 with
  // 4 and 7 with 9.
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    // Different identifiers are accepted as long as the toolkit's own joint identifiers agree.
    if (i->first != j->first && ToolkitJointAskIdentifier(version, i->second) !=
                                    ToolkitJointAskIdentifier(version, j->second)) {
      return "Connector ID and Identifiers differ";
    }
    ConnectorProperties properties(&interaction, i->second);
    ConnectorProperties otherProperties(&interaction, j->second);
    // Unlike the attributes of rigid features, connector data is compared without its version.
    if (!properties.CompareReadWriteData(otherProperties, /*compareVersion=*/false)) {
      return "Connector property differs";
    }
  }
  return nullptr;
}

// ---- The counterparts of one feature ----

// What all of them must have in common.
struct FeatureTraits {
  bool isDormant = false;
  GYX_feat_type type{};
  // The counts are filled in by CheckFeatureAgreementAcrossBodies, which asks for them in one way
  // for the feature it was given and in another for its counterparts.
  int canonical = 0;
  int canonicalUnders = 0;
  bool keepsFaces = false;
  FeatureFindInclusion findInclusion{};

  bool operator==(const FeatureTraits&) const = default;
};

std::optional<FeaturePropertiesAttribData> RigidPropertiesOf(Interaction& interaction,
                                                             Tag feature) {
  const Version version = interaction.GetVersion();
  // An empty result means that the feature is not rigid, and callers then skip what depends on the
  // properties.
  if (!ToolkitFeatIsOfType(version, feature, GYX_feat_rigid_c)) return {};
  return FeaturePropertiesAttribData(interaction.GetFeaturePropertiesAttDefTag(), version, feature);
}

// All but the counts.
FeatureTraits TraitsOf(Interaction& interaction, Tag feature) {
  FeatureTraits traits{.isDormant = ToolkitFeatIsDormant(feature),
                       .type = ToolkitFeatAskType(interaction.GetVersion(), feature)};
  if (const auto properties = RigidPropertiesOf(interaction, feature)) {
    traits.keepsFaces = properties->GetFirstFlag();
    traits.findInclusion = properties->GetFindInclusion();
  }
  return traits;
}

}  // namespace

bool Interaction::CompareGYXAttributes(const ZELMOBody& body, const ZELMOBody& otherBody,
                                       std::string& message, Interaction* /*other*/) {
  // Stops at the first difference, so connectors are looked at only when the rigid features agree.
  // Both bodies are read through this interaction.
  Difference difference = CompareRigidFeatures(*this, body, otherBody);
  if (!difference) difference = CompareConnectors(*this, body, otherBody);
  // `message` is written only when something differs; otherwise the caller's text stays.
  if (difference) message = difference;
  return !difference;
}

bool CheckFeatureAgreementAcrossBodies(Tag feature, Interaction* interaction) {
  std::vector<ZELMOBody> bodies;
  ZELMOPart::FeatureGetBodiesInSameZELMOPart(interaction, feature, bodies);
  // With fewer than two bodies, or fewer than two counterparts further down, there is nothing to
  // disagree and the answer is true. Counterparts that cannot be collected make it false.
  if (bodies.size() < 2) return true;
  FeatureMultipleBodyParameters& parameters =
      interaction->GetFeatureMultipleBodyParameters(bodies.front());
  std::vector<Tag> counterparts;
  if (!parameters.GetFeaturesSharingIdentifier(feature, counterparts)) return false;
  if (counterparts.size() < 2) return true;

  const auto properties = RigidPropertiesOf(*interaction, feature);
  // The flag must say the same as the parameters do about whether the feature is shared. It is
  // tested on the given feature alone and is not among the traits compared below.
  if (properties && properties->GetThirdFlag() != parameters.IsSharedFeature(feature)) return false;

  const Version version = interaction->GetVersion();
  // One result serves all the queries below, and a failed query makes the answer false even if the
  // traits would have matched.
  ResultType result = ResultTypeOk;
  FeatureTraits wanted = TraitsOf(*interaction, feature);
  ToolkitFeatAskNCanonical(version, feature, parameters, wanted.canonical, wanted.canonicalUnders,
                           &result);
  return !result && std::ranges::all_of(counterparts, [&](Tag counterpart) {
    // The feature itself set the standard, so it is not measured against it.
    if (counterpart == feature) return true;
    FeatureTraits traits = TraitsOf(*interaction, counterpart);
    ToolkitFeatAskNCanonicalOfCopy(version, counterpart, traits.canonical, traits.canonicalUnders,
                                   &result);
    return !result && traits == wanted;
  });
}

int CompareBodyLists(Interaction* interactionA, const std::vector<ZELMOBody>& a,
                     Interaction* interactionB, const std::vector<ZELMOBody>& b, bool sort,
                     TaggedEntity::CompareMode mode) {
  // The sign tells which list is longer: 3 bodies against 5 give -2. Lists of equal length give
  // only 0 or 1, so there a 1 says that they differ and not which comes first.
  if (a.size() != b.size()) return static_cast<int>(std::ssize(a) - std::ssize(b));
  const Version version = interactionA->GetVersion();
  // Both options are settled once for the whole list, and only the first interaction is asked for
  // profiles and sketches.
  const BodyCompareOptions options = {
      .matchIdentifiers = mode == TaggedEntity::CompareMode::kTypeAndId,
      .compareGeometryData =
          !interactionA->GetProfiles().empty() || !interactionA->GetSketches().empty()};
  // Bodies are compared position by position, so without sorting, the same bodies in another order
  // count as different.
  const std::vector<ZELMOBody> first = sort ? SortedByTopology(version, a) : a;
  const std::vector<ZELMOBody> second = sort ? SortedByTopology(version, b) : b;

  // Within one interaction this only sorts objects, and nobody asks what differs.
  const bool isOneInteraction = interactionA == interactionB;
  std::vector<TagPair> unmatched;
  bool same = true;
  // Between two interactions the loop goes on after a difference, so that unmatched entities are
  // gathered from every pair of bodies. Within one it stops at the first.
  for (std::size_t i = 0; i < first.size() && (same || !isOneInteraction); ++i) {
    std::string message;
    // `&=` evaluates its right side even when `same` is already false, which keeps the gathering
    // going. Within a pair, the attributes are compared only if the toolkit finds the bodies
    // equal.
    same &= ToolkitBodiesEqual(version, first[i], second[i], nullptr, options,
                               isOneInteraction ? nullptr : &unmatched) &&
            interactionA->CompareGYXAttributes(first[i], second[i], message, interactionB);
  }
  // Each interaction gets the pairs with its own entity first, added after those already there.
  // Within one interaction no list was passed to the toolkit, so nothing is recorded.
  for (const auto& [ofA, ofB] : unmatched) {
    interactionA->GetUnitAccessData().bodyCompareUnmatchedEntityPairs.emplace_back(ofA, ofB);
    interactionB->GetUnitAccessData().bodyCompareUnmatchedEntityPairs.emplace_back(ofB, ofA);
  }
  return same ? 0 : 1;
}

}  // namespace ZELMOUNIT017
