// The judge of "support/changing_solid.h".

#include "support/changing_solid.h"

#include <cmath>

#include "corvane/geom/body_shape.h"
#include "corvane/model.h"
#include "support/scratch.h"

using namespace corvane;

namespace {

// Two digits inside the tolerance: asked for nine, Open CASCADE takes minutes over some free-form
// parts.
constexpr double kSecondOpinionAccuracy = ChangingSolid::kSecondOpinionTolerance / 100;

// An edit and its undo each need only the time before.
constexpr size_t kTimesKept = 2;

}  // namespace

ChangingSolid::ChangingSolid(SLB_tag body) : body_(body), opinion_(body, kSecondOpinionAccuracy) {}

// A body that fails is checked whole the next time, since what failed may not change again.
bool ChangingSolid::PassesCheck() {
  const std::optional<Tags> changed = FacesChangedSince(body_, cursor_);
  bool passes = false;
  if (changed) {
    Tags faces;
    std::ranges::copy_if(*changed, std::back_inserter(faces),
                         [&](Tag face) { return IsLive(face) && BodyOf(face) == body_; });
    passes = CheckBodyAround(body_, faces, {.max_faults = 1}, passed_).empty();
  } else {
    passes = CheckBody(body_, {.max_faults = 1}).empty();
  }
  if (passes) {
    Remember(changed);
  } else {
    cursor_ = 0;
  }
  opinion_.Follow();
  return passes;
}

// Since the last check, which passed unless the faces are not known, only those changed.
void ChangingSolid::Remember(const std::optional<Tags>& changed) {
  PassedShapes shapes;
  if (changed && !passed_.empty()) {
    shapes = passed_.back();
    for (Tag face : *changed) {
      if (IsLive(face) && BodyOf(face) == body_) {
        shapes.insert_or_assign(face, ShapeOfFace(face));
      } else {
        shapes.erase(face);
      }
    }
  } else {
    for (Tag face : FacesOf(body_)) shapes.emplace(face, ShapeOfFace(face));
  }
  passed_.push_back(std::move(shapes));
  if (passed_.size() > kTimesKept) passed_.erase(passed_.begin());
}

std::string ChangingSolid::FaultOf() {
  if (!PassesCheck()) return "check";
  if (BodyTypeOf(body_) != SLB_BODY_type_solid_c) return "not-solid";
  second_ = opinion_.Ask();
  if (!second_.valid) return "open-cascade";
  // Both from one apex, which stays near the faces of the body as first judged.
  if (std::abs(second_.volume / Volume() - 1) > kSecondOpinionTolerance) {
    return "open-cascade-volume";
  }
  return {};
}

bool ChangingSolid::IsInMemoryOpinion(std::string_view fault) {
  return fault.starts_with("open-cascade");
}

ChangingSolid::Reading ChangingSolid::ReadBack() const {
  const ScratchFile file("written.step");
  Reading reading;
  reading.written = WriteStep({&body_, 1}, file.Path()) == SLB_ERROR_none_c;
  if (reading.written) {
    reading.file = AskOpenCascade(file.Path(), opinion_.Apex(), kSecondOpinionAccuracy);
  }
  return reading;
}

std::string ChangingSolid::FaultOfReading(const Reading& reading, double volume) {
  if (!reading.written) return "unwritten";
  if (reading.file.solids != 1) return "file-solids-" + std::to_string(reading.file.solids);
  if (!reading.file.valid) return "file-invalid";
  if (std::abs(reading.file.volume / volume - 1) > kSecondOpinionTolerance) return "file-volume";
  return {};
}

double ChangingSolid::Volume() {
  const Vec3& apex = opinion_.Apex();
  if (apex_ != apex) {
    measured_ = 0;
    apex_ = apex;
  }
  const std::optional<Tags> changed = FacesChangedSince(body_, measured_);
  if (!changed) shares_.clear();
  for (Tag face : changed ? *changed : FacesOf(body_)) {
    if (IsLive(face) && BodyOf(face) == body_) {
      const TrimmedFace shape = ShapeOfFace(face);
      shares_.insert_or_assign(face, shape.Volume(apex).amount + shape.Strips(apex).amount);
    } else {
      shares_.erase(face);
    }
  }
  double volume = 0;
  for (const auto& [face, share] : shares_) volume += share;
  return volume;
}
