#include <set>
#include <utility>

#include "kernel/slb_utils.h"
#include "model/sheet_metal/wrap_cut.h"
#include "session/interaction.h"

// Whether a wrap cut carries on across its bend: each cut face must meet its partner on the other
// plate once the bend is unrolled.

namespace ZELMOUNIT017 {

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
      if (!WrapCutRelationBetweenFacesIsSatisfied(interaction, face, partner,
                                                  RelationTypeCoincident, &result,
                                                  RelationSubtypeBoundary,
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
