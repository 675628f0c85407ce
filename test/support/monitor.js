'use strict';

// Helpers for monitor tests: callbacks that record how they were called, and a monitor wired to them.
const { waitFor } = require('./wait_for');

const EVENTS = ['onSessionAdded', 'onSessionRemoved', 'onCurrentSessionChanged',
  'onMediaPropertiesChanged', 'onPlaybackInfoChanged', 'onTimelinePropertiesChanged'];

// A callback that records each call as {self, args}.
function recorder() {
  const calls = [];
  const callback = function record(...args) {
    calls.push({ self: this, args });
  };
  callback.calls = calls;
  callback.payloads = () => calls.map((call) => call.args[1]);
  return callback;
}

// One recorder per event, registered on `monitor`.
function recordAll(monitor) {
  const recorders = {};
  for (const event of EVENTS) {
    recorders[event] = recorder();
    monitor[event](recorders[event]);
  }
  return recorders;
}

// Waits until `callback` has been called `count` times, then one more turn of the event loop, so that a call
// beyond the count would show.
async function waitForCalls(callback, count, timeoutMs = 5000) {
  await waitFor(() => callback.calls.length >= count, timeoutMs,
    `${count} calls (got ${callback.calls.length})`);
  await new Promise((resolve) => setTimeout(resolve, 20));
}

// Lets queued deliveries run.
const settle = (ms = 30) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until every thread-safe function of a callback has been released and finalized: after destroy() the
// finalization happens on a later turn of the event loop, once the queue has been drained, so every payload
// queued before has passed through the delivery by then.
async function waitForNoCallbackHandles(faults, timeoutMs = 5000) {
  const unfinalized = () => {
    const { created, finalized, live } = faults.threadsafeFunctions();
    return Math.max(created - finalized, live);
  };
  await waitFor(() => unfinalized() === 0, timeoutMs, `no callback handle alive (${unfinalized()} left)`);
}

// The end of every monitor test: destroy the monitor, let its last deliveries run, then check that nothing of
// the platform and no callback handle was left alive.
async function destroyAndCheck(monitor) {
  const { faults, assertNothingLeftAlive } = require('./world');
  monitor.destroy();
  await settle();
  assertNothingLeftAlive();
  if (faults) await waitForNoCallbackHandles(faults);  // the handles are counted by the Linux fault shim
}

module.exports = { EVENTS, recorder, recordAll, waitForCalls, settle, waitForNoCallbackHandles, destroyAndCheck };
