#include "solver/operations/offset_faces_op.h"

#include <algorithm>
#include <set>

#include "cache/model_data_cache.h"
#include "foundation/feature_properties.h"
#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "model/datums/coordinate_system.h"
#include "model/datums/csys_attrib_data.h"
#include "model/parts/profile.h"
#include "options/offset_faces.h"
#include "session/interaction.h"
#include "solver/constructions/offset_construction.h"
#include "solver/core/solver.h"
#include "toolkit/feature_parameters.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

// What the face changer gets when the application gives no options.
constexpr OffsetFacesOp::OffsetChangeRecord kDefaultOffsetChangeRecord = {3, 0, 51080,
                                                                          GYX_offset_opposed_c};

// Any identifier: every rigid feature of a body.
constexpr int kAnyIdentifier = 0;
// The only layout of a rigid feature's coordinate-system attribute that a thickness change can
// carry across.
constexpr int kReplacedFeatureCSysVersion = 2;

bool IsShellThickness(OffsetFacesType type) {
  return type == OffsetFacesType::kShellThickness ||
         type == OffsetFacesType::kSymmetricShellThickness;
}

}  // namespace

OffsetFacesOp::OffsetFacesOp(Interaction* interaction, const Tags& tags,
                             OffsetFacesOptions* options, OffsetFacesType type)
    : SolverEvaluate(interaction),
      entities_(tags),
      faceChangeOffsetRecord_(kDefaultOffsetChangeRecord),
      options_(options),
      offsetType_(type) {
  SetAdaptiveLiftAllowed(interaction->GetProfiles().empty());
  Tags faces = entities_;
  if (offsetType_ == OffsetFacesType::kSheetMetalThickness) {
    faces.clear();
    const int version = interaction->GetVersion();
    for (const Tag plate : GetPlatesOfBodies()) {
      Tags firstLayer;
      ToolkitPlateAskLayerFacesBySide(version, plate, &firstLayer, nullptr);
      if (!firstLayer.empty()) faces.push_back(firstLayer.front());
    }
  }
  CollectOffsets(faces);
  if (options_) CalculateOffsetDirections(options_->GetOffsetDirectionData());
}

OffsetFacesOp::~OffsetFacesOp() { offsetConstruction_ = nullptr; }

SolverOperation::Tags OffsetFacesOp::GetPlatesOfBodies() const {
  const int version = interaction_->GetVersion();
  Tags plates;
  for (const Tag body : entities_) {
    Tags own;
    ZELMOBody(body).FindPlatesById(version, 0, &own);
    plates.insert(plates.end(), own.begin(), own.end());
  }
  return plates;
}

void OffsetFacesOp::CollectOffsets(const Tags& faces) {
  for (const Tag face : faces) {
    std::vector<ZELMOOffsetData> records;
    interaction_->FaceGetOffsetData(face, records);
    for (const ZELMOOffsetData& record : records) {
      const GYX_offset_type type = ToToolkitOffsetType(record.GetAllignmentType());
      if (offsets_.GetOffsetDataOfType(face, type)) continue;
      Tags ownSide, otherSide;
      record.GetFaces(face, ownSide, otherSide);
      offsets_.AddOffsetData(OffsetData(ownSide, otherSide, record.GetThickness(), type));
    }
  }
}

// The construction registers itself with the solver, which owns it from then on.
void OffsetFacesOp::AddSolverData(Solver* solver, bool) {
  if (offsetType_ == OffsetFacesType::kOffset) {
    offsetConstruction_ = new OffsetConstruction(solver, entities_, &offsetDirections_);
  } else {
    offsetConstruction_ =
        new OffsetConstruction(solver, offsets_, offsetType_, interaction_, &plateDominantSides_);
  }
  SolverEvaluate::AddSolverData(solver, false);
}

void OffsetFacesOp::GetBlendData(TagSet& blendFaces, TagSet& nonBlendFaces) {
  blendFaces.clear();
  Tags faces;
  GetNonBlendFaces(faces);
  nonBlendFaces.insert(faces.begin(), faces.end());
}

void OffsetFacesOp::GetRefDefPairsToFix(Pairs& pairs) {
  for (int i = 0; i < offsets_.Count(); ++i) {
    const OffsetData* offset = offsets_.GetAt(i);
    if (offsetType_ == OffsetFacesType::kShellThickness) {
      for (const Tag face : offset->GetSide2Faces()) pairs.push_back({face, nullptr});
    } else if (offsetType_ == OffsetFacesType::kSheetMetalThickness &&
               offset->GetFixDominantSide()) {
      for (const Tag face : offset->GetSide1Faces()) pairs.push_back({face, nullptr});
    }
  }
}

void OffsetFacesOp::GetRDPsWithOperationRigidity(PairSet& pairs) {
  if (offsetType_ != OffsetFacesType::kSheetMetalThickness) return;
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  Tags faces;
  offsets_.GetAllOffsetFaces(faces);
  for (const Tag face : faces) {
    if (kernel.GetGeometryData(face) == EntityClass::kPlane) pairs.insert({face, nullptr});
  }
}

