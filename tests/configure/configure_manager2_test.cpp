#include "configure/algorithm2/configure_manager2.h"

#include <gtest/gtest.h>

#include "configure/framework/configure_options.h"
#include "options/geometric_find_options.h"
#include "session/interaction.h"
#include "support/engine/session_test.h"

namespace ZELMOUNIT017 {
namespace {

using ConfigureManager2Test = SessionTest;

// A detach-mode configure changes the find algorithm and the ortho-locking mode for its run only;
// a run that changed nothing must leave the application's settings alone.
TEST_F(ConfigureManager2Test, OptionsRestorerPutsBackOnlyWhatAConfigureChanged) {
  GeometricFindOptions* find = session->GetGeometricFindOptions();
  ConfigureOptions* configure = session->GetConfigureOptions();
  struct Case {
    bool changed;
    GeometricFindAlgorithm expectedAlgorithm;
    OrthoLockingMode expectedMode;
  };
  for (const Case& c : {Case{true, GeometricFindAlgorithmRelationBased, OrthoLockingModeLocalXYZ},
                        Case{false, GeometricFindAlgorithmNone, OrthoLockingModeOff}}) {
    find->SetGeometricFindAlgorithm(GeometricFindAlgorithmRelationBased);
    configure->SetOrthoLockingMode(OrthoLockingModeLocalXYZ);
    {
      ConfigureOptionsRestorer restorer(session);
      restorer.changed = c.changed;
      restorer.findAlgorithm = GeometricFindAlgorithmRelationBased;
      restorer.orthoLockingMode = OrthoLockingModeLocalXYZ;
      // What the detach-mode step sets for the run.
      find->SetGeometricFindAlgorithm(GeometricFindAlgorithmNone);
      configure->SetOrthoLockingMode(OrthoLockingModeOff);
    }
    EXPECT_EQ(find->GetGeometricFindAlgorithm(), c.expectedAlgorithm) << c.changed;
    EXPECT_EQ(configure->GetOrthoLockingMode(), c.expectedMode) << c.changed;
  }
}

}  // namespace
}  // namespace ZELMOUNIT017
