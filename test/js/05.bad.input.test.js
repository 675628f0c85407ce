'use strict';

// Every function and method of the addon, given every kind of wrong argument and receiver JavaScript can pass.
// Each either throws the documented error or behaves as documented (arguments it does not read are ignored);
// none crashes, and nothing of the platform is left alive.
const { describe, it, beforeEach, after } = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadAddon, freshWorld, playingSession } = require('../support/world');
const { recorder, waitForCalls, destroyAndCheck, EVENTS } = require('../support/monitor');

const { getCurrentSession, getSessions, getSessionById, Velmora } = loadAddon();

const throwing = () => { throw new Error('read'); };
// Every trap that reading a value could reach throws; calling it still works (no apply trap).
const trapsThatThrow = { get: throwing, has: throwing, ownKeys: throwing, getPrototypeOf: throwing,
  getOwnPropertyDescriptor: throwing, set: throwing, defineProperty: throwing };

function revoked(target) {
  const { proxy, revoke } = Proxy.revocable(target, {});
  revoke();
  return proxy;
}

const kTenMegabytes = 10 * 1024 * 1024;
const loneHigh = 'x\uD800';  // the session below has this id; it arrives as 'x\uFFFD'

// The wrong values, each passed as the first argument (or, for "no argument", not at all).
const values = [
  { label: 'no argument', args: [] },
  { label: 'undefined', args: [undefined] },
  { label: 'null', args: [null] },
  { label: '0', args: [0] },
  { label: '-1', args: [-1] },
  { label: '1.5', args: [1.5] },
  { label: 'NaN', args: [NaN] },
  { label: 'Infinity', args: [Infinity] },
  { label: 'true', args: [true] },
  { label: 'a plain object', args: [{}] },
  { label: 'an object whose conversions throw', args: [{ toString: throwing, valueOf: throwing,
    [Symbol.toPrimitive]: throwing }] },
  { label: 'an object whose getters throw', args: [{ get length() { return throwing(); }, get then() { return throwing(); } }] },
  { label: 'an array', args: [['present.app']] },
  { label: 'a symbol', args: [Symbol('present.app')] },
  { label: 'a BigInt', args: [10n] },
  { label: 'a 10 MB string', args: ['x'.repeat(kTenMegabytes)] },
  { label: 'a lone high surrogate', args: [loneHigh] },
  { label: 'a lone low surrogate', args: ['a\uDC00b'] },
  { label: 'a revoked Proxy', args: [revoked({})] },
  { label: 'a revoked Proxy of a function', args: [revoked(() => {})] },
  { label: 'a function that throws when read', args: [new Proxy(() => {}, trapsThatThrow)] },
  { label: 'a Velmora instance', args: [new Velmora()] },
];

const typeOf = (value) => (value === null ? 'null' : typeof value);

