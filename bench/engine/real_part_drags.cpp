// Drags every planar face of every STEP file in a folder a little along its normal, both ways, and
// moves and narrows every hole, through the API as an application does, under both configure
// algorithms. Each edit is configured, started, stepped, updated and ended, and then undone by
// rolling back to a mark; coplanar, coaxial and tangent faces and blends are found, as drag_face
// finds them.
//
//   [ZELMO_FIND_BY_CLASSES=1] [ZELMO_READ_BACK=1] real_part_drags FOLDER [PART_OF_A_NAME] [-v]
//
// The first switch has the first algorithm find by classes, as the second does. The second has
// the body of every edit that our checks pass written as a STEP file, as an application writes
// it, and read back by Open CASCADE: see "Reading back" below.
//
// Each part lies where its file puts it, read in metres; a mechanical part of less than a metre,
// as these are, lies far inside the kernel's model space.
//
// An edit succeeds when its face reaches the new place, with the faces it began with or fewer, in
// a body that passes our check and Open CASCADE's; one that lost faces (merged into a neighbour,
// repaired away where faces ran into each other, or run over) names them, and the totals count it.
// It may be refused, with the model as it was. It fails when it adds faces, when it answers success
// but the face has not moved, when the body or its file read back is invalid or a refusal changed
// it, when undoing it does not give the part back, when the program crashes and when an edit takes
// longer than the time limit. Each part and algorithm runs in a process of its own, so that a
// crash or a hang costs one edit; the run goes on from the next.
//
// Each process judges the body as read, by both checks, before its first edit and within the time
// that reading has: the checks in an edit's time are those of what the edit changed.
//
// Reading back: an ok edit's body must also be one that the next system to open its file reads as
// one valid solid of our volume. The file is of the whole body, so reading it back costs about as
// much as reading the part, far more than the checks of what an edit changed: it is off unless
// asked for. Its time counts with the checks', and it has the time of reading, not that of an
// edit. Where the file and Open CASCADE's opinion of the body in memory disagree, the edit is
// "in-mem" or "in-file", for the side that rejects it ("bench/engine/edit_outcomes.h").
//
// A part that is not read as one solid says why, and fails every edit it would have had. Those are
// not known without the solid, so they are counted from Open CASCADE's reading of the file: two
// for each planar face and two for each cylindrical one, which may be a hole's bore; at least one.
// A part that is read but whose process ends outside an edit, before the first or with edits left,
// says how it ended and fails each edit left as stopped.
//
// Exits with 1 when anything was left unmoved or invalid, was not undone, crashed or hung, when a
// part was not read or its edits stopped, when an algorithm made no edit, or when fewer than 95% of
// the edits of an algorithm succeeded.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "corvane/geom/body_shape.h"
#include "corvane/hole.h"
#include "corvane/measures.h"
#include "corvane/model.h"
#include "corvane/step.h"
#include "engine/edit_outcomes.h"
#include "engine/solid_as_read.h"
#include "support/solids.h"
#include "support/what_follows.h"
#include "zelmo/zelmo.h"

namespace {

using namespace corvane;

constexpr double kStep = 1e-4;             // 0.1 mm: a planar face's drag, and a hole's move.
constexpr double kNarrowing = 5e-5;        // 0.05 mm off a hole's radius.
constexpr int kTimeLimitSeconds = 10;      // For one edit, checks included but the read-back.
constexpr int kReadingLimitSeconds = 300;  // For reading the part and listing its edits, and for
                                           // reading back the file of an edit's body.
constexpr double kVolumeTolerance = 1e-9;
constexpr double kOnSurface = 1e-9;

enum class EditKind { kDragOut, kDragIn, kMoveHole, kNarrowHole };

const char* NameOf(EditKind kind) {
  switch (kind) {
    case EditKind::kDragOut:
      return "drag out";
    case EditKind::kDragIn:
      return "drag in";
    case EditKind::kMoveHole:
      return "move hole";
    case EditKind::kNarrowHole:
      return "narrow hole";
  }
  return "";
}

// As `SurfaceKind` runs.
constexpr const char* kSurfaceNames[] = {"plane",     "cylinder", "cone", "sphere", "torus",
                                         "b-surface", "swept",    "spun", "offset", "pipe"};
constexpr double kSquareMillimetresPerSquareMetre = 1e6;

// "faces added: 812 plane 0.0038 mm2, 815 cylinder 0.07 mm2": what each made face is, and its area.
std::string DescribeMade(const std::vector<int>& made) {
  std::string detail(kFacesAdded);
  for (Tag face : made) {
    const double area = ShapeOfFace(face).Area().amount * kSquareMillimetresPerSquareMetre;
    char text[96];
    std::snprintf(text, sizeof text, "%s %d %s %.3g mm2", face == made.front() ? "" : ",", face,
                  kSurfaceNames[static_cast<int>(SurfaceOf(face).Kind())], area);
    detail += text;
  }
  return detail;
}

struct Edit {
  EditKind kind;
  Tag face;
  Vec3 at;         // The picked point, on the face.
  Vec3 direction;  // Of a drag or a move; the face's normal for a narrowing.
  Vec3 by;         // Where the picked point goes from `at`.
  // For a drag or a move, `at` and `by` in millimetres as drag_face takes them, to as many digits
  // as give each number back: the edit is made from them.
  std::string exactly;

