/*
 * Maps the requested algorithm to a newly allocated manager, returned as a plain pointer to the
 * common base, with the same four collaborators handed to either constructor.
 */
#include "configure/algorithm1/configure_manager.h"
#include "configure/algorithm2/configure_manager2.h"
#include "configure/framework/configure_manager_base.h"
#include "foundation/assertion.h"

namespace ZELMOUNIT017 {

ConfigureManagerBase* ConfigureManagerFactory::CreateConfigureManager(
    Interaction* interaction, UpdateManager* updateManager, OperationsManager* operations,
    ConfigureAlgorithm algorithm, ConfigureConnectionArray* connections) {
  switch (algorithm) {
    case ConfigureAlgorithm1:
      return new ConfigureManager(interaction, updateManager, operations, connections);
    case ConfigureAlgorithm2:
      return new ConfigureManager2(interaction, updateManager, operations, connections);
    default:
      // Any other value yields null once execution passes the assertion.
      ZELMO_ASSERT(false);
      return nullptr;
  }
}

}  // namespace ZELMOUNIT017
