// The journal: one line of text for each call that changes or solves a model, with its answer.

#pragma once

#include <cstddef>
#include <cstdio>

namespace PEXOL160000 {

// A stream with the functions that write to it. The solver never closes it.
struct PEXOL_file {
  FILE* stream = nullptr;
  std::size_t (*write)(const void* data, std::size_t size, std::size_t count,
                       FILE* stream) = nullptr;
  int (*flush)(FILE* stream) = nullptr;
};

PEXOL_file PEXOL_file_construct_full(FILE* stream,
                                     std::size_t (*write)(const void*, std::size_t, std::size_t,
                                                          FILE*),
                                     int (*flush)(FILE*));

// The bits of the options of `journal_by_ptr`. Without any of the first three, journalling ends.
enum PEXOL_journal_option : int {
  kJournalOff = 0,
  kJournalModel = 1,    // Adds, erasures, fixes, sets and labels.
  kJournalData = 2,     // Before each solve, the geometry and values that the application gives.
  kJournalSolves = 4,   // Solves, finds and desired motions.
  kJournalFlush = 8,    // Flush after every line.
  kJournalClosing = 16  // Write a closing line as journalling ends.
};

}  // namespace PEXOL160000
