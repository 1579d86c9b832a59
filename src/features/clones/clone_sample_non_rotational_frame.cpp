// The frame of a sample without rotational symmetry, read from the faces round its boundary: the
// line of a prism's walls, else the axis its cylinders share.

#include <set>

#include "features/clones/clone_sample_feature.h"
#include "kernel/slb_utils.h"

namespace ZELMOUNIT017 {

namespace {

bool PlaneNormal(const SLBUtils& kernel, Tag face, Dir& normal) {
  return kernel.GetGeometryData(face, {.direction = &normal}) == EntityClass::kPlane;
}

// Turns `direction` away from a planar first neighbour's outward side.
Dir OrientedAgainstNeighbour(const SLBUtils& kernel, Tag neighbour, const Dir& direction) {
  if (!kernel.IsPlanarFace(neighbour)) return direction;
  const Dir normal = kernel.PlanarFaceGetOrientedNormal(neighbour);
  return normal.Dot(direction) < LinearTolerance ? -direction : direction;
}

// Two walls that are not parallel give the prism's line; every later wall must run along it.
bool FindPrismaticFrame(const SLBUtils& kernel, const std::vector<Tag>& boundary, Tag neighbour,
                        Dir& x, Dir& z) {
  bool haveFirst = false;
  bool haveLine = false;
  Dir first;
  Dir line;
  for (const Tag face : boundary) {
    Dir normal;
    if (!PlaneNormal(kernel, face, normal)) continue;
    if (!haveFirst) {
      first = normal;
      haveFirst = true;
    } else if (!haveLine && !normal.IsParallel(first)) {
      line = Dir(Vec(first).Cross(normal));
      haveLine = true;
    } else if (haveLine && !normal.IsPerpendicular(line)) {
      return false;
    }
  }
  if (!haveLine) return false;
  z = OrientedAgainstNeighbour(kernel, neighbour, line);
  x = first;
  return true;
}

bool FindCylindricalFrame(const SLBUtils& kernel, const std::vector<Tag>& boundary, Tag neighbour,
                          Dir& x, Dir& z) {
  bool haveAxis = false;
  Dir axis;
  for (const Tag face : boundary) {
    Dir direction;
    if (kernel.GetGeometryData(face, {.direction = &direction}) != EntityClass::kCylinder) continue;
    if (!haveAxis) {
      axis = direction;
      haveAxis = true;
    } else if (!direction.IsParallel(axis)) {
      return false;
    }
  }
  if (!haveAxis) return false;
  z = OrientedAgainstNeighbour(kernel, neighbour, axis);
  const Dir& reference = z.IsParallel(Dir::XAxis()) ? Dir::YAxis() : Dir::XAxis();
  x = Dir(Vec(z).Cross(reference));
  return true;
}

}  // namespace

bool CloneSampleFeature::CalculateAndSetCoordSystemForNonRotationalSample(
    const std::vector<CloneEntityPair>& entities, Dir& xDirection, Dir& zDirection) {
  const SLBUtils kernel;
  // The faces as a set, in tag order, so that the frame does not depend on the order in which
  // the sample was listed.
  std::set<Tag> faceSet;
  for (const CloneEntityPair& entity : entities) faceSet.insert(entity.first);
  const std::vector<Tag> faces(faceSet.begin(), faceSet.end());
  std::vector<Tag> neighbours;
  kernel.FacesGetAdjacentFaces(faces, neighbours);
  if (neighbours.empty()) return false;
  std::vector<Tag> boundary;
  kernel.FacesGetBoundaryFaces(faces, boundary);
  Dir x;
  Dir z;
  if (!FindPrismaticFrame(kernel, boundary, neighbours.front(), x, z) &&
      !FindCylindricalFrame(kernel, boundary, neighbours.front(), x, z)) {
    return false;
  }
  xDirection = x;
  zDirection = z;
  return true;
}

}  // namespace ZELMOUNIT017
