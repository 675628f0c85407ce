/*
 * Gets a media session manager by starting the asynchronous request and blocking until it yields,
 * then turns a Windows failure into an error record.
 */
#include "platform/session_manager.h"

#include "platform/activation_factory.h"
#include "platform/wait_for_operation.h"

namespace velmora::platform {
namespace {

WinOutcome<com_ptr<Manager>> request_manager() {
  auto statics = activation_factory_as<ManagerStatics>(kSessionManagerClass);
  if (!statics) return statics.take_error();
  com_ptr<ManagerOperation> operation;
  VELMORA_RETURN_IF_FAILED(statics.value()->RequestAsync(operation.put()));
  // Success without an operation leaves nothing to wait for, so it becomes a failure carrying
  // S_OK.
  if (!operation) return failure_without_info(S_OK);
  return wait_for_operation(std::move(operation));
}

}  // namespace

Result<com_ptr<Manager>> obtain_manager() {
  auto manager = request_manager();
  if (!manager) return windows_error_record(manager.error());
  return manager.take_value();
}

}  // namespace velmora::platform
