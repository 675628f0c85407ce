'use strict';

// Loading the module when Node-API fails during registration. Each case runs in a fresh process (a fresh
// registration), with the fault shim failing one chosen call of the test addon.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const { runNodeForJson } = require('../support/child.js');
const { exportNames } = require('../support/surface.js');

const fixture = path.join(__dirname, '..', 'support', 'load_under_fault.js');
const loadWith = (faults) => runNodeForJson(fixture, { args: [JSON.stringify(faults)] });
const without = (name) => exportNames.filter((key) => key !== name);

const classFailure = 'Failed to register class `Velmora` generate by struct `Velmora`';

// napi_create_function and napi_set_named_property are called for the three functions, in table order, and then
// for the class.
const rows = [
  { fault: { fn: 'napi_create_function', call: 0, status: 9 }, code: 'GenericFailure',
    message: 'Failed to register function `get_current_session`', missing: 'getCurrentSession' },
  { fault: { fn: 'napi_create_function', call: 1, status: 1 }, code: 'InvalidArg',
    message: 'Failed to register function `get_sessions`', missing: 'getSessions' },
  { fault: { fn: 'napi_create_function', call: 2, status: 21 }, code: 'WouldDeadlock',
    message: 'Failed to register function `get_session_by_id`', missing: 'getSessionById' },
  { fault: { fn: 'napi_set_named_property', call: 0, status: 2 }, code: 'ObjectExpected',
    message: 'Failed to register export `getCurrentSession`', missing: 'getCurrentSession' },
  { fault: { fn: 'napi_set_named_property', call: 1, status: 4 }, code: 'NameExpected',
    message: 'Failed to register export `getSessions`', missing: 'getSessions' },
  { fault: { fn: 'napi_set_named_property', call: 2, status: 9 }, code: 'GenericFailure',
    message: 'Failed to register export `getSessionById`', missing: 'getSessionById' },
  { fault: { fn: 'napi_define_class', call: 0, status: 5 }, code: 'FunctionExpected',
    message: classFailure, missing: 'Velmora' },
  // napi_create_function #3 to #10 make the eight methods, after the class itself.
  { fault: { fn: 'napi_create_function', call: 3, status: 9 }, code: 'GenericFailure',
    message: classFailure, missing: 'Velmora' },
  { fault: { fn: 'napi_create_function', call: 10, status: 1 }, code: 'InvalidArg',
    message: classFailure, missing: 'Velmora' },
  { fault: { fn: 'napi_set_named_property', call: 3, status: 16 }, code: 'Closing',
    message: classFailure, missing: 'Velmora' },
];

describe('a registration failure', { concurrency: true }, () => {
  for (const { fault, code, message, missing } of rows) {
    it(`of ${fault.fn} #${fault.call} makes require throw "${message}" (${code}); the other exports are set`,
      async () => {
        const loaded = await loadWith([fault]);
        assert.equal(loaded.threw, true);
        assert.deepEqual(loaded.error, { isError: true, message, code, hasOwnCode: true });
        assert.deepEqual(loaded.keys, without(missing));
        assert.equal(loaded.calls.napi_create_error, 1);
        assert.equal(loaded.calls.napi_throw, 1);
      });
  }

  it('with a status above 22 gives the code "Unknown"', async () => {
    const loaded = await loadWith([{ fn: 'napi_define_class', call: 0, status: 23 }]);
    assert.equal(loaded.error.code, 'Unknown');
    assert.equal(loaded.error.message, classFailure);
  });

  it('of every function made leaves no export, and require throws the first failure', async () => {
    const loaded = await loadWith([{ fn: 'napi_create_function', status: 9 }]);
    assert.equal(loaded.error.message, 'Failed to register function `get_current_session`');
    assert.deepEqual(loaded.keys, []);
  });

  it('of two entries makes require throw the earlier one', async () => {
    const loaded = await loadWith([
      { fn: 'napi_set_named_property', call: 1, status: 1 },
      { fn: 'napi_define_class', call: 0, status: 9 },
    ]);
    assert.equal(loaded.error.message, 'Failed to register export `getSessions`');
    assert.equal(loaded.error.code, 'InvalidArg');
    assert.deepEqual(loaded.keys, ['getCurrentSession', 'getSessionById']);
    // The later failure finds the first one pending and throws that one again instead of making its own.
    assert.deepEqual(loaded.calls, {
      napi_create_error: 1, napi_throw: 2, napi_is_exception_pending: 2, napi_get_and_clear_last_exception: 1,
    });
  });
});

describe('a registration failure with a JavaScript exception already pending', { concurrency: true }, () => {
  // The registration error is never even made: a GenericFailure takes the pending exception out and throws it
  // again; a PendingException status leaves it where it is.
  const cases = [
    { status: 9, calls: { napi_create_error: 0, napi_throw: 1, napi_is_exception_pending: 1,
      napi_get_and_clear_last_exception: 1 } },
    { status: 10, calls: { napi_create_error: 0, napi_throw: 0, napi_is_exception_pending: 0,
      napi_get_and_clear_last_exception: 0 } },
  ];
  for (const { status, calls } of cases) {
    it(`makes require throw that exception, not the registration error (status ${status})`, async () => {
      const loaded = await loadWith([{ fn: 'napi_create_function', call: 0, status, throwMessage: 'thrown first' }]);
      assert.equal(loaded.threw, true);
      assert.deepEqual(loaded.error, { isError: true, message: 'thrown first', hasOwnCode: false });
      assert.deepEqual(loaded.calls, calls);
    });
  }

  it('reported as PendingException with nothing pending throws nothing, and the walk goes on', async () => {
    const loaded = await loadWith([{ fn: 'napi_create_function', call: 0, status: 10 }]);
    assert.equal(loaded.threw, false);
    assert.deepEqual(loaded.keys, without('getCurrentSession'));
  });

  it('reported as PendingException does not hide a later failure', async () => {
    const loaded = await loadWith([
      { fn: 'napi_create_function', call: 0, status: 10 },
      { fn: 'napi_define_class', call: 0, status: 3 },
    ]);
    assert.equal(loaded.error.message, classFailure);
    assert.equal(loaded.error.code, 'StringExpected');
    assert.deepEqual(loaded.keys, ['getSessions', 'getSessionById']);
  });
});
