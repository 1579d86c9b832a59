// The axis and origin of a connector, and the links between connectors and their bend features.

#include "toolkit/connectors.h"

#include <optional>

#include "foundation/line_plane_geometry.h"
#include "kernel/slb_utils.h"
#include "toolkit/features.h"
#include "toolkit/plate_pairs.h"
#include "toolkit/plates.h"
#include "toolkit/wrapper_support.h"

namespace ZELMOUNIT017 {
namespace {

using namespace wrapping;

struct Axis {
  Vec point;
  Dir direction;
};

// The two plates of a connector, and how its axis lies.
struct Connector {
  // ToolkitPlatePairConnectorAxis fills these fields by position, so their order matters: with the
  // two tags swapped it would still compile.
  Tag plate = kNullTag;
  Tag otherPlate = kNullTag;
  ConnectorAxisType axisType = ConnectorAxisTypeDefault;
  double radius = 0.0;
};

// One list for each plate, since the searches for a facing pair and for common neighbours compare
// the two sides.
struct Layers {
  Tags faces;
  Tags otherFaces;
};

// Like the two readers below, it returns true exactly when the result is Ok, so that a caller can
// leave at once with the result already set.
bool ReadPlates(int version, Tag joint, Connector& connector, ResultType& result) {
  ToolkitJointAskPlates(version, joint, &connector.plate, &connector.otherPlate, &result);
  return result == ResultTypeOk;
}

// The joint's own axis type wins, and the fallback counts only when the joint has none. With a
// stored Inside and a fallback of Outside, the connector gets Inside.
bool ReadAxisSettings(int version, Tag joint, ConnectorAxisType fallback, Connector& connector,
                      ResultType& result) {
  const GYX_joint_axis stored = ToolkitJointAskAxisType(version, joint, &result);
  // Converted only after a successful read, so that the conversion cannot overwrite the error of
  // the read.
  if (result == ResultTypeOk) connector.axisType = FromToolkitJointAxisType(stored, &result);
  if (result != ResultTypeOk) return false;
  if (connector.axisType == ConnectorAxisTypeDefault) connector.axisType = fallback;
  if (connector.axisType == ConnectorAxisTypeDefault) {
    result = ResultTypeBadInput;
    return false;
  }
  connector.radius = ToolkitJointAskRadius(version, joint, &result);
  return result == ResultTypeOk;
}

// Stops at the first failure, so after false the lists may be filled in part and must not be used.
bool ReadLayers(int version, Tag plate, Tag otherPlate, Layers& layers, ResultType& result) {
  ToolkitPlateAskLayerFaces(version, plate, layers.faces, &result);
  if (result != ResultTypeOk) return false;
  ToolkitPlateAskLayerFaces(version, otherPlate, layers.otherFaces, &result);
  return result == ResultTypeOk;
}

// How many of the two plates are planar and how many cylindrical.
struct PlateShapes {
  PlateShapes(int version, Tag plate, Tag otherPlate) {
    for (Tag tag : {plate, otherPlate}) {
      // One face class stands for the whole plate. A plate that is neither planar nor cylindrical
      // adds to neither count, so the two may sum to less than 2.
      const EntityClass type = ToolkitPlateFirstLayerFaceClass(version, tag);
      planes += type == EntityClass::kPlane;
      cylinders += type == EntityClass::kCylinder;
    }
  }

