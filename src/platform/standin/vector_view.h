// VectorView<T>: a read-only IVectorView<T> over a snapshot taken when it is made. Each entry carries the scope
// fault rules can target for GetAt (a session list's entry belongs to its session). An entry may be null. For
// HSTRING elements GetAt gives a new string the caller deletes. Operation names: "<kind>.get_Size" and
// "<kind>.GetAt" (whose index argument rules can match). Any thread.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/standin/hstring.h"
#include "platform/standin/object.h"

namespace velmora::standin {

template <class T>
class VectorView final : public Object<VectorView<T>, ABI::Windows::Foundation::Collections::IVectorView<T>> {
  using Abi = ABI::Windows::Foundation::abi_t<T>;
  static constexpr bool kStrings = std::is_same_v<Abi, HSTRING>;

 public:
  using Stored = std::conditional_t<kStrings, Text, platform::com_ptr<std::remove_pointer_t<Abi>>>;
  struct Entry {
    Stored value;
    Scope scope;
  };

  VectorView(const ObjectTraits& traits, std::vector<Entry> entries)
      : Object<VectorView<T>, ABI::Windows::Foundation::Collections::IVectorView<T>>(traits),
        entries_(std::move(entries)) {}

  HRESULT STDMETHODCALLTYPE GetAt(unsigned index, Abi* item) override {
    if (item == nullptr) return E_POINTER;
    *item = nullptr;
    const Scope scope = index < entries_.size() ? entries_[index].scope : this->scope();
    if (auto fault = check_call(this->operation("GetAt"), scope, index)) return fault->apply();
    if (index >= entries_.size()) return E_BOUNDS;
    return copy_out(entries_[index].value, item);
  }
  HRESULT STDMETHODCALLTYPE get_Size(unsigned* size) override {
    if (size == nullptr) return E_POINTER;
    *size = 0;
    if (auto fault = check_call(this->operation("get_Size"), this->scope())) return fault->apply();
    *size = static_cast<unsigned>(entries_.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IndexOf(Abi value, unsigned* index, boolean* found) override {
    if (index == nullptr || found == nullptr) return E_POINTER;
    const auto position =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return same(entry.value, value); });
    *found = position != entries_.end();
    *index = *found ? static_cast<unsigned>(position - entries_.begin()) : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetMany(unsigned startIndex, unsigned capacity, Abi* items, unsigned* actual) override {
    if (actual == nullptr || (capacity > 0 && items == nullptr)) return E_POINTER;
    *actual = 0;
    if (startIndex > entries_.size()) return E_BOUNDS;
    const auto available = static_cast<unsigned>(entries_.size() - startIndex);
    for (unsigned i = 0; i < std::min(capacity, available); ++i) {
      if (const HRESULT hr = copy_out(entries_[startIndex + i].value, &items[i]); FAILED(hr)) {
        for (unsigned j = 0; j < i; ++j) release_item(items[j]);
        return hr;
      }
      *actual = i + 1;
    }
    return S_OK;
  }

 private:
  static HRESULT copy_out(const Stored& value, Abi* item) {
    if constexpr (kStrings) {
      return make_hstring(value, item);
    } else {
      *item = value.clone().detach();
      return S_OK;
    }
  }
  static bool same(const Stored& stored, Abi value) {
    if constexpr (kStrings) {
      return stored.value_or(std::u16string()) == hstring_view(value);
    } else {
      return stored.get() == value;
    }
  }
  static void release_item(Abi& item) {
    if constexpr (kStrings) {
      WindowsDeleteString(item);
    } else if (item != nullptr) {
      item->Release();
    }
    item = nullptr;
  }

  void drop_state() noexcept override { std::vector<Entry> entries = std::move(entries_); }

  // Fixed when made; only drop_state, which runs when nobody else can call, changes it.
  std::vector<Entry> entries_;
};

}  // namespace velmora::standin
