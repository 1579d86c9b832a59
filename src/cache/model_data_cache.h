#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "cache/body_information.h"
#include "cache/data_cache_object.h"
#include "features/identify_chamfers_options.h"
#include "foundation/api_enums.h"
#include "foundation/tag.h"
#include "toolkit/identify_blends_options.h"

class SLBUtils;

namespace ZELMOUNIT017 {

class BlendChainDataUnit;
class ChamferDataUnit;
class FeatureFinder;
class InfoCollector;
class Interaction;
class Slotdog;
class TemporaryNotchBlendLabelManager;

// One identification of blends that goes to the toolkit.
struct BlendRequest {
  std::vector<Tag> entities;
  GYXIdentifyBlendsOptions options;
  BlendIdentifyType type = BlendIdentifyTypeWithin;
  // The entities include pattern copies that nobody has asked about yet.
  bool widened = false;
  // Off for the identifications that these very checks make.
  bool checkMutualDependency = true;
};

inline GYXIdentifyBlendsOptions WithMutuallyDependent(GYXIdentifyBlendsOptions options) {
  options.includeMutuallyDependentBlends = true;
  return options;
}

// Remembers what is costly to find out about entities: blends, chamfers, features, offsets and
// sheet metal. A fact is asked for once and then never changes, and the cache hears nothing of the
// model: it is right only while the model stays as it was. So make one round a piece of work,
// through the interaction, and delete it afterwards.
class ModelDataCache {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;
  using ChamferChains = std::vector<std::vector<ChamferDataUnit>>;

  explicit ModelDataCache(Interaction* interaction);
  ~ModelDataCache();
  ModelDataCache(const ModelDataCache&) = delete;
  ModelDataCache& operator=(const ModelDataCache&) = delete;

  Interaction* GetInteraction() const { return interaction_; }
  // Forgets all facts, the ribbon breakers, the label manager and the counts. Keeps the switches,
  // the options and which faces the operations have declared not to be blends.
  void Reset();

  // ==== Priming (model_data_cache.cpp)

  // Notes the faces that the pending operations declare not to be blends.
  void UpdateForNewOperations(const Tags& nonBlendFaces, int operationCount);
  int GetPrimedOperationCount() const { return operationsSeen_; }
  bool IsDeclaredNonBlend(Tag face) const { return operationNonBlends_.contains(face); }

  // These leave known facts as they are. The first returns the number of entities, and the second
  // the number of faces and edges among them.
  int PrePopulateCacheWithFalse(const Tags& entities, bool areNoBlends, bool haveNoDependents);
  int PrePopulateCacheWithKnownNonChamfers(const Tags& entities);

  // From now on nothing is a blend.
  void Disable() {
    disabled_ = true;
    ForgetMutualAnswers();
  }
  // Lets a question about one face of a pattern be answered for all its copies in the same call.
  void SetAllowAdditionalExpansion(bool allow) {
    allowExpansion_ = allow;
    ForgetMutualAnswers();
  }
  // While there is one, notch blends are identified too, and labelled by it. Not owned.
  void SetTemporaryNotchBlendLabelManager(TemporaryNotchBlendLabelManager* manager) {
    notchLabels_ = manager;
    ForgetMutualAnswers();
  }

  // ==== Blends (model_data_cache_blends.cpp)
  // All answer false, and leave their outputs alone, when the cache is disabled, when blends are
  // not to be found, or for anything but faces and edges. Otherwise lists are replaced, and the
  // answer is whether a blend was found.

  // Those of the interaction, when they were first wanted.
  const GYXIdentifyBlendsOptions& GetDefaultIdentifyBlendsOptions();
  // With any other options, facts are neither read nor written.
  static bool CanUseBlendDataCache(const GYXIdentifyBlendsOptions& options);

  // Returns the number of blends. `radii` gets one for each. Only the toolkit makes `chains`, so
  // asking for them identifies known blends again. No face is its own dependent.
  int FaceIdentifyBlends(const GYXIdentifyBlendsOptions& options, const Tags& faces,
                         BlendIdentifyType type, BlendChainDataUnit* chains, Tags* blends,
                         std::vector<double>* radii, ResultType* result);

