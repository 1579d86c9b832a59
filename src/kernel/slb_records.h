#pragma once

// The small records that the members of SLBUtils take. They are meant for designated initialisers:
//   utils.GetGeometryData(face, {.position = &origin, .direction = &axis, .radius = &radius});

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/tag.h"
#include "foundation/vec.h"
#include "kernel/kernel_fwd.h"

// What to read of a geometry. Outputs that its class does not have are left alone.
struct GeometryQuery {
  Tag* geometry = nullptr;
  const Xform* transform = nullptr;  // An input: places the positions and directions.
  Vec* position = nullptr;           // A centre, or a point of the plane, line or axis.
  Dir* direction = nullptr;          // A normal or an axis; never turned round by a face's sense.
  double* radius = nullptr;          // A torus's major radius; an ellipse's first.
  double* halfAngle = nullptr;
  double* minorRadius = nullptr;  // An ellipse's second radius.
  Dir* referenceDirection = nullptr;
  std::string* text = nullptr;  // A readable description is appended.
};

// The values that define a new analytic geometry. Each class takes those that it needs.
struct GeometryValues {
  std::optional<Vec> position;
  std::optional<Dir> axis;
  std::optional<double> radius;
  std::optional<double> halfAngle;
  std::optional<double> minorRadius;
  std::optional<Dir> referenceDirection;
};

// Where to append the entities that differ between two states of a partition.
struct ChangeLists {
  std::vector<Tag>* created = nullptr;
  std::vector<Tag>* modified = nullptr;
  std::vector<Tag>* deleted = nullptr;
};

// The classes to put in ChangeLists. With none set, every class is reported.
struct ChangeFilter {
  bool faces = false;
  bool edges = false;  // A modified fin counts as its edge.
  bool vertices = false;
};

// An offset curve, the curve that it was offset from, and the group that ties them together.
struct OffsetCurveGroupMembers {
  Tag base = kNullTag;
  Tag offset = kNullTag;
  Tag group = kNullTag;
};

// The whole content of one label, for carrying it from one curve to another.
struct LabelledData {
  Tag definition = kNullTag;
  std::vector<int> version;
  std::vector<int> integers;
  std::vector<double> doubles;
  std::string strings;
};

// How finely to sample a curve. A limit of 0 does not apply.
struct SamplingTolerances {
  double chordHeight = 0.0;
  double chordAngle = 0.0;
  double chordLength = 0.0;
};

// What to read of a face at a point. The derivatives come as unit directions.
struct FacePointQuery {
  Dir* normal = nullptr;
  Dir* uDerivative = nullptr;
  Dir* vDerivative = nullptr;
  double* u = nullptr;
  double* v = nullptr;
};

// What to read of the tightest box round a curve or a surface.
struct NonAlignedBoxQuery {
  Vec* centre = nullptr;
  std::vector<Dir>* axes = nullptr;  // Three axes and the three sizes along them.
  std::vector<double>* sizes = nullptr;
  int* dimension = nullptr;
};

// What to read of a B-curve. Each output is replaced.
struct BCurveQuery {
  Tag* curve = nullptr;
  int* degree = nullptr;
  std::vector<Vec>* controlPoints = nullptr;  // With the weights divided out.
  std::vector<double>* weights = nullptr;     // None unless it is rational.
  std::vector<double>* knots = nullptr;       // Each repeated by its multiplicity.
  bool* rational = nullptr;
  bool* periodic = nullptr;
  bool* closed = nullptr;
  std::string* text = nullptr;
};

enum class BodyVerdict {
  kDifferent = 0,
  kEqual = 1,
  kEqualSoFar = 2,  // No real difference, but the kernel stopped at its limit of entries.
};

// How SLBUtils::DebugBodyCompare compares.
struct BodyCompareOptions {
  // With a report file name, writes bodies that differ to a part file, and the report beside it.
  bool writeOnDifference = false;
  std::string reportFileName;
  double tolerance = 0.0;
  bool compareGeometries = false;    // Also the geometry that is listed in the parts...
  bool matchIdentifiers = false;     // ...which must then agree in identifiers and defining data.
  bool compareGeometryData = false;  // The curves of wires must agree in their defining data.
};

// An edge, and +1 or -1.
using EdgeWithSense = std::pair<Tag, int>;

// A curve, and 0 for its start or 1 for its end.
using CurveEnd = std::pair<Tag, int>;
// For a curve end, the other ends that must meet there.
using CurveConnections = std::map<CurveEnd, std::vector<CurveEnd>>;
