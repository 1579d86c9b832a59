#pragma once

#include <vector>

#include "foundation/tag.h"
#include "kernel/zelmo_body.h"

namespace ZELMOUNIT017 {

class Interaction;
class Part;
class Profile;
class ThreeDSketch;

// A value that says which part something belongs to: the Part that covers its body, directly or
// through a profile or sketch; failing that the profile or sketch alone; failing that just its
// parent body. Compare two handles to learn whether two entities lie in one part.
//
// A handle is taken when it is constructed, and does not follow later changes of the part; only
// the handles of instances are kept up to date.
class ZELMOPart {
 public:
  static const ZELMOPart ZELMOPartNull;

  ZELMOPart() = default;
  // `bodyIsParent` spares the search for the parent body.
  ZELMOPart(Interaction* interaction, const ZELMOBody& body, bool bodyIsParent = false);
  // Null for an entity that lies in no body.
  ZELMOPart(Interaction* interaction, Tag entity);
  explicit ZELMOPart(Part* part);

  static ZELMOPart EntityGetZELMOPart(Interaction* interaction, Tag entity);
  static ZELMOPart FeatureGetZELMOPart(Interaction* interaction, Tag feature);

  Interaction* GetInteraction() const { return interaction_; }
  Part* GetPart() const { return part_.object; }
  // Set only when the handle was made from one of its wire bodies.
  Profile* GetProfile() const { return profile_.object; }
  ThreeDSketch* GetSketch() const { return sketch_.object; }

  // The part's own bodies, then the wire bodies of its profiles, then those of its sketches.
  const std::vector<ZELMOBody>& GetParentBodies() const { return bodies_; }
  // Each once, in the order of the bodies.
  std::vector<Tag> GetPartitions() const;
  // Appends the toolkit features of the bodies in tag order, and returns how many.
  int GetFeatures(std::vector<Tag>& features) const;

  bool IsNull() const;
  bool IsNotNull() const { return !IsNull(); }
  // The same bodies, for a holder that outlives the Part.
  ZELMOPart WithoutPart() const;

  // Handles of one Part that list the same bodies are equal, yet `<` tells them apart by the
  // profile or sketch they came from. A handle taken before the part's bodies changed equals no
  // handle taken after.
  bool operator==(const ZELMOPart& other) const;
  bool operator<(const ZELMOPart& other) const;

  // Appends the bodies on which the feature or its counterparts lie.
  static bool FeatureGetBodies(Interaction* interaction, Tag feature, std::vector<Tag>& bodies);
  // Replaces the list by the bodies of the feature's part; false when it has none.
  static bool FeatureGetBodiesInSameZELMOPart(Interaction* interaction, Tag feature,
                                              std::vector<ZELMOBody>& bodies);

  void TestSetInvalidPartTag(Part* part);

 private:
  friend struct ZELMOPartLessThan;

  // The tag is kept so that a handle still sorts, as a map's key must, after the object has gone.
  template <typename T>
  struct Owner {
    T* object = nullptr;
    Tag tag = kNullTag;

    void Set(T* newObject) { *this = {newObject, newObject ? newObject->GetTag() : kNullTag}; }
  };

  void InitFromBody(const ZELMOBody& body, bool bodyIsParent);
  void CollectBodies();

  Interaction* interaction_ = nullptr;
  Owner<Part> part_;
  Owner<Profile> profile_;
  Owner<ThreeDSketch> sketch_;
  std::vector<ZELMOBody> bodies_;
};

// As `<`, but blind to the sketch.
struct ZELMOPartLessThan {
  bool operator()(const ZELMOPart& a, const ZELMOPart& b) const;
};

}  // namespace ZELMOUNIT017
