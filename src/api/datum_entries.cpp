// Making the coordinate systems and sections that an application names by their tags.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "api/option_access.h"
#include "model/datums/coordinate_system.h"
#include "model/references/instance.h"
#include "model/references/reference.h"
#include "update/section.h"
#include "update/section_options.h"

namespace ZELMOUNIT017 {

// The entity is processed before the frame is tested, so Create runs only while the frame is still
// good; otherwise the answer is the null tag and nothing is made.
int Implementation::CreateCoordinateSystem(const Handle& handle, int entity, ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(entity);
  if (!frame) return kNullTag;
  CoordinateSystem* made = CoordinateSystem::Create(frame.Get(), entity);
  // Create reports trouble by a null pointer alone, which becomes ResultTypeFailure here. The
  // return below is reached either way, so TagOf is handed that null as well.
  frame.Require(made != nullptr, ResultTypeFailure);
  return TagOf(made);
}

// The plane has to resolve to a Reference before a section is made. When it does not, the answer
// is the null tag, and the code is whatever Find leaves in the result.
int Implementation::CreateSection(const Handle& handle, int plane, ResultType& result) {
  EntryFrame frame(handle, result);
  Reference* reference = frame.Find<Reference>(plane);
  return reference ? TagOf(Section::Create(frame.Get(), reference)) : kNullTag;
}

// The instance is looked up only once the section has been found, so a bad section tag is reported
// before a bad instance tag. A non-null cut therefore implies a non-null cutting, and one test
// covers both.
void Implementation::SectionGenerateGeometry(const Handle& handle, int section, int instance,
                                             ResultType& result) {
  EntryFrame frame(handle, result);
  auto* cutting = frame.Find<Section>(section);
  auto* cut = cutting ? frame.Find<Instance>(instance) : nullptr;
  if (cut) cutting->GenerateSectionGeometry(cut);
}

// The sources and the sections must be of equal length. With three sources and two sections the
// call ends in ResultTypeBadInput before anything is set on the section.
void Implementation::SectionAddGeometry(const Handle& handle, int section, int cutInstance,
                                        int sectionInstance, const Array<int>& sources,
                                        const Array<int>& sections, int options,
                                        ResultType& result) {
  EntryFrame frame(handle, result);
  frame.ProcessInputs(sources, sections);
  auto* cutting = frame.Find<Section>(section, ResultTypeBadInput);
  auto* cut = cutting ? frame.Find<Instance>(cutInstance, ResultTypeBadInput) : nullptr;
  auto* made = cut ? frame.Find<Instance>(sectionInstance, ResultTypeBadInput) : nullptr;
  // FindOptional can succeed and still leave this pointer null, which is why both branches below
  // test it before reading the options.
  SectionGenerateGeometryOptions* what = nullptr;
  if (!made || !frame.FindOptional(options, what, ResultTypeBadInput) ||
      !frame.Require(sources.GetSize() == sections.GetSize(), ResultTypeBadInput)) {
    return;
  }
  // Faces take precedence over bodies: options holding two faces and one body restrict the cut to
  // the two faces, and the body is not looked at. With neither, no setter is called. The
  // restriction has to be in place before AddSectionGeometry runs for the same instance.
  if (what && !what->GetFaces().empty()) {
    cutting->SetFacesToCutForInstance(cut, what->GetFaces());
  } else if (what && !what->GetPartBodies().empty()) {
    cutting->SetBodiesToCutForInstance(cut, what->GetPartBodies());
  }
  cutting->AddSectionGeometry(cut, made, sources.AsVector(), sections.AsVector());
}

// The new object is not kept or deleted here. The application gets its tag and uses that to name
// the object in the calls below. The same class serves generating and adding, and the flag passed
// as true marks it as made for adding.
int Implementation::CreateSectionAddGeometryOptions(const Handle& handle, ResultType& result) {
  const EntryFrame frame(handle, result);
  return frame ? TagOf(new SectionGenerateGeometryOptions(frame.Get(), /*forAdding=*/true))
               : kNullTag;
}

// An empty array stands both for options that hold no faces and for a tag that names no such
// options, so the result is what tells the two apart.
Array<int> Implementation::SectionAddGeometryOptionsGetFaces(const Handle& handle, int options,
                                                             ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<SectionGenerateGeometryOptions>(options);
  return found ? Array<int>(found->GetFaces()) : Array<int>();
}

void Implementation::SectionAddGeometryOptionsSetFaces(const Handle& handle, int options,
                                                       const Array<int>& faces,
                                                       ResultType& result) {
  WriteEntities(handle, options, result, &SectionGenerateGeometryOptions::SetFaces, faces);
}

Array<int> Implementation::SectionAddGeometryOptionsGetPartBodies(const Handle& handle, int options,
                                                                  ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* found = frame.Find<SectionGenerateGeometryOptions>(options);
  return found ? BodyTags(found->GetPartBodies()) : Array<int>();
}

// The tags are wrapped as bodies one by one inside the change, in the order given. An empty array
// is passed on as an empty vector.
void Implementation::SectionAddGeometryOptionsSetPartBodies(const Handle& handle, int options,
                                                            const Array<int>& bodies,
                                                            ResultType& result) {
  ChangeOption<SectionGenerateGeometryOptions>(
      handle, options, result, ResultTypeFailure, std::tie(bodies),
      [&](EntryFrame&, SectionGenerateGeometryOptions& found) {
        found.SetPartBodies(std::vector<ZELMOBody>(bodies.begin(), bodies.end()));
      });
}

// Testing cut alone is enough before using cutting, because the instance is looked up only after
// the section was found.
int Implementation::SectionGetSectionInstance(const Handle& handle, int section, int cutInstance,
                                              ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* cutting = frame.Find<Section>(section, ResultTypeBadInput);
  auto* cut = cutting ? frame.Find<Instance>(cutInstance, ResultTypeBadInput) : nullptr;
  return cut ? TagOf(cutting->GetSectionInstance(cut)) : kNullTag;
}

// The source tag goes to the section as it was given, without a lookup here. When the section is
// not found the list stays empty, and the result carries ResultTypeBadInput.
Array<int> Implementation::SectionGetSectionEntities(const Handle& handle, int section, int source,
                                                     ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* cutting = frame.Find<Section>(section, ResultTypeBadInput);
  std::vector<Tag> entities;
  if (cutting) cutting->GetSectionEntities(source, entities);
  return Array<int>(entities);
}

// Both the section and the cut instance must be found, while the entity is passed on as a plain
// tag.
Array<int> Implementation::SectionGetSourceEntities(const Handle& handle, int section,
                                                    int cutInstance, int entity,
                                                    ResultType& result) {
  EntryFrame frame(handle, result);
  const auto* cutting = frame.Find<Section>(section, ResultTypeBadInput);
  auto* cut = cutting ? frame.Find<Instance>(cutInstance, ResultTypeBadInput) : nullptr;
  std::vector<Tag> sources;
  if (cut) cutting->GetSourceEntities(cut, entity, sources);
  return Array<int>(sources);
}

}  // namespace ZELMOUNIT017
