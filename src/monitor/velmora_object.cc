#include "monitor/velmora_object.h"

namespace velmora {
namespace {

// Marks objects whose native pointer is a VelmoraObject.
constexpr napi_type_tag kVelmoraTypeTag = {0x76656c6d6f726131ULL, 0x9d3c4b7e51a2f608ULL};

// The finalizer unregisters nothing: a monitor whose object is collected without destroy() keeps running,
// held by its manager handlers.
void finalize_velmora_object(napi_env /*env*/, void* data, void* /*hint*/) noexcept {
  delete static_cast<VelmoraObject*>(data);
}

}  // namespace

napi_status attach_velmora_object(napi_env env, napi_value receiver) {
  auto object = std::make_unique<VelmoraObject>();
  napi_status status = napi_wrap(env, receiver, object.get(), finalize_velmora_object, nullptr, nullptr);
  if (status != napi_ok) return status;
  [[maybe_unused]] VelmoraObject* owned_by_wrap = object.release();
  status = napi_type_tag_object(env, receiver, &kVelmoraTypeTag);
  if (status != napi_ok) {
    // Leave nothing attached: an untagged object would be refused by every method anyway.
    void* removed = nullptr;
    if (napi_remove_wrap(env, receiver, &removed) == napi_ok) delete static_cast<VelmoraObject*>(removed);
  }
  return status;
}

Result<VelmoraObject*> unwrap_instance(napi_env env, napi_value receiver) {
  static constexpr const char* kFailure = "Failed to unwrap exclusive reference of `Velmora` type from napi value";
  void* native = nullptr;
  if (const napi_status status = napi_unwrap(env, receiver, &native); status != napi_ok) {
    return ErrorRecord{status, kFailure};
  }
  bool ours = false;
  if (napi_check_object_type_tag(env, receiver, &kVelmoraTypeTag, &ours) != napi_ok || !ours) {
    return ErrorRecord{napi_invalid_arg, kFailure};
  }
  return static_cast<VelmoraObject*>(native);
}

}  // namespace velmora
