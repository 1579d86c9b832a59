// Finds, through the API, the holes of every STEP file in a folder and the patterns among them,
// with and without patterns of patterns. A find may find nothing but must never crash, and must
// leave the part as it was: its faces, its volume and a valid body. Each pattern is printed with
// its shape, its counts and spacings, and the number of its occurrences whose hole does not stand
// where the pattern puts it, which must be none.
//
//   real_part_patterns FOLDER [PART_OF_A_NAME]
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <stdexcept>
#include <string>

#include "api_calls.h"
#include "corvane/step.h"
#include "support/solids.h"
#include "zelmo/zelmo.h"

namespace {

using namespace ZELMO;

constexpr double kVolumeTolerance = 1e-9;
constexpr double kDegreesPerRadian = 180 / std::numbers::pi;

struct Tally {
  int holes = 0;
  int patterns = 0;
  int ofPatterns = 0;  // Found when patterns of patterns are asked for, inner and outer.
  int misplaced = 0;   // Occurrences of the patterns whose hole is not where they put it.
  double milliseconds = 0;
  std::vector<std::string> lines;
  std::string fault;  // Empty for a part left as it was.
};

int Present(const PatternData& pattern) {
  int present = 0;
  for (int index : pattern.GetOccurrences()) present += index >= 0;
  return present;
}

struct Point {
  double x, y, z;
};

Point Plus(Point a, Point b, double s) { return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z}; }
double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point Cross(Point a, Point b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// `p` turned about the line through `centre` along the unit `axis` by `angle`, right-handed.
Point Turned(Point p, Point centre, Point axis, double angle) {
  const Point v = Plus(p, centre, -1);
  const Point along = Plus({0, 0, 0}, axis, Dot(axis, v));
  const Point across = Plus(v, along, -1);
  const Point turned =
      Plus(Plus(along, across, std::cos(angle)), Cross(axis, across), std::sin(angle));
  return Plus(centre, turned, 1);
}

Point OriginOf(const FeatureData& feature) {
  const Array<double>& at = feature.GetOrigin();
  return {at[0], at[1], at[2]};
}

// The occurrences whose hole does not stand where the pattern puts that occurrence, at the
// precision of the part's own rounding.
int Misplaced(const PatternData& pattern, const Array<FeatureData>& features) {
  constexpr double kPlacement = 1e-6;
  const Array<int>& occurrences = pattern.GetOccurrences();
  int first = -1;
  for (int k = 0; k < occurrences.GetSize() && first < 0; ++k) {
    if (occurrences[k] >= 0) first = k;
  }
  int misplaced = 0;
  for (int k = 0; k < occurrences.GetSize(); ++k) {
    if (occurrences[k] < 0) continue;
    Point expected;
    if (pattern.GetType() == PatternDataTypeRectangular) {
      const Position& o = pattern.GetOrigin();
      const Direction& x = pattern.GetXDirection();
      const Direction& y = pattern.GetYDirection();
      const int i = k % pattern.GetXCount();
      const int j = k / pattern.GetXCount();
      expected = Plus(Plus({o.x, o.y, o.z}, {x.x, x.y, x.z}, i * pattern.GetXSpacing()),
                      {y.x, y.y, y.z}, j * pattern.GetYSpacing());
    } else {
      const Position& c = pattern.GetCentre();
      const Direction& a = pattern.GetAxis();
      expected = Turned(OriginOf(features[occurrences[first]]), {c.x, c.y, c.z}, {a.x, a.y, a.z},
                        (k - first) * pattern.GetSpacing());
    }
    const Point off = Plus(OriginOf(features[occurrences[k]]), expected, -1);
    misplaced += std::sqrt(Dot(off, off)) > kPlacement;
  }
  return misplaced;
}

std::string Describe(const PatternData& pattern) {
  char text[256];
  if (pattern.GetType() == PatternDataTypeRectangular) {
    std::snprintf(text, sizeof text, "  grid shape %d  %d x %d (%d present)  spacing %.6g x %.6g",
                  static_cast<int>(pattern.GetShape()), pattern.GetXCount(), pattern.GetYCount(),
                  Present(pattern), pattern.GetXSpacing(), pattern.GetYSpacing());
  } else {
    std::snprintf(
        text, sizeof text, "  circle shape %d  %d (%d present)  spacing %.6g deg  radius %.6g  %s",
        static_cast<int>(pattern.GetShape()), pattern.GetCount(), Present(pattern),
        pattern.GetSpacing() * kDegreesPerRadian, pattern.GetRadius(),
        pattern.GetSpacingType() == CircularPatternSpacingTypeFullCircle ? "closed" : "arc");
  }
  return text;
}

void FindPatternsOf(Interface& api, int body, Tally& tally) {
  const int holeOptions = Ok(api.CreateFindGeometricHoleFeaturesOptions());
  const int ofPatterns = Ok(api.CreateFindGeometricFeaturePatternsOptions());
  Ok(api.FindGeometricFeaturePatternsOptionsSetFindPatternsOfPatterns(ofPatterns, true));
  const auto start = std::chrono::steady_clock::now();
  Array<HoleFeatureData> holes;
  tally.holes += Ok(api.FindGeometricHoleFeatures(holeOptions, {body}, holes));
  Array<FeatureData> features;
  for (const HoleFeatureData& hole : holes) features.Add(hole);
  Array<PatternData> patterns;
  tally.patterns += Ok(api.FindGeometricFeaturePatterns(0, features, patterns));
  Array<PatternData> nested;
  tally.ofPatterns += Ok(api.FindGeometricFeaturePatterns(ofPatterns, features, nested));
  tally.milliseconds +=
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  for (const PatternData& pattern : patterns) {
    const int misplaced = Misplaced(pattern, features);
    tally.misplaced += misplaced;
    tally.lines.push_back(Describe(pattern) + "  misplaced " + std::to_string(misplaced));
  }
}

Tally Examine(const std::filesystem::path& file) {
  const KernelSession session;
  const corvane::StepContents contents = corvane::ReadStep(file);
  Tally tally;
  if (contents.bodies.empty()) {
    tally.fault = "refused: " + contents.refusal;
    return tally;
  }
  if (const LoadResult loaded = LoadUnit(); loaded.code) throw std::runtime_error(loaded.message);
  Interface& api = *Ok(CreateInteraction());
  for (const SLB_tag body : contents.bodies) {
    const double volume = BodyVolume(body);
    const std::size_t faces = BodyFaces(body).size();
    FindPatternsOf(api, body, tally);
    if (BodyFaces(body).size() != faces) tally.fault = "faces changed";
    if (std::abs(BodyVolume(body) / volume - 1) > kVolumeTolerance) tally.fault = "volume changed";
    if (!IsValidBody(body)) tally.fault = "invalid afterwards";
    if (tally.misplaced) tally.fault = "occurrences misplaced";
  }
  api.Destroy();
  return tally;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [PART_OF_A_NAME]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<std::string> files = StepFilesOf(folder);
  if (argc > 2)
    std::erase_if(files, [&](const std::string& f) { return f.find(argv[2]) == f.npos; });
  std::size_t unchanged = 0;
  std::printf("%-62s %6s %8s %10s %9s\n", "part", "holes", "patterns", "of-patt.", "ms");
  for (const std::string& file : files) {
    const Tally tally = Examine(folder / file);
    std::printf("%-62s %6d %8d %10d %9.1f  %s\n", file.c_str(), tally.holes, tally.patterns,
                tally.ofPatterns, tally.milliseconds,
                tally.fault.empty() ? "ok" : tally.fault.c_str());
    for (const std::string& line : tally.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    unchanged += tally.fault.empty();
  }
  std::printf("%zu of %zu parts left as they were\n", unchanged, files.size());
  return !files.empty() && unchanged == files.size() ? 0 : 1;
}
