// The outcomes of the edits of a run over real parts, and how they are counted.
//
// Each part and algorithm is edited by one child process after another. A child reads the part,
// says how many edits it has and runs them from where the last child ended, telling the parent as
// it goes; a child that crashes or hangs in an edit is followed by another from the next edit.
// PartRun turns those lines, and the way each child ended, into one report for every edit the part
// would have had, so that an edit counts once whether it ran, crashed, hung or never began. A part
// that is never read counts its edits from an estimate that the caller gives.
//
// A refused edit says why in a word that alike refusals share, so that they can be counted, and
// in a detail beside it that names the faces; an edit that succeeded with faces of the part gone
// names those in its detail.

#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zelmo/zelmo.h"

// What became of an edit. The order is that of the table's columns.
// An edit that answers success but leaves the face where it was is "unmoved".
// Where the STEP file written of the body is read back, an edit that our checks pass but on
// which the body in memory and the file disagree is "in-mem" or "in-file", for where the fault
// is seen: see JudgedWithFile.
enum class Outcome {
  kSucceeded,
  kRefused,
  kFaceAdded,
  kUnmoved,
  kInvalid,
  kInvalidInMemory,  // Open CASCADE rejects the body in memory, yet reads its file as sound.
  kInvalidInFile,    // Open CASCADE passes the body in memory, yet not its file.
  kNotUndone,
  kCrashed,
  kHung,
  kUnread,  // The part was not read, so the edit was never tried.
  kStopped  // The part was read, but its child ended before it came to this edit.
};
constexpr int kOutcomes = 12;
constexpr const char* kOutcomeNames[kOutcomes] = {"ok",      "refused", "added",   "unmoved",
                                                  "invalid", "in-mem",  "in-file", "undo",
                                                  "crashed", "hung",    "unread",  "stopped"};

// How the detail of a succeeded edit begins when faces of the part are gone from the body.
constexpr std::string_view kFacesLost = "faces lost:";
// How the detail of an edit that added faces begins.
constexpr std::string_view kFacesAdded = "faces added:";

// The share of an algorithm's edits that must succeed.
constexpr double kSucceeding = 0.95;

struct Report {
  Outcome outcome = Outcome::kSucceeded;
  std::string reason;  // What refused it, or what is wrong; one word, without spaces.
  std::string detail;  // Of a refusal: what the update tried on which faces; may be empty. Of
                       // a success: the faces of the part that are gone, if any.
  int facesBefore = 0;
  int facesAfter = 0;
  double milliseconds = 0;       // Of the edit.
  double checkMilliseconds = 0;  // Of the checks of the body before and after it.
};

// How a child ended, from its status as waitpid gives it.
inline std::string EndOf(int status) {
  return WIFSIGNALED(status) ? "signal-" + std::to_string(WTERMSIG(status))
                             : "exit-" + std::to_string(WEXITSTATUS(status));
}

// The reports of one part and algorithm. A child writes "edits N" once it has read the part, or
// "unread WHY" when it cannot; then "begin I WHAT" and "end I OUTCOME FACES FACES MS MS REASON
// DETAIL" for each edit from First() on, MS being the milliseconds of the edit and then of its
// checks, and DETAIL the rest of the line, which may be empty. Between the two, "reading-back I"
// says that the file of the edit's body is being read back. WHAT may end in a tab and the numbers
// that make the edit exactly, which a message gives on a line of their own, after a tab: the
// message's own line, which runs are compared on, is the same with them or without.
class PartRun {
 public:
  // `name` is the part's, for the messages; `editsIfUnread` estimates the edits of a part that is
  // not read, from its file. Such a part fails at least one edit, whatever the estimate.
  PartRun(std::string name, std::function<int()> editsIfUnread)
      : name_(std::move(name)), editsIfUnread_(std::move(editsIfUnread)) {}

  // True while another child is needed; it begins with edit First().
  bool WantsChild() const { return !over_ && (total_ < 0 || first_ < total_); }
  int First() const { return first_; }
  // True once a child has said how many edits the part has.
  bool KnowsItsEdits() const { return total_ >= 0; }
  // True once the child that runs now has said it: until then it is reading the part and judging
  // it whole, which a child that follows a crash or a hang does again.
  bool ChildHasRead() const { return childHasRead_; }
  // True from the child's "reading-back I" to the end of that edit: the file written of the
  // edit's body is being read back, which takes as long as reading the part and is timed apart.
  bool ChildIsReadingBack() const { return readingBack_; }

