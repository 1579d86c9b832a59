#pragma once

#include "solver/constructions/plate.h"

namespace ZELMOUNIT017 {

// A plate of configure algorithm 1: built from the found data of the configure, and built again
// when later found data arrive.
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
};

}  // namespace ZELMOUNIT017
