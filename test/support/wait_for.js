'use strict';

const { scaled } = require('./timing.js');

// Polls `predicate` until it returns a truthy value, yielding to the event loop between polls so that queued
// callbacks run. Resolves with that value; rejects after `timeoutMs` (scaled for slow runs) with `message`.
async function waitFor(predicate, timeoutMs = 5000, message = 'condition not met') {
  const limit = scaled(timeoutMs);
  const deadline = Date.now() + limit;
  for (;;) {
    const value = await predicate();
    if (value) return value;
    if (Date.now() >= deadline) throw new Error(`waitFor: ${message} within ${limit} ms`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}

module.exports = { waitFor };