  // Takes a line of the child's. Returns what to print for it: a failed edit, or any edit when
  // `verbose`; empty for nothing.
  std::string Hear(const std::string& line, bool verbose) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "unread") {
      std::string why;
      std::getline(words >> std::ws, why);
      GiveUp("not read: " + why, Outcome::kUnread, {});
    } else if (word == "edits") {
      words >> total_;
      childHasRead_ = true;
    } else if (word == "begin") {
      words >> current_;
      std::getline(words >> std::ws, what_);
      const std::size_t tab = what_.find('\t');
      exactly_ = tab == std::string::npos ? "" : what_.substr(tab + 1);
      what_.resize(std::min(tab, what_.size()));
    } else if (word == "reading-back") {
      readingBack_ = true;
    } else if (word == "end") {
      readingBack_ = false;
      Report r;
      int index = 0, outcome = 0;
      words >> index >> outcome >> r.facesBefore >> r.facesAfter >> r.milliseconds >>
          r.checkMilliseconds >> r.reason;
      std::getline(words >> std::ws, r.detail);
      r.outcome = static_cast<Outcome>(outcome);
      if (r.reason == "-") r.reason.clear();
      reports_.push_back(r);
      current_ = -1;
      first_ = index + 1;
      if (verbose || (r.outcome != Outcome::kSucceeded && r.outcome != Outcome::kRefused)) {
        char text[64];
        std::snprintf(text, sizeof text, ", %.1f ms", r.milliseconds);
        const std::string detail = r.detail.empty() ? "" : " (" + r.detail + ")";
        return Message(kOutcomeNames[outcome] + (" " + r.reason) + detail + text);
      }
    }
    return {};
  }

  // The child has ended with `status`, after the parent killed it when `timedOut`. An edit under
  // way crashed or hung, and the next child begins after it. A child that ends before it has said
  // how many edits there are has not read the part. One that ends with edits left, outside an
  // edit, has stopped them all. Returns what to print.
  std::string Ended(int status, bool timedOut) {
    childHasRead_ = false;
    if (over_) return {};  // It said why it could not read the part.
    // A child that ends while it reads back the file of an edit's body says so.
    const std::string why =
        (timedOut ? "time-limit" : EndOf(status)) + (readingBack_ ? "-reading-back" : "");
    readingBack_ = false;
    if (current_ >= 0) {
      Report r{.outcome = timedOut ? Outcome::kHung : Outcome::kCrashed, .reason = why};
      reports_.push_back(r);
      first_ = current_ + 1;
      current_ = -1;
      return Message(std::string(kOutcomeNames[static_cast<int>(r.outcome)]) + " " + why);
    }
    if (!KnowsItsEdits()) {
      GiveUp("not read: stopped reading with " + why, Outcome::kUnread, {});
    } else if (first_ < total_) {
      GiveUp(StoppedBefore() + ": " + why, Outcome::kStopped, why);
    }
    return {};
  }

  // No child could be started, for the reason given; the edits left are stopped.
  void CannotStart(const std::string& why) {
    if (!KnowsItsEdits()) {
      GiveUp("not started: " + why, Outcome::kStopped, why, EditsIfUnread());
    } else {
      GiveUp(StoppedBefore() + ": " + why, Outcome::kStopped, why);
    }
  }

  // Why some edits of the part were never tried; empty when all were.
  const std::string& Fault() const { return fault_; }
  const std::vector<Report>& Reports() const { return reports_; }

 private:
  std::string Message(const std::string& text) const {
    const std::string line = "  " + name_ + ", " + what_ + ": " + text;
    return exactly_.empty() ? line : line + "\n\texactly: " + exactly_;
  }

  int EditsIfUnread() const { return std::max(1, editsIfUnread_()); }

  std::string StoppedBefore() const {
    return first_ == 0 ? "stopped before its edits"
                       : "stopped with " + std::to_string(total_ - first_) + " of " +
                             std::to_string(total_) + " edits left";
  }

  // Ends the part, failing each edit left with `outcome`. An unread part has the estimate's edits
  // in place of any it reported; otherwise the count is the one the child gave, or `count`.
  void GiveUp(std::string fault, Outcome outcome, const std::string& reason, int count = -1) {
    fault_ = std::move(fault);
    over_ = true;
    const Report failed{.outcome = outcome, .reason = reason};
    if (outcome == Outcome::kUnread) {
      reports_.assign(EditsIfUnread(), failed);
      return;
    }
    reports_.insert(reports_.end(), count >= 0 ? count : total_ - first_, failed);
  }

  std::string name_;
  std::function<int()> editsIfUnread_;
  std::vector<Report> reports_;
  std::string fault_;
  std::string what_;     // The edit under way, for the messages.
  std::string exactly_;  // Its numbers in full, where the child gave them.
  int total_ = -1;       // The part's edits, once a child has said.
  int first_ = 0;        // The edit the next child begins with.
  int current_ = -1;     // The edit under way.
  bool over_ = false;
  bool childHasRead_ = false;
  bool readingBack_ = false;
};

