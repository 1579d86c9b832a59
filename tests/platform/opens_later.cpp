// A host that opens the API library long after it started, as a plug-in host or a language binding
// does. Nothing of ours is linked in: each library named on the command line is opened as such a
// host opens it, and the program fails if the loader refuses any.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
  int refused = 0;
  for (int i = 1; i < argc; ++i) {
    if (dlopen(argv[i], RTLD_NOW | RTLD_LOCAL) == nullptr) {
      std::fprintf(stderr, "%s\n", dlerror());
      ++refused;
    }
  }
  return refused == 0 ? 0 : 1;
}
