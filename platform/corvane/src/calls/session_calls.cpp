#include <cmath>

#include "corvane/call.h"
#include "corvane/debug.h"
#include "corvane/session.h"
#include "store/store.h"

using namespace corvane;

namespace {

constexpr SLB_SESSION_version_s kKernelVersion{.major_revision = 1};

template <typename T>
SLB_error AskSetting(T Settings::*setting, T* value) {
  return Enquiry([&] { Answer(value, TheStore().settings.*setting); });
}

template <typename T>
SLB_error SetSetting(T Settings::*setting, const T& value, bool isValid = true) {
  return Enquiry([&] {
    Require(isValid);
    TheStore().settings.*setting = value;
  });
}

bool IsPrecision(double value) { return std::isfinite(value) && value > 0; }

void RequireSoftwareOption(int option) {
  Require(option >= SLB_SESSION_first_option_c && option <= SLB_SESSION_last_option_c);
}

}  // namespace

SLB_error SLB_SESSION_start(const SLB_SESSION_start_o_s& options) {
  if (Store::Running()) return SLB_ERROR_session_running_c;
  Store::Start();
  TheStore().settings.rollback = options.rollback;
  return SLB_ERROR_none_c;
}

SLB_error SLB_SESSION_stop() {
  return Enquiry([] {
    TheStore().RequireNoEditor();
    SLB_DEBUG_report_stop();
    Store::Stop();
  });
}

SLB_error SLB_SESSION_set_rollback(bool on) {
  return Enquiry([&] {
    Store& store = TheStore();
    store.RequireNoEditor();
    store.settings.rollback = on;
    if (on) return;
    for (const auto& [tag, partition] : store.partitions) {
      for (Tag mark : partition.history.Marks()) store.DeleteMark(mark);
    }
  });
}

SLB_error SLB_SESSION_is_rollback_on(bool* on) { return AskSetting(&Settings::rollback, on); }

SLB_error SLB_SESSION_ask_kernel_version(SLB_SESSION_version_s* version) {
  Answer(version, kKernelVersion);
  return SLB_ERROR_none_c;
}

SLB_error SLB_SESSION_ask_tag_highest(SLB_tag* tag) {
  return Enquiry([&] { Answer(tag, Store::HighestTag()); });
}

SLB_error SLB_SESSION_ask_parts(int* count, SLB_tag** parts) {
  return Enquiry([&] {
    std::set<Tag> bodies;
    for (const auto& [tag, partition] : TheStore().partitions) {
      for (Tag body : TheStore().table.Roots(tag, SLB_CLASS_body)) bodies.insert(body);
    }
    HandOut(bodies, count, parts);
  });
}

SLB_error SLB_SESSION_ask_curr_partition(SLB_tag* partition) {
  return Enquiry([&] { Answer(partition, CurrentPartition()); });
}

// --- Settings ---

SLB_error SLB_SESSION_ask_precision(double* precision) {
  return AskSetting(&Settings::precision, precision);
}

SLB_error SLB_SESSION_set_precision(double precision) {
  return SetSetting(&Settings::precision, precision, IsPrecision(precision));
}

SLB_error SLB_SESSION_ask_angle_precision(double* precision) {
  return AskSetting(&Settings::anglePrecision, precision);
}

SLB_error SLB_SESSION_set_angle_precision(double precision) {
  return SetSetting(&Settings::anglePrecision, precision, IsPrecision(precision));
}

SLB_error SLB_SESSION_ask_general_topology(bool* on) {
  return AskSetting(&Settings::generalTopology, on);
}

SLB_error SLB_SESSION_set_general_topology(bool on) {
  return SetSetting(&Settings::generalTopology, on);
}

SLB_error SLB_SESSION_ask_check_arguments(bool* on) {
  return AskSetting(&Settings::checkArguments, on);
}

SLB_error SLB_SESSION_set_check_arguments(bool on) {
  return SetSetting(&Settings::checkArguments, on);
}

SLB_error SLB_SESSION_ask_swept_spun_surfs(bool* on) {
  return AskSetting(&Settings::sweptSpunSurfaces, on);
}

SLB_error SLB_SESSION_set_swept_spun_surfs(bool on) {
  return SetSetting(&Settings::sweptSpunSurfaces, on);
}

SLB_error SLB_SESSION_ask_check_self_int(bool* on) {
  return AskSetting(&Settings::checkSelfIntersection, on);
}

SLB_error SLB_SESSION_set_check_self_int(bool on) {
  return SetSetting(&Settings::checkSelfIntersection, on);
}

SLB_error SLB_SESSION_ask_smp(SLB_SESSION_smp_s* settings) {
  return AskSetting(&Settings::smp, settings);
}

SLB_error SLB_SESSION_set_smp(const SLB_SESSION_smp_s& settings) {
  return SetSetting(&Settings::smp, settings,
                    settings.thread_format >= SLB_thread_disabled_c &&
                        settings.thread_format <= SLB_thread_absolute_c &&
                        settings.thread_count >= 0);
}

SLB_error SLB_SESSION_ask_software_option(int option, int* value) {
  return Enquiry([&] {
    RequireSoftwareOption(option);
    const std::map<int, int>& options = TheStore().settings.softwareOptions;
    Answer(value, options.contains(option) ? options.at(option) : 0);
  });
}

SLB_error SLB_SESSION_set_software_option(int option, int value) {
  return Enquiry([&] {
    RequireSoftwareOption(option);
    TheStore().settings.softwareOptions[option] = value;
  });
}

// --- Application items ---

SLB_error SLB_APPITEM_create(void* pointer, SLB_tag* item) {
  return Enquiry([&] {
    Store& store = TheStore();
    const Tag tag = store.Register(SLB_CLASS_appitem, store.currentPartition, ItemRecord{pointer});
    store.GetPartition(store.currentPartition).items.insert(tag);
    Answer(item, tag);
  });
}

SLB_error SLB_APPITEM_ask(SLB_tag item, void** pointer) {
  return Enquiry([&] { Answer(pointer, TheStore().Get<ItemRecord>(item).pointer); });
}

SLB_error SLB_APPITEM_is(SLB_tag tag, bool* is_item) {
  return Enquiry([&] { Answer(is_item, ClassOf(tag) == SLB_CLASS_appitem); });
}

SLB_error SLB_APPITEM_delete(SLB_tags items) {
  return Enquiry([&] {
    Store& store = TheStore();
    RequireDistinct(items);
    for (Tag item : items) RequireClass(item, SLB_CLASS_appitem);
    for (Tag item : items) {
      store.GetPartition(PartitionOf(item)).items.erase(item);
      store.Unregister(item);
    }
  });
}
