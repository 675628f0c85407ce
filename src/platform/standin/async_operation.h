// Asynchronous operations of the stand-in: IAsyncOperation<T> and IAsyncOperationWithProgress<T, P>, each
// also answering IAsyncInfo, completing as the test's plan says (completion_plans.h). The result is fixed when
// the operation starts. The completion handler is invoked once, outside the operation's lock, with the final
// status, and released after the call; put_Completed on a finished operation invokes it before returning, as
// the Windows Runtime does. Operation names for faults and counters: "<kind>.QueryInterface" (the query for
// IAsyncInfo), "<kind>.get_Status", "<kind>.put_Completed", "<kind>.GetResults". Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>

#include "platform/standin/completion_plans.h"
#include "platform/standin/delegate_reference.h"
#include "platform/standin/free_threaded_marshaler.h"
#include "platform/standin/object.h"
#include "platform/standin/thread_group.h"

namespace velmora::standin {

constexpr HRESULT E_ILLEGAL_DELEGATE_ASSIGNMENT = static_cast<HRESULT>(0x80000018u);

UINT32 next_async_id();

// The shared state machine of both operation kinds. status_ leaves Started at most once, under
// mutex_, and whichever of put_Completed and finish sees both the handler and the final status
// invokes the handler.
template <class Derived, class OperationInterface, class HandlerInterface, class ResultInterface>
class AsyncOperationBase : public Object<Derived, OperationInterface, ABI::Windows::Foundation::IAsyncInfo> {
 public:
  using Result = platform::com_ptr<ResultInterface>;
  using AsyncStatus = ABI::Windows::Foundation::AsyncStatus;

  // The plan decides the first status. For example, Canceled without an error code stores E_ABORT,
  // which GetResults later returns.
  AsyncOperationBase(const ObjectTraits& traits, const CompletionPlan& plan, Result result)
      : Object<Derived, OperationInterface, ABI::Windows::Foundation::IAsyncInfo>(traits),
        plan_(plan),
        result_(std::move(result)) {
    switch (plan.mode) {
      case CompletionMode::Immediate:
        status_ = AsyncStatus::Completed;
        break;
      case CompletionMode::NullResult:
        status_ = AsyncStatus::Completed;
        // The operation still counts as completed: GetResults returns S_OK with a null pointer.
        result_.reset();
        break;
      case CompletionMode::Canceled:
        status_ = AsyncStatus::Canceled;
        error_ = plan.error_code.value_or(E_ABORT);
        break;
      case CompletionMode::Error:
        status_ = AsyncStatus::Error;
        error_ = plan.error_code.value_or(E_FAIL);
        break;
      case CompletionMode::Delayed:
      case CompletionMode::DuringPutCompleted:
        // A Delayed operation is ended later by finish, a DuringPutCompleted one by put_Completed
        // itself.
        status_ = AsyncStatus::Started;
        break;
    }
  }

  // Starts the late completion of a Delayed operation, on a thread that holds its own reference.
  void begin() {
    if (plan_.mode != CompletionMode::Delayed) return;
    // Taken before the thread starts, so the operation survives the caller releasing it during the
    // delay.
    auto self = platform::com_ptr<Derived>::add_ref(static_cast<Derived*>(this));
    const auto delay = std::chrono::milliseconds(plan_.delay_ms);
    const bool started = completion_threads().start([self = std::move(self), delay]() mutable {
      std::this_thread::sleep_for(delay);
      self->finish(AsyncStatus::Completed, S_OK);
    });
    // Without a thread nothing else would end the operation, so it completes at once, and a
    // handler set later is invoked straight from put_Completed.
    if (!started) finish(AsyncStatus::Completed, S_OK);
  }

