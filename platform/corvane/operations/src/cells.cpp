#include "corvane/cells.h"

#include <BOPAlgo_MakerVolume.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <set>

#include "bridge/importer.h"
#include "bridge/operations.h"
#include "corvane/geom/face_checks.h"
#include "geom/work_limits.h"
#include "regions.h"

namespace corvane {
namespace {

using namespace bridge;

// Regions that do not cross each other. Open CASCADE only intersects those of different batches,
// which spares it the many neighbours that merely touch.
using Batch = std::vector<Region>;

// Whether the face has the shape that it had when it passed the body check.
bool HasPassedShape(const TrimmedFace& face, const PassedShapes* passed) {
  if (!passed) return false;
  const auto then = passed->find(face.Id());
  return then != passed->end() && AreSame(then->second, face);
}

// The number of each face's batch. Two faces that both `passed` are apart. Two faces of one batch
// must meet only where they share an edge or a vertex, to within Open CASCADE's own reach: it
// takes them for one argument, and never looks for where they touch besides.
std::vector<size_t> SeparateClashes(std::span<const TrimmedFace> faces,
                                    const std::vector<bool>& passed) {
  const BoxTree tree = TreeOf(faces);
  std::vector<size_t> batches(faces.size());
  for (int i = 0; i < std::ssize(faces); ++i) {
    std::set<size_t> barred;
    for (int other : tree.Overlapping(tree.BoxOf(i))) {
      if (other < i && !(passed[i] && passed[other]) && !barred.contains(batches[other]) &&
          FindClash(faces[i], faces[other], SharedReach::kLinearTolerance)) {
        barred.insert(batches[other]);
      }
    }
    while (barred.contains(batches[i])) ++batches[i];
  }
  return batches;
}

// One of the faces between the cells, as it is when forward.
struct Wall {
  static constexpr int kOutside = 0;

  int behind = kOutside;  // Cells are counted from 1.
  int inFront = kOutside;
  int count = 0;
};

class CellComplex {
 public:
  CellComplex(const std::vector<Batch>& batches, const Units& units) {
    for (const Batch& batch : batches) {
      TopoDS_Compound compound;
      builder_.MakeCompound(compound);
      for (const Region& region : batch) builder_.Add(compound, region.face);
      if (!batch.empty()) maker_.AddArgument(compound);
    }
    maker_.SetAvoidInternalShapes(true);
    maker_.SetFuzzyValue(units.scale * kLinearTolerance);
    maker_.Perform();
    Require(!maker_.HasErrors(), SLB_ERROR_operation_failed_c);
    FindWalls();
    for (const Batch& batch : batches) {
      for (const Region& region : batch) Count(region);
    }
  }

  const TopTools_ListOfShape& ImagesOf(const TopoDS_Shape& shape) { return maker_.Modified(shape); }

  // The walls between the cells that count above zero and the rest, looking towards the rest.
  TopoDS_Shape PositiveBoundary() const {
    Tally tally(cellCount_ + 1);
    for (int i = 1; i <= walls_.Extent(); ++i) {
      tally.Relate(walls_(i).behind, walls_(i).inFront, walls_(i).count);
    }
    const std::vector<int> counts = tally.Counts();
    TopoDS_Compound boundary;
    builder_.MakeCompound(boundary);
    for (int i = 1; i <= walls_.Extent(); ++i) {
      const bool isSolidBehind = counts[walls_(i).behind] > 0;
      if (isSolidBehind == (counts[walls_(i).inFront] > 0)) continue;
      builder_.Add(boundary,
                   walls_.FindKey(i).Oriented(isSolidBehind ? TopAbs_FORWARD : TopAbs_REVERSED));
    }
    return boundary;
  }

 private:
  void FindWalls() {
    for (TopExp_Explorer cells(maker_.Shape(), TopAbs_SOLID); cells.More(); cells.Next()) {
      ++cellCount_;
      for (TopExp_Explorer faces(cells.Current(), TopAbs_FACE); faces.More(); faces.Next()) {
        Wall& wall = walls_(walls_.Add(faces.Current(), {}));
        if (faces.Current().Orientation() != TopAbs_REVERSED) wall.behind = cellCount_;
        if (faces.Current().Orientation() != TopAbs_FORWARD) wall.inFront = cellCount_;
      }
    }
  }

