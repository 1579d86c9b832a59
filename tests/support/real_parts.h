#pragma once

// The real parts that a machine may keep beside the source tree, and what the kernel reads of each.
//
// The parts are not in the project. Tests and tools look for them in the folder that the
// environment's ZELMO_REAL_PARTS names, or else in the one that the build was configured with: the
// cache variable of the same name, by default the parts folder kept beside the source tree, where
// CI has it. A machine without them still builds and passes; a test that needs them says so.
//
// The table of readings (`TableOfReadings`) holds, for each part, what reading it gives: a change
// that alters a reading on purpose changes the part's row with it.

#include <filesystem>
#include <string>

// The folder of real parts; it need not exist.
std::filesystem::path RealPartsFolder();

// The table of readings kept in the project: the line of `kReadingColumns`, then one line a part,
// as `ReadingRow` writes it, in the order of the parts' names.
std::filesystem::path TableOfReadings();
inline constexpr const char* kReadingColumns = "part\tfaces\tedges\tvertices\tvolume";

// What the kernel reads of a STEP file, as an application opens it: the faces, edges and vertices
// of all its solids and their volume, or why the whole file is refused.
struct PartReading {
  std::string refusal;  // Empty when the file is read.
  int faces = 0;
  int edges = 0;
  int vertices = 0;
  double volume = 0;  // In cubic millimetres.
};

// Reads the file in a kernel session of its own, which must be the only one.
PartReading ReadingOfPart(const std::filesystem::path& file);

// The part's line of the table, tab-separated: its name, then its faces, edges, vertices and
// volume to nine significant digits, or "refused: " and the reason.
std::string ReadingRow(const std::string& name, const PartReading& reading);
