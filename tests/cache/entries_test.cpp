/*
 * Checks how the cache creates its entries and when a fact in them may change. An entry is made on
 * first request and starts with unknown facts; a setter, an identification or a pending operation
 * then settles them. The toolkit call counter shows whether an answer came from stored facts.
 * Order matters in these tests, because a question can itself settle a fact that a later line
 * reads.
 */
#include <numbers>

#include "cache/cache_test.h"
#include "solver/operations/operations_manager.h"
#include "support/shaping.h"

namespace ZELMOUNIT017 {
namespace {

using testing::ElementsAre;

using CacheEntries = CacheTest;

TEST_F(CacheEntries, ANewCacheKnowsNothingAndGivesAnyTagOneEntry) {
  ModelDataCache& cache = Cache();
  for (int count :
       {cache.GetCacheSize(), cache.GetCacheIsBlendDataCount(), cache.GetCachePrePopulateCount(),
        cache.GetCachePopulateCount(), cache.GetCachePostPopulateCount(), cache.GetGYXCalls(),
        cache.GetCacheFullyUsedCount(), cache.GetCacheSemiUsedCount(), cache.GetCacheNotUsedCount(),
        cache.GetCallIdentifyKnownChamferCount(),
        cache.GetCallFeatureFindGeometricChamfersCount()}) {
    EXPECT_EQ(count, 0);
  }
  EXPECT_FALSE(cache.ContainsBlend());
  EXPECT_FALSE(cache.ContainsChamfer());
  EXPECT_FALSE(cache.ContainsSheetMetalBody());

  constexpr Tag kNoEntity = 987654;
  DataCacheObject* entry = cache.GetOrMakeDataCacheObject(kNoEntity);
  // The tag is not checked against the model: a number that names no entity gets an entry, and
  // asking again returns that same entry.
  EXPECT_EQ(cache.GetOrMakeDataCacheObject(kNoEntity), entry);
  EXPECT_EQ(cache.GetCacheSize(), 1);

  // Only faces and edges can be blends or chamfers; every entity can have the other facts.
  DataCacheObject* ofVertex = cache.GetOrMakeDataCacheObject(VertexAt(block.GetTag(), {0, 0, 0}));
  EXPECT_EQ(ofVertex->GetOrMakeBlendDataObject(), nullptr);
  EXPECT_EQ(ofVertex->GetOrMakeChamferDataObject(), nullptr);
  EXPECT_EQ(ofVertex->GetBlendDataObject(), nullptr);
  EXPECT_NE(ofVertex->GetOrMakeFeatureDataObject(), nullptr);
  EXPECT_NE(cache.GetBlendDataObject(top), nullptr);
  // The three entries are for kNoEntity, the vertex and top, the last made by asking for its blend
  // facts.
  EXPECT_EQ(cache.GetCacheSize(), 3);
}

TEST_F(CacheEntries, BlendFactsAreSetOnceAndOnlyABlendIsARibbon) {
  BlendDataObject& facts = *Cache().GetBlendDataObject(top);
  // A ribbon that is no blend is a contradiction, so the call is refused as a whole and neither
  // the flag nor the radius is stored.
  EXPECT_FALSE(facts.SetBlendAndRadius(false, 2.0, {}, /*isRibbon=*/true));
  EXPECT_EQ(facts.TestGetIsBlendValue(), BooleanDataType::kUnknown);
  EXPECT_EQ(facts.TestGetBlendRadiusValue(), BlendDataObject::kNoRadius);

  EXPECT_TRUE(facts.SetBlendAndRadius(false, 2.0, {}, false));
  EXPECT_EQ(facts.TestGetIsBlendValue(), BooleanDataType::kFalse);
  EXPECT_EQ(facts.TestGetBlendRadiusValue(), 2.0);
  EXPECT_FALSE(facts.IsLabelledBlend());

  // Known facts are never overwritten, by a setter or by an identification.
  EXPECT_FALSE(facts.SetBlendAndRadius(true, 1.0, {{side}}, false));
  EXPECT_FALSE(facts.SetAsNonRibbonBlend());
  // Starting from 0, the radius can become 2.0 only if IsBlend fills it in. It does so although it
  // returns false, and without a toolkit call.
  double radius = 0;
  EXPECT_FALSE(facts.IsBlend(Cache().GetDefaultIdentifyBlendsOptions(), radius, &result));
  EXPECT_EQ(radius, 2.0);
  EXPECT_EQ(result, ResultTypeOk);
  EXPECT_EQ(Cache().GetCacheIsBlendDataCount(), 1);
  EXPECT_EQ(Cache().GetGYXCalls(), 0);
}

TEST_F(CacheEntries, AddedDependentsTurnAKnownFactTrue) {
  const GYXIdentifyBlendsOptions& options = Cache().GetDefaultIdentifyBlendsOptions();
  BlendDataObject& facts = *Cache().GetBlendDataObject(top);
  Tags blends = {123};
  facts.AddDependentBlends({});
  EXPECT_FALSE(facts.GetDependentBlends(options, blends, &result));
  EXPECT_EQ(facts.TestGetHasDependentBlendsValue(), BooleanDataType::kFalse);
  EXPECT_TRUE(blends.empty());

  // The first empty addition settled the unknown fact as false. A second one turns it true even
  // though it brings no blend, so adding nothing twice is not the same as adding it once.
  facts.AddDependentBlends({});
  EXPECT_EQ(facts.TestGetHasDependentBlendsValue(), BooleanDataType::kTrue);
  facts.AddDependentBlends({side, bottom});
  // Members already present are skipped and the order of first arrival is kept, so only top is new
  // here.
  facts.AddDependentBlends({bottom, side, top});
  EXPECT_FALSE(facts.SetDependentBlends({}));
  EXPECT_TRUE(facts.GetDependentBlends(options, blends, &result));
  EXPECT_THAT(blends, ElementsAre(side, bottom, top));
  EXPECT_EQ(Cache().GetGYXCalls(), 0);
}

TEST_F(CacheEntries, ContainsOnlyWhatHasBeenFoundOut) {
  const Tag rounded = BlendAllEdges(MakeBlock(10, 6, 4), 1);
  const Tag lid = FaceAt(rounded, {5, 3, 4});
  // This makes an entry for each face but asks nothing of it, so the cache holds entries and still
  // knows of no blend.
  for (Tag face : BodyFaces(rounded)) Cache().GetBlendDataObject(face);
  EXPECT_FALSE(Cache().ContainsBlend());
  EXPECT_EQ(Cache().GetGYXCalls(), 0);

  // An under counts, once it is known to be one.
  EXPECT_FALSE(Cache().EntityIsBlend(lid));
  EXPECT_FALSE(Cache().ContainsBlend());
  EXPECT_TRUE(Cache().EntityIsBlendUnder(lid));
  EXPECT_TRUE(Cache().ContainsBlend());
}

// Each operation adds the faces that it edits directly; none may drop another's.
TEST_F(CacheEntries, EveryPendingOperationDeclaresItsNonBlends) {
  const Tag rounded = BlendAllEdges(MakeBlock(10, 6, 4), 1);
  const Tag lid = FaceAt(rounded, {5, 3, 4});
  // The rounding has radius 1 and its axis at x = 9, z = 3. The middle of the arc is at 9 + 0.707
  // = 9.707, which is 10 - inset, and likewise 3.707 in z.
  const double inset = 1 - std::numbers::sqrt2 / 2;
  const Tag lidEnd = FaceAt(rounded, {10 - inset, 3, 4 - inset});
  session->BodyProcessInput(ZELMOBody(rounded));
  OperationsManager& operations = *session->GetOperationsManager();
  operations.CreateSolverDragScaleValue(session, {lidEnd}, {5, 3, 2});
  operations.CreateSolverOffsetFacesOperation(session, {lid}, nullptr, OffsetFacesType::kOffset,
                                              false);

  ModelDataCache& cache = Cache();
  EXPECT_EQ(cache.GetPrimedOperationCount(), 2);
  EXPECT_TRUE(cache.IsDeclaredNonBlend(lidEnd));
  EXPECT_TRUE(cache.IsDeclaredNonBlend(lid));
  EXPECT_EQ(cache.TestFaceGetIsBlendValue(lidEnd), BooleanDataType::kFalse);
  // By its shape lidEnd is a rounding; the declaration made for the drag operation outranks that.
  EXPECT_FALSE(cache.EntityIsBlend(lidEnd));

  // Asking again without a new operation declares nothing more.
  const int declared = cache.GetCachePrePopulateCount();
  EXPECT_EQ(session->GetModelDataCache(), &cache);
  EXPECT_EQ(cache.GetCachePrePopulateCount(), declared);
}

}  // namespace
}  // namespace ZELMOUNIT017
