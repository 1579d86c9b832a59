// What the leak checker is told to let be, for every test and benchmark program: each links this
// file's object directly, as the runtime looks for the hook in the program itself.

#ifdef __SANITIZE_ADDRESS__
// Open CASCADE's STEP translator keeps a few kilobytes for good, on reading and on writing. Its
// libraries have no frame pointers, so the leak checker sees no further than the one that allocated.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libTKernel.so\nleak:libTKXSBase.so\nleak:libTKSTEP.so\n";
}
#endif
