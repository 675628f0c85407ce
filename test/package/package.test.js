'use strict';

// npm run test:package: velmora as a user gets it. Makes this machine's prebuilt package (npm run prebuild),
// packs velmora and that package with npm pack, and installs the tarballs offline into empty projects:
// - velmora with the prebuilt package, install scripts off: require, import, velmora/codes and the TypeScript
//   consumer of test/types all work, and the addon is the prebuilt one;
// - the same with install scripts on: the install script sees the prebuilt package and builds nothing;
// - velmora alone, install scripts off: require and import fail with the message that says what to do;
// - velmora with the prebuilt package and VELMORA_BUILD_FROM_SOURCE=1: the tarball has all it takes to build
//   from source, and that build is the one that loads.
// Not part of npm test: it runs npm and, once, a full build of the addon.
const { after, before, describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { exportNames } = require('../support/surface.js');
const { startPrivateBus } = require('../support/mpris/private_bus.js');
const { compileConsumer, projects } = require('../../scripts/typecheck.js');

const repoRoot = path.resolve(__dirname, '..', '..');
const rootManifest = JSON.parse(fs.readFileSync(path.join(repoRoot, 'package.json'), 'utf8'));
const target = `${process.platform}-${process.arch}`;
const platformName = `@velmora/${target}`;
const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-package-'));

// npm itself: the one running this script when there is one, else the npm next to node.
function npmCommand() {
  const cli = process.env.npm_execpath;
  if (cli && /npm-cli\.js$/.test(cli)) return [process.execPath, [cli]];
  return [process.platform === 'win32' ? 'npm.cmd' : 'npm', []];
}

// The environment of a user's install: none of this repository's npm settings or build switches.
function userEnvironment() {
  const env = { ...process.env, npm_config_audit: 'false', npm_config_fund: 'false', npm_config_update_notifier: 'false' };
  for (const name of Object.keys(env)) {
    if (/^npm_(config_(arch|cpu|os|libc|ignore_scripts|global|prefix)|lifecycle_|package_)/i.test(name)) delete env[name];
  }
  delete env.VELMORA_BUILD_FROM_SOURCE;
  return env;
}

function npm(args, cwd, env = {}) {
  const [command, prefix] = npmCommand();
  const result = spawnSync(command, [...prefix, ...args], { cwd, env: { ...userEnvironment(), ...env }, encoding: 'utf8',
    shell: command.endsWith('.cmd') });
  if (result.error) throw result.error;
  return result;
}

function npmOk(args, cwd, env = {}) {
  const result = npm(args, cwd, env);
  assert.equal(result.status, 0, `npm ${args.join(' ')} in ${cwd} failed:\n${result.stdout}\n${result.stderr}`);
  return result;
}

// npm pack --json of `dir` into the work folder: the tarball's path and its file list.
function pack(dir) {
  const [report] = JSON.parse(npmOk(['pack', '--json', '--pack-destination', workDir], dir).stdout);
  return { tarball: path.join(workDir, report.filename), files: report.files.map((file) => file.path), report };
}

// An empty project with `tarballs` installed offline; returns its folder and npm's output.
function consumerProject(name, tarballs, { ignoreScripts, env = {} }) {
  const dir = path.join(workDir, name);
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'package.json'),
    JSON.stringify({ name: `velmora-consumer-${name}`, version: '1.0.0', private: true }, null, 2));
  const args = ['install', '--offline', '--no-package-lock', '--foreground-scripts', ...tarballs];
  if (ignoreScripts) args.push('--ignore-scripts');
  const result = npmOk(args, dir, env);
  return { dir, output: result.stdout + result.stderr };
}

// Runs `source` (a CommonJS or an ES module, by `extension`) in the project and returns what it printed as JSON.
function runIn(dir, source, extension = '.js') {
  const file = path.join(dir, `probe-${Math.random().toString(36).slice(2)}${extension}`);
  fs.writeFileSync(file, source);
  // On Linux the addon reads the session bus: the probes get a private one, with no players.
  const env = bus ? { ...process.env, DBUS_SESSION_BUS_ADDRESS: bus.address } : process.env;
  const result = spawnSync(process.execPath, [file], { cwd: dir, encoding: 'utf8', env });
  fs.rmSync(file);
  return { status: result.status, stdout: result.stdout, stderr: result.stderr,
    json: result.status === 0 ? JSON.parse(result.stdout) : undefined };
}

