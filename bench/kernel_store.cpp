// The store's two promises: an undoable change costs the same on any size of body, and a body is
// small. The argument is the number of faces, roughly. The plates start at the origin and are 5
// thick; the largest, of about 10,000 faces, covers x and y from 0 to 450.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>

#include "benchmark_main.h"
#include "corvane/editor.h"
#include "corvane/entity.h"
#include "corvane/geom/body_shape.h"
#include "corvane/part_file.h"
#include "corvane/partition.h"
#include "support/solids.h"

using namespace corvane;

namespace {

constexpr int kFacesPerPocket = 5;

Tag MakePlateOfFaces(std::int64_t faceCount) {
  const int side = static_cast<int>(std::lround(std::sqrt(faceCount / kFacesPerPocket)));
  return MakePlateWithPockets(side, side);
}

// Raises the floor of a pocket, with its edges and vertices.
void Raise(Tag face) {
  const Transform up = Transform::Translation({0, 0, 0.5});
  Editor editor;
  editor.TransformGeometry(GeometryOf(face), up);
  for (Tag edge : EdgesOf(face)) editor.TransformGeometry(GeometryOf(edge), up);
  for (Tag vertex : VerticesOf(face)) editor.TransformGeometry(GeometryOf(vertex), up);
  editor.Commit();
}

void MarkChangeAndRollBack(benchmark::State& state) {
  const KernelSession session;
  const Tag plate = MakePlateOfFaces(state.range(0));
  const Tag floor = FacesOf(plate).back();
  // The check builds the body's indexes, which the change must then keep up to date.
  if (!CheckBody(plate).empty()) state.SkipWithError("the plate is not valid");
  for (auto _ : state) {
    Tag mark = SLB_null_tag;
    MustSucceed(SLB_PARTITION_make_pmark(CurrentPartition(), &mark));
    Raise(floor);
    MustSucceed(SLB_PMARK_goto_2(mark));
    MustSucceed(SLB_PMARK_delete({&mark, 1}));
  }
}
BENCHMARK(MarkChangeAndRollBack)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

double HeapBytes() { return static_cast<double>(mallinfo2().uordblks + mallinfo2().hblkhd); }

void BuildAndDeletePlate(benchmark::State& state) {
  const KernelSession session;
  for (auto _ : state) {
    const double before = HeapBytes();
    const Tag plate = MakePlateOfFaces(state.range(0));
    const double faces = CountMembers(plate, SLB_CLASS_face);
    state.counters["bytes_per_face"] = (HeapBytes() - before) / faces;
    // With the indexes that the check and the enquiries on faces build.
    if (!CheckBody(plate).empty()) state.SkipWithError("the plate is not valid");
    state.counters["bytes_per_face_indexed"] = (HeapBytes() - before) / faces;
    MustSucceed(SLB_ENTITY_delete({&plate, 1}));
  }
}
BENCHMARK(BuildAndDeletePlate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void WriteAndReadPlate(benchmark::State& state) {
  const KernelSession session;
  const Tag plate = MakePlateOfFaces(state.range(0));
  for (auto _ : state) {
    SLB_MEMORY_block_s block;
    Owned<Tag> parts;
    MustSucceed(SLB_PART_transmit_b({&plate, 1}, {SLB_part_format_binary_c}, &block));
    MustSucceed(SLB_PART_receive_b(block, {SLB_part_format_binary_c}, &parts.count, &parts.data));
    SLB_MEMORY_block_f(&block);
    MustSucceed(SLB_ENTITY_delete(parts.ToVector()));
  }
}
BENCHMARK(WriteAndReadPlate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

ZELMO_BENCHMARK_MAIN()