  // Where the picked point goes: on the face's new surface.
  Vec3 Target() const { return at + by; }
};

constexpr double kMillimetresPerMetre = 1000;

// The picked point and the drag in millimetres, to as many digits as give each number back.
std::string ExactDrag(const Vec3& at, const Vec3& by) {
  const Vec3 atMillimetres = kMillimetresPerMetre * at, byMillimetres = kMillimetresPerMetre * by;
  char text[256];
  std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g %.17g %.17g", atMillimetres.x,
                atMillimetres.y, atMillimetres.z, byMillimetres.x, byMillimetres.y,
                byMillimetres.z);
  return text;
}

// A drag or a move made as drag_face makes it from the numbers that ExactDrag prints: given them,
// drag_face makes the very same edit, to the last bit.
Edit AsDragFaceMakesIt(EditKind kind, Tag face, const Vec3& at, const Vec3& by) {
  constexpr double kMetresPerMillimetre = 0.001;
  const std::string exactly = ExactDrag(at, by);
  std::istringstream text(exactly);
  double numbers[6];
  for (double& number : numbers) {
    std::string word;
    text >> word;
    number = std::strtod(word.c_str(), nullptr) * kMetresPerMillimetre;
  }
  const Vec3 from{numbers[0], numbers[1], numbers[2]}, step{numbers[3], numbers[4], numbers[5]};
  const double length = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z);
  return {kind, face, from, {step.x / length, step.y / length, step.z / length}, step, exactly};
}

// ---- The edits of a part ----

Vec3 OutwardNormal(Tag face, const Vec3& at) {
  const Surface& surface = SurfaceOf(face);
  const Vec3 normal = surface.Normal(surface.Project(at).uv);
  return GetFace(face).sense ? normal : -normal;
}

Vec3 InteriorPoint(Tag face) {
  SLB_vector_s point{};
  MustSucceed(SLB_FACE_find_interior_vec(face, &point));
  return {point.x, point.y, point.z};
}

// The first cylinder of each hole, through or blind.
std::vector<Tag> HoleBores(Tag body) {
  const SLB_detail_kind kinds[] = {SLB_detail_through_hole_c, SLB_detail_blind_hole_c};
  SLB_identify_details_r_s found;
  MustSucceed(SLB_BODY_identify_details(body, kinds, {}, &found));
  std::vector<Tag> bores;
  for (int i = 0; i < found.count; ++i) {
    const SLB_FACE_array_s& faces = found.face_sets[i];
    const auto bore = std::ranges::find_if(
        faces, [](Tag face) { return SurfaceOf(face).Kind() == SurfaceKind::kCylinder; });
    if (bore != faces.end()) bores.push_back(*bore);
  }
  SLB_identify_details_r_f(&found);
  return bores;
}

