#include "toolkit/wrapper_support.h"

#include "kernel/slb_utils.h"
#include "toolkit/plate_pairs.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017::wrapping {

bool AreEnquiriesJournalled() { return ZELMO::StaticData::IsVerbodyGYXJournalling(); }

Shape::Shape(Tag entity) {
  type = SLBUtils().GetGeometryData(entity, {.position = &position,
                                             .direction = &axis,
                                             .radius = &radius,
                                             .halfAngle = &halfAngle,
                                             .minorRadius = &minorRadius});
}

EntityClass GeometryClassOf(Tag entity) { return SLBUtils().GetGeometricClass(entity); }

Tags FacesOfEdge(Tag edge) {
  Tags faces;
  SLBUtils().EdgeGetFaces(edge, faces);
  return faces;
}

Tags EdgesOfFace(Tag face) {
  Tags edges;
  SLBUtils().FaceGetEdges(face, edges);
  return edges;
}

Tags VerticesOfFace(Tag face) {
  Tags vertices;
  SLBUtils().FaceGetVertices(face, vertices);
  return vertices;
}

Tags NeighboursOfFace(Tag face) {
  Tags neighbours;
  SLBUtils().FaceGetAdjacentFaces(face, neighbours);
  return neighbours;
}

Tags CommonNeighbours(const Tags& faces, const Tags& otherFaces) {
  Tags neighbours, otherNeighbours, common;
  AdjacentFacesOfFaces(faces, neighbours);
  AdjacentFacesOfFaces(otherFaces, otherNeighbours);
  SortedIntersection(neighbours, otherNeighbours, common);
  return common;
}

}  // namespace ZELMOUNIT017::wrapping
