// Making option objects: one entry for each class, each made with its defaults.

#include "api/entry_frame.h"
#include "api/implementation.h"
#include "options/blend_options.h"
#include "options/chamfer_options.h"
#include "options/copy_cut_paste.h"
#include "options/create_offset.h"
#include "options/delete_options.h"
#include "options/feature_find_options.h"
#include "options/feature_options.h"
#include "options/offset_faces.h"
#include "options/persistent_data_options.h"
#include "options/replace_options.h"
#include "options/sheet_metal_options.h"
#include "options/shell_options.h"
#include "options/taper_options.h"
#include "options/wire_body_options.h"

namespace ZELMOUNIT017 {
namespace {

// The interaction owns the object, which reports its own creation to the undo history.
template <typename Options>
int MakeOptions(const Handle& handle, ResultType& result) {
  const EntryFrame frame(handle, result, {.whenNotFound = ResultTypeFailure});
  return frame ? TagOf(new Options(frame.Get())) : kNullTag;
}

}  // namespace

#define ZELMO_OPTIONS_CLASS(name)                                              \
  int Implementation::Create##name(const Handle& handle, ResultType& result) { \
    return MakeOptions<name>(handle, result);                                  \
  }
#include "zelmo/entries/options.def"
#undef ZELMO_OPTIONS_CLASS

}  // namespace ZELMOUNIT017
