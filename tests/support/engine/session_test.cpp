/*
 * Builds what engine tests run in: a live session, references and selections checked as they are
 * made, and a configure manager with or without a solver. A refused request throws with its result
 * code, so a test stops there and not later at a null pointer. KeptConfigureTest owns its manager
 * while the update manager is only handed a plain pointer to it, which fixes the order of
 * teardown.
 */
#include "support/engine/session_test.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "configure/algorithm2/configure_manager2.h"
#include "model/references/reference.h"
#include "model/selection_manager.h"
#include "options/geometric_find_options.h"
#include "update/update_manager.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

std::vector<InvalidityType> FaultsOf(TaggedEntity* object) {
  std::vector<TaggedEntity*> objects;
  std::vector<InvalidityType> reasons;
  object->CheckValidity(objects, reasons);
  return reasons;
}

void SearchEverything(GeometricFindOptions& options) {
  for (int t = 0; t < GeometricFindRelationshipTypeMax; ++t) {
    for (int g = 0; g < GeometricFindGeometryTypeMax; ++g) {
      const auto type = static_cast<GeometricFindRelationshipType>(t);
      const auto geometry = static_cast<GeometricFindGeometryType>(g);
      // A pair reported as not supported keeps its level.
      if (options.GetFindLevel(type, geometry) != GeometricFindLevelNotSupported) {
        options.SetFindLevel(type, geometry, GeometricFindLevelAll);
      }
    }
  }
}

SessionTest::~SessionTest() {
  if (session) session->Destroy();
  ZELMO::StaticData::Reset();
}

Reference* SessionTest::Ref(Tag entity, Instance* instance) {
  ResultType refusal = ResultTypeOk;
  Reference* reference = Reference::Create(session, entity, instance, &refusal);
  if (!reference) throw std::runtime_error("Reference refused: " + std::to_string(refusal));
  return reference;
}

std::vector<Reference*> SessionTest::Refs(const std::vector<Tag>& entities) {
  std::vector<Reference*> references;
  for (Tag entity : entities) references.push_back(Ref(entity));
  return references;
}

void SessionTest::Select(Tag entity, Instance* instance) {
  ResultType refusal = ResultTypeOk;
  if (!session->GetSelectionManager().AddSelectedReference(Ref(entity, instance), &refusal)) {
    throw std::runtime_error("Selection refused: " + std::to_string(refusal));
  }
}

std::unique_ptr<ConfigureManager2> SessionTest::MakeConfigureManager2(bool withSolver) {
  UpdateManager* update = nullptr;
  if (withSolver) {
    session->CreateUpdateManager();
    update = session->GetUpdateManager();
    update->CreateSolver();
  }
  ConfigureManagerBase* made = ConfigureManagerFactory::CreateConfigureManager(
      session, update, session->GetOperationsManager(), ConfigureAlgorithm2, nullptr);
  // Null when the factory gives no manager of this class.
  return std::unique_ptr<ConfigureManager2>(dynamic_cast<ConfigureManager2*>(made));
}

KeptConfigureTest::~KeptConfigureTest() {
  // Runs before `manager_` is destroyed and before the base destructor ends the session, so the
  // update manager lets go while both still exist. A test may have ended the session, or made no
  // update manager.
  if (UpdateManager* update = session ? session->GetUpdateManager() : nullptr) {
    update->SetConfigureManager(nullptr);
  }
}

void KeptConfigureTest::Configure() {
  if (!session->GetUpdateManager()) session->CreateUpdateManager();
  UpdateManager* update = session->GetUpdateManager();
  update->CreateSolver();
  OperationsManager& operations = *session->GetOperationsManager();
  // Unlike MakeConfigureManager2, hands over the update manager's own connections.
  manager_.reset(dynamic_cast<ConfigureManager2*>(ConfigureManagerFactory::CreateConfigureManager(
      session, update, &operations, ConfigureAlgorithm2, &update->GetConfigureConnections())));
  ASSERT_NE(manager_, nullptr);
  update->SetConfigureManager(manager_.get());
  // The three steps run in this order and stop at the first that fails.
  ASSERT_TRUE(update->ConstructReplacementLookup(operations) &&
              update->InitialiseProfileData(result) && update->InitialiseSketchData(result));
  // A failed assertion leaves only this method; the test body goes on unless it looks for fatal
  // failures.
  ASSERT_TRUE(manager_->Configure()) << manager_->GetConfigureResult();
}

}  // namespace ZELMOUNIT017