  bool EntityIsBlend(Tag entity);
  bool EntityIsBlend(const Tags& entities, Tags& blends);
  bool EntityGetBlendRadius(Tag entity, double& radius);
  // The flat list is appended to.
  bool EntityGetBlendUnders(Tag entity, Tags& unders);
  bool EntityGetBlendUnders(Tag entity, TagLists& unders);
  // An exclusive chain stops at corners, and an inclusive one goes on through them.
  bool EntityGetBlendExcChain(Tag entity, Tags& chain);
  bool EntityGetBlendIncChain(Tag entity, Tags& chain);
  // Those that roll on the entities, or on such a blend.
  bool EntityGetDependentBlends(Tag entity, Tags& blends);
  bool EntityGetDependentBlends(const Tags& entities, Tags& blends);
  // Whether a blend rolls on the entity itself.
  bool EntityIsBlendUnder(Tag entity);
  bool EntityIsBlendLabelledOnly(Tag entity);
  bool EntityIsBlendUnderLabelledOnly(Tag entity);

  // The same, counting mutually dependent blends as blends. These always go to the toolkit.
  bool EntityIsBlendWithMutuallyDependent(Tag entity);
  bool EntityIsBlendWithMutuallyDependent(const Tags& entities, Tags& blends);
  bool EntityGetBlendRadiusWithMutuallyDependent(Tag entity, double& radius);
  bool EntityGetBlendUndersWithMutuallyDependent(Tag entity, Tags& unders);
  bool EntityGetBlendUndersWithMutuallyDependent(Tag entity, TagLists& unders);
  bool EntityGetBlendExcChainWithMutuallyDependent(Tag entity, Tags& chain);
  bool EntityGetBlendExcChainWithMutuallyDependent(const Tags& entities, Tags& chain);
  bool EntityGetBlendIncChainWithMutuallyDependent(Tag entity, Tags& chain);
  bool EntityGetDependentBlendsWithMutuallyDependent(Tag entity, Tags& blends);
  bool EntityGetDependentBlendsWithMutuallyDependent(const Tags& entities, Tags& blends);

  // ==== Asking the toolkit for blends (model_data_cache_identify.cpp)

  // Fills the empty `chains` with the blends that the toolkit reports and the engine accepts, and
  // stores no blend facts. `labelledDependents` gets, for each face, the labelled blends that count
  // as its dependents although the toolkit does not say so.
  bool IdentifyBlendsNoCachedData(const BlendRequest& request, BlendChainDataUnit& chains,
                                  std::map<Tag, Tags>* labelledDependents = nullptr);
  // That, with the default options and no check of mutual dependency.
  bool IdentifyBlendsWithMutuallyDependent(const Tags& entities, BlendIdentifyType type,
                                           BlendChainDataUnit& chains);
  // Whether the coincident faces lie in an inclusive chain of more than one blend.
  bool CoiEntitiesAreInBlendIncChainWithoutMutuallyDependent(const Tags& faces);
  TemporaryNotchBlendLabelManager* GetTemporaryNotchBlendLabelManager() const {
    return notchLabels_;
  }

  // ==== Mutually dependent blends (model_data_cache_mutual.cpp)
  // Two blends are mutually dependent when each rolls on the other, or on a face that is held
  // coincident with it. Neither then counts as a blend, unless it is in a ribbon (blend_ribbon.h).

  struct MutualDependencyTest {
    // A labelled blend can depend mutually only on another labelled one.
    bool checkLabels = true;
    // The caller knows that the entity is a blend, given mutual dependency.
    bool skipIdentityCheck = false;
    const Tags* knownUnders = nullptr;
  };
  // These append the other blends, in tag order. An answer is remembered until labels, declared
  // non-blends, ribbon breakers or the switches above change: each blend that a question reports
  // asks it about its unders again, and on a ring of rounds that share an under the same few
  // questions come back for every one of them.
  bool EntityIsMutuallyDependentBlend(Tag entity, const MutualDependencyTest& test,
                                      Tags* blends = nullptr);
  bool EntityGetMutuallyDependentBlends(Tag entity, Tags& blends);
  // Whatever the labels say.
  bool EntityGetMutuallyDependentBlendsNoChecks(Tag entity, Tags& blends);
  bool EntityIsMutuallyDependentBlendNoChecks(Tag entity);

