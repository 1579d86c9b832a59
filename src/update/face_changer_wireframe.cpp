// Carrying the changes of profile and sketch edges to the edges that relations and equivalence
// classes tie to them, so that the faces swept from those follow too.

#include <set>

#include "foundation/ref_def_pair.h"
#include "foundation/object.h"
#include "model/equivalence/equivalence_class.h"
#include "foundation/tagged_entity.h"
#include "session/interaction.h"
#include "update/face_changer.h"
#include "update/geometry_change.h"

namespace ZELMOUNIT017 {

class EquivalenceClass;

struct FaceChanger::WireframePropagation {
  Interaction* interaction = nullptr;
  UpdateManager* update = nullptr;
  FaceChanger* faceChanger = nullptr;
  std::set<RefDefPair, RefDefPairLessThan> processedPairs;  // Used as seeds, or reached.
  TaggedSet<EquivalenceClass> processedClasses;
  GeometryChanges* changes = nullptr;  // Read and extended.
  // The relations and classes of pending evaluations, which carry nothing.
  TaggedSet<Object> excluded;
  const GeometryChanges* wireChanges = nullptr;  // Only read; may be null.
};

void FaceChanger::PropagateWireframeChanges(GeometryChanges& changes, UpdateManager* update,
                                            const GeometryChanges* wireChanges) {
  if (interaction_->GetProfiles().empty() && interaction_->GetSketches().empty()) return;
  WireframePropagation context{.interaction = interaction_,
                               .update = update,
                               .faceChanger = this,
                               .changes = &changes,
                               .wireChanges = wireChanges};
  PropagateWireframeChangesFromSeeds(context);
}

}  // namespace ZELMOUNIT017
