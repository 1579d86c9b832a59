/*
 * Answers what matching asks of a face, reading the kernel on first request and keeping the
 * answers. Each loop becomes a chain owned by loops_, while two maps lead from edge and loop tags
 * to chains without owning them, so they must be brought up to date whenever loops_ changes.
 * Boundary edges are marked first, then the marked loops are split into pieces.
 * AddComparisonProperties decides what a sample face checks, and Compare runs those checks against
 * another face, whose getters fetch their side on demand.
 */
#include "features/clones/face_element.h"

#include <algorithm>

#include "corvane/measures.h"
#include "features/clones/edge_chain_element.h"
#include "features/clones/edge_element.h"
#include "features/clones/face_edge_graph.h"
#include "foundation/tolerance.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

bool IsAxialSurface(EntityClass surfaceClass) {
  return surfaceClass == EntityClass::kSphere || surfaceClass == EntityClass::kCylinder ||
         surfaceClass == EntityClass::kCone || surfaceClass == EntityClass::kTorus;
}

// Holes and the loops the kernel takes for holes.
bool IsInteriorLoopType(SLB_LOOP_type type) {
  return type == SLB_LOOP_type_inner_c || type == SLB_LOOP_type_likely_inner_c ||
         type == SLB_LOOP_type_inner_singular_c;
}

// The larger radius first, or one when the two are equal; none when the kernel gives no pair.
std::vector<double> BlendRadii(Tag face) {
  SLBUtils kernel;
  std::vector<double> radii;
  if (!kernel.BlendSurfGetRadii(kernel.GetGeometry(face), radii) || radii.size() != 2) return {};
  if (IsLinearEqual(radii[0], radii[1])) return {radii[0]};
  // Sorting makes the result independent of the order the kernel gives: radii 3 and 5 or 5 and 3
  // both yield {5, 3}, while 4 and 4 yield {4}.
  return {std::max(radii[0], radii[1]), std::min(radii[0], radii[1])};
}

std::vector<double> SurfaceProperties(Tag face, EntityClass surfaceClass) {
  double radius = 0.0;
  double second = 0.0;
  GeometryQuery query;
  switch (surfaceClass) {
    case EntityClass::kCylinder:
    case EntityClass::kSphere:
      query.radius = &radius;
      break;
    case EntityClass::kCone:
      // The half angle goes into the variable the other surfaces use for the radius, so the common
      // return at the end serves cones too.
      query.halfAngle = &radius;
      break;
    case EntityClass::kTorus:
      query.radius = &radius;
      query.minorRadius = &second;
      break;
    case EntityClass::kBlendSurface:
      return BlendRadii(face);
    default:
      // One zero rather than an empty list, because GetGeoProps takes empty to mean not computed.
      return {0.0};
  }
  if (SLBUtils().GetGeometryData(face, query) == EntityClass::kNone) return {};
  if (surfaceClass == EntityClass::kTorus) return {radius, second};
  return {radius};
}

bool PropertiesEqual(const std::vector<double>& a, const std::vector<double>& b) {
  // The sizes must be tested first, since std::equal reads as many values from b as a has; {5, 3}
  // against {5} stops here.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), IsLinearEqual);
}

}  // namespace

FaceElement::FaceElement() = default;

FaceElement::FaceElement(FaceEdgeGraph* graph, Tag tag) : graph_(graph), tag_(tag) {}

FaceElement::~FaceElement() = default;

EntityClass FaceElement::GetGeoType() {
  if (geometryClass_ == EntityClass::kNone) {
    geometryClass_ = SLBUtils().GetGeometryClassOfTopol(tag_);
  }
  return geometryClass_;
}

int FaceElement::GetFaceSense() {
  // 0 means not asked yet and lies outside the three sense constants.
  if (sense_ == 0) {
    if (!IsAxialSurface(GetGeoType())) {
      sense_ = kSenseNotAxial;
    } else {
      sense_ = SLBUtils().IsGeometryAligned(tag_) ? kSenseAligned : kSenseReversed;
    }
  }
  return sense_;
}

