#pragma once

// Parts cut loose from the session, as a file holds them.

#include <string>
#include <string_view>
#include <vector>

#include "corvane/part_file.h"
#include "store/record.h"

namespace corvane {

// The body first, then its other entities by identifier, then the attributes, oldest first. In
// place of tags the records hold positions, from 1, in this list and in the list of definitions.
using PartImage = std::vector<Record>;

struct FileImage {
  std::vector<SLB_ATTDEF_sf_s> definitions;
  std::vector<PartImage> parts;
};

std::string Encode(FileImage image, SLB_part_format format);

// What comes back is well formed, but may not hang together: see RequireConsistent.
FileImage Decode(std::string_view bytes, SLB_part_format format);

// Fails unless the image keeps all the promises that the editor keeps, on which the rest of the
// kernel relies for its memory safety. Whether the body is valid is the body check's question.
void RequireConsistent(const FileImage& image);

}  // namespace corvane
