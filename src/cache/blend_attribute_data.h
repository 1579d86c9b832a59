#pragma once

#include "foundation/api_enums.h"
#include "foundation/tag.h"

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

class Interaction;

// What gives way when a blend's radius changes. The choice lives in a kernel attribute on the blend
// face, so that it travels with the part. This record reads it when it is made, and writes through.
// An attribute of an unknown version is neither read nor changed.
class BlendAttributeData {
 public:
  static const char* GetAttDefName() { return "TOLVIK/ZELMO_BLEND"; }
  static void FillAttDefDescriptor(SLB_ATTDEF_sf_s& form);

  // Never fails: anything but a face has no behaviour. A face with several attributes loses them.
  BlendAttributeData(Interaction* interaction, Tag face);

  Tag GetAttribute() const { return attribute_; }
  int GetVersion() const { return version_; }  // The attribute's; 0 when unknown.

  BlendRadiusChangeBehaviourType GetRadiusChangeBehaviourType() const { return behaviour_; }
  // "None" deletes the attribute. After a failure the record keeps its old value.
  bool SetRadiusChangeBehaviourType(BlendRadiusChangeBehaviourType behaviour);

 private:
  void FindAttribute();
  bool Write(BlendRadiusChangeBehaviourType behaviour);
  bool Erase();

  Interaction* interaction_;
  Tag face_;
  Tag attribute_ = kNullTag;
  int version_ = 0;
  BlendRadiusChangeBehaviourType behaviour_ = BlendRadiusChangeBehaviourTypeNone;
};

}  // namespace ZELMOUNIT017
