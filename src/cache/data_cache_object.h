#pragma once

// What the model data cache knows about one entity: an entry, with one data object for each kind
// of fact. A data object is made when it is first wanted, and fills each fact on first asking.

#include <memory>
#include <optional>
#include <vector>

#include "cache/boolean_data_type.h"
#include "cache/offset_data_units.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"

struct GYXIdentifyBlendsOptions;

namespace ZELMOUNIT017 {

class DataCacheObject;
class EntityIdentifyChamfersOptions;
class FeatureMultipleBodyParameters;
class Interaction;
class ModelDataCache;

// Where a face lies in a rigid procedural feature (RPF).
enum class RPFFaceType {
  kUnknown = 0,
  kNone = 1,      // It is in no rigid feature, or in several.
  kInterior = 2,  // All its neighbours are in the feature too.
  kBoundary = 3,
};

// What the data objects share: the way back to their entry.
class EntityDataObject {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;

  explicit EntityDataObject(DataCacheObject& owner) : owner_(owner) {}
  DataCacheObject* TestGetDataCacheObject() const { return &owner_; }

 protected:
  Tag GetEntity() const;
  ModelDataCache& GetCache() const;
  Interaction& GetInteraction() const;
  int GetVersion() const;

 private:
  DataCacheObject& owner_;
};

// ---- Blends and chamfers ----
// When an identification fails the fact stays unknown, the answer is false and the result Failure.
// A setter that returns bool acts only while its fact is unknown, and tells whether it did.

class BlendDataObject : public EntityDataObject {
 public:
  static constexpr double kNoRadius = -1.0;

  using EntityDataObject::EntityDataObject;

  // These identify what is not known yet.
  bool IsBlend(const GYXIdentifyBlendsOptions& options, double& radius,
               ResultType* result = nullptr);
  bool IsRibbonBlend(const GYXIdentifyBlendsOptions& options, ResultType* result = nullptr);
  // Whether this blend rolls on the face.
  bool IsUnder(const GYXIdentifyBlendsOptions& options, Tag face);
  bool GetDependentBlends(const GYXIdentifyBlendsOptions& options, Tags& blends,
                          ResultType* result = nullptr);
  bool IsLabelledBlend();

  // These only read. Each list is replaced, and the answer is whether it holds anything.
  bool GetUnders(TagLists& unders) const { return !(unders = unders_).empty(); }
  bool GetExcChain(Tags& chain) const { return !(chain = excChain_.value_or(Tags())).empty(); }
  bool GetIncChain(Tags& chain) const { return !(chain = incChain_.value_or(Tags())).empty(); }
  bool HasBlendDataPopulated() const { return IsKnown(isBlend_); }
  bool HasDependentBlendsDataPopulated() const { return IsKnown(hasDependents_); }
  bool HasExcChainDataPopulated() const { return excChain_.has_value(); }
  bool HasIncChainDataPopulated() const { return incChain_.has_value(); }
  bool IsKnownNonBlend() const { return IsFalse(isBlend_); }
  bool IsKnownBlendOrUnder() const { return IsTrue(isBlend_) || IsTrue(hasDependents_); }

  // Needs the ribbon state to be unknown too, and refuses a ribbon that is no blend.
  bool SetBlendAndRadius(bool isBlend, double radius, const TagLists& unders, bool isRibbon);
  bool SetAsNonBlend() { return SetBlendAndRadius(false, 0.0, {}, false); }
  bool SetAsNonRibbonBlend() { return SetIfUnknown(isRibbon_, false); }
  bool SetDependentBlends(const Tags& blends);
  // Known or not. A known fact becomes true.
  void AddDependentBlends(const Tags& blends);
  void SetExcChain(const Tags& chain) { excChain_ = chain; }
  void SetIncChain(const Tags& chain) { incChain_ = chain; }
  void SetIsLabelledBlend(bool labelled) { isLabelled_ = ToFact(labelled); }

