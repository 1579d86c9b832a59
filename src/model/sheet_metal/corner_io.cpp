#include <cmath>
#include <vector>

#include "foundation/enum_names.h"
#include "io/comparison.h"
#include "io/entity_io.h"
#include "io/object_io.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/corner.h"
#include "session/interaction.h"
#include "toolkit/feature_edits.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/features.h"
#include "zelmo/static_data.h"

// The corner as a persistent object. It owns its feature: destroying the corner, or losing either
// reference, deletes it, and loading a snapshot rewrites the feature's attribute with new tags.

namespace ZELMOUNIT017 {
namespace {

constexpr const char* kElement = "Corner";
constexpr const char* kFeatureElement = "CPF";
constexpr double kValueTolerance = 1e-8;
// The API library's token for asking a body's alternates.
constexpr int kAlternateBodyToken = 5006;

}  // namespace

Corner* Corner::CreateFromXML(Interaction* interaction, SnapshotXMLIO& io) {
  return ReadAndRegister(new Corner(interaction), io);
}

bool Corner::CheckValidity(std::vector<TaggedEntity*>& objects,
                           std::vector<InvalidityType>& reasons) {
  SerializableObject::CheckValidity(objects, reasons);
  if (GetObjectType() != ObjectTypeCorner) ReportInvalid(InvalidityTypeBadObject, objects, reasons);
  if (!GetInteraction()->GetSLBUtils().IsEntity(fields_.cpf)) {
    ReportInvalid(InvalidityTypeDeadEntity, objects, reasons);
  }
  for (Reference* reference : {fields_.side1BasePlateLayerFace, fields_.side2BasePlateLayerFace}) {
    if (reference) reference->CheckValidity(objects, reasons);
  }
  return objects.empty();
}

int Corner::Compare(TaggedEntity* entity, CompareMode mode) {
  if (const int order = TaggedEntity::Compare(entity, mode)) return order;
  auto* other = dynamic_cast<Corner*>(entity);
  if (!other) return 1;
  const CornerFields& a = fields_;
  const CornerFields& b = other->fields_;
  if (a.type != b.type) return a.type - b.type;
  if (std::abs(a.gapSize - b.gapSize) >= kValueTolerance ||
      std::abs(a.overlapRatio - b.overlapRatio) >= kValueTolerance) {
    return 1;
  }
  const bool ownFeature = TestGetCPF() != kNullTag, otherFeature = other->TestGetCPF() != kNullTag;
  if (ownFeature != otherFeature) return 1;
  if (ownFeature) {
    std::vector<std::vector<Tag>> a1, a2, b1, b2;
    const bool ownFaces = GetThicknessFaces(a1, a2), otherFaces = other->GetThicknessFaces(b1, b2);
    if (ownFaces != otherFaces) return 1;
    if (const int order = CompareIntArrayLists(a1, b1)) return order;
    if (const int order = CompareIntArrayLists(a2, b2)) return order;
  }
  if (const int order = CompareObject(a.side1BasePlateLayerFace, b.side1BasePlateLayerFace, mode)) {
    return order;
  }
  return CompareObject(a.side2BasePlateLayerFace, b.side2BasePlateLayerFace, mode);
}

void Corner::SwapToAlternate() {
  const Tag cpf = fields_.cpf;
  if (cpf == kNullTag) return;
  const int identifier = ToolkitFeatAskIdentifier(cpf);
  // Only a feature that this engine made carries a negative identifier.
  if (identifier >= 0) return;
  ZELMO::Array<int> alternates;
  ZELMO::StaticData::GetAlternateEntities(GetOwningBodyTag(cpf), kAlternateBodyToken, alternates);
  const std::vector<int> bodies = alternates.AsVector();
  if (bodies.size() != 1) return;
  const ZELMOBody body(bodies.front());
  std::vector<Tag> features;
  body.FindFeatures(identifier, GetInteraction()->GetFeatureMultipleBodyParameters(body), features);
  if (features.size() == 1) Modify().cpf = features.front();
}

void Corner::DeleteFeature() {
  if (TestGetCPF() != kNullTag) ToolkitFeatDelete(fields_.cpf);
}

void Corner::RemoveReference(ReferenceBase* reference) {
  if (reference != fields_.side1BasePlateLayerFace &&
      reference != fields_.side2BasePlateLayerFace) {
    return;
  }
  CornerFields& fields = Modify();
  DeleteFeature();
  fields.cpf = kNullTag;
  RemoveAsUserOfReferences();
  fields.side1BasePlateLayerFace = nullptr;
  fields.side2BasePlateLayerFace = nullptr;
}

void Corner::Destroy() {
  DeleteFeature();
  RemoveAsUserOfReferences();
  TaggedEntity::Destroy();
}

bool Corner::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, kElement);
  if (!element || !SerializableObject::DoIO(io)) return false;
  Interaction* interaction = GetInteraction();
  CornerFields& fields = fields_;
  const bool featureAbsent = io.IsReading() && io.GetChildElementCount(kFeatureElement) == 0;
  if (!EnumAttributeIO(io, "cornerType", fields.type) ||
      !DoIOEntityTag(io, fields.cpf, kFeatureElement, "id", "class", "bodyId") ||
      !io.DoIO("gapSize", fields.gapSize) || !io.DoIO("overlapRatio", fields.overlapRatio) ||
      !DoIOObjectPointer(interaction, io, "Side1BasePlateLayerFaceReference",
                         fields.side1BasePlateLayerFace) ||
      !DoIOObjectPointer(interaction, io, "Side2BasePlateLayerFaceReference",
                         fields.side2BasePlateLayerFace)) {
    return false;
  }
  if (io.IsWriting()) return true;
  AddAsUserOfReferences();
  // A corner that lost a base-plate face keeps neither its feature nor either face, and is written
  // without them. That form alone is read without a feature; a feature that cannot be found again,
  // or a face kept without one, fails the read.
  if (fields.cpf == kNullTag) {
    return featureAbsent && !fields.side1BasePlateLayerFace && !fields.side2BasePlateLayerFace;
  }
  // Tags are new after loading, so the attribute must name the corner afresh.
  const Tag attribute = GetAttributeFromCPF(interaction, fields.cpf);
  if (attribute == kNullTag) return false;
  SetAttributeData(attribute);
  return true;
}

}  // namespace ZELMOUNIT017