  void Count(const Region& region) {
    TopTools_ListOfShape images = ImagesOf(region.face);
    if (images.IsEmpty()) images.Append(region.face);
    for (const TopoDS_Shape& image : images) {
      Wall* wall = walls_.ChangeSeek(image);
      if (!wall) continue;
      const bool opposed = BOPTools_AlgoTools::IsSplitToReverse(
          TopoDS::Face(image.Oriented(TopAbs_FORWARD)), region.face, maker_.Context());
      wall->count += opposed ? -region.count : region.count;
    }
  }

  BRep_Builder builder_;
  BOPAlgo_MakerVolume maker_;
  NCollection_IndexedDataMap<TopoDS_Shape, Wall, TopTools_ShapeMapHasher> walls_;
  int cellCount_ = 0;
};

// The faces, sorted once for all attempts.
class CellSplitter {
 public:
  CellSplitter(std::span<const TrimmedFace> faces, const CellOptions& options) : options_(options) {
    Box3 box;
    std::vector<bool> passed;  // Of the sound faces.
    for (const TrimmedFace& face : faces) {
      const bool hasPassed = HasPassedShape(face, options.passed);
      const bool isSound = hasPassed || CheckFace(face).empty();
      (isSound ? sound_ : unsound_).push_back(face);
      if (isSound) passed.push_back(hasPassed);
      box.Add(isSound ? face.Bounds() : face.TrimTree().Bounds());
    }
    units_ = Units::For(box);
    batchOfSound_ = SeparateClashes(sound_, passed);
  }

  Brep Run(int attempt) const {
    CountFacesCutIntoCells(sound_.size() + unsound_.size());
    Exporter exporter(sound_, unsound_, units_, attempt);
    const std::vector<Batch> batches = BatchesOf(exporter, attempt);
    if (std::ranges::all_of(batches, &Batch::empty)) return {};
    CellComplex cells(batches, units_);
    Provenance& provenance = exporter.GetProvenance();
    provenance.Follow([&](const TopoDS_Shape& shape) -> auto& { return cells.ImagesOf(shape); });
    return Import(cells.PositiveBoundary(), units_, provenance,
                  {.mergeFaces = options_.mergeFaces});
  }

 private:
  std::vector<Batch> BatchesOf(Exporter& exporter, int attempt) const {
    std::vector<Batch> batches;
    for (size_t i = 0; i < sound_.size(); ++i) {
      batches.resize(std::max(batches.size(), batchOfSound_[i] + 1));
      for (const TopoDS_Face& face : exporter.FacesOf(sound_[i].Id())) {
        batches[batchOfSound_[i]].push_back({face});
      }
    }
    for (const TrimmedFace& face : unsound_) batches.push_back(RegionsOf(face, exporter, attempt));
    return batches;
  }

  const CellOptions& options_;
  std::vector<TrimmedFace> sound_;
  std::vector<TrimmedFace> unsound_;
  std::vector<size_t> batchOfSound_;
  Units units_;
};

}  // namespace

std::optional<Brep> operations::KeepPositiveCellsOf(std::span<const TrimmedFace> faces,
                                                    const CellOptions& options) {
  try {
    const CellSplitter splitter(faces, options);
    return Persevere([&](int attempt) { return splitter.Run(attempt); });
  } catch (const Failure&) {
    return std::nullopt;
  }
}

void operations::KeepPositiveCellsIn(Editor& editor, Tag body, const CellOptions& options) {
  const CellSplitter splitter(ShapesOfFaces({&body, 1}), options);
  Persevere([&](int attempt) {
    const Brep result = splitter.Run(attempt);
    Editor trial;
    ApplyAsSolid(editor, body, result);
    trial.Commit();
  });
}

}  // namespace corvane
