// What the kernel finds in this library when it loads it.

#include "bridge/operations.h"

namespace {

using namespace corvane::operations;

constexpr Table kTable{
    Unite, Subtract, Intersect, MakeBlends, MakeChamfers, KeepPositiveCellsOf, KeepPositiveCellsIn};

}  // namespace

extern "C" const Table* corvane_operations_table() { return &kTable; }
