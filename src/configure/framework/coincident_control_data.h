#pragma once

#include <cstddef>
#include <vector>

#include "foundation/tag.h"

namespace ZELMOUNIT017 {

class ConfigureConnectionArray;
class ConfigureManagerBase;
class ConfigureRule;
class Interaction;

// Faces that the toolkit holds on one surface.
class CoincidentControlData {
 public:
  CoincidentControlData();
  explicit CoincidentControlData(const std::vector<Tag>& faces);

  const std::vector<Tag>& GetCoincidentFaces() const;
  bool AreFacesValidForConfigure(Interaction* interaction);
  // As OffsetData::FindExistingRule, over the faces of the data.
  bool FindExistingRule(ConfigureManagerBase* manager, const ConfigureRule& rule,
                        ConfigureRule& out);
};

class CoincidentControlDataArray {
 public:
  CoincidentControlDataArray();
  ~CoincidentControlDataArray();

  void AddCoincidentControlData(const CoincidentControlData& data,
                                ConfigureConnectionArray* connections = nullptr);
  bool ContainsFace(Tag face, CoincidentControlData& data) const;
  std::size_t Size() const;
  CoincidentControlData* operator[](std::size_t index) const;
};

}  // namespace ZELMOUNIT017
