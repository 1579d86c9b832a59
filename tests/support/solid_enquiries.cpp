// The pickers and judges of "support/solids.h".

#include <set>
#include <sstream>
#include <stdexcept>

#include "corvane/checking.h"
#include "corvane/convert.h"
#include "corvane/geom/body_shape.h"
#include "corvane/memory.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "support/solids.h"

using namespace corvane;

namespace {

// Wide enough for a point that was written with few digits.
constexpr double kPickTolerance = 1e-6;
// Scaled by the expected volume, so a block of 300000 may be out by 0.0003.
constexpr double kRelativeVolumeTolerance = 1e-9;
constexpr double kSecondOpinionTolerance = 1e-5;

// Takes the candidates by value and strikes out those that fail `isAt`, so the caller's list stays
// whole. Exactly one must be left. None or several throw with the count in the message, as in "0
// faces at (5, 5, 9)", so a badly placed point stops the test at the pick instead of handing on a
// wrong tag.
template <typename IsAt>
SLB_tag TheOneAt(const char* kind, Tags candidates, const SLB_vector_s& point, IsAt&& isAt) {
  std::erase_if(candidates, [&](Tag tag) { return !isAt(tag, ReadVector(point)); });
  if (candidates.size() == 1) return candidates.front();
  std::ostringstream message;
  message << candidates.size() << ' ' << kind << " at (" << point.x << ", " << point.y << ", "
          << point.z << ')';
  throw std::runtime_error(message.str());
}

}  // namespace

// --- Picking ---

SLB_tag FaceAt(SLB_tag body, const SLB_vector_s& point) {
  return TheOneAt("faces", FacesOf(body), point, [](Tag face, const Vec3& at) {
    // A surface runs on past the face's edges and coplanar faces lie on the same plane, so the
    // point must also fall within the face's trims.
    return SurfaceOf(face).Contains(at, kPickTolerance) &&
           ShapeOfFace(face).Locate(at, kPickTolerance);
  });
}

SLB_tag EdgeAt(SLB_tag body, const SLB_vector_s& point) {
  return TheOneAt("edges", EdgesOf(body), point, [](Tag edge, const Vec3& at) {
    // An edge may have no curve of its own. That is tested first, because the next line needs one.
    // The projection is held to the edge's range, so a point further along the same line does not
    // match.
    return GeometryOf(edge) != SLB_null_tag &&
           CurveOf(edge).Project(at, EdgeRange(edge)).distance <= kPickTolerance;
  });
}

SLB_tag VertexAt(SLB_tag body, const SLB_vector_s& point) {
  return TheOneAt("vertices", VerticesOf(body), point, [](Tag vertex, const Vec3& at) {
    return AreCoincident(PositionOf(vertex), at, kPickTolerance);
  });
}

std::vector<SLB_tag> BodyFaces(SLB_tag body) { return FacesOf(body); }
std::vector<SLB_tag> BodyEdges(SLB_tag body) { return EdgesOf(body); }
std::vector<SLB_tag> BodyVertices(SLB_tag body) { return VerticesOf(body); }

// Floods the faces into groups that inner-loop edges keep apart, then drops each group with a face
// that has an inner loop, since that is a host. A block with one round hole has its six outer
// faces in a host group, and leaves one feature: the wall of the hole.
std::vector<std::vector<SLB_tag>> InsetFeaturesOf(SLB_tag body) {
  std::set<Tag> borders, seen;
  for (Tag face : FacesOf(body)) {
    const TrimmedFace shape = ShapeOfFace(face);
    for (int i = 0; i < std::ssize(shape.Loops()); ++i) {
      if (shape.KindOfLoop(i) != LoopKind::kInner) continue;
      for (const Trim& trim : shape.Loops()[i].trims) borders.insert(trim.edge);
    }
  }
  std::vector<Tags> features;
  for (Tag first : FacesOf(body)) {
    if (!seen.insert(first).second) continue;
    Tags faces{first};
    bool isHost = false;
    // The list grows as it is walked, so this goes by index and reads the size afresh: push_back
    // may move the elements.
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const TrimmedFace shape = ShapeOfFace(faces[i]);
      for (int loop = 0; loop < std::ssize(shape.Loops()); ++loop) {
        isHost = isHost || shape.KindOfLoop(loop) == LoopKind::kInner;
      }
      for (Tag edge : EdgesOf(faces[i])) {
        const Tag other = OtherFace(edge, faces[i]);
        // Marking the face as seen must come last. A face across a border that was marked here
        // would never start a group of its own.
        if (other && !borders.contains(edge) && seen.insert(other).second) faces.push_back(other);
      }
    }
    // Without any inner loop no group is a host, and the whole body would pass for a feature.
    if (!isHost && !borders.empty()) features.push_back(std::move(faces));
  }
  return features;
}

// --- Judging ---

double BodyVolume(SLB_tag body) { return VolumeOfBody(body); }

testing::AssertionResult IsValidBody(SLB_tag body) {
  Owned<SLB_check_fault_s> faults;
  // An error means that the check itself did not run through, which is told apart from a body with
  // faults.
  if (const SLB_error error = SLB_BODY_check(body, {}, &faults.count, &faults.data)) {
    return testing::AssertionFailure() << "the check failed with error " << error;
  }
  if (faults.count == 0) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  for (const SLB_check_fault_s& fault : faults) {
    failure << '\n'
            << SLB_check_state_name(fault.state) << ": " << fault.entity << ", " << fault.other
            << " at (" << fault.position.x << ", " << fault.position.y << ", " << fault.position.z
            << ')';
  }
  return failure;
}

// Each test runs only once those before it have passed, so the message names the first thing
// wrong.
testing::AssertionResult IsValidSolid(SLB_tag body, double volume) {
  if (const testing::AssertionResult valid = IsValidBody(body); !valid) return valid;
  if (BodyTypeOf(body) != SLB_BODY_type_solid_c)
    return testing::AssertionFailure() << "not a solid";
  const double actual = BodyVolume(body);
  if (std::abs(actual - volume) > kRelativeVolumeTolerance * volume) {
    return testing::AssertionFailure() << "the volume is " << actual << ", not " << volume;
  }
  const SecondOpinion opinion = AskOpenCascade(body);
  if (!opinion.valid) return testing::AssertionFailure() << "Open CASCADE finds it invalid";
  // Held against the expected volume, not the kernel's own, and more loosely: 300000 may be out by
  // 3.
  if (std::abs(opinion.volume - volume) > kSecondOpinionTolerance * volume) {
    return testing::AssertionFailure()
           << "Open CASCADE makes the volume " << opinion.volume << ", not " << volume;
  }
  return testing::AssertionSuccess();
}
