// The orders whose keys are live objects and features.

#include "configure/algorithm2/group_symmetry.h"
#include "configure/framework/section_cluster_data.h"
#include "foundation/ordering.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "model/relations/relation.h"
#include "solver/operations/bend_radius_change_data.h"
#include "support/engine/session_test.h"
#include "toolkit/feature_edits.h"

namespace ZELMOUNIT017 {
namespace {

// Tries each pair in both directions and each value against itself, so four values make sixteen
// checks. The list must be strictly ascending: two entries that the order takes for equal would
// fail.
template <typename T, typename Less>
void ExpectAscending(const std::vector<T>& values, const Less& less) {
  for (size_t i = 0; i < values.size(); ++i) {
    for (size_t j = 0; j < values.size(); ++j) {
      EXPECT_EQ(less(values[i], values[j]), i < j) << i << " and " << j;
    }
  }
}

using RecordOrdering = SessionTest;

TEST_F(RecordOrdering, GoesByTagsWithNullFirst) {
  Instance* first = Instance::Create(session, block);
  Instance* second = Instance::Create(session, block);
  // The number decides first, so 1 leads despite its later instance; among the entries with 2,
  // null comes before both instances.
  ExpectAscending<SectionClusterData>(
      {{nullptr, second, 1}, {nullptr, nullptr, 2}, {nullptr, first, 2}, {nullptr, second, 2}},
      SectionClusterDataLessThan());

  Relation* fixed = Relation::CreateUnary(session, RelationTypeFixed, Ref(top));
  // A null relation leads even with the largest number, 9. After it the smaller number goes first,
  // and for equal numbers true goes before false.
  ExpectAscending<BendRadiusChangeData>(
      {{9, nullptr, false}, {1, fixed, true}, {1, fixed, false}, {2, fixed, true}},
      BendRadiusChangeDataLessThan());

  Reference* early = Ref(top);
  Reference* late = Ref(bottom);
  // The first list is compared before the second, and a list that is the beginning of a longer one
  // precedes it.
  ExpectAscending<GroupSymmetry>({{nullptr, {{early}, {early}}},
                                  {nullptr, {{early}, {late}}},
                                  {nullptr, {{early, late}, {}}},
                                  {nullptr, {{late}, {early}}}},
                                 ConnectedMirrorDataLessThan());
}

TEST_F(RecordOrdering, FeaturesAreRecreatedByIdentifierUnlessTheApplicationPrefersOne) {
  FeatureMultipleBodyParameters parameters = SingleBodyParameters(Version_17_03, top);
  const auto make = [&](Tag face, int identifier) {
    return ToolkitTopolMakeFeat(parameters, {face}, {1}, 1, identifier,
                                {.type = GYX_feat_complex_c});
  };
  // Made in the order 30, 10, 20, so that the order of creation cannot pass for the order of
  // identifiers.
  const Tag third = make(top, 30), first = make(side, 10), second = make(bottom, 20);
  ExpectAscending<Tag>({first, second, third}, FeatureLessThanById());
  ExpectAscending<Tag>({first, second, third}, RecreateFeaturePriorityLessThan(session));

  // Being static, it can be read by a lambda that captures nothing. It is assigned separately
  // because an initializer would run only once, even if the test were repeated.
  static Tag preferred;
  preferred = third;
  const auto priority = [](int, int a, int b) {
    // Without a preference between the two, the identifiers still decide, which keeps 10 before
    // 20.
    if (a == b || (a != preferred && b != preferred)) return FeaturePriorityEqual;
    return a == preferred ? FeaturePriorityFirst : FeaturePrioritySecond;
  };
  session->SetComplexProceduralFeatureCallbacks(nullptr, nullptr, priority, nullptr);
  ExpectAscending<Tag>({third, first, second}, RecreateFeaturePriorityLessThan(session));
}

}  // namespace
}  // namespace ZELMOUNIT017
