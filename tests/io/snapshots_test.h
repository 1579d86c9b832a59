#pragma once

// A session that is saved and loaded again, and ways to tamper with the text in between.

#include <string>
#include <string_view>

#include "foundation/tag_manager.h"
#include "io/xml_data.h"
#include "model/classes_test.h"
#include "support/scratch.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {

// The first occurrence only. Throws when there is none.
inline std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  return text.replace(text.find(from), from.size(), to);
}

// From the first `start` to the next `end`, both included.
inline std::string Between(const std::string& text, std::string_view start, std::string_view end) {
  const std::size_t from = text.find(start);
  return text.substr(from, text.find(end, from + start.size()) + end.size() - from);
}

class SnapshotsTest : public ClassesTest {
 protected:
  ~SnapshotsTest() override {
    for (Interaction* each : loaded_) each->Destroy();
  }

  std::string Save(Interaction* interaction) {
    EXPECT_TRUE(interaction->SaveToFile(file.Path()));
    return file.Read();
  }
  Interaction* Load(const std::string& text) {
    file.Write(text);
    return Keep(reader.CreateInteractionFromFile(Version_17_03, file.Path()));
  }
  Interaction* Keep(Interaction* interaction) {
    if (interaction) loaded_.push_back(interaction);
    return interaction;
  }

  testing::AssertionResult Agrees(Interaction* other,
                                  InteractionCompareType type = InteractionCompareTypeAll) {
    if (!other) return testing::AssertionFailure() << "nothing was loaded";
    if (session->Compare(other, type, &result, 0.0)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << result << ": " << ZELMO::StaticData::GetComparisonError();
  }

  static std::vector<ZELMOBody> BodiesOf(const Interaction* interaction) {
    std::vector<ZELMOBody> bodies;
    interaction->GetSeenBodies(bodies, {.includeBodiesOfParts = true});
    return bodies;
  }

  const ScratchFile file{"snapshot.xml"};
  XMLData reader;

 private:
  std::vector<Interaction*> loaded_;
};

}  // namespace ZELMOUNIT017
