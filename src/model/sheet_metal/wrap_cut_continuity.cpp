#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"
#include "toolkit/connectors.h"

// Whether a wrap cut carries on across its bend: each cut face must meet its partner on the other
// plate once the bend is unrolled.

namespace ZELMOUNIT017 {
namespace {

// A chain of faces across a bend names its two end faces first, then the faces between them.
constexpr std::size_t kChainEnds = 2;
// A cut continues across the bend through exactly one face on the bend itself.
constexpr std::size_t kFacesOnTheBend = 1;

using FacePair = std::pair<Tag, Tag>;

// For each pair of chain ends, the most faces that any chain between them has on the way.
std::map<FacePair, std::size_t> FacesBetweenChainEnds(const std::vector<std::vector<Tag>>& chains) {
  std::map<FacePair, std::size_t> between;
  for (const std::vector<Tag>& chain : chains) {
    if (chain.size() < kChainEnds) continue;
    const FacePair key = std::minmax(chain[0], chain[1]);
    std::size_t& count = between[key];
    count = std::max(count, chain.size() - kChainEnds);
  }
  return between;
}

void AddPartner(std::vector<Tag>& partners, Tag face) {
  if (std::ranges::find(partners, face) == partners.end()) partners.push_back(face);
}

}  // namespace

void WrapCut::GetBendPartnerFaceMappings(const std::vector<Reference*>& references,
                                         BendPartnerMapping& mapping, ResultType& result) {
  if (references.empty() || !references.front()) return;
  Interaction* interaction = references.front()->GetInteraction();
  std::vector<Tag> connectors;
  GetConnectors(interaction, references, connectors);
  std::set<Tag> cutFaces;
  for (const Reference* reference : references) {
    if (reference) cutFaces.insert(reference->GetEntityTag());
  }
  const int version = interaction->GetInterfaceVersion();
  for (const Tag connector : connectors) {
    const Tag feature = interaction->DetermineCPFForConnector(connector);
    if (feature == kNullTag) {
      result = ResultTypeRepairFailed;  // The code for a connector without its feature.
      continue;
    }
    std::vector<std::vector<Tag>> chains;
    FeatureBorderFaceGroups(version, feature,
                            interaction->GetFeatureMultipleBodyParameters(connector), chains);
    for (const auto& [ends, between] : FacesBetweenChainEnds(chains)) {
      const auto [a, b] = ends;
      if (!cutFaces.contains(a) || !cutFaces.contains(b)) continue;
      std::vector<Tag>& partnersOfA = mapping[a];
      std::vector<Tag>& partnersOfB = mapping[b];
      // Ends on one plate, or joined by more than the bend's own face, are no partners.
      if (interaction->FaceGetPlate(a) == interaction->FaceGetPlate(b) ||
          between != kFacesOnTheBend) {
        continue;
      }
      AddPartner(partnersOfA, b);
      AddPartner(partnersOfB, a);
    }
  }
}

ResultType WrapCut::CheckIsContinuousAcrossBend(Interaction* interaction,
                                                const BendPartnerMapping& mapping,
                                                const ValidityIssueTracker* tracker) {
  const auto fail = [tracker](InvalidityType type) {
    if (tracker) tracker->Record(type);
    return ResultTypeWrapCutNotContinuous;
  };
  if (mapping.empty()) return fail(InvalidityTypeWrapCutNoMapping);
  for (const auto& [face, partners] : mapping) {
    if (partners.empty()) return fail(InvalidityTypeWrapCutFaceWithoutPartner);
  }
  const SLBUtils& kernel = interaction->GetSLBUtils();
  std::set<std::pair<Tag, Tag>> checked;
  for (const auto& [mapped, partners] : mapping) {
    Tag face = mapped;
    CheckForAlternateBodyEntity(face);
    for (Tag partner : partners) {
      CheckForAlternateBodyEntity(partner);
      if (checked.contains({face, partner})) continue;
      if (!kernel.IsFace(face) || !kernel.IsFace(partner)) {
        return fail(InvalidityTypeWrapCutPartnerNotFace);
      }
      ResultType result = ResultTypeOk;
      if (!WrapCutRelationBetweenFacesIsSatisfied(
              interaction, face, partner, RelationTypeCoincident, &result, RelationSubtypeBoundary,
              RelationSubtypeBoundary, 0)) {
        // A transform that cannot be had is the toolkit's failure, not the cut's.
        if (result != ResultTypeOk) return result;
        return fail(InvalidityTypeWrapCutNotContinuous);
      }
      checked.insert({face, partner});
      checked.insert({partner, face});
    }
  }
  return ResultTypeOk;
}

}  // namespace ZELMOUNIT017