std::vector<Edit> EditsOf(Tag body) {
  std::vector<Edit> edits;
  for (Tag face : FacesOf(body)) {
    if (SurfaceOf(face).Kind() != SurfaceKind::kPlane) continue;
    const Vec3 at = InteriorPoint(face);
    const Vec3 normal = OutwardNormal(face, at);
    edits.push_back(AsDragFaceMakesIt(EditKind::kDragOut, face, at, kStep * normal));
    edits.push_back(AsDragFaceMakesIt(EditKind::kDragIn, face, at, -kStep * normal));
  }
  for (Tag bore : HoleBores(body)) {
    const Vec3 at = InteriorPoint(bore);
    const Cylinder& cylinder = *SurfaceOf(bore).As<Cylinder>();
    edits.push_back(
        AsDragFaceMakesIt(EditKind::kMoveHole, bore, at, kStep * cylinder.frame.reference));
    const Vec3 normal = OutwardNormal(bore, at);
    edits.push_back({EditKind::kNarrowHole, bore, at, normal, kNarrowing * normal, {}});
  }
  return edits;
}

// ---- One edit through the API ----

ZELMO::Position PositionAt(const Vec3& p) { return {p.x, p.y, p.z}; }

// Sets the operation; an empty reason when it was taken, else why not.
Refusal SetOperation(ZELMO::Interface& api, const Edit& edit) {
  using ZELMO::ResultType;
  if (edit.kind == EditKind::kNarrowHole) {
    const ResultType code = api.OperationSetDragOffsetValues({edit.face}, 0).code;
    return code ? RefusedAt("set", code) : Refusal{};
  }
  const ZELMO::Result<int> reference = api.CreateReference(edit.face, 0);
  if (reference.code) return RefusedAt("reference", reference.code);
  if (const ResultType code = api.AddSelectedReference(reference.value).code) {
    return RefusedAt("select", code);
  }
  const Vec3& d = edit.direction;
  const ResultType code =
      api.OperationSetDragLinear(PositionAt(edit.at), {d.x, d.y, d.z}, PositionAt(edit.at)).code;
  return code ? RefusedAt("set", code) : Refusal{};
}

ZELMO::ResultType Step(ZELMO::Interface& api, const Edit& edit) {
  if (edit.kind == EditKind::kNarrowHole) {
    return api.OperationStepDragOffsetValues({kNarrowing}).code;
  }
  return api.OperationStepDragLinear(PositionAt(edit.Target())).code;
}

// Runs the edit and leaves the operation cleared; an empty reason when the model changed. What a
// refused update tried is asked before the abort clears it.
Refusal RunOperation(ZELMO::Interface& api, const Edit& edit) {
  using namespace ZELMO;
  if (Refusal refusal = SetOperation(api, edit); !refusal.reason.empty()) return refusal;
  const Result<bool> configured = api.OperationConfigure();
  if (!configured.value) {
    api.OperationClear();
    return RefusedAt("configure", configured.code);
  }
  if (const ResultType code = api.OperationStart().code) {
    api.OperationClear();
    return RefusedAt("start", code);
  }
  if (const ResultType code = Step(api, edit)) {
    api.OperationAbort();
    api.OperationClear();
    return RefusedAt("step", code);
  }
  const Result<UpdateStatus> update = api.OperationUpdate();
  if (update.code || update.value != UpdateStatusUpdated) {
    const Result<UpdateInformation> information = api.OperationGetUpdateInformation();
    api.OperationAbort();
    api.OperationClear();
    if (information.code) return RefusedAt("update-information", information.code);
    return RefusedUpdate(update.value, update.code, information.value);
  }
  api.OperationEnd();
  api.OperationClear();
  return {};
}

// ---- The judgement of an edit's body ----

// True when the environment asks for the file of each edit's body to be read back.
bool ReadsBack() {
  const char* text = std::getenv("ZELMO_READ_BACK");
  return text && *text && std::atoi(text) != 0;
}

// "file: 1 solid, valid, 2010.778 mm3; ours 2010.78 mm3; in memory valid, 2010.78 mm3"
std::string DescribeReading(const ChangingSolid::Reading& reading, double volume,
                            const SecondOpinion& inMemory) {
  constexpr double kCubicMillimetresPerCubicMetre = 1e9;
  const auto validity = [](bool valid) { return valid ? "valid" : "invalid"; };
  if (!reading.written) return "file: not written";
  char text[192];
  std::snprintf(
      text, sizeof text, "file: %d solid%s, %s, %.9g mm3; ours %.9g mm3; in memory %s, %.9g mm3",
      reading.file.solids, reading.file.solids == 1 ? "" : "s", validity(reading.file.valid),
      kCubicMillimetresPerCubicMetre * reading.file.volume, kCubicMillimetresPerCubicMetre * volume,
      validity(inMemory.valid), kCubicMillimetresPerCubicMetre * inMemory.volume);
  return text;
}

