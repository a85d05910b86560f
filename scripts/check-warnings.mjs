// Checks that every C and C++ file of the project's own targets (in the source tree, or generated
// into the build folder) is compiled with the project's warning flags, and with -Werror exactly
// when the build was configured with KELVARN_WERROR=ON; and that code from elsewhere (GoogleTest's
// sources in the Windows build) never gets -Werror from the project.
//   node scripts/check-warnings.mjs <build folder>...
// The last line reads "warnings: ok" or "warnings: FAILED (...)".
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const wanted = ['-Wall', '-Wextra', '-Wpedantic', '-Wshadow'];

function inside(folder, file) {
  const relative = path.relative(folder, file);
  return !relative.startsWith('..') && !path.isAbsolute(relative);
}

function cache_says_werror(build) {
  const cache = readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  return /^KELVARN_WERROR:BOOL=(ON|TRUE|1|YES)$/im.test(cache);
}

function problems_in(build) {
  const database = path.join(build, 'compile_commands.json');
  if (!existsSync(database)) return [`${build}: no compile_commands.json`];
  const werror = cache_says_werror(build);
  const problems = [];
  for (const entry of JSON.parse(readFileSync(database, 'utf8'))) {
    const flags = new Set((entry.command ?? entry.arguments.join(' ')).split(/\s+/));
    const absolute = path.resolve(entry.directory, entry.file);
    const file = path.relative(root, absolute);
    const own = inside(root, absolute) || inside(path.resolve(build), absolute);
    if (!own) {
      if (flags.has('-Werror')) problems.push(`${file}: -Werror reaches code from outside the tree`);
      continue;
    }
    const missing = wanted.filter((flag) => !flags.has(flag));
    if (werror && !flags.has('-Werror')) missing.push('-Werror');
    if (missing.length) problems.push(`${file}: built without ${missing.join(' ')}`);
    if (!werror && flags.has('-Werror')) problems.push(`${file}: -Werror without KELVARN_WERROR`);
  }
  return problems;
}

const builds = process.argv.slice(2);
if (!builds.length) {
  console.log('warnings: FAILED (no build folder given)');
  process.exit(1);
}
const problems = builds.flatMap(problems_in);
for (const problem of problems) console.log(problem);
console.log(problems.length ? `warnings: FAILED (${problems.length} files)` : 'warnings: ok');
process.exit(problems.length ? 1 : 0);