const std::vector<double>& FaceElement::GetGeoProps() {
  if (geometricProperties_.empty()) geometricProperties_ = SurfaceProperties(tag_, GetGeoType());
  return geometricProperties_;
}

void FaceElement::CacheNumEdgeLoops() {
  // The counts start at -1, so a face without loops, with both counts 0, still passes as cached.
  if (interiorLoopCount_ >= 0 && boundaryLoopCount_ >= 0) return;
  SLBUtils kernel;
  loopTags_.clear();
  kernel.FaceGetLoops(tag_, &loopTags_);
  interiorLoopCount_ = 0;
  boundaryLoopCount_ = 0;
  for (const Tag loop : loopTags_) {
    // Any type not listed as interior counts as boundary, so the two counts always add up to the
    // number of loop tags.
    ++(IsInteriorLoopType(kernel.LoopGetType(loop)) ? interiorLoopCount_ : boundaryLoopCount_);
  }
}

int FaceElement::GetNumEdgeLoopsTypeInterior() {
  CacheNumEdgeLoops();
  return interiorLoopCount_;
}

int FaceElement::GetNumEdgeLoopsTypeBoundary() {
  CacheNumEdgeLoops();
  return boundaryLoopCount_;
}

const std::vector<Tag>& FaceElement::GetLoopTags() {
  CacheNumEdgeLoops();
  return loopTags_;
}

// Appends to the edge list, the maps and loops_, so all of them must be empty on entry;
// UnProcessBoundaryLoops clears them for that reason.
void FaceElement::BuildLoops() {
  // Set before the work, so that a call to GetConnectedEdgeTags during the build does not start a
  // second one.
  loopsBuilt_ = true;
  CacheNumEdgeLoops();
  for (const Tag loop : loopTags_) {
    auto chain = std::make_unique<EdgeChainElement>(this, loop);
    chain->BuildEdgeList();
    for (const Tag edge : chain->GetEdgeTags()) {
      connectedEdgeTags_.push_back(edge);
      // An edge met twice is listed twice but stays mapped to the first chain that held it. The
      // raw pointer survives the move into loops_ below.
      chainOfEdge_.emplace(edge, chain.get());
    }
    chainOfLoop_.emplace(loop, chain.get());
    loops_.push_back(std::move(chain));
  }
  edgeCount_ = static_cast<int>(connectedEdgeTags_.size());
  loopZeroIndex_ = 0;
}

void FaceElement::RebuildLoopMap() {
  chainOfLoop_.clear();
  // When several chains give the same loop tag, the first in loops_ is the one found.
  for (const auto& chain : loops_) chainOfLoop_.emplace(chain->GetLoopTag(), chain.get());
}

const std::vector<Tag>& FaceElement::GetConnectedEdgeTags() {
  if (!loopsBuilt_) BuildLoops();
  return connectedEdgeTags_;
}

// Splitting does not touch connectedEdgeTags_, so this counts the edges of the whole loops even
// afterwards.
int FaceElement::GetNumEdges() { return static_cast<int>(GetConnectedEdgeTags().size()); }

int FaceElement::GetNumLoopElements() {
  // Called only to have the chains built before loops_ is read.
  GetConnectedEdgeTags();
  return static_cast<int>(loops_.size());
}

EdgeChainElement* FaceElement::GetLoopElement(int index) {
  if (index < 0 || index >= GetNumLoopElements()) return nullptr;
  return loops_[index].get();
}

EdgeChainElement* FaceElement::GetLoop(Tag edge) {
  GetConnectedEdgeTags();
  const auto found = chainOfEdge_.find(edge);
  return found == chainOfEdge_.end() ? nullptr : found->second;
}

EdgeChainElement* FaceElement::GetLoopOfLoopTag(Tag loop) {
  GetConnectedEdgeTags();
  const auto found = chainOfLoop_.find(loop);
  return found == chainOfLoop_.end() ? nullptr : found->second;
}

