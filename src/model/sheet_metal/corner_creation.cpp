/*
 * Builds a corner by checking its input first and only then making the toolkit feature, its
 * attribute and the Corner object. Create runs CheckThicknessFaceLists before the rest because
 * later steps rely on what it proves: equal level counts, planar faces, one shared body and at
 * least one face. Dynamic and flared types also need the bend between the two base plates, and a
 * flared corner hands that bend's outer face to CheckFlaredCornerFaces. The checks set a result
 * only for a heal-plane mismatch, so Create turns a failure still marked ok into bad input.
 */
#include <cmath>
#include <set>
#include <vector>

#include "foundation/line_plane_geometry.h"
#include "gyx/features.h"
#include "kernel/slb_records.h"
#include "kernel/slb_utils.h"
#include "model/references/reference.h"
#include "model/sheet_metal/corner.h"
#include "model/sheet_metal/corner_labels.h"
#include "model/sheet_metal/plate_construction.h"
#include "session/filter_corner_cpfs.h"
#include "session/interaction.h"
#include "toolkit/connectors.h"
#include "toolkit/feature_edits.h"
#include "toolkit/items.h"
#include "toolkit/plates.h"
#include "update/geometry_change.h"

// Making a corner: strict checks of its faces and base plates, then one toolkit feature that holds
// the faces with a label each, the corner attribute on it, and the object.