// Called as the file of an edit's body is about to be read back; empty when files are not read
// back.
using ReadingBack = std::function<void()>;

// Our checks, then Open CASCADE's opinion of the body in memory and, unless `readingBack` is
// empty, of its file read back. A body that fails our own checks is invalid whatever Open CASCADE
// says.
Verdict Judge(ChangingSolid& solid, const ReadingBack& readingBack) {
  const std::string fault = solid.FaultOf();
  if (!readingBack || !(fault.empty() || ChangingSolid::IsInMemoryOpinion(fault))) {
    return fault.empty() ? Verdict{} : Verdict{Outcome::kInvalid, fault, {}};
  }
  readingBack();
  const ChangingSolid::Reading reading = solid.ReadBack();
  const double volume = solid.Volume();
  return JudgedWithFile(fault, ChangingSolid::FaultOfReading(reading, volume),
                        DescribeReading(reading, volume, solid.InMemoryOpinion()));
}

// Measured as the checks measure it, from one apex, again only where faces changed.
bool IsVolume(ChangingSolid& solid, double volume) {
  return std::abs(solid.Volume() / volume - 1) <= kVolumeTolerance;
}

// Adds the time that `work` takes to `milliseconds`, and returns what it does.
template <typename Work>
decltype(auto) Timed(double& milliseconds, Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  struct Adder {
    double& sum;
    std::chrono::steady_clock::time_point start;
    ~Adder() {
      sum += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                 .count();
    }
  } adder{milliseconds, start};
  return work();
}

Report Run(ZELMO::Interface& api, SolidAsRead& solid, Tag body, int mark, const Edit& edit,
           const ReadingBack& readingBack) {
  Report report;
  double& checking = report.checkMilliseconds;
  const Tags faces = FacesOf(body);
  report.facesBefore = std::ssize(faces);
  const double volume = Timed(checking, [&] { return solid.Volume(); });
  Refusal refusal = Timed(report.milliseconds, [&] { return RunOperation(api, edit); });
  report.reason = std::move(refusal.reason);
  report.detail = std::move(refusal.detail);
  report.facesAfter = CountMembers(body, SLB_CLASS_face);
  if (!report.reason.empty()) {
    // A refusal leaves the model as it was.
    const bool kept = report.facesAfter == report.facesBefore && Timed(checking, [&] {
                        return IsVolume(solid, volume) && solid.PassesCheck();
                      });
    report.outcome = kept ? Outcome::kRefused : Outcome::kInvalid;
    if (!kept) report.reason = "changed-by-" + report.reason;
  } else if (Verdict verdict = Timed(checking, [&] { return Judge(solid, readingBack); });
             verdict.outcome != Outcome::kSucceeded) {
    report.outcome = verdict.outcome;
    report.reason = std::move(verdict.reason);
    report.detail = std::move(verdict.detail);
  } else if (FacesKept kept = FacesKeptBy(faces, FacesOf(body)); kept.added) {
    report.outcome = Outcome::kFaceAdded;
    report.detail = DescribeMade(kept.made);
  } else if (IsLive(edit.face) && !SurfaceOf(edit.face).Contains(edit.Target(), kOnSurface)) {
    // A face that is gone has been run over by its neighbours, as a step wider than a small
    // feature does.
    report.outcome = Outcome::kUnmoved;
  } else {
    report.detail = std::move(kept.lost);
  }
  const int rolled = api.RollToMark(mark).code;
  if (rolled || CountMembers(body, SLB_CLASS_face) != report.facesBefore ||
      !Timed(checking, [&] { return IsVolume(solid, volume) && solid.PassesCheck(); })) {
    report.outcome = Outcome::kNotUndone;
    report.reason = rolled ? "roll-" + std::to_string(rolled) : "changed";
  }
  return report;
}

// ---- A process for each part and algorithm ----

// What the part would have had, had it been read: see the head of the file. PartRun fails at least
// one.
int EditsOfUnread(const std::filesystem::path& file) {
  const KernelSession session;
  const StepFaceKinds read = FaceKindsInStep(file);
  return 2 * (read.planes + read.cylinders);
}

