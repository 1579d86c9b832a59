/*
 * Shares one heap-allocated collector through a global pointer, counts its holders, and turns its
 * labelled values into XML at the end. GetOrMakeTestAttributeCollector creates the collector or
 * adds a holder, the insert and increment methods fill a map, and the Release that brings the
 * count to zero writes the map and deletes the object. Each hold must therefore be matched by one
 * Release, after which that holder must not use the pointer.
 */
#include "io/test_attribute_collector.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "foundation/environment.h"
#include "io/snapshot_xml_io.h"
#include "zelmo/static_data.h"

namespace ZELMOUNIT017 {
namespace {

using Value = TestAttributeCollector::Value;

constexpr const char* kDefaultFileName = "ZELMO_TestAttributes.xml";
constexpr std::string_view kRevision = "31932";  // A fixed text of the file format.
constexpr const char* kTypeNames[] = {"bool", "int", "String", "double", "list"};  // As in Value.

TestAttributeCollector* g_testAttributeCollector = nullptr;

template <typename T>
void Print(std::ostream& out, const T& value) {
  out << value;
}

void Print(std::ostream& out, const TestAttributeCollector::List& list) {
  const char* separator = "";
  for (const std::string& text : list) out << std::exchange(separator, ",") << text;
}

void WriteAttribute(SnapshotXMLIO& io, std::string_view label, const Value& value) {
  std::ostringstream text;
  // The classic locale keeps a decimal comma or digit grouping out of the file, whatever the
  // global locale is.
  text.imbue(std::locale::classic());
  std::visit([&text](const auto& held) { Print(text << std::boolalpha, held); }, value);

  io.BeginElement("Attribute");
  io.DoIO("Label", label);
  io.DoIO("DataType", std::string_view(kTypeNames[value.index()]));
  io.AddText(text.str());
  io.EndElement(/*indentEndTag=*/false);
}

}  // namespace

TestAttributeCollector* TestAttributeCollector::GetActive() { return g_testAttributeCollector; }

TestAttributeCollector* TestAttributeCollector::GetOrMakeTestAttributeCollector(
    const std::string& testName, const std::string& testLocation) {
  if (!g_testAttributeCollector) {
    if (testName.empty()) return nullptr;
    g_testAttributeCollector = new TestAttributeCollector(testName, testLocation);
  }
  ++g_testAttributeCollector->holders_;
  return g_testAttributeCollector;
}

void TestAttributeCollector::Release() {
  if (--holders_ > 0) return;
  // The lifetime must go in before the file is written, or it would be missing there. Clearing the
  // global pointer lets the next named test start with a new collector.
  InsertTestAttribute("TestAttributeCollectorLifetime", lifetime_.GetElapsedSeconds());
  WriteFile();
  delete std::exchange(g_testAttributeCollector, nullptr);
}

template <typename Number>
Number TestAttributeCollector::Add(const std::string& label, Number amount) {
  // try_emplace starts a new label at zero and leaves an existing one alone. get_if yields null
  // for another type: adding 0.5 to an int label changes nothing and returns 0.
  auto* total = std::get_if<Number>(&attributes_.try_emplace(label, Number()).first->second);
  return total ? *total += amount : Number();
}

int TestAttributeCollector::IncrementTestAttribute(const std::string& label) {
  return Add(label, 1);
}

double TestAttributeCollector::IncrementTestAttribute(const std::string& label, double amount) {
  return Add(label, amount);
}

void TestAttributeCollector::InsertTestAttribute(const std::string& label, Value value) {
  attributes_[label] = std::move(value);
}

void TestAttributeCollector::InsertListTestAttribute(const std::string& label,
                                                     const std::string& text) {
  Value& value = attributes_[label];
  // A new label starts as the variant's first type, a bool, so this line also turns it into an
  // empty list.
  if (!std::holds_alternative<List>(value)) value = List();
  List& list = std::get<List>(value);
  if (std::ranges::count(list, text) == 0) list.push_back(text);
}

void TestAttributeCollector::WriteFile() const {
  SnapshotXMLIO io("ZELMOTestAttributeData", /*journal=*/false, /*writeVersionInfo=*/false);
  io.BeginElement("TestData");
  io.DoIO("TestName", testName_);
  io.DoIO("Location", testLocation_);
  io.DoIO("Build", std::string_view(GetBuildType()));
  io.DoIO("SVNRevision", kRevision);
  std::string product, version;
  GetFileVersionStrings(product, version, nullptr);
  io.DoIO("Version", version);
  // The label itself carries the test's result, as it stands at the last release; the value is
  // true either way.
  WriteAttribute(io, ZELMO::StaticData::GetCurrentTestIsPassing() ? "Passing" : "Failing", true);
  for (const auto& [label, value] : attributes_) WriteAttribute(io, label, value);
  io.AddNewline();
  io.EndElement(/*indentEndTag=*/false, /*blankLineAfter=*/false);
  io.AddNewline();

  const std::string& path = ZELMO::StaticData::GetTestAttributeExportFilename();
  io.SaveToFile(path.empty() ? kDefaultFileName : path.c_str(), /*append=*/true);
}

}  // namespace ZELMOUNIT017
