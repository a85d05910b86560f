// `kelvarn --version` and `kelvarn --help` answer and exit without a display and without
// opening a window; other arguments are still ignored.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { test, after } from 'node:test';
import { make_user_dirs, program_binary } from './lib/paths.mjs';
import { ensure_display, release_display } from './lib/display.mjs';
import { run } from './lib/processes.mjs';

after(() => release_display());

function bare_env(dirs, extra = {}) {
  const env = { PATH: process.env.PATH, HOME: dirs.home, XDG_DATA_HOME: dirs.data, XDG_CONFIG_HOME: dirs.config };
  return { ...env, ...extra };
}

const CASES = [
  { args: ['--version'], want: /^kelvarn 0\.1\.0\n$/ },
  { args: ['--help'], want: /^Usage: kelvarn \[--version \| --help\]\n[\s\S]*--version[\s\S]*--help/ },
  { args: ['--unknown', '--version'], want: /^kelvarn 0\.1\.0\n$/ },
  { args: ['--help', '--version'], want: /^Usage: kelvarn/ },
];

for (const { args, want } of CASES) {
  test(`kelvarn ${args.join(' ')} prints and exits without a display`, async () => {
    const dirs = make_user_dirs();
    try {
      const result = await run(program_binary(), args, { env: bare_env(dirs), timeout_ms: 10000 });
      assert.equal(result.code, 0, result.stderr);
      assert.match(result.stdout, want);
      assert.equal(result.stderr, '');
    } finally {
      dirs.remove();
    }
  });
}

test('with a display, --version still opens no window and writes no file', async () => {
  const display = await ensure_display();
  const dirs = make_user_dirs();
  try {
    const result = await run(program_binary(), ['--version'], { env: bare_env(dirs, { DISPLAY: display }) });
    assert.equal(result.code, 0);
    const windows = await run('xdotool', ['search', '--name', '^Kelvarn$'], { env: { ...process.env, DISPLAY: display } });
    assert.equal(windows.stdout.trim(), '', 'no window of the program exists');
    assert.deepEqual(readdirSync(dirs.data), []);
    assert.deepEqual(readdirSync(dirs.config), []);
  } finally {
    dirs.remove();
  }
});

test('without a display and without an option the program still fails as before', async () => {
  const dirs = make_user_dirs();
  try {
    const result = await run(program_binary(), ['--not-an-option'], { env: bare_env(dirs), timeout_ms: 10000 });
    assert.notEqual(result.code, 0);
    assert.match(result.stderr, /cannot open the X11 display/);
  } finally {
    dirs.remove();
  }
});