// The counts of a row of the table, or of an algorithm's totals.
struct Tally {
  int counts[kOutcomes] = {};
  int edits = 0;
  std::map<std::string, int> refusals;
  std::vector<double> milliseconds;  // Of the edits that ran to their end.
  double editMilliseconds = 0;       // Of all the edits that ran to their end.
  double checkMilliseconds = 0;      // Of their checks.
  int losingFaces = 0;               // Succeeded edits with faces of the part gone.

  void Add(const Report& r) {
    ++counts[static_cast<int>(r.outcome)];
    ++edits;
    editMilliseconds += r.milliseconds;
    checkMilliseconds += r.checkMilliseconds;
    if (r.outcome == Outcome::kRefused) ++refusals[r.reason];
    if (r.outcome == Outcome::kSucceeded && r.detail.starts_with(kFacesLost)) ++losingFaces;
    if (r.outcome != Outcome::kHung && r.outcome != Outcome::kCrashed &&
        r.outcome != Outcome::kUnread && r.outcome != Outcome::kStopped) {
      milliseconds.push_back(r.milliseconds);
    }
  }
  int Count(Outcome outcome) const { return counts[static_cast<int>(outcome)]; }
  // Every edit that went wrong, or was never tried; an added face or a refusal only lowers the
  // share.
  int Faults() const {
    int faults = 0;
    for (Outcome o : {Outcome::kUnmoved, Outcome::kInvalid, Outcome::kInvalidInMemory,
                      Outcome::kInvalidInFile, Outcome::kNotUndone, Outcome::kCrashed,
                      Outcome::kHung, Outcome::kUnread, Outcome::kStopped}) {
      faults += Count(o);
    }
    return faults;
  }
  // Of the edits, those that succeeded; none of none.
  double Share() const { return edits ? double(Count(Outcome::kSucceeded)) / edits : 0; }
  // An algorithm passes when it made edits, none went wrong and enough succeeded.
  bool Passes() const { return edits > 0 && Faults() == 0 && Share() >= kSucceeding; }

  // The closing line for the algorithm: its share, how many of its successes lost faces, and its
  // refusals.
  std::string Summary(int algorithm) const {
    std::string line = "algorithm " + std::to_string(algorithm) + ": ";
    if (edits == 0) return line + "no edit was made";
    char share[32];
    std::snprintf(share, sizeof share, "%.1f%%", 100 * Share());
    line += share + std::string(" succeed");
    if (losingFaces) line += " (" + std::to_string(losingFaces) + " with faces lost)";
    line += "; refusals:";
    for (const auto& [reason, times] : refusals) {
      line += " " + reason + " x " + std::to_string(times);
    }
    return line;
  }
};

// ---- The body in memory beside its file ----
//
// An edit whose body passes our own checks has two more opinions: Open CASCADE's of the body in
// memory, and Open CASCADE's of the STEP file written of it, read back as a fresh reader reads
// it. Where both pass, the edit may be ok; where both fail, it is invalid. Where they disagree,
// the fault lies between what we hold and what we write, and which way tells where to look:
// "in-mem" when only the body in memory is rejected (either it is wrong and the reader heals the
// file, or the judgement in memory is wrong), "in-file" when only the file is (a fault of the
// writer, or of the body, that the opinion in memory does not see). Either is a fault.

struct Verdict {
  Outcome outcome = Outcome::kSucceeded;
  std::string reason;  // The fault in memory, then that of the file, joined by "+"; one word.
  std::string detail;
};

// `inMemory` and `inFile` are the faults that each opinion found, empty for none; `detail` tells
// the figures of both, for any verdict but a pass.
inline Verdict JudgedWithFile(const std::string& inMemory, const std::string& inFile,
                              std::string detail) {
  if (inMemory.empty() && inFile.empty()) return {};
  if (inFile.empty()) return {Outcome::kInvalidInMemory, inMemory, std::move(detail)};
  if (inMemory.empty()) return {Outcome::kInvalidInFile, inFile, std::move(detail)};
  return {Outcome::kInvalid, inMemory + "+" + inFile, std::move(detail)};
}

// ---- What an edit did to the faces ----
//
// An edit added faces when the body has more than it began with; it names those that it made, so
// that each can be looked at. Otherwise it may have lost faces it began with, even where a new one
// took its place: merged into a neighbour that the drag brought level, repaired away where faces
// ran into each other, or run over. A face change may do each of these, so a lost face does not
// fail the edit; the edit names the faces, and the totals count such edits, so that a drag that
// should have kept them can be found. Faces are the body's tags, which a face change keeps for the
// faces that it changes.

