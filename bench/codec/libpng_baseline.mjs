// libpng's default encode of a fixture's pixels, as bench_codec measures it in this run: the
// baseline of the benchmarks that save a pasted or copied screenshot.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, symlinkSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// NaN when bench_codec is not built or gives no such row.
export function libpng_baseline_ms(build_dir, fixture) {
  const executable = path.join(build_dir, 'bench', 'codec', 'bench_codec');
  if (!existsSync(executable)) return NaN;
  const folder = mkdtempSync(path.join(os.tmpdir(), 'kelvarn-bench-fixture-'));
  try {
    symlinkSync(fixture, path.join(folder, path.basename(fixture)));
    let out = '';
    try {
      out = execFileSync(executable, [folder], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], timeout: 300000 });
    } catch (error) {
      out = error.stdout ?? ''; // the photo fixture is left out on purpose
    }
    const match = /^\| libpng default encode, screenshot \(baseline\) \| ([\d.]+) ms/m.exec(out);
    return match ? Number(match[1]) : NaN;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
