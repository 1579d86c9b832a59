#pragma once

// STEP files, and Open CASCADE's opinion of a body: for tests, benchmarks and examples.
// A kernel session must be running.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "corvane/geom/trimmed_face.h"
#include "corvane/geom/vector.h"
#include "corvane/types.h"

namespace corvane {

namespace bridge {
class Exporter;
class ExportMemo;
}  // namespace bridge

struct StepContents {
  std::vector<SLB_tag> bodies;
  std::string refusal;  // Why there are no bodies; empty on success.
};

// Makes a body, in metres and in the current partition, of each solid in the file. Seams are taken
// out, and edges and vertices are worked out again from the surfaces. Every body passes the body
// check, and one with an edge or a vertex looser than its `LoosenessBound` passes Open CASCADE's
// check and measure as well: otherwise the whole file is refused, and nothing is made.
StepContents ReadStep(const std::filesystem::path& file);

// The STEP files anywhere below the folder, in name order: those named .step or .stp, whatever the
// case of the name.
std::vector<std::filesystem::path> StepFilesIn(const std::filesystem::path& folder);

// The name of a file that StepFilesIn found, as it is listed: its path from the folder. A file that
// is a link is named by the link, never by where the link points, so that every report on a folder
// names its parts alike.
std::string StepFileName(const std::filesystem::path& file, const std::filesystem::path& folder);

// Writes solids or sheets, in millimetres.
SLB_error WriteStep(SLB_tags bodies, const std::filesystem::path& file);

// A check and a volume that owe nothing to ours.
struct SecondOpinion {
  bool valid = false;
  double volume = 0;  // In cubic metres, and good to about six digits.
};

// The faces of the solids in a STEP file, as Open CASCADE reads them: for what a file that is not
// read as ours would have held.
struct StepFaceKinds {
  int planes = 0;
  int cylinders = 0;
  int others = 0;
};
StepFaceKinds FaceKindsInStep(const std::filesystem::path& file);

// `accuracy` is relative, of each face's share of the volume: Open CASCADE refines its measure
// until its own estimate of the error is below it. A check that needs fewer digits asks for fewer
// and is much the faster on free-form faces of many patches. Each face's share is measured as an
// `OpinionOfChanges` measures it, from the same place as its first opinion, the middle of the
// body's box, so that the two give the same volume.
SecondOpinion AskOpenCascade(SLB_tag body, double accuracy = 1e-9);
// Of the solids in a STEP file, as Open CASCADE's reader makes them with its own healing: how
// many there are, whether each passes its check, and their volume, each measured whole from a
// place of Open CASCADE's choosing, to `accuracy` as above. Not valid when there are none.
struct FileOpinion : SecondOpinion {
  int solids = 0;
};
FileOpinion AskOpenCascade(const std::filesystem::path& file, double accuracy = 1e-9);
// The same, but each solid measured face by face from `apex`, in metres, as a solid read from a
// file needs to be to be held against ours. A STEP file keeps no tolerance for each edge, so where
// the faces of a loose edge do not meet, each face of the solid read ends at the foot of the
// edge's curve on it, and the two are apart by as much as their surfaces are there. Measured
// whole, the solid is then open along the edge, and its volume moves with the place it is
// measured from by that open area times how far that place is: a solid a tenth of a metre from
// Open CASCADE's origin may read 1e-4 short of ours. Each face here closes its gap with the strip
// from its boundary to the edge's curve, as the opinion of a body in memory measures it.
FileOpinion AskOpenCascade(const std::filesystem::path& file, const Vec3& apex,
                           double accuracy = 1e-9);

// Open CASCADE's opinion of one body as edits change it, at a cost that follows what they changed.
// The first opinion is of the whole body. Each later one exports, checks and measures again only
// the faces that changed since the last, as the body's record of changed faces tells; the other
// faces keep their share of the volume. The faces that touch them go out too, each with only its
// loops that share an edge or a vertex with them: every edge and vertex of a face that changed is
// then exported as in the whole body, and checked against every edge and face that has it. Each
// of their edges must also be used once each way, as in a closed shell. A face that did not
// change has the edges and vertices that the last opinion judged, so none of its faults is new.
// A face of many holes keeps a share for each hole and one for its other loops, since a share is
// a sum over the boundary. When it changed but kept its surface, it goes out with its other loops,
// the holes that changed and the holes near any trim that changed, and only the shares of what
// changed are measured again.
// A face that the record names but that is as the last opinion had it, or as the one before did,
// is taken as it was then, with its share: so an edit that is undone before the next opinion costs
// nothing more than the edit alone. Its edges and vertices are as an opinion judged them, each
// against the faces that have it, since a change to an edge or a vertex is a change to each of its
// faces.
// A fault found on the faces is confirmed, or not, by a check of the whole body, as is any
// opinion after the record has lost track, once the units no longer suit the body's size, when
// every face changed, and of a body of more than one shell, whose nesting only the whole can tell.
// However many of its faces changed, a body is otherwise judged for them alone, since some faces
// cost far more than others.
class OpinionOfChanges {
 public:
  explicit OpinionOfChanges(SLB_tag body, double accuracy = 1e-9);
  ~OpinionOfChanges();
  OpinionOfChanges(const OpinionOfChanges&) = delete;
  OpinionOfChanges& operator=(const OpinionOfChanges&) = delete;
  SecondOpinion Ask();
  // Where the cones that measure the shares rise from: the middle of the body's box at the first
  // opinion, wherever edits take the box since. A body read from a file closes only to within the
  // gaps that the file leaves at its edges and vertices, and a cone measure of it moves with the
  // apex by that open area times how far the apex goes. One edit drew a thin spike two metres
  // out of a keyboard plate: the middle of the box went 1.15 m from the gaps, which had not moved,
  // and our measure and this one, which close the gaps each its own way, drew 4.6e-5 apart.
  // Measure ours from here to compare the two.
  const Vec3& Apex() const { return apex_; }
  // How many faces the last opinion measured again: all of them when it judged the whole body.
  int FacesMeasured() const { return facesMeasured_; }
  // Takes note of the faces that changed so far. The record of a body's changes keeps only so
  // many, and a long edit followed by a roll may outrun it: noting them between the two keeps
  // the next opinion to the faces.
  void Follow();