  int planes = 0;
  int cylinders = 0;
};

// The one complex feature that is the only one of each face.
Tag SharedComplexFeature(int version, Tag face, Tag otherFace,
                         FeatureMultipleBodyParameters& parameters) {
  Tags features, otherFeatures;
  ToolkitTopolAskFeatsFiltered(version, face, GYX_feat_complex_c, parameters, features);
  ToolkitTopolAskFeatsFiltered(version, otherFace, GYX_feat_complex_c, parameters, otherFeatures);
  // A face that belongs to a second complex feature is ambiguous and yields the null tag, even if
  // the other face shares both features.
  return features.size() == 1 && features == otherFeatures ? features.front() : kNullTag;
}

// The smaller cylinder, when exactly two join the layers and they are one bend feature.
Tag InnerFaceOfBendFeature(const Layers& layers, FeatureMultipleBodyParameters& parameters) {
  const SLBUtils slb;
  Tags cylinders;
  // A cylinder may be split into several faces. Only one face is kept for each coincident
  // geometry, so the count below is one of distinct cylinders: two faces on the inner and one on
  // the outer still make two.
  for (Tag face : CommonNeighbours(layers.faces, layers.otherFaces)) {
    const auto isSame = [&](Tag kept) {
      return slb.GeomIsCoincidentTags(slb.GetGeometryTag(face), slb.GetGeometryTag(kept));
    };
    if (GeometryClassOf(face) == EntityClass::kCylinder &&
        std::ranges::none_of(cylinders, isSame)) {
      cylinders.push_back(face);
    }
  }
  if (cylinders.size() != 2 ||
      !SharedComplexFeature(parameters.GetVersion(), cylinders[0], cylinders[1], parameters)) {
    return kNullTag;
  }
  // The tolerance settles near ties in favour of the first. Radii 3 and 5 choose index 0, and 5
  // and 3 choose index 1.
  const bool firstIsSmaller =
      Shape(cylinders[0]).radius < Shape(cylinders[1]).radius + LinearTolerance;
  return cylinders[firstIsSmaller ? 0 : 1];
}

// A bend's own axis serves only when it is the one that the connector asks for.
std::optional<Axis> AxisOfBend(Tag innerFace, ConnectorAxisType axisType, double radius) {
  // A circle of radius r that touches both facing layers has its centre at distance r from each,
  // which is just where InsidePlusOffset puts the axis. Hence only this type can take over the
  // bend's axis, and only if the radii agree within the linear tolerance.
  if (innerFace == kNullTag || axisType != ConnectorAxisTypeInsidePlusOffset) return {};
  const Shape bend(innerFace);
  if (!IsLinearEqual(bend.radius, radius)) return {};
  return Axis{bend.position, bend.axis};
}

// How far the facing layers move along their normals before they are intersected.
std::optional<double> LayerShift(ConnectorAxisType axisType, double radius, double thickness) {
  // Positive shifts go along the normal and negative ones against it. With radius 3 and thickness
  // 2 the four types give 0, 3, -2 and 1.
  switch (axisType) {
    case ConnectorAxisTypeInside:
      return 0.0;
    case ConnectorAxisTypeInsidePlusOffset:
      return radius;
    case ConnectorAxisTypeOutside:
      return -thickness;
    case ConnectorAxisTypeOutsidePlusOffset:
      return radius - thickness;
    default:
      return {};
  }
}

// Takes one thickness for both layers, so the caller must have made sure that the plates are
// equally thick.
ResultType IntersectFacingLayers(const Layers& layers, const Connector& connector, double thickness,
                                 Vec& axisPoint, Dir& axisDirection) {
  double distance = 0.0;
  std::pair<Tag, Tag> facing;
  if (!ToolkitFacingLayerFaces(layers.faces, layers.otherFaces, distance, facing)) {
    return ResultTypeFailure;
  }
  // Caught here because LayerShift has no value for it either, and the answer would then be
  // NotSupported in place of BadInput.
  if (connector.axisType == ConnectorAxisTypeDefault) return ResultTypeBadInput;
  const std::optional<double> shift = LayerShift(connector.axisType, connector.radius, thickness);
  if (!shift) return ResultTypeNotSupported;

  // Moves only the point of the plane. The normal stays as it is, so a shift displaces the line of
  // intersection but does not turn it.
  const auto shifted = [&](Tag face) -> Axis {
    const SLBUtils slb;
    const Dir normal = slb.PlanarFaceGetOrientedNormal(face);
    return {slb.PlanarFaceGetOrigin(face) + normal * *shift, normal};
  };
  const Axis a = shifted(facing.first), b = shifted(facing.second);
  const bool meet =
      IntersectPlanes(a.point, a.direction, b.point, b.direction, &axisPoint, &axisDirection);
  // Planes without a common line, such as parallel ones, end in Failure.
  return meet ? ResultTypeOk : ResultTypeFailure;
}

// Where a cylindrical plate joins another: its inner bend face, or else the straight edge between.
Tag CylindricalConnection(int version, const Connector& connector) {
  Tag inner = kNullTag, outer = kNullTag;
  Tags sharedEdges;
  ToolkitPlatePairBendFaces(version, connector.plate, connector.otherPlate, inner, outer,
                            sharedEdges);
  // The tag may be that of a face or of an edge. Callers tell them apart with Shape::IsLine, and
  // the null tag means that neither was found.
  return inner != kNullTag ? inner : EdgesFindLineOnSmallestCylinder(sharedEdges);
}

// The stretch of the axis that a face covers.
struct Span {
  // Start and end hold a stretch only after this has returned true, so Length and Middle must not
  // be used before.
  bool Measure(Tag face, const Axis& axis) {
    return ProjectVerticesOntoLine(VerticesOfFace(face), axis.point, axis.direction, start, end);
  }
  double Length() const { return start.DistanceTo(end); }
  Vec Middle() const { return (start + end) / 2; }

