#pragma once

struct SLB_ATTDEF_sf_s;

namespace ZELMOUNIT017 {

// What is stored on a blend face in a kernel attribute.
class BlendAttributeData {
 public:
  static void FillAttDefDescriptor(SLB_ATTDEF_sf_s& form);
};

}  // namespace ZELMOUNIT017
