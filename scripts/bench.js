'use strict';

// npm run bench: builds the test tree with the benchmarks and runs them, native first, then JavaScript, then on
// Linux the MPRIS benchmark.
const { execFileSync } = require('node:child_process');
const path = require('node:path');
const { findExecutable } = require('./toolchain.js');

const root = path.resolve(__dirname, '..');
const build = path.join(root, 'build');
const run = (command, args, options = {}) => execFileSync(command, args, { stdio: 'inherit', cwd: root, ...options });

const include = require('node-api-headers').include_dir;
run('cmake', ['-S', root, '-B', build, '-DCMAKE_BUILD_TYPE=Release', '-DVELMORA_BUILD_TESTS=ON',
  '-DVELMORA_BUILD_BENCH=ON', `-DNODE_API_INCLUDE_DIR=${include}`]);
run('cmake', ['--build', build, '-j', String(require('node:os').availableParallelism())]);
run(path.join(build, 'bench', 'bench_snapshots'), []);
run(process.execPath, [path.join(root, 'bench', 'events.bench.js')]);
// On Linux, velmora against playerctl and a persistent D-Bus client over real players on a private bus.
const hasCommand = (name) => findExecutable([name]) !== '';
if (process.platform === 'linux' && hasCommand('dbus-daemon') && hasCommand('playerctl')) {
  run(process.execPath, [path.join(root, 'bench', 'mpris.bench.js')]);
} else {
  console.log('bench/mpris.bench.js needs Linux with dbus-daemon and playerctl: left out');
}
