// Pictures of the real window for a person to review against the theme: text sizes 11, 13 and
// 17 with tasks and holsters, the text-size menu open, and a flash message showing. The
// pictures go to tests/e2e/.artifacts/screens; the test checks the few colours that must hold.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { runs_test, write_app_data, tasks_of } from './lib/runs.mjs';
import { ARTIFACTS_DIR } from './lib/paths.mjs';
import { click, wait_for_view } from './lib/page.mjs';
import { run, sleep, wait_until } from './lib/processes.mjs';
import { find_window, window_geometry } from './lib/x11.mjs';

const SCREENS_DIR = path.join(ARTIFACTS_DIR, 'screens');
const BG = '#0F0F11';
const ACCENT = '#22C55E';

// Waits for the page to have painted its latest state, then takes the window's area of the screen.
async function capture(app, name) {
  mkdirSync(SCREENS_DIR, { recursive: true });
  const file = path.join(SCREENS_DIR, `${name}.png`);
  await app.script('return new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))');
  await sleep(300);
  const at = await window_geometry(app.display, await find_window(app.display));
  const area = `${at.width}x${at.height}+${at.x}+${at.y}`;
  const shot = await run('import', ['-display', app.display, '-window', 'root', '-crop', area, '+repage', file], {
    timeout_ms: 15000,
  });
  assert.equal(shot.code, 0, `import failed: ${shot.stderr}`);
  return file;
}

// The colour of one pixel of a picture, as #RRGGBB.
async function pixel(file, x, y) {
  const out = await run('convert', [file, '-format', `%[hex:p{${x},${y}}]`, 'info:-']);
  return `#${out.stdout.trim().slice(0, 6)}`;
}

function app_data(font_size, folder) {
  return {
    tasks: tasks_of(['Write the weekly report', 'Call the printer shop about the toner', 'Archive old invoices'], [
      'Archive old invoices',
    ]),
    holsters: [
      { id: 'h1', name: 'Screenshots', path: folder },
      { id: 'h2', name: 'Gone folder', path: path.join(folder, 'no-such-folder') },
    ],
    activeHolsterId: 'h1',
    scratchpad: 'Meeting notes\n- ship on Friday',
    fontSize: font_size,
  };
}

for (const size of [11, 13, 17]) {
  runs_test(`screenshot at text size ${size}`, async (runs) => {
    write_app_data(runs.dirs, app_data(size, runs.dirs.home));
    const app = await runs.start();
    await wait_for_view(app);
    const file = await capture(app, `view-${size}`);
    assert.equal(await pixel(file, 270, 700), BG, 'the window background');

    if (size === 13) {
      await click(app, '.title-bar__settings');
      await sleep(300);
      await capture(app, 'menu-open-13');

      await click(app, '.scratchpad-text');
      await click(app, '.scratchpad-save');
      await wait_until(() => app.script('return document.querySelector(".save-dialog") !== null'), {
        what: 'the save dialog',
      });
      await capture(app, 'save-dialog-13');
      await click(app, '.save-dialog-save');
      await wait_until(() => app.script('return document.querySelector(".flash-message") !== null'), {
        what: 'the flash message',
      });
      await sleep(400); // past the pulse
      const flash = await capture(app, 'flash-13');
      const at = await app.script(`const r = document.querySelector('.flash-message').getBoundingClientRect();
        return { x: Math.round(r.left + 4), y: Math.round(r.top + r.height / 2) };`);
      assert.equal(await pixel(flash, at.x, at.y), ACCENT, 'the flash background is accent');
    }
  });
}
