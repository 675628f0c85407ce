'use strict';

// npm run typecheck: compiles the strict TypeScript consumer in test/types twice, once as a CommonJS project
// (`module` `commonjs`) and once with `module` `nodenext`, which also compiles its ES-module file. The consumer
// imports velmora by its package name: test/types/node_modules/velmora is made a link to this repository, so
// the names resolve through package.json (`types`, and `exports` under nodenext) as in a user's project.
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');

const repoRoot = path.resolve(__dirname, '..');
const consumerDir = path.join(repoRoot, 'test', 'types');
const projects = ['tsconfig.json', 'tsconfig.nodenext.json'];

// Links <consumerDir>/node_modules/velmora to `packageDir` (a junction on Windows, which needs no privilege).
function linkPackage(consumer, packageDir) {
  const link = path.join(consumer, 'node_modules', 'velmora');
  fs.mkdirSync(path.dirname(link), { recursive: true });
  fs.rmSync(link, { recursive: true, force: true });
  fs.symlinkSync(packageDir, link, 'junction');
}

// Compiles every project of the consumer in `consumer`; returns true when all compile. `typeRoots` points tsc
// at @types/node when the consumer has no node_modules of its own.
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
  linkPackage(consumerDir, repoRoot);
  process.exit(compileConsumer(consumerDir) ? 0 : 1);
}

module.exports = { compileConsumer, projects };
