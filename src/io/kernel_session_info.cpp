/*
 * Carries the settings of the kernel's session between the kernel, a record in memory and a
 * snapshot. An XMLCorvaneSessionInfo fills itself from the running session when it is constructed.
 * Its DoIO then either writes those values or reads the snapshot's over them and applies the
 * result to the session. Tokens of thread formats and software options are stored by name, through
 * two tables that are built on first use and shared from then on.
 */
#include "io/kernel_session_info.h"

#include <algorithm>
#include <ranges>
#include <string>
#include <vector>

#include "io/object_io.h"
#include "io/snapshot_xml_io.h"

namespace ZELMOUNIT017 {
namespace {

using TokenNames = std::map<int, std::string>;

const TokenNames& ThreadFormatNames() {
  static const TokenNames names = {{SLB_thread_disabled_c, "SLB_thread_disabled_c"},
                                   {SLB_thread_per_processor_c, "SLB_thread_per_processor_c"},
                                   {SLB_thread_absolute_c, "SLB_thread_absolute_c"}};
  return names;
}

// Besides the options with names of their own, each kernel release has a block of tokens for
// switches back to the behaviour before it.
constexpr const char* kNamedOptions[] = {"SURF_coincide",   "old_isoclines",  "old_blend_bounds",
                                         "PLANE_exact_coi", "FACE_old_uvbox", "ENTITY_persist_alt"};
// Releases run 191, 194, ... 281, which makes 31 blocks of 32 tokens. The block of 194 starts at
// 4241 + 32 = 4273, so token 4273 is SLB_SESSION_pre_v194_switch_1_c. Only the first tokens of a
// block get names: 2 for release 191 and 8 for each later one.
constexpr int kFirstRelease = 191;
constexpr int kLastRelease = 281;
constexpr int kReleaseStep = 3;
constexpr int kFirstSwitchToken = 4241;
constexpr int kTokensPerRelease = 32;
constexpr int kSwitchesPerRelease = 8;
constexpr int kSwitchesOfFirstRelease = 2;

TokenNames MakeOptionNames() {
  TokenNames names;
  const auto add = [&names](int token, const std::string& name) {
    names[token] = "SLB_SESSION_" + name + "_c";
  };
  // The named options take consecutive tokens in the order of kNamedOptions, so moving an entry
  // there would give its name to another token.
  int token = SLB_SESSION_first_option_c;
  for (const char* name : kNamedOptions) add(token++, name);

  token = kFirstSwitchToken;
  for (int release = kFirstRelease; release <= kLastRelease; release += kReleaseStep) {
    const int switches = release == kFirstRelease ? kSwitchesOfFirstRelease : kSwitchesPerRelease;
    for (int i = 0; i < switches; ++i) {
      add(token + i, "pre_v" + std::to_string(release) + "_switch_" + std::to_string(i + 1));
    }
    // Steps over the whole block, including the tokens that have no switch.
    token += kTokensPerRelease;
  }
  return names;
}

const TokenNames& OptionNames() {
  static const TokenNames names = MakeOptionNames();
  return names;
}

// By name, whose case matters. An unknown name reads as 0.
void DoIOToken(SnapshotXMLIO& io, const char* attribute, const TokenNames& names, int& token) {
  std::string name = names.contains(token) ? names.at(token) : "";
  io.DoIO(attribute, name);
  // Writing ends here, so the caller's token is changed only by reading.
  if (io.IsWriting()) return;
  // The table is keyed by token, so finding a name takes a search through its values.
  const auto row = std::ranges::find(names, name, &TokenNames::value_type::second);
  token = row == names.end() ? 0 : row->first;
}

}  // namespace

bool CorvaneSessionInfo::ReadFromSession() {
  // The first question doubles as the test for a session. On failure `valid` is not set, and that
  // keeps ApplyToSession from doing anything.
  if (SLB_SESSION_ask_precision(&precision) != SLB_ERROR_none_c) return false;
  SLB_SESSION_ask_angle_precision(&anglePrecision);
  SLB_SESSION_ask_smp(&smp);
  SLB_SESSION_ask_general_topology(&generalTopology);
  SLB_SESSION_ask_check_arguments(&checkArguments);
  SLB_SESSION_ask_swept_spun_surfs(&sweptSpunSurfaces);
  SLB_SESSION_ask_check_self_int(&checkSelfIntersection);
  // Only tokens with a name are asked for, since a snapshot could not name the others. Indexing
  // the map creates the entry at 0 before the kernel is asked.
  for (const int token : OptionNames() | std::views::keys) {
    SLB_SESSION_ask_software_option(token, &softwareOptions[token]);
  }
  valid = true;
  return true;
}

void CorvaneSessionInfo::ApplyToSession() const {
  // Without this, the defaults of an unread record, such as a precision of 0, would be sent to the
  // kernel.
  if (!valid) return;
  SLB_SESSION_set_general_topology(generalTopology);
  SLB_SESSION_set_check_arguments(checkArguments);
  SLB_SESSION_set_swept_spun_surfs(sweptSpunSurfaces);
  SLB_SESSION_set_check_self_int(checkSelfIntersection);
  SLB_SESSION_set_smp(smp);
  SLB_SESSION_set_precision(precision);
  SLB_SESSION_set_angle_precision(anglePrecision);
  for (const auto& [token, value] : softwareOptions) SLB_SESSION_set_software_option(token, value);
}

bool XMLCorvaneSessionInfo::DoIO(SnapshotXMLIO& io) {
  const XmlElement element(io, "CorvaneSessionInfo");
  if (!element) return false;
  const auto flag = [&io](const char* name, bool& value) { io.DoIO(name, value, value); };
  flag("generalTopology", generalTopology);
  flag("checkArguments", checkArguments);
  flag("sweptSpunSurfs", sweptSpunSurfaces);
  flag("checkSelfInt", checkSelfIntersection);
  io.DoIO("precision", precision);
  io.DoIO("anglePrecision", anglePrecision);
  DoIOSMP(io);
  DoIOSoftwareOptions(io);
  // Comes last because it sends the whole record, including the thread settings and options that
  // the two calls above have read. It runs even if one of those calls failed, with whatever the
  // record then holds.
  if (io.IsReading()) ApplyToSession();
  return true;
}

bool XMLCorvaneSessionInfo::DoIOSMP(SnapshotXMLIO& io) {
  const XmlElement element(io, "SMP");
  if (!element) return false;
  io.DoIO("threads", smp.thread_count);
  io.DoIO("onSingleProcessor", smp.on_single_processor);
  // DoIOToken needs an int that it can change, so the enum goes through a copy and is cast back
  // afterwards.
  int format = smp.thread_format;
  DoIOToken(io, "threadFormat", ThreadFormatNames(), format);
  smp.thread_format = static_cast<SLB_thread_format>(format);
  return true;
}

// An option that is 0 is not written, so a load leaves it as the loading session has it.
bool XMLCorvaneSessionInfo::DoIOSoftwareOptions(SnapshotXMLIO& io) {
  using Option = std::pair<int, int>;
  // A vector, because the keys of a map are const and reading has to set the token of each pair.
  std::vector<Option> options(softwareOptions.begin(), softwareOptions.end());
  // Matters only for writing: when reading, DoIOChildren empties the list before it fills it.
  std::erase_if(options, [](const Option& option) { return option.second == 0; });
  DoIOChildren(io, "SoftwareOption", options, [&io](Option& option) {
    DoIOToken(io, "option", OptionNames(), option.first);
    return io.DoIO("value", option.second);
  });
  for (const auto& [token, value] : options) {
    // Token 0 comes from a name that the table doesn't know, and such an option is dropped. The
    // others replace single entries, so options that the snapshot doesn't mention keep the values
    // read from the session. After writing, the loop puts back equal values.
    if (token != 0) softwareOptions[token] = value;
  }
  return true;
}

}  // namespace ZELMOUNIT017