 private:
  // A face as it was last measured, and its share of the volume.
  struct Measured {
    TrimmedFace shape;
    double rest = 0;              // Of the loops that are not in `holes`.
    std::map<int, double> holes;  // By loop: none unless the face has many.
  };
  // What of a face that changed goes out to be checked, and how it is measured.
  struct Plan;

  SecondOpinion Whole();
  SecondOpinion AroundFaces(const std::vector<SLB_tag>& faces, double scale);
  bool Recall(SLB_tag face);
  Plan PlanFor(SLB_tag face, const std::map<int, int>& bounding) const;
  void Measure(SLB_tag face, const Plan& plan, const bridge::Exporter& exported);
  double Sum() const;

  SLB_tag body_;
  double accuracy_;
  std::uint64_t cursor_ = 0;
  std::set<SLB_tag> changed_;  // Since the last opinion, as far as followed.
  bool lost_ = false;          // Whether some changes since then are not known.
  double scale_ = 0;           // Of the units of the shares; 0 when they are not known to be sound.
  bool placed_ = false;        // Whether the first opinion has placed the apex.
  int facesMeasured_ = 0;
  Vec3 apex_;                             // Of the cones whose volumes are the shares.
  std::map<SLB_tag, Measured> measured_;  // Each face, as of the last valid opinion.
  std::map<SLB_tag, Measured> earlier_;   // As an earlier one had it, where that differs.
  // The faces around those that change go out again and again, and their edges need not be
  // fitted each time.
  std::unique_ptr<bridge::ExportMemo> memo_;
};

}  // namespace corvane
