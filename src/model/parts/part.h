#pragma once

#include <map>
#include <vector>

#include "foundation/undoable.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Profile;
class ThreeDSketch;

struct PartFields {
  std::vector<ZELMOBody> parentBodies;  // Distinct, in tag order.
  std::vector<Instance*> instances;
  std::vector<Profile*> profiles;
  std::vector<ThreeDSketch*> sketches;
};

// The bodies, profiles and 3D sketches that the application has declared to form one part, and the
// instances that place it. Destroying a part destroys its instances and frees the rest.
class Part final : public Undoable<Part, PartFields> {
 public:
  // Each body stands for its parent body. Null when nothing is left to group.
  static Part* Create(Interaction* interaction, const std::vector<ZELMOBody>& bodies,
                      const std::vector<Profile*>& profiles = {},
                      const std::vector<ThreeDSketch*>& sketches = {});

  const std::vector<ZELMOBody>& GetParentBodies() const { return fields_.parentBodies; }
  const std::vector<Instance*>& GetInstances() const { return fields_.instances; }
  const std::vector<Profile*>& GetProfiles() const { return fields_.profiles; }
  const std::vector<ThreeDSketch*>& GetSketches() const { return fields_.sketches; }

  // For the listed objects, which call these as they come and go.
  void AddInstance(Instance* instance);
  void RemoveInstance(Instance* instance);
  void RemoveProfile(Profile* profile);
  void RemoveSketch(ThreeDSketch* sketch);
  // Brings the handles of the instances into line after the part's bodies have changed.
  void RefreshInstances();

  // Puts the parent body of each body's alternate in its place.
  using TaggedEntity::SwapToAlternate;
  void SwapToAlternate(const std::map<ZELMOBody, ZELMOBody>& alternates);

  void Destroy() override;
  bool CheckValidity(std::vector<TaggedEntity*>& objects,
                     std::vector<InvalidityType>& reasons) override;
  int Compare(TaggedEntity* other, CompareMode mode) override;

  bool DoIO(SnapshotXMLIO& io) override;
  static Part* CreateFromXML(Interaction* interaction, SnapshotXMLIO& io);

  // Overwrite one entry, unchecked and unreported.
  void TestSetBody(int index, const ZELMOBody& body) { fields_.parentBodies[index] = body; }
  void TestSetInstance(int index, Instance* instance) { fields_.instances[index] = instance; }
  void TestSetProfile(int index, Profile* profile) { fields_.profiles[index] = profile; }
  void TestSetSketch(int index, ThreeDSketch* sketch) { fields_.sketches[index] = sketch; }

 private:
  friend Undoable;

  explicit Part(Interaction* interaction) : Undoable(interaction, ObjectTypePart) {}

  void SetPartOfWireframes(Part* part);
  // Those made from one of the bodies too, which are not in the list.
  std::vector<Instance*> FindInstancesThatNameThis() const;
};

}  // namespace ZELMOUNIT017
