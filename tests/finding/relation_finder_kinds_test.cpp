// What the relation finder finds on real solids: each relation type when only its switches are
// on, and the relation classes that tie coplanar, concentric and coplaxis members together with
// one relation fewer than they have members. Every case runs as built and again turned about a
// skew axis, where no direction lies along a coordinate axis.

#include <functional>
#include <map>
#include <set>

#include "finding/relation_finder.h"
#include "finding/relation_finder_info.h"
#include "model/references/reference_base.h"
#include "model/relations/relation.h"
#include "options/geometric_find_options.h"
#include "support/engine/session_test.h"
#include "support/shaping.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {
namespace {

using Members = std::set<Tag>;
using Found = std::multiset<std::pair<RelationType, Members>>;

// The solids of one case, already turned when asked, and what is expected of them.
struct Scene {
  Tag seed = kNullTag;
  std::vector<Tag> bodies;  // What the seed may relate to.
  Found expected;
  // For the find options.
  std::vector<Tag> symmetryPlanes;
  std::vector<Tag> coplaxisReferences;
};

SLB_tag Turned(SLB_tag body, bool turned) { return turned ? TurnSkew(body) : body; }

struct KindCase {
  const char* name;
  FindRelationType type;
  std::function<Scene(bool turned)> build;
};

class RelationFinderKindsTest : public SessionTest, public testing::WithParamInterface<bool> {
 protected:
  // The switches of `type` on at level 1 for every pair of face geometries, all others off.
  void SwitchOnly(FindRelationType type) {
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    options->ResetAllRelationGeometryOptions();
    const auto isFace = [](int geometry) {
      return geometry != FindGeometryTypeLinearEdge && geometry != FindGeometryTypeCircularEdge;
    };
    for (int a = 0; a < FindGeometryTypeMax; ++a) {
      for (int b = 0; b < FindGeometryTypeMax; ++b) {
        if (!isFace(a) || !isFace(b)) continue;
        options->SetRelationGeometryOption(type, static_cast<FindGeometryType>(a),
                                           static_cast<FindGeometryType>(b), 1);
      }
    }
    options->SetCreateRelations(true);
  }

  static Found FoundOf(const std::vector<Relation*>& relations) {
    Found found;
    for (Relation* relation : relations) {
      Members members;
      for (ReferenceBase* reference : relation->GetReferences()) {
        members.insert(reference->GetEntityTag());
      }
      found.emplace(relation->GetType(), members);
    }
    return found;
  }

