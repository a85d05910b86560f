// The page has the engine drop its records of key and mouse presses every so often, by a
// window.open() during a press that the engine refuses. Typing straight through those moments
// loses nothing, keeps the focus where it was and opens no window.
import assert from 'node:assert/strict';
import { runs_test } from './lib/runs.mjs';
import { click, type_into, wait_for_view } from './lib/page.mjs';
import { SCRATCHPAD as PAD, scratchpad_focused, scratchpad_text } from './lib/scratchpad.mjs';


runs_test('typing through the release of input records keeps every key and opens nothing', async (runs) => {
  const app = await runs.start();
  await wait_for_view(app);
  // Watches the page's own window.open() calls and what the engine answered.
  await app.script(`
    window.__answers = [];
    const open = window.open.bind(window);
    window.open = (...args) => { const opened = open(...args); window.__answers.push(opened === null); return opened; };
  `);

  // 269 characters, over 500 key events: two releases of 200 records each.
  const text = Array.from({ length: 30 }, (_, i) => `line ${String(i).padStart(3, '0')}`).join(' ');
  await click(app, PAD);
  await type_into(app, PAD, text);

  const answers = await app.script('return window.__answers');
  assert.ok(answers.length >= 2, `releases asked for while typing: ${answers.length}`);
  assert.ok(answers.every(Boolean), 'the engine refused every window');
  assert.equal(await scratchpad_text(app), text);
  assert.equal(await scratchpad_focused(app), true);
  assert.equal((await app.session.getAllWindowHandles()).length, 1, 'no second window');
});
