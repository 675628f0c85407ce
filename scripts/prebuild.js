'use strict';

// npm run prebuild: makes the prebuilt package of the machine it runs on, npm/<platform>-<arch>/, ready for
// `npm pack` or `npm publish` there. Builds build/Release/velmora.node (scripts/build.js; --arch is honoured
// where build.js can cross-build), then copies it and the LICENSE into the package folder and gives the package
// velmora's version, which is the version velmora's optionalDependencies ask for.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const build = require('./build.js');
const { findExecutable, targetArch } = require('./toolchain.js');

const repoRoot = path.resolve(__dirname, '..');

function fail(message) {
  console.error(`scripts/prebuild.js: ${message}`);
  process.exit(1);
}

// On Linux the symbol table is a third of the file and nobody loading the addon needs it (MSVC keeps symbols in
// a separate .pdb anyway). Without strip the package is only bigger.
function stripSymbols(binary) {
  if (process.platform !== 'linux') return;
  const strip = findExecutable(['strip']);
  if (!strip) return console.log('velmora: strip not found; the binary keeps its symbol table');
  const result = spawnSync(strip, ['--strip-unneeded', binary], { stdio: 'inherit' });
  if (result.status !== 0) fail(`strip failed on ${binary}`);
}

function main() {
  const target = `${process.platform}-${targetArch()}`;
  const packageDir = path.join(repoRoot, 'npm', target);
  const manifestPath = path.join(packageDir, 'package.json');
  if (!fs.existsSync(manifestPath)) fail(`there is no prebuilt package for ${target} (no ${manifestPath})`);

  const root = JSON.parse(fs.readFileSync(path.join(repoRoot, 'package.json'), 'utf8'));
  const manifest = JSON.parse(fs.readFileSync(manifestPath, 'utf8'));
  if (!(root.optionalDependencies && root.optionalDependencies[manifest.name])) {
    fail(`${manifest.name} is not among velmora's optionalDependencies`);
  }
  if (manifest.version !== root.version) {
    manifest.version = root.version;
    fs.writeFileSync(manifestPath, `${JSON.stringify(manifest, null, 2)}\n`);
  }

  build.main();
  const binary = path.join(packageDir, 'velmora.node');
  fs.copyFileSync(path.join(repoRoot, 'build', 'Release', 'velmora.node'), binary);
  fs.copyFileSync(path.join(repoRoot, 'LICENSE'), path.join(packageDir, 'LICENSE'));
  stripSymbols(binary);
  console.log(`velmora: ${manifest.name}@${manifest.version} is ready in ${path.relative(repoRoot, packageDir)} ` +
    `(velmora.node, ${fs.statSync(binary).size} bytes)`);
}

main();
