'use strict';

// How a failure record becomes a JavaScript exception: error_to_js and throw_error of the addon, driven through
// the error probe of the fault control module, and read_call_arguments as every JavaScript-facing body uses it.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');

const { loadFaults } = require('../support/addon.js');

const { errors } = loadFaults();

describe('an error made from a record', () => {
  const codes = [
    [0, 'Ok'],
    [1, 'InvalidArg'],
    [3, 'StringExpected'],
    [9, 'GenericFailure'],
    [10, 'PendingException'],
    [22, 'NoExternalBuffersAllowed'],
    [23, 'Unknown'],
    [31, 'Unknown'],
  ];
  for (const [status, code] of codes) {
    it(`status ${status} gives an Error with the own property code "${code}"`, () => {
      const error = errors.toError(status, 'reason text');
      assert.ok(error instanceof Error);
      assert.equal(Object.getPrototypeOf(error), Error.prototype);
      assert.ok(Object.hasOwn(error, 'code'));
      assert.equal(error.code, code);
      assert.equal(error.message, 'reason text');
    });
  }

  it('an empty reason gives an empty message', () => {
    assert.equal(errors.toError(9, '').message, '');
  });

  it('the reason is taken with its exact byte length: non-ASCII text and NUL bytes survive', () => {
    const reason = 'Acc\u00e8s refus\u00e9 \u{1F3B5} a\u0000b';
    assert.equal(errors.toError(9, reason).message, reason);
  });
});

describe('throwing a record', () => {
  it('throws its Error when no exception is pending', () => {
    assert.throws(() => errors.throwRecord(9, 'the body failed'), (error) => {
      assert.ok(error instanceof Error);
      assert.equal(error.code, 'GenericFailure');
      assert.equal(error.message, 'the body failed');
      return true;
    });
  });

  it('throws nothing for a record whose status is PendingException', () => {
    assert.equal(errors.throwRecord(10, 'must not appear'), undefined);
  });

  const pendingCases = [
    ['an Error', () => new Error('thrown by JavaScript first')],
    ['a value that is not an Error', () => 42],
  ];
  for (const [kind, make] of pendingCases) {
    for (const status of [9, 10]) {
      it(`keeps a pending exception (${kind}) instead of its own error (status ${status})`, () => {
        const earlier = make();
        assert.throws(() => errors.throwRecordAfter(() => { throw earlier; }, status, 'own error'),
          (thrown) => thrown === earlier);
      });
    }
  }

  it('throws its own error when the call before it threw nothing', () => {
    assert.throws(() => errors.throwRecordAfter(() => 'fine', 1, 'own error'),
      { message: 'own error', code: 'InvalidArg' });
  });
});

describe('reading the arguments of a call', () => {
  it('gives the receiver and the first argument; extra arguments are ignored', () => {
    const receiver = { name: 'receiver' };
    const [seenReceiver, argument] = errors.readOne.call(receiver, 'first', 'second');
    assert.equal(seenReceiver, receiver);
    assert.equal(argument, 'first');
  });

  it('reads a missing argument as undefined', () => {
    const pair = errors.readOne();
    assert.equal(pair.length, 2);
    assert.ok(Object.hasOwn(pair, 1));
    assert.equal(pair[1], undefined);
  });
});
