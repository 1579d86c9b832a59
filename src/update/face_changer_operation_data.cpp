// Records of the solver operations that carry data the solver never sees: which faces are replaced
// by what, offset from which faces by how much, tapered about which edges, and which chamfers are
// edited. Each takes the data of this face changer's bodies only.

#include "cache/chamfer_data_unit.h"
#include "kernel/slb_utils.h"
#include "options/chamfer_label_data.h"
#include "options/create_offset.h"
#include "options/taper_options.h"
#include "session/interaction.h"
#include "solver/operations/edit_value_ops.h"
#include "solver/operations/solver_create_offset.h"
#include "solver/operations/solver_replace.h"
#include "solver/operations/solver_taper.h"
#include "toolkit/blends.h"
#include "update/face_change_operation.h"
#include "update/face_changer.h"
#include "update/update_manager.h"

namespace ZELMOUNIT017 {

bool FaceChanger::AddReplaceOperations(const SolverReplace& operation, GeometryChanges&) {
  Tags faces;
  SolverOperation::Replacements replacements;
  SolverReplace::Senses senses;
  for (const ZELMOBody& body : bodies_) {
    operation.GetFaceReplacementDataForBody(body, faces, replacements, senses);
  }
  const SLBUtils& utils = interaction_->GetSLBUtils();
  Tags surfaceFaces, surfaces;
  std::vector<int> surfaceSenses;
  std::map<ZELMOBody, Tags> bySheet;
  bool allApplied = true;
  for (size_t i = 0; i < faces.size() && i < replacements.size(); ++i) {
    const auto& [entity, body] = replacements[i];
    if (utils.IsEntity(entity) && utils.IsSurf(entity)) {
      surfaceFaces.push_back(faces[i]);
      surfaces.push_back(entity);
      surfaceSenses.push_back(i < senses.size() ? senses[i] : 1);
      continue;
    }
    const ZELMOBody sheet = body.IsBody() ? body : GetOwningBody(entity);
    // A replacement that is neither a surface nor a sheet cannot be applied. The face keeps its
    // surface, and the change fails rather than report a replace that was never made.
    if (sheet.IsNotNull() && sheet.IsSheet()) {
      bySheet[sheet].push_back(faces[i]);
    } else {
      allApplied = false;
    }
  }
  if (!allApplied) return false;
  if (!surfaceFaces.empty()) {
    SetupReplaceFacesWithSurfaces(surfaceFaces, surfaces, surfaceSenses,
                                  operation.GetReplaceOptions());
  }
  for (const auto& [sheet, sheetFaces] : bySheet) {
    SetupPatchFacesWithSheet(sheetFaces, sheet.GetTag());
  }
  return true;
}

bool FaceChanger::AddCreateOffsetOperations(const SolverCreateOffset& operation, GeometryChanges&) {
  SolverCreateOffset::Groups offsetFaces, baseFaces;
  std::vector<double> distances;
  std::vector<int> alignments;
  for (const ZELMOBody& body : bodies_) {
    operation.GetOffsetsForBody(body, offsetFaces, baseFaces, distances, alignments);
  }
  if (CreateOffsetOptions* options = operation.GetOptions()) {
    std::vector<GYX_offset_type> types;
    for (const int alignment : alignments) types.push_back(static_cast<GYX_offset_type>(alignment));
    options->SetAlignments(types);
  }
  for (size_t i = 0; i < offsetFaces.size(); ++i) {
    if (i >= baseFaces.size() || baseFaces[i].empty() || i >= distances.size()) continue;
    const auto alignment =
        i < alignments.size() ? static_cast<GYX_offset_type>(alignments[i]) : GYX_offset_opposed_c;
    const double value = alignment == GYX_offset_opposed_c ? -distances[i] : distances[i];
    for (const Tag face : offsetFaces[i]) {
      GYXFaceChangeOperationData* record = CreateRecord();
      GYXFaceChangeOperationData::GenerateDependentOffsetDataOperation(
          *record, value, alignment, baseFaces[i].front(), GYXFaceChangeTypeOffset);
      AddPendingOperation(face, record, /*fromOperation=*/true);
    }
  }
  return !offsetFaces.empty();
}

bool FaceChanger::AddTaperOperations(const SolverTaper& operation, GeometryChanges&) {
  Tags faces;
  std::vector<Tags> references;
  std::vector<double> angles;
  for (const ZELMOBody& body : bodies_) {
    operation.GetTapersForBody(body, faces, references, angles);
  }
  if (faces.empty()) return false;
  GYX_FACE_change_taper_o_s block;
  if (const TaperOptions* options = operation.GetOptions()) options->SetUpGYXTaperOptions(block);
  const Vec& direction = operation.GetTaperDirection();
  for (size_t i = 0; i < faces.size() && i < references.size() && i < angles.size(); ++i) {
    GYXFaceChangeOperationData* record = CreateRecord();
    SetTaperOperation(*record, direction, angles[i], references[i], block);
    AddPendingOperation(faces[i], record, /*fromOperation=*/true);
  }
  return true;
}

bool FaceChanger::AddEditChamferOperations(SolverEditChamfers& operation, GeometryChanges&) {
  if (!interaction_) return false;
  fromOperation_ = true;
  bool result = true;
  for (const auto& chain : operation.GetChamferChains()) {
    for (const ChamferDataUnit& unit : chain) {
      ChamferDataUnit copy = unit;
      bool mapped = false;
      if (UpdateManager* profiles = ProfileUpdate()) {
        mapped = copy.MapToSweptFacesIfEntitiesAreProfileEdges(*profiles);
      }
      const Tag face = copy.GetChamferEntity();
      if (!interaction_->EntityIsInBodyList(face, bodies_)) continue;

      GYX_parameter_type type = GYX_parameter_edge_offset_c;
      std::vector<double> parameters;
      if (result) {
        ChamferType chamferType = ChamferTypeFaceOffset;
        if (operation.GetChamferParams(unit.GetChamferEntity(), parameters, chamferType)) {
          type = ChamferDataUnit::ChamferTypeToGYXChamferType(chamferType);
        } else {
          result = false;
        }
      }
      std::vector<GYX_orientation> orientations = copy.GetGYXOrientations();
      if (mapped) {
        ResultType ignored = ResultTypeOk;
        std::vector<ChamferOrientationType> sides;
        orientations.clear();
        if (update_->GetChamferEditSides(face, copy.GetUnders(), sides, orientations, ignored)) {
          copy.SetOrientations(sides);
        }
      }
      const bool labelled =
          copy.GetChamferEntityType() != ChamferDataUnit::ChamferEntityType::kEdge &&
          ToolkitFaceIdentifyChamfers(interaction_->GetVersion(), face);
      if (!labelled) {
        GYX_chamfer_data_s data{
            .orientations = orientations, .parameter_type = type, .parameters = parameters};
        for (const Tags& unders : copy.GetUnders()) data.unders.push_back(unders);
        // The records built from the copy keep its label on the face.
        copy.CreateTemporaryChamferLabelData(interaction_, face, data);
      }
      AddChamferEditOperations(copy);
    }
  }
  fromOperation_ = false;
  return result;
}

}  // namespace ZELMOUNIT017