  // IAsyncInfo
  HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) override {
    if (id == nullptr) return E_POINTER;
    *id = id_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Status(AsyncStatus* status) override {
    if (status == nullptr) return E_POINTER;
    *status = AsyncStatus::Started;
    // The output already holds Started, so a scripted failure leaves a defined value behind.
    if (auto fault = check_call(this->operation("get_Status"), this->scope())) return fault->apply();
    std::lock_guard lock(mutex_);
    *status = status_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* errorCode) override {
    if (errorCode == nullptr) return E_POINTER;
    std::lock_guard lock(mutex_);
    *errorCode = error_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Cancel() override {
    // Has no effect on an operation that has ended, yet still returns S_OK. If a 50 ms delayed
    // operation is canceled after 10 ms, the handler gets Canceled, and the late completion finds
    // the status changed and does nothing.
    finish(AsyncStatus::Canceled, E_ABORT);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override { return S_OK; }

  // IAsyncOperation / IAsyncOperationWithProgress. A null-result fault does not apply here: a handler accepted
  // and never invoked would model no Windows behaviour.
  HRESULT STDMETHODCALLTYPE put_Completed(HandlerInterface* handler) override {
    if (auto fault = check_call(this->operation("put_Completed"), this->scope()); fault && !fault->return_null) {
      return fault->apply();
    }
    if (handler == nullptr) return E_INVALIDARG;
    count_unmarshalable_delegate(handler);
    std::unique_lock lock(mutex_);
    // One handler per operation, even after the first has been invoked.
    if (handler_assigned_) return E_ILLEGAL_DELEGATE_ASSIGNMENT;
    handler_assigned_ = true;
    // In this mode the operation ends here, so the handler runs on the caller's thread inside this
    // call.
    if (status_ == AsyncStatus::Started && plan_.mode == CompletionMode::DuringPutCompleted) {
      status_ = AsyncStatus::Completed;
    }
    // Stored under the same lock that read the status. finish therefore either finds the handler
    // or has already set a final status that this call sees; no completion falls between the two.
    if (status_ == AsyncStatus::Started) return handler_.hold(handler);
    const AsyncStatus status = status_;
    // The handler may call get_Status or GetResults, which lock this non-recursive mutex, so
    // invoking it with the lock held would deadlock.
    lock.unlock();
    handler->Invoke(self_interface(), status);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Completed(HandlerInterface** handler) override {
    if (handler == nullptr) return E_POINTER;
    // Finds only a handler that is still waiting: finish moves it out, and one invoked directly by
    // put_Completed is never stored.
    std::lock_guard lock(mutex_);
    *handler = handler_.resolve().detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResults(ResultInterface** results) override {
    if (results == nullptr) return E_POINTER;
    *results = nullptr;
    if (auto fault = check_call(this->operation("GetResults"), this->scope())) return fault->apply();
    std::lock_guard lock(mutex_);
    // A completed operation hands out a new reference each time, so results can be fetched
    // repeatedly. Asking before the end gives E_ILLEGAL_METHOD_CALL.
    switch (status_) {
      case AsyncStatus::Completed:
        *results = result_.clone().detach();
        return S_OK;
      case AsyncStatus::Canceled:
      case AsyncStatus::Error:
        return error_;
      case AsyncStatus::Started:
        break;
    }
    return E_ILLEGAL_METHOD_CALL;
  }

 protected:
  std::optional<HRESULT> check_query(REFIID iid) override {
    // Only the query for IAsyncInfo is counted and can be made to fail.
    if (!(iid == ABI::Windows::Foundation::IAsyncInfo::kIid)) return std::nullopt;
    if (auto fault = check_call(this->operation("QueryInterface"), this->scope())) return fault->apply();
    return std::nullopt;
  }

  void drop_state() noexcept override {
    // Declared outside the locked block so that the references are released after the unlock; a
    // last release can run foreign code.
    Result result;
    DelegateReference<HandlerInterface> handler;
    {
      std::lock_guard lock(mutex_);
      result = std::move(result_);
      handler = std::move(handler_);
    }
  }

 private:
  OperationInterface* self_interface() { return static_cast<OperationInterface*>(static_cast<Derived*>(this)); }

  // Ends a started operation and invokes its handler, if one is set; nothing when it has ended already.
  void finish(AsyncStatus status, HRESULT error) {
    DelegateReference<HandlerInterface> held;
    {
      std::lock_guard lock(mutex_);
      // The first ending wins. Cancel and the delayed thread may both arrive here, and the later
      // one must change neither status nor error, nor invoke the handler again.
      if (status_ != AsyncStatus::Started) return;
      status_ = status;
      error_ = error;
      held = std::move(handler_);
    }
    if (platform::com_ptr<HandlerInterface> handler = held.resolve()) handler->Invoke(self_interface(), status);
  }

  const UINT32 id_ = next_async_id();
  const CompletionPlan plan_;
  std::mutex mutex_;
  AsyncStatus status_ = AsyncStatus::Started;
  HRESULT error_ = S_OK;
  Result result_;
  DelegateReference<HandlerInterface> handler_;
  // Kept apart from handler_, which is empty again once finish has taken the handler and so cannot
  // show that one was set.
  bool handler_assigned_ = false;
};

// abi_t is a pointer type for interface results; the pointer is removed because the base wraps the
// bare interface in a com_ptr.
template <class TResult>
class AsyncOperation final
    : public AsyncOperationBase<AsyncOperation<TResult>, ABI::Windows::Foundation::IAsyncOperation<TResult>,
                                ABI::Windows::Foundation::IAsyncOperationCompletedHandler<TResult>,
                                std::remove_pointer_t<ABI::Windows::Foundation::abi_t<TResult>>> {
 public:
  using AsyncOperation::AsyncOperationBase::AsyncOperationBase;
};

template <class TResult, class TProgress>
class AsyncOperationWithProgress final
    : public AsyncOperationBase<
          AsyncOperationWithProgress<TResult, TProgress>,
          ABI::Windows::Foundation::IAsyncOperationWithProgress<TResult, TProgress>,
          ABI::Windows::Foundation::IAsyncOperationWithProgressCompletedHandler<TResult, TProgress>,
          std::remove_pointer_t<ABI::Windows::Foundation::abi_t<TResult>>> {
 public:
  using ProgressHandler = ABI::Windows::Foundation::IAsyncOperationProgressHandler<TResult, TProgress>;
  using AsyncOperationWithProgress::AsyncOperationBase::AsyncOperationBase;

  // Progress is never reported; the handler is only kept.
  HRESULT STDMETHODCALLTYPE put_Progress(ProgressHandler* handler) override {
    std::lock_guard lock(progress_mutex_);
    progress_ = platform::com_ptr<ProgressHandler>::add_ref(handler);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Progress(ProgressHandler** handler) override {
    if (handler == nullptr) return E_POINTER;
    std::lock_guard lock(progress_mutex_);
    *handler = progress_.clone().detach();
    return S_OK;
  }

 private:
  void drop_state() noexcept override {
    AsyncOperationWithProgress::AsyncOperationBase::drop_state();
    // Declared before the lock, so it is destroyed after it: locals go in reverse order, and the
    // handler is released with the mutex free.
    platform::com_ptr<ProgressHandler> progress;
    std::lock_guard lock(progress_mutex_);
    progress = std::move(progress_);
  }

  // Separate from the base's mutex_, which is private there.
  std::mutex progress_mutex_;
  platform::com_ptr<ProgressHandler> progress_;
};

// Starts an operation of `Operation` giving `result`, completing as the plan for `method` in the object's
// scope says, and hands it to `out`.
template <class Operation, class Interface>
HRESULT start_async(const ObjectTraits& traits, std::string_view method, typename Operation::Result result,
                    Interface** out) {
  // The plan is looked up once, here, so later changes to the plans do not affect a running
  // operation. `out` must not be null, and it is left untouched when allocation fails.
  auto operation = make_object<Operation>(traits, completion_plan(method, traits.scope), std::move(result));
  if (!operation) return E_OUTOFMEMORY;
  // Runs while the local reference still holds the operation, and before the caller can set a
  // handler.
  operation->begin();
  *out = operation.detach();
  return S_OK;
}

}  // namespace velmora::standin
