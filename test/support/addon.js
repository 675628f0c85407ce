'use strict';

// Paths of the built modules under test, and loaders for them. The build tree is <repo>/build unless
// VELMORA_TEST_BUILD names another one (the sanitizer trees build-asan and build-tsan).
const fs = require('node:fs');
const path = require('node:path');

const repoRoot = path.resolve(__dirname, '..', '..');
const buildDir = path.resolve(repoRoot, process.env.VELMORA_TEST_BUILD || 'build');

const paths = {
  repoRoot,
  buildDir,
  // The product's code over the simulated world, with Node-API behind the fault shim. The Windows build run
  // under Wine (npm run test:wine) has no fault shim: there the product itself runs over the simulated world,
  // which a Windows Runtime server DLL serves.
  testAddon: process.platform === 'win32' ? path.join(buildDir, 'Release', 'velmora.node')
    : path.join(buildDir, 'test', 'velmora.node'),
  // The product library itself, as npm install builds it.
  productAddon: path.join(buildDir, 'Release', 'velmora.node'),
  simulator: path.join(buildDir, 'test', 'velmora_sim.node'),
  faultControl: path.join(buildDir, 'test', 'napi_fault.node'),
  // The Windows build only (test/wine/helper): the system's message texts and the apartment of a thread.
  wineHelper: path.join(buildDir, 'test', 'velmora_wine_helper.node'),
};

// Each loader returns the module's exports; require caches them per thread, as Node.js does for any addon.
const loadAddon = () => require(paths.testAddon);
const loadSimulator = () => require(paths.simulator);
const loadFaults = () => require(paths.faultControl);
// The Node-API fault shim wraps the addon's imports at link time (-Wl,--wrap), which only the Linux build does.
const hasFaultShim = fs.existsSync(paths.faultControl);
const withoutFaultShim = hasFaultShim ? false : 'needs the Node-API fault shim of the Linux build';

// What the Linux stand-in emulates and the Windows build takes from the system (the clock, LoadLibraryA, Win32
// events, the apartment a process has joined) cannot be scripted there: the skip reason of such a test.
const systemOwnUnderWindows = (what) => process.platform === 'win32' && `${what}: the system's own in the Windows build`;

module.exports = {
  paths, loadAddon, loadSimulator, loadFaults, hasFaultShim, withoutFaultShim, systemOwnUnderWindows,
};
