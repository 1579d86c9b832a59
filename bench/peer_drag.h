// The peer of a face drag: Open CASCADE sweeps the face into a prism, fuses the prism to the solid
// and unifies the pieces that the fuse split, which is what a modeller without face changes does to
// pull a face out. Its plate is the one that MakePlateWithHoles builds, made afresh in Open
// CASCADE, so that neither side pays for lending a body to the other.

#pragma once

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <GProp_GProps.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <stdexcept>

#include "support/solids.h"

// A plate of columns by rows cells with a through hole in each, as MakePlateWithHoles makes it.
inline TopoDS_Shape PeerPlateWithHoles(int columns, int rows) {
  BRepBuilderAPI_MakeFace outline(gp_Pln(), 0, columns * kPlateCell, 0, rows * kPlateCell);
  BRepBuilderAPI_MakeFace base(outline.Face());
  for (int cell = 0; cell < columns * rows; ++cell) {
    const gp_Pnt centre((cell % columns + 0.5) * kPlateCell, (cell / columns + 0.5) * kPlateCell,
                        0);
    base.Add(BRepBuilderAPI_MakeWire(
        BRepBuilderAPI_MakeEdge(gp_Circ({centre, -gp::DZ()}, kPlateHoleRadius))));
  }
  return BRepPrimAPI_MakePrism(base.Face(), gp_Vec(0, 0, kPlateThickness));
}

// The face of the solid whose centre of area is the point.
inline TopoDS_Shape PeerFaceCentredAt(const TopoDS_Shape& solid, const SLB_vector_s& point) {
  constexpr double kNear = 1e-3;
  for (TopExp_Explorer faces(solid, TopAbs_FACE); faces.More(); faces.Next()) {
    GProp_GProps properties;
    BRepGProp::SurfaceProperties(faces.Current(), properties);
    if (properties.CentreOfMass().Distance({point.x, point.y, point.z}) < kNear) {
      return faces.Current();
    }
  }
  throw std::runtime_error("The peer's solid has no face centred at the point.");
}

// The solid with the face pulled out by the vector.
inline TopoDS_Shape PeerDrag(const TopoDS_Shape& solid, const TopoDS_Shape& face,
                             const SLB_vector_s& by) {
  const TopoDS_Shape prism = BRepPrimAPI_MakePrism(face, gp_Vec(by.x, by.y, by.z));
  ShapeUpgrade_UnifySameDomain unify(BRepAlgoAPI_Fuse(solid, prism).Shape());
  unify.Build();
  return unify.Shape();
}