void OffsetFacesOp::SetupForSolve(Solver* solver) {
  if (offsetConstruction_) offsetConstruction_->SetValue(offsetValue_);
  SetRelationValuesInSolver(solver);
}

ResultType OffsetFacesOp::SetNewValue(double value) {
  if (IsShellThickness(offsetType_)) {
    // Without an offset there is no thickness to measure the change from.
    const double thickness = offsets_.Count() > 0 ? offsets_.GetAt(0)->GetThickness() : 0.0;
    offsetValue_ = offsetType_ == OffsetFacesType::kShellThickness ? value - thickness
                                                                   : (value - thickness) * 0.5;
  } else {
    offsetValue_ = value;
  }
  return ResultTypeOk;
}

ResultType OffsetFacesOp::GetNewValue(double& value) const {
  value = offsetValue_;
  return ResultTypeOk;
}

void OffsetFacesOp::GetSeedData(Pairs& seeds) {
  if (offsetType_ == OffsetFacesType::kOffset) {
    for (const Tag entity : entities_) {
      if (!HasOffsetOfFace(entity)) seeds.push_back({entity, nullptr});
    }
  }
  // Connection by connection, side 1 before side 2: a face that two connections hold is a seed of
  // each.
  for (int i = 0; i < offsets_.Count(); ++i) {
    const OffsetData* offset = offsets_.GetAt(i);
    for (const Tags* side : {&offset->GetSide1Faces(), &offset->GetSide2Faces()}) {
      for (const Tag face : *side) seeds.push_back({face, nullptr});
    }
  }
  AppendLiftedPairs(seeds);
  GetRelationSeedData(seeds);
}

void OffsetFacesOp::ResetConfigure() {
  nonBlendFaces_.clear();
  nonBlendFacesValid_ = false;
  offsetConstruction_ = nullptr;
  SolverEvaluate::ResetConfigure();
}

bool OffsetFacesOp::Reset() {
  nonBlendFaces_.clear();
  nonBlendFacesValid_ = false;
  ResetConfigure();
  return true;
}

bool OffsetFacesOp::GetFacesToChange(Tags& faces) {
  faces.insert(faces.end(), entities_.begin(), entities_.end());
  return true;
}

void OffsetFacesOp::GetBodies(BodySet& bodies) {
  if (offsetType_ == OffsetFacesType::kSheetMetalThickness) {
    for (const Tag body : entities_) bodies.insert(ZELMOBody(body));
    return;
  }
  Pairs seeds;
  GetSeedData(seeds);
  for (const RefDefPair& seed : seeds) {
    const ZELMOBody body = interaction_->EntityGetParentBody(seed.entity);
    if (!body.IsNull()) bodies.insert(body);
  }
}

bool OffsetFacesOp::GetReplacementData(Tags& replacedFeatures, Tags&, Replacements&) {
  if (offsetType_ != OffsetFacesType::kSheetMetalThickness) return true;
  return CollectReplacedFeatures(replacedFeatures);
}

// A rigid feature that keeps its faces is cut out whole and pasted back on the new plates, so it
// is replaced once, by the feature that stands for all its counterparts.
bool OffsetFacesOp::CollectReplacedFeatures(Tags& features) const {
  const int version = interaction_->GetVersion();
  const Tag propertiesDefinition = interaction_->GetFeaturePropertiesAttDefTag();
  std::set<Tag> collected;
  bool ok = true;
  for (const Tag bodyTag : entities_) {
    if (!ok) break;
    const ZELMOBody body(bodyTag);
    FeatureMultipleBodyParameters& parameters =
        interaction_->GetFeatureMultipleBodyParameters(body);
    std::vector<Tag> rigidFeatures;
    body.FindFeaturesOfType(version, kAnyIdentifier, GYX_feat_rigid_c, parameters, rigidFeatures);
    for (const Tag feature : rigidFeatures) {
      if (!FeaturePropertiesAttribData(propertiesDefinition, version, feature).GetFirstFlag()) {
        continue;
      }
      if (const Tag attribute = CoordinateSystem::FindAttribute(interaction_, feature)) {
        CSysAttribData system(attribute, interaction_);
        if (!system.ReadAttributeData() || system.version != kReplacedFeatureCSysVersion) {
          ok = false;
          break;
        }
      }
      if (const Tag canonical = parameters.GetRepresentativeFeature(feature)) {
        collected.insert(canonical);
      }
    }
  }
  features.insert(features.end(), collected.begin(), collected.end());
  return ok;
}

OperationType OffsetFacesOp::GetType() const {
  switch (offsetType_) {
    case OffsetFacesType::kOffset:
      return OperationTypeDragOffsetFaces;
    case OffsetFacesType::kShellThickness:
    case OffsetFacesType::kSymmetricShellThickness:
      return OperationTypeDragShellThickness;
    case OffsetFacesType::kSheetMetalThickness:
      return OperationTypeChangeSheetMetalThickness;
  }
  return OperationTypeNone;
}