EdgeChainElement* FaceElement::GetLoopZero() { return GetLoopElement(loopZeroIndex_); }

EdgeElement* FaceElement::GetFirstEdge() {
  EdgeChainElement* chain = GetLoopZero();
  return chain ? chain->GetZeroEdge() : nullptr;
}

EdgeElement* FaceElement::GetThisEdge(Tag edge) {
  EdgeChainElement* chain = GetLoop(edge);
  return chain ? chain->GetThisEdge(edge) : nullptr;
}

// Sets both the chain's zero edge and the face's zero loop, which GetFirstEdge follows in turn. An
// edge that is in no chain changes nothing.
void FaceElement::MakeThisEdgeZero(Tag edge) {
  EdgeChainElement* chain = GetLoop(edge);
  if (!chain) return;
  chain->SetZeroEdge(edge);
  for (std::size_t i = 0; i < loops_.size(); ++i) {
    if (loops_[i].get() == chain) loopZeroIndex_ = static_cast<int>(i);
  }
}

void FaceElement::MarkBoundaryEdge(Tag edge, bool on) {
  boundary_ = on;
  // Switching off clears only the face's flag; marks already on chains and edges stay.
  if (!on) return;
  EdgeChainElement* chain = GetLoop(edge);
  if (!chain) return;
  chain->SetHasBoundaryEdge();
  chain->GetThisEdge(edge)->SetIsBoundary();
  // Neighbours are marked only in a closed chain, where there is an edge on either side.
  if (chain->IsOpen()) return;
  chain->SetEdgeIndex(edge);
  chain->GetCurrentEdge(-1)->SetIsNextToBoundary();
  chain->GetCurrentEdge(2)->SetIsNextToBoundary();
}

void FaceElement::ProcessBoundaryLoops() {
  GetConnectedEdgeTags();
  std::vector<std::unique_ptr<EdgeChainElement>> loops;
  for (auto& chain : loops_) {
    std::vector<std::unique_ptr<EdgeChainElement>> pieces = chain->SplitAtBoundaryEdges();
    // No pieces means the chain stays as it is. Pieces take their chain's place in the order: A
    // and B, with B split in two, become A, B1, B2.
    if (pieces.empty()) {
      loops.push_back(std::move(chain));
      continue;
    }
    // Edges that end up in no piece would otherwise keep pointing at a chain about to be
    // destroyed. Entries that lead to another chain are left alone, as the edge still belongs
    // there.
    for (const Tag edge : chain->GetEdgeTags()) {
      const auto mapped = chainOfEdge_.find(edge);
      if (mapped != chainOfEdge_.end() && mapped->second == chain.get()) chainOfEdge_.erase(mapped);
    }
    for (auto& piece : pieces) {
      for (const Tag edge : piece->GetEdgeTags()) chainOfEdge_[edge] = piece.get();
      loops.push_back(std::move(piece));
    }
  }
  // This destroys the replaced chains, so the loop map, which still points at them, must be
  // rebuilt before anyone looks up a loop. Positions have shifted too, hence the reset of the zero
  // index.
  loops_ = std::move(loops);
  loopZeroIndex_ = 0;
  RebuildLoopMap();
}

// The new chains are different objects, so chain pointers taken earlier are no longer valid. The
// loop tags and counts stay cached.
void FaceElement::UnProcessBoundaryLoops() {
  connectedEdgeTags_.clear();
  chainOfEdge_.clear();
  chainOfLoop_.clear();
  loops_.clear();
  BuildLoops();
}

bool FaceElement::HasSeveralSplitChains() const {
  const auto split = std::count_if(loops_.begin(), loops_.end(), [](const auto& chain) {
    return chain->HasBoundaryEdge() && !chain->HasNoInteriorRun();
  });
  return split > 1;
}