  // The API's find from the seed towards the bodies.
  Found FindFrom(const Scene& scene) {
    RelationFinder& finder = session->GetRelationFinder();
    RelationFinderInputData from(session);
    from.AddEntity(nullptr, scene.seed);
    RelationFinderInputData to(session);
    for (Tag body : scene.bodies) to.AddEntity(nullptr, body);
    EXPECT_EQ(finder.FindGeometricRelations(from, to), ResultTypeOk);
    std::vector<Relation*> relations;
    for (const auto& [relation, level] : finder.GetFoundRelations()) {
      EXPECT_EQ(level, 1);
      relations.push_back(relation);
    }
    return FoundOf(relations);
  }
};

// A block with two pockets across it: three tops on z = 4, two floors on z = 2 and a base.
struct TwoPockets {
  explicit TwoPockets(bool turned)
      : body(CutPocket(CutPocket(MakeBlock(10, 6, 4), {2, -1, 2}, {3, 7, 5}), {6, -1, 2},
                       {7, 7, 5})),
        left(FaceAt(body, {1, 3, 4})),
        middle(FaceAt(body, {5, 3, 4})),
        right(FaceAt(body, {9, 3, 4})),
        firstFloor(FaceAt(body, {2.5, 3, 2})),
        secondFloor(FaceAt(body, {6.5, 3, 2})),
        base(FaceAt(body, {5, 3, 0})) {
    if (turned) TurnSkew(body);
  }
  SLB_tag body;
  Tag left, middle, right, firstFloor, secondFloor, base;
};

// A block with holes of radius 0.5 along z at x = 3 (y = 1, 3, 5 as asked) and at (7, 3): with
// the front face as coplaxis plane, the holes at x = 3 lie in one plane square to it.
struct HolesInARow {
  HolesInARow(bool turned, const std::vector<double>& rowY) : body(MakeBlock(10, 6, 4)) {
    for (double y : rowY) body = DrillHole(body, {3, y, 4}, 0.5, 4);
    body = DrillHole(body, {7, 3, 4}, 0.5, 4);
    front = FaceAt(body, {5, 0, 2});
    for (double y : rowY) row.push_back(FaceAt(body, {3.5, y, 2}));
    apart = FaceAt(body, {7.5, 3, 2});
    if (turned) TurnSkew(body);
  }
  SLB_tag body;
  Tag front = kNullTag, apart = kNullTag;
  std::vector<Tag> row;
};

const KindCase kKindCases[] = {
    {"coplanar", FindRelationTypeCoPlanar,
     [](bool turned) {
       const TwoPockets part(turned);
       return Scene{part.left,
                    {part.body},
                    {{RelationTypeCoPlanar, {part.left, part.middle}},
                     {RelationTypeCoPlanar, {part.left, part.right}}}};
     }},
    {"concentric", FindRelationTypeConcentric,
     [](bool turned) {
       // A bore of radius 2 under a counterbore of radius 4.
       const SLB_tag body =
           DrillHole(DrillHole(MakeBlock(20, 20, 10), {10, 10, 10}, 4, 3), {10, 10, 10}, 2, 10);
       const Tag bore = FaceAt(body, {12, 10, 2});
       const Tag counterbore = FaceAt(body, {14, 10, 8});
       Turned(body, turned);
       return Scene{bore, {body}, {{RelationTypeConcentric, {bore, counterbore}}}};
     }},
    {"parallel", FindRelationTypeParallel,
     [](bool turned) {
       const SLB_tag body = MakeBlock(10, 6, 4);
       const Tag upper = FaceAt(body, {5, 3, 4});
       const Tag lower = FaceAt(body, {5, 3, 0});
       Turned(body, turned);
       return Scene{upper, {body}, {{RelationTypeParallel, {upper, lower}}}};
     }},
    {"perpendicular", FindRelationTypePerpendicular,
     [](bool turned) {
       const SLB_tag body = MakeBlock(10, 6, 4);
       const Tag upper = FaceAt(body, {5, 3, 4});
       Scene scene{upper, {body}, {}};
       for (const SLB_vector_s& point :
            std::vector<SLB_vector_s>{{0, 3, 2}, {10, 3, 2}, {5, 0, 2}, {5, 6, 2}}) {
         scene.expected.insert({RelationTypePerpendicular, {upper, FaceAt(body, point)}});
       }
       Turned(body, turned);
       return scene;
     }},
    {"coplaxis", FindRelationTypeCoPlaxis,
     [](bool turned) {
       const HolesInARow part(turned, {2, 4});
       return Scene{part.row[0],
                    {part.body},
                    {{RelationTypeCoPlaxis, {part.row[0], part.row[1], part.front}}},
                    {},
                    {part.front}};
     }},
    {"tangent", FindRelationTypeTangent,
     [](bool turned) {
       // A hole of radius 1 at (5, 5) and, apart from it, a pocket whose wall lies on y = 6.
       const SLB_tag body =
           CutPocket(DrillHole(MakeBlock(20, 10, 5), {5, 5, 5}, 1, 5), {12, 6, 3}, {18, 11, 6});
       const Tag hole = FaceAt(body, {6, 5, 2});
       const Tag wall = FaceAt(body, {15, 6, 4});
       Turned(body, turned);
       return Scene{hole, {body}, {{RelationTypeTangent, {hole, wall}}}};
     }},
    {"tangent at edge", FindRelationTypeTangentAtEdge,
     [](bool turned) {
       const SLB_tag body = BlendEdgesAt(MakeBlock(10, 6, 4), {{10, 3, 4}}, 1);
       const Tag upper = FaceAt(body, {5, 3, 4});
       const Tag end = FaceAt(body, {10, 3, 1});
       const Tag round = FaceAt(body, {9 + std::sqrt(0.5), 3, 3 + std::sqrt(0.5)});
       Turned(body, turned);
       return Scene{round,
                    {body},
                    {{RelationTypeTangent, {round, upper}}, {RelationTypeTangent, {round, end}}}};
     }},
    {"symmetric", FindRelationTypeSymmetric,
     [](bool turned) {
       // The block's ends at x = -10 and x = 10 mirror each other in the plane x = 0, on which a
       // wall of a pocket lies.
       const SLB_tag body = CutPocket(MakeBlock(20, 6, 4, {-10, 0, 0}), {0, 2, 3}, {2, 4, 5});
       const Tag near = FaceAt(body, {-10, 3, 2});
       const Tag far = FaceAt(body, {10, 3, 2});
       const Tag mirror = FaceAt(body, {0, 3, 3.5});
       Turned(body, turned);
       return Scene{near, {body}, {{RelationTypeSymmetric, {near, far, mirror}}}, {mirror}};
     }},
    {"similar", FindRelationTypeSimilar,
     [](bool turned) {
       const SLB_tag body =
           DrillHole(DrillHole(MakeBlock(20, 10, 5), {5, 5, 5}, 1, 5), {15, 5, 5}, 1, 5);
       const Tag first = FaceAt(body, {6, 5, 2});
       const Tag second = FaceAt(body, {16, 5, 2});
       Turned(body, turned);
       return Scene{first, {body}, {{RelationTypeSimilar, {first, second}}}};
     }},
};

TEST_P(RelationFinderKindsTest, EachRelationTypeIsFoundWhenSwitchedOn) {
  const bool turned = GetParam();
  for (const KindCase& each : kKindCases) {
    SCOPED_TRACE(each.name);
    SwitchOnly(each.type);
    const Scene scene = each.build(turned);
    GeometricFindOptions* options = session->GetGeometricFindOptions();
    options->SetSymmetryPlanes(Refs(scene.symmetryPlanes));
    options->SetCoplaxisReferences(Refs(scene.coplaxisReferences));
    Found found = FindFrom(scene);
    // The tangent-at-edge pass fixes where a tangent chain ends; those relations are its own.
    std::erase_if(found, [](const auto& relation) { return relation.first == RelationTypeFixed; });
    EXPECT_EQ(found, scene.expected);
  }
}

// Members that relations of one class join, and how many relations it takes.
struct ClassCase {
  const char* name;
  FindRelationType type;
  RelationType relationType;
  // The pairs given, the classes of more than one member they hold, and the plane of a coplaxis
  // class.
  std::function<void(bool turned, std::vector<Tag>& given, std::set<Members>& classes,
                     std::vector<Tag>& coplaxisReferences)>
      build;
};

const ClassCase kClassCases[] = {
    {"coplanar", FindRelationTypeCoPlanar, RelationTypeCoPlanar,
     [](bool turned, std::vector<Tag>& given, std::set<Members>& classes, std::vector<Tag>&) {
       const TwoPockets part(turned);
       given = {part.left, part.firstFloor, part.middle, part.base, part.secondFloor, part.right};
       classes = {{part.left, part.middle, part.right}, {part.firstFloor, part.secondFloor}};
     }},
    {"concentric", FindRelationTypeConcentric, RelationTypeConcentric,
     [](bool turned, std::vector<Tag>& given, std::set<Members>& classes, std::vector<Tag>&) {
       // A bore of radius 2 between counterbores of radius 4 at the top and 3 at the bottom.
       const SLB_tag body =
           DrillHole(DrillHole(DrillHole(MakeBlock(20, 20, 10), {10, 10, 10}, 4, 3), {10, 10, 0}, 3,
                               3, {0, 0, 1}),
                     {10, 10, 10}, 2, 10);
       const Tag bore = FaceAt(body, {12, 10, 5});
       const Tag upper = FaceAt(body, {14, 10, 8});
       const Tag lower = FaceAt(body, {13, 10, 2});
       Turned(body, turned);
       given = {bore, upper, lower};
       classes = {{bore, upper, lower}};
     }},
    {"coplaxis", FindRelationTypeCoPlaxis, RelationTypeCoPlaxis,
     [](bool turned, std::vector<Tag>& given, std::set<Members>& classes,
        std::vector<Tag>& coplaxisReferences) {
       const HolesInARow part(turned, {1, 3, 5});
       given = {part.row[0], part.apart, part.row[1], part.row[2]};
       classes = {{part.row.begin(), part.row.end()}};
       coplaxisReferences = {part.front};
     }},
};

// The members joined by the relations, less the plane a coplaxis relation stands on.
std::set<Members> Components(const std::vector<Relation*>& relations, Tag plane) {
  std::map<Tag, Tag> parent;
  const std::function<Tag(Tag)> root = [&](Tag tag) {
    const Tag up = parent.try_emplace(tag, tag).first->second;
    return up == tag ? tag : parent[tag] = root(up);
  };
  for (Relation* relation : relations) {
    Tag first = kNullTag;
    for (ReferenceBase* reference : relation->GetReferences()) {
      const Tag member = reference->GetEntityTag();
      if (member == plane) continue;
      if (first == kNullTag) {
        first = root(member);
      } else {
        parent[root(member)] = first;
      }
    }
  }
  std::map<Tag, Members> byRoot;
  for (const auto& [tag, up] : parent) byRoot[root(tag)].insert(tag);
  std::set<Members> components;
  for (const auto& [tag, members] : byRoot) components.insert(members);
  return components;
}

TEST_P(RelationFinderKindsTest, ClassesAreTiedWithOneRelationFewerThanTheirMembers) {
  const bool turned = GetParam();
  for (const ClassCase& each : kClassCases) {
    SCOPED_TRACE(each.name);
    SwitchOnly(each.type);
    std::vector<Tag> given;
    std::set<Members> classes;
    std::vector<Tag> coplaxisReferences;
    each.build(turned, given, classes, coplaxisReferences);
    session->GetGeometricFindOptions()->SetCoplaxisReferences(Refs(coplaxisReferences));

    std::vector<RefDefPair> pairs;
    for (Tag face : given) pairs.push_back({face, nullptr});
    RelationFinderInfo info(session, nullptr);
    std::vector<Relation*> relations;
    ASSERT_TRUE(session->GetRelationFinder().FindEquivalentRelations(1, pairs, info, relations));
    size_t needed = 0;
    for (const Members& members : classes) needed += members.size() - 1;
    EXPECT_EQ(relations.size(), needed);
    for (Relation* relation : relations) {
      EXPECT_EQ(relation->GetType(), each.relationType);
      EXPECT_TRUE(session->GetRelationFinder().IsFoundRelation(relation));
    }
    EXPECT_EQ(
        Components(relations, coplaxisReferences.empty() ? kNullTag : coplaxisReferences.front()),
        classes);
  }
}

INSTANTIATE_TEST_SUITE_P(AsBuiltAndTurned, RelationFinderKindsTest, testing::Bool());

}  // namespace
}  // namespace ZELMOUNIT017