void OffsetFacesOp::GetNonBlendFaces(Tags& faces) {
  if (!nonBlendFacesValid_) {
    std::set<Tag> taken;
    if (offsetType_ == OffsetFacesType::kOffset) {
      ModelDataCache cache(interaction_);
      const int version = interaction_->GetVersion();
      const std::set<Tag> given(entities_.begin(), entities_.end());
      for (const Tag entity : entities_) {
        Tags unders;
        if (cache.EntityGetBlendUnders(entity, unders) &&
            std::ranges::any_of(unders, [&given](Tag under) { return !given.contains(under); })) {
          continue;
        }
        taken.insert(entity);
        if (!interaction_->GetSLBUtils().IsFace(entity)) continue;
        Tags coincident;
        ToolkitFaceCollectCoincident(version, entity, coincident, true, true);
        taken.insert(coincident.begin(), coincident.end());
      }
    }
    Tags offsetFaces;
    offsets_.GetAllOffsetFaces(offsetFaces);
    taken.insert(offsetFaces.begin(), offsetFaces.end());
    nonBlendFaces_.assign(taken.begin(), taken.end());
    nonBlendFacesValid_ = true;
  }
  faces.insert(faces.end(), nonBlendFaces_.begin(), nonBlendFaces_.end());
}

ResultType OffsetFacesOp::GetToolkitOffsetType(int& type) const {
  type = faceChangeOffsetRecord_[3];
  return ResultTypeOk;
}

bool OffsetFacesOp::CalculateOffsetDirections(const std::vector<OffsetDirectionDataUnit>& records) {
  offsetDirections_.clear();
  const SLBUtils& kernel = interaction_->GetSLBUtils();
  Tags edges;
  for (const Tag entity : entities_) {
    if (kernel.IsEdge(entity)) edges.push_back(entity);
  }
  bool ok = true;
  for (const OffsetDirectionDataUnit& record : records) {
    if (!ok || offsetDirections_.size() >= edges.size()) break;
    const Tag base = record.GetEntityTag();
    Profile* profile = nullptr;
    interaction_->IsProfileEntity(base, &profile);
    const Dir planeNormal = profile ? profile->GetPlaneNormal() : Dir();
    std::map<Tag, int> senses = {{base, 1}};
    std::vector<EdgeWithSense> chained;
    kernel.EdgeGetConnectedEdgesWithSenses(base, chained);
    for (const auto& [edge, sense] : chained) senses.try_emplace(edge, sense);

    Dir tangent;
    ok = kernel.EdgeLocatePoint(base, record.GetPosition(), tangent);
    if (!ok) break;
    const bool along = Dir::Cross(tangent, planeNormal).Dot(record.GetDirection()) > 0.0;
    for (const Tag edge : edges) {
      if (offsetDirections_.size() >= edges.size()) break;
      const auto sense = senses.find(edge);
      if (offsetDirections_.contains(edge) || sense == senses.end()) continue;
      const int sign = along ? sense->second : -sense->second;
      Vec middle;
      kernel.EdgeGetMidPoint(edge, &middle);
      ok = kernel.EdgeLocatePoint(edge, middle, tangent);
      if (!ok) break;
      Dir direction = Dir::Cross(tangent, planeNormal);
      if (sign == -1) direction = -direction;
      offsetDirections_[edge] = {middle, direction};
    }
  }
  return ok;
}

bool OffsetFacesOp::GetOffsetDirection(Tag edge, Vec& position, Dir& direction) const {
  const auto found = offsetDirections_.find(edge);
  if (found == offsetDirections_.end()) return false;
  position = found->second.first;
  direction = found->second.second;
  return true;
}

void OffsetFacesOp::GetSide1Faces(Tags& faces) const {
  faces.clear();
  for (int i = 0; i < offsets_.Count(); ++i) {
    const Tags& side = offsets_.GetAt(i)->GetSide1Faces();
    faces.insert(faces.end(), side.begin(), side.end());
  }
}

void OffsetFacesOp::GetAllOffsetFaces(Tags& faces) const { offsets_.GetAllOffsetFaces(faces); }

void OffsetFacesOp::GetSide2FacePartners(std::vector<std::pair<Tag, Tag>>& partners) const {
  for (int i = 0; i < offsets_.Count(); ++i) {
    const OffsetData* offset = offsets_.GetAt(i);
    if (offset->GetSide1Faces().empty()) continue;
    for (const Tag face : offset->GetSide2Faces()) {
      partners.emplace_back(face, offset->GetSide1Faces().front());
    }
  }
}

bool OffsetFacesOp::HasOffsetOfFace(Tag face) const { return offsets_.GetOffsetDataConst(face); }

double OffsetFacesOp::GetThicknessOfFace(Tag face) const {
  std::vector<const OffsetData*> holding;
  offsets_.GetOffsetDataConst(face, &holding);
  return holding.size() == 1 ? holding.front()->GetThickness() : 0.0;
}

}  // namespace ZELMOUNIT017