// Computes the value at once, so the sample's side is ready before the first Compare.
void FaceElement::AddProperty(FaceElementPropertyType type) {
  switch (type) {
    case FaceElementPropertyType::kGeometryClass:
      GetGeoType();
      break;
    case FaceElementPropertyType::kEdgeCount:
      GetNumEdges();
      break;
    case FaceElementPropertyType::kGeometricProperties:
      GetGeoProps();
      break;
    case FaceElementPropertyType::kSense:
      GetFaceSense();
      break;
    case FaceElementPropertyType::kInteriorLoopCount:
    case FaceElementPropertyType::kBoundaryLoopCount:
    case FaceElementPropertyType::kLoopCount:
      CacheNumEdgeLoops();
      break;
  }
  properties_.push_back(type);
}

// Below the default level only the loop counts are checked; above it the face gets no checks of
// its own, though its chains are still given theirs.
void FaceElement::AddComparisonProperties(int level) {
  if (level < FaceEdgeGraph::kDefaultComparisonLevel) {
    AddProperty(FaceElementPropertyType::kBoundaryLoopCount);
    AddProperty(FaceElementPropertyType::kInteriorLoopCount);
  } else if (level == FaceEdgeGraph::kDefaultComparisonLevel) {
    const EntityClass surfaceClass = GetGeoType();
    // The class goes first because Compare stops at the first difference: a cylinder and a sphere
    // of radius 5 part here, before their equal radii are looked at.
    AddProperty(FaceElementPropertyType::kGeometryClass);
    if (IsAxialSurface(surfaceClass) || surfaceClass == EntityClass::kBlendSurface) {
      AddProperty(FaceElementPropertyType::kGeometricProperties);
    }
    if (IsAxialSurface(surfaceClass)) AddProperty(FaceElementPropertyType::kSense);
    // A sphere's loops may be of either type and still bound the same piece of sphere.
    if (surfaceClass == EntityClass::kSphere) {
      // One interior and one boundary loop thus match two boundary loops, 2 against 2.
      AddProperty(FaceElementPropertyType::kLoopCount);
    } else {
      AddProperty(FaceElementPropertyType::kBoundaryLoopCount);
      AddProperty(FaceElementPropertyType::kInteriorLoopCount);
    }
  }
  GetConnectedEdgeTags();
  for (const auto& chain : loops_) chain->AddComparisonProperties(level);
}

// Only this face's list counts, so the sample must be the one asked; a face with an empty list
// equals any other. Stopping at the first difference also spares the kernel queries for the other
// face's remaining values.
bool FaceElement::Compare(FaceElement& other) {
  for (const FaceElementPropertyType type : properties_) {
    bool equal = true;
    switch (type) {
      case FaceElementPropertyType::kGeometryClass:
        equal = GetGeoType() == other.GetGeoType();
        break;
      case FaceElementPropertyType::kEdgeCount:
        equal = GetNumEdges() == other.GetNumEdges();
        break;
      case FaceElementPropertyType::kGeometricProperties:
        equal = PropertiesEqual(GetGeoProps(), other.GetGeoProps());
        break;
      case FaceElementPropertyType::kSense:
        equal = GetFaceSense() == other.GetFaceSense();
        break;
      case FaceElementPropertyType::kInteriorLoopCount:
        equal = GetNumEdgeLoopsTypeInterior() == other.GetNumEdgeLoopsTypeInterior();
        break;
      case FaceElementPropertyType::kBoundaryLoopCount:
        equal = GetNumEdgeLoopsTypeBoundary() == other.GetNumEdgeLoopsTypeBoundary();
        break;
      case FaceElementPropertyType::kLoopCount:
        equal = GetNumEdgeLoopsTypeInterior() + GetNumEdgeLoopsTypeBoundary() ==
                other.GetNumEdgeLoopsTypeInterior() + other.GetNumEdgeLoopsTypeBoundary();
        break;
    }
    if (!equal) return false;
  }
  return true;
}

}  // namespace ZELMOUNIT017
