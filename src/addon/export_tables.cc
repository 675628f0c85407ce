/*
 * Supplies the constant tables that the module entry walks: the functions first, then the class,
 * whose methods go on its prototype.
 */
#include "addon/export_tables.h"

#include "media_control/query_functions.h"
#include "monitor/velmora_class.h"

namespace velmora {
namespace {

// define_methods in addon/module_entry.cc has room for 8 descriptors; a ninth method here would
// make it return napi_generic_failure, and the class would not be exported.
constexpr std::array<MethodExport, 8> kVelmoraMethods = {{
    {"destroy", velmora_destroy},
    {"initialize", velmora_initialize},
    {"onCurrentSessionChanged", velmora_on_current_session_changed},
    {"onMediaPropertiesChanged", velmora_on_media_properties_changed},
    {"onPlaybackInfoChanged", velmora_on_playback_info_changed},
    {"onSessionAdded", velmora_on_session_added},
    {"onSessionRemoved", velmora_on_session_removed},
    {"onTimelinePropertiesChanged", velmora_on_timeline_properties_changed},
}};

}  // namespace

const std::array<FunctionExport, 3> kFunctionExports = {{
    {"getCurrentSession", get_current_session, "get_current_session"},
    {"getSessions", get_sessions, "get_sessions"},
    {"getSessionById", get_session_by_id, "get_session_by_id"},
}};

const ClassExport kVelmoraClass = {"Velmora", velmora_constructor, kVelmoraMethods};

}  // namespace velmora
