// Making the coordinate systems and sections that an application names by their tags.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "model/datums/coordinate_system.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "update/section.h"

namespace ZELMOUNIT017 {

int Implementation::CreateCoordinateSystem(const Handle& handle, int entity, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entity);
  if (!frame) return kNullTag;
  CoordinateSystem* made = CoordinateSystem::Create(frame.Get(), entity);
  frame.Require(made != nullptr, ResultTypeFailure);
  return TagOf(made);
}

int Implementation::CreateSection(const Handle& handle, int plane, ResultType& result) {
  EntryFrame frame(handle, result);
  Reference* reference = frame.Find<Reference>(plane);
  return reference ? TagOf(Section::Create(frame.Get(), reference)) : kNullTag;
}

void Implementation::SectionGenerateGeometry(const Handle& handle, int section, int instance,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  auto* cutting = frame.Find<Section>(section);
  auto* cut = cutting ? frame.Find<Instance>(instance) : nullptr;
  if (cut) cutting->GenerateSectionGeometry(cut);
}

}  // namespace ZELMOUNIT017
