'use strict';

// What building velmora from source needs, checked before CMake runs: a missing tool gets one line naming what
// to install, rather than CMake's own errors. Also the architecture a build is for. Used by scripts/build.js
// (npm install, npm run build, npm run prebuild) and scripts/test.js.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const minimumCMake = [3, 20];

// What to install, per tool, on the three systems velmora is built on.
const installHints = {
  cmake: {
    what: 'CMake 3.20 or later',
    debian: 'sudo apt-get install cmake',
    fedora: 'sudo dnf install cmake',
    windows: 'winget install Kitware.CMake',
  },
  compiler: {
    what: 'a C++20 compiler',
    debian: 'sudo apt-get install g++',
    fedora: 'sudo dnf install gcc-c++',
    windows: 'Visual Studio 2022 or its Build Tools with the "Desktop development with C++" workload',
  },
  make: {
    what: 'make',
    debian: 'sudo apt-get install make',
    fedora: 'sudo dnf install make',
    windows: 'nothing: the Visual Studio generator needs no make',
  },
  ninja: {
    what: 'Ninja (CMAKE_GENERATOR asks for it)',
    debian: 'sudo apt-get install ninja-build',
    fedora: 'sudo dnf install ninja-build',
    windows: 'winget install Ninja-build.Ninja',
  },
};

// One line: what is missing and how to install it on each system.
function missingToolMessage(tool, found = '') {
  const hint = installHints[tool];
  return `velmora: ${hint.what} is needed to build from source${found ? ` (found ${found})` : ''}. ` +
    `Install it: Debian/Ubuntu: ${hint.debian}; Fedora: ${hint.fedora}; Windows: ${hint.windows}.`;
}

// The first of `names` that is an executable file in PATH, or '' (an absolute or relative path is taken as is).
function findExecutable(names, env = process.env) {
  const extensions = process.platform === 'win32' ? (env.PATHEXT || '.EXE;.CMD;.BAT').split(';') : [''];
  const directories = (env.PATH || env.Path || '').split(path.delimiter).filter(Boolean);
  for (const name of names) {
    const candidates = name.includes('/') || name.includes('\\')
      ? [name]
      : directories.flatMap((directory) => extensions.map((extension) => path.join(directory, name + extension)));
    for (const candidate of candidates) {
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        if (fs.statSync(candidate).isFile()) return candidate;
      } catch {
        // Not there, or not executable: try the next one.
      }
    }
  }
  return '';
}

function cmakeProblem(env) {
  const cmake = findExecutable(['cmake'], env);
  if (!cmake) return missingToolMessage('cmake');
  const result = spawnSync(cmake, ['--version'], { encoding: 'utf8', env });
  const match = /cmake version (\d+)\.(\d+)/.exec(result.stdout || '');
  if (!match) return missingToolMessage('cmake', 'a cmake that does not report its version');
  const [major, minor] = [Number(match[1]), Number(match[2])];
  const tooOld = major < minimumCMake[0] || (major === minimumCMake[0] && minor < minimumCMake[1]);
  return tooOld ? missingToolMessage('cmake', `CMake ${major}.${minor}`) : '';
}

// The compiler CMake will pick on Linux: $CXX if set (its first word), else the usual names.
function compilerProblem(env) {
  const requested = (env.CXX || '').trim().split(/\s+/)[0];
  if (requested) {
    return findExecutable([requested], env) ? '' : missingToolMessage('compiler', `CXX=${env.CXX}, which does not exist`);
  }
  return findExecutable(['c++', 'g++', 'clang++'], env) ? '' : missingToolMessage('compiler');
}

// The build tool of the generator CMake will use: Unix Makefiles unless CMAKE_GENERATOR names another one.
function buildToolProblem(env) {
  const generator = env.CMAKE_GENERATOR || 'Unix Makefiles';
  if (/ninja/i.test(generator)) return findExecutable(['ninja', 'ninja-build'], env) ? '' : missingToolMessage('ninja');
  if (/makefiles/i.test(generator)) return findExecutable(['make', 'gmake'], env) ? '' : missingToolMessage('make');
  return '';
}

// Visual Studio with the C++ tools for the target architecture, found through vswhere, which the Visual Studio
// installer always puts in one place.
function visualStudioProblem(arch, env) {
  const generator = env.CMAKE_GENERATOR || '';
  if (generator && !/visual studio/i.test(generator)) return '';
  const vswhere = path.join(env['ProgramFiles(x86)'] || 'C:\\Program Files (x86)', 'Microsoft Visual Studio',
    'Installer', 'vswhere.exe');
  if (!fs.existsSync(vswhere)) return missingToolMessage('compiler');
  const component = arch === 'arm64' ? 'Microsoft.VisualStudio.Component.VC.Tools.ARM64'
    : 'Microsoft.VisualStudio.Component.VC.Tools.x86.x64';
  const result = spawnSync(vswhere, ['-latest', '-products', '*', '-requires', component, '-property',
    'installationPath'], { encoding: 'utf8' });
  if ((result.stdout || '').trim()) return '';
  const componentName = arch === 'arm64' ? 'MSVC ARM64 build tools' : 'MSVC x64/x86 build tools';
  return `velmora: Visual Studio's C++ build tools for ${arch} are needed to build from source. Install them: ` +
    `Windows: the Visual Studio Installer, component "${componentName}" (workload "Desktop development with C++").`;
}

// The problems that keep a build from starting, as one-line messages; empty when everything is there.
function buildToolProblems(arch, env = process.env) {
  const problems = [cmakeProblem(env)];
  if (process.platform === 'win32') problems.push(visualStudioProblem(arch, env));
  else problems.push(compilerProblem(env), buildToolProblem(env));
  return problems.filter(Boolean);
}

// The architecture to build for: --arch=<arch> (or --arch <arch>) on the command line, else npm_config_arch
// (set by `npm install --arch=...` and by Electron's tools), else npm_config_cpu (`npm install --cpu=...`, which
// also picks the prebuilt package npm installs), else the architecture of this Node.js.
function targetArch(argv = process.argv.slice(2), env = process.env) {
  for (let i = 0; i < argv.length; i++) {
    if (argv[i].startsWith('--arch=')) return argv[i].slice('--arch='.length);
    if (argv[i] === '--arch' && argv[i + 1]) return argv[i + 1];
  }
  return env.npm_config_arch || env.npm_config_cpu || process.arch;
}

module.exports = { buildToolProblems, findExecutable, missingToolMessage, targetArch };