  BooleanDataType TestGetIsBlendValue() const { return isBlend_; }
  BooleanDataType TestGetHasDependentBlendsValue() const { return hasDependents_; }
  double TestGetBlendRadiusValue() const { return radius_; }

 private:
  void IdentifyBlend(const GYXIdentifyBlendsOptions& options);
  void IdentifyDependentBlends(const GYXIdentifyBlendsOptions& options);
  void IdentifyLabelledBlend();

  BooleanDataType isBlend_ = BooleanDataType::kUnknown;
  double radius_ = kNoRadius;
  TagLists unders_;
  BooleanDataType hasDependents_ = BooleanDataType::kUnknown;
  Tags dependents_;
  BooleanDataType isRibbon_ = BooleanDataType::kUnknown;
  BooleanDataType isLabelled_ = BooleanDataType::kUnknown;
  std::optional<Tags> excChain_;
  std::optional<Tags> incChain_;
};

class ChamferDataObject : public EntityDataObject {
 public:
  using EntityDataObject::EntityDataObject;

  // What is not known yet is asked of the toolkit, which sees labelled chamfers only. The first
  // asks nothing, and answers false, when the options leave those out.
  bool IsChamfer(const EntityIdentifyChamfersOptions& options, ResultType* result = nullptr);
  bool HasDependentChamfers(const EntityIdentifyChamfersOptions& options,
                            ResultType* result = nullptr);

  bool HasChamferDataPopulated() const { return IsKnown(isChamfer_); }
  bool HasDependentChamfersDataPopulated() const { return IsKnown(hasDependents_); }
  bool IsKnownChamferOrUnder() const { return IsTrue(isChamfer_) || IsTrue(hasDependents_); }

  bool SetIsChamfer(bool value) { return Store(isChamfer_, value); }
  bool SetHasDependentChamfers(bool value) { return Store(hasDependents_, value); }

  BooleanDataType TestGetIsChamferValue() const { return isChamfer_; }
  BooleanDataType TestGetHasDependentChamfersValue() const { return hasDependents_; }

 private:
  bool Store(BooleanDataType& fact, bool value);
  bool Identify(BooleanDataType& fact, ChamferIdentifyType type,
                const EntityIdentifyChamfersOptions& options, ResultType* result);

  BooleanDataType isChamfer_ = BooleanDataType::kUnknown;
  BooleanDataType hasDependents_ = BooleanDataType::kUnknown;
};

// ---- What the toolkit stores ----
// A question that fails is not repeated: its empty answer is kept.

class SheetMetalDataObject : public EntityDataObject {
 public:
  struct Facts {
    BooleanDataType isLayer = BooleanDataType::kUnknown;
    BooleanDataType isThickness = BooleanDataType::kUnknown;
    std::optional<Tag> plate;

    bool operator==(const Facts&) const = default;
  };

  using EntityDataObject::EntityDataObject;

  bool IsLayerFace();
  bool IsThicknessFace();  // The toolkit calls these a plate's border faces.
  Tag GetPlate();
  const Facts& GetStoredFacts() const { return facts_; }

 private:
  Facts facts_;
};

class FeatureDataObject : public EntityDataObject {
 public:
  struct Facts {
    RPFFaceType rpfFaceType = RPFFaceType::kUnknown;
    std::optional<FeatureType> type;  // None, rigid or complex.
    std::optional<Tag> feature;
    BooleanDataType isNonVariational = BooleanDataType::kUnknown;
    BooleanDataType hasDependentRigid = BooleanDataType::kUnknown;
    BooleanDataType hasDependentComplex = BooleanDataType::kUnknown;
    BooleanDataType hasAssociatedNonVariational = BooleanDataType::kUnknown;

    bool operator==(const Facts&) const = default;
  };

  using EntityDataObject::EntityDataObject;

  // The first feature of which the entity is a member, and what kind of member it is.
  Tag GetFeature();
  bool HasFeatureOfType(FeatureType type);
  bool HasNonVariationalComplexFeature();
  // Or a face at it, or across a wall from such a face, has.
  bool HasAssociatedNonVariationalComplexFeature();
  // Settles all the faces of the feature at once.
  RPFFaceType GetRPFFaceType();

