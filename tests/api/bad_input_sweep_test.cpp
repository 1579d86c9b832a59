// Every entry point, given bad values of each kind its arguments take: tags that name nothing, a
// destroyed object's tag, a tag of the wrong kind, empty arrays, null pointers, enumerations out
// of range, NaN and infinite numbers. No call may crash or hang, a refused call leaves the block
// and the interaction as they were and a drag still goes, and while the library checks arguments
// no call answers success for a tag that names nothing, a number that is none or an enumeration
// value that names nothing. A row that reads or changes an option object is given a live one of
// its class wherever its tag is not the bad input, so that the bad values reach the settings.
//
// The calls come from the entry tables, so a new row is swept without an edit here. Each row runs
// in a child process of its own, which reports what it is calling before each call: a crash or a
// hang fails the test with the name of the call, and the other rows go on.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/engine/api_test.h"

namespace ZELMO {
namespace {

// The kinds of bad input. Each call gives one kind to every argument that can take it, and
// neutral values (0, false, empty, null, defaults) to the others.
enum class Bad {
  kNothing,    // a tag that no object or entity has
  kNegative,   // -1
  kDead,       // the tag of a destroyed object
  kWrongKind,  // an edge, where an object or another kind of entity is named
  kEmpty,      // empty arrays, and nothing else bad
  kEnumHigh,   // an enumeration value far past the last
  kEnumLow,    // INT_MIN as an enumeration value
  kNaN,
  kInfinite,
};

constexpr Bad kEveryBad[] = {Bad::kNothing,   Bad::kNegative, Bad::kDead,
                             Bad::kWrongKind, Bad::kEmpty,    Bad::kEnumHigh,
                             Bad::kEnumLow,   Bad::kNaN,      Bad::kInfinite};

const char* NameOf(Bad bad) {
  switch (bad) {
    case Bad::kNothing:
      return "a tag of nothing";
    case Bad::kNegative:
      return "-1";
    case Bad::kDead:
      return "a destroyed object";
    case Bad::kWrongKind:
      return "an edge";
    case Bad::kEmpty:
      return "empty arrays";
    case Bad::kEnumHigh:
      return "enumeration 1000";
    case Bad::kEnumLow:
      return "enumeration INT_MIN";
    case Bad::kNaN:
      return "NaN";
    case Bad::kInfinite:
      return "infinity";
  }
  return "?";
}

// A tag that names nothing: whatever is given in its place must be refused.
bool NamesNothing(Bad bad) {
  return bad == Bad::kNothing || bad == Bad::kNegative || bad == Bad::kDead;
}

// The tags that stand for each kind of bad tag, and the option object of the row's own class.
struct BadTags {
  int dead = 0;
  int edge = 0;
  int options = 0;