const cjsProbe = `
const velmora = require('velmora');
const addonFiles = Object.keys(require.cache).filter((file) => file.endsWith('.node'));
const sessions = velmora.getSessions();
const codes = require('velmora/codes');
console.log(JSON.stringify({ names: Object.keys(velmora), sessionsIsArray: Array.isArray(sessions),
  addonFiles, version: require('velmora/package.json').version,
  status: codes.PlaybackStatus, type: codes.PlaybackType,
  frozen: Object.isFrozen(codes.PlaybackStatus) && Object.isFrozen(codes.PlaybackType) }));
`;

const esmProbe = `
import { createRequire } from 'node:module';
import velmora, * as namespace from 'velmora';
import { getCurrentSession, getSessions, getSessionById, Velmora } from 'velmora';
const codes = await import('velmora/codes');
const required = createRequire(import.meta.url)('velmora');
const named = { getCurrentSession, getSessions, getSessionById, Velmora };
console.log(JSON.stringify({
  defaultNames: Object.keys(velmora),
  namespaceNames: Object.keys(namespace),
  namedAreRequired: exportNamesOf(required).every((name) => named[name] === required[name] && namespace[name] === required[name]),
  defaultIsRequired: velmora === required,
  sessionsIsArray: Array.isArray(getSessions()),
  monitor: typeof new Velmora().initialize,
  codesNames: Object.keys(codes).sort(),
  playing: codes.PlaybackStatus.Playing, music: codes.PlaybackType.Music,
  sameCodes: codes.PlaybackStatus === createRequire(import.meta.url)('velmora/codes').PlaybackStatus,
}));
function exportNamesOf(module) { return Object.keys(module); }
`;

const expectedStatus = { Closed: 0, Opened: 1, Changing: 2, Stopped: 3, Playing: 4, Paused: 5 };
const expectedType = { Unknown: 0, Music: 1, Video: 2, Image: 3 };

let rootPack;
let platformPack;
let bus = null;

before(async () => {
  if (process.platform === 'linux') bus = await startPrivateBus();
  // The installs below are offline: npm takes velmora's one dependency from its cache, as on any machine that
  // installed it before. npm ci put the tarball there; this adds the registry's metadata that resolving needs.
  const headers = JSON.parse(fs.readFileSync(path.join(repoRoot, 'node_modules', 'node-api-headers', 'package.json'), 'utf8'));
  npmOk(['cache', 'add', `node-api-headers@${headers.version}`], repoRoot);
  const result = npm(['run', 'prebuild'], repoRoot);
  assert.equal(result.status, 0, `npm run prebuild failed:\n${result.stdout}\n${result.stderr}`);
  rootPack = pack(repoRoot);
  platformPack = pack(path.join(repoRoot, 'npm', target));
});

after(async () => {
  await bus?.stop();
  fs.rmSync(workDir, { recursive: true, force: true });
});

