#include "solver/graph/dim_sys.h"

#include "solver/graph/dim_sys_3d.h"
#include "solver/graph/node.h"

namespace ZELMOUNIT017 {

std::unique_ptr<DimSys> DimSys::CreateDimSys3D(int version, FILE* journal) {
  return std::make_unique<DimSys3D>(version, journal);
}

DimSys::DimSys() = default;

DimSys::~DimSys() {
  // In order of creation, which a vector's own destructor does not promise.
  for (auto& node : nodes_) node.reset();
}

int DimSys::AddNode(Node* node) {
  nodes_.emplace_back(node);
  return static_cast<int>(nodes_.size());
}

}  // namespace ZELMOUNIT017
