'use strict';

// The checks that run before a build from source (scripts/toolchain.js, scripts/build.js, scripts/install.js):
// which architecture a build is for, and the one-line messages for a missing tool. Tools are faked by small
// executables in a PATH of the test's own, so nothing here builds anything.
const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const { paths } = require('../support/addon.js');
const { buildToolProblems, targetArch } = require('../../scripts/toolchain.js');

const posix = process.platform !== 'win32';
const otherArch = process.arch === 'arm64' ? 'x64' : 'arm64';

describe('the architecture of a build', () => {
  const cases = [
    { argv: [], env: {}, expected: process.arch, why: 'this Node.js by default' },
    { argv: ['--arch=arm64'], env: { npm_config_arch: 'x64' }, expected: 'arm64', why: '--arch=<arch> first' },
    { argv: ['--arch', 'ia32'], env: {}, expected: 'ia32', why: '--arch <arch> as two words' },
    { argv: [], env: { npm_config_arch: 'arm64', npm_config_cpu: 'x64' }, expected: 'arm64', why: 'npm_config_arch before npm_config_cpu' },
    { argv: [], env: { npm_config_cpu: 'arm64' }, expected: 'arm64', why: 'npm_config_cpu (npm install --cpu)' },
  ];
  for (const { argv, env, expected, why } of cases) {
    it(`is ${expected} for ${JSON.stringify(argv)} ${JSON.stringify(env)}: ${why}`, () => {
      assert.equal(targetArch(argv, env), expected);
    });
  }
});

describe('the messages for a missing tool', { skip: !posix && 'the tools are faked with shell scripts' }, () => {
  let binDir;
  const fake = (name, output = '') => {
    const file = path.join(binDir, name);
    fs.writeFileSync(file, `#!/bin/sh\necho '${output}'\n`, { mode: 0o755 });
  };
  before(() => { binDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-tools-')); });
  after(() => fs.rmSync(binDir, { recursive: true, force: true }));

  // Every message is one line that names the package for Debian/Ubuntu and Fedora and what to do on Windows.
  const assertOneLineHints = (problems) => {
    for (const problem of problems) {
      assert.doesNotMatch(problem, /\n/);
      assert.match(problem, /^velmora: .*Debian\/Ubuntu: sudo apt-get install .*; Fedora: sudo dnf install .*; Windows: ./);
    }
  };

  it('name CMake, the compiler and make when none is in PATH', () => {
    const problems = buildToolProblems(process.arch, { PATH: binDir });
    assert.equal(problems.length, 3);
    assert.match(problems[0], /CMake 3\.20 or later is needed.*apt-get install cmake/);
    assert.match(problems[1], /a C\+\+20 compiler is needed.*apt-get install g\+\+.*dnf install gcc-c\+\+/);
    assert.match(problems[2], /make is needed.*apt-get install make/);
    assertOneLineHints(problems);
  });

  it('are none when CMake 3.20 or later, a compiler and make are there', () => {
    fake('cmake', 'cmake version 3.20.0');
    fake('c++');
    fake('make');
    assert.deepEqual(buildToolProblems(process.arch, { PATH: binDir }), []);
  });

  const cases = [
    { name: 'CMake too old', env: {}, tools: { cmake: 'cmake version 3.19.8' }, expected: /CMake 3\.20 or later is needed to build from source \(found CMake 3\.19\)/ },
    { name: 'a cmake without a version', env: {}, tools: { cmake: 'not a version' }, expected: /CMake 3\.20 or later .*found a cmake that does not report its version/ },
    { name: 'CXX naming no file', env: { CXX: '/nonexistent/g++ -m64' }, tools: {}, expected: /C\+\+20 compiler .*found CXX=\/nonexistent\/g\+\+ -m64, which does not exist/ },
    { name: 'Ninja asked for and missing', env: { CMAKE_GENERATOR: 'Ninja' }, tools: {}, expected: /Ninja \(CMAKE_GENERATOR asks for it\) is needed.*apt-get install ninja-build/ },
  ];
  for (const { name, env, tools, expected } of cases) {
    it(`give one line for ${name}`, () => {
      fake('cmake', 'cmake version 3.25.1');
      for (const [name, output] of Object.entries(tools)) fake(name, output);
      const problems = buildToolProblems(process.arch, { PATH: binDir, ...env });
      assert.equal(problems.length, 1, problems.join('\n'));
      assert.match(problems[0], expected);
      assertOneLineHints(problems);
    });
  }
});

describe('the build and install scripts', { skip: process.platform !== 'linux' && 'Linux builds only' }, () => {
  const script = (name, { args = [], env = {} } = {}) => spawnSync(process.execPath,
    [path.join(paths.repoRoot, 'scripts', name), ...args], { encoding: 'utf8', env: { ...process.env, ...env } });

  it('build.js refuses another architecture on Linux, before looking for tools', () => {
    for (const [args, env] of [[[`--arch=${otherArch}`], {}], [[], { npm_config_arch: otherArch }]]) {
      const result = script('build.js', { args, env: { npm_config_arch: '', npm_config_cpu: '', ...env, PATH: '' } });
      assert.equal(result.status, 1);
      assert.equal(result.stderr.trim(), `velmora: building for linux-${otherArch} on this linux-${process.arch} machine ` +
        'is not supported: on Linux velmora builds for the machine it runs on only. Build on a machine of that ' +
        'architecture, or without --arch/--cpu/npm_config_arch for this one.');
    }
  });

  it('install.js builds from source when the prebuilt package is not installed, or when asked to', () => {
    // An empty PATH stops the build at the tool check, right after the decision.
    for (const [env, decision] of [
      [{}, `velmora: @velmora/linux-${process.arch} is not installed; building from source`],
      [{ VELMORA_BUILD_FROM_SOURCE: '1' }, 'velmora: VELMORA_BUILD_FROM_SOURCE=1, building from source'],
    ]) {
      const neutral = { npm_config_arch: '', npm_config_cpu: '', VELMORA_BUILD_FROM_SOURCE: '' };
      const result = script('install.js', { env: { ...neutral, ...env, PATH: '' } });
      assert.equal(result.status, 1);
      assert.equal(result.stdout.trim(), decision);
      assert.match(result.stderr, /^velmora: CMake 3\.20 or later is needed/);
    }
  });
});
