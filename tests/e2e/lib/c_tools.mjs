// Small C programs that the tests and benchmarks run beside the program (tests/e2e/tools and
// bench), built once per process into a temporary folder that goes when the process ends.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { REPO_ROOT } from './paths.mjs';

const built = new Map();

// Builds `source` (a path under the repository) against the pkg-config `modules` and `libs`;
// answers the program's path and the folder it lives in, which callers may put files into.
export function c_tool(source, { modules = [], libs = [] } = {}) {
  if (built.has(source)) return built.get(source);
  const dir = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-e2e-tool-'));
  const binary = path.join(dir, path.basename(source, '.c'));
  const flags = modules.length
    ? execFileSync('pkg-config', ['--cflags', '--libs', ...modules], { encoding: 'utf8' }).trim().split(/\s+/)
    : [];
  execFileSync('cc', ['-O2', '-o', binary, path.join(REPO_ROOT, source), ...flags, ...libs], {
    stdio: 'pipe',
    timeout: 120000,
  });
  process.on('exit', () => rmSync(dir, { recursive: true, force: true }));
  const tool = { dir, binary };
  built.set(source, tool);
  return tool;
}
