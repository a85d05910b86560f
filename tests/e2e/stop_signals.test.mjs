// A logout, a shutdown or a Ctrl+C in a terminal asks the program to stop with a signal; it then
// closes as its close button would: what was typed just before is in the files, then it exits.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { home_test, store_path } from './lib/home_runs.mjs';
import { find_window } from './lib/x11.mjs';
import { click, element, focus_window, type_text } from './lib/user_input.mjs';
import { view_when } from './lib/main_view.mjs';
import { SCRATCHPAD } from './lib/scratchpad.mjs';

for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  home_test(`${signal} right after typing keeps the typed text and the window's place`, async (home) => {
    const typed = `typed before ${signal}`;
    const app = await home.start();
    await view_when(app, (view) => view.loaded, 'the main view');
    await click(await element(app, SCRATCHPAD));
    await focus_window(app.display, await find_window(app.display));
    await type_text(app.display, typed);
    // At once: neither the scratchpad's rest nor the store's own save has come yet.
    process.kill(app.pid, signal);
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');

    const stored = JSON.parse(readFileSync(store_path(home.dirs), 'utf8'));
    assert.equal(stored.appData.scratchpad, typed);
    const geometry = JSON.parse(readFileSync(path.join(home.dirs.app_data, 'window_state.json'), 'utf8'));
    assert.deepEqual(Object.keys(geometry), ['x', 'y', 'width', 'height']);

    const again = await home.start();
    await view_when(again, (view) => view.scratchpad === typed, 'the typed text after the restart');
  });
}
