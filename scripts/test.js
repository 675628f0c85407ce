'use strict';

// npm test and its variants. Configures a build tree with the tests on, builds everything, runs the native
// suite (CTest) and then the JavaScript suite (node --test test/js/), then on Linux the MPRIS suite (node --test
// test/mpris/: the product build against players on a private D-Bus bus), which needs dbus-daemon: without it
// the suite is skipped with a note, except under CI=true, where that is a failure. Exits non-zero when any fails.
//   --native-only             only the native suite
//   --sanitize=address|thread a separate tree (build-asan, build-tsan) built with that sanitizer; both suites
//                             run with its runtime preloaded into node, VELMORA_TEST_BUILD naming the tree and
//                             the helpers' time limits 3 (address) or 5 (thread) times longer
//   --valgrind                both suites again under valgrind: every native test executable, and every
//                             JavaScript test file run directly (node:test runs a file's tests in-process),
//                             with the helpers' time limits ten times longer (VELMORA_TIME_SCALE)
const { spawnSync, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { findExecutable } = require('./toolchain.js');

const repoRoot = path.resolve(__dirname, '..');
// os.availableParallelism arrived in Node.js 18.14.
const processors = () => (os.availableParallelism ? os.availableParallelism() : os.cpus().length);
const jsTestDir = path.join('test', 'js');

function parseOptions(argv) {
  const options = { nativeOnly: false, sanitize: '', valgrind: false };
  for (const arg of argv) {
    if (arg === '--native-only') options.nativeOnly = true;
    else if (arg === '--valgrind') options.valgrind = true;
    else if (arg.startsWith('--sanitize=')) options.sanitize = arg.slice('--sanitize='.length);
    else fail(`unknown option ${arg}`);
  }
  if (!['', 'address', 'thread'].includes(options.sanitize)) fail('--sanitize takes address or thread');
  if (options.sanitize && options.valgrind) fail('--valgrind runs the plain build; it does not combine with --sanitize');
  return options;
}

function fail(message) {
  console.error(`scripts/test.js: ${message}`);
  process.exit(2);
}

// Runs a command with inherited output; returns true when it exits 0.
function run(command, args, env = {}) {
  console.log(`> ${command} ${args.join(' ')}`);
  const result = spawnSync(command, args, { cwd: repoRoot, stdio: 'inherit', env: { ...process.env, ...env } });
  if (result.error) {
    if (result.error.code === 'ENOENT') fail(`'${command}' was not found; install it first`);
    throw result.error;
  }
  return result.status === 0;
}

function sanitizerSetup(sanitize) {
  if (!sanitize) return { buildDir: 'build', env: {} };
  const runtime = sanitize === 'address' ? 'libasan.so' : 'libtsan.so';
  const library = execFileSync('gcc', [`-print-file-name=${runtime}`], { encoding: 'utf8' }).trim();
  if (!path.isAbsolute(library)) fail(`gcc does not know ${runtime}`);
  const buildDir = sanitize === 'address' ? 'build-asan' : 'build-tsan';
  // Instrumented code runs several times slower: the helpers' time limits grow with it (test/support/timing.js).
  const env = {
    VELMORA_TEST_BUILD: path.join(repoRoot, buildDir),
    VELMORA_TIME_SCALE: process.env.VELMORA_TIME_SCALE || (sanitize === 'address' ? '3' : '5'),
  };
  // node itself is not instrumented and keeps memory until exit, so leak reports would be about node.
  if (sanitize === 'address') env.ASAN_OPTIONS = 'detect_leaks=0:abort_on_error=1';
  if (sanitize === 'thread') {
    env.TSAN_OPTIONS = `halt_on_error=1:suppressions=${path.join(repoRoot, 'test', 'sanitizers', 'tsan.supp')}`;
  }
  return { buildDir, env, preload: library };
}

function build(buildDir, sanitize) {
  const problems = require('./toolchain.js').buildToolProblems(process.arch);
  if (problems.length) fail(problems.join('\n'));
  const includeDir = require('node-api-headers').include_dir;
  const configure = ['-S', '.', '-B', buildDir, '-DCMAKE_BUILD_TYPE=Release', '-DVELMORA_BUILD_TESTS=ON',
    `-DNODE_API_INCLUDE_DIR=${includeDir}`, `-DVELMORA_SANITIZE=${sanitize}`];
  if (!run('cmake', configure)) process.exit(1);
  if (!run('cmake', ['--build', buildDir, '-j', String(processors())])) process.exit(1);
}

function nativeTests(buildDir, env) {
  return run('ctest', ['--test-dir', buildDir, '--output-on-failure'], env);
}

function jsTests(env) {
  return run(process.execPath, ['--test', jsTestDir], env);
}

const mprisTestDir = path.join('test', 'mpris');

const hasCommand = (name) => findExecutable([name]) !== '';

// The MPRIS suite runs the product build, build/Release/velmora.node, of the plain tree.
function mprisTests() {
  if (process.platform !== 'linux') return true;
  if (!hasCommand('dbus-daemon')) {
    if (process.env.CI === 'true') {
      console.error('scripts/test.js: dbus-daemon is missing, so the MPRIS suite cannot run (install the Debian package dbus)');
      return false;
    }
    console.log('scripts/test.js: dbus-daemon not found; the MPRIS suite (test/mpris/) is skipped');
    return true;
  }
  return run(process.execPath, ['--test', mprisTestDir]);
}

function valgrindTests(buildDir) {
  const valgrind = ['--error-exitcode=99', '--leak-check=full', '--errors-for-leak-kinds=definite', '--quiet'];
  const nativeDir = path.join(repoRoot, buildDir, 'test', 'native');
  let ok = true;
  for (const name of fs.readdirSync(nativeDir).filter((file) => file.startsWith('test_')).sort()) {
    ok = run('valgrind', [...valgrind, path.join(nativeDir, name)]) && ok;
  }
  // node keeps much of its own memory until exit; only errors (invalid reads, writes, frees) fail a JS file.
  // Child processes the tests start run under valgrind too, except the tools they inspect the build with.
  const jsValgrind = ['--error-exitcode=99', '--leak-check=no', '--quiet', '--trace-children=yes',
    '--trace-children-skip=*/nm,*/readelf', `--suppressions=${path.join(repoRoot, 'test', 'sanitizers', 'valgrind.supp')}`];
  const testDir = path.join(repoRoot, jsTestDir);
  for (const name of fs.readdirSync(testDir).filter((file) => file.endsWith('.test.js')).sort()) {
    ok = run('valgrind', [...jsValgrind, process.execPath, path.join(testDir, name)],
      { VELMORA_TIME_SCALE: '10' }) && ok;
  }
  return ok;
}

function main() {
  const options = parseOptions(process.argv.slice(2));
  const { buildDir, env, preload } = sanitizerSetup(options.sanitize);
  build(buildDir, options.sanitize);

  let ok = nativeTests(buildDir, env);
  if (!options.nativeOnly) ok = jsTests(preload ? { ...env, LD_PRELOAD: preload } : env) && ok;
  if (!options.nativeOnly && !options.sanitize) ok = mprisTests() && ok;
  if (options.valgrind) ok = valgrindTests(buildDir) && ok;
  process.exit(ok ? 0 : 1);
}

main();