  // The classes that a mutually dependent blend can have.
  static bool IsRadiusGeometryClass(EntityClass geometryClass);
  // The unders of the faces that have such a class, and what is held coincident with those; with
  // repeats. `knownUnders`, unless null, are those of `entity`.
  Tags CollectBlendUnderCandidates(const Tags& faces, Tag entity, const Tags* knownUnders);
  // Appends, for each face, the others that are held coincident with it.
  void AddCoiControlFaces(Tags& faces);
  // Forgets the answers above. Whoever writes a label to the model calls this first, since a label
  // can change what depends mutually on what; the switches and declarations of this cache do it
  // themselves.
  void ForgetMutualAnswers() {
    mutualAnswers_.clear();
    ++mutualAnswersForgotten_;
  }

  // The faces at which ribbons end. They become non-blends, unless they are known already.
  void SetMutuallyDependentRibbonBreakers(const std::set<Tag>& breakers);
  const std::set<Tag>& GetMutuallyDependentRibbonBreakers() const { return ribbonBreakers_; }
  // Null options are the default ones.
  bool EntityIsRibbonBlend(Tag entity, const GYXIdentifyBlendsOptions* options = nullptr);

  // ==== Chamfers (model_data_cache_chamfers.cpp)
  // The toolkit knows the labelled ones and the feature finder the others; the options say which
  // of the two to ask. Outputs are replaced, and may be null.

  // Facts are read and written only for options that match the interaction's defaults.
  bool CanUseChamferDataCache(const EntityIdentifyChamfersOptions& options) const;
  static bool ChamferOptionsAreCompatibleWithCacheData(const EntityIdentifyChamfersOptions& first,
                                                       const EntityIdentifyChamfersOptions& second);

  // Returns the number of chamfers. No entity is its own dependent.
  int EntityIdentifyChamfers(const Tags& entities, ChamferIdentifyType type,
                             const EntityIdentifyChamfersOptions& options, Tags* chamfers,
                             ChamferChains* chains, ResultType* result);
  bool EntityIsChamfer(Tag entity, const EntityIdentifyChamfersOptions& options,
                       ResultType* result);
  bool EntityIsChamferUnder(Tag entity, const EntityIdentifyChamfersOptions& options,
                            ResultType* result);
  // These return the number of entities, and of sides.
  int EntityGetChamferUnders(Tag entity, const EntityIdentifyChamfersOptions& options, Tags* unders,
                             ResultType* result);
  int EntityGetChamferUnders(Tag entity, const EntityIdentifyChamfersOptions& options,
                             TagLists* unders, ResultType* result);

  // Asks the toolkit about the faces among the entities, and appends. Touches no fact.
  bool CallIdentifyChamfers(const Tags& entities, ChamferIdentifyType type,
                            const EntityIdentifyChamfersOptions& options, ChamferChains& chains);

  // ==== What the toolkit stores (model_data_cache_relations.cpp)
  // An entity of the wrong class gets the empty answer, and its outputs are left alone. So, while
  // the interaction has a current cache, does one whose body stores nothing of the kind.

  // Of faces, edges and vertices. The null tag stands for none, or for a feature of another kind.
  bool EntityMayHaveFeature(Tag entity);
  Tag TopolGetFeature(Tag topol);
  Tag TopolGetComplexFeature(Tag topol);
  Tag TopolGetRigidFeature(Tag topol);
  bool TopolHasFeature(Tag topol) { return TopolGetFeature(topol) != kNullTag; }
  bool TopolHasComplexFeature(Tag topol);
  bool TopolHasRigidFeature(Tag topol);
  bool TopolHasNonVariationalComplexFeature(Tag topol);
  bool TopolHasAssociatedNonVariationalComplexFeature(Tag topol);
  bool TopolIsRemainVariational(Tag topol);
  bool EntityHasDependentFeature(Tag entity);
  bool EntityHasDependentComplexFeature(Tag entity);
  bool EntityHasDependentRigidFeature(Tag entity);
  RPFFaceType FaceGetRPFFaceType(Tag face);

