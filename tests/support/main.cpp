#include <gmock/gmock.h>

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}

#ifdef __SANITIZE_ADDRESS__
// Open CASCADE's STEP translator keeps a few kilobytes for good. Its libraries have no frame
// pointers, so the leak checker sees no further than the one that allocated.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}
#endif
