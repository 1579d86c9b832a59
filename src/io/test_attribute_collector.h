#pragma once

// Named facts about what the engine did during a test. While the application names a test, one
// collector for the whole process gathers them, and appends them to a file when the last
// interaction goes. Record facts through the static members of Interaction.

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "foundation/timer.h"

namespace ZELMOUNIT017 {

class TestAttributeCollector {
 public:
  using List = std::vector<std::string>;
  using Value = std::variant<bool, int, std::string, double, List>;

  // The collector of the process, or null.
  static TestAttributeCollector* GetActive();
  // Takes a hold on the collector, whatever its names. Without one, a named test makes one.
  static TestAttributeCollector* GetOrMakeTestAttributeCollector(const std::string& testName,
                                                                 const std::string& testLocation);
  // The last release writes the file and deletes the collector.
  void Release();

  // Both return the new value. A label that holds another type stays as it is, and answers 0.
  int IncrementTestAttribute(const std::string& label);
  double IncrementTestAttribute(const std::string& label, double amount);
  void InsertTestAttribute(const std::string& label, Value value);
  // Adds the text to the label's list, once. A value of another type is dropped.
  void InsertListTestAttribute(const std::string& label, const std::string& text);

  const std::string& GetTestName() const { return testName_; }
  const std::string& GetTestLocation() const { return testLocation_; }
  const std::map<std::string, Value>& TestGetDataObjects() const { return attributes_; }

 private:
  TestAttributeCollector(std::string testName, std::string testLocation)
      : testName_(std::move(testName)), testLocation_(std::move(testLocation)) {}

  template <typename Number>
  Number Add(const std::string& label, Number amount);
  void WriteFile() const;

  int holders_ = 0;
  Timer lifetime_;
  std::map<std::string, Value> attributes_;
  std::string testName_;
  std::string testLocation_;
};

}  // namespace ZELMOUNIT017
