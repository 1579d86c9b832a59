#pragma once

// A solid judged again after each of a run of edits, rolls and refusals, as the random sessions
// and the real-part benchmarks judge theirs. The first judgement is of the whole body; each later
// one checks and measures again only where faces changed since the one before, so that a small
// edit is judged quickly however large the body. The shapes of the faces at the last two checks
// that passed are kept, so that an edit that is undone is judged again for little. A fault that
// the whole body check or Open CASCADE's whole check would find on a face that changed is still
// found. Its volume is measured again, in the same way, only at the faces that changed.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/geom/body_shape.h"
#include "corvane/step.h"
#include "corvane/types.h"

class ChangingSolid {
 public:
  // Open CASCADE's volume must agree with ours to this share.
  static constexpr double kSecondOpinionTolerance = 1e-5;

  explicit ChangingSolid(SLB_tag body);

  // Whether the body passes the body check.
  bool PassesCheck();
  // Why the body is not a valid solid that Open CASCADE finds valid and of our volume; empty when
  // it is one. The fault is ours ("check", "not-solid"), or that of Open CASCADE's opinion of the
  // body in memory ("open-cascade", "open-cascade-volume"), which IsInMemoryOpinion tells.
  std::string FaultOf();
  static bool IsInMemoryOpinion(std::string_view fault);
  // Open CASCADE's opinion of the body in memory at the last FaultOf that came to ask it.
  const corvane::SecondOpinion& InMemoryOpinion() const { return second_; }

  // The body written as a STEP file, as an application writes its result, and read back by Open
  // CASCADE as the next system to open it would: with the reader's own healing, each solid
  // checked, and measured face by face from the apex that ours is measured from, each face with
  // the strips that close it to its edges' curves, to the accuracy that the second opinion asks
  // for. A file holds no tolerance for each edge, so a solid read from it is open by as much as
  // the body's loose edges are, and measured whole it would move with the place it is measured
  // from. The whole body is written and read, so this costs as much as reading the part does.
  struct Reading {
    bool written = false;
    corvane::FileOpinion file;
  };
  Reading ReadBack() const;
  // Why a reading is not one valid solid of `volume`, to the second opinion's tolerance:
  // "unwritten", "file-solids-N" for N solids other than one, "file-invalid" or "file-volume";
  // empty when it is.
  static std::string FaultOfReading(const Reading& reading, double volume);
  // Our volume, from the apex of the opinion of changes (see "corvane/step.h"), as
  // `corvane::VolumeOfBody` measures it from there. Each face's share is kept, and measured again
  // once the face changes: the shares of a part of a thousand faces, some free-form, take a fifth
  // of a second to measure, where the faces that a small edit changes take milliseconds.
  double Volume();

 private:
  // Takes note of the faces' shapes after a check that passed.
  void Remember(const std::optional<std::vector<SLB_tag>>& changed);

  SLB_tag body_;
  std::uint64_t cursor_ = 0;                   // Of the faces changed since the last body check.
  std::vector<corvane::PassedShapes> passed_;  // The latest last.
  corvane::OpinionOfChanges opinion_;
  corvane::SecondOpinion second_;
  std::uint64_t measured_ = 0;         // The cursor of the faces changed since `shares_`.
  std::optional<corvane::Vec3> apex_;  // Of `shares_`.
  std::map<SLB_tag, double> shares_;   // Of the volume, by face.
};
