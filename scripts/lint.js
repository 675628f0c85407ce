'use strict';

// npm run lint: clang-format (in check mode) over every C++ file of the repository, then clang-tidy over the
// sources under src/ that this platform compiles, with the compile commands of the build tree. A tool that is
// not installed is skipped with a note; any finding of either fails the run.
//   --tree=DIR  the build tree whose compile_commands.json clang-tidy reads (default: build)
const { spawn, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const repoRoot = path.resolve(__dirname, '..');
// os.availableParallelism arrived in Node.js 18.14.
const processors = () => (os.availableParallelism ? os.availableParallelism() : os.cpus().length);
const sourceRoots = ['src', 'test/native', 'test/support', 'bench'];

function cppFiles(root) {
  const directory = path.join(repoRoot, root);
  if (!fs.existsSync(directory)) return [];
  return fs.readdirSync(directory, { recursive: true })
    .filter((file) => /\.(cc|h)$/.test(file))
    .map((file) => path.join(root, file))
    .sort();
}

function available(tool) {
  return spawnSync(tool, ['--version'], { stdio: 'ignore' }).status === 0;
}

function formatCheck(files) {
  console.log(`> clang-format --dry-run -Werror (${files.length} files)`);
  return spawnSync('clang-format', ['--dry-run', '-Werror', ...files], { cwd: repoRoot, stdio: 'inherit' }).status === 0;
}

// One clang-tidy per file, as many at once as there are processors; output is printed per file, whole.
async function tidyCheck(tree, sources) {
  console.log(`> clang-tidy -p ${tree} (${sources.length} files)`);
  let ok = true;
  const queue = [...sources];
  const worker = async () => {
    for (let file = queue.shift(); file; file = queue.shift()) {
      const child = spawn('clang-tidy', ['--quiet', '--warnings-as-errors=*', '-p', tree, file], { cwd: repoRoot });
      let output = '';
      child.stdout.on('data', (chunk) => { output += chunk; });
      child.stderr.on('data', (chunk) => { output += chunk; });
      const [code] = await new Promise((resolve) => child.on('close', (...result) => resolve(result)));
      if (code !== 0) {
        ok = false;
        process.stdout.write(`--- ${file}\n${output}`);
      }
    }
  };
  await Promise.all(Array.from({ length: processors() }, worker));
  return ok;
}

async function main() {
  const treeOption = process.argv.find((arg) => arg.startsWith('--tree='));
  const tree = path.resolve(repoRoot, treeOption ? treeOption.slice('--tree='.length) : 'build');
  let ok = true;

  if (available('clang-format')) ok = formatCheck(sourceRoots.flatMap(cppFiles)) && ok;
  else console.log('clang-format is not installed: format check skipped');

  if (!available('clang-tidy')) {
    console.log('clang-tidy is not installed: static checks skipped');
  } else if (!fs.existsSync(path.join(tree, 'compile_commands.json'))) {
    console.log(`${tree}/compile_commands.json is missing: build first (npm run build), then lint again`);
    ok = false;
  } else {
    // The Windows-only sources are not in the compile commands of a tree built elsewhere.
    const sources = cppFiles('src').filter((file) => file.endsWith('.cc') && !file.split(path.sep).includes('win32'));
    ok = (await tidyCheck(tree, sources)) && ok;
  }
  process.exit(ok ? 0 : 1);
}

main();
