'use strict';

// The product build on Linux reads players over libdbus-1 and carries none of the test build's machinery: no
// simulator, no fault rules, no counter table, no completion plans, no zombies.
const { test } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const { productAddon } = require('../support/mpris/fixture.js');

test('the product links libdbus-1 and none of the test machinery', () => {
  const needed = execFileSync('readelf', ['-d', productAddon], { encoding: 'utf8' });
  assert.match(needed, /NEEDED.*\[libdbus-1\.so\.3\]/);
  const symbols = execFileSync('nm', ['-C', productAddon], { encoding: 'utf8', maxBuffer: 64 << 20 });
  assert.match(symbols, /velmora::mpris::BusService::obtain/);
  for (const testOnly of ['velmora::sim::', 'add_fault_rule', 'free_zombie_objects', 'free_zombie_blocks',
    'set_completion_plan', 'counter_values', 'reset_runtime']) {
    assert.equal(symbols.includes(testOnly), false, `${testOnly} is in the product`);
  }
});
