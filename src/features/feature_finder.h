#pragma once

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class BlendDataUnit;
class ChamferDataUnit;
class EntityIdentifyChamfersOptions;
class Interaction;
class Slotdog;

// The one object through which the engine runs its feature recognisers. Records that are handed
// out by pointer belong to the finder, and last until its next search of that kind.
class FeatureFinder {
 public:
  using Tags = std::vector<Tag>;
  using ChamferChains = std::vector<std::vector<ChamferDataUnit*>>;
  using BlendChains = std::vector<std::vector<BlendDataUnit>>;

  explicit FeatureFinder(Interaction& interaction);
  ~FeatureFinder();

  // ---- Chamfers, by their geometry ----

  // Returns the number of chains.
  int IdentifyChamfers(Interaction* interaction, const Tags& entities, ChamferIdentifyType type,
                       const std::set<Tag>& skipped, ChamferChains& chains, ResultType& result);
  // `outside` gets the other chamfers met on the way, and `rejected` the entities that are none.
  int FindGeometricChamfersWithin(Interaction* interaction,
                                  const EntityIdentifyChamfersOptions& options,
                                  const Tags& entities, ChamferChains& within,
                                  ChamferChains& outside, std::set<Tag>& rejected,
                                  ResultType& result);

  // ---- Notch blends. Both replace the chains, and return their number. ----

  int IdentifyNotchBlendsAndTheirChains(const Tags& faces, const std::set<Tag>& ordinaryBlends,
                                        BlendChains& chains);
  int IdentifyDependentNotchBlendsAndTheirChains(const Tags& faces,
                                                 const std::set<Tag>& ordinaryBlends,
                                                 BlendChains& chains);

  // ---- Slotdogs ----

  int FindSlotdogs(Interaction* interaction, Tag face, std::vector<Slotdog>& slotdogs);
};

}  // namespace ZELMOUNIT017
