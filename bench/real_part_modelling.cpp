// Puts every STEP file in a folder through the kernel's own modelling, and rolls back after each
// step: part files in both formats, a turn with a reflection and a scale, corners cut off by balls,
// and blends and chamfers on sharp edges. A step may be refused, but what it makes must pass our
// check and Open CASCADE's, with volumes that agree.
//
//   real_part_modelling FOLDER [-v]
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string_view>

#include "corvane/boolean.h"
#include "corvane/debug.h"
#include "corvane/geom/body_shape.h"
#include "corvane/measures.h"
#include "corvane/model.h"
#include "corvane/part_file.h"
#include "corvane/partition.h"
#include "corvane/primitive.h"
#include "corvane/step.h"
#include "corvane/transform.h"
#include "support/solids.h"

namespace {

using namespace corvane;

// Open CASCADE's volume is good to about six digits.
constexpr double kSecondOpinionTolerance = 1e-5;
constexpr double kScale = 2.5;
constexpr int kCornersToCut = 4;
constexpr int kEdgesToRound = 3;
// Of the body's least width.
constexpr double kBallRadius = 0.13;
constexpr double kBlendRadius = 0.02;
constexpr double kChamferDistances[] = {0.02, 0.03};

double LeastWidth(Tag body) {
  SLB_box_s box;
  MustSucceed(SLB_TOPOL_find_box(body, &box));
  return std::min({box.high.x - box.low.x, box.high.y - box.low.y, box.high.z - box.low.z});
}

// Where the volume of what a step made must lie.
using VolumeTest = std::function<bool(double volume)>;

// What is wrong with the solid, or nothing.

std::string FaultOf(Tag body, const VolumeTest& expected) {
  if (const auto faults = CheckBody(body, {.max_faults = 1}); !faults.empty()) {
    return SLB_check_state_name(faults[0].state);
  }
  const double volume = VolumeOfBody(body);
  if (!expected(volume)) return "wrong volume";
  const SecondOpinion second = AskOpenCascade(body);
  if (!second.valid) return "invalid for Open CASCADE";
  if (std::abs(second.volume / volume - 1) > kSecondOpinionTolerance) {
    return "Open CASCADE's volume differs";
  }
  return {};
}

// The body sent through a part file and back: the same in every respect.
std::string FaultAfterPartFile(Tag body, SLB_part_format format) {
  SLB_MEMORY_block_s block;
  MustSucceed(SLB_PART_transmit_b({&body, 1}, {format}, &block));
  Owned<Tag> parts;
  const SLB_error received = SLB_PART_receive_b(block, {format}, &parts.count, &parts.data);
  SLB_MEMORY_block_f(&block);
  if (received != SLB_ERROR_none_c) return "cannot be read back";
  SLB_DEBUG_BODY_compare_r_s compared;
  MustSucceed(SLB_DEBUG_BODY_compare(body, parts.data[0], {}, &compared));
  const bool same = compared.overall_state == SLB_compare_overall_same_c &&
                    compared.local_state == SLB_compare_local_same_c;
  SLB_DEBUG_BODY_compare_r_f(&compared);
  if (!same) return "differs once read back";
  if (VolumeOfBody(parts.data[0]) != VolumeOfBody(body)) return "another volume once read back";
  return CheckBody(parts.data[0]).empty() ? std::string() : "fails the check once read back";
}

Tag MakeTransform() {
  Tag turn = SLB_null_tag, mirror = SLB_null_tag, scale = SLB_null_tag;
  Tag both = SLB_null_tag, all = SLB_null_tag;
  MustSucceed(SLB_TRANSF_create_rotation({0.01, 0.02, 0}, {0.3, 0.4, 0.5}, 0.7, &turn));
  MustSucceed(SLB_TRANSF_create_reflection({0, 0.01, 0}, {1, 1, 0}, &mirror));
  MustSucceed(SLB_TRANSF_create_equal_scale(kScale, {}, &scale));
  MustSucceed(SLB_TRANSF_transform(turn, mirror, &both));
  MustSucceed(SLB_TRANSF_transform(both, scale, &all));
  return all;
}

struct Step {
  std::string name;
  SLB_error error = SLB_ERROR_none_c;
  std::string fault;  // Of what was made.
};

Step Transformed(Tag body, double volume) {
  SLB_TOPOL_local_r_s local;
  const SLB_error error =
      SLB_BODY_transform_2(body, MakeTransform(), SLB_linear_resolution, {}, nullptr, &local);
  SLB_TOPOL_local_r_f(&local);
  if (error != SLB_ERROR_none_c) return {"transform", error};
  const double scaled = volume * kScale * kScale * kScale;
  return {"transform", error, FaultOf(body, [&](double v) {
            return std::abs(v / scaled - 1) < kSecondOpinionTolerance;
          })};
}

Step CornerCut(Tag body, Tag vertex, double volume) {
  const double width = LeastWidth(body);
  const Vec3 at = PositionOf(vertex) + width * Vec3{0.011, 0.007, -0.003};
  Tag ball = SLB_null_tag;
  MustSucceed(
      SLB_BODY_create_solid_sphere(kBallRadius * width, {.location = {at.x, at.y, at.z}}, &ball));
  const double ballVolume = VolumeOfBody(ball);
  const SLB_error error = SLB_BODY_subtract(body, {&ball, 1}, {}, nullptr);
  if (error != SLB_ERROR_none_c) return {"corner cut", error};
  return {"corner cut", error,
          FaultOf(body, [&](double v) { return v < volume && v > volume - ballVolume; })};
}

Step Rounded(Tag body, Tag edge, bool convex, bool blend, double volume) {
  const double width = LeastWidth(body);
  const SLB_error error = blend ? SLB_EDGE_make_blends({&edge, 1}, kBlendRadius * width)
                                : SLB_EDGE_make_chamfers({&edge, 1}, kChamferDistances[0] * width,
                                                         kChamferDistances[1] * width);
  const char* name = blend ? "blend" : "chamfer";
  if (error != SLB_ERROR_none_c) return {name, error};
  return {name, error, FaultOf(body, [&](double v) { return convex ? v < volume : v > volume; })};
}

// Sharp edges, with whether each is convex.
std::vector<std::pair<Tag, bool>> SharpEdges(Tag body) {
  std::vector<std::pair<Tag, bool>> sharp;
  for (Tag edge : EdgesOf(body)) {
    SLB_EDGE_convexity convexity{};
    if (SLB_EDGE_ask_convexity(edge, {}, &convexity) != SLB_ERROR_none_c) continue;
    if (convexity == SLB_EDGE_convexity_convex_c || convexity == SLB_EDGE_convexity_concave_c) {
      sharp.emplace_back(edge, convexity == SLB_EDGE_convexity_convex_c);
    }
  }
  return sharp;
}

// At most `count` of the list, spread over it.
template <typename T>
std::vector<T> SpreadOver(const std::vector<T>& list, int count) {
  std::vector<T> picked;
  const std::size_t stride = std::max<std::size_t>(1, list.size() / count);
  for (std::size_t i = 0; i < list.size() && std::ssize(picked) < count; i += stride) {
    picked.push_back(list[i]);
  }
  return picked;
}

// Runs each step from the state in which the body came in.
std::vector<Step> Model(Tag body) {
  const double volume = VolumeOfBody(body);
  std::vector<std::function<Step()>> steps;
  for (SLB_part_format format : {SLB_part_format_text_c, SLB_part_format_binary_c}) {
    steps.push_back([=] { return Step{"part file", 0, FaultAfterPartFile(body, format)}; });
  }
  steps.push_back([=] { return Transformed(body, volume); });
  for (Tag vertex : SpreadOver(VerticesOf(body), kCornersToCut)) {
    steps.push_back([=] { return CornerCut(body, vertex, volume); });
  }
  for (const auto& [edge, convex] : SpreadOver(SharpEdges(body), kEdgesToRound)) {
    for (bool blend : {true, false}) {
      steps.push_back([=] { return Rounded(body, edge, convex, blend, volume); });
    }
  }
  std::vector<Step> done;
  Tag mark = SLB_null_tag;
  MustSucceed(SLB_PARTITION_make_pmark(PartitionOf(body), &mark));
  for (const auto& step : steps) {
    done.push_back(step());
    MustSucceed(SLB_PMARK_goto_2(mark));
  }
  return done;
}

}  // namespace

int main(int count, char** arguments) {
  if (count < 2) {
    std::puts("usage: real_part_modelling FOLDER [-v]");
    return 2;
  }
  const bool verbose = count > 2 && arguments[2] == std::string_view("-v");
  std::map<std::string, std::map<SLB_error, int>> outcomes;
  int faulty = 0;
  for (const std::filesystem::path& file : StepFilesIn(arguments[1])) {
    const KernelSession session;
    for (Tag body : ReadStep(file).bodies) {
      for (const Step& step : Model(body)) {
        ++outcomes[step.name][step.error];
        faulty += !step.fault.empty();
        if (!step.fault.empty() || (verbose && step.error != SLB_ERROR_none_c)) {
          std::printf("%s, %s: code %d %s\n", StepFileName(file, arguments[1]).c_str(),
                      step.name.c_str(), step.error, step.fault.c_str());
        }
      }
    }
  }
  for (const auto& [name, codes] : outcomes) {
    std::printf("%-10s by code:", name.c_str());
    for (const auto& [error, times] : codes) std::printf("  %d x %d", error, times);
    std::puts("");
  }
  std::printf("%d made something faulty\n", faulty);
  return faulty == 0 ? 0 : 1;
}
