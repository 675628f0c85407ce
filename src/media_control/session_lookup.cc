/*
 * Walks the manager's session list by index and hands each session to a callback that decides
 * whether to go on; the search by id is such a walk, stopped at its first match.
 */
#include "media_control/session_lookup.h"

#include "platform/windows_failure.h"
#include "utils/session_builder.h"

namespace velmora {

using platform::com_ptr;

void for_each_listed_session(platform::Manager* manager,
                             const std::function<LookupStep(com_ptr<platform::Session>)>& visit) {
  com_ptr<platform::SessionList> list;
  if (const HRESULT hr = manager->GetSessions(list.put()); FAILED(hr) || !list) {
    platform::drop_failure(hr);
    return;
  }
  unsigned size = 0;
  if (const HRESULT hr = list->get_Size(&size); FAILED(hr)) {
    platform::drop_failure(hr);
    return;
  }
  for (unsigned index = 0; index < size; ++index) {
    com_ptr<platform::Session> session;
    if (const HRESULT hr = list->GetAt(index, session.put()); FAILED(hr) || !session) {
      platform::drop_failure(hr);
      continue;
    }
    if (visit(std::move(session)) == LookupStep::kStop) return;
  }
}

com_ptr<platform::Session> find_session_by_id(platform::Manager* manager, const std::string& id) {
  com_ptr<platform::Session> match;
  for_each_listed_session(manager, [&](com_ptr<platform::Session> session) {
    std::optional<std::string> source_app_id = read_source_app_id(session.get());
    // A session whose id cannot be read counts as no match. When several share the id, the
    // earliest in the list wins.
    if (!source_app_id || *source_app_id != id) return LookupStep::kContinue;
    match = std::move(session);
    return LookupStep::kStop;
  });
  // Also null when the list could not be read: callers cannot tell that from an unknown id.
  return match;
}

}  // namespace velmora