namespace ZELMOUNIT017 {
namespace {

using Levels = std::vector<std::vector<Tag>>;

bool IsDynamicOrFlared(CornerType type) {
  return type == CornerTypeDynamicGapSize || type == CornerTypeFlared;
}

// A unit normal has at least one component of size 0.57 or more, so three near-zero components
// mean that no face has supplied a normal yet.
bool IsUnset(const Dir& normal) {
  return std::abs(normal.x) < 1e-8 && std::abs(normal.y) < 1e-8 && std::abs(normal.z) < 1e-8;
}

// A face that already belongs to a corner's feature cannot join another.
bool IsInCornerFeature(Interaction* interaction, const Levels& side1, const Levels& side2) {
  if (interaction->GetCorners().empty()) return false;
  // Corner features must be seen here, not filtered out.
  const FilterCornerCPFs shown(interaction, /*filter=*/false);
  const Tag definition = interaction->GetCornerAttDefTag();
  for (const Levels* side : {&side1, &side2}) {
    for (const std::vector<Tag>& level : *side) {
      for (const Tag face : level) {
        const Tag feature = interaction->TopolGetComplexFeature(face);
        std::vector<Tag> attributes;
        // The corner attribute is what marks a feature as a corner's. A face in a complex feature
        // without that attribute is still free to join.
        if (feature != kNullTag &&
            interaction->GetSLBUtils().EntityGetAttribs(feature, definition, attributes) &&
            !attributes.empty()) {
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

// Outer lists are levels, inner lists the faces of one level. Faces of a level must share a plane
// and a plate, while different levels may differ in both, except that a flared side needs one
// plane throughout. Use referenced only after a true return, because an early failure leaves it at
// whatever was found so far.
bool Corner::CheckThicknessFaceLists(Interaction* interaction, const Levels& side1Faces,
                                     const Levels& side2Faces, CornerType type, bool& referenced,
                                     ResultType& result) {
  referenced = false;
  if (IsInCornerFeature(interaction, side1Faces, side2Faces)) return false;
  // Create reads both sides with the same level index, so a shorter list would be read past its
  // end. A level with faces on one side only needs an empty list on the other.
  if (side1Faces.size() != side2Faces.size()) return false;

  const SLBUtils& kernel = interaction->GetSLBUtils();
  std::set<Tag> sides[2];
  ZELMOBody body;
  bool bodyKnown = false;
  for (int s = 0; s < 2; ++s) {
    const Levels& levels = s == 0 ? side1Faces : side2Faces;
    Vec sidePoint;
    Dir sideNormal = kNoDirection;
    for (const std::vector<Tag>& level : levels) {
      Vec listPoint;
      Dir listNormal;
      Tag listPlate = kNullTag;
      for (size_t i = 0; i < level.size(); ++i) {
        const Tag face = level[i];
        // The set spans the whole side, so a face repeated in a later level fails just like one
        // repeated within its own level.
        if (!sides[s].insert(face).second || !interaction->FaceIsThicknessFace(face)) return false;
        Vec point;
        Dir normal;
        if (kernel.GetGeometryData(face, {.position = &point, .direction = &normal}) !=
            EntityClass::kPlane) {
          return false;
        }
        if (i == 0) {
          listPoint = point;
          listNormal = normal;
          listPlate = interaction->FaceGetPlate(face);
          // Comparing the first face of each level is enough, since the others are compared with
          // that first face below. The first level that has faces sets the side's plane: with
          // three filled levels, levels 2 and 3 are measured against level 1.
          if (type == CornerTypeFlared) {
            if (IsUnset(sideNormal)) {
              sidePoint = point;
              sideNormal = normal;
            } else if (!ArePlanesCoincident(sidePoint, sideNormal, point, normal)) {
              result = ResultTypeCornerOffHealPlane;
              return false;
            }
          }
        } else if (!ArePlanesCoincident(listPoint, listNormal, point, normal) ||
                   interaction->FaceGetPlate(face) != listPlate) {
          return false;
        }
        // One referenced face settles the answer, so the lookup is skipped after the first hit.
        if (!referenced) referenced = IsFaceTopologyReferenced(interaction, face);
        const ZELMOBody owner = GetOwningBody(face);
        // The body is kept across both sides rather than reset for each, so a side 2 face in
        // another body fails too.
        if (!bodyKnown) {
          body = owner;
          bodyKnown = true;
        } else if (!(owner == body)) {
          return false;
        }
      }
    }
  }
  // One side may be empty but not both, because Create takes the first collected face to find the
  // feature's parameters.
  if (sides[0].empty() && sides[1].empty()) return false;
  // The sets caught repeats within a side; this catches a face given to both, which would
  // otherwise receive two opposite labels.
  for (const Tag face : sides[0]) {
    if (sides[1].contains(face)) return false;
  }
  return true;
}

// Expects lists that passed CheckThicknessFaceLists for a flared corner. Each side's faces are
// then known to be planar and coplanar, so a single face can stand for its side.
bool Corner::CheckFlaredCornerFaces(Interaction* interaction, Tag basePlate1, Tag basePlate2,
                                    Tag bendFace, const Levels& side1Faces,
                                    const Levels& side2Faces, ResultType& result) {
  const int version = interaction->GetInterfaceVersion();
  const SLBUtils& kernel = interaction->GetSLBUtils();
  const std::pair<Tag, const Levels*> sides[2] = {{basePlate1, &side1Faces},
                                                  {basePlate2, &side2Faces}};
  for (const auto& [basePlate, levels] : sides) {
    // The side's first face, in level order; a side without faces has nothing to check.
    Tag first = kNullTag;
    for (const std::vector<Tag>& level : *levels) {
      const auto face = std::ranges::find_if(level, [](Tag tag) { return tag != kNullTag; });
      if (face == level.end()) continue;
      first = *face;
      break;
    }
    if (first == kNullTag) continue;

    Vec facePoint, healPoint;
    Dir faceNormal, healNormal;
    kernel.GetGeometryData(first, {.position = &facePoint, .direction = &faceNormal});
    std::vector<Tag> layers;
    ToolkitPlateAskLayerFaces(version, basePlate, layers);
    // The heal plane is compared only if it could be computed; both failures give the same result
    // code.
    if (!PlateConstruction::ComputeHealPlaneForPlanarPlate(layers, bendFace, healPoint,
                                                           healNormal) ||
        !ArePlanesCoincident(facePoint, faceNormal, healPoint, healNormal)) {
      result = ResultTypeCornerOffHealPlane;
      return false;
    }
  }
  return true;
}

// Returns null on failure with a reason in result. The references gain the corner as a user only
// once the feature and its attribute exist, so a failed call leaves them unattached.
Corner* Corner::Create(Interaction* interaction, const Levels& side1Faces, const Levels& side2Faces,
                       Reference* side1Ref, Reference* side2Ref, CornerType type,
                       ResultType& result) {
  result = ResultTypeOk;
  // Keeps a more specific result that a check has already set, such as the heal-plane one.
  const auto fail = [&result]() -> Corner* {
    if (result == ResultTypeOk) result = ResultTypeBadInput;
    return nullptr;
  };
  const int levels = static_cast<int>(side1Faces.size());
  bool referenced = false;
  if (!CheckThicknessFaceLists(interaction, side1Faces, side2Faces, type, referenced, result)) {
    return fail();
  }
  const SLBUtils& kernel = interaction->GetSLBUtils();
  if (!side1Ref || !side2Ref || !kernel.IsFace(side1Ref->GetEntityTag()) ||
      !kernel.IsFace(side2Ref->GetEntityTag())) {
    return fail();
  }
  const Tag basePlate1 = interaction->FaceGetPlate(side1Ref->GetEntityTag());
  const Tag basePlate2 = interaction->FaceGetPlate(side2Ref->GetEntityTag());
  if (basePlate1 == kNullTag || basePlate2 == kNullTag) return fail();

  Tag outer = kNullTag;
  if (IsDynamicOrFlared(type)) {
    Tag inner = kNullTag;
    const Tag bend = ToolkitPlatePairCPFFeature(
        interaction->GetInterfaceVersion(), basePlate1, basePlate2,
        interaction->GetFeatureMultipleBodyParameters(basePlate1), &inner, &outer);
    if (bend == kNullTag || inner == kNullTag || outer == kNullTag) return fail();
  }
  const bool singleBasePlate = basePlate1 == basePlate2;
  // Faces whose topology is referenced are accepted only in the simplest case: one base plate, one
  // level, and a type that is neither dynamic nor flared.
  if (referenced && (IsDynamicOrFlared(type) || !singleBasePlate || levels != 1)) return fail();
  if (type == CornerTypeFlared && !CheckFlaredCornerFaces(interaction, basePlate1, basePlate2,
                                                          outer, side1Faces, side2Faces, result)) {
    return fail();
  }

  // Faces of level k carry +k on side 1 and -k on side 2.
  std::vector<Tag> faces;
  std::vector<int> labels;
  int lists = 0;
  // With two levels and one face in each list, the labels run +1, -1, +2, -2 and are stored as 1,
  // 2, 3, 4. Faces and labels grow in step, so equal positions belong together, and lists counts
  // only the lists that have faces.
  for (int k = 1; k <= levels; ++k) {
    for (const int sign : {+1, -1}) {
      const std::vector<Tag>& level = sign > 0 ? side1Faces[k - 1] : side2Faces[k - 1];
      faces.insert(faces.end(), level.begin(), level.end());
      labels.insert(labels.end(), level.size(), ToCornerFeatureLabel(sign * k));
      if (!level.empty()) ++lists;
    }
  }
  GYX_TOPOL_make_feat_o_s options{.type = GYX_feat_complex_c};
  // On one base plate with one level, every face stays variational. The states go face by face:
  // a side without faces has no label to give one to.
  if (singleBasePlate && levels == 1) {
    // There is one label and one state per face: two faces on side 1 and one on side 2 give labels
    // 1, 1, 2 and three states.
    options.variational_labels = labels;
    options.variational_types.assign(labels.size(), GYX_variational_remain_c);
  }
  const Tag firstFace = faces.front();
  // The complement of the id counter is minus the id that the corner is about to get, which tells
  // this engine's features from others when it follows them to an alternate body.
  const int identifier = ~interaction->GetLastEntityId();
  const Tag feature = ToolkitTopolMakeFeat(interaction->GetFeatureMultipleBodyParameters(firstFace),
                                           faces, labels, lists, identifier, options);
  if (feature == kNullTag) return fail();
  Tag attribute = kNullTag;
  ToolkitAttribCreateEmpty(interaction->GetInterfaceVersion(), feature,
                           interaction->GetCornerAttDefTag(), attribute);
  // Without its attribute the feature could not be recognised as a corner's, and no object would
  // own it, so it is deleted before failing.
  if (attribute == kNullTag) {
    ToolkitFeatDelete(feature);
    return fail();
  }

  auto* corner = new Corner(interaction);
  corner->fields_.type = type;
  corner->fields_.cpf = feature;
  corner->fields_.side1BasePlateLayerFace = side1Ref;
  corner->fields_.side2BasePlateLayerFace = side2Ref;
  corner->NotifyCreated();
  corner->AddAsUserOfReferences();
  corner->NotifyAdded();
  // The attribute was created empty because the corner did not exist yet; it is filled once the
  // object is set up and announced.
  corner->SetAttributeData(attribute);
  return corner;
}

}  // namespace ZELMOUNIT017
