#pragma once

#include <map>
#include <set>
#include <vector>

#include "foundation/vec.h"
#include "gyx/types.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Interaction;
class TaperOptions;

// Finds the surfaces that faces will have after an offset or a taper, by rehearsing the change on a
// sheet that is a copy of them. The model is not touched. The sheet belongs to the caller; a
// failure gives the null body and leaves no sheet behind.
class ReplacementGenerator {
 public:
  using Tags = std::vector<Tag>;
  using TagLists = std::vector<Tags>;
  using CopyMap = std::map<Tag, Tag>;  // From the faces and their edges to those of the sheet.

  explicit ReplacementGenerator(Interaction* interaction) : interaction_(interaction) {}

  // `sheetFace` is the sheet's one face, or the null tag.
  ZELMOBody CreateOffsetSheetBody(Tag face, double distance, GYX_offset_type alignment,
                                  Tag& sheetFace) const;
  // Each face has an angle, and a list of the entities about which it tapers. `sheetFaces` is
  // replaced by what became of each face, or the null tag.
  ZELMOBody CreateTaperFacesSheetBody(const Tags& faces, const TagLists& references,
                                      const std::vector<double>& angles, const Vec& direction,
                                      const TaperOptions* options, Tags& sheetFaces) const;

  // ---- Their steps

  // Fails unless one sheet holds exactly one copy of every face and edge.
  ZELMOBody CreateSheetBodyAndMapping(const Tags& faces, CopyMap& copies) const;
  // Fills the holes, which could only get in the way, except those with an edge to keep.
  bool RemoveInnerLoopsFromSheetBody(const ZELMOBody& sheet, const std::set<Tag>& keptEdges) const;
  bool RemoveInnerLoopsFromSheetBodyForTaper(const ZELMOBody& sheet, const TagLists& references,
                                             const CopyMap& copies) const;
  bool RemoveRelationsFromSheetBody(const ZELMOBody& sheet) const;
  // Appends. References that are neither faces nor edges stay as they are.
  static bool MapTaperFaceInputToSheetBody(const Tags& faces, const TagLists& references,
                                           const CopyMap& copies, Tags& sheetFaces,
                                           TagLists& sheetReferences);
  // Drops the edges at which the options ask for step faces.
  static void RemoveOptionsReferenceEdges(TagLists& references, const TaperOptions* options);

 private:
  int GetVersion() const;
  ZELMOBody Discard(ZELMOBody sheet) const;  // Gives the null body.

  Interaction* interaction_;
};

}  // namespace ZELMOUNIT017
