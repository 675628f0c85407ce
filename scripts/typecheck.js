'use strict';

// npm run typecheck: compiles the strict TypeScript consumer in test/types twice, once as a CommonJS project
// (`module` `commonjs`) and once with `module` `nodenext`, which also compiles its ES-module file. The consumer
// imports velmora by its package name: test/types/node_modules/velmora gets this repository's package.json and
// the declaration files it ships, so the names resolve through package.json (`types`, and `exports` under
// nodenext) as in a user's project. (npm run test:package compiles the same consumer against an installed
// tarball.)
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const repoRoot = path.resolve(__dirname, '..');
const consumerDir = path.join(repoRoot, 'test', 'types');
const projects = ['tsconfig.json', 'tsconfig.nodenext.json'];

// Puts velmora's package.json and declaration files into <consumer>/node_modules/velmora, afresh.
function installDeclarations(consumer) {
  const target = path.join(consumer, 'node_modules', 'velmora');
  fs.rmSync(target, { recursive: true, force: true });
  fs.mkdirSync(target, { recursive: true });
  const manifest = JSON.parse(fs.readFileSync(path.join(repoRoot, 'package.json'), 'utf8'));
  const declarations = manifest.files.filter((file) => /\.d\.m?ts$/.test(file));
  for (const file of ['package.json', ...declarations]) {
    fs.copyFileSync(path.join(repoRoot, file), path.join(target, file));
  }
}

// Compiles every project of the consumer in `consumer`; returns true when all compile. `extraArguments` go to
// each tsc: a consumer outside this repository gets `--typeRoots` pointing at this repository's @types.
function compileConsumer(consumer, extraArguments = []) {
  const tsc = require.resolve('typescript/bin/tsc', { paths: [repoRoot] });
  let ok = true;
  for (const project of projects) {
    console.log(`> tsc -p ${path.join(path.relative(repoRoot, consumer) || '.', project)} ${extraArguments.join(' ')}`);
    const result = spawnSync(process.execPath, [tsc, '-p', path.join(consumer, project), ...extraArguments],
      { stdio: 'inherit' });
    ok = result.status === 0 && ok;
  }
  return ok;
}

if (require.main === module) {
  installDeclarations(consumerDir);
  process.exit(compileConsumer(consumerDir) ? 0 : 1);
}

module.exports = { compileConsumer, projects };
