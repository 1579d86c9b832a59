// The kernel's operations that Open CASCADE's booleans, blends and cutting into cells carry out.
// They are built into a library of their own, which the kernel loads from beside itself the first
// time one of them is called: a process that only reads and checks bodies then never loads the four
// Open CASCADE libraries behind them, whose loading was about a tenth of reading a small part.
#pragma once

#include <optional>
#include <span>

#include "corvane/boolean.h"
#include "corvane/brep.h"
#include "corvane/cells.h"

namespace corvane::operations {

// The operations, as the library hands them over.
struct Table {
  SLB_error (*unite)(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                     SLB_TOPOL_track_r_s* tracking);
  SLB_error (*subtract)(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                        SLB_TOPOL_track_r_s* tracking);
  SLB_error (*intersect)(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                         SLB_TOPOL_track_r_s* tracking);
  SLB_error (*makeBlends)(SLB_tags edges, double radius, SLB_TOPOL_track_r_s* tracking);
  SLB_error (*makeChamfers)(SLB_tags edges, double left, double right,
                            SLB_TOPOL_track_r_s* tracking);
  std::optional<Brep> (*keepPositiveCellsOf)(std::span<const TrimmedFace> faces,
                                             const CellOptions& options);
  void (*keepPositiveCellsIn)(Editor& editor, Tag body, const CellOptions& options);
};

// The name of the library, and of the function in it that gives its table.
inline constexpr char kLibraryFileName[] = "libcorvane_operations.so";
inline constexpr char kTableFunctionName[] = "corvane_operations_table";
using TableFunction = const Table* (*)();

// The implementations, in the library.
SLB_error Unite(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                SLB_TOPOL_track_r_s* tracking);
SLB_error Subtract(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                   SLB_TOPOL_track_r_s* tracking);
SLB_error Intersect(SLB_tag target, SLB_tags tools, const SLB_BODY_boolean_o_s& options,
                    SLB_TOPOL_track_r_s* tracking);
SLB_error MakeBlends(SLB_tags edges, double radius, SLB_TOPOL_track_r_s* tracking);
SLB_error MakeChamfers(SLB_tags edges, double left, double right, SLB_TOPOL_track_r_s* tracking);
std::optional<Brep> KeepPositiveCellsOf(std::span<const TrimmedFace> faces,
                                        const CellOptions& options);
void KeepPositiveCellsIn(Editor& editor, Tag body, const CellOptions& options);

}  // namespace corvane::operations
