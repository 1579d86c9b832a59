/*
 * Keeps the pairs of curve ends to be joined as two parallel lists, matched by position, and turns
 * them on request into a map that can be searched from either end.
 */
#include "options/wire_body_options.h"

#include "options/setting_forms.h"

namespace ZELMOUNIT017 {
namespace {

bool AsEnds(SnapshotXMLIO& io, const char* key, std::vector<CurveEnd>& ends) {
  // Cleared before the element is looked for, so a file without the list gives an empty one and
  // not the old contents.
  if (io.IsReading()) ends.clear();
  const XmlElement list(io, key);
  // A missing element is acceptable on reading but a failure on writing.
  if (!list) return io.IsReading();
  return DoIOChildren(io, "End", ends, [&io](CurveEnd& end) {
    return DoIOEntity(io, end.first) && io.DoIO("endIndex", end.second);
  });
}

}  // namespace

auto CreateWireBodiesOptions::GetSettingTable() -> const Table& {
  static const Table table = {
      {"ConnectedEnds1", &Fields::firstEnds, AsEnds, ByCount},
      {"ConnectedEnds2", &Fields::secondEnds, AsEnds, ByCount},
  };
  return table;
}

void CreateWireBodiesOptions::GetConnectedEnds(std::vector<CurveEnd>& first,
                                               std::vector<CurveEnd>& second) const {
  first = fields_.firstEnds;
  second = fields_.secondEnds;
}

void CreateWireBodiesOptions::SetConnectedEnds(const std::vector<CurveEnd>& first,
                                               const std::vector<CurveEnd>& second) {
  Modify() = {first, second};
}

void CreateWireBodiesOptions::GetConnectedEndsMap(CurveConnections& connections) const {
  connections.clear();
  // The lists may differ in length, and ends without a counterpart are left out: 3 first ends and
  // 2 second ends give 2 pairs.
  const std::size_t pairs = std::min(fields_.firstEnds.size(), fields_.secondEnds.size());
  for (std::size_t i = 0; i < pairs; ++i) {
    const CurveEnd& first = fields_.firstEnds[i];
    const CurveEnd& second = fields_.secondEnds[i];
    connections[first].push_back(second);
    // Pairs are entered both ways, so A-B and A-C give A the partners B and C, and give B and C
    // the partner A. An end paired with itself is entered once.
    if (first != second) connections[second].push_back(first);
  }
}

}  // namespace ZELMOUNIT017