  // The features that stand on the entity.
  bool HasDependentRigidFeature();
  bool HasDependentComplexFeature();

  const Facts& GetStoredFacts() const { return facts_; }

 private:
  FeatureMultipleBodyParameters& GetParameters() const;
  void AskDependentFeatures();
  void ClassifyRigidFeatureFaces(Tag feature);

  Facts facts_;
};

class CoiControlDataObject : public EntityDataObject {
 public:
  using EntityDataObject::EntityDataObject;

  // The faces that are held coincident with this one, itself included; or none.
  const Tags& GetCoiControlFaces();

 private:
  std::optional<Tags> faces_;
};

class LaminarEdgeControlDataObject : public EntityDataObject {
 public:
  using Controls = std::vector<LaminarEdgeControlDataUnit>;
  using EntityDataObject::EntityDataObject;

  // For a face, those in which it takes part and, in an open sheet, those of its laminar edges.
  const Controls& GetLaminarEdgeControls();

 private:
  Controls AskToolkit() const;
  void AddControlsOfLaminarEdges(Controls& controls) const;

  std::optional<Controls> controls_;
};

class OffsetDataObject : public EntityDataObject {
 public:
  using EntityDataObject::EntityDataObject;

  // Null when the face is in no offset with that alignment.
  const ZELMOOffsetData* GetOffset(AlignmentType alignment);

 private:
  struct Offset {
    BooleanDataType exists = BooleanDataType::kUnknown;
    ZELMOOffsetData data;
  };

  Offset opposed_;
  Offset aligned_;
};

// ---- The entry ----

class DataCacheObject {
 public:
  DataCacheObject(ModelDataCache& cache, Tag entity) : cache_(cache), entity_(entity) {}
  DataCacheObject(const DataCacheObject&) = delete;
  DataCacheObject& operator=(const DataCacheObject&) = delete;

  Tag GetEntityTag() const { return entity_; }
  ModelDataCache& GetModelDataCache() const { return cache_; }
  Interaction* GetInteraction() const;

  // These two are null for anything but a face or an edge.
  BlendDataObject* GetOrMakeBlendDataObject();
  ChamferDataObject* GetOrMakeChamferDataObject();
  SheetMetalDataObject* GetOrMakeSheetMetalDataObject() { return GetOrMake(sheetMetal_); }
  FeatureDataObject* GetOrMakeFeatureDataObject() { return GetOrMake(feature_); }
  CoiControlDataObject* GetOrMakeCoiControlDataObject() { return GetOrMake(coiControl_); }
  LaminarEdgeControlDataObject* GetOrMakeLaminarEdgeControlDataObject() {
    return GetOrMake(laminarEdgeControl_);
  }
  OffsetDataObject* GetOrMakeOffsetDataObject() { return GetOrMake(offset_); }

  // Null until made.
  BlendDataObject* GetBlendDataObject() const { return blend_.get(); }
  ChamferDataObject* GetChamferDataObject() const { return chamfer_.get(); }
  SheetMetalDataObject* GetSheetMetalDataObject() const { return sheetMetal_.get(); }
  FeatureDataObject* GetFeatureDataObject() const { return feature_.get(); }

 private:
  template <typename Data>
  Data* GetOrMake(std::unique_ptr<Data>& data) {
    if (!data) data = std::make_unique<Data>(*this);
    return data.get();
  }

  ModelDataCache& cache_;
  Tag entity_;
  std::unique_ptr<BlendDataObject> blend_;
  std::unique_ptr<ChamferDataObject> chamfer_;
  std::unique_ptr<SheetMetalDataObject> sheetMetal_;
  std::unique_ptr<FeatureDataObject> feature_;
  std::unique_ptr<CoiControlDataObject> coiControl_;
  std::unique_ptr<LaminarEdgeControlDataObject> laminarEdgeControl_;
  std::unique_ptr<OffsetDataObject> offset_;
};

}  // namespace ZELMOUNIT017
