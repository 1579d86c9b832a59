#pragma once

// The toolkit reports every face that could be a blend. The engine wants only those that should
// follow their unders, and here it tells them apart.

#include <vector>

#include "cache/blend_data_unit.h"

namespace ZELMOUNIT017 {

class ModelDataCache;
struct BlendRequest;

// The chains less the records that are refused. A labelled blend never is. Any other is refused
// when
//  - it is known or declared not to be a blend;
//  - it lies inside a rigid feature or a slotdog, or in or on a complex feature that must not vary;
//  - one of its unders lies within it, or is no larger and rolls back on it;
//  - it is mutually dependent, unless the options or a ribbon admit that.
// `notchChains` are those of the reported chains that the notch finder made. They get their
// consumed unders and labels here, which changes the model; a chain for which that fails is
// dropped.
BlendChainDataUnit IdentifyBlendsProcessResults(ModelDataCache& cache, const BlendRequest& request,
                                                const BlendChainDataUnit& reported,
                                                std::vector<BlendChainDataUnit::Chain> notchChains);

// False when a cylinder, torus or circle has, as one of just two unders, one of its own class whose
// section lies within its own. Then the under is the rounding, and not this.
bool PassesSameClassUnderCheck(const BlendDataUnit& blend);

}  // namespace ZELMOUNIT017
