'use strict';

// npm install's step for velmora: nothing to do when the prebuilt package of the target platform,
// @velmora/<platform>-<arch>, is installed and loads; otherwise, or when VELMORA_BUILD_FROM_SOURCE=1, a build
// from source (scripts/build.js). The target architecture is the one scripts/build.js would build for.
const path = require('node:path');
const { targetArch } = require('./toolchain.js');

const packageRoot = path.resolve(__dirname, '..');

// Why the prebuilt package cannot be used, or '' when it can.
function prebuiltProblem(platformPackage, arch) {
  let binary;
  try {
    binary = require.resolve(platformPackage, { paths: [packageRoot] });
  } catch {
    return `${platformPackage} is not installed`;
  }
  // A binary for another architecture cannot be loaded here, and need not be: its presence is enough.
  if (arch !== process.arch) return '';
  try {
    require(binary);
    return '';
  } catch (error) {
    return `${platformPackage} does not load here (${error.message.split('\n')[0]})`;
  }
}

function main() {
  const arch = targetArch();
  const platformPackage = `@velmora/${process.platform}-${arch}`;
  if (process.env.VELMORA_BUILD_FROM_SOURCE === '1') {
    console.log('velmora: VELMORA_BUILD_FROM_SOURCE=1, building from source');
  } else {
    const problem = prebuiltProblem(platformPackage, arch);
    if (!problem) {
      console.log(`velmora: using the prebuilt ${platformPackage}; no build needed`);
      return;
    }
    console.log(`velmora: ${problem}; building from source`);
  }
  require('./build.js').main();
}

main();