// In millimetres, as drag_face takes a drag, to nine digits: runs are compared edit by edit on
// these words. For a drag or a move, the numbers that make it exactly follow after a tab.
std::string Describe(const Edit& edit) {
  const Vec3 at = kMillimetresPerMetre * edit.at, by = kMillimetresPerMetre * edit.by;
  char text[256];
  std::snprintf(text, sizeof text, "%s of face %d at %.9g %.9g %.9g by %.9g %.9g %.9g",
                NameOf(edit.kind), edit.face, at.x, at.y, at.z, by.x, by.y, by.z);
  return edit.exactly.empty() ? text : text + ("\t" + edit.exactly);
}

// Writes a line to the parent: "begin I", then "end I OUTCOME FACES FACES MS MS REASON DETAIL",
// with "reading-back I" between them when the file of the edit's body is read back.
void Tell(int out, const std::string& line) {
  const std::string text = line + "\n";
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t n = ::write(out, text.data() + written, text.size() - written);
    if (n <= 0) std::_Exit(3);
    written += n;
  }
}

// The part's edits from `first` on; the count of all its edits comes first.
[[noreturn]] void EditPart(const std::filesystem::path& file, ZELMO::ConfigureAlgorithm algorithm,
                           int first, int out) {
  const KernelSession session;
  const StepContents contents = ReadStep(file);
  if (contents.bodies.size() != 1) {
    const std::string why = contents.bodies.empty()
                                ? contents.refusal
                                : std::to_string(contents.bodies.size()) + " solids";
    Tell(out, "unread " + why);
    std::_Exit(0);
  }
  const Tag body = contents.bodies.front();
  const std::vector<Edit> edits = EditsOf(body);
  SolidAsRead solid(body);
  Tell(out, "edits " + std::to_string(edits.size()));
  if (ZELMO::LoadUnit().code) std::_Exit(4);
  ZELMO::Result<ZELMO::Interface*> made = ZELMO::CreateInteraction();
  if (made.code) std::_Exit(4);
  ZELMO::Interface& api = *made.value;
  FindWhatFollows(api, algorithm);
  // The interaction takes the body on its first reference; the mark is made once it has it.
  if (api.CreateReference(body, 0).code) std::_Exit(4);
  const ZELMO::Result<int> mark = api.CreateMark();
  if (mark.code) std::_Exit(4);
  for (int i = first; i < std::ssize(edits); ++i) {
    Tell(out, "begin " + std::to_string(i) + " " + Describe(edits[i]));
    ReadingBack readingBack;
    if (ReadsBack()) readingBack = [&] { Tell(out, "reading-back " + std::to_string(i)); };
    const Report r = Run(api, solid, body, mark.value, edits[i], readingBack);
    char line[256];
    std::snprintf(line, sizeof line, "end %d %d %d %d %.3f %.3f %s", i, static_cast<int>(r.outcome),
                  r.facesBefore, r.facesAfter, r.milliseconds, r.checkMilliseconds,
                  r.reason.empty() ? "-" : r.reason.c_str());
    Tell(out, r.detail.empty() ? line : line + (" " + r.detail));
  }
  std::_Exit(0);
}

// Reads a line within the time limit; false at the end of the stream or on a timeout.
bool ReadLine(int in, int seconds, std::string& buffer, std::string& line, bool& timedOut) {
  timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    if (const std::size_t end = buffer.find('\n'); end != std::string::npos) {
      line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watched{in, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) == 0) {
      timedOut = true;
      return false;
    }
    char chunk[4096];
    const ssize_t n = ::read(in, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, n);
  }
}

