// The main window as the X server sees it: frameless, 280 wide, width held within 200..700, and
// told apart from the tooltips that carry its title.
import assert from 'node:assert/strict';
import { app_test } from './lib/app.mjs';
import { SCREEN } from './lib/display.mjs';
import { wait_for_view } from './lib/page.mjs';
import { element_centre, move_to } from './lib/pointer.mjs';
import { run, wait_until } from './lib/processes.mjs';
import { start_window_manager } from './lib/window_manager.mjs';
import { find_window, is_undecorated, resize_window, window_geometry } from './lib/x11.mjs';

app_test('the window opens undecorated, 280 wide and 900 or screen-high', async (app) => {
  const id = await find_window(app.display);
  assert.equal(await is_undecorated(app.display, id), true, 'the window asks for no decorations');
  const geometry = await window_geometry(app.display, id);
  assert.equal(geometry.width, 280);
  // 900 as configured, or the whole screen height once the first-start placement applies.
  assert.ok(
    [900, SCREEN.height].includes(geometry.height),
    `height ${geometry.height} is neither 900 nor ${SCREEN.height}`,
  );
});

app_test('resizing keeps the width within 200..700 and leaves the height free', async (app, t) => {
  const id = await find_window(app.display);
  const cases = [
    { asked: 100, width: 200, height: 700 },
    { asked: 1000, width: 700, height: 800 },
    { asked: 450, width: 450, height: 600 },
  ];
  for (const { asked, width, height } of cases) {
    await t.test(`width ${asked} becomes ${width}`, async () => {
      await resize_window(app.display, id, asked, height);
      // The X server applies the asked size first and the toolkit then holds it to its limits, so
      // on a busy machine the asked width can be seen for a moment: wait for the settled size and
      // compare with whatever stands at the deadline.
      const after = await wait_until(
        async () => {
          const now = await window_geometry(app.display, id);
          return now.width === width && now.height === height ? now : null;
        },
        { timeout_ms: 5000, what: `the window to take ${width}x${height} after asking for ${asked}x${height}` },
      ).catch(() => window_geometry(app.display, id));
      assert.equal(after.width, width);
      assert.equal(after.height, height);
    });
  }
});

// Visible X windows titled as the program: the window itself, and a tooltip while one shows.
async function visible_windows_titled(display, title) {
  const out = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], {
    env: { ...process.env, DISPLAY: display },
  });
  return out.stdout.split('\n').filter(Boolean);
}

// A tooltip is a window of its own with the program's title; the tests find the program's window
// at any time, a tooltip up or not, as every pointer position they compute depends on it.
app_test('the window is found while a tooltip shows, without and with a window manager', async (app, t) => {
  await wait_for_view(app);
  for (const manager of ['no window manager', 'openbox']) {
    await t.test(manager, async () => {
      if (manager === 'openbox') await start_window_manager(app.display);
      const id = await find_window(app.display);
      const at = await element_centre(app, '.title-bar__close');
      await move_to(app.display, at.x, at.y);
      try {
        await wait_until(async () => (await visible_windows_titled(app.display, 'Kelvarn')).length === 2, {
          timeout_ms: 10000,
          what: 'the tooltip of "✕" to show',
        });
        assert.equal(await find_window(app.display, 'Kelvarn', 3000), id);
        assert.equal((await window_geometry(app.display, id)).width, 280);
      } finally {
        await move_to(app.display, 5, 5);
        await wait_until(async () => (await visible_windows_titled(app.display, 'Kelvarn')).length === 1, {
          timeout_ms: 10000,
          what: 'the tooltip to go with the pointer',
        });
      }
    });
  }
});
