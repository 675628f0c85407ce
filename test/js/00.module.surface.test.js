'use strict';

// What JavaScript sees of the module: its exports, their order and names, and the shape of the class Velmora.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const { paths, loadAddon } = require('../support/addon.js');
const { exportNames, functionNames, methodNames } = require('../support/surface.js');

describe('the exports of the module', () => {
  const addon = loadAddon();

  it('are getCurrentSession, getSessions, getSessionById and Velmora, in that order', () => {
    assert.deepEqual(Object.keys(addon), exportNames);
  });

  for (const name of functionNames) {
    it(`${name} is a function whose name is "${name}"`, () => {
      assert.equal(typeof addon[name], 'function');
      assert.equal(addon[name].name, name);
    });
  }
});

describe('the class Velmora', () => {
  const { Velmora } = loadAddon();

  it('is a function named "Velmora"', () => {
    assert.equal(typeof Velmora, 'function');
    assert.equal(Velmora.name, 'Velmora');
  });

  it('has exactly the eight methods on its prototype, in table order, besides constructor', () => {
    const names = Object.getOwnPropertyNames(Velmora.prototype);
    assert.ok(names.includes('constructor'));
    assert.deepEqual(names.filter((name) => name !== 'constructor'), methodNames);
    assert.equal(Velmora.prototype.constructor, Velmora);
  });

  for (const name of methodNames) {
    it(`${name} is a writable, enumerable, configurable method`, () => {
      const descriptor = Object.getOwnPropertyDescriptor(Velmora.prototype, name);
      assert.equal(typeof descriptor.value, 'function');
      assert.equal(descriptor.get, undefined);
      assert.equal(descriptor.set, undefined);
      assert.equal(descriptor.writable, true);
      assert.equal(descriptor.enumerable, true);
      assert.equal(descriptor.configurable, true);
    });
  }

  it('leaves the receiver check to each method: one called on a plain object fails with the addon\'s own error',
    () => {
      for (const name of methodNames) {
        assert.throws(() => Velmora.prototype[name].call({}, () => {}), (error) => {
          assert.ok(error instanceof Error, name);
          assert.notEqual(error.message, 'Illegal invocation', name);
          assert.ok(Object.hasOwn(error, 'code'), name);
          return true;
        });
      }
    });

  it('lets for...in over an instance list the eight methods', () => {
    const seen = [];
    for (const key in new Velmora()) seen.push(key);
    assert.deepEqual(seen, methodNames);
  });

  it('has no static members: the class itself carries only what every plain function has', () => {
    assert.equal(Velmora.initialize, undefined);
    for (const name of methodNames) assert.equal(Object.hasOwn(Velmora, name), false, name);
    const functionOwn = ['length', 'name', 'prototype', 'arguments', 'caller'];
    assert.deepEqual(Object.getOwnPropertyNames(Velmora).filter((name) => !functionOwn.includes(name)), []);
    assert.deepEqual(Object.getOwnPropertySymbols(Velmora), []);
  });

  it('has no string tag or other symbol properties on its prototype', () => {
    assert.deepEqual(Object.getOwnPropertySymbols(Velmora.prototype), []);
    assert.equal(Object.prototype.toString.call(Velmora.prototype), '[object Object]');
  });
});

describe('each load of the module', () => {
  it('makes new functions and a new class, leaving the earlier exports as they were', () => {
    const first = loadAddon();
    const again = { exports: {} };
    process.dlopen(again, paths.testAddon);
    assert.deepEqual(Object.keys(again.exports), exportNames);
    for (const name of exportNames) assert.notEqual(again.exports[name], first[name], name);
    assert.notEqual(again.exports.Velmora.prototype, first.Velmora.prototype);
  });
});

describe('the product library and index.js', () => {
  const builtByNpm = path.join(paths.repoRoot, 'build', 'Release', 'velmora.node');

  it('the product library has the same exports as the test build', () => {
    const product = { exports: {} };
    process.dlopen(product, paths.productAddon);
    assert.deepEqual(Object.keys(product.exports), exportNames);
    assert.deepEqual(Object.getOwnPropertyNames(product.exports.Velmora.prototype).filter((n) => n !== 'constructor'),
      methodNames);
  });

  // Under Wine, build/Release is the Linux library npm install built; the Windows build is tested directly.
  const indexSkip = (process.platform === 'win32' && 'npm install builds for Linux here') ||
    (!fs.existsSync(builtByNpm) && `${builtByNpm} is not built`);
  it('index.js exports the library it loads, unchanged', { skip: indexSkip }, () => {
    const index = require(path.join(paths.repoRoot, 'index.js'));
    assert.equal(index, require(builtByNpm));
    assert.deepEqual(Object.keys(index), exportNames);
  });
});
