#pragma once

// The geometry of a connector, the engine's name for a joint, and the complex procedural feature
// (CPF) that is its bend.
//
// Where a function takes an axis type, the joint's own holds unless it has none; if both are
// ConnectorAxisTypeDefault the result is BadInput. An axis is written only on success.

#include <map>
#include <vector>

#include "foundation/vec.h"
#include "toolkit/call_frame.h"

namespace ZELMOUNIT017 {

class FeatureMultipleBodyParameters;

// ---- Axis and origin ----

// For two planar plates, or a planar and a cylindrical one. Where the axis is that of an actual
// bend or edge, the faces round it are appended to `bendFaces`. Otherwise it is computed from the
// layers, if `allowFallback`.
void ToolkitJointConnectorGeometry(FeatureMultipleBodyParameters& parameters, Tag joint,
                                   ConnectorAxisType axisType, Vec& axisPoint, Dir& axisDirection,
                                   ResultType& result, bool allowFallback,
                                   std::vector<Tag>* bendFaces = nullptr);

// The point of the axis in the middle of the connection; zero on failure.
Vec ToolkitJointConnectorOrigin(FeatureMultipleBodyParameters& parameters, Tag joint,
                                ConnectorAxisType axisType, ResultType& result);

void PlanarPlatesConnectorAxis(FeatureMultipleBodyParameters& parameters, Tag plate, Tag otherPlate,
                               ConnectorAxisType axisType, double radius, Vec& axisPoint,
                               Dir& axisDirection, ResultType& result, bool allowFallback,
                               std::vector<Tag>* bendFaces = nullptr);

// The line in which the facing layers meet, each first shifted as the axis type says. With a
// cylindrical plate only a sharp inside connection is supported. Unequal thicknesses are bad input.
void ToolkitPlatePairConnectorAxis(int version, Tag plate, Tag otherPlate,
                                   ConnectorAxisType axisType, double radius, Vec& axisPoint,
                                   Dir& axisDirection, ResultType& result);

// ---- Between connectors and their features ----
// The null tag when there is none.

Tag ToolkitConnectorCPFFeature(Tag joint, FeatureMultipleBodyParameters& parameters);
// The bend faces are written only with a feature.
Tag ToolkitPlatePairCPFFeature(int version, Tag plate, Tag otherPlate,
                               FeatureMultipleBodyParameters& parameters, Tag* inner = nullptr,
                               Tag* outer = nullptr);
// If the feature stands on exactly two plates they are appended, even when no joint joins them.
Tag ToolkitCPFFeatureConnector(Tag feature, FeatureMultipleBodyParameters& parameters,
                               std::vector<Tag>* plates = nullptr);

// ---- The faces of a bend feature ----
// A bend feature has no variational member, and exactly two coaxial cylinders that each join two
// plates. For any other feature the outputs are empty.

// Its faces that are not on those cylinders, and their number; and the axis.
int ToolkitFeatureFaceAnalysis(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               std::vector<Tag>& otherFaces, Vec* axisPoint = nullptr,
                               Dir* axisDirection = nullptr);

// For each border face of a plate next to the bend, the one in which it continues beyond it.
void FeatureBorderFacePartners(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                               std::map<Tag, Tag>& partners);

// For each connected group of those other faces that joins exactly two border faces: these two,
// then the group.
void FeatureBorderFaceGroups(int version, Tag feature, FeatureMultipleBodyParameters& parameters,
                             std::vector<std::vector<Tag>>& groups);

}  // namespace ZELMOUNIT017
