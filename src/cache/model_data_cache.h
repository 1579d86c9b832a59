#pragma once

#include <set>
#include <vector>

#include "foundation/api_enums.h"
#include "foundation/tag.h"

struct GYXIdentifyBlendsOptions;

namespace ZELMOUNIT017 {

class BlendChainDataUnit;
class ChamferDataUnit;
class EntityIdentifyChamfersOptions;
class Interaction;
class LaminarEdgeControlDataUnit;
class Slotdog;
class TemporaryNotchBlendLabelManager;
class ZELMOOffsetData;

// Remembers what has been recognised about entities: blends, chamfers, features, offsets and sheet
// metal. Caches are made and deleted through the interaction, whose members of the same names say
// what each question means.
class ModelDataCache {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;

  explicit ModelDataCache(Interaction* interaction);
  ~ModelDataCache();

  // ---- Priming ----

  // Notes the faces that the pending operations declare not to be blends.
  void UpdateForNewOperations(const Tags& nonBlendFaces, int operationCount);
  int GetPrimedOperationCount() const;
  void PrePopulateCacheWithFalse(const Tags& entities, bool notBlends, bool notChamfers);
  void SetAllowAdditionalExpansion(bool allow);
  void SetTemporaryNotchBlendLabelManager(TemporaryNotchBlendLabelManager* manager);
  const std::set<Tag>& GetMutuallyDependentRibbonBreakers() const;

  // ---- Blends ----

  bool EntityIsBlend(Tag entity);
  bool EntityIsBlend(const Tags& entities, Tags& blends);
  bool EntityIsBlendWithMutuallyDependent(Tag entity);
  bool EntityIsBlendWithMutuallyDependent(const Tags& entities, Tags& blends);
  bool EntityIsBlendLabelledOnly(Tag entity);
  bool EntityIsBlendUnder(Tag entity);
  bool EntityIsBlendUnderLabelledOnly(Tag entity);
  bool EntityIsMutuallyDependentBlendNoChecks(Tag entity);
  bool EntityGetBlendRadius(Tag entity, double& radius);
  bool EntityGetBlendRadiusWithMutuallyDependent(Tag entity, double& radius);
  bool EntityGetBlendUnders(Tag entity, Tags& unders);
  bool EntityGetBlendUnders(Tag entity, TagLists& unders);
  bool EntityGetBlendUndersWithMutuallyDependent(Tag entity, Tags& unders);
  bool EntityGetBlendUndersWithMutuallyDependent(Tag entity, TagLists& unders);
  bool EntityGetBlendExcChain(Tag entity, Tags& chain);
  bool EntityGetBlendExcChainWithMutuallyDependent(Tag entity, Tags& chain);
  bool EntityGetBlendExcChainWithMutuallyDependent(const Tags& entities, Tags& chain);
  bool EntityGetBlendIncChain(Tag entity, Tags& chain);
  bool EntityGetBlendIncChainWithMutuallyDependent(Tag entity, Tags& chain);
  bool EntityGetDependentBlends(Tag entity, Tags& blends);
  bool EntityGetDependentBlends(const Tags& entities, Tags& blends);
  bool EntityGetDependentBlendsWithMutuallyDependent(Tag entity, Tags& blends);
  bool EntityGetDependentBlendsWithMutuallyDependent(const Tags& entities, Tags& blends);
  bool EntityGetMutuallyDependentBlends(Tag entity, Tags& blends);
  bool EntityGetMutuallyDependentBlendsNoChecks(Tag entity, Tags& blends);
  int FaceIdentifyBlends(const GYXIdentifyBlendsOptions& options, const Tags& faces,
                         BlendIdentifyType type, BlendChainDataUnit* chain, Tags* blends,
                         std::vector<double>* radii, ResultType* result);

  // ---- Chamfers ----

  int EntityIdentifyChamfers(const Tags& entities, ChamferIdentifyType type,
                             const EntityIdentifyChamfersOptions& options, Tags* chamfers,
                             std::vector<std::vector<ChamferDataUnit>>* chains, ResultType* result);
  bool EntityIsChamfer(Tag entity, const EntityIdentifyChamfersOptions& options,
                       ResultType* result);
  bool EntityIsChamferUnder(Tag entity, const EntityIdentifyChamfersOptions& options,
                            ResultType* result);
  int EntityGetChamferUnders(Tag entity, const EntityIdentifyChamfersOptions& options, Tags* unders,
                             ResultType* result);
  int EntityGetChamferUnders(Tag entity, const EntityIdentifyChamfersOptions& options,
                             TagLists* unders, ResultType* result);

  // ---- Laminar edges and slotdogs ----

  bool EntityHasLaminarEdgeControl(Tag entity);
  bool EntityGetLaminarEdgeControls(Tag entity, std::vector<LaminarEdgeControlDataUnit>& controls);
  int FaceFindSlotdogs(Interaction* interaction, Tag face, std::vector<Slotdog>& slotdogs);

  // ---- Features ----

  bool EntityHasDependentFeature(Tag entity);
  bool EntityHasDependentComplexFeature(Tag entity);
  bool EntityHasDependentRigidFeature(Tag entity);
  Tag TopolGetFeature(Tag topol);
  Tag TopolGetComplexFeature(Tag topol);
  Tag TopolGetRigidFeature(Tag topol);
  bool TopolHasFeature(Tag topol);
  bool TopolHasComplexFeature(Tag topol);
  bool TopolHasRigidFeature(Tag topol);
  bool TopolHasNonVariationalComplexFeature(Tag topol);
  bool TopolHasAssociatedNonVariationalComplexFeature(Tag topol);
  bool TopolIsRemainVariational(Tag topol);

  // ---- Offsets and coincidence ----

  bool FaceIsInOffset(Tag face);
  bool FaceGetOffsetData(Tag face, std::vector<ZELMOOffsetData>& offsets);
  bool FaceGetOpposedOffsetData(Tag face, ZELMOOffsetData& offset);
  bool FaceGetOffsetFaces(Tag face, Tags& firstSide, Tags& secondSide);
  bool FaceGetCoiControlFaces(Tag face, Tags& faces);

  // ---- Sheet metal ----

  Tag FaceGetPlate(Tag face);
  bool FaceIsLayerFace(Tag face);
  bool FaceIsThicknessFace(Tag face);
  Tag DetermineCPFForConnector(Tag connector);
  Tag DetermineConnectorForCPF(Tag cpf);
};

}  // namespace ZELMOUNIT017
