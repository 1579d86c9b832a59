#include "model/parts/wireframe.h"

#include "io/comparison.h"
#include "io/object_io.h"
#include "model/datums/coordinate_system.h"
#include "model/references/reference.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {

void Wireframe::SetPart(Part* part) {
  if (part != fields_.part) Modify().part = part;
}

void Wireframe::DestroyObjectsOnBodies() {
  Interaction* interaction = GetInteraction();
  for (const ZELMOBody& body : fields_.wireBodies) {
    std::vector<Reference*> found;
    Reference::FindInteractionReferencesForBody(interaction, body, found);
    TaggedSet<Reference> references(found.begin(), found.end());
    interaction->DestroyObjects(references);
    if (CoordinateSystem* system = interaction->FindCoordinateSystem(body.GetTag())) {
      system->Destroy();
    }
  }
}

int Wireframe::CompareWireBodies(Wireframe& other, CompareMode mode) {
  const std::vector<ZELMOBody>& own = fields_.wireBodies;
  const std::vector<ZELMOBody>& others = other.fields_.wireBodies;
  if (own.size() != others.size()) return static_cast<int>(std::ssize(own) - std::ssize(others));
  if (CompareBodyLists(GetInteraction(), own, other.GetInteraction(), others, /*sort=*/false,
                       mode) == 0) {
    return 0;
  }
  if (GetInteraction() == other.GetInteraction()) return GetId() - other.GetId();
  return GetSerialNumber() < other.GetSerialNumber() ? -1 : 1;
}

bool Wireframe::DoIOWireBodies(SnapshotXMLIO& io) {
  return DoIOParentBodies(*this, io, "WireBody", fields_.wireBodies);
}

}  // namespace ZELMOUNIT017