  int For(Bad bad) const {
    switch (bad) {
      case Bad::kNothing:
        return 987654321;
      case Bad::kNegative:
        return -1;
      case Bad::kDead:
        return dead;
      case Bad::kWrongKind:
        return edge;
      default:
        return 0;
    }
  }
};

// What an argument is, read from its name in the row: integers and integer arrays name objects
// or entities, except those whose names say that they hold a number.
struct Parameter {
  bool isTag = false;
  bool isInput = false;
  bool isOptions = false;  // the option object whose settings the row reads or writes
};

bool IsNumberName(std::string_view name, bool isArray) {
  static constexpr std::string_view kNumbers[] = {"index",      "value",       "id",
                                                  "x",          "y",           "count",
                                                  "xCount",     "yCount",      "canonicalCount",
                                                  "occurrence", "from",        "to",
                                                  "reserved",   "targetLabel", "toolLabel",
                                                  "key",        "identifier",  "position",
                                                  "level",      "type",        "flags",
                                                  "operation"};
  static constexpr std::string_view kNumberArrays[] = {
      "labels",      "methods", "senses", "indices", "excluded",   "chosen",
      "identifiers", "values",  "flags",  "types",   "bodyIndices"};
  if (!isArray && name == "side") return true;  // 1 or 2
  for (std::string_view number : isArray ? std::span<const std::string_view>(kNumberArrays)
                                         : std::span<const std::string_view>(kNumbers)) {
    if (name == number) return true;
  }
  return false;
}

// The parameters of a row's signature, as written: "int(int face, const Array<int>& faces)".
std::vector<std::string> ParameterTexts(std::string_view signature) {
  std::vector<std::string> texts;
  const std::size_t open = signature.find('(');
  const std::size_t close = signature.rfind(')');
  std::string current;
  int depth = 0;
  for (char c : signature.substr(open + 1, close - open - 1)) {
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == ',' && depth == 0) {
      texts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (current.find_first_not_of(' ') != std::string::npos) texts.push_back(current);
  return texts;
}

std::vector<Parameter> ReadParameters(std::string_view signature) {
  std::vector<Parameter> parameters;
  for (const std::string& text : ParameterTexts(signature)) {
    const std::size_t end = text.find_last_not_of(' ') + 1;
    std::size_t start = end;
    while (start > 0 &&
           (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_')) {
      --start;
    }
    const std::string_view name = std::string_view(text).substr(start, end - start);
    const std::string_view type = std::string_view(text).substr(0, start);
    const bool isArray = type.find("Array<") != std::string_view::npos;
    const bool isIntegers =
        type.find("int") != std::string_view::npos &&
        (type.find("Array<int>") != std::string_view::npos ||
         type.find("Array<Array<int>>") != std::string_view::npos ||
         type.find_first_not_of(" ", type.find("int") + 3) == std::string_view::npos);
    const bool isOutput =
        type.find('&') != std::string_view::npos && type.find("const") == std::string_view::npos;
    const bool isTag = isIntegers && !IsNumberName(name, isArray);
    // The rows of plain settings name it by its class.
    const bool isOptions = name == "options" || name.ends_with("Options");
    parameters.push_back({isTag, !isOutput, isTag && !isArray && isOptions});
  }
  return parameters;
}

// The value of one argument for a kind of bad input.
template <typename T>
struct BadValue {
  static T Make(Bad, const Parameter&, const BadTags&) { return T{}; }
  static constexpr bool Takes(Bad, const Parameter&) { return false; }
};

template <>
struct BadValue<int> {
  static int Make(Bad bad, const Parameter& parameter, const BadTags& tags) {
    if (!parameter.isTag || !parameter.isInput) return 0;
    // Where the tag is not what is bad, the option object is a live one, so that bad values reach
    // its settings.
    return parameter.isOptions && !Takes(bad, parameter) ? tags.options : tags.For(bad);
  }
  static bool Takes(Bad bad, const Parameter& parameter) {
    return parameter.isTag && parameter.isInput && (NamesNothing(bad) || bad == Bad::kWrongKind);
  }
};

template <>
struct BadValue<double> {
  static double Make(Bad bad, const Parameter& parameter, const BadTags&) {
    if (!parameter.isInput) return 0.0;
    if (bad == Bad::kNaN) return std::numeric_limits<double>::quiet_NaN();
    if (bad == Bad::kInfinite) return std::numeric_limits<double>::infinity();
    return 0.0;
  }
  static bool Takes(Bad bad, const Parameter& parameter) {
    return parameter.isInput && (bad == Bad::kNaN || bad == Bad::kInfinite);
  }
};

template <typename T>
requires std::is_enum_v<T>
struct BadValue<T> {
  static T Make(Bad bad, const Parameter& parameter, const BadTags&) {
    if (!parameter.isInput) return T{};
    if (bad == Bad::kEnumHigh) return static_cast<T>(1000);
    if (bad == Bad::kEnumLow) return static_cast<T>(INT_MIN);
    return T{};
  }
  static bool Takes(Bad bad, const Parameter& parameter) {
    return parameter.isInput && (bad == Bad::kEnumHigh || bad == Bad::kEnumLow);
  }
};

// Records of three numbers, and placements.
template <typename T>
requires std::is_same_v<T, Position> || std::is_same_v<T, Vector> || std::is_same_v<T, Direction>
struct BadValue<T> {
  static T Make(Bad bad, const Parameter& parameter, const BadTags& tags) {
    const double number = BadValue<double>::Make(bad, parameter, tags);
    if (!BadValue<double>::Takes(bad, parameter)) return T{};
    return T{number, number, number};
  }
  static bool Takes(Bad bad, const Parameter& parameter) {
    return BadValue<double>::Takes(bad, parameter);
  }
};

template <>
struct BadValue<Double4x4> {
  static Double4x4 Make(Bad bad, const Parameter& parameter, const BadTags& tags) {
    Double4x4 placement;
    if (BadValue<double>::Takes(bad, parameter)) {
      placement.matrix[0][0] = placement.matrix[1][3] =
          BadValue<double>::Make(bad, parameter, tags);
    }
    return placement;
  }
  static bool Takes(Bad bad, const Parameter& parameter) {
    return BadValue<double>::Takes(bad, parameter);
  }
};

template <typename T>
struct BadValue<Array<T>> {
  static Array<T> Make(Bad bad, const Parameter& parameter, const BadTags& tags) {
    Array<T> values;
    if (parameter.isInput && TakesElement(bad, parameter)) {
      values.Add(BadValue<T>::Make(bad, parameter, tags));
    }
    return values;
  }
  static bool Takes(Bad bad, const Parameter& parameter) {
    return parameter.isInput && (bad == Bad::kEmpty || TakesElement(bad, parameter));
  }
  static bool TakesElement(Bad bad, const Parameter& parameter) {
    return bad != Bad::kEmpty && BadValue<T>::Takes(bad, parameter);
  }
};

// What a refusal must leave as it was.
struct State {
  int objects = 0;
  int selected = 0;
  std::size_t faces = 0;
  double volume = 0.0;
  OperationType operation = OperationTypeNone;

  bool operator==(const State&) const = default;
};

std::string Describe(const State& state) {
  return std::to_string(state.objects) + " objects, " + std::to_string(state.selected) +
         " selected, " + std::to_string(state.faces) + " faces, volume " +
         std::to_string(state.volume) + ", operation " + std::to_string(state.operation);
}

// Where a child writes what it does; the parent reads it line by line.
class Report {
 public:
  explicit Report(int fd) : fd_(fd) {}
  void Calling(const std::string& what) { Write("C " + what); }
  void Failed(const std::string& what) { Write("F " + what); }
  void Succeeded(std::size_t trial) { Write("S " + std::to_string(trial)); }
  void Done() { Write("D"); }

 private:
  void Write(std::string line) {
    line += '\n';
    for (std::size_t written = 0; written < line.size();) {
      const ssize_t n = ::write(fd_, line.data() + written, line.size() - written);
      if (n <= 0) return;
      written += static_cast<std::size_t>(n);
    }
  }
  int fd_;
};

// The block, the interaction and what the sweep calls them with.
struct Scene {
  Interface& api;
  int block = 0;
  BadTags tags;
  // An option object of each class, by the name with which the rows of its settings begin.
  std::vector<std::pair<std::string_view, int>> options;

  // The option object that a row names by its class, or 0.
  int OptionsOf(std::string_view row) const {
    std::size_t longest = 0;
    int found = 0;
    for (const auto& [name, tag] : options) {
      if (row.starts_with(name) && name.size() > longest) {
        longest = name.size();
        found = tag;
      }
    }
    return found;
  }

  State Now() const {
    State state;
    state.objects = api.GetAllObjects(nullptr).value;
    state.selected = api.GetSelectedReferenceCount().value;
    state.faces = BodyFaces(block).size();
    state.volume = BodyVolume(block);
    state.operation = api.OperationGetType().value;
    return state;
  }
};

// One row: its name, and how to call it with each kind of bad input.
struct SweptRow {
  std::string_view name;
  std::string_view signature;
  // Calls the row with the bad input; false when no argument takes it.
  bool (*call)(Scene&, Bad, const std::vector<Parameter>&, ResultType&);
  bool (*takesTags)(const std::vector<Parameter>&);
};

template <typename Member>
struct BadCall;

template <typename Owner, typename R, typename... A, EntryKind kind, auto slot, auto validatorSlot>
struct BadCall<detail::MemberCall<Owner, R(A...), kind, slot, validatorSlot>> {
  using Arguments = std::tuple<std::remove_cvref_t<A>...>;

  template <std::size_t... I>
  static bool Takes([[maybe_unused]] Bad bad,
                    [[maybe_unused]] const std::vector<Parameter>& parameters,
                    std::index_sequence<I...>) {
    return (BadValue<std::remove_cvref_t<A>>::Takes(bad, parameters[I]) || ... || false);
  }

  template <std::size_t... I>
  static Arguments Make([[maybe_unused]] Bad bad,
                        [[maybe_unused]] const std::vector<Parameter>& parameters,
                        [[maybe_unused]] const BadTags& tags, std::index_sequence<I...>) {
    return Arguments{BadValue<std::remove_cvref_t<A>>::Make(bad, parameters[I], tags)...};
  }

  static bool Run(const detail::MemberCall<Owner, R(A...), kind, slot, validatorSlot>& call,
                  Scene& scene, Bad bad, const std::vector<Parameter>& parameters,
                  ResultType& code) {
    constexpr auto indices = std::index_sequence_for<A...>{};
    if (parameters.size() != sizeof...(A) || !Takes(bad, parameters, indices)) return false;
    Arguments arguments = Make(bad, parameters, scene.tags, indices);
    code = std::apply([&](auto&... each) { return call(each...).code; }, arguments);
    return true;
  }

  static bool TakesTags(const std::vector<Parameter>& parameters) {
    return parameters.size() == sizeof...(A) &&
           Takes(Bad::kNothing, parameters, std::index_sequence_for<A...>{});
  }
};

template <auto member>
bool CallBadly(Scene& scene, Bad bad, const std::vector<Parameter>& parameters, ResultType& code) {
  return BadCall<std::remove_cvref_t<decltype(std::declval<Interface>().*member)>>::Run(
      scene.api.*member, scene, bad, parameters, code);
}

template <auto member>
bool TakesTags(const std::vector<Parameter>& parameters) {
  return BadCall<std::remove_cvref_t<decltype(std::declval<Interface>().*member)>>::TakesTags(
      parameters);
}

#define ZELMO_ENTRY(name, kind, ...) \
  {#name, #__VA_ARGS__, &CallBadly<&Interface::name>, &TakesTags<&Interface::name>},
constexpr SweptRow kSweptRows[] = {
#include "zelmo/entries/all.def"
};
#undef ZELMO_ENTRY

// Enquiries whose answer for a tag of nothing is the true one, and says so.
constexpr std::string_view kAnswersForNothing[] = {
    "GetObjectType",  // ObjectTypeUnknown
    "GetReference",   // 0: nothing has a reference
    "IsSeenBody",     // false: it was never given
};

// Settings that take an enumeration value naming nothing, as their rows say: ignored, or kept for
// the edit to refuse with a code of its own.
constexpr std::string_view kTakesAnyEnumeration[] = {
    "CutOptionsSetHealAction",   // ignored
    "PasteOptionsSetPasteType",  // ignored
    "ShellOptionsSetShellType",  // the shell answers ResultTypeBadShellType
};

bool IsListed(std::span<const std::string_view> list, std::string_view name) {
  for (std::string_view listed : list) {
    if (listed == name) return true;
  }
  return false;
}

// What no call may take while the library checks arguments: a tag of nothing, a number that is
// none, or an enumeration value that names nothing. Wrong kinds and empty arrays may be what a call
// is for.
bool MustBeRefused(Bad bad, std::string_view row) {
  switch (bad) {
    case Bad::kNothing:
    case Bad::kNegative:
    case Bad::kDead:
      return !IsListed(kAnswersForNothing, row);
    case Bad::kNaN:
    case Bad::kInfinite:
      return true;
    case Bad::kEnumHigh:
    case Bad::kEnumLow:
      return !IsListed(kTakesAnyEnumeration, row);
    default:
      return false;
  }
}

// Rows that end what the sweep stands on.
constexpr std::string_view kNotSwept[] = {"DestroyInteraction"};

// One call of the sweep: a kind of bad input, with the library's checks of arguments on or off.
struct Trial {
  bool checked;
  Bad bad;
};

std::vector<Trial> EveryTrial() {
  std::vector<Trial> trials;
  for (const bool checked : {true, false}) {
    for (const Bad bad : kEveryBad) trials.push_back({checked, bad});
  }
  return trials;
}

// The work of one child, from the trial given on: each call that is refused must leave the scene
// as it was, and a drag of the top must go at the end. A call that succeeds may change what it
// likes, so the child ends there and tells where, and a fresh child goes on from the next trial.
void SweepRow(const SweptRow& row, std::size_t from, Scene& scene, Report& report) {
  const std::vector<Parameter> parameters = ReadParameters(row.signature);
  const std::vector<Trial> trials = EveryTrial();
  scene.tags.options = scene.OptionsOf(row.name);
  for (std::size_t at = from; at < trials.size(); ++at) {
    const Trial& trial = trials[at];
    scene.api.SetCheckArguments(trial.checked);
    const std::string what = std::string(row.name) + " with " + NameOf(trial.bad) +
                             (trial.checked ? ", checked" : ", unchecked");
    report.Calling(what);
    const State before = scene.Now();
    ResultType code = ResultTypeOk;
    if (!row.call(scene, trial.bad, parameters, code)) continue;
    if (code == ResultTypeOk) {
      if (trial.checked && MustBeRefused(trial.bad, row.name)) report.Failed(what + " answered 0");
      report.Succeeded(at);
      return;
    }
    if (const State after = scene.Now(); after != before) {
      report.Failed(what + " was refused with " + std::to_string(code) + " but changed " +
                    Describe(before) + " to " + Describe(after));
    }
  }
  scene.api.SetCheckArguments(true);
  report.Calling(std::string(row.name) + ", then a drag of the top");
  const auto started = scene.api.DragLinearStart({5, 3, 4}, {0, 0, 1}, {5, 3, 4});
  const auto stepped = scene.api.DragLinearStep({5, 3, 6});
  if (started.code || stepped.code || stepped.value != UpdateStatusUpdated ||
      !IsValidSolid(scene.block, 360)) {
    report.Failed(std::string(row.name) + " left a drag of the top that does not go: codes " +
                  std::to_string(started.code) + ", " + std::to_string(stepped.code));
  }
}

constexpr std::size_t kRowsPerTest = 24;
constexpr int kChunks = static_cast<int>((std::size(kSweptRows) + kRowsPerTest - 1) / kRowsPerTest);
constexpr auto kChildBound = std::chrono::seconds(60);

class BadInputSweep : public ApiTest, public testing::WithParamInterface<int> {
 protected:
  BadInputSweep() {
    const int lid = Ref(top);
    Ok(api.AddSelectedReference(lid));
    scene_.tags.dead = Ref(bottom);
    Ok(api.DestroyObject(scene_.tags.dead));
    scene_.tags.edge = EdgeAt(block, {10, 6, 2});
#define ZELMO_OPTIONS_CLASS(name) scene_.options.emplace_back(#name, Ok(api.Create##name()));
#include "zelmo/entries/options.def"
#undef ZELMO_OPTIONS_CLASS
    scene_.options.emplace_back("SectionAddGeometryOptions",
                                Ok(api.CreateSectionAddGeometryOptions()));
  }

  void Sweep(const SweptRow& row) {
    for (std::size_t from = 0; from != kFinished;) from = SweepInChild(row, from);
  }

 private:
  static constexpr std::size_t kFinished = std::size_t(-1);

  // Runs the row from the trial given in a child, and turns what it wrote into failures of the
  // test. Answers the trial to go on from, or kFinished.
  std::size_t SweepInChild(const SweptRow& row, std::size_t from) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
      ADD_FAILURE() << "no pipe";
      return kFinished;
    }
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
      ADD_FAILURE() << "no child";
      return kFinished;
    }
    if (child == 0) {
      ::close(pipeEnds[0]);
      Report report(pipeEnds[1]);
      SweepRow(row, from, scene_, report);
      report.Done();
      ::_exit(0);
    }
    ::close(pipeEnds[1]);
    const std::string written = ReadAll(pipeEnds[0], child, row.name);
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::string calling = "before its first call";
    std::size_t next = kFinished;
    bool done = false;
    std::size_t start = 0;
    for (std::size_t end; (end = written.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = written.substr(start, end - start);
      if (line.starts_with("C ")) calling = line.substr(2);
      if (line.starts_with("F ")) ADD_FAILURE() << line.substr(2);
      if (line.starts_with("S ")) next = std::stoul(line.substr(2)) + 1;
      if (line == "D") done = true;
    }
    if (!done || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      ADD_FAILURE() << row.name << " did not come back: "
                    << (WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status))
                                            : "exit " + std::to_string(WEXITSTATUS(status)))
                    << " in " << calling;
      return kFinished;
    }
    return next;
  }

