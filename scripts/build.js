'use strict';

// npm install (and npm run build): configures and builds build/Release/velmora.node with CMake. The Node-API
// headers come from the node-api-headers package, so nothing is downloaded.
const { spawnSync } = require('node:child_process');
const os = require('node:os');
const path = require('node:path');

const repoRoot = path.resolve(__dirname, '..');
// os.availableParallelism arrived in Node.js 18.14.
const processors = () => (os.availableParallelism ? os.availableParallelism() : os.cpus().length);

function run(command, args) {
  console.log(`> ${command} ${args.join(' ')}`);
  const result = spawnSync(command, args, { cwd: repoRoot, stdio: 'inherit' });
  if (result.error && result.error.code === 'ENOENT') {
    console.error(`velmora: '${command}' was not found. Install CMake 3.20 or later and a C++20 compiler ` +
      '(Linux: g++ and make; Windows: Visual Studio with the C++ workload), then run npm install again.');
    process.exit(1);
  }
  if (result.error) throw result.error;
  if (result.status !== 0) process.exit(result.status ?? 1);
}

function windowsArchitecture() {
  if (process.arch === 'arm64') return ['-A', 'ARM64'];
  if (process.arch === 'x64') return ['-A', 'x64'];
  console.error(`velmora: Windows on ${process.arch} is not supported (ARM64 and x64 are)`);
  process.exit(1);
}

const includeDir = require('node-api-headers').include_dir;
const configure = ['-S', '.', '-B', 'build', '-DCMAKE_BUILD_TYPE=Release', `-DNODE_API_INCLUDE_DIR=${includeDir}`];
if (process.platform === 'win32') configure.push(...windowsArchitecture());

run('cmake', configure);
// One compile job per processor: an unbounded -j can run out of memory on a small machine.
run('cmake', ['--build', 'build', '--config', 'Release', '--target', 'velmora', '-j', String(processors())]);