  bool FaceIsInOffset(Tag face);
  bool FaceGetOpposedOffsetData(Tag face, ZELMOOffsetData& offset);
  bool FaceGetAllignedOffsetData(Tag face, ZELMOOffsetData& offset);
  // Appends the opposed offset, then the aligned one.
  bool FaceGetOffsetData(Tag face, std::vector<ZELMOOffsetData>& offsets);
  // Replaces the lists by the faces of the aligned offset, then those of the opposed one.
  bool FaceGetOffsetFaces(Tag face, Tags& ownSide, Tags& otherSide);
  // Replaces the list by the faces that are held coincident, this one included.
  bool FaceGetCoiControlFaces(Tag face, Tags& faces);

  // Of faces and edges. The list is replaced.
  bool EntityHasLaminarEdgeControl(Tag entity);
  bool EntityGetLaminarEdgeControls(Tag entity, std::vector<LaminarEdgeControlDataUnit>& controls);

  Tag FaceGetPlate(Tag face);
  bool FaceIsLayerFace(Tag face);
  bool FaceIsThicknessFace(Tag face);
  // Between a connector and the complex procedural feature (CPF) that is its bend.
  Tag DetermineCPFForConnector(Tag connector);
  Tag DetermineConnectorForCPF(Tag cpf);

  // Finds none unless configure algorithm 2 is chosen. The slotdogs are not remembered.
  int FaceFindSlotdogs(Interaction* interaction, Tag face, std::vector<Slotdog>& slotdogs);

  // ==== Entries (model_data_cache.cpp)

  // For any tag at all.
  DataCacheObject* GetOrMakeDataCacheObject(Tag entity);
  // Made if need be; null for anything but a face or an edge.
  BlendDataObject* GetBlendDataObject(Tag entity);
  ChamferDataObject* GetChamferDataObject(Tag entity);
  BodyInformationMap& GetBodyInformation() { return bodies_; }
  FeatureFinder& GetOrMakeFeatureFinder();
  void SetEntityIsLabelledBlend(Tag entity);

  const SLBUtils& GetSLBUtils() const;
  InfoCollector& GetInfoCollector() const;
  bool IsFaceOrEdge(Tag entity) const;
  bool IsDisabled() const { return disabled_; }

  // Among what has been asked about: an under counts too. Only the last asks anything.
  bool ContainsBlend() const;
  bool ContainsChamfer() const;
  bool ContainsSheetMetalBody() { return bodies_.CountSheetMetalBodies() > 0; }

  // ==== How much the cache saves. Nothing is decided by these.

  struct Counters {
    int blendFacts = 0;     // Faces and edges settled as blend or non-blend.
    int prePopulated = 0;   // Facts that were declared.
    int populated = 0;      // Fills by a blend's data object, and chamfer facts stored.
    int postPopulated = 0;  // Facts written back after an identification.
    int toolkitCalls = 0;
    double toolkitSeconds = 0.0;
    int fullyUsed = 0;  // Requests answered wholly, partly and not at all from memory.
    int semiUsed = 0;
    int notUsed = 0;
    int knownChamferRebuilds = 0;
    int geometricChamferSearches = 0;

    void CountRequest(bool anyAnswered, bool anyLeft);
  };
  Counters& GetCounters() { return counters_; }

  int GetCacheSize() const { return static_cast<int>(entries_.size()); }
  int GetCacheIsBlendDataCount() const { return counters_.blendFacts; }
  int GetCachePrePopulateCount() const { return counters_.prePopulated; }
  int GetCachePopulateCount() const { return counters_.populated; }
  int GetCachePostPopulateCount() const { return counters_.postPopulated; }
  int GetGYXCalls() const { return counters_.toolkitCalls; }
  double GetTotalGYXTime() const { return counters_.toolkitSeconds; }
  int GetCacheFullyUsedCount() const { return counters_.fullyUsed; }
  int GetCacheSemiUsedCount() const { return counters_.semiUsed; }
  int GetCacheNotUsedCount() const { return counters_.notUsed; }
  // A configure's statistics have places for these three, but requests are not counted by type.
  int GetIdentifyWithinCount() const { return 0; }
  int GetIdentifyDependentCount() const { return 0; }
  int GetIdentifyChainsCount() const { return 0; }
  int GetCallIdentifyKnownChamferCount() const { return counters_.knownChamferRebuilds; }
  int GetCallFeatureFindGeometricChamfersCount() const {
    return counters_.geometricChamferSearches;
  }