describe('the tarballs', () => {
  it('velmora ships its entry points, types, codes, build sources, LICENSE and README, and nothing of the tests', () => {
    const { files } = rootPack;
    for (const file of ['package.json', 'index.js', 'index.mjs', 'index.d.ts', 'index.d.mts', 'codes.js', 'codes.mjs',
      'codes.d.ts', 'codes.d.mts', 'LICENSE', 'README.md', 'CMakeLists.txt', 'cmake/exports.map',
      'scripts/build.js', 'scripts/install.js', 'scripts/toolchain.js', 'src/addon/module_entry.cc']) {
      assert.ok(files.includes(file), `${file} is missing from the tarball`);
    }
    const unwanted = files.filter((file) => /^(test|bench|build|npm|node_modules|\.ci|\.github)\//.test(file) ||
      file.endsWith('.node') || file.endsWith('.tgz') || file === 'package-lock.json');
    assert.deepEqual(unwanted, []);
  });

  it(`${platformName} holds its binary, package.json and LICENSE, and nothing else`, () => {
    assert.deepEqual([...platformPack.files].sort(), ['LICENSE', 'package.json', 'velmora.node']);
  });

  it('every prebuilt package is an exact-version optional dependency of velmora, with matching os and cpu', () => {
    const lock = JSON.parse(fs.readFileSync(path.join(repoRoot, 'package-lock.json'), 'utf8'));
    const names = Object.keys(rootManifest.optionalDependencies);
    assert.deepEqual(names, fs.readdirSync(path.join(repoRoot, 'npm')).map((dir) => `@velmora/${dir}`).sort());
    for (const name of names) {
      const [platform, cpu] = name.slice('@velmora/'.length).split('-');
      const manifest = JSON.parse(fs.readFileSync(path.join(repoRoot, 'npm', `${platform}-${cpu}`, 'package.json'), 'utf8'));
      assert.equal(rootManifest.optionalDependencies[name], rootManifest.version, name);
      assert.equal(manifest.name, name);
      assert.equal(manifest.version, rootManifest.version, name);
      assert.deepEqual([manifest.os, manifest.cpu, manifest.main], [[platform], [cpu], 'velmora.node'], name);
      // npm ci insists that every dependency of package.json is in the lockfile; the unpublished prebuilt
      // packages are there as optional entries without a tarball, which npm skips when it cannot fetch them.
      const locked = lock.packages[`node_modules/${name}`];
      assert.ok(locked && locked.optional, `${name} is missing from package-lock.json`);
      assert.deepEqual([locked.version, locked.os, locked.cpu], [manifest.version, manifest.os, manifest.cpu], name);
    }
  });
});

describe('velmora installed with the prebuilt package, install scripts off', () => {
  let project;
  before(() => {
    project = consumerProject('prebuilt', [rootPack.tarball, platformPack.tarball], { ignoreScripts: true });
  });

  it('require gives the four exports in order, from the prebuilt binary, and a query returns', () => {
    const { json, stderr } = runIn(project.dir, cjsProbe);
    assert.ok(json, stderr);
    assert.deepEqual(json.names, exportNames);
    assert.equal(json.sessionsIsArray, true);
    assert.deepEqual(json.addonFiles, [path.join(fs.realpathSync(project.dir), 'node_modules', '@velmora', target, 'velmora.node')]);
    assert.equal(json.version, rootManifest.version);
  });

  it('require("velmora/codes") gives the frozen named codes', () => {
    const { json, stderr } = runIn(project.dir, cjsProbe);
    assert.ok(json, stderr);
    assert.deepEqual([json.status, json.type, json.frozen], [expectedStatus, expectedType, true]);
  });

  it('import gives the same addon: named imports, the default export with the four names in order, and velmora/codes', () => {
    const { json, stderr } = runIn(project.dir, esmProbe, '.mjs');
    assert.ok(json, stderr);
    assert.deepEqual(json.defaultNames, exportNames);
    // A module namespace lists its names sorted, whatever the module's order.
    assert.deepEqual(json.namespaceNames, [...exportNames, 'default'].sort());
    assert.equal(json.namedAreRequired, true);
    assert.equal(json.defaultIsRequired, true);
    assert.equal(json.sessionsIsArray, true);
    assert.equal(json.monitor, 'function');
    assert.deepEqual(json.codesNames, ['PlaybackStatus', 'PlaybackType', 'default']);
    assert.deepEqual([json.playing, json.music, json.sameCodes], [4, 1, true]);
  });

  it('the strict TypeScript consumer compiles against the installed package, CommonJS and nodenext', () => {
    const consumer = path.join(project.dir, 'types');
    fs.mkdirSync(consumer);
    for (const file of ['usage.ts', 'esm.mts', ...projects]) {
      fs.copyFileSync(path.join(repoRoot, 'test', 'types', file), path.join(consumer, file));
    }
    assert.equal(compileConsumer(consumer, ['--typeRoots', path.join(repoRoot, 'node_modules', '@types')]), true);
  });
});

