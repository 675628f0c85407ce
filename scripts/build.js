'use strict';

// npm run build (and the source build of npm install, see scripts/install.js): configures and builds
// build/Release/velmora.node with CMake. The Node-API headers come from the node-api-headers package, so nothing
// is downloaded. The architecture is this Node.js's unless --arch, npm_config_arch or npm_config_cpu names
// another (see scripts/toolchain.js); Windows builds for ARM64 or x64 from either host, Linux builds for the host
// only.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { buildToolProblems, missingToolMessage, targetArch } = require('./toolchain.js');

const repoRoot = path.resolve(__dirname, '..');
// os.availableParallelism arrived in Node.js 18.14.
const processors = () => (os.availableParallelism ? os.availableParallelism() : os.cpus().length);

function fail(message) {
  console.error(message);
  process.exit(1);
}

function run(command, args) {
  console.log(`> ${command} ${args.join(' ')}`);
  const result = spawnSync(command, args, { cwd: repoRoot, stdio: 'inherit' });
  if (result.error && result.error.code === 'ENOENT') fail(missingToolMessage('cmake'));
  if (result.error) throw result.error;
  if (result.status !== 0) process.exit(result.status ?? 1);
}

// The configure arguments that select the architecture.
function architectureArguments(arch) {
  if (process.platform === 'win32') {
    // -A is an option of the Visual Studio generators only; another generator builds for its environment's arch.
    if (process.env.CMAKE_GENERATOR && !/visual studio/i.test(process.env.CMAKE_GENERATOR)) return [];
    if (arch === 'arm64') return ['-A', 'ARM64'];
    if (arch === 'x64') return ['-A', 'x64'];
    fail(`velmora: Windows on ${arch} is not supported; velmora builds for arm64 and x64 ` +
      '(--arch=arm64 or --arch=x64).');
  }
  if (arch !== process.arch) {
    fail(`velmora: building for ${process.platform}-${arch} on this ${process.platform}-${process.arch} machine is ` +
      `not supported: on Linux velmora builds for the machine it runs on only. Build on a machine of ` +
      'that architecture, or without --arch/--cpu/npm_config_arch for this one.');
  }
  return [];
}

// A build tree keeps the platform it was first configured for; CMake refuses another -A on it. Building for the
// other Windows architecture therefore starts a new tree.
function startOverForAnotherPlatform(archArguments) {
  const cache = path.join(repoRoot, 'build', 'CMakeCache.txt');
  if (!archArguments.length || !fs.existsSync(cache)) return;
  const configured = /^CMAKE_GENERATOR_PLATFORM:[A-Z]+=(.*)$/m.exec(fs.readFileSync(cache, 'utf8'));
  if (configured && configured[1].trim() !== archArguments[1]) {
    console.log(`velmora: build/ was configured for ${configured[1].trim()}; configuring it anew for ` +
      `${archArguments[1]}`);
    fs.rmSync(path.join(repoRoot, 'build'), { recursive: true, force: true });
  }
}

function main() {
  const arch = targetArch();
  const archArguments = architectureArguments(arch);
  const problems = buildToolProblems(arch);
  if (problems.length) fail(problems.join('\n'));

  startOverForAnotherPlatform(archArguments);
  console.log(`velmora: building from source for ${process.platform}-${arch}`);
  const includeDir = require('node-api-headers').include_dir;
  run('cmake', ['-S', '.', '-B', 'build', '-DCMAKE_BUILD_TYPE=Release', `-DNODE_API_INCLUDE_DIR=${includeDir}`,
    ...archArguments]);
  // One compile job per processor: an unbounded -j can run out of memory on a small machine.
  run('cmake', ['--build', 'build', '--config', 'Release', '--target', 'velmora', '-j', String(processors())]);
}

if (require.main === module) main();

module.exports = { main };
