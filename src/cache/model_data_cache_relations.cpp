// Questions about what the toolkit stores: features, offsets, coincidence, laminar edge controls
// and sheet metal. Each finds the entity's data object, if it can have one, and asks that.

#include "cache/model_data_cache.h"
#include "cache/tag_lists.h"
#include "configure/framework/configure_options.h"
#include "features/feature_finder.h"
#include "io/info_collector.h"
#include "kernel/slb_utils.h"
#include "session/interaction.h"
#include "toolkit/connectors.h"

namespace ZELMOUNIT017 {
namespace {

using tag_lists::Append;

// When nothing was found, `offset` keeps what it held before, so a caller may read it only after a
// true result.
bool CopyOut(const ZELMOOffsetData* found, ZELMOOffsetData& offset) {
  if (found) offset = *found;
  return found != nullptr;
}

// Whichever way round a pair is asked for, both memos learn it.
Tag FindPartner(Interaction& interaction, Tag item, std::map<Tag, Tag>& partners,
                std::map<Tag, Tag>& reverse, Tag (*ask)(Tag, FeatureMultipleBodyParameters&)) {
  // A failed search is remembered too: an item without a partner is stored with the null tag, and
  // the next question about it ends here without another call of `ask`.
  if (const auto known = partners.find(item); known != partners.end()) return known->second;
  const Tag partner = ask(item, interaction.GetFeatureMultipleBodyParameters(item));
  partners[item] = partner;
  // The null tag must not become a key of the reverse memo, or the items without a partner would
  // overwrite one another there. If item 12 gets partner 40, `partners` learns 12 to 40 and
  // `reverse` learns 40 to 12, so a later question about 40 needs no toolkit call.
  if (partner != kNullTag) reverse[partner] = item;
  return partner;
}

}  // namespace

DataCacheObject* ModelDataCache::GetFaceEntry(Tag face, BodyTest test) {
  // Both tests come before the look-up, so neither a tag that is not a face nor a face whose body
  // fails the test reaches GetOrMakeDataCacheObject from here. Null is an ordinary answer, which
  // callers turn into their own "no".
  if (!GetSLBUtils().IsFace(face) || !BodyMayHave(test, face)) return nullptr;
  return GetOrMakeDataCacheObject(face);
}

// ---- Features ----

bool ModelDataCache::EntityMayHaveFeature(Tag entity) {
  // The body is asked only once the entity is known to be a face, edge or vertex.
  return GetSLBUtils().IsFaceEdgeOrVertex(entity) &&
         BodyMayHave(&BodyInformationMap::EntityIsFeatureBody, entity);
}

FeatureDataObject* ModelDataCache::GetFeatureData(Tag topol) {
  // Null says that the entity cannot have a feature. An object that does come back may still know
  // of none, so callers test the pointer first and then ask the object.
  if (!EntityMayHaveFeature(topol)) return nullptr;
  return GetOrMakeDataCacheObject(topol)->GetOrMakeFeatureDataObject();
}

Tag ModelDataCache::TopolGetFeature(Tag topol) {
  FeatureDataObject* data = GetFeatureData(topol);
  return data ? data->GetFeature() : kNullTag;
}

Tag ModelDataCache::TopolGetComplexFeature(Tag topol) {
  // The type test decides whether the tag is given out. A topol whose feature is of another type
  // gets the null tag here, although TopolGetFeature would name that feature.
  return TopolHasComplexFeature(topol) ? TopolGetFeature(topol) : kNullTag;
}

Tag ModelDataCache::TopolGetRigidFeature(Tag topol) {
  return TopolHasRigidFeature(topol) ? TopolGetFeature(topol) : kNullTag;
}

bool ModelDataCache::TopolHasComplexFeature(Tag topol) {
  FeatureDataObject* data = GetFeatureData(topol);
  return data && data->HasFeatureOfType(FeatureTypeComplex);
}

bool ModelDataCache::TopolHasRigidFeature(Tag topol) {
  FeatureDataObject* data = GetFeatureData(topol);
  return data && data->HasFeatureOfType(FeatureTypeRigid);
}

bool ModelDataCache::TopolHasNonVariationalComplexFeature(Tag topol) {
  FeatureDataObject* data = GetFeatureData(topol);
  return data && data->HasNonVariationalComplexFeature();
}

bool ModelDataCache::TopolHasAssociatedNonVariationalComplexFeature(Tag topol) {
  FeatureDataObject* data = GetFeatureData(topol);
  return data && data->HasAssociatedNonVariationalComplexFeature();
}

bool ModelDataCache::TopolIsRemainVariational(Tag topol) {
  // False has two meanings: the topol has no complex feature at all, or it has a non-variational
  // one. The result therefore cannot stand in for the opposite of
  // TopolHasNonVariationalComplexFeature.
  return TopolHasComplexFeature(topol) && !TopolHasNonVariationalComplexFeature(topol);
}

bool ModelDataCache::EntityHasDependentFeature(Tag entity) {
  return EntityHasDependentRigidFeature(entity) || EntityHasDependentComplexFeature(entity);
}

bool ModelDataCache::EntityHasDependentComplexFeature(Tag entity) {
  FeatureDataObject* data = GetFeatureData(entity);
  return data && data->HasDependentComplexFeature();
}

bool ModelDataCache::EntityHasDependentRigidFeature(Tag entity) {
  FeatureDataObject* data = GetFeatureData(entity);
  return data && data->HasDependentRigidFeature();
}

RPFFaceType ModelDataCache::FaceGetRPFFaceType(Tag face) {
  // This goes through GetFaceEntry and not GetFeatureData, because edges and vertices pass the
  // test there but have no face type. They get kNone here.
  DataCacheObject* entry = GetFaceEntry(face, &BodyInformationMap::EntityIsFeatureBody);
  return entry ? entry->GetOrMakeFeatureDataObject()->GetRPFFaceType() : RPFFaceType::kNone;
}

// ---- Offsets and coincidence ----

const ZELMOOffsetData* ModelDataCache::FindOffset(Tag face, AlignmentType alignment) {
  // The result points to the record that the data object handed out, with no copy made here. The
  // public methods below either test the pointer or copy the record for their caller.
  DataCacheObject* entry = GetFaceEntry(face, &BodyInformationMap::EntityIsOffsetBody);
  return entry ? entry->GetOrMakeOffsetDataObject()->GetOffset(alignment) : nullptr;
}

bool ModelDataCache::FaceIsInOffset(Tag face) {
  return FindOffset(face, AlignmentTypeOpposed) || FindOffset(face, AlignmentTypeAligned);
}

bool ModelDataCache::FaceGetOpposedOffsetData(Tag face, ZELMOOffsetData& offset) {
  return CopyOut(FindOffset(face, AlignmentTypeOpposed), offset);
}

bool ModelDataCache::FaceGetAllignedOffsetData(Tag face, ZELMOOffsetData& offset) {
  return CopyOut(FindOffset(face, AlignmentTypeAligned), offset);
}

bool ModelDataCache::FaceGetOffsetData(Tag face, std::vector<ZELMOOffsetData>& offsets) {
  // The offsets are appended to whatever the caller has already gathered, so only growth shows
  // that this face has any. A list of three comes back with four and true if the face has one
  // offset, and with three and false if it has none.
  const std::size_t before = offsets.size();
  // There is at most one record for each alignment, the opposed one first.
  for (AlignmentType alignment : {AlignmentTypeOpposed, AlignmentTypeAligned}) {
    if (const ZELMOOffsetData* offset = FindOffset(face, alignment)) offsets.push_back(*offset);
  }
  return offsets.size() > before;
}

bool ModelDataCache::FaceGetOffsetFaces(Tag face, Tags& ownSide, Tags& otherSide) {
  DataCacheObject* entry = GetFaceEntry(face, &BodyInformationMap::EntityIsOffsetBody);
  // False can leave the lists in two states. They are untouched when the face cannot have an
  // offset, and empty when it can but has none.
  if (!entry) return false;
  ownSide.clear();
  otherSide.clear();
  bool found = false;
  for (AlignmentType alignment : {AlignmentTypeAligned, AlignmentTypeOpposed}) {
    const ZELMOOffsetData* offset = entry->GetOrMakeOffsetDataObject()->GetOffset(alignment);
    if (!offset) continue;
    // GetFaces replaces the lists it is given, so each alignment needs a fresh pair. Passing
    // `ownSide` and `otherSide` directly would lose the aligned faces as soon as the opposed ones
    // arrive.
    Tags own, other;
    offset->GetFaces(face, own, other);
    // Duplicates stay. If face 5 is aligned with 6 and opposed to 9, `ownSide` becomes 5, 5 and
    // `otherSide` 6, 9.
    Append(ownSide, own);
    Append(otherSide, other);
    found = true;
  }
  return found;
}

bool ModelDataCache::FaceGetCoiControlFaces(Tag face, Tags& faces) {
  DataCacheObject* entry = GetFaceEntry(face, &BodyInformationMap::EntityIsCoiControlBody);
  if (!entry) return false;
  // From here on the caller's list is replaced, even by an empty one. With no entry it was left
  // alone.
  faces = entry->GetOrMakeCoiControlDataObject()->GetCoiControlFaces();
  return !faces.empty();
}

// ---- Laminar edges ----

LaminarEdgeControlDataObject* ModelDataCache::GetLaminarEdgeControlData(Tag entity) {
  // Vertices are turned away here, unlike in the feature questions above.
  if (!IsFaceOrEdge(entity) ||
      !BodyMayHave(&BodyInformationMap::EntityIsLaminarEdgeControlBody, entity)) {
    return nullptr;
  }
  return GetOrMakeDataCacheObject(entity)->GetOrMakeLaminarEdgeControlDataObject();
}

bool ModelDataCache::EntityHasLaminarEdgeControl(Tag entity) {
  LaminarEdgeControlDataObject* data = GetLaminarEdgeControlData(entity);
  // Having a data object is not enough, since its list of controls may be empty.
  return data && !data->GetLaminarEdgeControls().empty();
}

bool ModelDataCache::EntityGetLaminarEdgeControls(
    Tag entity, std::vector<LaminarEdgeControlDataUnit>& controls) {
  LaminarEdgeControlDataObject* data = GetLaminarEdgeControlData(entity);
  if (!data) return false;
  controls = data->GetLaminarEdgeControls();
  return !controls.empty();
}

// ---- Sheet metal ----

Tag ModelDataCache::FaceGetPlate(Tag face) {
  DataCacheObject* entry = GetFaceEntry(face, &BodyInformationMap::EntityIsSheetMetalBody);
  return entry ? entry->GetOrMakeSheetMetalDataObject()->GetPlate() : kNullTag;
}

bool ModelDataCache::FaceIsLayerFace(Tag face) {
  DataCacheObject* entry = GetFaceEntry(face, &BodyInformationMap::EntityIsSheetMetalBody);
  return entry && entry->GetOrMakeSheetMetalDataObject()->IsLayerFace();
}

bool ModelDataCache::FaceIsThicknessFace(Tag face) {
  DataCacheObject* entry = GetFaceEntry(face, &BodyInformationMap::EntityIsSheetMetalBody);
  return entry && entry->GetOrMakeSheetMetalDataObject()->IsThicknessFace();
}

Tag ModelDataCache::DetermineCPFForConnector(Tag connector) {
  // The two memos are passed here in one order and in DetermineConnectorForCPF in the other. That
  // exchange lets an answer found in one direction serve the other, so the orders must stay
  // opposite.
  return FindPartner(*interaction_, connector, cpfForConnector_, connectorForCPF_,
                     ToolkitConnectorCPFFeature);
}

Tag ModelDataCache::DetermineConnectorForCPF(Tag cpf) {
  // A lambda without captures converts to the plain function pointer that FindPartner takes. With
  // a capture it would no longer compile.
  return FindPartner(*interaction_, cpf, connectorForCPF_, cpfForConnector_,
                     [](Tag feature, FeatureMultipleBodyParameters& parameters) {
                       return ToolkitCPFFeatureConnector(feature, parameters);
                     });
}

// ---- Slotdogs ----

int ModelDataCache::FaceFindSlotdogs(Interaction* interaction, Tag face,
                                     std::vector<Slotdog>& slotdogs) {
  // Under any other algorithm the answer is 0, `slotdogs` is left alone and no feature finder is
  // asked for.
  if (interaction_->GetConfigureOptions()->GetConfigureAlgorithm() != ConfigureAlgorithm2) return 0;
  // The timer lives until the function returns, so it covers getting the finder as well as the
  // search. The early return above is not timed.
  const ScopedTimer timer(GetInfoCollector(), InfoCollectorType::kModelDataCacheIdentifySlotdogs);
  return GetOrMakeFeatureFinder().FindSlotdogs(interaction, face, slotdogs);
}

}  // namespace ZELMOUNIT017