  // ==== For tests. Only those about bodies fill a fact.

  BooleanDataType TestFaceGetIsBlendValue(Tag entity) const;
  RPFFaceType TestFaceGetRPFFaceTypeValue(Tag entity) const;
  bool TestCheckFeatureDataContents(Tag entity, const FeatureDataObject::Facts& expected) const;
  bool TestCheckFeatureBodiesContent(const std::map<Tag, bool>& expected);
  bool TestCheckSheetMetalData(int sheetMetalBodies, int entries);
  bool TestCheckSheetMetalDataForBody(Tag body, bool expected);
  bool TestCheckSheetMetalDataForEntity(Tag entity, bool isLayer, bool isThickness,
                                        Tag plate) const;
  // The options for which chamfer facts are kept; null for a cache without an interaction.
  const EntityIdentifyChamfersOptions* TestGetAcceptableChamferOptions() const {
    return chamferOptions_ ? &*chamferOptions_ : nullptr;
  }
  // What those options ask for: chamfers found by their geometry (both edge and face answer the
  // first geometric switch), labelled chamfers, and chains. False for a cache that keeps none.
  bool TestModelDataCacheIsSetupForCachingGeometricEdgeChamferData() const {
    return chamferOptions_ && chamferOptions_->findGeometricChamfers;
  }
  bool TestModelDataCacheIsSetupForCachingGeometricFaceChamferData() const {
    return chamferOptions_ && chamferOptions_->findGeometricChamfers;
  }
  bool TestModelDataCacheIsSetupForCachingGYXChamferData() const {
    return chamferOptions_ && chamferOptions_->identifyLabelledChamfers;
  }
  bool TestModelDataCacheIsSetupForChamferChaining() const {
    return chamferOptions_ && chamferOptions_->keepChains;
  }

 private:
  using BodyTest = bool (BodyInformationMap::*)(Tag entity);

  const DataCacheObject* FindEntry(Tag entity) const;
  // A body's facts pay off only over many questions, so they are used only during a long job.
  bool BodyMayHave(BodyTest test, Tag entity);
  DataCacheObject* GetFaceEntry(Tag face, BodyTest test);
  FeatureDataObject* GetFeatureData(Tag topol);
  LaminarEdgeControlDataObject* GetLaminarEdgeControlData(Tag entity);
  const ZELMOOffsetData* FindOffset(Tag face, AlignmentType alignment);

  bool AllEntitiesAreBlendCandidates(const Tags& entities) const;
  // The mutually dependent blends of the entity, whether or not there are any.
  Tags FindMutuallyDependentBlends(Tag entity, const MutualDependencyTest& test);
  bool MayHaveBlendLabel(Tag entity);
  bool ExpandFacesByPatterns(BlendRequest& request);

  Interaction* interaction_;
  std::map<Tag, DataCacheObject> entries_;
  BodyInformationMap bodies_;
  std::map<Tag, Tag> connectorForCPF_;
  std::map<Tag, Tag> cpfForConnector_;
  std::map<Tag, bool> isInInclusiveChain_;
  std::set<Tag> ribbonBreakers_;
  Counters counters_;

  // What EntityIsMutuallyDependentBlend found, by the entity, the test's two switches and the
  // known unders, if any. Answers found while the count of forgettings moved are not kept.
  using MutualQuestion = std::tuple<Tag, bool, bool, std::optional<Tags>>;
  std::map<MutualQuestion, Tags> mutualAnswers_;
  int mutualAnswersForgotten_ = 0;

  bool disabled_ = false;
  bool allowExpansion_ = false;
  int operationsSeen_ = 0;
  std::set<Tag> operationNonBlends_;
  TemporaryNotchBlendLabelManager* notchLabels_ = nullptr;
  std::optional<EntityIdentifyChamfersOptions> chamferOptions_;
  std::optional<GYXIdentifyBlendsOptions> blendOptions_;
  std::unique_ptr<FeatureFinder> featureFinder_;
};

}  // namespace ZELMOUNIT017
