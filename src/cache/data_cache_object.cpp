/*
 * Answers questions about one entity, such as whether it is a blend, a chamfer or a face of a
 * plate, and keeps the answers so that later questions need no toolkit call. DataCacheObject is
 * the entry for an entity and hands out objects for separate topics, which reach the cache, the
 * interaction and the version through their owner. In the blend and chamfer objects a failed
 * identification leaves the fact unknown, so the next question tries again. Some calls settle more
 * than was asked, and the one that classifies rigid features also fills in the entries of other
 * faces.
 */
#include "cache/data_cache_object.h"

#include <algorithm>

#include "cache/blend_data_unit.h"
#include "cache/blend_ribbon.h"
#include "cache/chamfer_data_unit.h"
#include "cache/model_data_cache.h"
#include "cache/tag_lists.h"
#include "features/identify_chamfers_options.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/blends.h"
#include "toolkit/feature_traversal.h"
#include "toolkit/offsets.h"
#include "toolkit/plates.h"

namespace ZELMOUNIT017 {
namespace {

using namespace tag_lists;

// The answer to a question whose identification has had its chance.
bool Report(BooleanDataType fact, ResultType* result) {
  // Separates two meanings of a false return: a fact known to be false gives ResultTypeOk, one
  // that is still unknown gives ResultTypeFailure. It has to come after the identification, or a
  // question not yet asked would count as failed.
  if (result) *result = IsKnown(fact) ? ResultTypeOk : ResultTypeFailure;
  return IsTrue(fact);
}

}  // namespace

// ---- The entry ----

Interaction* DataCacheObject::GetInteraction() const { return cache_.GetInteraction(); }

BlendDataObject* DataCacheObject::GetOrMakeBlendDataObject() {
  return blend_ || cache_.IsFaceOrEdge(entity_) ? GetOrMake(blend_) : nullptr;
}

ChamferDataObject* DataCacheObject::GetOrMakeChamferDataObject() {
  return chamfer_ || cache_.IsFaceOrEdge(entity_) ? GetOrMake(chamfer_) : nullptr;
}

Tag EntityDataObject::GetEntity() const { return owner_.GetEntityTag(); }
ModelDataCache& EntityDataObject::GetCache() const { return owner_.GetModelDataCache(); }
// Dereferences the owner's pointer, so these objects need a cache that has an interaction.
Interaction& EntityDataObject::GetInteraction() const { return *owner_.GetInteraction(); }
int EntityDataObject::GetVersion() const { return GetInteraction().GetVersion(); }

// ---- Blends ----

bool BlendDataObject::IsBlend(const GYXIdentifyBlendsOptions& options, double& radius,
                              ResultType* result) {
  if (!IsKnown(isBlend_)) IdentifyBlend(options);
  radius = radius_;
  return Report(isBlend_, result);
}

bool BlendDataObject::IsRibbonBlend(const GYXIdentifyBlendsOptions& options, ResultType* result) {
  // For a blend, one identification records both the blend fact and the ribbon fact, so either
  // question can spare the other its search.
  if (!IsKnown(isRibbon_)) IdentifyBlend(options);
  return Report(isRibbon_, result);
}

bool BlendDataObject::IsUnder(const GYXIdentifyBlendsOptions& options, Tag face) {
  if (!IsKnown(isBlend_)) IdentifyBlend(options);
  // IdentifyBlend records no unders when the chain it finds has several faces, so false can also
  // mean that the sides are not known here.
  return std::ranges::any_of(unders_, [face](const Tags& side) { return Holds(side, face); });
}

bool BlendDataObject::GetDependentBlends(const GYXIdentifyBlendsOptions& options, Tags& blends,
                                         ResultType* result) {
  if (!IsKnown(hasDependents_)) IdentifyDependentBlends(options);
  if (IsKnown(hasDependents_)) blends = dependents_;
  return Report(hasDependents_, result);
}

bool BlendDataObject::IsLabelledBlend() {
  if (!IsKnown(isLabelled_)) IdentifyLabelledBlend();
  return IsTrue(isLabelled_);
}

bool BlendDataObject::SetBlendAndRadius(bool isBlend, double radius, const TagLists& unders,
                                        bool isRibbon) {
  // The two facts are written together or not at all. The first answer stands: a later call
  // returns false and changes neither the radius nor the unders.
  if (IsKnown(isBlend_) || IsKnown(isRibbon_) || (isRibbon && !isBlend)) return false;
  isBlend_ = ToFact(isBlend);
  isRibbon_ = ToFact(isRibbon);
  radius_ = radius;
  if (isBlend) {
    unders_ = unders;
  } else {
    SetIsLabelledBlend(false);
  }
  ++GetCache().GetCounters().blendFacts;
  return true;
}

bool BlendDataObject::SetDependentBlends(const Tags& blends) {
  if (!SetIfUnknown(hasDependents_, !blends.empty())) return false;
  dependents_ = blends;
  return true;
}

void BlendDataObject::AddDependentBlends(const Tags& blends) {
  if (SetDependentBlends(blends)) return;
  hasDependents_ = BooleanDataType::kTrue;
  AppendMissing(dependents_, blends);
}

// Mutually dependent blends are let through at first, since their ribbon decides about them.
void BlendDataObject::IdentifyBlend(const GYXIdentifyBlendsOptions& options) {
  ModelDataCache& cache = GetCache();
  ++cache.GetCounters().populated;
  BlendChainDataUnit found;
  if (!cache.IdentifyBlendsNoCachedData(
          {.entities = {GetEntity()}, .options = WithMutuallyDependent(options)}, found)) {
    // Nothing is stored after a failed search. Marking the entity as a non-blend here would turn a
    // passing failure into a lasting answer.
    return;
  }

  const BlendDataUnit* blend = found.GetFirstBlend();
  bool isRibbon = false;
  // Makes up for the widened search above. A mutually dependent blend can turn up even though the
  // caller excluded such blends; it then counts as a blend only if PopulateRibbon succeeds for it.
  if (blend && !options.includeMutuallyDependentBlends &&
      cache.EntityIsMutuallyDependentBlendNoChecks(GetEntity())) {
    isRibbon = PopulateRibbon(cache, GetEntity());
    if (!isRibbon) blend = nullptr;
  }
  if (!blend) {
    SetAsNonBlend();
    return;
  }
  // In a chain of several faces the first blend need not be this entity, so its unders are left
  // out. Its radius is still taken.
  const bool isAlone = found.GetAllBlendFaces().size() == 1;
  SetBlendAndRadius(true, blend->GetBlendRadius(), isAlone ? blend->GetBlendUnders() : TagLists(),
                    isRibbon);
}

void BlendDataObject::IdentifyDependentBlends(const GYXIdentifyBlendsOptions& options) {
  ++GetCache().GetCounters().populated;
  BlendChainDataUnit found;
  if (GetCache().IdentifyBlendsNoCachedData(
          {.entities = {GetEntity()}, .options = options, .type = BlendIdentifyTypeDependent},
          found)) {
    SetDependentBlends(found.ListBlendFaces());
  }
}

void BlendDataObject::IdentifyLabelledBlend() {
  if (!GetInteraction().GetSLBUtils().IsFace(GetEntity())) return SetIsLabelledBlend(false);

  const ScopedTimer timer(GetInteraction().GetInfoCollector(),
                          InfoCollectorType::kIdentifyBlendsLabelledOnly);
  const GYX_FACE_identify_blends_o_s labelsOnly = {.want_data = true,
                                                   .labelled_blends = true,
                                                   .unlabelled_blends = false,
                                                   .tolerance = LinearTolerance};
  GYX_FACE_identify_blends_r_s found;
  const GYX_error error = ToolkitFaceIdentifyBlendsCall(GetVersion(), {GetEntity()},
                                                        GYX_identify_within_c, labelsOnly, found);
  // On an error the fact stays unknown. IsLabelledBlend then returns false, just as for a face
  // without a label, but asks again next time.
  if (!error) SetIsLabelledBlend(!found.chains.empty());
}

// ---- Chamfers ----

bool ChamferDataObject::IsChamfer(const EntityIdentifyChamfersOptions& options,
                                  ResultType* result) {
  // Without identifyLabelledChamfers an unknown fact is not looked up. The answer is false with
  // ResultTypeOk and nothing is stored, so a later call with the option set can still find the
  // chamfer. A known fact is reported under either setting.
  if (IsKnown(isChamfer_) || options.identifyLabelledChamfers) {
    return Identify(isChamfer_, ChamferIdentifyTypeWithin, options, result);
  }
  if (result) *result = ResultTypeOk;
  return false;
}

bool ChamferDataObject::HasDependentChamfers(const EntityIdentifyChamfersOptions& options,
                                             ResultType* result) {
  return Identify(hasDependents_, ChamferIdentifyTypeDependent, options, result);
}

bool ChamferDataObject::Identify(BooleanDataType& fact, ChamferIdentifyType type,
                                 const EntityIdentifyChamfersOptions& options, ResultType* result) {
  ChamferDataUnit::Chains found;
  if (!IsKnown(fact) && GetCache().CallIdentifyChamfers({GetEntity()}, type, options, found)) {
    Store(fact, !found.empty());
  }
  return Report(fact, result);
}

bool ChamferDataObject::Store(BooleanDataType& fact, bool value) {
  if (!SetIfUnknown(fact, value)) return false;
  ++GetCache().GetCounters().populated;
  return true;
}

// ---- Sheet metal ----

bool SheetMetalDataObject::IsLayerFace() {
  return AskOnce(facts_.isLayer, [&] { return ToolkitFaceIsLayerFace(GetVersion(), GetEntity()); });
}

bool SheetMetalDataObject::IsThicknessFace() {
  return AskOnce(facts_.isThickness,
                 [&] { return ToolkitFaceIsBorderFace(GetVersion(), GetEntity()); });
}

Tag SheetMetalDataObject::GetPlate() {
  if (facts_.plate) return *facts_.plate;
  // Two known negatives already prove that there is no plate, which saves the call. If either fact
  // is unknown, the toolkit has to be asked.
  const bool isInNone = IsFalse(facts_.isLayer) && IsFalse(facts_.isThickness);
  facts_.plate = isInNone ? kNullTag : ToolkitFaceAskPlate(GetVersion(), GetEntity());
  // The conclusion runs the other way too: no plate means neither a layer nor a thickness face. A
  // plate that is found leaves both facts as they are, since it does not tell which of the two the
  // face is.
  if (facts_.plate == kNullTag) facts_.isLayer = facts_.isThickness = BooleanDataType::kFalse;
  return *facts_.plate;
}

// ---- Features ----

FeatureMultipleBodyParameters& FeatureDataObject::GetParameters() const {
  return GetInteraction().GetFeatureMultipleBodyParameters(GetEntity());
}

Tag FeatureDataObject::GetFeature() {
  if (facts_.feature) return *facts_.feature;
  Tags features;
  ToolkitTopolAskFeats(GetVersion(), GetEntity(), GetParameters(), features);
  // Without a feature the type is settled as well, and HasFeatureOfType(FeatureTypeNone) gets its
  // true from here.
  if (features.empty()) facts_.type = FeatureTypeNone;
  facts_.feature = features.empty() ? kNullTag : features.front();
  return *facts_.feature;
}

bool FeatureDataObject::HasFeatureOfType(FeatureType type) {
  // GetFeature may set the type to none itself, so it has to run before the comparison at the end.
  // A kind that is neither rigid nor complex leaves the type empty, and an empty optional equals
  // no type.
  if (!facts_.type && GetFeature() != kNullTag) {
    const GYX_feat_type kind = ToolkitFeatAskType(GetVersion(), GetFeature());
    if (kind == GYX_feat_rigid_c) facts_.type = FeatureTypeRigid;
    if (kind == GYX_feat_complex_c) facts_.type = FeatureTypeComplex;
  }
  return facts_.type == type;
}

bool FeatureDataObject::HasNonVariationalComplexFeature() {
  return HasFeatureOfType(FeatureTypeComplex) && AskOnce(facts_.isNonVariational, [&] {
           const GYX_variational state =
               ToolkitTopolAskVariational(GetVersion(), GetEntity(), GetFeature(), GetParameters());
           return state == GYX_variational_no_c || state == GYX_variational_mixed_c;
         });
}

bool FeatureDataObject::HasAssociatedNonVariationalComplexFeature() {
  // The entity's own feature comes first; the walk runs only when that answer is false.
  return HasNonVariationalComplexFeature() || AskOnce(facts_.hasAssociatedNonVariational, [&] {
           return ToolkitTopolVariationalWalk(GetVersion(), GetEntity());
         });
}

bool FeatureDataObject::HasDependentRigidFeature() {
  if (!IsKnown(facts_.hasDependentRigid)) AskDependentFeatures();
  return IsTrue(facts_.hasDependentRigid);
}

bool FeatureDataObject::HasDependentComplexFeature() {
  if (!IsKnown(facts_.hasDependentComplex)) AskDependentFeatures();
  return IsTrue(facts_.hasDependentComplex);
}

void FeatureDataObject::AskDependentFeatures() {
  Tags features;
  ToolkitEntityAskDependentFeats(GetVersion(), GetEntity(), GetParameters(), features);
  const auto anyOfType = [&](GYX_feat_type type) {
    return ToFact(std::ranges::any_of(
        features, [&](Tag feature) { return ToolkitFeatAskType(GetVersion(), feature) == type; }));
  };
  // Both facts come from one query, so whichever question is asked first also answers the other.
  // An empty list makes both false, and neither can remain unknown.
  facts_.hasDependentRigid = anyOfType(GYX_feat_rigid_c);
  facts_.hasDependentComplex = anyOfType(GYX_feat_complex_c);
}

RPFFaceType FeatureDataObject::GetRPFFaceType() {
  if (facts_.rpfFaceType != RPFFaceType::kUnknown) return facts_.rpfFaceType;
  Tags features;
  ToolkitTopolAskFeatsFiltered(GetVersion(), GetEntity(), GYX_feat_rigid_c, GetParameters(),
                               features);
  // Exactly one rigid feature is needed. With none, or with two or more, kNone is stored, which
  // unlike kUnknown is not asked about again.
  if (features.size() == 1) {
    ClassifyRigidFeatureFaces(features.front());
  } else {
    facts_.rpfFaceType = RPFFaceType::kNone;
  }
  return facts_.rpfFaceType;
}

void FeatureDataObject::ClassifyRigidFeatureFaces(Tag feature) {
  Tags faces;
  ToolkitFeatAskFirstTopolsCallback(GetVersion(), feature, GetParameters(), faces);
  Tags interiorFaces;
  GetInteraction().GetSLBUtils().FacesGetInteriorFaces(faces, interiorFaces);
  const std::set<Tag> interior = ToSet(interiorFaces);
  for (Tag face : faces) {
    // Writes into the entry of each face of the feature, so a later question about a neighbour
    // needs no toolkit call. The face that was asked about gets its answer through the same loop,
    // and stays kUnknown if the toolkit does not list it.
    Facts& facts = GetCache().GetOrMakeDataCacheObject(face)->GetOrMakeFeatureDataObject()->facts_;
    facts.rpfFaceType = interior.contains(face) ? RPFFaceType::kInterior : RPFFaceType::kBoundary;
    facts.type = FeatureTypeRigid;
  }
}

// ---- Coincidence, laminar edges and offsets ----

const Tags& CoiControlDataObject::GetCoiControlFaces() {
  // The list is created before the call and stays even if nothing is put into it, so an empty
  // answer is remembered too.
  if (!faces_) ToolkitFaceAskCoincident(GetVersion(), GetEntity(), &faces_.emplace());
  return *faces_;
}

auto LaminarEdgeControlDataObject::GetLaminarEdgeControls() -> const Controls& {
  if (controls_) return *controls_;
  Controls controls = AskToolkit();
  // An edge fails this test, so a question about one ends with what AskToolkit gives.
  if (GetInteraction().GetSLBUtils().IsFace(GetEntity()) &&
      GetOwningBody(GetEntity()).HasSingleRegion(GetVersion())) {
    AddControlsOfLaminarEdges(controls);
  }
  return controls_.emplace(std::move(controls));
}

auto LaminarEdgeControlDataObject::AskToolkit() const -> Controls {
  ToolkitArrayRecord record;
  // A failed call counts as no controls, and GetLaminarEdgeControls keeps the outcome like any
  // other.
  if (!ToolkitEntityAskEdgeOffsets(GetVersion(), GetEntity(), record)) return {};
  Controls controls;
  for (const GYX_edge_offset_s& control : record.offsets) {
    Tags adjacentFaces;
    GetInteraction().GetSLBUtils().EdgeGetFaces(control.edge, adjacentFaces);
    controls.emplace_back(control.edge, adjacentFaces, control.entities, control.offset,
                          control.sense ? EdgeSenseTypeForward : EdgeSenseTypeReversed);
  }
  return controls;
}

// The toolkit may have listed some of them for the face already. They are kept twice then: the
// arrays that the controls go into hold each one once.
void LaminarEdgeControlDataObject::AddControlsOfLaminarEdges(Controls& controls) const {
  Tags edges;
  GetInteraction().GetSLBUtils().FaceGetLaminarEdges(GetEntity(), edges);
  for (Tag edge : edges) {
    Controls ofEdge;
    if (GetCache().EntityGetLaminarEdgeControls(edge, ofEdge)) Append(controls, ofEdge);
  }
}

const ZELMOOffsetData* OffsetDataObject::GetOffset(AlignmentType alignment) {
  Offset& offset = alignment == AlignmentTypeAligned ? aligned_ : opposed_;
  const bool exists = AskOnce(offset.exists, [&] {
    GYXOffsetData found = {.type = ToToolkitOffsetType(alignment)};
    if (!ToolkitFaceFindOffsetRelations(GetVersion(), GetEntity(), found.type, &found.firstFaces,
                                        &found.secondFaces, &found.distance, &found.dominance)) {
      // The fact becomes false and offset.data is left alone. Later calls for this alignment
      // return null without asking the toolkit again.
      return false;
    }
    offset.data = ZELMOOffsetData(found);
    return true;
  });
  return exists ? &offset.data : nullptr;
}

}  // namespace ZELMOUNIT017