describe('velmora installed with the prebuilt package, install scripts on', () => {
  it('the install script takes the prebuilt package and builds nothing', () => {
    const project = consumerProject('prebuilt-scripts', [rootPack.tarball, platformPack.tarball], { ignoreScripts: false });
    assert.match(project.output, new RegExp(`using the prebuilt ${platformName}; no build needed`));
    assert.equal(fs.existsSync(path.join(project.dir, 'node_modules', 'velmora', 'build')), false);
    const { json, stderr } = runIn(project.dir, cjsProbe);
    assert.ok(json, stderr);
    assert.deepEqual(json.names, exportNames);
  });
});

describe('velmora with a prebuilt package whose binary does not load', () => {
  it('require fails with the package named and the loader\'s reason, not as a missing module', () => {
    const project = consumerProject('broken', [rootPack.tarball, platformPack.tarball], { ignoreScripts: true });
    const binary = path.join(project.dir, 'node_modules', '@velmora', target, 'velmora.node');
    fs.writeFileSync(binary, 'not a shared library');
    const probe = `try { require('velmora'); console.log('null'); } catch (error) {
      console.log(JSON.stringify({ message: error.message, code: error.code ?? null, cause: error.cause?.message })); }`;
    const { json, stderr } = runIn(project.dir, probe);
    assert.ok(json, `require succeeded or crashed: ${stderr}`);
    assert.ok(json.message.startsWith(`velmora: the prebuilt package ${platformName} could not be loaded ` +
      '(build velmora from source instead: VELMORA_BUILD_FROM_SOURCE=1 npm rebuild velmora): '), json.message);
    assert.ok(json.cause && json.message.endsWith(json.cause), json.message);
    assert.equal(json.code, 'ERR_DLOPEN_FAILED');
  });
});

describe('velmora installed alone, install scripts off', () => {
  let project;
  before(() => {
    project = consumerProject('bare', [rootPack.tarball], { ignoreScripts: true });
  });

  // What the message must name: what was looked for, and each way to fix it.
  const expectedParts = [`no native addon for ${target}`, platformName,
    path.join('node_modules', 'velmora', 'build', 'Release', 'velmora.node'), 'npm rebuild velmora',
    'pnpm approve-builds', 'CMake 3.20', 'C++20 compiler'];

  it('has neither the prebuilt package nor a local build', () => {
    assert.equal(fs.existsSync(path.join(project.dir, 'node_modules', '@velmora', target)), false);
    assert.equal(fs.existsSync(path.join(project.dir, 'node_modules', 'velmora', 'build')), false);
  });

  for (const [kind, source, extension] of [['require', "require('velmora')", '.js'], ['import', "await import('velmora')", '.mjs']]) {
    it(`${kind} fails with an error that says what was looked for and how to fix it`, () => {
      const probe = `try { ${source}; console.log('null'); } catch (error) {
        console.log(JSON.stringify({ message: error.message, code: error.code })); }`;
      const { json, stderr } = runIn(project.dir, probe, extension);
      assert.ok(json, `${kind} succeeded or crashed: ${stderr}`);
      for (const part of expectedParts) assert.ok(json.message.includes(part), `"${part}" is not in: ${json.message}`);
      assert.equal(json.code, 'MODULE_NOT_FOUND');
    });
  }
});

describe('velmora installed with the prebuilt package and VELMORA_BUILD_FROM_SOURCE=1', () => {
  it('builds from the sources in the tarball, and the local build is the one that loads', () => {
    const project = consumerProject('source', [rootPack.tarball, platformPack.tarball],
      { ignoreScripts: false, env: { VELMORA_BUILD_FROM_SOURCE: '1' } });
    assert.match(project.output, /VELMORA_BUILD_FROM_SOURCE=1, building from source/);
    assert.ok(fs.existsSync(path.join(project.dir, 'node_modules', '@velmora', target, 'velmora.node')));
    const { json, stderr } = runIn(project.dir, cjsProbe);
    assert.ok(json, stderr);
    assert.deepEqual(json.names, exportNames);
    assert.equal(json.sessionsIsArray, true);
    assert.deepEqual(json.addonFiles,
      [path.join(fs.realpathSync(project.dir), 'node_modules', 'velmora', 'build', 'Release', 'velmora.node')]);
  });
});
