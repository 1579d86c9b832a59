#pragma once

#include <set>
#include <vector>

#include "foundation/object.h"
#include "kernel/zelmo_body.h"
#include "model/sheet_metal/sheet_metal_data_caches.h"

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

class Reference;

// Closes the gap between the thickness faces of two flanges.
class Corner : public SerializableObject {
 public:
  static Corner* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // Adds the corner's labels, rows and general-corner tables; result 139 when they cannot be made.
  void BuildCachedData(const ContourFlangePositions& contourFlangePlatePositions,
                       CornerDataCache& cache, ResultType& result) const;

  // The attribute on a corner's feature, which leads back to the corner and its interaction.
  static const char* GetAttDefName() { return "HARLUND/ZELMO_CORNER"; }
  static void FillAttDefForm(SLB_ATTDEF_sf_s& form);
  static Tag GetInteractionTagFromAttribute(Tag definition, Tag attribute);

  // How the corner closes its gap.
  CornerType GetCornerType() const;

  // The faces of each side, level by level.
  bool GetThicknessFaces(std::vector<std::vector<Tag>>& firstSide,
                         std::vector<std::vector<Tag>>& secondSide);
  // The corner's feature, and the thickness faces whose positions may vary.
  Tag TestGetCPF() const;
  void GetVariationalThicknessFaces(std::vector<Tag>& faces) const;
  bool IsSatisfied(ResultType& result, int* faultCount, std::vector<Tag>* tags,
                   std::vector<InvalidityType>* faults) const;

  ZELMOBody GetBody() const;
  // Adds the plates that the corner joins.
  void InsertPlates(std::set<Tag>& plates) const;
  // The distance kept between the thickness faces of the two sides.
  double GetGapSize() const;
  // A layer face of each of the two base plates.
  void GetBasePlateLayerReferences(Reference*& first, Reference*& second) const;
};

}  // namespace ZELMOUNIT017
