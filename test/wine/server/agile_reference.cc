// get_agile_reference: what RoGetAgileReference does with its default options, over the process's global
// interface table, because Wine's RoGetAgileReference is a stub. The object is marshaled into the table on the
// calling thread; each Resolve unmarshals it on the resolving thread, so a call through what Resolve gives
// reaches the object as COM delivers calls across apartments (directly for an object that marshals itself
// free-threaded). The entry is revoked with the last release. Any thread of an apartment.
#include <new>

#include "counted_com_object.h"
#include "platform/com_ptr.h"
#include "platform/standin/delegate_reference.h"

namespace velmora::standin {
namespace {

class GlobalTableReference final : public CountedComObject<GlobalTableReference, IAgileReference> {
 public:
  GlobalTableReference(platform::com_ptr<IGlobalInterfaceTable> table, DWORD cookie)
      : table_(std::move(table)), cookie_(cookie) {}
  ~GlobalTableReference() { table_->RevokeInterfaceFromGlobal(cookie_); }

  HRESULT STDMETHODCALLTYPE Resolve(REFIID iid, void** object) override {
    return table_->GetInterfaceFromGlobal(cookie_, iid, object);
  }

 private:
  const platform::com_ptr<IGlobalInterfaceTable> table_;
  const DWORD cookie_;
};

// The server's own threads (those that complete operations late and raise events) resolve references: they live
// in the multithreaded apartment, as a server's threads do, which the process joins for good here.
void keep_multithreaded_apartment() {
  static const bool joined = [] {
    CO_MTA_USAGE_COOKIE cookie{};
    return SUCCEEDED(CoIncrementMTAUsage(&cookie));
  }();
  (void)joined;
}

}  // namespace

HRESULT get_agile_reference(REFIID iid, IUnknown* object, IAgileReference** reference) {
  *reference = nullptr;
  keep_multithreaded_apartment();
  platform::com_ptr<IGlobalInterfaceTable> table;
  HRESULT hr = CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                platform::interface_id<IGlobalInterfaceTable>(), table.put_void());
  if (FAILED(hr)) return hr;
  DWORD cookie = 0;
  hr = table->RegisterInterfaceInGlobal(object, iid, &cookie);
  if (FAILED(hr)) return hr;
  *reference = new (std::nothrow) GlobalTableReference(std::move(table), cookie);
  return *reference == nullptr ? E_OUTOFMEMORY : S_OK;
}

}  // namespace velmora::standin
