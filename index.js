'use strict';

// Loads the native addon and exports it exactly as it defines itself: getCurrentSession, getSessions,
// getSessionById and the class Velmora.
//
// Two places can hold the addon:
// - a local build, build/Release/velmora.node, made from source by the install script or `npm run build`. It
//   comes first: the install script builds only when no prebuilt package matches or when asked to
//   (VELMORA_BUILD_FROM_SOURCE=1), so a local build is always the one someone chose to make;
// - the prebuilt package of this platform, @velmora/<platform>-<arch>, which npm installs as an optional
//   dependency when its os and cpu match the machine.
const fs = require('node:fs');
const path = require('node:path');

const target = `${process.platform}-${process.arch}`;
const platformPackage = `@velmora/${target}`;
const localBuild = path.join(__dirname, 'build', 'Release', 'velmora.node');

function prebuiltTargets() {
  const optional = require('./package.json').optionalDependencies || {};
  return Object.keys(optional).map((name) => name.slice('@velmora/'.length));
}

// What a build from source needs besides CMake, on this system.
function toolchain() {
  if (process.platform === 'win32') {
    return 'a C++20 compiler: Visual Studio 2022 or its Build Tools with the "Desktop development with C++" workload';
  }
  return 'a C++20 compiler and make (Debian/Ubuntu: sudo apt-get install cmake g++ make; Fedora: sudo dnf install ' +
    'cmake gcc-c++ make)';
}

function notFoundError() {
  const known = prebuiltTargets();
  const prebuilt = known.includes(target)
    ? `Looked for the prebuilt package ${platformPackage} and for a local build at ${localBuild}. ` +
      'Install velmora again with its optional dependencies (not with --no-optional or --omit=optional), or build ' +
      'it from source: '
    : `There is no prebuilt package for ${target} (only for ${known.join(', ')}), and there is no local build at ` +
      `${localBuild}. Build it from source: `;
  const error = new Error(`velmora: no native addon for ${target}. ${prebuilt}\`npm rebuild velmora\` (with pnpm: ` +
    `\`pnpm approve-builds\`, which runs the build), which needs CMake 3.20 or later and ${toolchain()}.`);
  error.code = 'MODULE_NOT_FOUND';
  return error;
}

function loadPlatformPackage() {
  try {
    return require(platformPackage);
  } catch (error) {
    // Not installed (npm skips an optional dependency that does not match, or one it could not fetch).
    if (error && error.code === 'MODULE_NOT_FOUND') return null;
    // Installed but not loadable, for instance built for another C library: say which file failed and why.
    const failure = new Error(`velmora: the prebuilt package ${platformPackage} could not be loaded (build velmora ` +
      `from source instead: VELMORA_BUILD_FROM_SOURCE=1 npm rebuild velmora): ${error.message}`, { cause: error });
    failure.code = error.code;
    throw failure;
  }
}

function loadAddon() {
  if (fs.existsSync(localBuild)) return require(localBuild);
  const prebuilt = loadPlatformPackage();
  if (prebuilt) return prebuilt;
  throw notFoundError();
}

module.exports = loadAddon();
