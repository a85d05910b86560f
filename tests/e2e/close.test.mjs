// Closing the window, by command or like a user, ends the program.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { app_test } from './lib/app.mjs';
import { find_window, request_close } from './lib/x11.mjs';

const CLOSES = [
  {
    how: 'close_window',
    close: async (app) => {
      // The reply may race the program's exit; when it arrives it must be null.
      const outcome = await app.invoke('close_window').catch(() => null);
      if (outcome !== null) assert.deepEqual(outcome, { ok: true, v: null });
    },
  },
  {
    how: 'the window manager close request',
    close: async (app) => request_close(app.display, await find_window(app.display)),
  },
];

for (const { how, close } of CLOSES) {
  app_test(`${how} ends the program`, async (app) => {
    await close(app);
    assert.equal(await app.wait_for_exit(10000), true, 'the program process ended');
  });
}

for (const { how, close } of CLOSES) {
  app_test(
    `${how} writes window_state.json`,
    async (app) => {
      const file = path.join(app.dirs.app_data, 'window_state.json');
      assert.equal(existsSync(file), false, 'no geometry file before the first close');
      await close(app);
      assert.equal(await app.wait_for_exit(10000), true, 'the program process ended');
      const saved = JSON.parse(readFileSync(file, 'utf8'));
      assert.deepEqual(Object.keys(saved), ['x', 'y', 'width', 'height']);
      assert.equal(saved.width, 280);
    },
  );
}
