#pragma once

#include "solver/constructions/plate.h"

namespace ZELMOUNIT017 {

// A plate of configure algorithm 1: built from the found data of the configure, and built again
// when later found data arrive. The found data say which thickness faces stay rigid with the plate
// and which may change, whether the plate was found through a layer face, and whether it is fixed.
// It answers no supports and makes no copies of thickness faces.
class Plate1 final : public Plate {
 public:
  static Plate1* CreatePlate1(Tag plate, Solver* solver);
  ~Plate1() override;

  bool AddThicknessFace(Interaction* interaction, Tag face) override;
  bool BuildWithFoundData(Interaction* interaction, ConfigureFoundData* foundData) override;
  bool Build(Interaction* interaction) override;
  void AddRigidFace(Interaction* interaction, Tag face) override;
  bool GetThicknessFaceGeometry(Tag face, GeometryBase*& geometry) override;
  bool GetThicknessFaceAndCopyGeometries(Tag face, GeometryBase*& faceGeometry,
                                         GeometryBase*& copy) override;

 private:
  using Plate::Plate;

  // The rigid thickness faces join the plate's group; the others stand on its layer.
  bool AddThicknessFacesFromFoundData(Interaction* interaction, ConfigureFoundData* foundData);
  // Holds a fixed plate by its direction geometry and two fixed planes across it.
  void MakeFixingPlanes();

  bool fixedPlanesMade_ = false;
};

}  // namespace ZELMOUNIT017
