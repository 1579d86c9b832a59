/*
 * Checks the faces meant for a plate, stores the offset between their two layers and has the
 * toolkit make the plate, or a bend joint between two plates. For a plate the order matters: the
 * checks come first, the guard opens before the first change, and it is told to keep the changes
 * once the plate exists. Results travel as codes in which zero means success, so a plain truth
 * test on one catches a failure.
 */
#include "options/sheet_metal_options.h"

#include "foundation/line_plane_geometry.h"
#include "gyx/relations.h"
#include "kernel/kernel_guards.h"
#include "options/setting_forms.h"
#include "session/interaction.h"
#include "toolkit/features.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

bool AnyOf(std::initializer_list<std::span<const Tag>> lists, auto predicate) {
  return std::ranges::any_of(lists | std::views::join, predicate);
}

// A plane across the axis, or one that holds it.
bool SuitsCylindricalPlate(Tag borderFace, Tag layerFace) {
  const SLBUtils utils;
  Vec axisPoint, origin;
  Dir axis, normal;
  utils.GetGeometryData(layerFace, {.position = &axisPoint, .direction = &axis});
  // The class is tested first, since only for a plane are the two values a point and a normal.
  // With the axis along z, a normal along z passes at once; one along x passes only if the axis
  // lies in that plane.
  return utils.GetGeometryData(borderFace, {.position = &origin, .direction = &normal}) ==
             EntityClass::kPlane &&
         (normal.IsParallel(axis) || IsLineInPlane(axisPoint, axis, origin, normal));
}

ResultType CheckPlateFaces(Interaction& interaction, const PlateFaces& faces) {
  if (faces.firstLayer.empty() || faces.secondLayer.empty()) return ResultTypeBadInput;

  const SLBUtils& utils = interaction.GetSLBUtils();
  const Tag firstFace = faces.firstLayer.front();
  const EntityClass shape = utils.GetGeometricClass(firstFace);
  // The first face sets the shape that the others must match, and is itself tested for belonging
  // to a plate.
  const auto isBadLayer = [&](Tag face) {
    return interaction.FaceGetPlate(face) != kNullTag || utils.GetGeometricClass(face) != shape;
  };
  // Only cylindrical layers restrict their border; planar ones take any face here.
  const auto isBadBorder = [&](Tag face) {
    return shape == EntityClass::kCylinder && !SuitsCylindricalPlate(face, firstFace);
  };
  if ((shape != EntityClass::kPlane && shape != EntityClass::kCylinder) ||
      AnyOf({faces.firstLayer, faces.secondLayer}, isBadLayer) ||
      AnyOf({faces.border}, isBadBorder)) {
    return ResultTypeBadInput;
  }

  const auto isRuledByFeature = [&](Tag face) {
    return ToolkitTopolHasNonVariationalComplexFeat(interaction.GetVersion(), face);
  };
  return AnyOf({faces.firstLayer, faces.secondLayer, faces.border}, isRuledByFeature)
             ? ResultTypeEntityNotVariational
             : ResultTypeOk;
}

bool StoreLayerOffset(Interaction& interaction, const PlateFaces& faces, double thickness) {
  const OffsetItem layers{faces.firstLayer, faces.secondLayer, thickness, GYX_dominance_first_c,
                          GYX_offset_opposed_c};
  const double tolerance = interaction.GetModellingTolerance();
  return interaction.EntityGetParentBody(faces.firstLayer.front())
      .MakeOffsetFaces(interaction.GetVersion(), {layers}, tolerance, tolerance);
}

}  // namespace

auto ConnectorOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"axisOffset", &Fields::axisOffset, AsNumberIn(kConnectorAxisOffsetRange, 0.0), AsLengths},
      {"axisType", &Fields::axisType, AsName, Exactly},
  };
  return table;
}

ResultType ConnectorOptions::SetAxisType(ConnectorAxisType type) {
  // Relies on these two being the lowest and highest enumerators: a type added outside them is
  // refused until the bounds move.
  if (type < ConnectorAxisTypeDefault || type > ConnectorAxisTypeOutsidePlusOffset) {
    return ResultTypeBadInput;
  }
  Change(&Fields::axisType, type);
  return ResultTypeOk;
}

Tag DoMakePlate(Interaction* interaction, int identifier, const PlateFaces& faces, double thickness,
                const PlateOptions& options, ResultType& result) {
  result = CheckPlateFaces(*interaction, faces);
  if (result) return kNullTag;

  // Without the plate, the offset must not stay either.
  ChangeGuard guard(interaction->GetSLBUtils().EntityGetPartition(faces.firstLayer.front()));
  if (!StoreLayerOffset(*interaction, faces, thickness)) {
    result = ResultTypeFailure;
    return kNullTag;
  }
  const Version version = interaction->GetVersion();
  const Tag plate = ToolkitFaceMakePlate(version, faces.firstLayer, faces.secondLayer, identifier,
                                         options.GetGYXOptions(), &result);
  if (plate == kNullTag) return kNullTag;

  // Kept before the border is added, so a refused border shows only in `result` while the plate is
  // still returned; callers must look at both.
  guard.Keep();
  if (!faces.border.empty()) ToolkitPlateAddBorderFaces(version, plate, faces.border, &result);
  return plate;
}

Tag DoMakeConnector(Interaction* interaction, Tag firstPlate, Tag secondPlate, int identifier,
                    const ConnectorOptions& options, ResultType& result) {
  const Version version = interaction->GetVersion();
  const Tag joint = ToolkitPlateMakeJoint(
      version, firstPlate, secondPlate, identifier,
      {.has_radius = true, .radius = options.GetAxisOffset(), .type = GYX_joint_bend_c}, &result);
  if (result) return kNullTag;

  ToolkitJointSetAxisType(version, joint, ToToolkitJointAxisType(options.GetAxisType()), &result);
  if (!result) return joint;
  // The joint exists by now and no guard covers it, so it is deleted by hand; `result` still tells
  // why the axis type was refused.
  ToolkitJointDelete(version, joint);
  return kNullTag;
}

}  // namespace ZELMOUNIT017