struct FacesKept {
  bool added = false;
  std::vector<int> made;  // Where faces were added: those that the part did not have, rising.
  std::string lost;       // "faces lost: 12 14", or empty when every face is still there.
};

inline FacesKept FacesKeptBy(std::vector<int> before, std::vector<int> after) {
  std::ranges::sort(before);
  std::ranges::sort(after);
  if (after.size() > before.size()) {
    FacesKept kept{.added = true};
    std::ranges::set_difference(after, before, std::back_inserter(kept.made));
    return kept;
  }
  std::vector<int> lost;
  std::ranges::set_difference(before, after, std::back_inserter(lost));
  if (lost.empty()) return {};
  std::string detail(kFacesLost);
  for (int face : lost) detail += " " + std::to_string(face);
  return {.lost = detail};
}

// ---- Why an edit was refused ----
//
// The reason names the stage of the edit that refused it and what the API answered there, each
// name without its type's prefix: "configure-Failure", "update-UpdateFailed-Ok". An update that
// cut lumps of faces out of the body adds how the last attempt on each lump ended, each ending
// once and in order of its words: "update-UpdateFailed-Ok+lumps:change-failed,paste-ok". The
// detail names the faces of each lump and every attempt on them, or says that nothing was cut; for
// an update with nothing to apply, also why: no solution of the step moves the selection.

struct Refusal {
  std::string reason;
  std::string detail;
};

// The name of an API value without its type's prefix; the number for a value that has no name.
template <typename T>
std::string ShortNameOf(T value) {
  const std::string_view name = ZELMO::EnumToString(value);
  const std::string_view prefix = ZELMO::EnumNames<T>::GetTypeName();
  if (name.empty()) return std::to_string(static_cast<int>(value));
  return std::string(name.starts_with(prefix) ? name.substr(prefix.size()) : name);
}

inline Refusal RefusedAt(std::string_view stage, ZELMO::ResultType code) {
  return {std::string(stage) + "-" + ShortNameOf(code), {}};
}

inline std::string WordOf(ZELMO::AppliedUpdateMethod method) {
  switch (method) {
    case ZELMO::AppliedUpdateMethodCut:
      return "cut";
    case ZELMO::AppliedUpdateMethodPaste:
      return "paste";
    case ZELMO::AppliedUpdateMethodFaceChange:
      return "change";
  }
  return "method" + std::to_string(static_cast<int>(method));
}

inline std::string WordOf(ZELMO::AppliedUpdateMethodResult result) {
  switch (result) {
    case ZELMO::AppliedUpdateMethodResultSucceeded:
      return "ok";
    case ZELMO::AppliedUpdateMethodResultFailed:
      return "failed";
    case ZELMO::AppliedUpdateMethodResultBlendCheckFailed:
      return "blend-check-failed";
  }
  return "result" + std::to_string(static_cast<int>(result));
}

// An update that did not reach UpdateStatusUpdated, with what the API told of its lumps.
inline Refusal RefusedUpdate(ZELMO::UpdateStatus status, ZELMO::ResultType code,
                             const ZELMO::UpdateInformation& information) {
  Refusal refusal{"update-" + ShortNameOf(status) + "-" + ShortNameOf(code), {}};
  std::set<std::string> endings;
  for (const ZELMO::LumpUpdateInformation& lump : information.GetLumpUpdateInformationArray()) {
    const std::vector<ZELMO::AppliedUpdateMethod>& methods =
        lump.GetAppliedUpdateMethodArray().AsVector();
    const std::vector<ZELMO::AppliedUpdateMethodResult>& results =
        lump.GetAppliedUpdateMethodResultArray().AsVector();
    std::string tried;
    std::string ending = "untried";
    for (std::size_t i = 0; i < methods.size() && i < results.size(); ++i) {
      ending = WordOf(methods[i]) + "-" + WordOf(results[i]);
      tried += (i ? ", " : "") + ending;
    }
    endings.insert(ending);
    std::string faces;
    for (int face : lump.GetOriginalFaces().AsVector()) faces += " " + std::to_string(face);
    if (!refusal.detail.empty()) refusal.detail += "; ";
    refusal.detail += "cut faces" + faces + ": " + (tried.empty() ? "untried" : tried);
  }
  if (endings.empty()) {
    refusal.detail = status == ZELMO::UpdateStatusNothingToApply
                         ? "no solution moves the selection, nothing cut"
                         : "nothing cut";
    return refusal;
  }
  refusal.reason += "+lumps:";
  for (const std::string& ending : endings) {
    refusal.reason += (refusal.reason.back() == ':' ? "" : ",") + ending;
  }
  return refusal;
}
