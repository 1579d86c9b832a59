#pragma once

// A live interaction for a test of the engine, with a block to work on.
//
//   using OffsetTest = SessionTest;
//   TEST_F(OffsetTest, KeepsTheWall) {
//     Relation* wall = Relation::CreateBinary(session, RelationTypeOffset, Ref(top), Ref(bottom));
//     ...
//   }

#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "kernel/slb_utils.h"
#include "kernel/zelmo_body.h"
#include "session/interaction.h"
#include "support/solids.h"

namespace ZELMOUNIT017 {

class ConfigureManager2;
class GeometricFindOptions;

// What CheckValidity finds wrong with an object.
std::vector<InvalidityType> FaultsOf(TaggedEntity* object);

// Every find level that can be searched at All, as the finding scenarios ask.
void SearchEverything(GeometricFindOptions& options);

class SessionTest : public KernelTest {
 protected:
  // Ends the session, unless the test has done so and made the pointer null, and puts the API
  // library's settings back.
  ~SessionTest() override;

  // The entity's reference, made if need be. Throws when it is refused.
  Reference* Ref(Tag entity, Instance* instance = nullptr);
  std::vector<Reference*> Refs(const std::vector<Tag>& entities);
  // Adds to the selection. Throws when it is refused.
  void Select(Tag entity, Instance* instance = nullptr);
  // A manager of the second configure algorithm, made through the factory as an update makes it;
  // with the update manager's solver when `withSolver`.
  std::unique_ptr<ConfigureManager2> MakeConfigureManager2(bool withSolver = true);

  const SLBUtils utils;
  Interaction* session = new Interaction(Version_17_03);
  ResultType result = ResultTypeOk;

  // From the origin to (10, 6, 4). The session has not seen it yet.
  const ZELMOBody block{MakeBlock(10, 6, 4)};
  const Tag top = FaceAt(block.GetTag(), {5, 3, 4});
  const Tag bottom = FaceAt(block.GetTag(), {5, 3, 0});
  const Tag side = FaceAt(block.GetTag(), {10, 3, 2});
};

// A configure under the second algorithm that runs as an update runs it, but keeps its manager,
// whose graph and rules the update would end with it.
class KeptConfigureTest : public SessionTest {
 protected:
  ~KeptConfigureTest() override;

  // Configures the operation that is set.
  void Configure();

  std::unique_ptr<ConfigureManager2> manager_;
};

}  // namespace ZELMOUNIT017
