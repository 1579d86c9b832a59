// The operations of the library beside the kernel, loaded the first time one is called. Where the
// library cannot be loaded, each fails as an operation of the kernel that cannot be carried out.

#include "bridge/operations.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>

#include "corvane/model.h"

namespace corvane::operations {
namespace {

// Each public function here fetches one shared table of function pointers and passes its arguments
// on unchanged, so the modelling itself happens behind the table. The first fetch finds the
// library's path, opens it, looks up the function that gives the table and keeps the pointer for
// later calls from all threads. Functions with a return value report a null table through it,
// while the one that returns nothing goes through Required.
std::string PathBesideThisLibrary() {
  Dl_info self;
  // The function's own address tells which file it was loaded from. Without that the bare name is
  // returned, which dlopen seeks on its usual search path.
  if (!dladdr(reinterpret_cast<void*>(&PathBesideThisLibrary), &self)) return kLibraryFileName;
  return std::filesystem::path(self.dli_fname).replace_filename(kLibraryFileName);
}

// None where the library or its table is missing. The library stays loaded for good.
const Table* Loaded() {
  static const Table* table = nullptr;
  static std::once_flag loading;
  // Threads that arrive during the first attempt wait for it. A failed load also returns normally,
  // so it counts as done: the table stays null and later calls do not retry.
  std::call_once(loading, [] {
    // RTLD_NOW makes unresolved functions fail here, as null, rather than at a later call.
    void* library = dlopen(PathBesideThisLibrary().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    const auto tableFunction = reinterpret_cast<TableFunction>(dlsym(library, kTableFunctionName));
    if (tableFunction) table = tableFunction();
  });
  return table;
}

const Table& Required() {
  const Table* table = Loaded();
  Require(table != nullptr, SLB_ERROR_operation_failed_c);
  return *table;
}

}  // namespace
}  // namespace corvane::operations

using corvane::operations::Loaded;

SLB_error SLB_BODY_unite(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                         SLB_TOPOL_track_r_s* tracking) {
  const auto* table = Loaded();
  // Without a table, tracking is left untouched.
  return table ? table->unite(target, tools, options, tracking) : SLB_ERROR_operation_failed_c;
}

SLB_error SLB_BODY_subtract(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                            SLB_TOPOL_track_r_s* tracking) {
  const auto* table = Loaded();
  return table ? table->subtract(target, tools, options, tracking) : SLB_ERROR_operation_failed_c;
}

SLB_error SLB_BODY_intersect(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                             SLB_TOPOL_track_r_s* tracking) {
  const auto* table = Loaded();
  return table ? table->intersect(target, tools, options, tracking) : SLB_ERROR_operation_failed_c;
}

SLB_error SLB_EDGE_make_blends(SLB_tags edges, double radius, SLB_TOPOL_track_r_s* tracking) {
  const auto* table = Loaded();
  return table ? table->makeBlends(edges, radius, tracking) : SLB_ERROR_operation_failed_c;
}

SLB_error SLB_EDGE_make_chamfers(SLB_tags edges, double left_distance, double right_distance,
                                 SLB_TOPOL_track_r_s* tracking) {
  const auto* table = Loaded();
  return table ? table->makeChamfers(edges, left_distance, right_distance, tracking)
               : SLB_ERROR_operation_failed_c;
}

namespace corvane {

std::optional<Brep> KeepPositiveCells(std::span<const TrimmedFace> faces,
                                      const CellOptions& options) {
  const auto* table = operations::Loaded();
  // An empty result can also come from the table's function, so callers cannot tell the two apart.
  return table ? table->keepPositiveCellsOf(faces, options) : std::nullopt;
}

void KeepPositiveCells(Editor& editor, Tag body, const CellOptions& options) {
  operations::Required().keepPositiveCellsIn(editor, body, options);
}

}  // namespace corvane
