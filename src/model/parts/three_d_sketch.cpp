#include "model/parts/three_d_sketch.h"

#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/parts/part.h"
#include "session/interaction.h"

namespace ZELMOUNIT017 {
namespace {

ResultType CheckBodies(const Interaction& interaction, const std::vector<ZELMOBody>& bodies) {
  if (bodies.empty()) return ResultTypeFailure;
  for (const ZELMOBody& body : bodies) {
    if (!body.IsWireType()) return ResultTypeBadWireBody;
    std::vector<Tag> edges;
    body.GetEdges(interaction.GetVersion(), &edges);
    for (const Tag edge : edges) {
      if (!interaction.GetSLBUtils().EdgeIsLinear(edge)) return ResultTypeUnsupportedGeometry;
    }
  }
  return ResultTypeOk;
}

}  // namespace

ThreeDSketch* ThreeDSketch::Create(Interaction* interaction,
                                   const std::vector<ZELMOBody>& wireBodies, ResultType* result) {
  const ResultType verdict = CheckBodies(*interaction, wireBodies);
  if (result) *result = verdict;
  if (verdict != ResultTypeOk) return nullptr;

  auto* sketch = new ThreeDSketch(interaction);
  sketch->Wireframe::fields_.wireBodies = wireBodies;
  sketch->NotifyCreated();
  sketch->NotifyAdded();
  return sketch;
}

void ThreeDSketch::Destroy() {
  DestroyObjectsOnBodies();
  if (GetPart()) GetPart()->RemoveSketch(this);
  TaggedEntity::Destroy();
}

int ThreeDSketch::Compare(TaggedEntity* entity, CompareMode mode) {
  const int order = TaggedEntity::Compare(entity, mode);
  auto* other = dynamic_cast<ThreeDSketch*>(entity);
  return order != 0 || !other ? order : CompareWireBodies(*other, mode);
}

bool ThreeDSketch::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "ThreeDSketch");
  return element && SerializableObject::DoIO(io) && DoIOWireBodies(io);
}

ThreeDSketch* ThreeDSketch::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return io.IsReading() ? ReadAndRegister(new ThreeDSketch(interaction), io) : nullptr;
}

}  // namespace ZELMOUNIT017