describe('bad input', () => {
  beforeEach(() => {
    freshWorld();
    sim.addSession(playingSession('present.app'));
    sim.addSession(playingSession(loneHigh));
  });
  after(() => {
    sim.reset();
  });

  it('getCurrentSession and getSessions ignore every argument', () => {
    for (const { label, args } of values) {
      assert.equal(getCurrentSession(...args), null, label);
      assert.deepEqual(getSessions(...args).map((session) => session.sourceAppId), ['present.app', 'x\uFFFD'], label);
    }
  });

  it('getSessionById throws StringExpected for anything but a string, naming its type', () => {
    for (const { label, args } of values) {
      const [id] = args;
      if (typeof id === 'string') continue;
      assert.throws(() => getSessionById(...args), (error) => {
        assert.ok(error instanceof Error, label);
        assert.equal(error.code, 'StringExpected', label);
        assert.equal(error.message,
          `Failed to convert the argument \`id\` into a string: got a value of type \`${typeOf(id)}\``, label);
        return true;
      });
    }
  });

  it('getSessionById compares strings as UTF-8, a lone surrogate having become U+FFFD', () => {
    const idOf = (id) => getSessionById(id)?.sourceAppId ?? null;
    assert.equal(idOf('x'.repeat(kTenMegabytes)), null);
    assert.equal(idOf('a\uDC00b'), null);
    assert.equal(idOf(loneHigh), 'x\uFFFD');
    assert.equal(idOf('x\uFFFD'), 'x\uFFFD');
    assert.equal(idOf('present.app', Symbol('ignored'), revoked({})), 'present.app');
  });

  it('new Velmora ignores every argument', () => {
    for (const { label, args } of values) {
      const monitor = new Velmora(...args);
      assert.ok(monitor instanceof Velmora, label);
      assert.equal(monitor.destroy(), undefined, label);
    }
  });

  it('Velmora called on an object it has already wrapped throws instead of wrapping it twice', () => {
    const target = {};
    assert.equal(Velmora.call(target), target);
    assert.throws(() => Velmora.call(target), { code: 'InvalidArg', message: 'Failed to initialize class `constructor`' });
    assert.equal(Velmora.prototype.destroy.call(target), undefined);
  });

  it('initialize and destroy ignore every argument', async () => {
    const monitor = new Velmora();
    const added = recorder();
    monitor.onSessionAdded(added);
    for (const { label, args } of values) assert.equal(monitor.initialize(...args), undefined, label);
    await waitForCalls(added, 2);  // the two sessions, once: later calls find them registered
    for (const { label, args } of values) assert.equal(monitor.destroy(...args), undefined, label);
    await destroyAndCheck(monitor);
  });

  it('the registration methods take functions, even revoked or throwing Proxies of them, and refuse the rest with InvalidArg', async () => {
    const monitor = new Velmora();
    for (const event of EVENTS) {
      for (const { label, args } of values) {
        if (typeof args[0] === 'function') {
          assert.equal(monitor[event](...args), undefined, `${event}: ${label}`);
          continue;
        }
        assert.throws(() => monitor[event](...args), { code: 'InvalidArg', message: '' }, `${event}: ${label}`);
      }
    }
    await destroyAndCheck(monitor);  // never initialized: the revoked Proxies are never called
  });

  it('a callback whose properties throw when read is called as any other', async () => {
    const monitor = new Velmora();
    const added = recorder();
    monitor.onSessionAdded(new Proxy(added, trapsThatThrow));
    monitor.initialize();
    await waitForCalls(added, 2);
    assert.deepEqual(added.calls.map(({ args }) => [args[0], args[1].sourceAppId]),
      [[null, 'present.app'], [null, 'x\uFFFD']]);
    await destroyAndCheck(monitor);
  });

  describe('receivers that are not Velmora instances', () => {
    const methods = ['destroy', 'initialize', ...EVENTS];
    const receivers = [
      ...values.filter(({ label, args }) => args.length > 0 && label !== 'a Velmora instance'),
      { label: 'a Map', args: [new Map()] },
      { label: 'an instance of another class', args: [new (class Other {})()] },
      { label: 'a Proxy of a Velmora instance', args: [new Proxy(new Velmora(), {})] },
      { label: 'a Proxy whose traps throw', args: [new Proxy({}, trapsThatThrow)] },
      { label: 'the prototype itself', args: [Velmora.prototype] },
    ];
    for (const method of methods) {
      it(`${method} refuses each with InvalidArg`, () => {
        const managers = sim.counter('calls.ManagerStatics.RequestAsync');
        for (const { label, args: [receiver] } of receivers) {
          assert.throws(() => Velmora.prototype[method].call(receiver, () => {}), {
            code: 'InvalidArg',
            message: 'Failed to unwrap exclusive reference of `Velmora` type from napi value',
          }, label);
        }
        assert.equal(sim.counter('calls.ManagerStatics.RequestAsync'), managers);
      });
    }
  });
});