// Edits the part in one child after another, each from where the last one ended.
PartRun EditInProcesses(const std::filesystem::path& file, ZELMO::ConfigureAlgorithm algorithm,
                        bool verbose, const std::string& name) {
  PartRun run(name, [file] { return EditsOfUnread(file); });
  while (run.WantsChild()) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      run.CannotStart("no-pipe");
      break;
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0) {
      ::close(pipeEnds[0]);
      ::close(pipeEnds[1]);
      run.CannotStart("no-process");
      break;
    }
    if (child == 0) {
      ::close(pipeEnds[0]);
      EditPart(file, algorithm, run.First(), pipeEnds[1]);
    }
    ::close(pipeEnds[1]);
    std::string buffer, line;
    bool timedOut = false;
    // The first line comes once the part is read, which may take longer than an edit; so it does
    // for the child that goes on after a crash or a hang. Reading back a file of the whole body
    // after an edit takes about as long, and is no part of the edit's time.
    const auto limit = [&] {
      return run.ChildHasRead() && !run.ChildIsReadingBack() ? kTimeLimitSeconds
                                                             : kReadingLimitSeconds;
    };
    while (ReadLine(pipeEnds[0], limit(), buffer, line, timedOut)) {
      if (const std::string said = run.Hear(line, verbose); !said.empty()) {
        std::printf("%s\n", said.c_str());
      }
    }
    if (timedOut) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeEnds[0]);
    if (const std::string said = run.Ended(status, timedOut); !said.empty()) {
      std::printf("%s\n", said.c_str());
    }
  }
  return run;
}

// ---- The table ----

// Beside the median and worst edit, the time that all the edits took and that their checks took.
void PrintHeader() {
  std::printf("%-52s %4s %5s", "part", "alg", "edits");
  for (const char* name : kOutcomeNames) std::printf(" %7s", name);
  std::printf(" %8s %8s %8s %8s\n", "median", "worst ms", "edit s", "check s");
}

void PrintRow(const std::string& name, int algorithm, Tally tally) {
  std::printf("%-52s %4d %5d", name.c_str(), algorithm, tally.edits);
  for (int count : tally.counts) std::printf(" %7d", count);
  std::ranges::sort(tally.milliseconds);
  const double median =
      tally.milliseconds.empty() ? 0 : tally.milliseconds[tally.milliseconds.size() / 2];
  const double worst = tally.milliseconds.empty() ? 0 : tally.milliseconds.back();
  constexpr double kMillisecondsPerSecond = 1000;
  std::printf(" %8.1f %8.1f %8.2f %8.2f\n", median, worst,
              tally.editMilliseconds / kMillisecondsPerSecond,
              tally.checkMilliseconds / kMillisecondsPerSecond);
  std::fflush(stdout);
}

}  // namespace

int main(int count, char** arguments) {
  std::vector<std::string_view> words(arguments + 1, arguments + count);
  const bool verbose = std::erase(words, "-v") > 0;
  if (words.empty() || words.size() > 2 || !std::filesystem::is_directory(words[0])) {
    std::fprintf(stderr, "usage: real_part_drags FOLDER [PART_OF_A_NAME] [-v]\n");
    return 2;
  }
  const std::filesystem::path folder(words[0]);
  std::vector<std::filesystem::path> files = StepFilesIn(folder);
  if (words.size() == 2) {
    std::erase_if(files,
                  [&](const auto& f) { return f.string().find(words[1]) == std::string::npos; });
  }
  if (files.empty()) {
    std::fprintf(stderr, "No STEP file to edit.\n");
    return 2;
  }

  const ZELMO::ConfigureAlgorithm algorithms[] = {ZELMO::ConfigureAlgorithm1,
                                                  ZELMO::ConfigureAlgorithm2};
  Tally totals[2];
  int unedited = 0;
  std::printf("the first algorithm finds %s\n",
              FindByClassesUnderEitherAlgorithm() ? "by classes" : "by relation options");
  std::printf("the file of each edit's body is %sread back\n", ReadsBack() ? "" : "not ");
  PrintHeader();
  for (const std::filesystem::path& file : files) {
    const std::string name = StepFileName(file, folder);
    for (int a = 0; a < 2; ++a) {
      const PartRun run = EditInProcesses(file, algorithms[a], verbose, name);
      if (!run.Fault().empty()) {
        std::printf("  %s, %s\n", name.c_str(), run.Fault().c_str());
        ++unedited;
      }
      Tally tally;
      for (const Report& r : run.Reports()) {
        tally.Add(r);
        totals[a].Add(r);
      }
      PrintRow(name, a + 1, tally);
    }
  }

  bool passes = unedited == 0;
  std::printf("\n");
  PrintHeader();
  for (int a = 0; a < 2; ++a) {
    PrintRow("all parts", a + 1, totals[a]);
  }
  for (int a = 0; a < 2; ++a) {
    std::printf("%s\n", totals[a].Summary(a + 1).c_str());
    passes = passes && totals[a].Passes();
  }
  return passes ? 0 : 1;
}