  // Kills a child that takes longer than any sound row could.
  static std::string ReadAll(int fd, pid_t child, std::string_view name) {
    std::string written;
    const auto deadline = std::chrono::steady_clock::now() + kChildBound;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0) {
        ::kill(child, SIGKILL);
        ADD_FAILURE() << name << " has not returned after " << kChildBound.count() << " s";
        return written;
      }
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) return written;
      written.append(buffer, static_cast<std::size_t>(n));
    }
  }

  Scene scene_{api, block};
};

TEST_P(BadInputSweep, IsRefusedWithoutHarm) {
  const std::size_t first = static_cast<std::size_t>(GetParam()) * kRowsPerTest;
  const std::size_t last = std::min(first + kRowsPerTest, std::size(kSweptRows));
  for (std::size_t row = first; row < last; ++row) {
    if (IsListed(kNotSwept, kSweptRows[row].name)) continue;
    Sweep(kSweptRows[row]);
  }
}

INSTANTIATE_TEST_SUITE_P(EntryRows, BadInputSweep, testing::Range(0, kChunks));

// The signatures are read as the sweep needs them: integers and integer arrays that name things
// are tags, outputs take nothing.
TEST(BadInputSweepParameters, AreReadFromTheRows) {
  const std::vector<Parameter> read = ReadParameters(
      "int(int face, const Array<Array<int>>& groups, int index, "
      "Array<int>& side, const Array<int>& labels, double value)");
  ASSERT_EQ(read.size(), 6u);
  EXPECT_TRUE(read[0].isTag && read[0].isInput);
  EXPECT_TRUE(read[1].isTag && read[1].isInput);
  EXPECT_FALSE(read[2].isTag);
  EXPECT_FALSE(read[3].isInput);
  EXPECT_FALSE(read[4].isTag);
  EXPECT_FALSE(read[5].isTag);
  EXPECT_TRUE(ReadParameters("bool()").empty());
  EXPECT_TRUE(ReadParameters("void(int options, double value)")[0].isOptions);
  EXPECT_TRUE(ReadParameters("void(int CutOptions, bool value)")[0].isOptions);
  std::size_t withTags = 0;
  for (const SweptRow& row : kSweptRows) withTags += row.takesTags(ReadParameters(row.signature));
  EXPECT_GT(withTags, 300u);
}

}  // namespace
}  // namespace ZELMO