  Vec start;
  Vec end;
};

// Takes the first in list order when several faces touch the bend.
Tag FirstTouching(const Tags& faces, Tag bend) {
  const auto found = std::ranges::find_if(
      faces, [&](Tag face) { return SLBUtils().FacesShareEdgeSameBody(face, bend); });
  return found == faces.end() ? kNullTag : *found;
}

// The axis comes from the bend if it fits the request, and otherwise from the layers. The origin
// is then the middle of the stretch that the bend covers on that axis, or failing that, of the
// shorter of two layer faces.
ResultType PlanarConnectorOrigin(FeatureMultipleBodyParameters& parameters,
                                 const Connector& connector, Vec& origin) {
  const int version = parameters.GetVersion();
  ResultType result = ResultTypeOk;
  Layers layers;
  if (!ReadLayers(version, connector.plate, connector.otherPlate, layers, result)) return result;

  const Tag bend = InnerFaceOfBendFeature(layers, parameters);
  std::optional<Axis> axis = AxisOfBend(bend, connector.axisType, connector.radius);
  // A bend may exist and still not supply the axis, for instance with an Outside axis type. Its
  // face is then measured along the computed axis all the same.
  if (!axis) {
    axis.emplace();
    ToolkitPlatePairConnectorAxis(version, connector.plate, connector.otherPlate,
                                  connector.axisType, connector.radius, axis->point,
                                  axis->direction, result);
    if (result != ResultTypeOk) return result;
  }

  Span span, otherSpan;
  std::pair<Tag, Tag> facing;
  double distance = 0.0;
  if (bend != kNullTag) {
    if (span.Measure(bend, *axis)) {
      origin = span.Middle();
      return ResultTypeOk;
    }
    // The bend gave no stretch of its own, so the layer faces that share an edge with it take its
    // place.
    facing = {FirstTouching(layers.faces, bend), FirstTouching(layers.otherFaces, bend)};
  } else if (!ToolkitFacingLayerFaces(layers.faces, layers.otherFaces, distance, facing)) {
    return ResultTypeFailure;
  }
  if (!span.Measure(facing.first, *axis) || !otherSpan.Measure(facing.second, *axis)) {
    return ResultTypeFailure;
  }
  // Stretches from 0 to 10 and from 2 to 6 along the axis have lengths 10 and 4, so the origin
  // lies at 4. With equal lengths the first plate decides.
  origin = (otherSpan.Length() < span.Length() ? otherSpan : span).Middle();
  return ResultTypeOk;
}

}  // namespace

// Handles planar pairs through PlanarPlatesConnectorAxis, and reads the axis of a mixed pair
// straight from the face or edge that connects it. The axis type, the radius and allowFallback
// have a say only for planar pairs.
void ToolkitJointConnectorGeometry(FeatureMultipleBodyParameters& parameters, Tag joint,
                                   ConnectorAxisType axisType, Vec& axisPoint, Dir& axisDirection,
                                   ResultType& result, bool allowFallback, Tags* bendFaces) {
  const int version = parameters.GetVersion();
  Connector connector;
  if (!ReadPlates(version, joint, connector, result)) return;
  const PlateShapes shapes(version, connector.plate, connector.otherPlate);

  if (shapes.planes == 2) {
    if (!ReadAxisSettings(version, joint, axisType, connector, result)) return;
    PlanarPlatesConnectorAxis(parameters, connector.plate, connector.otherPlate, connector.axisType,
                              connector.radius, axisPoint, axisDirection, result, allowFallback,
                              bendFaces);
    return;
  }
  // Two cylindrical plates are rejected here, as is a plate of another class.
  if (shapes.planes != 1 || shapes.cylinders != 1) {
    result = ResultTypeBadInput;
    return;
  }
  const Tag connection = CylindricalConnection(version, connector);
  if (connection == kNullTag) {
    result = ResultTypeFailure;
    return;
  }
  // Serves both kinds of connection: a cylinder gives its own axis, and a straight edge gives the
  // line on which it lies.
  const Shape shape(connection);
  axisPoint = shape.position;
  axisDirection = shape.axis;
  if (bendFaces) {
    // An edge contributes the faces that meet in it, a bend face those around it. They are added
    // to whatever the list already holds.
    Append(*bendFaces, shape.IsLine() ? FacesOfEdge(connection) : NeighboursOfFace(connection));
  }
}

Vec ToolkitJointConnectorOrigin(FeatureMultipleBodyParameters& parameters, Tag joint,
                                ConnectorAxisType axisType, ResultType& result) {
  const int version = parameters.GetVersion();
  Connector connector;
  Vec origin;
  // Settings are read here for mixed pairs too, so one without any axis type ends in BadInput,
  // although ToolkitJointConnectorGeometry alone would not ask for it.
  if (!ReadAxisSettings(version, joint, axisType, connector, result) ||
      !ReadPlates(version, joint, connector, result)) {
    return origin;
  }
  if (PlateShapes(version, connector.plate, connector.otherPlate).planes == 2) {
    result = PlanarConnectorOrigin(parameters, connector, origin);
  } else {
    Dir direction;
    // The origin of a mixed pair is simply the axis point, and the direction is dropped. Pairs
    // that are not supported get their BadInput from this call.
    ToolkitJointConnectorGeometry(parameters, joint, connector.axisType, origin, direction, result,
                                  /*allowFallback=*/true);
  }
  return origin;
}

void PlanarPlatesConnectorAxis(FeatureMultipleBodyParameters& parameters, Tag plate, Tag otherPlate,
                               ConnectorAxisType axisType, double radius, Vec& axisPoint,
                               Dir& axisDirection, ResultType& result, bool allowFallback,
                               Tags* bendFaces) {
  const int version = parameters.GetVersion();
  // With a zero radius there is no bend cylinder to look for, so the search is skipped.
  if (axisType == ConnectorAxisTypeInsidePlusOffset && !IsLinearZero(radius)) {
    Layers layers;
    if (!ReadLayers(version, plate, otherPlate, layers, result)) return;
    const Tag bend = InnerFaceOfBendFeature(layers, parameters);
    if (const std::optional<Axis> axis = AxisOfBend(bend, axisType, radius)) {
      axisPoint = axis->point;
      axisDirection = axis->direction;
      if (bendFaces) Append(*bendFaces, NeighboursOfFace(bend));
      // The result is still the Ok that ReadLayers left.
      return;
    }
  }
  // Stands as the answer when no bend fits and the fallback is off. Otherwise the call below
  // overwrites it.
  result = ResultTypeFailure;
  if (allowFallback) {
    ToolkitPlatePairConnectorAxis(version, plate, otherPlate, axisType, radius, axisPoint,
                                  axisDirection, result);
  }
}

void ToolkitPlatePairConnectorAxis(int version, Tag plate, Tag otherPlate,
                                   ConnectorAxisType axisType, double radius, Vec& axisPoint,
                                   Dir& axisDirection, ResultType& result) {
  Layers layers;
  if (!ReadLayers(version, plate, otherPlate, layers, result)) return;
  const double thickness = ToolkitPlateAskThickness(version, plate, &result);
  if (result != ResultTypeOk) return;
  const double otherThickness = ToolkitPlateAskThickness(version, otherPlate, &result);
  if (result != ResultTypeOk) return;
  // Both layers are shifted by an amount that may contain the thickness, and only one value is
  // passed on for the two.
  if (!IsLinearEqual(thickness, otherThickness)) {
    result = ResultTypeBadInput;
    return;
  }

  const Connector connector{plate, otherPlate, axisType, radius};
  const PlateShapes shapes(version, plate, otherPlate);
  if (shapes.planes == 2) {
    result = IntersectFacingLayers(layers, connector, thickness, axisPoint, axisDirection);
    return;
  }
  // Set in advance so that each early return below reports it. Only a straight edge gets as far as
  // Ok.
  result = ResultTypeNotSupported;
  const bool isSharpInside = axisType == ConnectorAxisTypeInside && IsLinearZero(radius);
  // Planar pairs have already returned, so a sum of 2 means one plane and one cylinder, or two
  // cylinders.
  if (shapes.planes + shapes.cylinders != 2 || !isSharpInside) return;
  const Shape connection(CylindricalConnection(version, connector));
  // A connection through a cylindrical bend face is not sharp, and stays unsupported.
  if (!connection.IsLine()) return;
  axisPoint = connection.position;
  axisDirection = connection.axis;
  result = ResultTypeOk;
}

Tag ToolkitConnectorCPFFeature(Tag joint, FeatureMultipleBodyParameters& parameters) {
  Tag plate = kNullTag, otherPlate = kNullTag;
  ToolkitJointAskPlates(parameters.GetVersion(), joint, &plate, &otherPlate);
  return ToolkitPlatePairCPFFeature(parameters.GetVersion(), plate, otherPlate, parameters);
}

Tag ToolkitPlatePairCPFFeature(int version, Tag plate, Tag otherPlate,
                               FeatureMultipleBodyParameters& parameters, Tag* inner, Tag* outer) {
  Tag innerFace = kNullTag, outerFace = kNullTag;
  Tags sharedEdges;
  ToolkitPlatePairBendFaces(version, plate, otherPlate, innerFace, outerFace, sharedEdges);
  // The bend faces alone do not suffice: both must have the same complex feature as their only
  // one.
  const Tag feature = SharedComplexFeature(version, innerFace, outerFace, parameters);
  if (feature != kNullTag) {
    Set(inner, innerFace);
    Set(outer, outerFace);
  }
  return feature;
}

Tag ToolkitCPFFeatureConnector(Tag feature, FeatureMultipleBodyParameters& parameters,
                               Tags* plates) {
  const int version = parameters.GetVersion();
  Tags unders, underPlates;
  ToolkitFeatAskLayerFaceUnders(version, feature, parameters, unders);
  for (Tag under : unders) {
    const Tag plate = ToolkitFaceAskPlate(version, under);
    // Keeps each plate once. Unders on plates A, A and B count as two plates and go on, while A
    // and A count as one and give the null tag.
    if (!Contains(underPlates, plate)) underPlates.push_back(plate);
  }
  if (underPlates.size() != 2) return kNullTag;
  // Done before the search for the joint, so the caller learns the plates even if the null tag is
  // returned.
  if (plates) Append(*plates, underPlates);
  Tag joint = kNullTag;
  ToolkitPlatePairAskJoint(version, underPlates[0], underPlates[1], &joint);
  return joint;
}

}  // namespace ZELMOUNIT017
