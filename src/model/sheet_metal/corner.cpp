/*
 * Resolves a corner's thickness faces from the labels on its feature, keeps the corner registered
 * with its base-plate references, and handles the attribute that leads from the feature back to
 * the corner. TestGetCPF guards the face and body queries, so a feature tag whose item is gone
 * reads as no feature. GetThicknessFaces builds two lists of equal length, on which the
 * variational and plate queries draw. The setters change fields_ through Modify; a change of
 * references must also be framed by unregistering and registering. The free functions at the end
 * test angles and references.
 */
#include "model/sheet_metal/corner.h"

#include <algorithm>
#include <map>
#include <numbers>
#include <set>

#include "corvane/attribute.h"
#include "gyx/types.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/corner_labels.h"
#include "session/filter_corner_cpfs.h"
#include "session/interaction.h"
#include "toolkit/features.h"
#include "toolkit/items.h"

// The corner as an object: its fields, the attribute on its feature and the thickness faces that
// the feature's labels sort by side and level.

namespace ZELMOUNIT017 {
namespace {

// The values are positions in the field list of FillAttDefForm, so the two must change together.
enum CornerAttributeField : int {
  kVersionField = 0,
  kIntegersField = 1,
  kDoublesField = 2,
  kStringsField = 3,
};

constexpr double kDetachedGapSize = 1e-5;
constexpr double kGapSizePerTolerance = 10;

}  // namespace

Corner::Corner(Interaction* interaction) : Undoable(interaction, ObjectTypeCorner) {
  // Without an interaction there is no tolerance to scale, so a fixed size is used; it equals what
  // a tolerance of 1e-6 would give, 10 * 1e-6 = 1e-5.
  fields_.gapSize =
      interaction ? kGapSizePerTolerance * interaction->GetModellingTolerance() : kDetachedGapSize;
}

// ---- What it holds

void Corner::SetGapSize(double gapSize) { Modify().gapSize = gapSize; }

void Corner::SetOverlapRatio(double ratio) { Modify().overlapRatio = ratio; }

void Corner::GetBasePlateLayerReferences(Reference*& side1, Reference*& side2) const {
  side1 = fields_.side1BasePlateLayerFace;
  side2 = fields_.side2BasePlateLayerFace;
}

Tag Corner::GetBasePlate(int side) const {
  const Reference* reference = side == 1   ? fields_.side1BasePlateLayerFace
                               : side == 2 ? fields_.side2BasePlateLayerFace
                                           : nullptr;
  return reference ? GetInteraction()->FaceGetPlate(reference->GetEntityTag()) : kNullTag;
}

// Two sides without references also compare equal, since both give the null tag.
bool Corner::HasSingleBasePlate() const { return GetBasePlate(1) == GetBasePlate(2); }

ZELMOBody Corner::GetBody() const {
  const Tag cpf = TestGetCPF();
  return cpf == kNullTag ? ZELMOBody() : GetOwningBody(cpf);
}

Tag Corner::TestGetCPF() const {
  const Tag cpf = fields_.cpf;
  return cpf != kNullTag && ToolkitIsItem(GetVersion(), cpf) ? cpf : kNullTag;
}

bool Corner::GetThicknessFaces(std::vector<std::vector<Tag>>& side1,
                               std::vector<std::vector<Tag>>& side2) const {
  const Tag cpf = TestGetCPF();
  if (cpf == kNullTag) return false;
  std::vector<Tag> faces;
  std::vector<int> labels;
  ToolkitFeatAskTopols2(GetVersion(), cpf, GetInteraction()->GetFeatureMultipleBodyParameters(cpf),
                        &faces, &labels, nullptr);
  std::map<int, std::vector<Tag>> byLabel;
  for (size_t i = 0; i < faces.size() && i < labels.size(); ++i) {
    byLabel[FromCornerFeatureLabel(labels[i])].push_back(faces[i]);
  }
  // Side 2's levels first, from the highest down, each beside side 1's faces of the same level;
  // then the levels that only side 1 has.
  std::set<int> done;
  // The map runs upwards, so the most negative label, side 2's highest level, comes first. Labels
  // -2, -1, 1, 2 and 3 give the pairs (2, -2), (1, -1) and (3, none).
  for (const auto& [label, labelled] : byLabel) {
    if (label < 0) {
      side2.push_back(labelled);
      const auto partner = byLabel.find(-label);
      side1.push_back(partner == byLabel.end() ? std::vector<Tag>() : partner->second);
      // Keeps a side-1 level that is already paired from being added again when the loop reaches
      // the positive labels.
      done.insert(-label);
    } else if (!done.contains(label)) {
      side1.push_back(labelled);
      side2.emplace_back();
    }
  }
  return true;
}

void Corner::GetVariationalThicknessFaces(std::vector<Tag>& faces) const {
  std::vector<std::vector<Tag>> side1, side2;
  GetThicknessFaces(side1, side2);
  Interaction* interaction = GetInteraction();
  for (const auto* side : {&side1, &side2}) {
    for (const std::vector<Tag>& level : *side) {
      for (const Tag face : level) {
        const FilterCornerCPFs hidden(interaction, /*filter=*/true);
        if (interaction->TopolIsRemainVariational(face)) faces.push_back(face);
      }
    }
  }
}

void Corner::InsertPlates(std::set<Tag>& plates) const {
  std::vector<std::vector<Tag>> side1, side2;
  GetThicknessFaces(side1, side2);
  Interaction* interaction = GetInteraction();
  // Both lists have the same length, so side 1's size bounds both; without a live feature they are
  // empty and nothing is inserted.
  for (size_t i = 0; i < side1.size(); ++i) {
    for (const Tag face : side1[i]) plates.insert(interaction->FaceGetPlate(face));
    for (const Tag face : side2[i]) plates.insert(interaction->FaceGetPlate(face));
  }
}

void Corner::TestSetBaseRefs(Reference* side1, Reference* side2) {
  // Unregistering reads the old references from fields_, so it must come before they are replaced;
  // otherwise the old ones would keep this corner as a user.
  RemoveAsUserOfReferences();
  CornerFields& fields = Modify();
  fields.side1BasePlateLayerFace = side1;
  fields.side2BasePlateLayerFace = side2;
  AddAsUserOfReferences();
}

void Corner::AddAsUserOfReferences() {
  Reference* side1 = fields_.side1BasePlateLayerFace;
  Reference* side2 = fields_.side2BasePlateLayerFace;
  if (side1) side1->AddUsingObject(this);
  // One reference may serve both sides; it is then registered once, matching the single removal in
  // RemoveAsUserOfReferences.
  if (side2 && side2 != side1) side2->AddUsingObject(this);
}

void Corner::RemoveAsUserOfReferences() {
  Reference* side1 = fields_.side1BasePlateLayerFace;
  Reference* side2 = fields_.side2BasePlateLayerFace;
  if (side1) side1->RemoveUsingObject(this);
  if (side2 && side2 != side1) side2->RemoveUsingObject(this);
}

// ---- The attribute on the feature

void Corner::FillAttDefForm(SLB_ATTDEF_sf_s& form) {
  form = {.name = GetAttDefName(),
          .attrib_class = SLB_ATTRIB_class_data_c,
          .owner_classes = {GYX_CLASS_feat},
          .fields = {{SLB_field_integer_c, "version"},
                     {SLB_field_integer_c, "integers"},
                     {SLB_field_double_c, "doubles"},
                     {SLB_field_string_c, "strings"}}};
}

Tag Corner::GetAttributeFromCPF(Interaction* interaction, Tag cpf) {
  std::vector<Tag> attributes;
  interaction->GetSLBUtils().EntityGetAttribs(cpf, interaction->GetCornerAttDefTag(), attributes);
  // Two or more attributes give the null tag just as none does, so no arbitrary one is picked.
  return attributes.size() == 1 ? attributes.front() : kNullTag;
}

Tag Corner::TestGetAttributeFromCPF() const {
  return GetAttributeFromCPF(GetInteraction(), fields_.cpf);
}

Corner* Corner::GetCornerFromCPF(Interaction* interaction, Tag cpf) {
  const Tag attribute = GetAttributeFromCPF(interaction, cpf);
  if (attribute == kNullTag) return nullptr;
  std::vector<int> integers;
  interaction->GetSLBUtils().AttribGetInts(attribute, kIntegersField, integers);
  if (integers.empty()) return nullptr;
  // The first integer is the corner's tag; the cast gives null if that tag belongs to another kind
  // of object.
  return dynamic_cast<Corner*>(interaction->FindTaggedEntityFromTag(integers.front()));
}

Tag Corner::GetInteractionTagFromAttribute(Tag definition, Tag attribute) {
  const SLBUtils kernel;
  if (kernel.AttribGetAttDef(attribute) != definition) return kNullTag;
  std::vector<int> versions, integers;
  kernel.AttribGetInts(attribute, kVersionField, versions);
  // Later versions pass this test, so the second integer must keep its meaning if the number is
  // raised.
  if (versions.size() != 1 || versions.front() < kAttributeVersion) return kNullTag;
  kernel.AttribGetInts(attribute, kIntegersField, integers);
  return integers.size() >= 2 ? integers[1] : kNullTag;
}

void Corner::SetAttributeData(Tag attribute) {
  const SLBUtils& kernel = GetInteraction()->GetSLBUtils();
  kernel.AttribSetInts(attribute, kVersionField, {kAttributeVersion});
  // The readers fix this order: GetCornerFromCPF takes the first integer,
  // GetInteractionTagFromAttribute the second.
  kernel.AttribSetInts(attribute, kIntegersField, {GetTag(), GetInteraction()->GetTag()});
}

// ---- Geometry shared by the checks

bool IsAngleBelowQuarterTurn(double angle) { return angle < std::numbers::pi / 4 - 1e-11; }

// Positive while the directions are less than a right angle apart, negative beyond it: 60 degrees
// gives 30, 120 gives -30.
double ComplementAngleBetween(const Dir& a, const Dir& b) {
  return std::numbers::pi / 2 - b.AngleTo(a);
}

bool IsFaceTopologyReferenced(Interaction* interaction, Tag face) {
  const SLBUtils& kernel = interaction->GetSLBUtils();
  std::vector<Tag> edges, vertices;
  kernel.FaceGetEdges(face, edges);
  kernel.FaceGetVertices(face, vertices);
  std::vector<Tag> entities = {face};
  entities.insert(entities.end(), edges.begin(), edges.end());
  entities.insert(entities.end(), vertices.begin(), vertices.end());
  // One reference decides the answer, so the loop ends at the first entity that has one.
  for (const Tag entity : entities) {
    std::vector<Reference*> references;
    Reference::FindInteractionReferences(interaction, entity, references, /*firstOnly=*/true);
    if (!references.empty()) return true;
  }
  return false;
}

bool IsAnyFaceTopologyReferenced(Interaction* interaction, const std::vector<Tag>& faces) {
  return std::ranges::any_of(faces,
                             [&](Tag face) { return IsFaceTopologyReferenced(interaction, face); });
}

}  // namespace ZELMOUNIT017
