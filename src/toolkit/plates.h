#pragma once

// The plates and joints of sheet metal (gyx/sheet_metal.h). Wrappers with a result are checked ones
// (toolkit/call_frame.h), and lists are replaced.

#include <vector>

#include "foundation/vec.h"
#include "gyx/sheet_metal.h"
#include "kernel/entity_class.h"
#include "toolkit/call_frame.h"
#include "toolkit/feature_parameters.h"

namespace ZELMOUNIT017 {

// ---- Plates ----

Tag ToolkitFaceMakePlate(int version, const std::vector<Tag>& firstLayer,
                         const std::vector<Tag>& secondLayer, int identifier,
                         GYX_FACE_make_plate_o_s options, ResultType* result = nullptr);
void ToolkitPlateAddBorderFaces(int version, Tag plate, const std::vector<Tag>& faces,
                                ResultType* result = nullptr);
void ToolkitFaceRemoveFromPlate(int version, const std::vector<Tag>& faces,
                                ResultType* result = nullptr);
// Identifier 0 is bad input.
void ToolkitPlateSetIdentifier(int version, Tag plate, int identifier,
                               ResultType* result = nullptr);
int ToolkitPlateAskIdentifier(int version, Tag plate, ResultType* result = nullptr);
double ToolkitPlateAskThickness(int version, Tag plate, ResultType* result = nullptr);

// The first layer, then the second.
void ToolkitPlateAskLayerFaces(int version, Tag plate, std::vector<Tag>& faces,
                               ResultType* result = nullptr);
// The layer faces and then the border faces.
void ToolkitPlateAskLayerAndBorderFaces(int version, Tag plate, std::vector<Tag>& faces,
                                        ResultType* result = nullptr);
void ToolkitPlateAskLayerFacesBySide(int version, Tag plate, std::vector<Tag>* firstLayer,
                                     std::vector<Tag>* secondLayer, ResultType* result = nullptr);
// The plates, other than the entity's own, that hold the members or unders of the complex feature,
// in ascending order. False, with an empty list, for any other feature.
bool ToolkitPlateGroupQuery(int version, Tag feature, Tag entity,
                            FeatureMultipleBodyParameters& parameters, std::vector<Tag>& entities);
void ToolkitPlateAskBorderFaces(int version, Tag plate, std::vector<Tag>* faces,
                                ResultType* result = nullptr);
// Both layers, then the border.
bool ToolkitPlateAskAllFaces(int version, Tag plate, std::vector<Tag>& faces);
bool ToolkitPlateFirstLayerHasFace(int version, Tag face, Tag plate);
// Whether the plate's joints and the plates they join leave its dominant side open to choice.
bool ToolkitPlateJointsCheck(int version, Tag plate);

// The class of the surface of the first layer.
EntityClass ToolkitPlateFirstLayerFaceClass(int version, Tag plate);

// For a planar plate, the outward normal of its first layer and the origin of the chosen layer's
// plane. For a cylindrical one, that layer's axis. Anything else is bad input and gives zero.
Vec ToolkitPlateLayerPlacement(int version, Tag plate, Vec* point, ResultType* result,
                               bool firstLayer);

// ---- From topology to its plate ----
// The null tag when there is none.

Tag ToolkitFaceAskPlate(int version, Tag face, ResultType* result = nullptr);
Tag ToolkitEdgeAskPlate(int version, Tag edge);
Tag ToolkitVertexFindPlate(int version, Tag vertex);
bool ToolkitFaceIsLayerFace(int version, Tag face, ResultType* result = nullptr);
bool ToolkitFaceIsBorderFace(int version, Tag face, ResultType* result = nullptr);

// ---- Joints ----

Tag ToolkitPlateMakeJoint(int version, Tag firstPlate, Tag secondPlate, int identifier,
                          GYX_PLATE_make_joint_o_s options, ResultType* result = nullptr);
void ToolkitJointDelete(int version, Tag joint, ResultType* result = nullptr);

void ToolkitJointAskPlates(int version, Tag joint, Tag* firstPlate, Tag* secondPlate,
                           ResultType* result = nullptr);
GYX_joint_axis ToolkitJointAskAxisType(int version, Tag joint, ResultType* result = nullptr);
double ToolkitJointAskRadius(int version, Tag joint, ResultType* result = nullptr);
int ToolkitJointAskIdentifier(int version, Tag joint, ResultType* result = nullptr);
void ToolkitJointSetAxisType(int version, Tag joint, GYX_joint_axis type,
                             ResultType* result = nullptr);
void ToolkitJointSetRadius(int version, Tag joint, double radius, ResultType* result = nullptr);
// Identifier 0 is bad input.
void ToolkitJointSetIdentifier(int version, Tag joint, int identifier,
                               ResultType* result = nullptr);

// Both return the number of joints. The partners are the plates at their other ends.
int ToolkitPlateAskJoints(int version, Tag plate, std::vector<Tag>* joints,
                          ResultType* result = nullptr);
int ToolkitPlateAskJointPartners(int version, Tag plate, std::vector<Tag>* partners,
                                 ResultType* result = nullptr);

// The first joint between two plates; to find none is no failure.
bool ToolkitPlatePairAskJoint(int version, Tag plate, Tag otherPlate, Tag* joint,
                              ResultType* result = nullptr);
// The last one, or the null tag.
Tag ToolkitPlatesAskJoint(int version, Tag plate, Tag otherPlate);

// A value without a counterpart is bad input, and gives the default.
ConnectorAxisType FromToolkitJointAxisType(GYX_joint_axis type, ResultType* result = nullptr);
GYX_joint_axis ToToolkitJointAxisType(ConnectorAxisType type, ResultType* result = nullptr);

}  // namespace ZELMOUNIT017
