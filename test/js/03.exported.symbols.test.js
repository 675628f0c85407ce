'use strict';

// The product library exports one symbol: the module entry. Nothing else of the addon, the standard library
// or the stand-in platform is visible to the process that loads it.
const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');

const { paths } = require('../support/addon.js');

describe('the product library', () => {
  it('defines napi_register_module_v1, a function, as its only dynamic symbol', () => {
    const listing = execFileSync('nm', ['-D', '--defined-only', paths.productAddon], { encoding: 'utf8' });
    const symbols = listing.split('\n').filter(Boolean).map((line) => line.trim().split(/\s+/));
    assert.deepEqual(symbols.map((fields) => fields.slice(1)), [['T', 'napi_register_module_v1']]);
  });
});
