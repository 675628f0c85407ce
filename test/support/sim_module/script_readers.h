// The scripting module's JavaScript shapes, read into the simulator's records: a session layout, a fault, an
// asynchronous completion script and a raise. Omitted fields take the records' defaults. Main thread only.
#pragma once

#include "js_reader.h"

namespace velmora::sim_module {

// {sourceAppId, media: {...}, playback: {status, type}, timeline: {startTime, position, endTime}}
sim::SessionSpec read_session_spec(JsReader& reader, napi_value layout);

// {operation, session, index, callIndex, code, returnNull, errorInfo, description, restrictedDescription,
//  detailsCode, detailsFail}
sim::Fault read_fault(JsReader& reader, napi_value fault);

// {operation, session, mode: 'immediate'|'delayed'|'duringPutCompleted'|'canceled'|'error'|'nullResult',
//  delayMs, errorCode}
sim::AsyncScript read_async_script(JsReader& reader, napi_value script);

// {event: 'SessionsChanged'|'CurrentSessionChanged'|'MediaPropertiesChanged'|'PlaybackInfoChanged'|
//  'TimelinePropertiesChanged', session, threads, perThread, intervalMs}
sim::Raise read_raise(JsReader& reader, napi_value raise);

// A key of a session in the world; anything else is bad input.
sim::SessionKey read_session_key(JsReader& reader, napi_value key, const char* what);

}  // namespace velmora::sim_module
